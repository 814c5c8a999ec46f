#include "base/profile_file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "base/dclog.h"
#include "base/platform.h"

namespace dudaz {
namespace {

// Larger files are refused by the model.
constexpr std::uint64_t kLargestFile = 0x80000000u;
// How many free ".new" names are tried before giving up.
constexpr int kNewNameAttempts = 100;

mode_t defaultMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

int errnoOr(int fallback) { return errno != 0 ? errno : fallback; }

}  // namespace

std::string describeWrite(const WriteResult& r) {
    if (r.ok()) return {};
    const bool kept = !r.newPath.empty();
    std::string text;
    if (r.outcome == WriteOutcome::ChangedOnDisk)
        text = "File " + r.target + " was changed by another program since it was read; it was not replaced.";
    else if (r.target.empty())
        return "The file was not open for changes.";
    else if (kept)
        text = "Could not replace file " + r.target + ": " + std::strerror(r.error) + ".";
    else
        text = "Could not write file " + r.target + ": " + std::strerror(r.error) + "; it is unchanged.";
    if (kept) {
        text += " The changes are in " + r.newPath + ".";
        const std::string usual = newFilePath(r.target);
        if (fileNameOf(r.newPath) != fileNameOf(usual))
            text += " (" + fileNameOf(usual) + " was there already and was left alone.)";
    }
    return text;
}

Problem WriteResult::problem() const { return Problem{describeWrite(*this), target, 0, error}; }

DCpfile::DCpfile(std::string_view path) : DCrfile(path, kRead) {
    targetPath_ = this->path();
    // Written where it was read, whatever the current directory is by then.
    writePath_ = makeAbsolute(toOpenPath(targetPath_), currentDirectory());
    if (errorState() != kUsable) return;
    // Only a regular file is an ini file: a folder opens for reading here.
    struct stat st {};
    if (stream() == nullptr || ::fstat(::fileno(stream()), &st) != 0 || !S_ISREG(st.st_mode)) {
        close();
        setErrorState(kOpenFailed);
        return;
    }
    if (static_cast<std::uint64_t>(st.st_size) >= kLargestFile) {
        close();
        setErrorState(kEmptyOrShort);
        return;
    }
    read_ = identityOf(st);
    // Straight into the buffer; a file that grows meanwhile is read to its end.
    std::string bytes(static_cast<std::size_t>(st.st_size), '\0');
    std::size_t done = 0;
    while (done < bytes.size()) {
        const std::size_t n = readBytes(bytes.data() + done, bytes.size() - done);
        if (n == 0) break;
        done += n;
    }
    bytes.resize(done);
    char chunk[4096];
    for (std::size_t n; (n = readBytes(chunk, sizeof chunk)) != 0;)
        bytes.append(chunk, n);
    // A short read would write back a cut file: such a file is not used.
    const bool failed = stream() == nullptr || std::ferror(stream()) != 0;
    close();
    if (failed) {
        setErrorState(kEmptyOrShort);
        return;
    }
    if (const char* why = whyNotIniText(bytes)) {
        logMessage(1, 1, "Not changing ", targetPath_, ": ", why, ", not an ini file.");
        setErrorState(kNotText);
        return;
    }
    if (!model_.load(std::move(bytes))) setErrorState(kEmptyOrShort);
}

bool DCpfile::unchangedOnDisk(const std::string& destination, const struct stat& st) {
    const DiskIdentity now = identityOf(st);
    if (now == read_) return true;
    // Touched or copied back, but with the same bytes: nothing is lost.
    const std::string_view original = model_.original();
    if (now.size != static_cast<std::int64_t>(original.size())) return false;
    std::string bytes;
    if (readWhole(destination, bytes) != 0 || bytes != original) return false;
    read_ = now;
    return true;
}

bool DCpfile::ownsNewFile(const std::string& path) const {
    return !path.empty() && path == newPath_ && newIdentity_.known && identityOf(path) == newIdentity_;
}

WriteResult DCpfile::succeeded(const std::string& destination, WriteResult result) {
    syncFolder(folderOf(destination));
    // The file holds every change of the ".new" file this model left, and more.
    if (ownsNewFile(newPath_)) ::unlink(newPath_.c_str());
    removeDeadTemporaries(folderOf(destination), fileNameOf(destination), kTemporaryTag);
    changed_ = false;
    writePending_ = false;
    newFileComplete_ = false;
    newPath_.clear();
    newIdentity_ = {};
    result.outcome = WriteOutcome::Written;
    result.error = 0;
    result.newPath.clear();
    return result;
}

// The outcome is ChangedOnDisk when the caller found so, otherwise KeptInNew
// or Failed as the ".new" file could be written.
WriteResult DCpfile::keepBeside(TemporaryFile& temporary, const std::string& place, WriteResult result) {
    writePending_ = true;
    for (int attempt = 0; attempt < kNewNameAttempts; ++attempt) {
        const std::string candidate = newFileCandidate(place, attempt);
        if (candidate == place) continue;  // the file itself is named like a ".new" file
        int rc = 0;
        if (ownsNewFile(candidate)) {
            errno = 0;
            rc =
                fileSystemCalls().rename(temporary.path().c_str(), candidate.c_str()) == 0 ? 0 : errnoOr(EIO);
        } else {
            rc = renameNoReplace(temporary.path(), candidate);
            if (rc == EEXIST) continue;
        }
        if (rc != 0) {
            logMessage(1, 1, "Could not keep the changes of ", targetPath_,
                       " beside it: ", std::strerror(rc));
            if (result.outcome != WriteOutcome::ChangedOnDisk) result.outcome = WriteOutcome::Failed;
            return result;
        }
        temporary.keep();
        syncFolder(folderOf(candidate));
        if (attempt != 0)
            logMessage(2, 1, newFileCandidate(place, 0), " was there already; the changes of ", targetPath_,
                       " went to ", candidate);
        newPath_ = candidate;
        newIdentity_ = identityOf(candidate);
        newFileComplete_ = true;
        if (result.outcome != WriteOutcome::ChangedOnDisk) result.outcome = WriteOutcome::KeptInNew;
        result.newPath = candidate;
        return result;
    }
    logMessage(1, 1, "No free name beside ", targetPath_, " for its changes.");
    if (result.outcome != WriteOutcome::ChangedOnDisk) result.outcome = WriteOutcome::Failed;
    return result;
}

WriteResult DCpfile::write() {
    WriteResult result;
    result.target = targetPath_;
    if (!changed_) {
        result.outcome = WriteOutcome::Unchanged;
        return result;
    }
    // The link stays a link: the file it leads to is the one replaced, and the
    // temporary and ".new" files go beside that file.
    int resolveError = 0;
    const std::string destination = finalTarget(writePath_, resolveError);
    const std::string& place = destination.empty() ? writePath_ : destination;
    struct stat st {};
    int failure = resolveError != 0 ? resolveError : replaceable(destination, st);
    const bool known = resolveError == 0 && ::stat(destination.c_str(), &st) == 0;
    if (failure == 0 && !unchangedOnDisk(destination, st)) {
        failure = ESTALE;
        result.outcome = WriteOutcome::ChangedOnDisk;
    }

    // The ".new" file of a failed replacement is put in place as it is.
    if (newFileComplete_ && ownsNewFile(newPath_)) {
        if (failure == 0) {
            {
                FileDescriptor file(::open(newPath_.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
                if (file.valid()) takeOverAttributes(file.get(), st);
            }
            errno = 0;
            if (fileSystemCalls().rename(newPath_.c_str(), destination.c_str()) == 0)
                return succeeded(destination, std::move(result));
            failure = errnoOr(EIO);
        }
        writePending_ = true;
        result.error = failure;
        if (result.outcome != WriteOutcome::ChangedOnDisk) result.outcome = WriteOutcome::KeptInNew;
        result.newPath = newPath_;
        return result;
    }

    TemporaryFile temporary(folderOf(place), fileNameOf(place), kTemporaryTag);
    int rc = temporary.fill([this](const ByteSink& sink) { return model_.writeText(sink); },
                            known ? (st.st_mode & 07777) : defaultMode());
    if (rc == 0 && known) rc = takeOverAttributes(temporary.fd(), st);
    if (rc != 0) {
        writePending_ = true;
        result.error = rc;
        if (result.outcome != WriteOutcome::ChangedOnDisk) result.outcome = WriteOutcome::Failed;
        return result;
    }
    if (failure == 0) {
        // A last look: another program may have written the file meanwhile.
        struct stat now {};
        if (::stat(destination.c_str(), &now) != 0) {
            failure = errnoOr(ENOENT);
        } else if (!unchangedOnDisk(destination, now)) {
            failure = ESTALE;
            result.outcome = WriteOutcome::ChangedOnDisk;
        } else {
            errno = 0;
            if (fileSystemCalls().rename(temporary.path().c_str(), destination.c_str()) == 0) {
                temporary.keep();
                return succeeded(destination, std::move(result));
            }
            failure = errnoOr(EIO);
        }
    }
    result.error = failure;
    return keepBeside(temporary, place, std::move(result));
}

}  // namespace dudaz
