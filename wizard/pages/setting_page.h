#pragma once
// The Setting page: the settings of the current section an action can work
// on, with their values and purposes; picking, typing or renaming one.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "chain/category_files.h"
#include "wizard/control_surface.h"
#include "wizard/pages/inifile_page.h"
#include "wizard/state.h"

namespace dudaz {

class Catalogue;
struct ManagerSettings;

struct SettingPage {
    ControlSurface& surface;
    WizardState& state;
    HelpTopics& topics;
    const Catalogue& catalogue;       // [ValueCats] for "Select setting"
    const ManagerSettings& settings;  // the list colours
    const CategoryLoad* load = nullptr;
    bool childMode = false;
    // The .ini File page the setting goes on to.
    std::function<IniFilePage()> iniFilePage;
    // A name of the section's variable-key type chosen elsewhere; nullopt
    // when none was chosen.
    std::function<std::optional<std::string>(std::string_view valueType)> pickName;
};

/// Rebuilds the setting entries of the current section. Returns false (with
/// the message on the Section page) when the section must be in a file and
/// is in none.
bool collectSettingEntries(SettingPage& page);
/// Shows the setting entries and opens the page; a single row goes on at
/// once except where a name is to be typed.
void fillSettingList(SettingPage& page, const std::optional<std::string>& preselect, bool variableName);
/// Takes the row as the current setting and shows the prompt for it. A row
/// out of range is ignored.
void describeSetting(SettingPage& page, int row);
/// Fixes the setting (picked, typed or renamed) and prepares the .ini File page.
void applySetting(SettingPage& page);
/// "Current setting" texts of the .ini File and Finish pages.
void showSettingPair(SettingPage& page);
/// Effective-value texts of the .ini File and Finish pages.
void showCurrentValue(SettingPage& page);
/// "Select setting": a name of the section's key type into the open name box.
void pickSettingName(SettingPage& page);

}  // namespace dudaz
