#pragma once
// One ini file open in the updater: its model, and the write-back that puts
// the changed model on disk without ever losing a change.
//
// A write goes to a uniquely named temporary file beside the file, which is
// renamed straight over it (the file a symbolic link leads to, for a link),
// keeping mode, owner and group. A file that another program changed since
// it was read is not replaced. When the replacement cannot be done, the
// temporary file is kept as the file's ".new" file, or under a free name
// when that name holds a file this model did not write; the next write
// retries. Changes made in between are applied to the model and go out
// with a fresh write.

#include <string>
#include <string_view>

#include "base/atomic_replace.h"
#include "base/dcfile.h"
#include "base/profile_model.h"
#include "base/result.h"

namespace dudaz {

/// What writing a file back came to.
enum class WriteOutcome {
    Written,        // the file was replaced and holds every change
    Unchanged,      // nothing to write
    KeptInNew,      // not replaced; every change is in the ".new" file (newPath)
    ChangedOnDisk,  // refused: another program changed the file since it was read
    Failed,         // not even a ".new" file could be written; the changes are in memory only
};

struct [[nodiscard]] WriteResult {
    WriteOutcome outcome = WriteOutcome::Failed;
    /// 0, or the errno of the failure (ESTALE when the file changed on disk).
    int error = 0;
    /// The file as named by the caller.
    std::string target;
    /// The ".new" file that holds every change: set for KeptInNew, and for
    /// ChangedOnDisk when one could be written.
    std::string newPath;

    /// The file holds every change now (or there was nothing to write).
    bool ok() const { return outcome == WriteOutcome::Written || outcome == WriteOutcome::Unchanged; }
    bool wrote() const { return outcome == WriteOutcome::Written; }
    /// The message of describeWrite, the target and the errno; only when !ok().
    Problem problem() const;
};

/// A message for the user about a failed write; empty when it succeeded.
std::string describeWrite(const WriteResult& result);

class DCpfile : public DCrfile {
public:
    /// The state of a file that is no ini text (UTF-16 or UTF-32, NUL bytes).
    static constexpr int kNotText = kBadFormat;

    /// Opens and reads the file; errorState() is 1 when it could not be
    /// opened or is not a regular file, 2 when it is no ini text (a UTF-16
    /// or UTF-32 byte-order mark, NUL bytes), 3 when it could not be read
    /// whole or is 2 GiB or larger. The model is then empty and must not be used.
    explicit DCpfile(std::string_view path);

    /// The path as opened (environment references replaced).
    const std::string& targetPath() const { return targetPath_; }
    ProfileModel& model() { return model_; }
    const ProfileModel& model() const { return model_; }

    bool changed() const { return changed_; }
    /// A change was made: a ".new" file written before no longer holds every change.
    void setChanged() {
        changed_ = true;
        newFileComplete_ = false;
    }
    /// True when the changes are not on disk yet after a write failed.
    bool writePending() const { return writePending_; }
    const std::string& newPath() const { return newPath_; }

    /// Writes the model when it changed. On failure the changes stay in the
    /// model, and the next call tries again.
    WriteResult write();

private:
    bool unchangedOnDisk(const std::string& destination, const struct stat& st);
    // The ".new" file at `path` is the one this model wrote, unchanged since.
    bool ownsNewFile(const std::string& path) const;
    WriteResult keepBeside(TemporaryFile& temporary, const std::string& place, WriteResult result);
    WriteResult succeeded(const std::string& destination, WriteResult result);

    std::string targetPath_;
    std::string writePath_;
    std::string newPath_;
    ProfileModel model_;
    DiskIdentity read_;         // the file as it was read
    DiskIdentity newIdentity_;  // the ".new" file as this model wrote it
    bool changed_ = false;
    bool writePending_ = false;
    bool newFileComplete_ = false;  // newPath_ holds every change
};

}  // namespace dudaz
