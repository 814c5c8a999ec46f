#pragma once
// What the Finish page shows for a chosen file: the entries of its list or
// the section text of its editor, the current value, the help for the value,
// which entry starts selected, and for the move modes where each entry stands
// in the file. The page shows a plan; the command-line tool builds its change
// from the same plan.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomic_replace.h"
#include "edit/actions.h"
#include "edit/item_choice.h"

namespace dudaz {

class Catalogue;
class CategoryLoad;
class ProfileStore;
struct IniFileInfo;
struct IniSectionInfo;
struct IniSettingInfo;
struct SectionInfo;
struct SettingInfo;
struct EnumSetInfo;

/// One entry of the Finish list: a value (or a name in the move modes, or a
/// whole section text in content mode) and what it means.
struct FinishEntry {
    std::string value;
    std::string purpose;
    friend bool operator==(const FinishEntry&, const FinishEntry&) = default;
};

/// One line for the log: level 1 an error, 0 its continuation, 2 a warning.
/// Every line the edit layer produces is logged with verbosity 1.
struct LogLine {
    int level = 1;
    std::string text;
    friend bool operator==(const LogLine&, const LogLine&) = default;
};

/// What the Finish page is prepared from.
struct FinishSource {
    ActionCode action = ActionCode::None;
    FinishMode mode = FinishMode::None;
    std::string section;                 // the current section
    std::string setting;                 // the current setting; empty for section actions
    const IniFileInfo* file = nullptr;   // the chosen file (the source of a move or copy)
    const CategoryLoad* load = nullptr;  // for a section text taken from a later file
    const SectionInfo* sectionInfo = nullptr;
    const SettingInfo* settingInfo = nullptr;
    // The .ini File page's effective value: the value shown for a setting
    // named "help" or "category" that the file does not hold.
    std::string effectiveValue;
};

struct FinishPlan {
    std::vector<FinishEntry> entries;  // empty: nothing to finish with this file
    // Move modes: the position in the updater's own count (every section of
    // the file after its opening part; every entry of the section) of each
    // entry, parallel to entries.
    std::vector<std::size_t> positions;
    std::string currentValue;  // "Current value: "; becomes the previous value
    std::string valueHelp;     // "Value purpose: "
    int finishRow = 0;         // the entry selected first; -1 for none
    bool contentMode = false;
    bool listMode = false;  // more than one entry
    bool incorrectFixedKey = false;
    // List mode: the value editor's first text, the preselected entry's
    // value (empty when none is preselected), so that Finish never writes an
    // empty value the user did not choose.
    std::string editorValue;
    // Content mode: the section text as prepared; an edited text that
    // differs from it is a changed text.
    std::string preparedContent;
    // Whether "Select value" may be enabled: the value type is a key of
    // [ValueCats] or [FilePicker].
    bool valuePickable = false;
    const IniSectionInfo* fileSection = nullptr;
    const IniSettingInfo* fileSetting = nullptr;
    std::vector<LogLine> log;  // failed reads
};

/// Prepares the Finish page for the chosen file. Reads go through the store
/// (so a change waiting for its write shows). Never fails; a plan without
/// entries means the page is not to be opened.
FinishPlan prepareFinish(const FinishSource& source, const Catalogue& catalogue, ProfileStore& store);

/// The enumeration offered for a setting of a section: the setting's own, or
/// the section's for variable keys; for a paragraph-and-character property
/// section (two enumerations, value type "*E:HTMProp") the character values
/// for a setting whose name begins with "Char", the paragraph values
/// otherwise. nullptr when there is none. Leaves the catalogue as it is.
const EnumSetInfo* offeredValues(const SectionInfo* sectionInfo, const SettingInfo* settingInfo,
                                 std::string_view setting);

/// The value type of an item and how several values are joined.
struct ValueType {
    std::string_view type;  // the setting's type, else the section's value type; empty for none
    bool multiple = false;
    std::string_view separator = " ";  // none for a "BldBlk" type
};
ValueType valueTypeOf(const SectionInfo* sectionInfo, const SettingInfo* settingInfo);

/// The value editor's text after a value is added to it: for a multiple
/// type appended after the separator ("---" and an empty editor take it
/// alone), else it replaces the text.
std::string addToValueEditor(std::string_view editor, std::string_view value, const ValueType& type);

}  // namespace dudaz
