#include "base/atomic_replace.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <memory>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dudaz {
namespace {

FileSystemCalls realCalls()
{
    FileSystemCalls calls;
    calls.write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.rename = [](const char* from, const char* to) { return std::rename(from, to); };
    return calls;
}

FileSystemCalls& currentCalls()
{
    static FileSystemCalls calls = realCalls();
    return calls;
}

std::string folderOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    if (slash == 0)
        return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path)
{
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

class FileDescriptor {
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    int get() const { return fd_; }
    /// Closes now; returns 0 or the errno of close.
    int reset()
    {
        if (fd_ < 0)
            return 0;
        const int rc = ::close(fd_);
        fd_ = -1;
        return rc == 0 ? 0 : errno;
    }

private:
    int fd_;
};

// Removes the temporary file unless it was put in place.
class TemporaryFile {
public:
    explicit TemporaryFile(std::string path) : path_(std::move(path)) {}
    ~TemporaryFile()
    {
        if (!path_.empty())
            ::unlink(path_.c_str());
    }
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;
    const std::string& path() const { return path_; }
    void keep() { path_.clear(); }

private:
    std::string path_;
};

// A failed folder fsync after a done rename cannot be undone, and the new
// content is in place for every reader, so it is not reported.
void syncFolder(const std::string& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    FileDescriptor guard(fd);
    fileSystemCalls().fsync(fd);
}

int writeAll(int fd, std::string_view bytes)
{
    const auto& calls = fileSystemCalls();
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno != 0 ? errno : EIO;
        }
        if (n == 0)
            return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

mode_t permissionsFor(const std::string& modelPath)
{
    struct stat st {};
    if (!modelPath.empty() && ::stat(modelPath.c_str(), &st) == 0 && S_ISREG(st.st_mode))
        return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Writes bytes beside `destination` and renames them over it.
int writeInPlaceOf(const std::string& destination, const ByteProducer& produce, mode_t mode)
{
    std::string pattern = folderOf(destination) + "/." + fileNameOf(destination) + ".XXXXXX";
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        return errno;
    TemporaryFile temporary(pattern);
    FileDescriptor file(fd);
    if (::fchmod(fd, mode) != 0)
        return errno;
    if (int rc = produce([fd](std::string_view bytes) { return writeAll(fd, bytes); }); rc != 0)
        return rc;
    if (fileSystemCalls().fsync(fd) != 0)
        return errno != 0 ? errno : EIO;
    if (int rc = file.reset(); rc != 0)
        return rc;
    if (fileSystemCalls().rename(temporary.path().c_str(), destination.c_str()) != 0)
        return errno != 0 ? errno : EIO;
    temporary.keep();
    syncFolder(folderOf(destination));
    return 0;
}

int readWhole(const std::string& path, std::string& out)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno;
    FileDescriptor file(fd);
    out.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        if (n == 0)
            return 0;
        out.append(chunk, static_cast<std::size_t>(n));
    }
}

} // namespace

const FileSystemCalls& fileSystemCalls() { return currentCalls(); }

ScopedFileSystemCalls::ScopedFileSystemCalls(FileSystemCalls calls) : saved_(currentCalls())
{
    auto& now = currentCalls();
    if (calls.write)
        now.write = std::move(calls.write);
    if (calls.fsync)
        now.fsync = std::move(calls.fsync);
    if (calls.rename)
        now.rename = std::move(calls.rename);
}

ScopedFileSystemCalls::~ScopedFileSystemCalls() { currentCalls() = std::move(saved_); }

std::string newFilePath(std::string_view path)
{
    const auto separator = path.find_last_of("/\\");
    const auto nameStart = separator == std::string_view::npos ? 0 : separator + 1;
    const auto dot = path.rfind('.');
    if (dot == std::string_view::npos || dot < nameStart)
        return std::string(path) + ".new";
    return std::string(path.substr(0, dot + 1)) + "new";
}

int writeNewFile(const std::string& newPath, std::string_view bytes, const std::string& modelPath)
{
    if (newPath.empty())
        return ENOENT;
    return writeNewFileFrom(newPath, [bytes](const ByteSink& sink) { return sink(bytes); }, modelPath);
}

int writeNewFileFrom(const std::string& newPath, const ByteProducer& produce, const std::string& modelPath)
{
    if (newPath.empty())
        return ENOENT;
    return writeInPlaceOf(newPath, produce, permissionsFor(modelPath));
}

int replaceWithNew(const std::string& target, const std::string& newPath)
{
    if (target.empty() || newPath.empty())
        return ENOENT;
    struct stat newStat {};
    if (::stat(newPath.c_str(), &newStat) != 0)
        return errno;
    // The link stays a link: the file it leads to is the one replaced.
    std::unique_ptr<char, decltype(&std::free)> resolved(::realpath(target.c_str(), nullptr), &std::free);
    if (!resolved)
        return errno;
    const std::string destination(resolved.get());
    struct stat targetStat {};
    if (::stat(destination.c_str(), &targetStat) != 0)
        return errno;
    if (S_ISDIR(targetStat.st_mode))
        return EISDIR;
    // A file nobody may write is not replaced behind its owner's back, not
    // even by a process that could (root).
    if ((targetStat.st_mode & 0222) == 0)
        return EACCES;
    if (::access(destination.c_str(), W_OK) != 0)
        return errno;
    // The target's permissions may have changed since the ".new" file was written.
    if ((newStat.st_mode & 07777) != (targetStat.st_mode & 07777))
        ::chmod(newPath.c_str(), targetStat.st_mode & 07777);
    if (fileSystemCalls().rename(newPath.c_str(), destination.c_str()) == 0) {
        syncFolder(folderOf(destination));
        return 0;
    }
    const int failure = errno != 0 ? errno : EIO;
    if (failure != EXDEV)
        return failure;
    // The link leads to another file system: copy into place, then drop the ".new" file.
    std::string bytes;
    if (int rc = readWhole(newPath, bytes); rc != 0)
        return rc;
    const auto copyBytes = [&bytes](const ByteSink& sink) { return sink(bytes); };
    if (int rc = writeInPlaceOf(destination, copyBytes, targetStat.st_mode & 07777); rc != 0)
        return rc;
    ::unlink(newPath.c_str());
    return 0;
}

} // namespace dudaz
