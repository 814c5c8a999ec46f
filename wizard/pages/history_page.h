#pragma once
// Taking changes back: the Action page's "Undo last change" and "Redo"
// buttons and the History page, which lists every change of the user's
// journal, newest first, and undoes the one chosen. Both work through the
// journal of edit/; nothing here writes an ini file itself.
#include <cstdint>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "edit/journal.h"
#include "wizard/control_surface.h"
#include "wizard/state.h"

namespace dudaz {

/// What the History list shows: the journal entry of each row, top first.
struct HistoryRows {
    struct Row {
        std::uint64_t id = 0;
        bool undoable = false;  // a Change or Redo that no later Undo reverted
    };
    std::vector<Row> rows;
    // The message of the last undo or redo, kept on the page's status line.
    std::string lastMessage;
};

/// What the undo and redo operations work with.
struct HistoryPage {
    ControlSurface& surface;
    WizardState& state;
    Journal& journal;
    HistoryRows& rows;
    std::string user;                    // who undoes: the login name
    std::function<std::time_t()> clock;  // the time of a new Undo or Redo entry
    // The files changed under the wizard's loaded records: closes the pages
    // that show them, as after a change made on the Finish page.
    std::function<void()> recordsStale;
};

/// The text of the History list's "Change" column for an entry: the action
/// as the Action page describes it, "Undo of ..." or "Redo of ..." for a
/// revert; the action's name itself when it is none the program knows.
std::string historyChangeText(const JournalEntry& entry);
/// The "Item" column: the section, or section/setting.
std::string historyItemText(const JournalEntry& entry);
/// The "Files" column: the names of the files, without their folders.
std::string historyFilesText(const JournalEntry& entry);
/// The "Time" column: local time as "YYYY-MM-DD HH:MM".
std::string historyTimeText(std::time_t when);

/// Enables "Undo last change" and "Redo" of the Action page and "Redo" of
/// the History page from what the journal says can be undone and redone.
void refreshUndoButtons(HistoryPage& page);
/// Fills the History list from the journal, newest first, and the buttons;
/// a damaged entry that was skipped is told on the page's status line.
void fillHistoryPage(HistoryPage& page);
/// A row of the History list was selected: "Undo selected change" is
/// enabled when that row's change can be undone.
void historyRowSelected(HistoryPage& page, int row);

/// "Undo last change" (Action page): undoes the latest change not undone;
/// the message goes to the Action page's status line.
void undoLastChange(HistoryPage& page);
/// "Undo selected change" (History page); the message goes to its status line.
void undoSelectedChange(HistoryPage& page);
/// "Redo" of either page: redoes the latest undo not redone; the message goes
/// to the status line of the page the button is on.
void redoLastUndo(HistoryPage& page, int statusId);

}  // namespace dudaz
