#include "app/config_mgr.h"

#include <algorithm>
#include <functional>
#include <utility>

#include <wx/accel.h>
#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/dirctrl.h>
#include <wx/eventfilter.h>
#include <wx/icon.h>
#include <wx/dataview.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "app/app_icon.h"
#include "app/html_help_viewer.h"
#include "app/page_builder.h"
#include "app/native_views.h"
#include "app/pages.h"
#include "app/report_views.h"
#include "app/startup_trace.h"
#include "wizard/control_surface.h"
#include "wizard/wizard.h"

namespace dudaz::app {

namespace {

// Calls `then` once, when the toolkit is idle after the first paint of a
// window of the dialog: the dialog is on the screen by then.
class FirstPaintWatch : public wxEventFilter {
public:
    FirstPaintWatch(wxWindow& dialog, std::function<void()> then) : dialog_(dialog), then_(std::move(then)) {}

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_PAINT && !painted_) {
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            painted_ = window && wxGetTopLevelParent(window) == &dialog_;
        } else if (type == wxEVT_IDLE && painted_ && then_) {
            dialog_.CallAfter(std::move(then_));
            then_ = nullptr;
        }
        return Event_Skip;
    }

private:
    wxWindow& dialog_;
    std::function<void()> then_;
    bool painted_ = false;
};

// The wizard's record of a toolkit event type; false for types it does not take.
bool eventKind(wxEventType type, UiEventKind& kind) {
    static const std::pair<wxEventType, UiEventKind> kinds[] = {
        {wxEVT_RADIOBUTTON, UiEventKind::RadioSelected},
        {wxEVT_CHOICE, UiEventKind::ChoiceChanged},
        {wxEVT_CHECKBOX, UiEventKind::CheckClicked},
        {wxEVT_BUTTON, UiEventKind::ButtonClicked},
        {wxEVT_TREE_SEL_CHANGED, UiEventKind::TreeSelChanged},
        {wxEVT_TREE_ITEM_ACTIVATED, UiEventKind::TreeItemActivated},
        {wxEVT_TEXT, UiEventKind::TextChanged},
        {wxEVT_TEXT_ENTER, UiEventKind::TextEnter},
        {wxEVT_COLOURPICKER_CHANGED, UiEventKind::ColourChanged},
    };
    for (const auto& [t, k] : kinds)
        if (t == type) {
            kind = k;
            return true;
        }
    return false;
}

bool isDataViewEvent(wxEventType type) {
    return type == wxEVT_DATAVIEW_SELECTION_CHANGED || type == wxEVT_DATAVIEW_ITEM_ACTIVATED ||
           type == wxEVT_DATAVIEW_ITEM_START_EDITING || type == wxEVT_DATAVIEW_ITEM_EDITING_STARTED ||
           type == wxEVT_DATAVIEW_ITEM_EDITING_DONE;
}

// The wizard's record of an event of a list or of the category tree; false
// for an event it does not take (a selection that went away, the toolkit's
// report that its editor opened: the list's own "start editing" event came
// before).
bool dataViewRecord(const wxDataViewEvent& event, UiEvent& record) {
    const wxEventType type = event.GetEventType();
    if (auto* tree = dynamic_cast<CategoryTree*>(event.GetEventObject())) {
        if (tree->handleOf(event.GetItem()) == 0) return false;
        if (type == wxEVT_DATAVIEW_SELECTION_CHANGED)
            record.kind = UiEventKind::TreeSelChanged;
        else if (type == wxEVT_DATAVIEW_ITEM_ACTIVATED)
            record.kind = UiEventKind::TreeItemActivated;
        else
            return false;
        return true;
    }
    auto* list = dynamic_cast<ReportList*>(event.GetEventObject());
    if (!list) return false;
    record.row = list->rowOf(event.GetItem());
    if (record.row < 0) return false;
    if (type == wxEVT_DATAVIEW_SELECTION_CHANGED) {
        record.kind = UiEventKind::ListItemSelected;
    } else if (type == wxEVT_DATAVIEW_ITEM_ACTIVATED) {
        record.kind = UiEventKind::ListItemActivated;
    } else if (type == wxEVT_DATAVIEW_ITEM_START_EDITING && list->beginningEdit()) {
        record.kind = UiEventKind::ListLabelEditBegun;
    } else if (type == wxEVT_DATAVIEW_ITEM_EDITING_DONE && list->endingEdit()) {
        record.kind = UiEventKind::ListLabelEditEnded;
        record.editCancelled = event.IsEditCancelled();
        if (!record.editCancelled) record.text = event.GetValue().GetString().utf8_string();
    } else {
        return false;
    }
    return true;
}

}  // namespace

