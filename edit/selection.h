#pragma once
// One road from a choice to a change. A Selection is what the user has
// chosen so far (action, section, setting, files, typed names); each step
// takes it one choice further and gives the next selection, or refuses with
// the message the program shows. The dialog's pages and dudazcli take the
// same steps; the pages keep only what they show and what is typed.
//
//   Result<Selection> s = chooseAction(start, ActionCode::EditSet);
//   s = chooseSection(*s, {.entry = &row, .current = true});
//   s = chooseSetting(*s, {.row = &settingRow});
//   Result<FileChosen> f = chooseFile(*s, file, held);
//   ... prepareFinish(finishSourceOf(f->selection, ...)) ...
//   Result<ChangeRequest> r = makeChangeRequest(f->selection, plan, typed);
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "base/result.h"
#include "edit/actions.h"
#include "edit/changes.h"
#include "edit/finish.h"
#include "edit/item_choice.h"
#include "edit/item_values.h"
#include "edit/sections.h"
#include "edit/settings.h"

namespace dudaz {

class Catalogue;
class CategoryLoad;
class ProfileStore;
struct CategoryInfo;
struct IniFileInfo;
struct SectionInfo;
struct SettingInfo;

/// What is chosen, from the start file to the files of the change.
struct Selection {
    // Start file and category.
    std::string startFile;
    const CategoryLoad* load = nullptr;
    char categoryLetter = 'C';
    const CategoryInfo* sectionCategory = nullptr;
    // Action and its flags: the action table's, refined by the section.
    ActionCode action = ActionCode::None;
    ActionFlags flags;
    // Section: the name the change is made under, its catalogue record and
    // what the record and the files say about it.
    std::string section;
    const SectionInfo* sectionInfo = nullptr;
    SectionFlags sectionFlags;
    // Setting (setting actions only).
    std::string setting;
    const SettingInfo* settingInfo = nullptr;
    // Names typed for a new or renamed section or setting.
    ChosenNames names;
    bool addFormatAlias = false;  // a section rename also adds old = new to [FormatAliases]
    // Files: the one to change (the source of a move or copy between files)
    // and the destination.
    const IniFileInfo* file = nullptr;
    const IniFileInfo* destination = nullptr;
    FinishMode mode = FinishMode::None;  // how the Finish page is prepared
    bool addContentLabel = false;        // "Add content of this section to file:"
};

/// The action: its table flags. Refused: "Action not selected yet." for
/// none, "Action not implemented yet." for a code out of range.
Result<Selection> chooseAction(Selection selection, ActionCode action);

/// The choice of a section.
struct SectionChoice {
    const SectionCandidate* entry = nullptr;  // the row picked; nullptr when none
    bool current = false;                     // the row comes from the files
    std::string typedNewName;                 // the new section's name box (AddVNSect)
    std::string typedRename;                  // the rename box (RenSect)
    bool formatAlias = false;                 // add old = new to [FormatAliases] (RenSect)
    // The Action page's "Add setting" becomes the kind of addition the
    // section takes (fixed keys, variable keys or both). A named action
    // stays as named.
    bool refineAddition = true;
};

/// Takes the section. A typed new section name wins over the row. Refused
/// with the Section page's messages: no row, the section does not suit the
/// action, a typed name that is unacceptable or missing.
Result<Selection> chooseSection(Selection selection, const SectionChoice& choice);

/// The row of a section named without a list (dudazcli): the first loaded
/// record of the name, else the catalogue's record (asked for only then) when
/// the action offers catalogue sections. A deleted section to restore may be
/// named without its ";". Refused: "Section not in current files."
struct NamedSection {
    SectionCandidate entry;
    bool current = false;
};
Result<NamedSection> sectionNamed(const Selection& selection, std::string name,
                                  const std::function<const SectionInfo*(std::string_view)>& catalogueRecord);

/// The choice of a setting.
struct SettingChoice {
    const SettingCandidate* row = nullptr;  // the row picked; nullptr when none
    std::string typedNewName;               // the new setting's name box (AddVKSet, AddBKSet)
    std::string typedRename;                // the rename box (RenSet)
};

/// Takes the setting. A typed new setting name wins over the row. Refused
/// with the Setting page's messages: no row, a typed name that is
/// unacceptable or missing.
Result<Selection> chooseSetting(Selection selection, const SettingChoice& choice);

/// Takes a setting named without a list (dudazcli): a deleted setting to
/// restore may be named without its ";=", an addition names a key the
/// catalogue does not know for the section as a typed variable key (AddSet
/// refuses it: "No such setting in the catalogue for this section."), and
/// AddVKSet always types it.
Result<Selection> chooseSettingNamed(Selection selection, const std::string& name,
                                     const std::string& newName);

/// What the .ini File page looks up across the chain for the selection.
ItemQuery itemQueryOf(const Selection& selection);

/// Whether the item is known to the files: a setting no loaded file has is
/// refused ("No such setting in current .ini files.") unless it is being
/// added or its new name was typed.
Status checkItemKnown(const Selection& selection, const ItemValues& values);

/// A file of a category a user may change: a system file only with
/// AllowSysIniSelect (the source of a copy is read, not changed). Refused:
/// "File NAME is a system file; AllowSysIniSelect is off in the manager settings."
Status checkSystemFile(const IniFileInfo& file, bool allowSystemFiles, bool copySource);

/// A file chosen for an action on one file, with what the .ini File page
/// says about it (nullptr: keep its status line).
struct FileChosen {
    Selection selection;
    const char* message = nullptr;
};

/// Takes the file to change (held: it holds the item). Fixes the names the
/// change is made under: a fixed-name section's catalogue spelling, a new
/// section's or setting's name. Refused with the .ini File page's messages.
Result<FileChosen> chooseFile(Selection selection, const IniFileInfo* file, bool held);

/// Takes the source of a move or copy between files. Refused: the source
/// does not hold the item.
Result<Selection> chooseSource(Selection selection, const IniFileInfo* file, bool held);

/// Takes the destination of a move or copy between files. Refused: the
/// source itself, or a file that holds the item already.
Result<Selection> chooseDestination(Selection selection, const IniFileInfo* file, bool held);

/// What the Finish page is prepared from. effectiveValue: the value the
/// chain gives the setting (the .ini File page's effective value).
FinishSource finishSourceOf(const Selection& selection, std::string effectiveValue);

/// What was typed or chosen on the Finish page.
struct FinishInput {
    // The value editor's text; nullopt: the value the plan proposes.
    std::optional<std::string> value;
    // The section editor's text; nullopt: the text the plan proposes.
    std::optional<std::string> content;
    // An empty value is no value chosen (the page's editor left empty): it
    // is refused for a change that writes the value, as it would erase it.
    bool emptyValueIsNoChoice = false;
    // The moves: the row of the entry as prepared and the row it was moved to.
    int fromRow = -1;
    int toRow = -1;
};

/// The rows of a move by a number of rows (negative up) from the row the
/// plan preselects. Refused: "Item not moved." and "Cannot move the item N
/// rows: it is row R of C."
struct MoveRows {
    int from = -1;
    int to = -1;
};
Result<MoveRows> moveRowsBy(const FinishPlan& plan, int rows);

/// The change request from a selection, its Finish plan and what was typed.
/// Refused: "Select value to use for this setting." for an empty value that
/// is no choice, or an empty merged value.
Result<ChangeRequest> makeChangeRequest(const Selection& selection, const FinishPlan& plan,
                                        const FinishInput& input);

/// A change named the way a command line names it: by names and files, not
/// by rows of lists.
struct NamedChange {
    ActionCode action = ActionCode::None;
    std::string section;  // AddVNSect: the new section's name
    std::string setting;
    std::string newName;  // a rename's new name
    bool formatAlias = false;
    // The file to change (the source of a move or copy between files);
    // nullptr: the file the .ini File page preselects.
    const IniFileInfo* file = nullptr;
    const IniFileInfo* destination = nullptr;  // moves and copies between files
    FinishInput typed;                         // the value and section text (nullopt: the plan's)
    int moveBy = 0;                            // moves within a file: rows, negative up
};

/// Where a named change is made: the loaded files of a category and what
/// decides about them.
struct ChangeContext {
    std::string startFile;
    const CategoryLoad* load = nullptr;
    char categoryLetter = 'C';
    const CategoryInfo* sectionCategory = nullptr;
    const Catalogue* catalogue = nullptr;
    bool allowSystemFiles = false;  // AllowSysIniSelect
    // The catalogue's record of a section the files do not hold; asked for
    // only then.
    std::function<const SectionInfo*(std::string_view)> catalogueRecord;
};

/// A change with everything it was made from.
struct PreparedChange {
    Selection selection;
    FinishPlan plan;
    ChangeRequest request;
};

/// Takes every step from the action to the change request, as the pages take
/// them when the user picks the named rows: the section, the setting, the
/// file or the source and destination, the Finish page's plan (read through
/// the store; its failed reads are logged) and the request. Refused with the
/// message the page that refuses shows.
Result<PreparedChange> prepareNamedChange(const NamedChange& change, const ChangeContext& context,
                                          ProfileStore& store);

/// The history comment options: the manager settings' unless the user asked
/// otherwise.
HistoryOptions historyOptions(bool settingOn, std::optional<bool> asked, const std::string& settingUser,
                              const std::optional<std::string>& askedUser, std::time_t now);

}  // namespace dudaz
