/*
 * These functions write a replacement for a file beside it and then put it in place. writeNewFile
 * wraps its bytes in a producer for writeNewFileFrom, which passes them to writeFileInPlace with
 * permissions taken from a model file. replaceWithNew resolves the target through links and checks
 * that it may be replaced. It then copies the target's owner, group and mode onto the new file and
 * renames the new file over the target. When the rename crosses file systems, it copies the bytes
 * into place instead.
 */
#include "base/atomic_replace.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace dudaz {
namespace {

// Only a regular model file lends its bits. Otherwise the umask is applied, and it can only be
// read by setting it, so it is set to 0 and restored at once. For example, mask 022 gives 0644.
mode_t permissionsFor(const std::string& modelPath) {
    struct stat st {};
    if (!modelPath.empty() && ::stat(modelPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

}  // namespace

std::string newFilePath(std::string_view path) {
    const auto separator = path.find_last_of("/\\");
    const auto nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const auto dot = path.rfind('.');
    // A dot before the name start lies in a folder name: "a.d/b" has its dot at 1, nameStart 4, so
    // it gives "a.d/b.new".
    if (dot == std::string_view::npos || dot < nameStart) return std::string(path) + ".new";
    return std::string(path.substr(0, dot + 1)) + "new";
}

// Attempt 1 keeps the whole file name: "a/b.ini" gives "a/b.ini.new"; attempt 3 gives
// "a/b.ini.3.new".
std::string newFileCandidate(std::string_view path, int attempt) {
    if (attempt <= 0) return newFilePath(path);
    if (attempt == 1) return std::string(path) + ".new";
    return std::string(path) + "." + std::to_string(attempt) + ".new";
}

DiskIdentity identityOf(const struct stat& st) {
    DiskIdentity id;
    id.known = true;
    id.device = static_cast<std::uint64_t>(st.st_dev);
    id.inode = static_cast<std::uint64_t>(st.st_ino);
    id.size = static_cast<std::int64_t>(st.st_size);
    id.seconds = static_cast<std::int64_t>(st.st_mtim.tv_sec);
    id.nanoseconds = static_cast<std::int64_t>(st.st_mtim.tv_nsec);
    return id;
}

DiskIdentity identityOf(const std::string& path) {
    struct stat st {};
    if (path.empty() || ::stat(path.c_str(), &st) != 0) return {};
    return identityOf(st);
}

std::string finalTarget(const std::string& path, int& error) {
    error = 0;
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(path.c_str(), nullptr), &std::free);
    if (!resolved) {
        // realpath may fail without setting errno; ENOENT is reported then, so error is never 0 on
        // an empty result.
        error = errno != 0 ? errno : ENOENT;
        return {};
    }
    return resolved.get();
}

int replaceable(const std::string& destination, struct stat& st) {
    if (::stat(destination.c_str(), &st) != 0) return errno;
    if (S_ISDIR(st.st_mode)) return EISDIR;
    // A file nobody may write is not replaced behind its owner's back, not
    // even by a process that could (root).
    if ((st.st_mode & 0222) == 0) return EACCES;
    // The mode check comes first, so that root, for whom access succeeds, is still refused a
    // read-only file.
    if (::access(destination.c_str(), W_OK) != 0) return errno;
    return 0;
}

int takeOverAttributes(int fd, const struct stat& like) {
    // Owner first: changing it may clear set-id bits, which the mode restores.
    if (like.st_uid != ::geteuid() || like.st_gid != ::getegid()) {
        // Changing the owner usually needs privilege; when it is refused, only the group is tried.
        if (::fchown(fd, like.st_uid, like.st_gid) != 0)
            (void)::fchown(fd, static_cast<uid_t>(-1), like.st_gid);  // at least the group, where allowed
    }
    if (::fchmod(fd, like.st_mode & 07777) != 0) return errno != 0 ? errno : EIO;
    return 0;
}

int writeNewFile(const std::string& newPath, std::string_view bytes, const std::string& modelPath) {
    return writeNewFileFrom(
        newPath, [bytes](const ByteSink& sink) { return sink(bytes); }, modelPath);
}

int writeNewFileFrom(const std::string& newPath, const ByteProducer& produce, const std::string& modelPath) {
    if (newPath.empty()) return ENOENT;
    return writeFileInPlace(newPath, produce, permissionsFor(modelPath), true);
}

int replaceWithNew(const std::string& target, const std::string& newPath) {
    if (target.empty() || newPath.empty()) return ENOENT;
    struct stat newStat {};
    if (::stat(newPath.c_str(), &newStat) != 0) return errno;
    // The link stays a link: the file it leads to is the one replaced.
    int error = 0;
    const std::string destination = finalTarget(target, error);
    if (error != 0) return error;
    struct stat targetStat {};
    if (int rc = replaceable(destination, targetStat); rc != 0) return rc;
    // The target's attributes may have changed since the ".new" file was written.
    {
        // O_NOFOLLOW keeps a link at newPath from being followed, and O_NONBLOCK keeps a FIFO
        // there from blocking the open.
        FileDescriptor file(::open(newPath.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        if (file.valid()) takeOverAttributes(file.get(), targetStat);
    }
    // With errno cleared, a rename that fails without setting it is reported as EIO.
    errno = 0;
    if (fileSystemCalls().rename(newPath.c_str(), destination.c_str()) == 0) {
        syncFolder(folderOf(destination));
        return 0;
    }
    const int failure = errno != 0 ? errno : EIO;
    if (failure != EXDEV) return failure;
    // The ".new" file lies on another file system: copy into place, then drop it.
    std::string bytes;
    if (int rc = readWhole(newPath, bytes); rc != 0) return rc;
    const auto copyBytes = [&bytes](const ByteSink& sink) { return sink(bytes); };
    // The target's own mode bits are passed, since the copy replaces its content in place.
    if (int rc = writeFileInPlace(destination, copyBytes, targetStat.st_mode & 07777, true); rc != 0)
        return rc;
    ::unlink(newPath.c_str());
    return 0;
}

}  // namespace dudaz
