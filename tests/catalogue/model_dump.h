/*
 * Renders a Catalogue as an ordered list of text lines, so that two catalogues built separately
 * can be compared line by line. ModelDump::of walks the top-level lists, the name look-ups,
 * categories 1 to 10 with their records and settings, the [SectionHelp] names, and finally every
 * enumeration reached, sorted by name. Pointers are printed as the names they point to, so the
 * dump does not depend on addresses. completeAll forces every on-demand part to load before a
 * dump. expectSameModel compares two dumps and reports the first line that differs.
 */
#pragma once
// The whole catalogue model as lines of text: every list, look-up, category,
// record, setting and enumeration, with pointers shown as what they point
// to. Two models are the same, field for field, when their lines are.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"

namespace dudaz::testing {

class ModelDump {
public:
    /// enumNumbers: the enumerations' numbers (enumSetIndex, enumSetAt) are
    /// part of the model; a model completed on demand numbers them in the
    /// order its records were asked for, so they are left out there.
    static std::vector<std::string> of(const Catalogue& c, bool enumNumbers = true) {
        // Each ModelDump is used once: built, filled by all(), then returned. The private
        // constructor keeps of() as the only way in.
        ModelDump d(c);
        d.all(enumNumbers);
        return d.lines_;
    }

private:
    explicit ModelDump(const Catalogue& c) : c_(c) {}

    // A fold expression streams every part into one string, which becomes a single dump line.
    template <class... T>
    void line(const T&... parts) {
        std::ostringstream out;
        (out << ... << parts);
        lines_.push_back(out.str());
    }
    // An absent name prints as (none) and a present one is quoted, so a missing value and an empty
    // string give different lines.
    static std::string opt(const std::optional<std::string>& t) { return t ? "\"" + *t + "\"" : "(none)"; }
    static std::string opt(const std::optional<std::string_view>& t) {
        return t ? "\"" + std::string(*t) + "\"" : "(none)";
    }
    static std::string q(std::string_view t) { return "\"" + std::string(t) + "\""; }
    static std::string enumName(const EnumSetInfo* e) { return e ? q(e->name) : "(none)"; }

    void list(const char* what, const DCnamelist& l) {
        line(what, " count ", l.count());
        for (const DCnamelist::Entry* e = l.first(); e; e = e->next())
            line("  ", e->number, " ", opt(e->name));
    }
    void words(const char* what, const std::vector<std::vector<std::string>>& w) {
        line(what, " count ", w.size());
        for (const auto& ws : w) {
            std::string all;
            for (const std::string& x : ws)
                all += q(x) + " ";
            line("  ", all);
        }
    }
    // The extra NoSuchName entry makes every look-up also try a name meant to miss, so the dump
    // records how each look-up answers a failure too.
    std::vector<std::string> names(const DCnamelist& l) {
        std::vector<std::string> out;
        for (const DCnamelist::Entry* e = l.first(); e; e = e->next())
            if (e->name) out.push_back(*e->name);
        out.push_back("NoSuchName");
        return out;
    }
    // Each char is passed as unsigned char because std::toupper is undefined for negative values
    // other than EOF.
    static std::string upper(std::string t) {
        std::transform(t.begin(), t.end(), t.begin(), [](unsigned char ch) { return std::toupper(ch); });
        return t;
    }
    // A null list prints as (none), an empty one as a blank line, so the two cases stay
    // distinguishable.
    void words(const std::vector<std::string>* w) {
        std::string all = w ? "" : "(none)";
        if (w)
            for (const std::string& x : *w)
                all += q(x) + " ";
        line("    ", all);
    }

    void enumSet(const EnumSetInfo& e) {
        line("enum ", q(e.name), " help ", q(e.help), " count ", e.count);
        list("  values", e.valueNames);
        list("  helps", e.valueHelps);
    }

