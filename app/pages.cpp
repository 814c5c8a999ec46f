/*
 * Keeps the table of notebook pages with each page's panel id, untranslated title and build
 * function, and builds the pages from it at once or in two steps. In the two-step path
 * buildStartPageFirst builds the Start page and adds empty panels for the others, which
 * buildOtherPages fills later, since a PageBuilder reuses the panel already recorded for its page.
 * Each path ends with applyKeyboardAccess over the pages it built.
 */
#include "app/pages.h"

#include <wx/intl.h>

#include "app/page_builder.h"
#include "wizard/ids.h"

namespace dudaz::app {

namespace {

// title is only marked for translation; pageTitle translates it when asked.
struct PageEntry {
    int panelId;
    const char* title;
    void (*build)(wxBookCtrlBase*, ControlMap&);
};

// Notebook order.
constexpr PageEntry kPages[page::Count] = {
    {id::StartPanel, wxTRANSLATE("Start"), buildStartPage},
    {id::CategoryPanel, wxTRANSLATE("Category"), buildCategoryPage},
    {id::ActionPanel, wxTRANSLATE("Action"), buildActionPage},
    {id::SectionPanel, wxTRANSLATE("Section"), buildSectionPage},
    {id::SettingPanel, wxTRANSLATE("Setting"), buildSettingPage},
    {id::IniFilePanel, wxTRANSLATE(".ini File"), buildIniFilePage},
    {id::FinishPanel, wxTRANSLATE("Finish"), buildFinishPage},
    {id::PreferencesPanel, wxTRANSLATE("Preferences"), buildPreferencesPage},
    {id::HistoryPanel, wxTRANSLATE("History"), buildHistoryPage},
};

}  // namespace

// A page outside the table gives panel id 0.
int pagePanelId(int page) { return page >= 0 && page < page::Count ? kPages[page].panelId : 0; }

wxString pageTitle(int page) {
    // An index outside the table gives an empty title.
    return page >= 0 && page < page::Count ? wxGetTranslation(kPages[page].title) : wxString();
}

void buildAllPages(wxBookCtrlBase* book, ControlMap& controls) {
    for (int page = 0; page < page::Count; ++page) {
        kPages[page].build(book, controls);
        // The same mark as in the two-step path, once the Start page is built.
        if (page == page::Start) startupMark("start page");
    }
    // Keyboard access is applied once, over all pages.
    applyKeyboardAccess(controls);
}

void buildStartPageFirst(wxBookCtrlBase* book, ControlMap& controls) {
    buildStartPage(book, controls);
    startupMark("start page");
    for (int page = page::Start + 1; page < page::Count; ++page)
        addPagePanel(book, page, kPages[page].panelId, pageTitle(page), controls);
    // Only the Start page's range gets keyboard access here.
    applyKeyboardAccess(controls, page::Start, page::Start);
}

void buildOtherPages(wxBookCtrlBase* book, ControlMap& controls) {
    for (int page = page::Start + 1; page < page::Count; ++page)
        kPages[page].build(book, controls);
    // The remaining range, Start+1 through the last page, gets keyboard access once those pages
    // have controls.
    applyKeyboardAccess(controls, page::Start + 1, page::Count - 1);
}

}  // namespace dudaz::app
