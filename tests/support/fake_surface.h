/*
 * Stands in for the dialog's controls in tests by keeping every control's state in one map. A
 * control is keyed by its id alone, or by id and page for the ids the dialog shares between pages.
 * Writes go through at(), which creates the entry on first use; reads go through get(), which
 * falls back to an untouched default Control, so a read never adds an entry. Every event, whether
 * from a programmatic select, a label-edit begin or a user-side helper, passes through deliver().
 * deliver() records the event and hands it to the sink set by setEventSink, answering true when no
 * sink is set. fire() fills in a missing page from the static id-to-page table before delivery.
 */
#pragma once
// A recording ControlSurface for headless wizard tests.
//
// It holds the state of every control the page logic touches (texts, enabled,
// shown, checked, choice items, list rows with colours and selection, tree
// items, notebook page, directory selection, colours, the modal end code) and
// starts with the dialog's initial control states. Like the real dialog, a
// programmatic listSelectRow of a row not yet selected delivers one
// ListItemSelected event to the wizard; listBeginLabelEdit delivers
// ListLabelEditBegun. Nothing else delivers an event by itself.
//
// The user-side helpers (clickButton, selectRadio, selectChoice, typeText,
// activateRow, ...) change the control the way a user would and then fire the
// event the toolkit would send, returning the wizard's "skip" answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "wizard/control_surface.h"
#include "wizard/ids.h"

namespace dudaz::testing {

class FakeSurface : public ControlSurface {
public:
    // One list row: cells are indexed by column, colour nullopt leaves the row in the list's own
    // colours, and meaning is a free string that only listSetRowMeaning and listRowMeaning touch.
    struct Row {
        std::vector<std::string> cells;
        std::optional<Rgb> colour;
        std::string meaning;
    };
    struct TreeNode {
        // The handle of the parent node (1-based, as treeAddItem returns it), or NoTreeItem for a
        // top-level item.
        TreeItem parent = NoTreeItem;
        std::string text;
        long data = 0;
        bool expanded = false;
    };
    // One struct serves every kind of control; a control uses only the fields its kind's methods
    // touch, and the rest keep their defaults.
    struct Control {
        std::string text;
        bool enabled = true;
        bool shown = true;
        bool checked = false;
        // choice
        std::vector<std::string> items;
        // Index into items, or -1 for no selection; choiceSelect keeps it in the range -1 to
        // items.size()-1.
        int selection = -1;
        // list
        std::vector<ListColumn> columns;
        std::vector<Row> rows;
        // -1 means no row is selected; listClear resets this and the next two fields to -1.
        int selectedRow = -1;
        int visibleRow = -1;
        int editingRow = -1;
        // tree: handle i+1 is nodes[i]
        std::vector<TreeNode> nodes;
        TreeItem treeSelection = NoTreeItem;
        // colours
        std::optional<Rgb> colour;
        std::optional<Rgb> foreground;
        // view of lines
        std::vector<ViewLine> viewLines;
    };

    // The initial states are written before any sink can be set, so filling them in delivers no
    // events.
    FakeSurface() { setInitialStates(); }

    // ---- ControlSurface ------------------------------------------------

    void setText(Ctl c, const std::string& text) override { at(c).text = text; }
    // For a choice the stored text is ignored: with items {"Configuration", "Macros", "Content
    // Models"} and selection 1 this returns "Macros", and with selection -1 it returns "".
    std::string text(Ctl c) const override {
        const Control& k = get(c);
        // A choice answers with its selected item, as the real one does.
        if (isChoice(c.id))
            return k.selection >= 0 && k.selection < static_cast<int>(k.items.size()) ? k.items[k.selection]
                                                                                      : std::string();
        return k.text;
    }
    void enable(Ctl c, bool on = true) override { at(c).enabled = on; }
    bool isEnabled(Ctl c) const override { return get(c).enabled; }
    void show(Ctl c, bool on = true) override { at(c).shown = on; }
    // For a page panel, show() still stores a flag, but the answer comes from notebookPage_ alone.
    bool isShown(Ctl c) const override {
        // Only the notebook's current page is shown, as in the real dialog.
        if (isPagePanel(c.id)) return pageOfId(c.id) == notebookPage_;
        return get(c).shown;
    }

    void setChecked(Ctl c, bool on) override {
        // Checking a radio button unchecks the others of its group; unchecking leaves them alone.
        // An id in no group gets an empty group, so only its own flag changes.
        if (on) {
            for (int other : radioGroupOf(c.id)) {
                if (other != c.id) at(other).checked = false;
            }
        }
        at(c).checked = on;
    }
    bool isChecked(Ctl c) const override { return get(c).checked; }

    void choiceClear(Ctl c) override {
        at(c).items.clear();
        at(c).selection = -1;
    }
    void choiceAppend(Ctl c, const std::string& item) override { at(c).items.push_back(item); }
    // An out-of-range index clears the selection to -1 rather than keeping the old one.
    void choiceSelect(Ctl c, int index) override {
        Control& k = at(c);
        k.selection = (index >= 0 && index < static_cast<int>(k.items.size())) ? index : -1;
    }
    int choiceSelection(Ctl c) const override { return get(c).selection; }
    int choiceCount(Ctl c) const override { return static_cast<int>(get(c).items.size()); }
    std::string choiceString(Ctl c, int index) const override {
        const Control& k = get(c);
        return index >= 0 && index < static_cast<int>(k.items.size()) ? k.items[index] : std::string();
    }