    // The " (another record)" mark appears when a setting's section pointer is not this record,
    // which separates copied settings from shared ones.
    void record(const SectionInfo& s) {
        line("record ", q(s.name), " kind ", s.entryKind, " category ",
             s.category ? std::to_string(s.category->number) : "(none)");
        line("  help ", q(s.help), " alias ", q(s.helpAlias), " keyKinds ", s.keyKinds, " current ",
             s.current, " pending ", s.fixedKeysPending);
        line("  vk ", q(s.vkType), " ", q(s.vkTypeHelp), " ", q(s.vkValue), " ", q(s.vkValueHelp),
             " multiple ", s.vkValueMultiple);
        std::string sets;
        for (const EnumSetInfo* e : s.enumSets.items())
            sets += enumName(e) + " ";
        line("  enums first ", enumName(s.firstEnumSet), " all ", sets, " count ", s.enumSetCount, " at1 ",
             enumName(s.enumSet(1)));
        line("  set ", q(s.fkSetName), " outputs ", opt(s.outputs), " settingCount ", s.settingCount);
        std::string cats = s.categories ? "" : "(none)";
        if (s.categories)
            for (const std::string& w : *s.categories)
                cats += q(w) + " ";
        line("  categories ", cats);
        line("  settings ", s.settings.count());
        for (const RecordList<SettingInfo>::Entry& e : s.settings.entries()) {
            const SettingInfo& t = *e.pointer;
            std::string more;
            for (const EnumSetInfo* m : t.moreEnumSets.items())
                more += enumName(m) + " ";
            line("    ", e.number, " ", q(t.name), " of ", t.section ? q(t.section->name) : "(none)",
                 t.section == &s ? "" : " (another record)");
            line("      help ", q(t.help), " alias ", q(t.helpAlias), " current ", t.current, " multiple ",
                 t.multiple);
            line("      type ", q(t.type), " ", q(t.typeHelp), " default ", q(t.internalDefault), " outputs ",
                 q(t.outputs));
            line("      enums ", enumName(t.firstEnumSet), " more ", more, " count ", t.enumSetCount);
            // Each setting's name is looked up as written and in capitals, and its number is
            // mapped back through setting(n), so the name index and the numbering are checked
            // against each other.
            line("      named ", s.settingNames.getNumber(t.name), " ",
                 s.settingNames.getNumber(upper(std::string(t.name))), " at ",
                 s.setting(e.number) ? q(s.setting(e.number)->name) : "(none)");
        }
        // Every enumeration this record reaches is collected in seen_, so the closing enumeration
        // dump covers it even when enumNumbers is false and the index is not walked.
        for (const EnumSetInfo* e : s.enumSets.items())
            if (e) seen_.insert(e);
        if (s.firstEnumSet) seen_.insert(s.firstEnumSet);
        for (const RecordList<SettingInfo>::Entry& e : s.settings.entries()) {
            if (e.pointer->firstEnumSet) seen_.insert(e.pointer->firstEnumSet);
            for (const EnumSetInfo* m : e.pointer->moreEnumSets.items())
                seen_.insert(m);
        }
    }

