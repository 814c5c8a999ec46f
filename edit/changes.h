#pragma once
// The 21 changes as request -> result. A request says what to change in
// which files; a ChangeSession carries it out through the updater, one
// checked operation at a time, each written at once, with a history comment
// above what it changes when history comments are on. The Finish page and the
// command-line tool both hand their requests to a session.
//
// A session is the updater's state its owner keeps between changes: the
// store, and which change left a file waiting for its write (so that pressing
// Finish again resumes that change where it stopped, and a different change
// first gets that file written or is refused).
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/atomic_replace.h"
#include "edit/actions.h"
#include "edit/diff.h"
#include "edit/finish.h"
#include "edit/journal.h"

namespace dudaz {

class ProfileStore;

/// A file a change works on.
struct ChangeFile {
    std::string name;  // the ini base name (history comments)
    std::string path;
    // The file as it was read when the change was prepared; a file that
    // differs from it now is not changed. Unknown: not checked.
    DiskIdentity readAs;
    friend bool operator==(const ChangeFile&, const ChangeFile&) = default;
};

struct ChangeRequest {
    ActionCode action = ActionCode::None;
    std::string section;          // S
    std::string setting;          // K
    std::string value;            // the value to write; "---" is written as one blank
    std::string previousValue;    // the value before the change (history comments)
    std::string content;          // a section's text as edited
    std::string preparedContent;  // the text as prepared; content differing from it is changed
    std::string newName;          // a rename's new section or setting name
    bool addFormatAlias = false;  // a section rename also adds old = new to [FormatAliases]
    // Moves within a file: the positions in the updater's own count (see
    // FinishPlan::positions) before and after the move.
    // RestSect names the section with its mark (";Name"), RestSet the key
    // with its mark (";=Key").
    std::size_t fromPosition = 0;
    std::size_t toPosition = 0;
    ChangeFile file;         // the file to change; the source of a move or copy
    ChangeFile destination;  // moves and copies between files
    friend bool operator==(const ChangeRequest&, const ChangeRequest&) = default;
};

struct HistoryOptions {
    bool on = false;      // AddIniHistory
    std::string user;     // UserName; empty for none
    std::time_t now = 0;  // the moment the comments give, in local time
};

/// The history comment line: ";" date " " time ": " [user " "] verb item
/// ["]" when the verb ends in "["] then ` word "fromName"` (word "from" when
/// none), or the suffix when there is no fromName.
std::string historyComment(std::string_view verb, std::string_view item,
                           std::optional<std::string_view> fromName, std::string_view suffix,
                           std::optional<std::string_view> word, const HistoryOptions& options);

enum class ChangeOutcome {
    Done,          // every operation succeeded and is on disk
    Refused,       // nothing was attempted (the message says why)
    Failed,        // an operation failed: "Could not update .ini file."
    WritePending,  // a file could not be replaced: "File not updated, changes in .new."
};

struct [[nodiscard]] ChangeResult {
    ChangeOutcome outcome = ChangeOutcome::Refused;
    // The success message, or the Finish page's status line.
    std::string message;
    std::vector<LogLine> log;
    std::vector<std::string> writtenFiles;  // paths rewritten by this call
    bool formatAliasAdded = false;
    // Dry runs: every file the change would rewrite, with its bytes before and after.
    using Preview = FileTexts;
    std::vector<Preview> previews;
    // The journal entry that records the change; 0 when none was recorded
    // (no journal set, nothing written, not done, or the recording failed:
    // then a level-2 line in `log` says why).
    std::uint64_t journalId = 0;
    // Done but not recorded: the warning (also in `log`); empty otherwise.
    std::string journalWarning;
    bool done() const { return outcome == ChangeOutcome::Done; }
};

class ChangeSession {
public:
    explicit ChangeSession(std::shared_ptr<ProfileStore> store);
    ~ChangeSession();
    ChangeSession(const ChangeSession&) = delete;
    ChangeSession& operator=(const ChangeSession&) = delete;

    /// Carries the change out. A request equal to the one that left a write
    /// pending resumes at the operation that could not be written; any other
    /// request first retries that write and is refused, naming the file, when
    /// it fails again.
    ///
    /// Refused, writing nothing: a file not as it was read (readAs) unless
    /// this session wrote it since; an item to delete, rename or move out that
    /// is gone, an item to restore that is no longer deleted; a new, renamed or
    /// restored name already active there; a typed name that would not read
    /// back; a section text that is empty or does not begin with the
    /// section's head (only blank lines and comments before it); a move onto
    /// the file itself. A fresh change reads its files anew.
    ChangeResult apply(const ChangeRequest& request, const HistoryOptions& history);
    /// What apply would write, without writing anything or remembering a
    /// pending change: the files as they are on disk now, changed in models
    /// of the call's own (the session's store and its waiting writes are left
    /// alone). A file read by an earlier preview and unchanged on disk since
    /// (same identity) is not read again.
    ChangeResult preview(const ChangeRequest& request, const HistoryOptions& history);
    /// What preview tells, for a caller that previews a change once (a
    /// command that then applies it): the files are read into a store of
    /// the call's own and changed there, and nothing is kept for a next
    /// preview. The same outcome, message, log and bytes as preview.
    ChangeResult previewOnce(const ChangeRequest& request, const HistoryOptions& history);

    /// Records every change that ends Done in the journal, as made by the
    /// actor (its `now` is not used: the moment of recording is).
    void setJournal(std::shared_ptr<Journal> journal, JournalActor actor);

    /// The file a change left waiting for its write; empty when none.
    std::string pendingFile() const;
    ProfileStore& store() { return *store_; }

private:
    struct Pending;
    std::shared_ptr<ProfileStore> store_;
    std::unique_ptr<Pending> pending_;
    // The files previews read, while they stay as read (preview only).
    struct PreviewCache;
    std::unique_ptr<PreviewCache> previewCache_;
    // How the files this session wrote looked right after each write, so
    // that a file changed only by us is not taken for one another program
    // changed since it was read.
    std::vector<DiskIdentity> ourWrites_;
    // What the journal gets of the change in progress, kept across a
    // resumed change: each file's bytes before the change first touched it.
    struct Capture;
    std::shared_ptr<Journal> journal_;
    JournalActor actor_;
    std::unique_ptr<Capture> capture_;
};

/// The Finish page's success message of an action; empty for None.
std::string_view successMessage(ActionCode action);

}  // namespace dudaz