    void listSetColumns(Ctl c, const std::vector<ListColumn>& columns) override { at(c).columns = columns; }
    // Clearing also drops the selected, visible and editing rows and delivers no event.
    void listClear(Ctl c) override {
        Control& k = at(c);
        k.rows.clear();
        k.selectedRow = k.visibleRow = k.editingRow = -1;
    }
    // Returns the new row's index (0 for the first row after a clear); appending delivers no
    // event.
    int listAppendRow(Ctl c, const std::vector<std::string>& cells,
                      std::optional<Rgb> colour = std::nullopt) override {
        Control& k = at(c);
        Row row;
        row.cells = cells;
        row.colour = colour;
        k.rows.push_back(std::move(row));
        return static_cast<int>(k.rows.size()) - 1;
    }
    int listRowCount(Ctl c) const override { return static_cast<int>(get(c).rows.size()); }
    std::string listCellText(Ctl c, int row, int column) const override {
        const Control& k = get(c);
        if (row < 0 || row >= static_cast<int>(k.rows.size())) return {};
        const auto& cells = k.rows[row].cells;
        return column >= 0 && column < static_cast<int>(cells.size()) ? cells[column] : std::string();
    }
    // A column past the row's end grows the row with empty cells: cells {"a"} and column 2 become
    // {"a", "", text}. An out-of-range row or a negative column changes nothing.
    void listSetCellText(Ctl c, int row, int column, const std::string& text) override {
        Control& k = at(c);
        if (row < 0 || row >= static_cast<int>(k.rows.size()) || column < 0) return;
        auto& cells = k.rows[row].cells;
        if (column >= static_cast<int>(cells.size())) cells.resize(column + 1);
        cells[column] = text;
    }
    void listSetRowColour(Ctl c, int row, std::optional<Rgb> colour) override {
        Control& k = at(c);
        if (row >= 0 && row < static_cast<int>(k.rows.size())) k.rows[row].colour = colour;
    }
    void listSelectRow(Ctl c, int row) override {
        Control& k = at(c);
        // Reselecting the row already selected, or an out-of-range row, returns without an event.
        // Otherwise selectedRow is set before delivery, so a handler reading listSelectedRow sees
        // the new row.
        if (row < 0 || row >= static_cast<int>(k.rows.size()) || k.selectedRow == row) return;
        k.selectedRow = row;
        deliver(uiEvent(UiEventKind::ListItemSelected, c.id, pageOf(c), row));
    }
    // Deselecting delivers no event, unlike selecting.
    void listDeselect(Ctl c) override { at(c).selectedRow = -1; }
    int listSelectedRow(Ctl c) const override { return get(c).selectedRow; }
    void listEnsureVisible(Ctl c, int row) override { at(c).visibleRow = row; }
    // An out-of-range row opens no editor and delivers nothing. editingRow is set before delivery
    // so the handler sees the edit as open.
    void listBeginLabelEdit(Ctl c, int row) override {
        Control& k = at(c);
        if (row < 0 || row >= static_cast<int>(k.rows.size())) return;
        UiEvent e = uiEvent(UiEventKind::ListLabelEditBegun, c.id, pageOf(c), row);
        // A vetoed begin (skip false) leaves no editor open.
        k.editingRow = row;
        if (!deliver(e)) at(c).editingRow = -1;
    }

    void listSetRowMeaning(Ctl c, int row, const std::string& meaning) override {
        Control& k = at(c);
        if (row >= 0 && row < static_cast<int>(k.rows.size())) k.rows[row].meaning = meaning;
    }
    std::string listRowMeaning(Ctl c, int row) const override {
        const Control& k = get(c);
        return row >= 0 && row < static_cast<int>(k.rows.size()) ? k.rows[row].meaning : std::string();
    }
    Rgb listBackground(Ctl) const override { return listBackground_; }
    // The theme's list background the fake answers (white unless set).
    void setListBackground(Rgb background) { listBackground_ = background; }

    void treeClear(Ctl c) override {
        at(c).nodes.clear();
        at(c).treeSelection = NoTreeItem;
    }
    // Handles are 1-based: the first item added after a clear gets 1, and handle h is nodes[h-1].
    // A parent that is neither NoTreeItem nor an existing handle adds nothing and returns
    // NoTreeItem. New items start collapsed.
    TreeItem treeAddItem(Ctl c, TreeItem parent, const std::string& text, long data) override {
        Control& k = at(c);
        if (parent != NoTreeItem && (parent < 1 || parent > static_cast<TreeItem>(k.nodes.size())))
            return NoTreeItem;
        k.nodes.push_back({parent, text, data, false});
        return static_cast<TreeItem>(k.nodes.size());
    }
    // A handle out of range leaves the previous selection in place; no event is delivered.
    void treeSelect(Ctl c, TreeItem item) override {
        Control& k = at(c);
        if (item >= 1 && item <= static_cast<TreeItem>(k.nodes.size())) k.treeSelection = item;
    }
    void treeExpand(Ctl c, TreeItem item) override {
        Control& k = at(c);
        if (item >= 1 && item <= static_cast<TreeItem>(k.nodes.size())) k.nodes[item - 1].expanded = true;
    }
    // Reads the data of node treeSelection-1; the selection only ever holds a handle that
    // treeSelect accepted or NoTreeItem.
    std::optional<long> treeSelectedData(Ctl c) const override {
        const Control& k = get(c);
        if (k.treeSelection == NoTreeItem) return std::nullopt;
        return k.nodes[k.treeSelection - 1].data;
    }

