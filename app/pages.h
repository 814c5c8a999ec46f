#pragma once
// One function per notebook page; each creates its page's controls in table
// order on the page's panel and records them in the control map.
#include <wx/string.h>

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

/// The panel identifier and the tab title of a page (page::Start ... page::History).
int pagePanelId(int page);
wxString pageTitle(int page);

/// Every page, in notebook order, and the access keys, label links and
/// field names of all of them.
void buildAllPages(wxBookCtrlBase* book, ControlMap& controls);

/// The Start page with its keyboard access, and every other page as its
/// empty panel in the notebook: the dialog shows the Start page first, and
/// the others can be built after it is on the screen.
void buildStartPageFirst(wxBookCtrlBase* book, ControlMap& controls);

/// The controls of the pages buildStartPageFirst left empty, on their panels,
/// and their keyboard access: the dialog is then as buildAllPages makes it.
void buildOtherPages(wxBookCtrlBase* book, ControlMap& controls);

}  // namespace dudaz::app