ConfigMgr::ConfigMgr(const Options& options, Catalogue& catalogue, wxWindow* parent, wxWindowID id,
                     const wxString& caption, const wxPoint& /*pos*/, const wxSize& /*size*/, long style,
                     PageBuilding building)
    : surface_(*this, controls_), help_(std::make_unique<HtmlHelpViewer>()),
      wizard_(std::make_unique<Wizard>(catalogue)) {
    // Child mode, manager settings, catalogue, log and projects registry, in
    // that order; missing files leave defaults and log lines.
    wizard_->construct(options);
    startupMark("settings, catalogue and projects read");
    const Placement placement = wizard_->initialPlacement();

    SetSheetStyle(wxPROPSHEET_DEFAULT);
    SetExtraStyle(wxWS_EX_VALIDATE_RECURSIVELY | wxWS_EX_BLOCK_EVENTS);
    Create(parent, id, caption.empty() ? _("Quillet Configuration Manager") : caption,
           wxPoint(placement.x, placement.y), wxSize(placement.width, placement.height), style, "dialog");
    SetIcon(appIcon());

    // The other pages can wait when the dialog opens on the Start page and
    // the stored size, not the pages, decides its size.
    otherPagesToBuild_ = building == PageBuilding::StartFirst && options.start.empty() &&
                         placement.width != -1 && placement.height != -1;
    createPages(otherPagesToBuild_);
    createSearchRow();
    startupMark("pages created");
    wizard_->attach(surface_);
    wizard_->setHelpViewer(help_.get());
    wizard_->childLink().processes = &processes_;
    wizard_->childLink().files = &files_;
    bindEvents();

    // The pages decide the natural size; a stored size or position wins, even
    // a smaller one (no minimum from the contents: the screen may be small).
    GetSizer()->Fit(this);
    if (placement.width != -1 || placement.height != -1) SetSize(placement.width, placement.height);
    if (placement.x != -1 || placement.y != -1) Move(placement.x, placement.y);
    if (placement == Placement{}) Centre(wxBOTH);

    // GTK knows the final sizes of some controls only once the window is
    // shown; without a stored size the dialog is fitted again then.
    if (placement.width == -1 && placement.height == -1) {
        Bind(wxEVT_SHOW, [this, placement](wxShowEvent& event) {
            event.Skip();
            if (!event.IsShown() || refitted_) return;
            refitted_ = true;
            const wxSize need = GetSizer()->ComputeFittingWindowSize(this);
            const wxSize have = GetSize();
            if (need.x <= have.x && need.y <= have.y) return;
            SetSize(std::max(need.x, have.x), std::max(need.y, have.y));
            if (placement.x == -1 && placement.y == -1) Centre(wxBOTH);
        });
    }

    if (otherPagesToBuild_) {
        // Anything that looks for a control of those pages finds it.
        controls_.buildOnFirstMiss([this] { buildPendingPages(); });
        paintWatch_ = std::make_unique<FirstPaintWatch>(*this, [this] { buildPendingPages(); });
        wxEvtHandler::AddFilter(paintWatch_.get());
    }
}

ConfigMgr::~ConfigMgr() {
    controls_.buildingNow();
    otherPagesToBuild_ = false;
    if (paintWatch_) wxEvtHandler::RemoveFilter(paintWatch_.get());
    const wxPoint pos = GetPosition();
    const wxSize size = GetSize();
    wizard_->onDestroy(Placement{pos.x, pos.y, size.x, size.y});
    removeUnreadAnswers(wizard_->childLink());
    // Controls send events while they go (deselection, focus); none may reach
    // a wizard that is being taken down.
    closing_ = true;
    releaseNotebookPages(GetBookCtrl());
    DestroyChildren();
}

void ConfigMgr::createPages(bool startFirst) {
    wxBookCtrlBase* notebook = GetBookCtrl();
    if (startFirst)
        buildStartPageFirst(notebook, controls_);
    else
        buildAllPages(notebook, controls_);
    // The page gate: entering a panel's own area (not its controls) checks
    // that the wizard has opened the page.
    for (int page = 0; page < page::Count; ++page) {
        const int panelId = pagePanelId(page);
        wxWindow* panel = controls_.find(panelId);
        if (!panel) continue;
        panel->Bind(wxEVT_ENTER_WINDOW, [this, panelId](wxMouseEvent& event) {
            if (!closing_) wizard_->onPageEnter(panelId);
            event.Skip();
        });
    }
}

