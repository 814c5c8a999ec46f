/*
 * Turns the session's in-memory preview of a change into one unified diff per altered file, plus a
 * state with its message.
 */
#include "edit/preview.h"

#include <utility>

namespace dudaz {

ChangePreview previewChange(ChangeSession& session, const ChangeRequest& request,
                            const HistoryOptions& history) {
    ChangePreview preview;
    ChangeResult result = session.preview(request, history);
    preview.log = std::move(result.log);
    // A refused change keeps its log and message and lists no files.
    if (!result.done()) {
        preview.state = PreviewState::Refused;
        preview.message = std::move(result.message);
        return preview;
    }
    for (const ChangeResult::Preview& file : result.previews) {
        // Files whose bytes would not change are left out, so a change touching only such files
        // ends as NothingToChange.
        if (file.before == file.after) continue;
        FilePreview shown;
        shown.path = file.path;
        shown.lines = unifiedDiffLines(file.path, file.before, file.after);
        shown.text = unifiedDiffText(shown.lines);
        preview.files.push_back(std::move(shown));
    }
    if (preview.files.empty()) {
        preview.state = PreviewState::NothingToChange;
        preview.message = std::string(kNothingToChange);
    } else {
        preview.state = PreviewState::Changes;
    }
    return preview;
}

}  // namespace dudaz
