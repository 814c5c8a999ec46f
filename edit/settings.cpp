/*
 * Builds the rows of a section's Setting list and the text the edit pages show about them.
 * collectSettingCandidates walks the files' records of the section in chain order and keeps each
 * key that fileKeyQualifies accepts and whose name is not yet listed. It then sets lastFileRow and
 * lets addCatalogueSettings append catalogue settings with their internal defaults. settingColour
 * and describeSettingPrompt rely on that order: rows from the files come first and carry a record,
 * and catalogue rows follow with none.
 */
#include "edit/settings.h"

#include "base/nocase.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"

namespace dudaz {

namespace {

// True only for a non-null section with keyKinds 1 or 3, at least one catalogue setting and the
// current flag set; otherwise no catalogue rows are offered.
bool hasFixedSettings(const SectionInfo* s) {
    return s && (s->keyKinds == 1 || s->keyKinds == 3) && !s->settings.empty() && s->current;
}

// A linear scan that ignores case, so the first row listed under a name keeps it and later files
// cannot replace its value.
bool alreadyListed(const std::vector<SettingCandidate>& rows, std::string_view name) {
    for (const SettingCandidate& r : rows)
        if (sameNoCase(r.name, name)) return true;
    return false;
}

bool fileKeyQualifies(const SettingQuery& q, const IniSettingInfo& key) {
    // A leading ';' marks a deleted key: a restore lists only those keys, and every other action
    // lists only live ones.
    const bool deleted = !key.name.empty() && key.name.front() == ';';
    if (q.restoreSettings != deleted) return false;
    // Merging works only on keys flagged as duplicated.
    if (q.mergeSettings && !key.duplicated) return false;
    if (key.settingInfo) {
        const std::string_view outputs = key.settingInfo->outputs;
        // Same outcome as settingOutputsAllow, but applied only to keys that have a catalogue
        // record; keys without one pass.
        if (!outputs.empty() && q.outputLetter != 0 && outputs.find(q.outputLetter) == std::string_view::npos)
            return false;
        if (outputs.find('2') != std::string_view::npos) return false;
    }
    return true;
}

// Catalogue rows get a null record, and a name already taken from the files is skipped, so the
// file's value hides the internal default.
void addCatalogueSettings(const SettingQuery& q, std::vector<SettingCandidate>& rows) {
    if (!q.addSetting || !hasFixedSettings(q.sectionInfo)) return;
    for (const auto& e : q.sectionInfo->settings.entries()) {
        const SettingInfo& s = *e.pointer;
        if (!s.current || !settingOutputsAllow(s, q.outputLetter)) continue;
        if (alreadyListed(rows, s.name)) continue;
        rows.push_back({std::string(s.name), std::string(s.internalDefault), nullptr});
    }
}

}  // namespace

bool settingOutputsAllow(const SettingInfo& info, char outputLetter) {
    const std::string_view outputs = info.outputs;
    // For example, outputs "A2" are refused for any letter, while outputs "AB" are refused for 'C'
    // and accepted when the letter is 0.
    if (outputs.find('2') != std::string_view::npos) return false;
    if (outputs.empty() || outputLetter == 0) return true;
    return outputs.find(outputLetter) != std::string_view::npos;
}

SettingCandidates collectSettingCandidates(const SettingQuery& q, const CategoryLoad& load) {
    SettingCandidates out;
    // Null when no loaded file has the section.
    const NameChain<IniSectionInfo>* chain = load.sectionsNamed(q.section);
    if (!chain || chain->records.empty()) {
        // With no file records, an addition lists only catalogue rows and lastFileRow stays -1. A
        // variable section with no chain lists nothing and is not flagged. Everything else,
        // including a chain with no records, sets sectionNotInFiles.
        if (q.addSetting && q.sectionInfo) {
            addCatalogueSettings(q, out.entries);
        } else if (!chain && (q.variableKeys || q.variableName)) {
            // A new variable section: names are typed.
        } else {
            out.sectionNotInFiles = true;
        }
        return out;
    }
    for (const IniSectionInfo* section : chain->records)
        for (const IniSettingInfo* key : section->settings) {
            if (!fileKeyQualifies(q, *key) || alreadyListed(out.entries, key->name)) continue;
            out.entries.push_back({key->name, key->value, key});
        }
    // Stays -1 when no file key qualifies; with three file rows it is 2, and catalogue rows start
    // at index 3.
    out.lastFileRow = static_cast<int>(out.entries.size()) - 1;
    addCatalogueSettings(q, out.entries);
    return out;
}

const SettingInfo* catalogueSetting(const SectionInfo* section, std::string_view name) {
    if (!section || name.empty()) return nullptr;
    // The name is turned into the section's setting number and then looked up by that number.
    return section->settings.find(section->settings.getNumber(name));
}

std::string settingPurpose(const SectionInfo* section, std::string_view name) {
    const SettingInfo* s = catalogueSetting(section, name);
    if (s && !s->help.empty()) return std::string(s->help);
    return "No help for setting";
}

SettingColour settingColour(const SettingCandidate& entry, int row, int lastFileRow, bool addSetting) {
    SettingColour colour = SettingColour::Default;
    // Later assignments win: Invalid beats VariableKey, which beats AvailableSetting. A file row
    // with keyKind 2 that is also invalid shows as Invalid.
    if (addSetting && row > lastFileRow) colour = SettingColour::AvailableSetting;
    if (entry.record && entry.record->keyKind == 2) colour = SettingColour::VariableKey;
    if (entry.record && entry.record->invalid) colour = SettingColour::Invalid;
    return colour;
}

const char* settingColourMeaning(SettingColour colour) {
    switch (colour) {
    case SettingColour::Invalid:
        return "invalid";
    case SettingColour::AvailableSetting:
        return "not in the files";
    case SettingColour::VariableKey:
        return "variable name";
    case SettingColour::Default:
        // Default falls through to the empty string.
        break;
    }
    return "";
}

const SettingInfo* findSettingInfo(const SettingCandidate* entry, const SectionInfo* section,
                                   std::string_view name) {
    // A file row's own catalogue link is preferred, so the name lookup runs only for catalogue
    // rows or unlinked keys.
    if (entry && entry->record && entry->record->settingInfo) return entry->record->settingInfo;
    return catalogueSetting(section, name);
}

const char* describeSettingPrompt(ActionCode action, bool fromFiles) {
    // Shared by actions that need a key already in a file, used when the row comes only from the
    // catalogue.
    constexpr const char* notInAnyIni = "Selected setting is not in any current ini.";
    switch (action) {
    case ActionCode::AddSet:
    case ActionCode::AddVKSet:
    case ActionCode::AddBKSet:
        return "Apply to choose file in which to add setting.";
    case ActionCode::EditSet:
        // A catalogue row is edited by adding it to a file first.
        return fromFiles ? "Apply to choose file in which to edit setting."
                         : "Apply to choose file in which to add setting to edit.";
    case ActionCode::DelSet:
        return fromFiles ? "Apply to choose file in which to delete setting." : notInAnyIni;
    case ActionCode::RestSet:
        return fromFiles ? "Apply to choose file in which to restore setting." : notInAnyIni;
    case ActionCode::RenSet:
        // Renaming a catalogue row adds a new setting under the name typed for the rename.
        return fromFiles ? "Apply to choose file in which to rename setting."
                         : "Apply to add new setting named per \"rename\" below.";
    case ActionCode::MovSet:
        return fromFiles ? "Apply to choose file within which to move setting." : notInAnyIni;
    case ActionCode::MovFSet:
        return fromFiles ? "Apply to choose file from which to move setting." : notInAnyIni;
    case ActionCode::CopySet:
        return fromFiles ? "Apply to choose file from which to copy setting." : notInAnyIni;
    case ActionCode::MergeSet:
        return fromFiles ? "Apply to choose file in which to merge duplicated setting." : notInAnyIni;
    default:
        return "Apply to choose ini file.";
    }
}

const char* chooseFileForSettingPrompt(ActionCode action) {
    switch (action) {
    case ActionCode::AddSet:
    case ActionCode::AddVKSet:
    case ActionCode::AddBKSet:
        return "Choose file in which to add setting.";
    case ActionCode::EditSet:
        return "Choose file in which to edit setting.";
    case ActionCode::DelSet:
        return "Choose file in which to delete setting.";
    case ActionCode::RestSet:
        return "Choose file in which to restore setting.";
    case ActionCode::RenSet:
        return "Choose file in which to rename setting.";
    case ActionCode::MovSet:
        return "Choose file within which to move setting.";
    case ActionCode::MovFSet:
        return "Choose file from which to move setting.";
    case ActionCode::CopySet:
        return "Choose file from which to copy setting.";
    case ActionCode::MergeSet:
        return "Choose file in which to merge duplicated setting.";
    default:
        // Actions without a file-choice step get nullptr, which callers must test before showing
        // it.
        return nullptr;
    }
}

}  // namespace dudaz
