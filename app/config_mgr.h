#pragma once
// The main dialog: a property sheet with the eight wizard pages. It owns the
// wizard (the page logic and its state), creates the controls, implements the
// control surface over them and forwards every control event to the wizard.
#include <memory>

#include <wx/propdlg.h>

#include "app/control_map.h"
#include "app/process_wait.h"
#include "app/wx_surface.h"
#include "wizard/ids.h"
#include "wizard/options.h"

class wxCommandEvent;
class wxEventFilter;
class wxInitDialogEvent;
class wxKeyEvent;

namespace dudaz {
class Catalogue;
class Wizard;
struct UiEvent;
}  // namespace dudaz

namespace dudaz::app {

class HtmlHelpViewer;

// The dialog's fixed creation parameters.
inline constexpr long kConfigMgrStyle =
    wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxMINIMIZE_BOX | wxRESIZE_BORDER;

// When the pages other than Start get their controls.
enum class PageBuilding {
    // All before the dialog is shown.
    AllFirst,
    // When the dialog opens on the Start page at a stored size (no start file
    // given, a size in the manager settings), the others right after the
    // dialog is first painted, before anything else is handled; otherwise
    // all first. What the dialog shows and does is the same either way.
    StartFirst,
};

class ConfigMgr : public wxPropertySheetDialog, private SurfaceOwner {
public:
    // Runs the construction sequence: the wizard reads the manager settings,
    // the catalogue and the projects registry, then the window and its pages
    // are made. pos and size are ignored: the placement comes from the
    // manager settings, and the dialog is centred when none is stored.
    ConfigMgr(const Options& options, Catalogue& catalogue, wxWindow* parent = nullptr,
              wxWindowID id = id::Dialog, const wxString& caption = wxEmptyString,
              const wxPoint& pos = wxDefaultPosition, const wxSize& size = wxDefaultSize,
              long style = kConfigMgrStyle, PageBuilding building = PageBuilding::AllFirst);
    ~ConfigMgr() override;

    Wizard& wizard() { return *wizard_; }
    WxProcessRunner& processes() { return processes_; }
    ControlSurface& surface() { return surface_; }
    const ControlMap& controls() const { return controls_; }
    // The code the wizard ended the dialog with; -1 while it runs. Set also
    // when the dialog was not shown modally (tests).
    int endCode() const { return endCode_; }

    // SurfaceOwner
    wxBookCtrlBase* book() const override { return GetBookCtrl(); }

    // Whether pages still wait for their controls (PageBuilding::StartFirst).
    bool pagesPending() const { return otherPagesToBuild_; }
    // Builds and fills the pages that wait, now; nothing when none waits.
    void buildPendingPages();

private:
    void holdEvents(bool hold) override { held_ += hold ? 1 : -1; }
    void endDialog(int code) override;

    void createPages(bool startFirst);
    // The search above the notebook: label, field, status and the list of
    // results below them (hidden until it holds some), and Ctrl+F.
    void createSearchRow();
    void bindEvents();
    // Hands one toolkit event to the wizard; skips it when the wizard says the
    // toolkit should go on.
    void forward(wxEvent& event, UiEvent& record);
    void onCommand(wxCommandEvent& event);
    void onInitDialog(wxInitDialogEvent& event);
    // Escape and Down in the search field or its list go to the wizard first.
    void onCharHook(wxKeyEvent& event);
    // A child manager opens with its list focused, so Enter picks the row.
    void focusChildList();

    ControlMap controls_;
    // Watches for the first paint while pages wait for their controls.
    std::unique_ptr<wxEventFilter> paintWatch_;
    WxSurface surface_;
    std::unique_ptr<HtmlHelpViewer> help_;
    // Child managers and the file dialog; they outlive the wizard that uses them.
    WxProcessRunner processes_{*this};
    WxFileChooser files_{*this};
    std::unique_ptr<Wizard> wizard_;  // last: goes first, while the surface still exists
    int held_ = 0;                    // events are dropped while non-zero
    bool closing_ = false;
    bool initialised_ = false;  // the wizard filled the pages
    // The pages after Start wait for their controls, and for the wizard to
    // fill them (it filled the Start page only).
    bool otherPagesToBuild_ = false;
    bool otherPagesUnfilled_ = false;
    bool refitted_ = false;
    int endCode_ = -1;
};

}  // namespace dudaz::app
