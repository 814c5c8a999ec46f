/*
 * Builds the History list and the undo and redo buttons from the journal, and runs undo and redo
 * through it. Each fill reads the journal afresh with historyState, so the list, the buttons and
 * HistoryRows follow what the journal holds at that moment. HistoryRows keeps the journal entry id
 * for each list row, and the undo buttons act on that id. Undo and redo call undoChange and
 * redoChange with an actor stamped by the page's clock. afterRevert then refills the page and
 * places the message.
 */
#include "wizard/pages/history_page.h"

#include <ctime>
#include <optional>
#include <string_view>

#include "edit/actions.h"
#include "wizard/ids.h"

namespace dudaz {

namespace {

// The action as the Action page names it: its button's text, or its
// description (without the full stop) for the two that have no button.
std::string describedAction(std::string_view name) {
    // An unknown name, or a code with no ActionInfo, is shown as the name itself. Otherwise the
    // label is used when it is set and the description when it is not, and one trailing full stop
    // is dropped.
    const std::optional<ActionCode> code = actionOfName(name);
    const ActionInfo* info = code ? actionInfo(*code) : nullptr;
    if (!info) return std::string(name);
    std::string text = info->label ? info->label : info->description;
    if (!text.empty() && text.back() == '.') text.pop_back();
    return text;
}

// Empty when nothing was skipped. With three problems the text is "3 damaged journal entries were
// skipped; the first: " followed only by the first problem.
std::string problemText(const std::vector<std::string>& problems) {
    if (problems.empty()) return {};
    std::string text = problems.size() == 1 ? std::string("A damaged journal entry was skipped: ")
                                            : std::to_string(problems.size()) +
                                                  " damaged journal entries were skipped; the first: ";
    text += problems.front();
    return text;
}

// Leaves out an empty part, so joining "" and "x" gives "x" with no stray space.
std::string joined(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return a + " " + b;
}

struct Reading {
    HistoryState state;
    std::string problem;
};

// Damaged entries are gathered in problems instead of ending the read, so the other entries still
// reach the list.
Reading readJournal(const HistoryPage& page) {
    std::vector<std::string> problems;
    const std::vector<JournalEntry> entries = page.journal.entries(&problems);
    return Reading{historyState(entries), problemText(problems)};
}

// The Action page's Redo and the History page's Redo both follow the same redoable entry.
void enableButtons(ControlSurface& s, const HistoryState& state) {
    s.enable(id::UndoLastButton, state.undoable.has_value());
    s.enable(id::RedoButton, state.redoable.has_value());
    s.enable(id::HistoryRedoButton, state.redoable.has_value());
}

JournalActor actorOf(const HistoryPage& page) {
    return JournalActor{page.user, "dudaz", page.clock ? page.clock() : std::time(nullptr)};
}

// What every undo and redo does afterwards: the message on its status line,
// the list and the buttons as the journal now says, and, when files were
// written, the pages that showed them closed.
void afterRevert(HistoryPage& page, const RevertResult& result, int statusId) {
    // The stale-records hook runs only when result.done is set.
    if (result.done && page.recordsStale) page.recordsStale();
    // The files are changed back even when the new entry could not be
    // recorded; the warning says it cannot be taken back in turn.
    page.rows.lastMessage = joined(result.message, result.warning);
    fillHistoryPage(page);
    // fillHistoryPage has already put the message, joined with any skipped-entry note, on the
    // History status line. Writing it there again would drop that note, so only another page's
    // status line is set here.
    if (statusId != id::HistoryStatus) page.surface.setText(statusId, page.rows.lastMessage);
}

}  // namespace

std::string historyChangeText(const JournalEntry& entry) {
    switch (entry.kind) {
    case JournalKind::Undo:
        return "Undo of " + describedAction(entry.action);
    case JournalKind::Redo:
        return "Redo of " + describedAction(entry.action);
    case JournalKind::Change:
        break;
    }
    return describedAction(entry.action);
}

std::string historyItemText(const JournalEntry& entry) {
    if (entry.setting.empty()) return entry.section;
    return entry.section + "/" + entry.setting;
}

std::string historyFilesText(const JournalEntry& entry) {
    std::string text;
    for (const JournalFile& f : entry.files) {
        // Both slash kinds count as folder separators, so "a/b\c.ini" shows as "c.ini". A path
        // with neither is shown whole.
        const std::size_t slash = f.path.find_last_of("/\\");
        if (!text.empty()) text += ", ";
        text += slash == std::string::npos ? f.path : f.path.substr(slash + 1);
    }
    return text;
}

std::string historyTimeText(std::time_t when) {
    std::tm local{};
    // A time that localtime_r cannot convert gives an empty cell. strftime returns 0 when the text
    // does not fit, which also gives an empty string.
    if (!::localtime_r(&when, &local)) return {};
    char text[32];
    const std::size_t n = std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return std::string(text, n);
}

void refreshUndoButtons(HistoryPage& page) { enableButtons(page.surface, readJournal(page).state); }

void fillHistoryPage(HistoryPage& page) {
    ControlSurface& s = page.surface;
    const Reading read = readJournal(page);
    enableButtons(s, read.state);

    // The selection stays on its entry across a refill.
    const int selected = s.listSelectedRow(id::HistoryList);
    // The selection is remembered by journal id, not by position, because a new entry shifts every
    // row down by one.
    std::optional<std::uint64_t> selectedId;
    if (selected >= 0 && selected < static_cast<int>(page.rows.rows.size()))
        selectedId = page.rows.rows[selected].id;

    s.listClear(id::HistoryList);
    page.rows.rows.clear();
    int reselect = -1;
    // The rows are walked from last to first, so the last row of the state ends up at the top of
    // the list.
    for (auto it = read.state.rows.rbegin(); it != read.state.rows.rend(); ++it) {
        const JournalEntry& e = it->entry;
        const int row = s.listAppendRow(
            id::HistoryList, {historyTimeText(static_cast<std::time_t>(e.time)), historyChangeText(e),
                              historyItemText(e), historyFilesText(e), it->undone ? "undone" : ""});
        // A row the list refused is not recorded, which keeps page.rows index-aligned with the
        // list's rows.
        if (row < 0) continue;
        // An Undo entry itself, or any entry already undone, cannot be chosen for undo.
        const bool undoable = e.kind != JournalKind::Undo && !it->undone;
        page.rows.rows.push_back(HistoryRows::Row{e.id, undoable});
        if (selectedId && *selectedId == e.id) reselect = row;
    }
    s.enable(id::UndoSelectedButton, false);
    // Selecting the row enables the undo button through the selection event.
    if (reselect >= 0) s.listSelectRow(id::HistoryList, reselect);
    std::string status = joined(page.rows.lastMessage, read.problem);
    // The empty-journal note appears only when there is neither a message nor a skipped-entry
    // note.
    if (status.empty() && page.rows.rows.empty()) status = "No change recorded yet.";
    s.setText(id::HistoryStatus, status);
}

void historyRowSelected(HistoryPage& page, int row) {
    // Out-of-range rows, including -1 for no selection, disable the button.
    const bool ok = row >= 0 && row < static_cast<int>(page.rows.rows.size()) && page.rows.rows[row].undoable;
    page.surface.enable(id::UndoSelectedButton, ok);
}

void undoLastChange(HistoryPage& page) {
    // nullopt asks undoChange for the latest change not undone instead of a chosen entry.
    const RevertResult result = undoChange(page.journal, std::nullopt, actorOf(page));
    afterRevert(page, result, id::ActionStatus);
}

void undoSelectedChange(HistoryPage& page) {
    const int row = page.surface.listSelectedRow(id::HistoryList);
    if (row < 0 || row >= static_cast<int>(page.rows.rows.size())) {
        page.surface.setText(id::HistoryStatus, "Select the change to undo in the list.");
        return;
    }
    const RevertResult result = undoChange(page.journal, page.rows.rows[row].id, actorOf(page));
    afterRevert(page, result, id::HistoryStatus);
}

void redoLastUndo(HistoryPage& page, int statusId) {
    const RevertResult result = redoChange(page.journal, actorOf(page));
    afterRevert(page, result, statusId);
}

}  // namespace dudaz
