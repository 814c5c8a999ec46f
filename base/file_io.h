#pragma once
// Small pieces of POSIX file handling shared by everything that writes files:
// a descriptor that closes itself, complete writes and reads, and a temporary
// file beside its destination that disappears unless it is put in place.
//
// Writes, fsyncs and renames go through fileSystemCalls(), so that tests can
// make them fail (a full disk, a failing rename) with ScopedFileSystemCalls.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dudaz {

/// The system calls file writing goes through.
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

/// Takes the next piece of a file's bytes; returns 0 or the errno of a failed write.
using ByteSink = std::function<int(std::string_view)>;
/// Hands every piece of a file's bytes to the sink in order; returns 0, or
/// the first failure the sink returned.
using ByteProducer = std::function<int(const ByteSink&)>;

/// An open file descriptor, closed when it goes.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd = -1) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    /// Gives up ownership without closing.
    int release();
    /// Closes now; returns 0 or the errno of close.
    int reset();

private:
    int fd_;
};

/// The folder part of a path ("." without one, "/" for a file in the root).
std::string folderOf(const std::string& path);
/// The part after the last '/'.
std::string fileNameOf(const std::string& path);

/// Writes every byte (through the write seam); 0, or the errno (ENOSPC when
/// the system took nothing).
int writeAll(int fd, std::string_view bytes);
/// Reads the whole file; 0 or the errno.
int readWhole(const std::string& path, std::string& out);
/// Fsyncs a folder so that a rename in it survives a crash. A failure is not
/// reported: the rename is done and visible to every reader already.
void syncFolder(const std::string& folder);
/// Renames without ever replacing an existing file (EEXIST then); 0 or the errno.
int renameNoReplace(const std::string& from, const std::string& to);

/// The tag in the names of the temporary files this program writes.
inline constexpr std::string_view kTemporaryTag = "dudaz-";

/// A new, uniquely named file in a folder, named "." + base + "." + tag +
/// six random characters, so that a file left behind by a killed run can be
/// recognised. The file is removed when the object goes unless keep() was
/// called. While it is open it holds a lock, which tells a live temporary
/// file from one whose writer died.
class TemporaryFile {
public:
    TemporaryFile(const std::string& folder, const std::string& base, std::string_view tag);
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    /// 0 when the file was made, else the errno.
    int error() const { return error_; }
    int fd() const { return file_.get(); }
    const std::string& path() const { return path_; }
    /// Writes the bytes, sets the mode, fsyncs; 0 or the errno.
    int fill(const ByteProducer& produce, mode_t mode);
    /// The file is in place under another name now: it is no longer removed.
    void keep() { path_.clear(); }

private:
    std::string path_;
    FileDescriptor file_;
    int error_ = 0;
};

/// True when `name` is a temporary file name TemporaryFile makes for `base` and `tag`.
bool isTemporaryName(std::string_view name, std::string_view base, std::string_view tag);

/// Removes the temporary files of `base` and `tag` in the folder that no live
/// writer holds (left by a run that was killed). Returns how many went.
int removeDeadTemporaries(const std::string& folder, const std::string& base, std::string_view tag);

/// Why the bytes are no ini text, or null when they may be: a UTF-16 or
/// UTF-32 byte-order mark, or NUL bytes. Such a file read line by line is
/// garbage, and rewritten it is wrecked.
const char* whyNotIniText(std::string_view bytes);
/// The first half of whyNotIniText: why bytes that begin so are no ini text
/// (a UTF-16 or UTF-32 byte-order mark), or null. Only the first four bytes count.
const char* byteOrderMarkProblem(std::string_view bytes);
/// What whyNotIniText says of bytes that hold a NUL byte and no such mark.
inline constexpr const char* kHoldsNulBytes = "it holds NUL bytes";

/// Writes a file completely through a temporary file in its folder and then
/// renames it into place: over an existing file when `replace`, else only
/// when nothing is there (EEXIST otherwise). Returns 0 or the errno; on
/// failure the destination is as it was and no temporary file is left.
int writeFileInPlace(const std::string& destination, const ByteProducer& produce, mode_t mode, bool replace);

}  // namespace dudaz
