#pragma once
// The .ini File page: every file of the category's chain with its scope and
// its value for the section or setting, newest first under the internal
// default; choosing the file to change (for moves and copies between files,
// the source first, then the destination).
#include <functional>
#include <optional>
#include <string>

#include "chain/category_files.h"
#include "edit/item_choice.h"
#include "wizard/control_surface.h"
#include "wizard/state.h"

namespace dudaz {

struct ManagerSettings;

struct IniFilePage {
    ControlSurface& surface;
    WizardState& state;
    HelpTopics& topics;
    const ManagerSettings& settings;  // AllowSysIniSelect, the list colours
    const std::optional<std::string>& startFile;
    const CategoryLoad* load = nullptr;
    // Prepares the Finish page for the chosen file.
    std::function<void(FinishMode)> prepareFinishPage;
};

/// Builds the ini rows of the current section (sectionMode) or setting and
/// shows them. A setting in no loaded file is refused unless it is being
/// added or its name was typed.
void prepareIniList(IniFilePage& page, bool sectionMode);
/// Shows the ini rows and opens the page, preselecting the file chosen last.
void fillIniList(IniFilePage& page, bool sectionMode);
/// Checks the chosen file against the action and goes on to the Finish page.
void applyIniFile(IniFilePage& page);

}  // namespace dudaz