    // An index outside 0 to page::Count-1 is ignored. Switching pages delivers no event, which
    // matches clickTab.
    void notebookSelect(int pageIndex) override {
        if (pageIndex >= 0 && pageIndex < page::Count) notebookPage_ = pageIndex;
    }
    int notebookPage() const override { return notebookPage_; }

    std::string dirPath() const override { return dirPath_; }
    // Returns the path only when the last choice in the folder tree was a file (chooseInDirTree
    // with isFile true); dirSetPath always marks the path as a folder.
    std::string dirFilePath() const override { return dirIsFile_ ? dirPath_ : std::string(); }
    void dirSetPath(const std::string& path) override {
        dirPath_ = path;
        dirIsFile_ = false;
    }
    void dirSetFilter(const std::string& filter) override { dirFilter_ = filter; }

    void setColour(Ctl c, Rgb colour) override { at(c).colour = colour; }
    // A control whose colour was never set reads as a default-constructed Rgb.
    Rgb colour(Ctl c) const override { return get(c).colour.value_or(Rgb{}); }
    void setForeground(Ctl c, Rgb colour) override { at(c).foreground = colour; }

    // Records the id with its page resolved by pageOf, so a unique id is stored with its own page,
    // not -1.
    void focus(Ctl c) override { focused_ = {c.id, pageOf(c)}; }
    // The control that last took the focus; {0, -1} when none did.
    std::pair<int, int> focused() const { return focused_; }

    // Counts every call; modalCode_ holds the code of the last one.
    void endModal(int code) override {
        ++endModalCalls_;
        modalCode_ = code;
    }

    void setEventSink(EventSink sink) override { sink_ = std::move(sink); }

    // The text joins the lines with "\n" and has no trailing newline: lines "a" and "b" give
    // "a\nb". The first line is recognised by address, so no separator is put before it.
    void setViewLines(Ctl c, const std::vector<ViewLine>& lines) override {
        Control& k = at(c);
        k.viewLines = lines;
        k.text.clear();
        for (const ViewLine& line : lines)
            k.text += (&line == &lines.front() ? "" : "\n") + line.text;
    }
    // Timers run only when the test says so (fireTimer).
    void startTimer(int timer, int milliseconds) override { timers_[timer] = milliseconds; }
    // Starting a running timer again replaces its delay; stopping an unknown timer does nothing.
    void stopTimer(int timer) override { timers_.erase(timer); }

    // ---- The user's side: change a control, then fire its event ----------

