/*
 * Prepares the Finish page's plan for one item of one file: the file's own section and setting
 * records, the entries to pick from, the current value and its help, and the editor's starting
 * text. prepareFinish first finds those records, then hands off by FinishMode to one builder:
 * section content, merged values, section or key order, a single value, or the catalogue's values.
 * It then sets list mode, the editor value and whether the value can be picked. Every file read
 * goes through one StoreReader, and read failures do not stop the plan; they only add lines to
 * plan.log.
 */
#include "edit/finish.h"

#include <optional>
#include <utility>

#include "base/nocase.h"
#include "base/profile_store.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"

namespace dudaz {

namespace {

// Shown where there is no value or help; the value editor also treats this text as empty.
constexpr const char* kAbsent = "---";

// The two enumerations of a paragraph-and-character property section; the
// first for paragraph properties, the second for character properties.
bool isPropertySection(const SectionInfo* info) {
    // True only for a section whose vkValue is "*E:HTMProp" (any case) and that has exactly two
    // enumerations.
    return info && sameNoCase(info->vkValue, "*E:HTMProp") && info->enumSetCount == 2;
}

// The enumeration a section offers its variable keys, and its help.
const EnumSetInfo* sectionValues(const SectionInfo* info, std::string_view setting) {
    if (!info) return nullptr;
    // In a property section, keys starting with "Char" (any case) get enumeration 2 and all others
    // get 1. Any other section offers its first enumeration, which may be null.
    if (isPropertySection(info)) return info->enumSet(startsWithNoCase(setting, "Char") ? 2 : 1);
    return info->firstEnumSet;
}

std::string_view sectionValuesHelp(const SectionInfo* info, std::string_view setting) {
    if (!info) return {};
    // Property sections take the help of the enumeration chosen for the key; others take the
    // section's vkValueHelp.
    if (isPropertySection(info)) {
        const EnumSetInfo* set = sectionValues(info, setting);
        return set ? set->help : std::string_view{};
    }
    return info->vkValueHelp;
}

bool settingHasOwnLine(const SettingInfo* info) {
    // A setting with an enumeration, help or type help is described by its own record, not by the
    // section's variable-key values.
    return info && (info->firstEnumSet || !info->help.empty() || !info->typeHelp.empty());
}

struct EnumValue {
    std::string value;
    std::string description;
};

std::vector<EnumValue> valuesOf(const EnumSetInfo* set) {
    std::vector<EnumValue> values;
    if (!set) return values;
    // Numbers run from 1 to count; a number without a name is skipped, and a missing help gives an
    // empty description.
    for (int i = 1; i <= set->count; ++i) {
        auto value = set->valueNames.getName(i);
        if (!value) continue;
        values.push_back(EnumValue{std::move(*value), set->valueHelps.getName(i).value_or(std::string())});
    }
    return values;
}

void logFailedRead(FinishPlan& plan, std::string_view section, std::string_view key, std::string_view path) {
    plan.log.push_back(
        LogLine{1, "Failed to read [" + std::string(section) + "] in file " + std::string(path)});
    // The key is logged on a separate line with 0, after the line with 1, only when a key is
    // given.
    if (!key.empty()) plan.log.push_back(LogLine{0, "for setting " + std::string(key)});
}

void logFailedReadAll(FinishPlan& plan, std::string_view section, std::optional<std::string_view> key,
                      std::string_view path) {
    // With a key the message takes two lines; without one it is a single line about all same-named
    // sections.
    if (key) {
        plan.log.push_back(LogLine{
            1, "Failed to read [" + std::string(section) + "] for all settings " + std::string(*key)});
        plan.log.push_back(LogLine{0, " in file " + std::string(path)});
    } else {
        plan.log.push_back(
            LogLine{1, "Failed to read all [" + std::string(section) + "]s in file " + std::string(path)});
    }
}

// Reads through the store without leaving behind a model the caller did
// not have open: a file only read here is read afresh by the next change.
class StoreReader {
public:
    explicit StoreReader(ProfileStore& store) : store_(store) {}
    StoreReader(const StoreReader&) = delete;
    StoreReader& operator=(const StoreReader&) = delete;
    ~StoreReader() {
        // Only handles this reader opened itself are forgotten, and not while a write is pending
        // on them; a handle the store already had is never touched.
        for (ProfileHandle& file : opened_)
            if (!file.writePending()) file.forget();
    }

