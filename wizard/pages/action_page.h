#pragma once
// The Action page and the Section list it fills: choosing one of the
// twenty-one actions, loading the category's files and listing the sections
// the action can work on.
#include <functional>
#include <memory>
#include <string>

#include "chain/category_files.h"
#include "wizard/control_surface.h"
#include "wizard/state.h"

namespace dudaz {

class Catalogue;
struct ManagerSettings;

/// What the Action page works with.
struct ActionPage {
    ControlSurface& surface;
    WizardState& state;
    HelpTopics& topics;  // the Action and Section pages' topics
    const Catalogue& catalogue;
    const ManagerSettings& settings;  // GetAllInis, LogIniChains, the list colours
    const std::optional<std::string>& startFile;
    // The records of the last load. The section entries and every later
    // page's selections point into them, so the wizard keeps them here until
    // the next load has cleared those pointers.
    std::shared_ptr<const CategoryLoad>& load;
    bool childMode = false;
    // Runs "Apply section" (a list of one row goes on at once).
    std::function<void()> applySection;
};

/// Makes state.action the current action: opens and shows the Action page,
/// sets the action's flags, name boxes, description and help topic. With
/// reset, first clears the flags and what the last apply found.
void setAction(ActionPage& page, bool reset);

/// Loads the category's files and lists the sections the action can work
/// on on the Section page, or says in the status line why there are none.
/// The first apply that meets duplicates switches to the merge action and
/// stops; the next one goes on.
void applyAction(ActionPage& page);

/// Fills the Section list from the section entries and selects the row of
/// `preselect` (or of the current section); a single row goes on to
/// "Apply section" outside child mode.
void fillSectionList(ActionPage& page, const std::optional<std::string>& preselect = std::nullopt);

/// Takes the row of the Section list as the current section and describes it.
/// A row out of range is ignored.
void describeSection(ActionPage& page, int row);

}  // namespace dudaz