    bool fire(UiEvent e) {
        if (e.page < 0) e.page = pageOfId(e.id);
        return deliver(e);
    }
    bool clickButton(Ctl c) { return fire(uiEvent(UiEventKind::ButtonClicked, c.id, pageOf(c))); }
    // Unchecks the other radio buttons of the group through setChecked before the event goes out,
    // and the event carries checked true.
    bool selectRadio(Ctl c) {
        setChecked(c, true);
        UiEvent e = uiEvent(UiEventKind::RadioSelected, c.id, pageOf(c));
        e.checked = true;
        return fire(e);
    }
    // Toggles a check box, as a click does.
    bool clickCheck(Ctl c) {
        // The new state is stored first, so the event's checked field and isChecked agree during
        // the handler.
        at(c).checked = !at(c).checked;
        UiEvent e = uiEvent(UiEventKind::CheckClicked, c.id, pageOf(c));
        e.checked = at(c).checked;
        return fire(e);
    }
    // The event fires even when the index is out of range and the selection fell back to -1.
    bool selectChoice(Ctl c, int index) {
        choiceSelect(c, index);
        return fire(uiEvent(UiEventKind::ChoiceChanged, c.id, pageOf(c)));
    }
    // The text is replaced and the event fires even when the new text equals the old one.
    bool typeText(Ctl c, const std::string& text) {
        at(c).text = text;
        return fire(uiEvent(UiEventKind::TextChanged, c.id, pageOf(c)));
    }
    bool pressEnter(Ctl c) { return fire(uiEvent(UiEventKind::TextEnter, c.id, pageOf(c))); }
    // A key the dialog hands on from the control ("Escape", "Down").
    bool pressKey(Ctl c, const std::string& key) {
        UiEvent e = uiEvent(UiEventKind::KeyPressed, c.id, pageOf(c));
        e.text = key;
        return fire(e);
    }
    // A click on a row: selects it (an event when it was not selected).
    void clickRow(Ctl c, int row) { listSelectRow(c, row); }
    // A double click (or Enter) on a row: selected first, then activated.
    bool activateRow(Ctl c, int row) {
        // When the row is already selected, only the activation event is delivered. When the row
        // is out of range, no selection happens, but the activation still fires with that row
        // number.
        listSelectRow(c, row);
        return fire(uiEvent(UiEventKind::ListItemActivated, c.id, pageOf(c), row));
    }
    // Ends the in-place edit of the list; the label takes the text unless the
    // edit was cancelled or the wizard vetoed it.
    bool endLabelEdit(Ctl c, const std::string& text, bool cancelled = false) {
        // The row comes from the open edit and is -1 when none was begun; writing the label then
        // does nothing. The editor is closed before the event, so the handler sees no open edit,
        // and the label's column 0 changes only after a true answer for an edit that was not
        // cancelled.
        int row = at(c).editingRow;
        UiEvent e = uiEvent(UiEventKind::ListLabelEditEnded, c.id, pageOf(c), row);
        e.text = text;
        e.editCancelled = cancelled;
        at(c).editingRow = -1;
        bool skip = fire(e);
        if (skip && !cancelled) listSetCellText(c, row, 0, text);
        return skip;
    }
    bool selectTreeItem(Ctl c, TreeItem item) {
        treeSelect(c, item);
        return fire(uiEvent(UiEventKind::TreeSelChanged, c.id, pageOf(c)));
    }
    bool activateTreeItem(Ctl c, TreeItem item) {
        treeSelect(c, item);
        return fire(uiEvent(UiEventKind::TreeItemActivated, c.id, pageOf(c)));
    }
    // A click in the Start page's folder tree on a folder or a file.
    bool chooseInDirTree(const std::string& path, bool isFile) {
        // Sets the path and its file flag before firing, so dirPath and dirFilePath already answer
        // with the new choice inside the handler.
        dirPath_ = path;
        dirIsFile_ = isFile;
        return fire(uiEvent(UiEventKind::TreeSelChanged, id::DirTree, page::Start));
    }
    bool pickColour(Ctl c, Rgb colour) {
        setColour(c, colour);
        return fire(uiEvent(UiEventKind::ColourChanged, c.id, pageOf(c)));
    }
    // A click on a notebook tab: the toolkit switches without asking.
    void clickTab(int pageIndex) { notebookSelect(pageIndex); }
    // The timer runs out now: delivers its event when it was running.
    // Returns whether it was.
    bool fireTimer(int timer) {
        // The timer is removed before its event is delivered, so a handler that starts it again
        // leaves it running. The event's id is the timer number itself.
        if (timers_.erase(timer) == 0) return false;
        fire(uiEvent(UiEventKind::TimerElapsed, timer));
        return true;
    }

    // ---- Inspection ------------------------------------------------------

    const Control& control(Ctl c) const { return get(c); }
    std::vector<std::string> choiceItems(Ctl c) const { return get(c).items; }
    // An out-of-range row gives an empty vector rather than failing.
    std::vector<std::string> row(Ctl c, int r) const {
        const Control& k = get(c);
        return r >= 0 && r < static_cast<int>(k.rows.size()) ? k.rows[r].cells : std::vector<std::string>{};
    }
    std::optional<Rgb> rowColour(Ctl c, int r) const {
        const Control& k = get(c);
        return r >= 0 && r < static_cast<int>(k.rows.size()) ? k.rows[r].colour : std::nullopt;
    }
    std::vector<ListColumn> columns(Ctl c) const { return get(c).columns; }
    int editingRow(Ctl c) const { return get(c).editingRow; }
    const std::vector<ViewLine>& viewLines(Ctl c) const { return get(c).viewLines; }
    // The delay a running timer was started with; nullopt when it is not running.
    std::optional<int> timerDelay(int timer) const {
        auto it = timers_.find(timer);
        return it == timers_.end() ? std::nullopt : std::optional<int>(it->second);
    }
    const std::vector<TreeNode>& treeNodes(Ctl c) const { return get(c).nodes; }
    TreeItem treeSelection(Ctl c) const { return get(c).treeSelection; }
    std::optional<Rgb> foreground(Ctl c) const { return get(c).foreground; }
    std::string dirFilter() const { return dirFilter_; }
    // True once endModal was called at least once; modalCode keeps -1 until then.
    bool modalEnded() const { return endModalCalls_ > 0; }
    int endModalCalls() const { return endModalCalls_; }
    int modalCode() const { return modalCode_; }
    // Every event delivered to the wizard, in order.
    const std::vector<UiEvent>& events() const { return events_; }
    void clearEvents() { events_.clear(); }
    // Counts by kind and id only, so events of a shared id on different pages are counted
    // together.
    int eventCount(UiEventKind kind, int id) const {
        return static_cast<int>(std::count_if(
            events_.begin(), events_.end(), [&](const UiEvent& e) { return e.kind == kind && e.id == id; }));
    }

    // The page of a unique identifier; -1 for a shared one.
    static int pageOfId(int identifier) {
        // Ids missing from the table, including the shared ones, give -1, and pageOf then passes
        // that -1 on.
        if (identifier == id::DirTree) return page::Start;
        auto it = idPages().find(identifier);
        return it == idPages().end() ? -1 : it->second;
    }

private:
    using Key = std::pair<int, int>;