void ConfigMgr::buildPendingPages() {
    if (!otherPagesToBuild_ || closing_) return;
    otherPagesToBuild_ = false;
    controls_.buildingNow();
    if (paintWatch_) {
        wxEvtHandler::RemoveFilter(paintWatch_.get());
        paintWatch_.reset();
    }
    // What the new controls report while they are made reaches nobody, as
    // before the dialog's events are bound.
    ++held_;
    wxBookCtrlBase* notebook = GetBookCtrl();
    buildOtherPages(notebook, controls_);
    for (size_t page = 0; page < notebook->GetPageCount(); ++page)
        notebook->GetPage(page)->Layout();
    --held_;
    startupMark("other pages created");
    if (otherPagesUnfilled_) {
        otherPagesUnfilled_ = false;
        wizard_->initOtherPages();
        startupMark("other pages filled");
    }
}

void ConfigMgr::createSearchRow() {
    // On the dialog itself, above the notebook: the field is there whatever
    // page is shown.
    // Ctrl+F reaches the field; Alt+F is each page's start file.
    auto* label = new wxStaticText(this, id::SearchLabel, _("Find:"));
    auto* field = new wxTextCtrl(this, id::SearchInput, wxEmptyString, wxDefaultPosition, wxSize(280, -1),
                                 wxTE_PROCESS_ENTER);
    field->SetHint(_("A section, a setting or words of their help"));
    auto* status = new wxStaticText(this, id::SearchStatus, wxEmptyString);
    wxWindow* results = reportList(this, id::SearchResults, wxSize(-1, 160));
    results->Hide();
    for (wxWindow* control : std::initializer_list<wxWindow*>{label, field, results, status})
        controls_.add(-1, control->GetId(), control);

    auto* row = new wxBoxSizer(wxHORIZONTAL);
    row->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row->Add(field, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    row->Add(status, 1, wxALIGN_CENTER_VERTICAL);
    // As little height as it can take from the pages, whose room a stored
    // dialog size fixes.
    auto* column = new wxBoxSizer(wxVERTICAL);
    column->Add(row, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
    column->Add(results, 0, wxEXPAND | wxLEFT | wxRIGHT | wxTOP, 2);
    GetInnerSizer()->Insert(0, column, 0, wxEXPAND);

    // First in the tab order, as first on the screen.
    for (wxWindow* control : std::initializer_list<wxWindow*>{label, field, results, status})
        control->MoveBeforeInTabOrder(GetBookCtrl());

    wxAcceleratorEntry find(wxACCEL_CTRL, 'F', id::SearchShortcut);
    SetAcceleratorTable(wxAcceleratorTable(1, &find));
}

void ConfigMgr::onCharHook(wxKeyEvent& event) {
    const int key = event.GetKeyCode();
    const char* name = key == WXK_ESCAPE ? "Escape" : key == WXK_DOWN ? "Down" : nullptr;
    if (!name || event.HasModifiers() || closing_ || held_ > 0) {
        event.Skip();
        return;
    }
    // The focus may be on a part of the control (a list's rows).
    auto within = [](wxWindow* w, wxWindow* control) {
        for (; w && control; w = w->GetParent())
            if (w == control) return true;
        return false;
    };
    wxWindow* focus = FindFocus();
    int control = 0;
    for (int searchId : {id::SearchInput, id::SearchResults})
        if (within(focus, controls_.find(searchId))) control = searchId;
    if (control == 0) {
        event.Skip();
        return;
    }
    UiEvent record;
    record.kind = UiEventKind::KeyPressed;
    record.id = control;
    record.text = name;
    forward(event, record);
}

void ConfigMgr::bindEvents() {
    Bind(wxEVT_INIT_DIALOG, &ConfigMgr::onInitDialog, this);

    const wxEventType types[] = {
        wxEVT_RADIOBUTTON,          wxEVT_CHOICE, wxEVT_CHECKBOX, wxEVT_BUTTON, wxEVT_TEXT, wxEVT_TEXT_ENTER,
        wxEVT_COLOURPICKER_CHANGED,
    };
    for (wxEventType type : types)
        Bind(wxEventTypeTag<wxCommandEvent>(type), &ConfigMgr::onCommand, this, id::FirstProgramId,
             id::LastProgramId);
    Bind(wxEVT_TREE_SEL_CHANGED, &ConfigMgr::onCommand, this, id::FirstProgramId, id::LastProgramId);
    Bind(wxEVT_TREE_ITEM_ACTIVATED, &ConfigMgr::onCommand, this, id::FirstProgramId, id::LastProgramId);
    // The lists and the category tree (app/report_views.h).
    for (wxEventType type :
         {wxEVT_DATAVIEW_SELECTION_CHANGED, wxEVT_DATAVIEW_ITEM_ACTIVATED, wxEVT_DATAVIEW_ITEM_START_EDITING,
          wxEVT_DATAVIEW_ITEM_EDITING_STARTED, wxEVT_DATAVIEW_ITEM_EDITING_DONE})
        Bind(wxEventTypeTag<wxDataViewEvent>(type), &ConfigMgr::onCommand, this, id::FirstProgramId,
             id::LastProgramId);
    // Ctrl+F, from every page.
    Bind(
        wxEVT_MENU,
        [this](wxCommandEvent& event) {
            if (closing_ || held_ > 0) return;
            UiEvent record = uiEvent(UiEventKind::ButtonClicked, id::SearchShortcut);
            forward(event, record);
        },
        id::SearchShortcut);
    Bind(wxEVT_CHAR_HOOK, &ConfigMgr::onCharHook, this);
    // A click on a tab; a page the wizard turns to (ChangeSelection) sends nothing.
    GetBookCtrl()->Bind(wxEVT_BOOKCTRL_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        event.Skip();
        if (!closing_ && held_ == 0 && event.GetEventObject() == GetBookCtrl()) {
            buildPendingPages();
            wizard_->onPageShown(event.GetSelection());
        }
    });

    // The directory control handles its tree's events itself and does not
    // pass the selection on, so the handler sits on the tree.
    if (wxWindow* tree = controls_.find(page::Start, id::DirTree))
        tree->Bind(wxEVT_TREE_SEL_CHANGED, &ConfigMgr::onCommand, this);
}

void ConfigMgr::onInitDialog(wxInitDialogEvent& event) {
    startupMark("initialisation event");
    // wx sends the event again when a dialog initialised by hand is shown;
    // filling the pages twice would list every project twice.
    if (!closing_ && !initialised_) {
        if (!otherPagesToBuild_) {
            wizard_->onInitDialog();
        } else {
            // The rest once the other pages have their controls; a look-up
            // of one of them may have built them meanwhile.
            wizard_->initStartPage();
            if (otherPagesToBuild_)
                otherPagesUnfilled_ = true;
            else
                wizard_->initOtherPages();
        }
    }
    initialised_ = true;
    startupMark("pages filled");
    if (wizard_->childMode()) CallAfter([this] { focusChildList(); });
    event.Skip();
}

void ConfigMgr::focusChildList() {
    if (closing_) return;
    const int current = wizard_->state().currentPage;
    const int list = current == page::Setting   ? id::SettingList
                     : current == page::Section ? id::SectionList
                                                : 0;
    if (list == 0) return;
    if (wxWindow* control = controls_.find(current, list)) control->SetFocus();
}

void ConfigMgr::onCommand(wxCommandEvent& event) {
    UiEvent record;
    if (isDataViewEvent(event.GetEventType())) {
        auto& viewEvent = static_cast<wxDataViewEvent&>(event);
        const bool editEnded = event.GetEventType() == wxEVT_DATAVIEW_ITEM_EDITING_DONE;
        bool take = true;
        if (!closing_ && held_ == 0 && dataViewRecord(viewEvent, record)) {
            record.id = event.GetId();
            record.page = controls_.pageOf(dynamic_cast<wxWindow*>(event.GetEventObject()));
            forward(event, record);
            // The cell takes the typed text only when the wizard lets the
            // event go on.
            take = editEnded && event.GetSkipped() && !record.editCancelled;
        } else {
            event.Skip();
            take = !record.editCancelled;
        }
        if (editEnded && !take) viewEvent.Veto();
        return;
    }
    if (closing_ || held_ > 0 || !eventKind(event.GetEventType(), record.kind)) {
        event.Skip();
        return;
    }
    record.id = event.GetId();
    auto* source = dynamic_cast<wxWindow*>(event.GetEventObject());
    record.page = source ? controls_.pageOf(source) : -1;

    switch (record.kind) {
    case UiEventKind::RadioSelected:
        if (auto* radio = dynamic_cast<wxRadioButton*>(source)) record.checked = radio->GetValue();
        break;
    case UiEventKind::CheckClicked:
        record.checked = event.IsChecked();
        break;
    default:
        break;
    }
    forward(event, record);
}

void ConfigMgr::forward(wxEvent& event, UiEvent& record) {
    // The wizard works on every page from the first event on.
    buildPendingPages();
    // The wizard installs its entry point as the surface's sink when attached;
    // going through the sink lets a test watch exactly what the wizard gets.
    const auto& sink = surface_.eventSink();
    const bool skip = sink ? sink(record) : wizard_->onEvent(record);
    if (skip) event.Skip();
}

void ConfigMgr::endDialog(int code) {
    endCode_ = code;
    if (IsModal())
        EndModal(code);
    else
        Hide();
}

}  // namespace dudaz::app
