#pragma once
// dudazcli history, undo and redo: the user's journal of changes, listed,
// and its latest change (or any change still in effect) taken back and
// brought back again.
#include <optional>
#include <string>

namespace dudaz::cli {

struct JournalListOptions {
    bool json = false;
};

struct UndoOptions {
    std::optional<std::string> id;  // as typed; none: the latest change in effect
    bool dryRun = false;
};

struct RedoOptions {
    bool dryRun = false;
};

/// Lists the journal, oldest first: one line an entry, or JSON. Exit 0.
int runHistory(const JournalListOptions& options);
/// Undoes a change (or with dryRun prints the unified diff of what it would
/// write). 0 done, 1 refused, 2 bad usage.
int runUndo(const UndoOptions& options);
/// Redoes the latest undone change, in the same way.
int runRedo(const RedoOptions& options);

}  // namespace dudaz::cli