    /// What `read` gives for the file; nullopt when it cannot be read.
    template <typename Read>
    auto read(std::string_view path, Read&& read) -> std::optional<decltype(read(ProfileHandle()))> {
        // A file the store already holds is used as it is. Any other file is opened and remembered
        // for the destructor. nullopt comes only from a failed open; otherwise the result is
        // whatever `read` returns.
        ProfileHandle file = store_.find(path);
        if (!file) {
            file = store_.open(path);
            if (!file) return std::nullopt;
            opened_.push_back(file);
        }
        return read(file);
    }

private:
    ProfileStore& store_;
    std::vector<ProfileHandle> opened_;
};

const IniSectionInfo* findFileSection(const FinishSource& source) {
    // The first section of that name (any case) is returned. For MergeSect only a duplicated
    // section counts, and for MergeSet only one with repeated settings.
    if (!source.file) return nullptr;
    for (const IniSectionInfo* s : source.file->sections) {
        if (!s || !sameNoCase(s->name, source.section)) continue;
        if (source.action == ActionCode::MergeSect && !s->duplicated) continue;
        if (source.action == ActionCode::MergeSet && !s->hasDuplicateSettings) continue;
        return s;
    }
    return nullptr;
}

const IniSettingInfo* findFileSetting(const FinishSource& source, const IniSectionInfo* section) {
    // Null without a section or a setting name; under MergeSet only a duplicated setting counts.
    if (!section || source.setting.empty()) return nullptr;
    for (const IniSettingInfo* s : section->settings) {
        if (!s || !sameNoCase(s->name, source.setting)) continue;
        if (source.action == ActionCode::MergeSet && !s->duplicated) continue;
        return s;
    }
    return nullptr;
}

bool isContentMode(FinishMode mode) {
    return mode == FinishMode::Content || mode == FinishMode::MergedContent;
}

std::string macrosHelp(const Catalogue& catalogue, std::string_view section) {
    // Number 0 means the catalogue has no entry for the section; a missing or empty text also
    // gives "---".
    const int n = catalogue.macrosHelpNames.getNumber(section);
    if (n == 0) return kAbsent;
    auto text = catalogue.macrosHelpTexts.getName(n);
    return text && !text->empty() ? *text : std::string(kAbsent);
}

// The whole text of the section for the content editor; nullopt when none
// was found.
std::optional<std::string> readSectionContent(const FinishSource& source, const IniSectionInfo* fileSection,
                                              StoreReader& reader, FinishPlan& plan) {
    const std::string& path = source.file->path;
    // The file's own spelling of the name, so that the head line reads as in
    // the file.
    const std::string& name = fileSection ? fileSection->name : source.section;
    // Under MergeSect, the texts of every same-named section are read together. An empty result
    // gives nullopt at once, with no search of later files.
    if (source.action == ActionCode::MergeSect) {
        auto text = reader.read(path, [&](const ProfileHandle& f) { return f.allSectionsText(name); });
        if (!text) {
            logFailedReadAll(plan, source.section, std::nullopt, path);
            return std::nullopt;
        }
        if (text->empty()) return std::nullopt;
        return text;
    }
    auto text = reader.read(path, [&](const ProfileHandle& f) { return f.sectionText(name).value_or(""); });
    // A failed read is logged, and the search still goes on to later files.
    if (!text) logFailedRead(plan, source.section, "", path);
    // A missing section reads as an empty text: the text then comes from a
    // later file.
    if (text && !text->empty()) return text;
    // RestSect takes only this file's own text.
    if (source.action == ActionCode::RestSect) return std::nullopt;

    // This file is located in the load by pointer first, then by ini name. When it is not found,
    // `at` stays at the size and no later file is searched.
    if (source.load) {
        const auto& files = source.load->categoryFiles();
        std::size_t at = files.size();
        for (std::size_t i = 0; i < files.size() && at == files.size(); ++i)
            if (files[i] == source.file) at = i;
        for (std::size_t i = 0; i < files.size() && at == files.size(); ++i)
            if (files[i] && files[i]->name == source.file->name) at = i;
        for (std::size_t i = at + 1; i < files.size(); ++i) {
            const IniFileInfo* later = files[i];
            if (!later) continue;
            bool holds = false;
            // Only later files whose section names include the section (any case) are read. The
            // first non-empty text wins, and failed reads are logged and skipped.
            for (const std::string& n : later->sectionNames)
                holds = holds || sameNoCase(n, source.section);
            if (!holds) continue;
            auto laterText = reader.read(later->path, [&](const ProfileHandle& f) {
                return f.sectionText(source.section).value_or("");
            });
            if (!laterText) {
                logFailedRead(plan, source.section, "", later->path);
                continue;
            }
            if (!laterText->empty()) return laterText;
        }
    }
    // Adding a section that no file holds starts from a bare head line, e.g. "\n[Fonts]\n" for
    // section Fonts.
    if (source.action == ActionCode::AddSect || source.action == ActionCode::AddVNSect)
        return "\n[" + source.section + "]\n";
    return std::nullopt;
}

std::string settingHelp(const SettingInfo* info) {
    return info && !info->help.empty() ? std::string(info->help) : std::string(kAbsent);
}

const SettingInfo* catalogueSetting(const SectionInfo* section, std::string_view key) {
    if (!section) return nullptr;
    return section->settings.find(section->settingNames.getNumber(key));
}

void sectionMoveEntries(const FinishSource& source, const IniSectionInfo* fileSection, StoreReader& reader,
                        FinishPlan& plan) {
    const std::string& path = source.file->path;
    // A nullopt section asks for the file's section names, in file order.
    auto names = reader.read(path, [&](const ProfileHandle& f) { return f.entryNames(std::nullopt); });
    if (!names) {
        logFailedRead(plan, source.section, "", path);
        return;
    }
    // Records of the file by name, taken in turn for repeated names.
    std::vector<bool> used(source.file->sections.size(), false);
    const auto recordOf = [&](std::string_view name) -> const IniSectionInfo* {
        for (std::size_t i = 0; i < source.file->sections.size(); ++i) {
            const IniSectionInfo* s = source.file->sections[i];
            if (!used[i] && s && sameNoCase(s->name, name)) {
                used[i] = true;
                return s;
            }
        }
        return nullptr;
    };
    for (std::size_t i = 0; i < names->size(); ++i) {
        const std::string& name = (*names)[i];
        // The record is taken before "end" is skipped, so an "end" section uses up its own record
        // and later repeated names keep their matching records.
        const IniSectionInfo* record = recordOf(name);
        // "end" is always written last: it has no place to move to.
        if (sameNoCase(name, "end")) continue;
        // The purpose is taken from the first non-empty of these: the file record's help, the
        // catalogue section's help, its vkTypeHelp; otherwise "---".
        std::string purpose = kAbsent;
        if (record && record->help && !record->help->empty()) {
            purpose = *record->help;
        } else if (const SectionInfo* info = record ? record->sectionInfo : nullptr) {
            if (!info->help.empty()) {
                purpose = info->help;
            } else if (!info->vkTypeHelp.empty()) {
                purpose = info->vkTypeHelp;
            }
        }
        plan.entries.push_back(FinishEntry{name, std::move(purpose)});
        // positions holds the index in the file's own order. Since "end" is skipped, the indexes
        // can run ahead of the entry rows: with names A, end, B, row 1 has position 2.
        plan.positions.push_back(i);
    }
    plan.finishRow = 0;
    if (fileSection) {
        // The first row with the section's name (any case) is preselected, so among repeated names
        // the first one is chosen; row 0 when none matches.
        for (std::size_t r = 0; r < plan.entries.size(); ++r) {
            if (sameNoCase(plan.entries[r].value, fileSection->name)) {
                plan.finishRow = static_cast<int>(r);
                break;
            }
        }
    }
}

void settingMoveEntries(const FinishSource& source, const IniSectionInfo* fileSection,
                        const IniSettingInfo* fileSetting, StoreReader& reader, FinishPlan& plan) {
    if (!fileSection) return;
    const std::string& path = source.file->path;
    // The keys come from the file's own section, in file order, under the file's own spelling of
    // its name.
    auto keys = reader.read(path, [&](const ProfileHandle& f) { return f.entryNames(fileSection->name); });
    if (!keys) {
        logFailedRead(plan, source.section, "", path);
        return;
    }
    // The file section's catalogue record is preferred to the source's when looking up each key's
    // help.
    const SectionInfo* info = fileSection->sectionInfo ? fileSection->sectionInfo : source.sectionInfo;
    for (std::size_t i = 0; i < keys->size(); ++i) {
        const std::string& key = (*keys)[i];
        plan.entries.push_back(FinishEntry{key, settingHelp(catalogueSetting(info, key))});
        plan.positions.push_back(i);
    }
    plan.finishRow = 0;
    if (fileSetting) {
        for (std::size_t r = 0; r < plan.entries.size(); ++r) {
            if (sameNoCase(plan.entries[r].value, fileSetting->name)) {
                plan.finishRow = static_cast<int>(r);
                break;
            }
        }
    }
}

void mergeValueEntries(const FinishSource& source, StoreReader& reader, FinishPlan& plan) {
    const std::string& path = source.file->path;
    // The values offered are the setting's enumeration, or else the section's, as offeredValues
    // decides.
    const EnumSetInfo* set = offeredValues(source.sectionInfo, source.settingInfo, source.setting);
    const std::vector<EnumValue> offered = valuesOf(set);
    const auto descriptionOf = [&](std::string_view value) {
        // A value's description comes from the first offered value equal to it (any case) that has
        // a description; otherwise "---".
        for (const EnumValue& v : offered)
            if (sameNoCase(v.value, value) && !v.description.empty()) return v.description;
        return std::string(kAbsent);
    };
    const auto listed = [&](std::string_view value) {
        for (const FinishEntry& e : plan.entries)
            if (sameNoCase(e.value, value)) return true;
        return false;
    };
    // allValues gives every value the setting has in the file. On a failed read the list holds
    // only the offered values.
    auto values = reader.read(
        path, [&](const ProfileHandle& f) { return f.allValues(source.section, source.setting); });
    if (!values) logFailedReadAll(plan, source.section, source.setting, path);
    bool first = true;
    for (std::string value : values.value_or(std::vector<std::string>{})) {
        // "K= v" is read as " v": the blank after '=' is layout, not value.
        if (value.size() > 1 && value[0] == ' ' && value[1] != ' ') value.erase(0, 1);
        // The first value the file gives becomes the Current value.
        if (first) plan.currentValue = value;
        first = false;
        // Values equal without regard to case are listed once. Offered values the file does not
        // use follow after the file's own values.
        if (!listed(value)) plan.entries.push_back(FinishEntry{value, descriptionOf(value)});
    }
    for (const EnumValue& v : offered)
        if (!listed(v.value)) plan.entries.push_back(FinishEntry{v.value, v.description});
    plan.valueHelp = kAbsent;
    plan.finishRow = 0;
}

// One entry, which is also the Current value.
void singleEntry(FinishPlan& plan, std::string value, std::string purpose) {
    plan.currentValue = value;
    plan.valueHelp = purpose;
    plan.entries.push_back(FinishEntry{std::move(value), std::move(purpose)});
    plan.finishRow = 0;
}

// Every value of an enumeration; the Current value is the one equal to the
// reference, else the file's own value (so that the history comment names
// what the file held), else the first.
void enumEntries(FinishPlan& plan, const std::vector<EnumValue>& values,
                 const std::optional<std::string>& reference, const std::optional<std::string>& fileValue,
                 std::string_view help) {
    // finishRow starts at -1 so that only the first value equal to the reference (any case) is
    // chosen.
    plan.finishRow = -1;
    for (std::size_t i = 0; i < values.size(); ++i) {
        plan.entries.push_back(FinishEntry{values[i].value, values[i].description});
        if (plan.finishRow < 0 && reference && sameNoCase(values[i].value, *reference))
            plan.finishRow = static_cast<int>(i);
    }
    // When no value matches but the file has one, the file's value is the Current value even
    // though it is not in the list. finishRow then stays -1, so no row is preselected.
    if (plan.finishRow < 0 && fileValue) {
        plan.currentValue = *fileValue;
        plan.valueHelp = help.empty() ? std::string(kAbsent) : std::string(help);
        return;
    }
    // With no match and no file value, the first value is taken. An empty enumeration leaves
    // currentValue unchanged.
    const std::size_t current = plan.finishRow >= 0 ? static_cast<std::size_t>(plan.finishRow) : 0;
    if (!values.empty()) plan.currentValue = values[current].value;
    // The given help wins over the chosen value's own description.
    if (!help.empty()) {
        plan.valueHelp = help;
    } else if (!values.empty()) {
        plan.valueHelp = values[current].description;
    }
}

void catalogueValueEntries(const FinishSource& source, const IniSettingInfo* fileSetting, FinishPlan& plan) {
    const SettingInfo* setting = source.settingInfo;
    const SectionInfo* section = source.sectionInfo;
    const std::optional<std::string> fileValue =
        fileSetting ? std::optional<std::string>(fileSetting->value) : std::nullopt;
    if (settingHasOwnLine(setting)) {
        // With a file value, the reference is that value; otherwise it is the catalogue's internal
        // default.
        const std::string reference = fileValue.value_or(std::string(setting->internalDefault));
        if (setting->firstEnumSet) {
            enumEntries(plan, valuesOf(setting->firstEnumSet), reference, fileValue, setting->typeHelp);
        } else if (!setting->help.empty()) {
            std::string value;
            if (fileValue) {
                value = *fileValue;
            } else if (sameNoCase(source.setting, "help") || sameNoCase(source.setting, "category")) {
                value = source.effectiveValue;
            } else {
                value = setting->internalDefault;
            }
            singleEntry(plan, std::move(value), std::string(setting->help));
        } else {
            singleEntry(plan, reference, std::string(setting->typeHelp));
        }
        return;
    }
    // A setting with no record of its own takes the section's variable-key enumeration, matched
    // only against the file's value.
    if (const EnumSetInfo* set = sectionValues(section, source.setting)) {
        enumEntries(plan, valuesOf(set), fileValue, fileValue, sectionValuesHelp(section, source.setting));
        return;
    }
    // Without any enumeration there is a single entry: the file's value, or "---" when the file
    // has none.
    std::string value = fileValue.value_or(std::string(kAbsent));
    if (section && !section->vkValueHelp.empty()) {
        singleEntry(plan, std::move(value), std::string(section->vkValueHelp));
    } else {
        singleEntry(plan, std::move(value), kAbsent);
    }
}

bool isPickableType(const Catalogue& catalogue, std::string_view type) {
    if (type.empty()) return false;
    // A type is pickable when the catalogue has a value category for it or a file picker with a
    // non-zero number.
    return catalogue.valueCat(type).has_value() || catalogue.filePickerNames.getNumber(type) != 0;
}

}  // namespace

const EnumSetInfo* offeredValues(const SectionInfo* sectionInfo, const SettingInfo* settingInfo,
                                 std::string_view setting) {
    // The setting's own enumeration comes first, and otherwise the section's variable-key
    // enumeration.
    if (settingInfo && settingInfo->firstEnumSet) return settingInfo->firstEnumSet;
    // A setting with help of its own but no enumeration is offered none.
    if (settingHasOwnLine(settingInfo)) return nullptr;
    return sectionValues(sectionInfo, setting);
}

ValueType valueTypeOf(const SectionInfo* sectionInfo, const SettingInfo* settingInfo) {
    ValueType t;
    // The setting's type and multiplicity win over the section's vkValue. The separator is empty
    // for any type containing "BldBlk" and one blank otherwise, so an empty type also gets " ".
    if (settingInfo) {
        t.type = settingInfo->type;
        t.multiple = settingInfo->multiple;
    } else if (sectionInfo) {
        t.type = sectionInfo->vkValue;
        t.multiple = sectionInfo->vkValueMultiple;
    }
    t.separator = t.type.find("BldBlk") != std::string_view::npos ? "" : " ";
    return t;
}

namespace {

// Whether the editor of a multiple value holds the value already: one of its
// items between separators, or anywhere in it when there is no separator.
bool editorHolds(std::string_view editor, std::string_view value, std::string_view separator) {
    // An empty value, or an editor showing "---", holds nothing. Example: editor "a b", value "b",
    // separator " ": "a" fails, "a " is removed and "b" matches.
    if (value.empty() || editor == kAbsent) return false;
    // Without a separator a plain substring counts, so "ab" holds "b".
    if (separator.empty()) return editor.find(value) != std::string_view::npos;
    while (!editor.empty()) {
        const std::size_t end = editor.find(separator);
        if (editor.substr(0, end) == value) return true;
        if (end == std::string_view::npos) break;
        editor.remove_prefix(end + separator.size());
    }
    return false;
}

}  // namespace

std::string addToValueEditor(std::string_view editor, std::string_view value, const ValueType& type) {
    // A single value replaces whatever the editor holds.
    if (!type.multiple) return std::string(value);
    // The editor starts with the file's value: a value it holds already is
    // not added a second time.
    if (editorHolds(editor, value, type.separator)) return std::string(editor);
    std::string text;
    // A "---" editor is dropped and an empty one takes no separator: "---" + "x" gives "x", ""
    // gives "x", and "a" gives "a x".
    if (editor != kAbsent) {
        text = editor;
        if (!text.empty()) text += type.separator;
    }
    text += value;
    return text;
}

FinishPlan prepareFinish(const FinishSource& source, const Catalogue& catalogue, ProfileStore& store) {
    FinishPlan plan;
    // No file, or mode None, gives an empty plan with no entries.
    if (!source.file || source.mode == FinishMode::None) return plan;
    StoreReader reader(store);
    const bool content = isContentMode(source.mode);
    plan.fileSection = findFileSection(source);
    // Content modes work on a whole section and look up no setting.
    plan.fileSetting = content ? nullptr : findFileSetting(source, plan.fileSection);
    // The key counts as misspelt only when the section has a catalogue record and the file's
    // setting is marked invalid.
    plan.incorrectFixedKey =
        plan.fileSection && plan.fileSection->sectionInfo && plan.fileSetting && plan.fileSetting->invalid;

    switch (source.mode) {
    case FinishMode::Content:
    case FinishMode::MergedContent: {
        // When no text is found the entry is an empty text. The single entry keeps the plan out of
        // list mode, and the text goes to preparedContent, not to the editor value.
        std::string text = readSectionContent(source, plan.fileSection, reader, plan).value_or(std::string());
        std::string purpose = macrosHelp(catalogue, source.section);
        plan.currentValue = kAbsent;
        plan.valueHelp = purpose;
        plan.preparedContent = text;
        plan.entries.push_back(FinishEntry{std::move(text), std::move(purpose)});
        break;
    }
    case FinishMode::MergeValues:
        mergeValueEntries(source, reader, plan);
        break;
    case FinishMode::SectionMove:
        sectionMoveEntries(source, plan.fileSection, reader, plan);
        break;
    case FinishMode::SettingMove:
        settingMoveEntries(source, plan.fileSection, plan.fileSetting, reader, plan);
        break;
    case FinishMode::SingleValue:
        singleEntry(plan, plan.fileSetting ? plan.fileSetting->value : std::string(kAbsent),
                    settingHelp(plan.fileSetting ? plan.fileSetting->settingInfo : nullptr));
        break;
    case FinishMode::Value:
        if (plan.incorrectFixedKey) {
            // A misspelt key keeps the value the file gives it.
            singleEntry(plan, plan.fileSetting->value, kAbsent);
        } else {
            catalogueValueEntries(source, plan.fileSetting, plan);
        }
        break;
    case FinishMode::None:
        break;
    }

    plan.contentMode = content;
    // List mode needs two or more entries. The editor starts at the preselected row, except in the
    // move modes, where rows are positions rather than values.
    plan.listMode = plan.entries.size() > 1;
    if (plan.listMode) {
        if (plan.finishRow >= 0 && static_cast<std::size_t>(plan.finishRow) < plan.entries.size() &&
            source.mode != FinishMode::SectionMove && source.mode != FinishMode::SettingMove)
            plan.editorValue = plan.entries[static_cast<std::size_t>(plan.finishRow)].value;
    } else if (!content && plan.entries.size() == 1) {
        plan.editorValue = plan.entries.front().value;
    }
    // SectionMove and content modes never get a picker; SettingMove checks it against the item's
    // type like the value modes.
    if (!content && source.mode != FinishMode::SectionMove) {
        const ValueType type = valueTypeOf(source.sectionInfo, source.settingInfo);
        plan.valuePickable = isPickableType(catalogue, type.type);
    }
    return plan;
}

}  // namespace dudaz
