/*
 * Carries out the page logic's requests on the dialog's wx controls. Each call names a control as
 * a Ctl; window() finds it in the control map by page and id, and the call then casts it to the
 * kind it needs, doing nothing when the control is missing or of another kind. Changes made here
 * are meant to raise no dialog events: an EventGuard holds the owner's events for the call. Where
 * a list promises an event (a selection, the start of an edit), that event is sent once, outside
 * the guard. Timer ends come back through sink_ as UiEvents.
 */
#include "app/wx_surface.h"

#include <algorithm>
#include <iterator>
#include <cstdint>
#include <memory>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dirctrl.h>
#include <wx/log.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>
#include <wx/dataview.h>

#include "app/keyboard_access.h"
#include "app/page_builder.h"
#include "app/report_views.h"
#include "wizard/ids.h"
#include "wizard/view_colours.h"

namespace dudaz::app {

namespace {

// Takes the byte length, so the text need not end in a null and embedded nulls are kept.
wxString wx(const std::string& s) { return wxString::FromUTF8(s.data(), s.size()); }
std::string utf8(const wxString& s) { return s.utf8_string(); }

wxColour toWx(Rgb c) { return wxColour(c.r, c.g, c.b); }
Rgb fromWx(const wxColour& c) {
    // An invalid colour, wxNullColour included, reads as a default Rgb.
    if (!c.IsOk()) return {};
    return {c.Red(), c.Green(), c.Blue()};
}

// Ids that window() refuses without a page: each must be looked up on its own page.
bool isShared(int id) { return id == id::Status || id == id::Shared10199; }

// Drops the dialog's events for the lifetime of the guard.
class EventGuard {
public:
    // Pairs holdEvents(true) with holdEvents(false), so every path out of a call, early returns
    // included, releases the hold.
    explicit EventGuard(SurfaceOwner& owner) : owner_(owner) { owner_.holdEvents(true); }
    ~EventGuard() { owner_.holdEvents(false); }
    EventGuard(const EventGuard&) = delete;
    EventGuard& operator=(const EventGuard&) = delete;

private:
    SurfaceOwner& owner_;
};

}  // namespace

WxSurface::WxSurface(SurfaceOwner& owner, const ControlMap& controls) : owner_(owner), controls_(controls) {}

wxWindow* WxSurface::window(Ctl c) const {
    // When a page is given (page >= 0), the id is looked up on that page only; otherwise it is
    // looked up across the whole map.
    if (c.page >= 0) return controls_.find(c.page, c.id);
    if (isShared(c.id)) {
        wxLogDebug("control %d addressed without its page", c.id);
        return nullptr;
    }
    return controls_.find(c.id);
}

void WxSurface::relayout(wxWindow* control) const {
    // The parent's layout is redone so that a label of a new length, or a control just shown or
    // hidden, gets its space.
    if (wxWindow* parent = control->GetParent()) parent->Layout();
}

void WxSurface::setText(Ctl c, const std::string& text) {
    wxWindow* w = window(c);
    if (!w) return;
    if (auto* t = dynamic_cast<wxTextCtrl*>(w)) {
        t->ChangeValue(wx(text));  // ChangeValue: no text event
        return;
    }
    // Choices and data views take no text through this call and are left as they are.
    if (dynamic_cast<wxChoice*>(w) || dynamic_cast<wxDataViewCtrl*>(w)) return;
    // Labels show their text as it is: an '&' in a name is no mnemonic; a
    // control with an access key keeps it.
    if (auto* control = dynamic_cast<wxControl*>(w))
        setLabelKeepingAccessKey(control, controls_.pageOf(w), c.id, text);
    else
        w->SetLabel(wx(text));
    relayout(w);
}

std::string WxSurface::text(Ctl c) const {
    wxWindow* w = window(c);
    if (!w) return {};
    if (auto* t = dynamic_cast<wxTextCtrl*>(w)) return utf8(t->GetValue());
    if (auto* ch = dynamic_cast<wxChoice*>(w)) return utf8(ch->GetStringSelection());
    // Data views and panels report an empty text rather than their window label.
    if (dynamic_cast<wxDataViewCtrl*>(w) || dynamic_cast<wxPanel*>(w)) return {};
    if (auto* control = dynamic_cast<wxControl*>(w)) return utf8(control->GetLabelText());
    return utf8(w->GetLabel());
}

void WxSurface::enable(Ctl c, bool on) {
    wxWindow* w = window(c);
    if (!w) return;
    if (auto* dir = dynamic_cast<wxGenericDirCtrl*>(w))
        enableDirCtrl(dir, on);
    else
        w->Enable(on);
}

bool WxSurface::isEnabled(Ctl c) const {
    wxWindow* w = window(c);
    // IsThisEnabled reports the control's own state, whatever the state of its parents.
    return w && w->IsThisEnabled();
}

void WxSurface::show(Ctl c, bool on) {
    wxWindow* w = window(c);
    // An unchanged state returns early and skips the relayout.
    if (!w || w->IsShown() == on) return;
    w->Show(on);
    relayout(w);
}

bool WxSurface::isShown(Ctl c) const {
    wxWindow* w = window(c);
    return w && w->IsShown();
}

void WxSurface::setChecked(Ctl c, bool on) {
    wxWindow* w = window(c);
    if (auto* r = dynamic_cast<wxRadioButton*>(w)) {
        EventGuard hold(owner_);
        // Checking a button, or unchecking one that is already unchecked, is a plain SetValue;
        // only unchecking the checked button needs the hidden partner.
        if (on || !r->GetValue()) {
            r->SetValue(on);
            return;
        }
        // GTK cannot uncheck a radio button by itself; a group that must be
        // able to show no choice holds a hidden button that takes the check.
        for (wxRadioButton* b = r->GetFirstInGroup(); b; b = b->GetNextInGroup())
            if (!b->IsShown()) {
                b->SetValue(true);
                return;
            }
        // A group with no hidden button tries the uncheck directly.
        r->SetValue(false);
    } else if (auto* b = dynamic_cast<wxCheckBox*>(w)) {
        EventGuard hold(owner_);
        b->SetValue(on);
    }
}

bool WxSurface::isChecked(Ctl c) const {
    wxWindow* w = window(c);
    if (auto* r = dynamic_cast<wxRadioButton*>(w)) return r->GetValue();
    if (auto* b = dynamic_cast<wxCheckBox*>(w)) return b->GetValue();
    return false;
}

void WxSurface::choiceClear(Ctl c) {
    if (auto* ch = get<wxChoice>(c)) ch->Clear();
}

void WxSurface::choiceAppend(Ctl c, const std::string& item) {
    if (auto* ch = get<wxChoice>(c)) ch->Append(wx(item));
}

void WxSurface::choiceSelect(Ctl c, int index) {
    auto* ch = get<wxChoice>(c);
    if (!ch) return;
    // Any index out of range, -1 included, clears the selection: index 5 in a choice of three
    // items becomes wxNOT_FOUND.
    if (index < 0 || index >= static_cast<int>(ch->GetCount())) index = wxNOT_FOUND;
    ch->SetSelection(index);
}

int WxSurface::choiceSelection(Ctl c) const {
    auto* ch = get<wxChoice>(c);
    return ch ? ch->GetSelection() : -1;
}

int WxSurface::choiceCount(Ctl c) const {
    auto* ch = get<wxChoice>(c);
    return ch ? static_cast<int>(ch->GetCount()) : 0;
}

std::string WxSurface::choiceString(Ctl c, int index) const {
    auto* ch = get<wxChoice>(c);
    if (!ch || index < 0 || index >= static_cast<int>(ch->GetCount())) return {};
    return utf8(ch->GetString(index));
}

void WxSurface::listSetColumns(Ctl c, const std::vector<ListColumn>& columns) {
    auto* list = get<ReportList>(c);
    if (!list) return;
    EventGuard hold(owner_);
    std::vector<std::pair<wxString, int>> made;
    for (const ListColumn& col : columns)
        made.emplace_back(wxGetTranslation(wx(col.heading)), col.width);
    list->setColumns(made);
}

void WxSurface::listClear(Ctl c) {
    if (auto* list = get<ReportList>(c)) {
        EventGuard hold(owner_);
        list->clearRows();
    }
}

int WxSurface::listAppendRow(Ctl c, const std::vector<std::string>& cells, std::optional<Rgb> colour) {
    auto* list = get<ReportList>(c);
    // A list with no columns takes no rows, and the call returns -1.
    if (!list || list->columnCount() == 0) return -1;
    std::vector<wxString> texts;
    // Cells beyond the column count are dropped, and appendRow pads short rows: four cells in a
    // three-column list keep three, and two cells get one empty cell added.
    for (std::size_t col = 0; col < cells.size() && static_cast<int>(col) < list->columnCount(); ++col)
        texts.push_back(wx(cells[col]));
    EventGuard hold(owner_);
    return list->appendRow(texts, colour ? toWx(*colour) : wxNullColour);
}

int WxSurface::listRowCount(Ctl c) const {
    auto* list = get<ReportList>(c);
    return list ? list->rowCount() : 0;
}

std::string WxSurface::listCellText(Ctl c, int row, int column) const {
    auto* list = get<ReportList>(c);
    return list ? utf8(list->cellText(row, column)) : std::string();
}

void WxSurface::listSetCellText(Ctl c, int row, int column, const std::string& text) {
    if (auto* list = get<ReportList>(c)) list->setCellText(row, column, wx(text));
}

void WxSurface::listSetRowColour(Ctl c, int row, std::optional<Rgb> colour) {
    if (auto* list = get<ReportList>(c)) list->setRowColour(row, colour ? toWx(*colour) : wxNullColour);
}

void WxSurface::listSelectRow(Ctl c, int row) {
    auto* list = get<ReportList>(c);
    // Selecting the row that is already selected sends nothing, so handlers do not run twice.
    if (!list || row < 0 || row >= list->rowCount() || list->selectedRow() == row) return;
    {
        // The toolkit's own selection signals are dropped: the one event
        // the surface promises is sent below, once.
        EventGuard hold(owner_);
        list->selectRow(row);
    }
    list->sendSelected(row);
}

void WxSurface::listDeselect(Ctl c) {
    auto* list = get<ReportList>(c);
    if (!list) return;
    EventGuard hold(owner_);
    list->deselectAll();
}

int WxSurface::listSelectedRow(Ctl c) const {
    auto* list = get<ReportList>(c);
    return list ? list->selectedRow() : -1;
}

void WxSurface::listEnsureVisible(Ctl c, int row) {
    if (auto* list = get<ReportList>(c)) list->ensureVisible(row);
}

void WxSurface::listBeginLabelEdit(Ctl c, int row) {
    auto* list = get<ReportList>(c);
    if (!list || row < 0 || row >= list->rowCount() || list->columnCount() == 0) return;
    // The start event is sent before the guard, so the dialog sees it; the editor then opens while
    // events are held.
    list->sendEditBegun(row);
    EventGuard hold(owner_);
    list->openEditor(row);
}

void WxSurface::listSetRowMeaning(Ctl c, int row, const std::string& meaning) {
    if (auto* list = get<ReportList>(c)) list->setRowMeaning(row, meaning);
}

std::string WxSurface::listRowMeaning(Ctl c, int row) const {
    auto* list = get<ReportList>(c);
    return list ? list->rowMeaning(row) : std::string();
}

Rgb WxSurface::listBackground(Ctl c) const {
    wxWindow* list = window(c);
    // Without the control, white is returned.
    return list ? fromWx(list->GetBackgroundColour()) : Rgb{255, 255, 255};
}

void WxSurface::focus(Ctl c) {
    focusPlacedByPageLogic();
    if (wxWindow* w = window(c)) w->SetFocus();
}

void WxSurface::treeClear(Ctl c) {
    if (auto* tree = get<CategoryTree>(c)) {
        EventGuard hold(owner_);
        tree->clearItems();
    }
}

TreeItem WxSurface::treeAddItem(Ctl c, TreeItem parent, const std::string& text, long data) {
    auto* tree = get<CategoryTree>(c);
    if (!tree) return NoTreeItem;
    EventGuard hold(owner_);
    return tree->addItem(parent, wx(text), data);
}

void WxSurface::treeSelect(Ctl c, TreeItem item) {
    auto* tree = get<CategoryTree>(c);
    if (!tree) return;
    EventGuard hold(owner_);
    tree->selectItem(item);
}

void WxSurface::treeExpand(Ctl c, TreeItem item) {
    auto* tree = get<CategoryTree>(c);
    // Expanding no item is refused here, while treeSelect passes any item on; an unknown item
    // there clears the selection.
    if (!tree || item == NoTreeItem) return;
    EventGuard hold(owner_);
    tree->expandItem(item);
}

std::optional<long> WxSurface::treeSelectedData(Ctl c) const {
    auto* tree = get<CategoryTree>(c);
    if (!tree) return std::nullopt;
    // With nothing selected the handle is 0, which itemData answers with nullopt.
    return tree->itemData(tree->selectedItem());
}

void WxSurface::notebookSelect(int pageIndex) {
    wxBookCtrlBase* book = owner_.book();
    if (!book || pageIndex < 0 || pageIndex >= static_cast<int>(book->GetPageCount())) return;
    // The focused window is read before the change, so focusArrivedPage can tell where the focus
    // came from.
    wxWindow* focusedBefore = wxWindow::FindFocus();
    // ChangeSelection, unlike SetSelection, sends no page-changing events.
    book->ChangeSelection(pageIndex);
    focusArrivedPage(controls_, pageIndex, focusedBefore);
}

int WxSurface::notebookPage() const {
    wxBookCtrlBase* book = owner_.book();
    return book ? book->GetSelection() : -1;
}

std::string WxSurface::dirPath() const {
    auto* dir = dynamic_cast<wxGenericDirCtrl*>(controls_.find(page::Start, id::DirCtrl));
    // With nothing selected in the tree, the result is empty rather than the control's default
    // path.
    if (!dir || !dir->GetTreeCtrl()->GetSelection().IsOk()) return {};
    return utf8(dir->GetPath());
}

std::string WxSurface::dirFilePath() const {
    auto* dir = dynamic_cast<wxGenericDirCtrl*>(controls_.find(page::Start, id::DirCtrl));
    if (!dir || !dir->GetTreeCtrl()->GetSelection().IsOk()) return {};
    return utf8(dir->GetFilePath());
}

void WxSurface::dirSetPath(const std::string& path) {
    auto* dir = dynamic_cast<wxGenericDirCtrl*>(controls_.find(page::Start, id::DirCtrl));
    if (!dir) return;
    EventGuard hold(owner_);
    dir->SetPath(wx(path));
}

void WxSurface::dirSetFilter(const std::string& filter) {
    auto* dir = dynamic_cast<wxGenericDirCtrl*>(controls_.find(page::Start, id::DirCtrl));
    if (!dir) return;
    EventGuard hold(owner_);
    dir->SetFilter(wx(filter));
}

void WxSurface::setColour(Ctl c, Rgb colour) {
    wxWindow* w = window(c);
    // A control that is no colour picker gets the colour as its text colour.
    if (auto* picker = dynamic_cast<wxColourPickerCtrl*>(w))
        picker->SetColour(toWx(colour));
    else if (w)
        setForeground(c, colour);
}

Rgb WxSurface::colour(Ctl c) const {
    wxWindow* w = window(c);
    if (auto* picker = dynamic_cast<wxColourPickerCtrl*>(w)) return fromWx(picker->GetColour());
    // A missing control reads as a default Rgb.
    return w ? fromWx(w->GetForegroundColour()) : Rgb{};
}

void WxSurface::setForeground(Ctl c, Rgb colour) {
    if (wxWindow* w = window(c)) {
        w->SetForegroundColour(toWx(colour));
        // Refresh makes the new colour show without waiting for another repaint.
        w->Refresh();
    }
}

void WxSurface::endModal(int code) { owner_.endDialog(code); }

}  // namespace dudaz::app

