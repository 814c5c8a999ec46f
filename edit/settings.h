#pragma once
// Which settings of a section an action can work on: the keys of the loaded
// files, then (for additions) the catalogue's fixed keys with their internal
// defaults; with their purposes, colours and the prompts the pages show.
#include <string>
#include <string_view>
#include <vector>

#include "edit/actions.h"

namespace dudaz {

class CategoryLoad;
struct SectionInfo;
struct SettingInfo;
struct IniSettingInfo;

/// One row of the Setting list: from the files (record set) or from the
/// catalogue (record null, value the internal default).
struct SettingCandidate {
    std::string name;
    std::string value;
    const IniSettingInfo* record = nullptr;
};

struct SettingQuery {
    std::string section;
    const SectionInfo* sectionInfo = nullptr;
    bool addSetting = false;
    bool restoreSettings = false;
    bool mergeSettings = false;
    char outputLetter = 0;      // 0 when unknown
    bool variableKeys = false;  // section flags
    bool variableName = false;
};

struct SettingCandidates {
    std::vector<SettingCandidate> entries;  // rows from the files first
    int lastFileRow = -1;                   // index of the last row from the files
    bool sectionNotInFiles = false;         // nothing to list, and the section must be in a file
};

/// The rows of the Setting list. Each key name is listed once (the first
/// file in load order that has it gives its value; a repeated key keeps its
/// duplicate flag in its record).
SettingCandidates collectSettingCandidates(const SettingQuery& query, const CategoryLoad& load);

/// Whether a catalogue setting may be offered for the output letter: never
/// when its outputs name "2", otherwise when they are unset, the letter is
/// unknown or they contain it.
bool settingOutputsAllow(const SettingInfo& info, char outputLetter);

/// The catalogue setting of a section by name (any case); nullptr when none.
const SettingInfo* catalogueSetting(const SectionInfo* section, std::string_view name);

/// The Purpose column: the catalogue help of the name, or "No help for setting".
std::string settingPurpose(const SectionInfo* section, std::string_view name);

enum class SettingColour { Default, AvailableSetting, VariableKey, Invalid };

/// The text colour of a row; later rules win: an offered catalogue setting,
/// a variable key, a key the section does not accept.
SettingColour settingColour(const SettingCandidate& entry, int row, int lastFileRow, bool addSetting);
/// What a row colour of the Setting list means, in words for those who cannot
/// see it ("invalid", "not in the files", "variable name"); "" for the default.
const char* settingColourMeaning(SettingColour colour);

/// What the .ini File list's colour of a system file's row means, in words.
inline constexpr const char* systemFileMeaning = "system file";

/// The catalogue record of a row: its file record's, else the section's
/// setting of the name; nullptr when unknown.
const SettingInfo* findSettingInfo(const SettingCandidate* entry, const SectionInfo* section,
                                   std::string_view name);

/// What the Setting page says when a row is described.
const char* describeSettingPrompt(ActionCode action, bool rowFromFiles);
/// What the .ini File page asks once the setting is fixed; nullptr when none.
const char* chooseFileForSettingPrompt(ActionCode action);

}  // namespace dudaz
