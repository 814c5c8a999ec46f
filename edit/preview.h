#pragma once
// What a change would write, before it is written: the change session's own
// preview (the same plan and the same updater, on copies in memory) as one
// unified diff per file. The Finish page shows it, and `dudazcli ACTION
// --dry-run` prints it.
#include <string>
#include <string_view>
#include <vector>

#include "base/dclog.h"
#include "edit/changes.h"
#include "edit/diff.h"

namespace dudaz {

enum class PreviewState {
    Changes,          // at least one file would be written
    NothingToChange,  // the change would leave every file as it is
    Refused,          // the change would be refused (the message says why)
};

/// The message of a change that changes nothing.
inline constexpr std::string_view kNothingToChange = "Nothing to change: the files already hold this.";

/// One file the change would write.
struct FilePreview {
    std::string path;
    std::vector<DiffLine> lines;  // the unified diff of the file's bytes before and after
    std::string text;             // the same diff as text
};

struct ChangePreview {
    PreviewState state = PreviewState::Refused;
    /// The refusal, kNothingToChange, or empty when there are changes.
    std::string message;
    /// Every file the change would write, in the order the change writes them.
    std::vector<FilePreview> files;
    /// What the change would log on the way.
    std::vector<LogLine> log;
};

/// Runs the change's plan on copies of its files in memory (see
/// ChangeSession::preview): the bytes each file would hold afterwards are the
/// bytes apply writes with the same request and history options. Nothing is
/// written, and the session's own files and pending writes stay as they are.
ChangePreview previewChange(ChangeSession& session, const ChangeRequest& request,
                            const HistoryOptions& history);

}  // namespace dudaz