    // Two dumps are compared line by line, so the order of the steps here is part of the format.
    // Reordering them changes every dump without changing any model.
    void all(bool enumNumbers) {
        line("complete ", c_.complete());
        // The fixed list of internal-variable keys is looked up one at a time; other keys are not
        // shown.
        for (const char* key : {"FixedMacroSectionsCat", "MacroNamesCat", "MacrosSect", "MacroVariablesSect",
                                "ConfigsCat", "ParaCharFormatsCat", "TableFormatsCat", "SubformatsCat",
                                "PageFormatsCat", "LanguagesCat", "MacrosCat", "ContentModelsCat"})
            line("internal ", key, " ", q(c_.internalVariable(key)));
        list("startingTemplates", c_.startingTemplates);
        list("startingTemplateFiles", c_.startingTemplateFiles);
        list("projectFormatNames", c_.projectFormatNames);
        list("projectFormatFiles", c_.projectFormatFiles);
        list("outputCodeNames", c_.outputCodeNames);
        list("outputCodes", c_.outputCodes);
        list("categoryNames", c_.categoryNames);
        line("categoryDepths ", c_.categoryDepths.count());
        for (const DCintlist::Entry& e : c_.categoryDepths.entries())
            line("  ", e.number, " ", e.value);
        line("categoryPrefixes ", c_.categoryPrefixes.count());
        for (const DCintlist::Entry& e : c_.categoryPrefixes.entries())
            line("  ", e.number, " ", e.value);
        list("sectionCatKeys", c_.sectionCatKeys);
        words("sectionCatWords", c_.sectionCatWords);
        list("suffixCatKeys", c_.suffixCatKeys);
        words("suffixCatWords", c_.suffixCatWords);
        list("valueCatKeys", c_.valueCatKeys);
        list("valueCatValues", c_.valueCatValues);
        list("replacementNames", c_.replacementNames);
        list("settingValueNames", c_.settingValueNames);
        list("settingValueHelps", c_.settingValueHelps);
        list("macrosHelpNames", c_.macrosHelpNames);
        list("macrosHelpTexts", c_.macrosHelpTexts);
        list("enumHelpNames", c_.enumHelpNames);
        list("enumHelpTexts", c_.enumHelpTexts);
        list("filePickerNames", c_.filePickerNames);
        list("filePickerFlags", c_.filePickerFlags);
        list("filePickerFilters", c_.filePickerFilters);
        list("helpAliasNames", c_.helpAliasNames);
        list("helpAliasTopics", c_.helpAliasTopics);
        list("suffixHelpKeys", c_.suffixHelpKeys);
        list("suffixHelpValues", c_.suffixHelpValues);
        list("scopeNames", c_.scopeNames);
        list("scopeTexts", c_.scopeTexts);

        // The look-ups through the name indexes, as given and in capitals.
        for (const std::string& n : names(c_.settingValueNames))
            for (const std::string& k : {n, upper(n)})
                line("settingValueHelp ", q(k), " ", opt(c_.settingValueHelp(k)));
        for (const std::string& n : names(c_.helpAliasNames))
            for (const std::string& k : {n, upper(n)})
                line("helpTopic ", q(k), " ", opt(c_.helpTopic(k)));
        for (const std::string& n : names(c_.enumHelpNames))
            line("enumHelp ", q(n), " ", opt(c_.enumHelp(n)));
        // Section and value categories are looked up in capitals, while suffix categories and
        // scopes are looked up as written.
        for (const std::string& n : names(c_.sectionCatKeys)) {
            line("sectionCats ", q(n));
            words(c_.sectionCats(upper(n)));
        }
        for (const std::string& n : names(c_.suffixCatKeys)) {
            line("suffixCats ", q(n));
            words(c_.suffixCats(n));
        }
        for (const std::string& n : names(c_.valueCatKeys))
            line("valueCat ", q(n), " ", opt(c_.valueCat(upper(n))));
        for (const std::string& n : names(c_.scopeNames))
            line("scope ", q(n), " ", opt(c_.scope(n)));

        // Categories and their records.
        for (int kind = 1; kind <= 2; ++kind) {
            // All ten numbers are tried for both kinds, and missing categories print as (none), so
            // a category present in only one model shows up as a difference.
            for (int n = 1; n <= 10; ++n) {
                const CategoryInfo* cat = kind == 1 ? c_.sectionCategory(n) : c_.suffixCategory(n);
                line(kind == 1 ? "sections" : "suffixes", " category ", n, cat ? "" : " (none)");
                if (!cat) continue;
                // The letter is printed as an int so that a zero or non-printing char still
                // appears as a number.
                line("  number ", cat->number, " count ", cat->count, " entries ", cat->entries.count(),
                     " letter ", static_cast<int>(c_.letterOfCategory(n)));
                for (const RecordList<SectionInfo>::Entry& e : cat->entries.entries()) {
                    line("  entry ", e.number, " named ", cat->names.getNumber(e.pointer->name), " ",
                         opt(cat->names.getName(e.number)));
                    record(*e.pointer);
                }
            }
        }
        // The [SectionHelp] names.
        line("names ", c_.sectionsByName.count(), " ", c_.sectionNameIndex.count());
        for (const RecordList<SectionName>::Entry& e : c_.sectionsByName.entries()) {
            line("  ", e.number, " ", q(e.pointer->name), " index ",
                 c_.sectionNameIndex.getNumber(e.pointer->name), " ",
                 c_.sectionNameIndex.getNumber(upper(std::string(e.pointer->name))));
            for (const SectionInfo* s : e.pointer->sections.items())
                line("    ", s->category ? s->category->number : 0, " ", q(s->name), " at ",
                     s->category ? s->category->entries.getNumber(s->name) : 0);
            const DCitemlist<SectionInfo>* named = c_.sectionsNamed(e.pointer->name);
            line("    sectionsNamed ", named ? named->count() : 0);
            // findSection is tried for every category number. Only hits are printed, so a hit
            // present in one model only adds a line.
            for (int n = 1; n <= 10; ++n) {
                const SectionInfo* found = c_.findSection(e.pointer->name, n);
                if (found) line("    findSection ", n, " ", q(found->name), " ", found->category->number);
            }
        }
        line("sectionsNamed NoSuchName ", c_.sectionsNamed("NoSuchName") ? "found" : "none");

        // The enumerations: by number, or by name.
        if (enumNumbers) {
            list("enumSetIndex", c_.enumSetIndex);
            // The loop runs one step past the count so the dump also shows what enumSetAt returns
            // beyond the end.
            for (int i = 1; i <= static_cast<int>(c_.enumSetIndex.count()) + 1; ++i) {
                const EnumSetInfo* e = c_.enumSetAt(i);
                line("enumSetAt ", i, " ", enumName(e));
                if (e) seen_.insert(e);
            }
        }
        // seen_ is ordered by pointer address, which changes from run to run. Sorting by name
        // gives both models the same order.
        std::vector<const EnumSetInfo*> byName(seen_.begin(), seen_.end());
        std::sort(byName.begin(), byName.end(),
                  [](const EnumSetInfo* a, const EnumSetInfo* b) { return a->name < b->name; });
        for (const EnumSetInfo* e : byName) {
            enumSet(*e);
            // Each enumeration is looked up by its name and in capitals, and the look-up must
            // return an enumeration with that name.
            line("  enumSet look-up ", enumName(c_.enumSet(e->name)), " ",
                 enumName(c_.enumSet(upper(std::string(e->name)))));
        }
    }

