#pragma once
// The journal of changes: every change dudaz or dudazcli writes is recorded
// in the user's state folder, so that it can be listed, undone and redone,
// also after the program was closed.
//
//   $XDG_STATE_HOME/dudaz/journal/<id>.entry     one file per entry
//
// One journal per user, for every installation: the files a change wrote are
// named by their absolute paths. An entry is written to a temporary file and
// renamed into place, so that it is there whole or not at all; a file cut
// short or damaged (a crash while writing, a disk error, a hand edit) fails
// its check sum and is skipped with a message, never trusted and never a
// reason to stop.
//
// For each file an entry keeps the bytes the change replaced and the bytes it
// wrote, as the span where they differ: the bytes before are the bytes after
// with their differing middle put back, and the other way round for a redo.
// Sizes and hashes of both sides make sure a file is changed back only when
// it holds exactly what the change left there.
//
// The journal keeps the latest entries within a count and a total size
// (JournalLimits, from the manager or user settings) and drops the oldest.
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/journal_limits.h"
#include "base/result.h"
#include "edit/diff.h"

namespace dudaz {

/// One file a journaled change wrote.
struct JournalFile {
    std::string path;  // absolute
    std::uint64_t sizeBefore = 0;
    std::uint64_t sizeAfter = 0;
    std::uint64_t hashBefore = 0;  // contentHash of the whole file
    std::uint64_t hashAfter = 0;
    std::uint64_t prefix = 0;  // bytes equal at the start of both
    std::uint64_t suffix = 0;  // bytes equal at the end of both (not overlapping the prefix)
    std::string middleBefore;  // before[prefix, sizeBefore - suffix)
    std::string middleAfter;   // after[prefix, sizeAfter - suffix)
    friend bool operator==(const JournalFile&, const JournalFile&) = default;
};

/// The file record of a change from `before` to `after`.
JournalFile journalFile(std::string path, std::string_view before, std::string_view after);

enum class JournalKind {
    Change,  // a change made through the Finish page or a dudazcli action
    Undo,    // `of` is the entry whose files it gave back their bytes
    Redo,    // `of` is the Undo entry it reverted
};

struct JournalEntry {
    std::uint64_t id = 0;  // given by Journal::record; ascending
    JournalKind kind = JournalKind::Change;
    std::uint64_t of = 0;   // Undo, Redo: the entry reverted
    std::int64_t time = 0;  // seconds since the epoch
    std::string user;       // the login name of who made it
    std::string program;    // "dudaz" or "dudazcli"
    std::string action;     // the action's name ("EditSet"); for Undo and Redo the original's
    std::string section;    // the item: section and setting (empty for section actions)
    std::string setting;
    std::string history;  // the change in words: the history comment text, or the success message
    std::vector<JournalFile> files;
    friend bool operator==(const JournalEntry&, const JournalEntry&) = default;
};

// JournalLimits (count and total size kept) is in base/journal_limits.h.

/// The entry's file bytes (the serialised form, with its check sum).
std::string encodeJournalEntry(const JournalEntry& entry);
/// The entry a file's bytes hold; a problem for anything but a whole,
/// undamaged entry of this format.
Result<JournalEntry> decodeJournalEntry(std::string_view bytes);

class Journal {
public:
    /// The journal in `folder` (made, 0700, on the first record).
    explicit Journal(std::string folder, JournalLimits limits = {});
    /// The user's journal: $XDG_STATE_HOME/dudaz/journal.
    static std::string defaultFolder();

    const std::string& folder() const { return folder_; }
    const JournalLimits& limits() const { return limits_; }

    /// Whether each entry is flushed to the disk (fsync) before it counts as
    /// recorded. Off by default: an entry lost to a power cut is skipped like
    /// any cut entry, and the change itself is on disk either way.
    void setSyncEntries(bool on) { sync_ = on; }

    /// Writes the entry whole, with the next id (returned), then drops the
    /// oldest entries beyond the limits (never the one just written). The
    /// total size is summed (a stat of every entry) at every 16th id and for
    /// every entry larger than its share of the size (maxBytes / maxEntries):
    /// smaller entries may lift it by at most 16 shares for a few records.
    Result<std::uint64_t> record(JournalEntry entry);

    /// Every readable entry, oldest first. Damaged or cut entries are left
    /// out and described in `problems` when given.
    std::vector<JournalEntry> entries(std::vector<std::string>* problems = nullptr) const;

private:
    std::string folder_;
    JournalLimits limits_;
    bool sync_ = false;
};

/// What the entries say can be undone and redone now.
struct HistoryState {
    struct Row {
        JournalEntry entry;
        bool undone = false;  // a Change or Redo that a later Undo reverted (and no Redo brought back)
    };
    std::vector<Row> rows;                  // oldest first
    std::optional<std::uint64_t> undoable;  // the latest Change or Redo not undone
    std::optional<std::uint64_t> redoable;  // the latest Undo not redone
};
HistoryState historyState(const std::vector<JournalEntry>& entries);

/// The whole bytes of a file, read into a buffer of the file's size at once
/// (no growing copies of a large file); 0 or the errno.
int readWholeFile(const std::string& path, std::string& out);

/// The login name of the user running the program ("" when unknown).
std::string currentLoginName();

/// Who undoes or redoes: for the new entry.
struct JournalActor {
    std::string user;     // login name
    std::string program;  // "dudaz" or "dudazcli"
    std::time_t now = 0;
};

/// The outcome of an undo or a redo.
struct RevertResult {
    bool done = false;
    std::string message;  // what was done, or why nothing was
    std::vector<std::string> writtenFiles;
    std::uint64_t entryId = 0;     // the entry reverted
    std::uint64_t recordedId = 0;  // the new Undo or Redo entry (0 on a dry run or failure)
    // Dry runs: every file with the bytes it holds now and the bytes it would get.
    using Preview = FileTexts;
    std::vector<Preview> previews;
    // Done, but the new entry could not be recorded: why (empty otherwise).
    std::string warning;
    // Damaged or cut journal entries that were left out, described.
    std::vector<std::string> skipped;
};

/// Gives the files of entry `id` (default: historyState's undoable) back the
/// bytes they held before it, through the safe replacement, and records an
/// Undo entry. Refused, writing nothing, when a file no longer holds exactly
/// what the entry wrote (the message names it: undoing would lose the later
/// change), when the entry is unknown or already undone. All files or none:
/// when a later file cannot be written, the earlier ones are put back.
RevertResult undoChange(Journal& journal, std::optional<std::uint64_t> id, const JournalActor& actor,
                        bool dryRun = false);
/// Reverts the latest Undo not redone, in the same way, and records a Redo.
RevertResult redoChange(Journal& journal, const JournalActor& actor, bool dryRun = false);

}  // namespace dudaz
