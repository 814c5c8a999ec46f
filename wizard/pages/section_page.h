#pragma once
// The Section page's "Apply section": checks the chosen or typed section
// against the action and goes on to the Setting page (setting actions) or
// the .ini File page (section actions).
#include <functional>

#include "wizard/control_surface.h"
#include "wizard/pages/inifile_page.h"
#include "wizard/pages/setting_page.h"
#include "wizard/state.h"

namespace dudaz {

struct SectionPage {
    ControlSurface& surface;
    WizardState& state;
    std::function<SettingPage()> settingPage;
    std::function<IniFilePage()> iniFilePage;
};

void applySection(SectionPage& page);

}  // namespace dudaz