namespace dudaz::app {

void WxSurface::setViewLines(Ctl c, const std::vector<ViewLine>& lines) {
    auto* view = get<wxTextCtrl>(c);
    if (!view) return;
    EventGuard hold(owner_);
    // The whole text at once, then the colour of each run of lines of one
    // kind: far fewer calls than a line at a time.
    wxString all;
    struct Run {
        long from;
        long to;
        ViewLineKind kind;
    };
    std::vector<Run> runs;
    for (const ViewLine& line : lines) {
        // Lines are joined by '\n' with none after the last, and from is taken after the
        // separator: lines "ab" (Added) and "c" (Removed) give "ab\nc" with runs 0-2 and 3-4.
        if (!all.empty()) all += '\n';
        const long from = static_cast<long>(all.length());
        // A carriage return ending the line is a line end of the file, not
        // something to draw (GTK would break the line there).
        std::string_view text = line.text;
        if (!text.empty() && text.back() == '\r') text.remove_suffix(1);
        all += wxString::FromUTF8(text.data(), text.size());
        const long to = static_cast<long>(all.length());
        // Consecutive lines of one kind share a run whose end moves forward, so the newlines
        // between them take its colour too.
        if (!runs.empty() && runs.back().kind == line.kind)
            runs.back().to = to;
        else
            runs.push_back(Run{from, to, line.kind});
    }
    // Freeze holds redraws until Thaw at the end, so the text, colour and scroll changes appear
    // together.
    view->Freeze();
    // A message alone (no diff) wraps at the view's edge so that all of it
    // shows; a diff keeps its lines whole and scrolls sideways.
    const bool message = std::all_of(lines.begin(), lines.end(), [](const ViewLine& line) {
        return line.kind == ViewLineKind::Note || line.kind == ViewLineKind::Plain;
    });
    const long wrap = message ? wxTE_WORDWRAP : wxTE_DONTWRAP;
    const long style = view->GetWindowStyleFlag();
    // Only the wrap bits are replaced, and only when they differ; the other style flags are kept.
    if ((style & (wxTE_WORDWRAP | wxTE_DONTWRAP)) != wrap)
        view->SetWindowStyleFlag((style & ~(wxTE_WORDWRAP | wxTE_DONTWRAP)) | wrap);
    view->ChangeValue(all);
    const Rgb background = fromWx(view->GetBackgroundColour());
    for (const Run& run : runs) {
        // Kinds for which viewLineColour gives no colour keep the default text colour; the
        // background is passed so that the colour can suit it.
        if (const std::optional<Rgb> colour = viewLineColour(run.kind, background))
            view->SetStyle(run.from, run.to, wxTextAttr(toWx(*colour)));
    }
    // The view first scrolls to the top, so a text without changes shows from its start.
    view->SetInsertionPoint(0);
    view->ShowPosition(0);
    // The first change in sight: the view scrolls just far enough to show
    // the last added or removed line of the first run of them.
    const auto changed = [](const Run& run) {
        return run.kind == ViewLineKind::Added || run.kind == ViewLineKind::Removed;
    };
    auto first = std::find_if(runs.begin(), runs.end(), changed);
    if (first != runs.end()) {
        // Moves on to the last of the consecutive changed runs: with runs Plain, Added, Removed,
        // Plain, first stops on Removed, and the view shows its end.
        while (std::next(first) != runs.end() && changed(*std::next(first)))
            ++first;
        view->ShowPosition(first->to);
    }
    view->Thaw();
}

void WxSurface::startTimer(int timer, int milliseconds) {
    // operator[] makes an empty slot for a new id; each timer is made once, bound once, and reused
    // by later calls.
    std::unique_ptr<wxTimer>& t = timers_[timer];
    if (!t) {
        t = std::make_unique<wxTimer>();
        // Delivered from the event loop, as the surface promises.
        t->Bind(wxEVT_TIMER, [this, timer](wxTimerEvent&) {
            // With no sink_ set, the tick is dropped.
            if (sink_) sink_(uiEvent(UiEventKind::TimerElapsed, timer));
        });
    }
    // Each timer fires once per start; a new elapse needs another startTimer call, and a call
    // while the timer runs starts it over.
    t->StartOnce(milliseconds);
}

void WxSurface::stopTimer(int timer) {
    auto it = timers_.find(timer);
    // Stopping an id that was never started does nothing.
    if (it != timers_.end() && it->second) it->second->Stop();
}

}  // namespace dudaz::app