    // These ids stand for a different control on each page, so their key carries the page.
    static bool shared(int identifier) { return identifier == id::Status || identifier == id::Shared10199; }
    static bool isChoice(int identifier) {
        return identifier == id::ProjectChoice || identifier == id::TemplateChoice ||
               identifier == id::TypeChoice;
    }
    static bool isPagePanel(int identifier) {
        for (int panel :
             {id::StartPanel, id::CategoryPanel, id::ActionPanel, id::SectionPanel, id::SettingPanel,
              id::IniFilePanel, id::FinishPanel, id::PreferencesPanel, id::HistoryPanel})
            if (identifier == panel) return true;
        return false;
    }
    static bool known(int identifier) {
        // DirTree lies outside the program's id range, so it is accepted by name.
        return identifier == id::DirTree ||
               (identifier >= id::FirstProgramId && identifier <= id::LastProgramId);
    }
    Key key(Ctl c) const {
        // Both checks record a non-fatal test failure but still return a key, so the test goes on
        // with a control that may be wrong. For an id that is not shared the page is dropped, so
        // {id, 3} and {id, -1} name the same control.
        if (!known(c.id)) ADD_FAILURE() << "control id " << c.id << " is not one of the dialog's";
        if (shared(c.id)) {
            if (c.page < 0 || c.page >= page::Count)
                ADD_FAILURE() << "shared control id " << c.id << " used without its page";
            return {c.id, c.page};
        }
        return {c.id, -1};
    }
    // Uses the map's operator[], so the first write creates a default Control (enabled, shown,
    // unchecked, nothing selected).
    Control& at(Ctl c) { return controls_[key(c)]; }
    const Control& get(Ctl c) const {
        auto it = controls_.find(key(c));
        // Never inserts: a control never written reads as none_, which holds the default states.
        return it == controls_.end() ? none_ : it->second;
    }
    // An explicit page wins; otherwise the page comes from the id table, which is -1 for shared or
    // unlisted ids.
    static int pageOf(Ctl c) { return c.page >= 0 ? c.page : pageOfId(c.id); }

    bool deliver(const UiEvent& e) {
        // Every event is recorded, even with no sink; with no sink the answer is true, as if the
        // wizard let the event pass.
        events_.push_back(e);
        return sink_ ? sink_(e) : true;
    }

    static std::vector<int> radioGroupOf(int identifier) {
        // Built once: the start-page radios, the type/category pair, and every action radio from
        // id::ActionRadios. The matching group is returned by value.
        static const std::vector<std::vector<int>> groups = [] {
            std::vector<std::vector<int>> g{{id::ProjectRadio, id::TemplateRadio, id::BrowseRadio},
                                            {id::TypeRadio, id::CategoryRadio}};
            std::vector<int> actions;
            for (const auto& r : id::ActionRadios)
                actions.push_back(r.id);
            g.push_back(actions);
            return g;
        }();
        for (const auto& g : groups) {
            if (std::find(g.begin(), g.end(), identifier) != g.end()) return g;
        }
        return {};
    }

    // Unique identifiers by page, for events fired without a page.
    static const std::map<int, int>& idPages() {
        // Built once on first use. Later puts overwrite earlier ones for the same id, so a single
        // id never maps to two pages; Finish, Action and Preferences are filled in more than one
        // call.
        static const std::map<int, int> pages = [] {
            std::map<int, int> m;
            auto put = [&m](int pageIndex, std::initializer_list<int> ids) {
                for (int i : ids)
                    m[i] = pageIndex;
            };
            put(page::Start,
                {id::StartPanel, id::StartPrompt, id::ProjectRadio, id::ProjectChoice, id::TemplateRadio,
                 id::TemplateChoice, id::BrowseRadio, id::DirCtrl, id::StartFileLabel, id::StartFileText,
                 id::ApplyFileButton, id::StartHelpButton, id::DirTree, id::ChooseInstallationButton,
                 id::UseSampleButton, id::InstallationNote});
            put(page::Category,
                {id::CategoryPanel, id::CategoryStartFileLabel, id::CategoryStartFileText, id::TypeRadio,
                 id::TypeChoice, id::CategoryRadio, id::CategoryTree, id::MatchPrompt, id::SectionMatchLabel,
                 id::SectionMatchInput, id::SettingMatchLabel, id::SettingMatchInput, id::MatchNote,
                 id::ApplySelectionsButton, id::CategoryHelpButton});
            put(page::Action,
                {id::ActionPanel, id::ActionStartFileLabel, id::ActionStartFileText, id::ActionPrompt,
                 id::ActionStatus, id::ApplyActionButton, id::ActionHelpButton});
            for (const auto& r : id::ActionRadios)
                m[r.id] = page::Action;
            put(page::Section,
                {id::SectionPanel, id::SectionStartFileText, id::SectionCategoryText, id::SectionActionText,
                 id::SectionList, id::SectionHelpText, id::NewSectionInput, id::RenameSectionInput,
                 id::SectionStatus, id::ApplySectionButton, id::SectionHelpButton});
            put(page::Setting,
                {id::SettingPanel, id::SettingStartFileText, id::SettingCategoryText, id::SettingActionText,
                 id::SettingSectionText, id::SettingSectionPurposeText, id::SettingList, id::SettingHelpText,
                 id::SelectSettingButton, id::NewSettingInput, id::RenameSettingInput, id::ApplySettingButton,
                 id::SettingHelpButton});
            put(page::IniFile, {id::IniFilePanel, id::IniStartFileText, id::IniCategoryText,
                                id::IniActionText, id::IniSectionText, id::IniSectionPurposeText,
                                id::IniSettingText, id::IniSettingPurposeText, id::IniList, id::IniHelpText,
                                id::IniEffectiveText, id::ApplyIniFileButton, id::IniHelpButton});
            put(page::Finish, {id::FinishPanel,        id::FinishStartFileText,
                               id::FinishCategoryText, id::FinishActionText,
                               id::FinishSectionText,  id::FinishSectionPurposeText,
                               id::FinishSettingText,  id::FinishSettingPurposeText,
                               id::CurrentIniText,     id::DestIniText,
                               id::NewNameText,        id::CurrentValueInput,
                               id::SelectValueButton,  id::ValueHelpText,
                               id::FinishList,         id::SectionContentInput,
                               id::NewValueInput,      id::FinishEffectiveText,
                               id::MoveUpButton,       id::MoveDownButton,
                               id::FinishActionButton, id::FinishHelpButton});
            put(page::Finish, {id::PreviewLabel, id::PreviewView});
            put(page::Preferences,
                {id::PreferencesPanel, id::AvailableSectionSample, id::AvailableSectionPicker,
                 id::AvailableSettingSample, id::AvailableSettingPicker, id::VariableNameKeySample,
                 id::VariableNameKeyPicker, id::ProgramDefaultSample, id::ProgramDefaultPicker,
                 id::SystemIniSample, id::SystemIniPicker, id::HistoryCheck, id::UserNameInput,
                 id::PreferencesHelpButton});
            put(page::Action, {id::UndoLastButton, id::RedoButton});
            put(page::Preferences,
                {id::AvailableSectionWarning, id::AvailableSettingWarning, id::VariableNameKeyWarning,
                 id::ProgramDefaultWarning, id::SystemIniWarning});
            put(page::History, {id::HistoryPanel, id::HistoryPrompt, id::HistoryList, id::UndoSelectedButton,
                                id::HistoryRedoButton, id::HistoryStatus});
            return m;
        }();
        return pages;
    }