    const Catalogue& c_;
    std::vector<std::string> lines_;
    // Enumerations reached from records or through the index, deduplicated by address.
    std::set<const EnumSetInfo*> seen_;
};

/// Asks for every record's fixed keys, in name order, as commands do on
/// demand, and for a help topic (on demand the parse reads [HelpAlias] then;
/// the compiled form has it at once).
inline void completeAll(const Catalogue& c) {
    (void)c.helpTopic("IDH_");
    // withFixedKeys is called on every record under every [SectionHelp] name, in list order. After
    // that, a model loaded on demand has filled the same parts that an at-load model filled at
    // once.
    for (const RecordList<SectionName>::Entry& e : c.sectionsByName.entries())
        for (const SectionInfo* s : e.pointer->sections.items())
            c.withFixedKeys(s);
}

/// Expects the two models to be the same, field for field; shows the first
/// lines that differ.
inline void expectSameModel(const Catalogue& expected, const Catalogue& actual, bool enumNumbers = true) {
    // Both catalogues are dumped with the same enumNumbers flag, so lines that are left out are
    // left out on both sides.
    const std::vector<std::string> a = ModelDump::of(expected, enumNumbers);
    const std::vector<std::string> b = ModelDump::of(actual, enumNumbers);
    const std::size_t n = std::min(a.size(), b.size());
    std::size_t i = 0;
    // i stops at the first line that differs, or at the end of the shorter dump.
    while (i < n && a[i] == b[i])
        ++i;
    // Only identical lines and equal lengths count as the same model. If one dump is a prefix of
    // the other, i equals n but the sizes differ, and the failure shows "(end)" for the shorter
    // one.
    if (i == n && a.size() == b.size()) return;
    std::string context;
    for (std::size_t j = i >= 3 ? i - 3 : 0; j < i; ++j)
        context += "    " + a[j] + "\n";
    // The reported line number is 1-based, followed by both dump lengths.
    ADD_FAILURE() << "the models differ at line " << i + 1 << " of " << a.size() << " / " << b.size() << ":\n"
                  << context << "  expected: " << (i < a.size() ? a[i] : "(end)") << "\n"
                  << "  actual:   " << (i < b.size() ? b[i] : "(end)");
}

}  // namespace dudaz::testing
