#pragma once
// The values of one section or setting across the files of a category's
// chain: which file holds it with which value, each file's scope, the
// internal default and which file wins. The .ini File page and the
// command-line tool show the same table.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dudaz {

class CategoryLoad;
struct IniFileInfo;
struct IniSectionInfo;
struct IniSettingInfo;
struct SettingInfo;

struct ItemQuery {
    std::string section;
    std::string setting;  // ignored for a section
    bool sectionMode = true;
    bool duplicatedOnly = false;  // merges: only duplicated sections, only duplicated keys
};

/// One file of the chain and the item in it.
struct FileValue {
    const IniFileInfo* file = nullptr;
    std::string iniName;
    std::string scope;
    std::string value;  // "---" when the file does not hold the item
    bool held = false;
    // The records that hold the item here (the setting in setting mode).
    const IniSectionInfo* section = nullptr;
    const IniSettingInfo* setting = nullptr;
};

inline constexpr const char* absentValue = "---";

struct ItemValues {
    bool known = false;                          // the name occurs in some loaded file
    std::vector<FileValue> files;                // load order: the first file wins
    int winner = -1;                             // index into files of the first holder; -1 when none
    std::optional<std::string> internalDefault;  // setting mode with a catalogue record
};

/// The scope text of a file: its catalogue scope, "System", "Current project
/// only" (its path is the start file's, case included, with environment
/// references expanded) or "Unknown".
std::string scopeText(const IniFileInfo& file, std::string_view startFile);

/// The item across every file of the load, in load order.
ItemValues itemValuesAcrossChain(const CategoryLoad& load, const ItemQuery& query, std::string_view startFile,
                                 const SettingInfo* settingInfo);

/// The row the .ini File list selects when it opens. The list shows the
/// files newest first: row r (1 .. n) is the file at load index n - r. The
/// row of the file named `wanted` (exact case; the one listed first when a
/// name repeats), else the last row, the file of highest precedence; row 0
/// (the internal default) when there is no file.
struct IniPreselection {
    int row = 0;
    bool matched = false;  // a file is named `wanted`
};
IniPreselection preselectIniRow(const std::vector<std::string>& namesInLoadOrder, std::string_view wanted);

/// Where a choice on the .ini File list lands when system files may not be
/// chosen. rowIsSystem has one entry per list row (row 0 the internal
/// default). Returns the row taken; -1 when the list has no file row.
int applySystemFileRule(int selected, const std::vector<bool>& rowIsSystem, bool allowSystem,
                        bool copySource);

}  // namespace dudaz
