#pragma once
// The Finish page: the change about to be made, shaped by the user, and
// "Finish action", which makes it. The page shows the plan the edit layer
// prepares for the chosen file and hands the change to the wizard's change
// session.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "edit/item_choice.h"
#include "wizard/control_surface.h"
#include "wizard/state.h"

namespace dudaz {

class Catalogue;
class CategoryLoad;
class ChangeSession;
struct ManagerSettings;

/// What the Finish page works with.
struct FinishPage {
    ControlSurface& surface;
    WizardState& state;
    FinishEditing& editing;
    const Catalogue& catalogue;
    const ManagerSettings& settings;  // AddIniHistory, UserName
    const CategoryLoad* load = nullptr;
    ChangeSession& changes;
    bool childMode = false;
    // Back to the Action page after a change: setAction with reset.
    std::function<void()> returnToAction;
    // "Select value": a name of the value type from a child manager, or a
    // file for the picker-th [FilePicker] key; nullopt when none was picked.
    std::function<std::optional<std::string>(std::string_view valueType)> pickInChild;
    std::function<std::optional<std::string>(int picker)> pickFile;
};

/// Prepares the Finish page for the chosen file and opens it; with nothing
/// to finish, says so on the .ini File page and leaves the page closed.
void prepareFinishPage(FinishPage& page, FinishMode mode);
/// Shows and hides the page's controls for the action.
void arrangeFinishPage(FinishPage& page);
/// Fills the editors or the list from the prepared entries and opens the page.
void fillFinishPage(FinishPage& page);

/// A row of the Finish list was selected (by the user or by the page).
void finishRowSelected(FinishPage& page, int row);
/// The in-place edit of a Finish row ended with editing.editedLabel.
void finishEditEnded(FinishPage& page);
void finishMoveUp(FinishPage& page);
void finishMoveDown(FinishPage& page);
/// "Select value": a name from a child manager or a file picker.
void pickFinishValue(FinishPage& page);
/// "Finish action": makes the change and returns to the Action page, or
/// stays on the Finish page saying why not.
void finishAction(FinishPage& page);

/// How long the preview waits after a keystroke in the value or the
/// section text before it follows.
inline constexpr int kPreviewPauseMs = 300;
/// Shows under "Changes to be written:" what Finish would write now: the
/// diff of every file it would write, the refusal it would meet, or that it
/// would change nothing. Made when the page opens and after every change
/// of the page's choice; Finish then writes exactly what it shows.
void previewFinishChange(FinishPage& page);
/// The user typed in the value or the section text: the preview follows
/// once the typing pauses (the preview timer, started again at each key).
void finishTextEdited(FinishPage& page);

}  // namespace dudaz
