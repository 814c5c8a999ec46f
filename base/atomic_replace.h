#pragma once
// Putting a rewritten file in place without ever leaving it half-written.
//
// A change reaches the disk in two steps. writeNewFile() writes the bytes to
// a temporary file in the same folder, fsyncs it and renames it to the ".new"
// name, so a ".new" file is either complete or untouched. replaceWithNew()
// then renames the ".new" file over the target and fsyncs the folder. When
// that second step fails the ".new" file stays beside the target and can be
// put in place later without writing it again.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dudaz {

/// The system calls the two steps go through. Tests install their own (a full
/// disk, a failing rename) with ScopedFileSystemCalls.
struct FileSystemCalls {
    std::function<ssize_t(int, const void*, std::size_t)> write;
    std::function<int(int)> fsync;
    std::function<int(const char*, const char*)> rename;
};

/// The calls in use now: the real ones unless a ScopedFileSystemCalls is alive.
const FileSystemCalls& fileSystemCalls();

/// Replaces the calls for its own lifetime; an empty member keeps the call
/// that was in use. Scopes nest.
class ScopedFileSystemCalls {
public:
    explicit ScopedFileSystemCalls(FileSystemCalls calls);
    ~ScopedFileSystemCalls();
    ScopedFileSystemCalls(const ScopedFileSystemCalls&) = delete;
    ScopedFileSystemCalls& operator=(const ScopedFileSystemCalls&) = delete;

private:
    FileSystemCalls saved_;
};

/// The ".new" path of a file: the extension of its file name replaced by
/// "new" ("a/b.ini" -> "a/b.new"); without an extension ".new" is appended.
/// Dots in folder names are not extensions.
std::string newFilePath(std::string_view path);

/// Writes `bytes` completely as the file `newPath` (through a temporary file
/// in the same folder, fsynced, then renamed), with the permission bits of
/// `modelPath` when that file exists (its link target for a symbolic link).
/// Returns 0, or the errno of the failure; on failure `newPath` and every
/// other file are as they were and no temporary file is left.
int writeNewFile(const std::string& newPath, std::string_view bytes,
                 const std::string& modelPath = {});

/// Takes the next piece of a file's bytes; returns 0 or the errno of a failed write.
using ByteSink = std::function<int(std::string_view)>;
/// Hands every piece of a file's bytes to the sink in order; returns 0, or
/// the first failure the sink returned.
using ByteProducer = std::function<int(const ByteSink&)>;

/// As writeNewFile, with the bytes handed over piece by piece, so that a
/// large file never has to be built in memory whole.
int writeNewFileFrom(const std::string& newPath, const ByteProducer& produce,
                     const std::string& modelPath = {});

/// Puts the complete file `newPath` in the place of `target` in one step and
/// fsyncs the folder. A symbolic link `target` stays a link: the file it
/// points to is replaced. The target must exist (nothing is created) and be
/// writable: a read-only file is not replaced.
/// Returns 0, or the errno of the failure (ENOENT when the target vanished,
/// EISDIR when it is a folder now, EACCES when it is read-only); on failure
/// both files are as they were.
int replaceWithNew(const std::string& target, const std::string& newPath);

} // namespace dudaz
