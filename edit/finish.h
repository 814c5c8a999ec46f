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
    // Empty: nothing to finish with this file. Content mode: one entry, the
    // section's whole text (see preparedContent). Move modes: the names in
    // the file's order: every section but those named "end" (which the
    // updater always writes last), or every entry of the section (deleted
    // keys, "Key=" lines and duplicates included).
    std::vector<FinishEntry> entries;
    // Move modes: the position in the updater's own count (every section of
    // the file after its opening part; every entry of the section) of each
    // entry, parallel to entries. Moving the entry at row `from` of the list
    // as prepared to row `to` (so that it stands where that row's entry
    // stood) is the updater's move from positions[from] to positions[to].
    std::vector<std::size_t> positions;
    std::string currentValue;  // "Current value: "; becomes the previous value
    std::string valueHelp;     // "Value purpose: "
    int finishRow = 0;         // the entry selected first; -1 for none
    bool contentMode = false;
    bool listMode = false;  // more than one entry
    bool incorrectFixedKey = false;
    // The value editor's first text. List mode: the preselected entry's
    // value (empty when none is preselected), so that Finish never writes a
    // value the user did not choose; empty in the move modes. Single value:
    // the entry. Content mode: empty.
    std::string editorValue;
    // Content mode: the section text as prepared, also the single entry. It
    // is the section as the updater holds it: the lines above the head that
    // belong to the section, the head line "[" name "]" with the rest of
    // that line, then every line of the section, each ended by "\n" (a
    // merge: every section of the name, the later heads written ";[").
    // Handed back unchanged to ProfileHandle::replaceSection it leaves the
    // file as it was. A text from a later file is that file's section; a new
    // section starts as "\n[" name "]\n"; empty when there is no text.
    // An edited text that differs from it is a changed text.
    std::string preparedContent;
    // Whether "Select value" may be enabled: the value type (the setting's
    // type, else the section's value type) is a key of [ValueCats] or
    // [FilePicker]. False in content and section move modes. The page
    // enables the button at first only for a single value.
    bool valuePickable = false;
    const IniSectionInfo* fileSection = nullptr;
    const IniSettingInfo* fileSetting = nullptr;
    std::vector<LogLine> log;  // failed reads (a file that cannot be read; a missing section is no failure)
};

/// Prepares the Finish page for the chosen file. Sections and settings are
/// found in the file's records ignoring case. Reads go through the store (so
/// a change waiting for its write shows); a file that was not open in the
/// store is forgotten again after reading. Never fails; a plan without
/// entries means the page is not to be opened. A misspelt fixed key shows
/// and keeps the value the file gives it.
FinishPlan prepareFinish(const FinishSource& source, const Catalogue& catalogue, ProfileStore& store);

/// The enumeration offered for a setting of a section: the setting's own, or
/// the section's for variable keys; for a paragraph-and-character property
/// section (two enumerations, value type "*E:HTMProp") the character values
/// for a setting whose name begins with "Char", the paragraph values
/// otherwise. A setting with help or a type help of its own but no
/// enumeration is offered none (the section's values are for keys the
/// catalogue does not describe). nullptr when there is none. Leaves the
/// catalogue as it is.
const EnumSetInfo* offeredValues(const SectionInfo* sectionInfo, const SettingInfo* settingInfo,
                                 std::string_view setting);

/// The value type of an item and how several values are joined.
struct ValueType {
    std::string_view type;  // the setting's type, else the section's value type; empty for none
    bool multiple = false;
    std::string_view separator = " ";  // none for a "BldBlk" type
};
ValueType valueTypeOf(const SectionInfo* sectionInfo, const SettingInfo* settingInfo);

/// The value editor's text after a value (a picked row or an edited one) is
/// added to it: for a multiple type appended after the separator ("---" and
/// an empty editor take it alone), else it replaces the text.
std::string addToValueEditor(std::string_view editor, std::string_view value, const ValueType& type);

}  // namespace dudaz