    // The states the dialog's controls have when they are created, before
    // its initialisation event.
    void setInitialStates() {
        // Writes through at(), so every labelled control gets an entry in controls_ here.
        auto text = [this](Ctl c, const char* t) { at(c).text = t; };
        // The fixed labels of static texts, radio buttons, check boxes and
        // buttons, as the dialog creates them.
        static const std::pair<int, const char*> labels[] = {
            {id::StartFileLabel, "Selected  start file is: "},
            {id::StartHelpButton, "?"},
            {id::ApplyFileButton, "Apply file"},
            {id::ChooseInstallationButton, "Choose installation..."},
            {id::UseSampleButton, "Use the sample installation"},
            {id::ProjectRadio, "Select project: "},
            {id::TemplateRadio, "Or start template: "},
            {id::StartPrompt, "Select starting .ini configuration file to use: "},
            {id::BrowseRadio, "Or browse for starting ini: "},
            {id::CategoryHelpButton, "?"},
            {id::SectionMatchLabel, "Section matches: "},
            {id::SettingMatchLabel, "Setting matches:"},
            {id::ApplySelectionsButton, "Apply selections"},
            {id::CategoryStartFileLabel, "Selected start file: "},
            {id::MatchPrompt,
             "Match section and/or setting (wildcards OK, leave empty for all in category): "},
            {id::CategoryRadio, "Select category:"},
            {id::TypeRadio, "Select type of .ini file to configure:"},
            {id::CopyHeading, "COPY existing item:"},
            {id::EditSectRadio, "Edit full section content"},
            {id::MoveHeading, "MOVE existing item:"},
            {id::AddSectRadio, "Add new fixed-name section to file"},
            {id::AddVNSectRadio, "Add new variable-name section to file"},
            {id::CopySectRadio, "Copy section between files"},
            {id::RenSectRadio, "Rename variable-name section in one file"},
            {id::CopySetRadio, "Copy setting between files"},
            {id::DelSectRadio, "Delete section from one file"},
            {id::EditSetRadio, "Edit one setting in section"},
            {id::RestoreHeading, "RESTORE deleted item:"},
            {id::AddHeading, "ADD new item:"},
            {id::EditHeading, "EDIT existing item:"},
            {id::RestSectRadio, "Restore deleted section in one file"},
            {id::RestSetRadio, "Restore deleted setting in one section"},
            {id::MergeHeading, "MERGE duplicate items:"},
            {id::MergeSectRadio, "Merge duplicate sections in one file"},
            {id::MergeSetRadio, "Merge duplicate settings in one section"},
            {id::ApplyActionButton, "Apply action"},
            {id::DeleteHeading, "DELETE existing item:"},
            {id::RenameHeading, "RENAME existing item:"},
            {id::AddSetRadio, "Add new setting to section"},
            {id::DelSetRadio, "Delete setting from one section"},
            {id::RenSetRadio, "Rename variable-key setting in one section"},
            {id::ActionStartFileLabel, "Selected start file: "},
            {id::ActionHelpButton, "?"},
            {id::MovSectRadio, "Move section within one file"},
            {id::MovFSectRadio, "Move section between files"},
            {id::MovSetRadio, "Move setting within one section"},
            {id::MovFSetRadio, "Move setting between files"},
            {id::ActionPrompt, "Select action to be performed:"},
            {id::SectionPrompt, "Select section for action:"},
            {id::SectionStartFileLabel, "Selected start file: "},
            {id::ApplySectionButton, "Apply section"},
            {id::SectionHelpButton, "?"},
            {id::SectionCategoryLabel, "Selected category: "},
            {id::VariableNameLabel, "For variable-name sections only:"},
            {id::NewSectionLabel, "Name for new section: "},
            {id::RenameSectionLabel, "Rename section: "},
            {id::SectionActionLabel, "Current action:"},
            {id::SettingPrompt, "Select setting for action:"},
            {id::ApplySettingButton, "Apply setting"},
            {id::SettingSectionLabel, "Current section: "},
            {id::VariableKeyLabel, "For variable-key settings only:"},
            {id::SettingStartFileLabel, "Selected start file: "},
            {id::SettingSectionPurposeLabel, "Section purpose:"},
            {id::SettingHelpButton, "?"},
            {id::SettingActionLabel, "Current action:"},
            {id::NewSettingLabel, "Name for new setting: "},
            {id::RenameSettingLabel, "Rename setting: "},
            {id::SelectSettingButton, "Select setting"},
            {id::SettingCategoryLabel, "Selected category: "},
            {id::IniPrompt, "Select ini to change for this action:"},
            {id::ApplyIniFileButton, "Apply ini file"},
            {id::IniEffectiveLabel, "Effective value: "},
            {id::IniSettingLabel, "Current setting: "},
            {id::IniSectionLabel, "Current section: "},
            {id::IniStartFileLabel, "Selected start file: "},
            {id::IniSettingPurposeLabel, "Setting purpose:"},
            {id::IniSectionPurposeLabel, "Section purpose:"},
            {id::IniHelpButton, "?"},
            {id::IniActionLabel, "Current action:"},
            {id::IniCategoryLabel, "Selected category: "},
            {id::NewNameLabel, "New name:       "},
            {id::FinishSectionPurposeLabel, "Section purpose:"},
            {id::EditContentLabel, "Edit content of this section:"},
            {id::DestIniLabel, "Destination ini: "},
            {id::EditValueLabel, "Edit value for this setting to use in selected .ini:"},
            {id::FinishStartFileLabel, "Selected start file: "},
            {id::FinishSectionLabel, "Current section: "},
            {id::FinishSettingLabel, "Current setting: "},
            {id::NewValuePrompt, "Select new value for this setting to change in selected .ini:"},
            {id::FinishEffectiveLabel, "Effective value: "},
            {id::FinishActionButton, "Finish action"},
            {id::CurrentValueLabel, "Current value: "},
            {id::CurrentIniLabel, "Current ini file: "},
            {id::MoveUpButton, "Move up"},
            {id::MoveDownButton, "Move down"},
            {id::MovePrompt, "Move selected item up or down to desired position:"},
            {id::ReviewPrompt, "Review content before deletion:"},
            {id::FinishSettingPurposeLabel, "Setting purpose:"},
            {id::ValuePurposeLabel, "Value purpose: "},
            {id::SelectedNameLabel, "Selected name: "},
            {id::FinishHelpButton, "?"},
            {id::FinishActionLabel, "Current action:"},
            {id::PurposeLabel, "Purpose: "},
            {id::NewNamePrompt, "Select new name for this setting to change in selected .ini:"},
            {id::SelectValueButton, "Select value"},
            {id::FinishCategoryLabel, "Selected category: "},
            {id::PreviewLabel, "Changes to be written:"},
            {id::AvailableSectionHeading, " Available fixed-name sections:"},
            {id::ColorsPrompt, "Select colors to use for:"},
            {id::AvailableSectionSample,
             "Use this color for available fixed-name sections not in current files: "},
            {id::ProgramDefaultSample, "Use this color for program default values in the ini-file panel:"},
            {id::AvailableSettingSample,
             "Use this color for available fixed-key settings not in current files: "},
            {id::AvailableSettingHeading, " Available fixed-key settings:"},
            {id::ProgramDefaultHeading, " Internal defaults:"},
            {id::SystemIniHeading, " System ini files:"},
            {id::VariableNameKeyHeading, " Variable names and keys:"},
            {id::VariableNameKeySample,
             "Use this color for variable-name sections and variable-key settings: "},
            {id::UserNameLabel, "User name for history comments: "},
            {id::HistoryCheck, "Include history comments for all ini-file changes"},
            {id::PreferencesHelpButton, "?"},
            {id::MatchNote,
             "NOTE: If no matching sections or settings are found to show, \n"
             "all that are appropriate for the selected action will be shown."},
            {id::SystemIniSample, "Use this color for system-file values in the ini-file panel:\n"},
            {id::UndoLastButton, "Undo last change"},
            {id::RedoButton, "Redo"},
            {id::HistoryPrompt, "Changes recorded in the journal, newest first:"},
            {id::UndoSelectedButton, "Undo selected change"},
            {id::HistoryRedoButton, "Redo"},
            {id::SearchLabel, "Find:"},
        };
        for (const auto& [identifier, label] : labels)
            text(identifier, label);
        // All seven start-file texts share one placeholder until the wizard sets them.
        const char* startFile = "Starting .ini configuration file not selected yet.";
        for (int i :
             {id::StartFileText, id::CategoryStartFileText, id::ActionStartFileText, id::SectionStartFileText,
              id::SettingStartFileText, id::IniStartFileText, id::FinishStartFileText})
            text(i, startFile);
        for (int i :
             {id::SectionCategoryText, id::SettingCategoryText, id::IniCategoryText, id::FinishCategoryText})
            text(i, "Category not selected yet.");
        text(id::SectionActionText, "Section action not selected yet");
        text(id::SettingActionText, "Setting action not selected yet");
        text(id::IniActionText, "File action not selected yet");
        text(id::FinishActionText, "Action not selected yet");
        for (int i : {id::SettingSectionText, id::IniSectionText, id::FinishSectionText})
            text(i, "[CurrentSection]");
        for (int i : {id::SettingSectionPurposeText, id::IniSectionPurposeText, id::FinishSectionPurposeText})
            text(i, "Help for current section");
        for (int i : {id::IniSettingText, id::FinishSettingText})
            text(i, "Current setting");
        for (int i : {id::IniSettingPurposeText, id::FinishSettingPurposeText})
            text(i, "Help for current setting");

        // Set directly rather than through setChecked; the other radios of the group are already
        // unchecked by default.
        at(id::ProjectRadio).checked = true;
        // Each choice starts with a single placeholder item that is selected, so text() returns
        // that item until the wizard refills the choice.
        at(id::ProjectChoice).items = {"Current projects:"};
        at(id::ProjectChoice).selection = 0;
        at(id::TemplateChoice).items = {"Start templates for: "};
        at(id::TemplateChoice).selection = 0;
        // These start disabled or hidden, which differs from the enabled, shown default of a fresh
        // Control.
        at(id::DirCtrl).enabled = false;
        at(id::ChooseInstallationButton).shown = false;
        at(id::UseSampleButton).shown = false;
        at(id::InstallationNote).shown = false;
        for (int i : {id::AvailableSectionWarning, id::AvailableSettingWarning, id::VariableNameKeyWarning,
                      id::ProgramDefaultWarning, id::SystemIniWarning})
            at(i).shown = false;

        at(id::TypeRadio).checked = true;
        at(id::TypeChoice).items = {"Configuration", "Macros", "Content Models"};
        at(id::TypeChoice).selection = 0;
        at(id::CategoryTree).enabled = false;

        text(id::SectionHelpText, "Section help text");
        text(id::NewSectionInput, "Name for new variable-name section");
        at(id::NewSectionInput).enabled = false;
        text(id::RenameSectionInput, "New name for selected variable-name section");
        at(id::RenameSectionInput).enabled = false;

        text(id::SettingHelpText, "Setting help text, or variable-key section help");
        text(id::NewSettingInput, "Name for new variable-key setting");
        at(id::NewSettingInput).enabled = false;
        text(id::RenameSettingInput, "New name for selected variable-key setting");
        at(id::RenameSettingInput).enabled = false;

        text(id::IniHelpText, "ini-file help text");
        text(id::IniEffectiveText, "Effective value from above settings");

        text(id::CurrentIniText, "Current ini to edit");
        text(id::DestIniText, "Destination ini for move or copy");
        text(id::NewNameText, "New name for renamed section or setting");
        text(id::CurrentValueInput, "Current value");
        text(id::ValueHelpText, "Help for current value");
        text(id::FinishEffectiveText, "Effective value from all inis with this setting");
        // The Finish page's optional parts start hidden; page logic shows only those its action
        // needs.
        for (int i :
             {id::DestIniLabel, id::DestIniText, id::NewNameLabel, id::NewNameText, id::SelectedNameLabel,
              id::PurposeLabel, id::NewNamePrompt, id::ReviewPrompt, id::MovePrompt, id::EditContentLabel,
              id::SectionContentInput, id::MoveUpButton, id::MoveDownButton})
            at(i).shown = false;
        at({id::FinishAddContentLabel, page::Finish}).shown = false;
        at({id::FinishAddContentLabel, page::Finish}).text = "Add content of this section to file:";
        at({id::SectionAliasCheck, page::Section}).text = "Add old name to [FormatAliases]";
        // The search's list shows only while it holds results.
        at(id::SearchResults).shown = false;
    }

    // Keyed by (id, page), with page -1 for every id that is not shared; see key().
    std::map<Key, Control> controls_;
    // Returned by get() for controls never written; only const access reaches it, so it keeps the
    // defaults.
    Control none_;
    // The page isShown compares panel ids against; it changes only through notebookSelect or
    // clickTab.
    int notebookPage_ = page::Start;
    std::string dirPath_;
    bool dirIsFile_ = false;
    std::string dirFilter_;
    int endModalCalls_ = 0;
    // -1 until endModal is called.
    int modalCode_ = -1;
    EventSink sink_;
    std::vector<UiEvent> events_;
    // Delays are in milliseconds as startTimer received them; a timer is running exactly while it
    // is in this map.
    std::map<int, int> timers_;  // running timers and their delays
    Rgb listBackground_{255, 255, 255};
    std::pair<int, int> focused_{0, -1};
};

}  // namespace dudaz::testing
