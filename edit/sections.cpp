/*
 * Picks which sections to offer for an action, from the loaded files and, when asked, the
 * catalogue, and describes each section offered. sectionQualifies tests one file record or
 * catalogue entry against the query's action flags, output letter and category.
 * collectSectionCandidates runs it over every record of the files' section chains, noting
 * duplicates as it goes, and then over the catalogue's entries. The other functions turn one
 * candidate into help text, a row colour, its catalogue entry and a sentence; their current flag
 * says whether the candidate's file record is used.
 */
#include "edit/sections.h"

#include <algorithm>

#include "base/dclist.h"
#include "base/nocase.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"

namespace dudaz {

namespace {

bool isSuffixEntry(const SectionInfo* s) { return s && s->entryKind == 2; }

// No outputs allows the section. The output letter is tested unless outputs is a single digit, and
// any '2' rejects it. Example: outputs "AB" with letter 'C' is rejected; outputs "5" with letter
// 'C' is allowed.
bool outputsAllow(const SectionQuery& q, const SectionInfo& s) {
    if (!s.outputs) return true;
    const std::string_view outputs = *s.outputs;
    const bool singleDigit = outputs.size() == 1 && outputs[0] >= '0' && outputs[0] <= '9';
    if (q.outputLetter != 0 && !singleDigit && outputs.find(q.outputLetter) == std::string_view::npos)
        return false;
    return outputs.find('2') == std::string_view::npos;
}

// Entry kind 1 is fixed-name and 2 variable-name. Key kinds 1 and 3 have fixed keys, 2 and 3
// variable keys, and 0 none known, as describeSectionEntry reads them.
bool entryAllows(const SectionQuery& q, const SectionInfo& s) {
    const ActionFlags& f = q.flags;
    if (!outputsAllow(q, s)) return false;
    if (s.entryKind == 1 && f.varNameOnly) return false;
    if (s.entryKind == 2 && f.fixedNameOnly) return false;
    if (s.keyKinds == 1 && f.needVarKeys) return false;
    if (f.needSettings) {
        if (s.keyKinds == 0) return false;
        if (s.category && s.category->number == 3 && s.entryKind != 1) return false;
    }
    return true;
}

bool inCategory(const SectionInfo* s, int number) {
    return s && s->category && s->category->number == number;
}

// The candidate names of a source: those matching the section pattern, or
// all when the pattern is unset or matches none.
template <class Name>
std::vector<std::size_t> candidateNames(const std::optional<std::string>& pattern,
                                        const std::vector<Name>& names) {
    // Returns positions in names, not the names.
    std::vector<std::size_t> picked;
    if (pattern && !pattern->empty())
        for (std::size_t i = 0; i < names.size(); ++i)
            if (wildMatch(*pattern, names[i])) picked.push_back(i);
    if (picked.empty())
        for (std::size_t i = 0; i < names.size(); ++i)
            picked.push_back(i);
    return picked;
}

bool hasSettingMatching(const IniSectionInfo& r, const std::string& pattern) {
    return std::any_of(r.settings.begin(), r.settings.end(),
                       [&](const IniSettingInfo* s) { return wildMatch(pattern, s->name); });
}

bool hasFixedSettingMatching(const SectionInfo& s, const std::string& pattern) {
    for (const auto& e : s.settings.entries())
        if (wildMatch(pattern, e.pointer->name)) return true;
    return false;
}

// The section's own help, else its type help; empty for no entry.
std::string helpOrTypeHelp(const SectionInfo* s) {
    if (!s) return {};
    if (!s->help.empty()) return std::string(s->help);
    return std::string(s->vkTypeHelp);
}

const SectionInfo* categoryEntry(const CategoryInfo* category, std::string_view name) {
    return category ? category->entry(category->entries.getNumber(name)) : nullptr;
}

}  // namespace

// A file record's own catalogue info replaces s, even when that info is null. Sections named "end"
// are never offered.
bool sectionQualifies(const SectionQuery& q, const IniSectionInfo* r, const SectionInfo* s,
                      DuplicatesFound& found) {
    const ActionFlags& f = q.flags;
    if (r) s = r->sectionInfo;
    if ((r && sameNoCase(r->name, "end")) || (s && sameNoCase(s->name, "end"))) return false;
    if (r) {
        const bool deleted = r->name.starts_with(";");
        // A deleted section qualifies only when restoring, and restoring offers only deleted ones.
        if (deleted != f.restoreSections) return false;
        if (f.mergeSections && !r->duplicated) return false;
        if (f.mergeSettings && !r->hasDuplicateSettings) return false;
    }
    if (s) {
        if (!entryAllows(q, *s)) return false;
    } else if (r && f.needSettings) {
        // A record without a file reads as kind 0.
        const int kind = r->file ? r->file->categoryNumber : 0;
        if (kind == filekind::Configs || kind == filekind::Macros) return false;
    }

    // The record's category list is used first, then the catalogue entry's.
    const std::vector<std::string>* list = nullptr;
    if (r && r->categories)
        list = &*r->categories;
    else if (s && s->categories)
        list = &*s->categories;
    if (q.categoryByType) {
        if (s && !inCategory(s, q.categoryTypeNumber)) return false;
    } else if (list) {
        if (std::none_of(list->begin(), list->end(),
                         [&](const std::string& name) { return sameNoCase(name, q.categoryName); }))
            return false;
    }

    // At a depth above 1, a record must be valid and must carry a category list; a macro record
    // passes only when the query names the macros category.
    if (q.categoryDepth > 1) {
        if (r) {
            if (r->invalid) return false;
            if (r->isMacro && !(q.macrosCategory && sameNoCase(q.categoryName, q.macroNamesCat)))
                return false;
            if (!list && !r->isMacro) return false;
        }
    } else if (!q.categoryByType && r && r->isMacro && q.macrosCategory) {
        return false;
    }

    // Duplicates are noted only for records that pass every test and only when the action does not
    // merge them.
    if (r) {
        if (!f.mergeSections && r->duplicated) found.sections = true;
        if (!f.mergeSettings && r->hasDuplicateSettings) found.settings = true;
    }
    return true;
}

SectionCandidates collectSectionCandidates(const SectionQuery& q, const CategoryLoad& load) {
    SectionCandidates out;

    // From the files: the distinct section names in load order.
    const auto& index = load.currentSectionIndex();
    std::vector<std::string_view> fileNames;
    fileNames.reserve(index.size());
    for (const auto& chain : index)
        fileNames.push_back(chain.name);
    const std::vector<std::size_t> names = candidateNames(q.sectionPattern, fileNames);

    // When a setting pattern is given, each name keeps its first qualifying record holding a
    // matching setting. If no name has one, the names are taken without the setting test.
    bool bySetting = false;
    if (q.settingPattern && !q.settingPattern->empty()) {
        for (std::size_t i : names) {
            const IniSectionInfo* match = nullptr;
            // Every record is tested, so that a duplicate in any file is noted.
            for (const IniSectionInfo* r : index[i].records)
                if (sectionQualifies(q, r, nullptr, out.found) && !match &&
                    hasSettingMatching(*r, *q.settingPattern))
                    match = r;
            if (match) out.entries.push_back({index[i].name, match, nullptr});
        }
        bySetting = !out.entries.empty();
    }
    if (!bySetting) {
        for (std::size_t i : names) {
            bool qualifies = false;
            for (const IniSectionInfo* r : index[i].records)
                qualifies = sectionQualifies(q, r, nullptr, out.found) || qualifies;
            if (qualifies) out.entries.push_back({index[i].name, index[i].records.front(), nullptr});
        }
    }
    // File entries come first; this count marks where the catalogue's begin.
    out.currentCount = static_cast<int>(out.entries.size());

    if (!q.flags.showAll || !q.sectionCategory) return out;

    // From the catalogue: the category's sections that no file has under the
    // same spelling.
    std::vector<const SectionInfo*> entries;
    std::vector<std::string_view> entryNames;
    for (const auto& e : q.sectionCategory->entries.entries()) {
        entries.push_back(e.pointer);
        entryNames.push_back(e.pointer->name);
    }
    const std::vector<std::size_t> catalogueNames = candidateNames(q.sectionPattern, entryNames);
    std::vector<const SectionInfo*> results;
    // sectionQualifies notes duplicates only for file records, so this receives nothing.
    DuplicatesFound unused;
    if (q.settingPattern && !q.settingPattern->empty())
        for (std::size_t i : catalogueNames)
            if (sectionQualifies(q, nullptr, entries[i], unused) &&
                hasFixedSettingMatching(*entries[i], *q.settingPattern))
                results.push_back(entries[i]);
    // The same fallback as for the files: no match by setting means every qualifying entry.
    if (results.empty())
        for (std::size_t i : catalogueNames)
            if (sectionQualifies(q, nullptr, entries[i], unused)) results.push_back(entries[i]);

    for (const SectionInfo* s : results) {
        // Catalogue entries not marked current are not offered.
        if (!s->current) continue;
        const bool listed = std::any_of(out.entries.begin(), out.entries.end(),
                                        [&](const SectionCandidate& c) { return c.name == s->name; });
        if (!listed) out.entries.push_back({std::string(s->name), nullptr, s});
    }
    return out;
}

// Order: the file's own help when current, then the category's catalogue entry of that name, then
// the record's info when it is missing or variable-name, then fixed text.
std::string sectionPurpose(const SectionCandidate& entry, bool current, const CategoryInfo* sectionCategory) {
    if (current && entry.fileRecord && entry.fileRecord->help && !entry.fileRecord->help->empty())
        return *entry.fileRecord->help;
    if (std::string help = helpOrTypeHelp(categoryEntry(sectionCategory, entry.name)); !help.empty())
        return help;
    if (current && entry.fileRecord) {
        const SectionInfo* own = entry.fileRecord->sectionInfo;
        if (!own || isSuffixEntry(own))
            if (std::string help = helpOrTypeHelp(own); !help.empty()) return help;
    }
    return "No Help for this section";
}

RowColour sectionColour(const SectionCandidate& entry, bool current) {
    const IniSectionInfo* r = entry.fileRecord;
    // Invalid wins over everything else, for catalogue candidates too.
    if (r && (r->invalid || r->hasInvalidSettings)) return RowColour::Invalid;
    if (!current) return RowColour::AvailableSection;
    if (r && (!r->sectionInfo || isSuffixEntry(r->sectionInfo))) return RowColour::VariableName;
    return RowColour::Default;
}

const char* sectionColourMeaning(RowColour colour) {
    switch (colour) {
    case RowColour::Invalid:
        return "invalid";
    case RowColour::AvailableSection:
        return "not in the files";
    case RowColour::VariableName:
        return "variable name";
    case RowColour::Default:
        break;
    }
    // The default colour has no meaning text.
    return "";
}

const SectionInfo* findSectionInfo(const SectionCandidate& entry, bool current,
                                   const CategoryInfo* sectionCategory) {
    // Without a file record in use, the catalogue record is the answer, which may be null.
    if (!current || !entry.fileRecord) return entry.catalogueRecord;
    if (entry.fileRecord->sectionInfo) return entry.fileRecord->sectionInfo;
    return categoryEntry(sectionCategory, entry.name);
}

// Example: a fixed-name section in the files with key kind 3 and a duplicate gives "Section is in
// current inis and is fixed-name with both fixed and variable keys and has a duplicate ", with the
// trailing space kept.
SectionDescription describeSectionEntry(const SectionCandidate& entry, bool current, bool showAll,
                                        const CategoryInfo* sectionCategory) {
    SectionDescription d;
    d.sectionInfo = findSectionInfo(entry, current, sectionCategory);
    const SectionInfo* s = d.sectionInfo;
    SectionFlags& f = d.flags;
    // With no catalogue entry the section counts as variable-name.
    f.variableName = !s || s->entryKind == 2;

    bool invalid = false, invalidSettings = false, hasSettings = false, hasHelp = false;
    const IniSectionInfo* r = current ? entry.fileRecord : nullptr;
    // The file record is read only when the candidate is current and not listed from the catalogue
    // under showAll.
    if ((showAll && !current) || !r) {
        f.inCurrentFiles = false;
    } else {
        f.inCurrentFiles = true;
        if (!r->sectionInfo || isSuffixEntry(r->sectionInfo)) f.variableName = true;
        invalid = r->invalid;
        invalidSettings = r->hasInvalidSettings;
        hasSettings = r->settingCount > 0;
        hasHelp = r->help.has_value() && !r->help->empty();
        f.deleted = r->name.starts_with(";");
        f.hasDuplicate = r->duplicated;
    }
    f.fixedName = !f.variableName;
    f.variableKeys = s && (s->keyKinds == 2 || s->keyKinds == 3);
    f.fixedKeys = s && (s->keyKinds == 1 || s->keyKinds == 3);
    f.noKeysKnown = !f.variableKeys && !f.fixedKeys;

    std::string& t = d.sentence;
    t = "Section ";
    t += f.inCurrentFiles ? "is in current inis and " : "is not in any current inis and ";
    bool named = false;
    // Variable-name is stated only when its key kinds are known; otherwise "a macro" when there is
    // help or there are no settings, and else the kind is not stated.
    if (f.fixedName) {
        t += "is fixed-name ";
        named = true;
    } else if (!f.noKeysKnown) {
        t += "is variable-name ";
        named = true;
    } else if (hasHelp || !hasSettings) {
        t += "is a macro ";
    }
    if (named) {
        if (f.fixedKeys && f.variableKeys)
            t += "with both fixed and variable keys ";
        else if (f.fixedKeys)
            t += "with fixed keys ";
        else if (f.variableKeys)
            t += "with variable keys ";
    }
    if (f.deleted) t += "and is deleted ";
    if (f.hasDuplicate) t += "and has a duplicate ";
    if (invalid) t += "and is invalid in this ini ";
    if (invalidSettings) t += "and has invalid settings ";
    return d;
}

}  // namespace dudaz
