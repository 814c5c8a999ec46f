#pragma once
// Names of other categories and file names, picked by the user in a child
// manager (this program started on that category) or in a file dialog.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "wizard/control_surface.h"

namespace dudaz {

class Wizard;
class ProcessRunner;
class FileChooser;

/// What the wizard reaches the outside through, set by the dialog (or a
/// test), and whether a child is being waited for. Without a runner no child
/// is started; without a chooser no file dialog is shown.
struct ChildLink {
    ProcessRunner* processes = nullptr;  // not owned
    FileChooser* files = nullptr;        // not owned
    bool waiting = false;
    // Result files of children left running when a wait ended early: an
    // answer they write late is never read, only removed.
    std::vector<std::string> unread;
};

/// Removes whatever children left running have written to their result files.
void removeUnreadAnswers(ChildLink& link);

/// The options a child manager is started with.
struct ChildRequest {
    std::string program;
    std::string startFile;
    std::string category;
    std::optional<std::string> section;  // with one: EditSet on that section
    std::string resultPath;
};

/// The child's argument vector: program -s START -c CATEGORY, then with a
/// section -a EditSet -msect SECTION -sect SECTION, without one -a EditSect,
/// then -r RESULT. Each value is one argument, blanks and all.
std::vector<std::string> childArguments(const ChildRequest& request);

/// The category and section a [ValueCats] entry names: the text up to its
/// first blank, and the rest (blanks around it dropped) when there is any.
struct ValueCategory {
    std::string category;
    std::optional<std::string> section;
};
ValueCategory splitValueCategory(std::string_view entry);

/// Whether an event that would apply a page, finish the action or start
/// another pick is ignored while a child is waited for.
bool heldWhileWaiting(const UiEvent& event);

/// A name of the value type, picked in a child manager; nullopt when none
/// was picked. section: the section the child opens on, when any.
std::optional<std::string> pickValueInChild(Wizard& w, std::string_view valueType,
                                            std::optional<std::string_view> section);
/// A file for a setting whose value type is the picker-th (1-based) key of
/// [FilePicker]; nullopt when none was chosen.
std::optional<std::string> pickFileForSetting(Wizard& w, int picker);
/// The Setting page's "Select setting": a setting name of the value type.
std::optional<std::string> askChildManagerForName(Wizard& w, std::string_view valueType);

}  // namespace dudaz
