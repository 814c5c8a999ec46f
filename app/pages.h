#pragma once
// One function per notebook page; each creates its page's panel and controls in
// table order and records them in the control map.
#include "app/control_map.h"
#include "app/keyboard_access.h"
#include "app/startup_trace.h"

class wxBookCtrlBase;

namespace dudaz::app {

void buildStartPage(wxBookCtrlBase* book, ControlMap& controls);
void buildCategoryPage(wxBookCtrlBase* book, ControlMap& controls);
void buildActionPage(wxBookCtrlBase* book, ControlMap& controls);
void buildSectionPage(wxBookCtrlBase* book, ControlMap& controls);
void buildSettingPage(wxBookCtrlBase* book, ControlMap& controls);
void buildIniFilePage(wxBookCtrlBase* book, ControlMap& controls);
void buildFinishPage(wxBookCtrlBase* book, ControlMap& controls);
void buildPreferencesPage(wxBookCtrlBase* book, ControlMap& controls);
void buildHistoryPage(wxBookCtrlBase* book, ControlMap& controls);

// All of them, in notebook order.
inline void buildAllPages(wxBookCtrlBase* book, ControlMap& controls) {
    buildStartPage(book, controls);
    startupMark("start page");
    buildCategoryPage(book, controls);
    buildActionPage(book, controls);
    buildSectionPage(book, controls);
    buildSettingPage(book, controls);
    buildIniFilePage(book, controls);
    buildFinishPage(book, controls);
    buildPreferencesPage(book, controls);
    buildHistoryPage(book, controls);
    applyKeyboardAccess(controls);
}

}  // namespace dudaz::app
