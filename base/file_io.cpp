/*
 * POSIX file helpers whose writes, fsyncs and renames go through a replaceable call table.
 * writeFileInPlace is the main path: it makes a locked temporary file beside the destination,
 * fills it through writeAll, fsyncs it, renames it into place and only then calls keep(), so every
 * earlier failure lets the destructor unlink the temporary. removeDeadTemporaries uses that lock
 * to tell abandoned temporaries from live ones.
 */
#include "base/file_io.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <memory>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace dudaz {
namespace {

FileSystemCalls realCalls() {
    FileSystemCalls calls;
    calls.write = [](int fd, const void* data, std::size_t size) { return ::write(fd, data, size); };
    calls.fsync = [](int fd) { return ::fsync(fd); };
    calls.rename = [](const char* from, const char* to) { return std::rename(from, to); };
    return calls;
}

// One process-wide table, not one per thread: ScopedFileSystemCalls edits this instance in place.
FileSystemCalls& currentCalls() {
    static FileSystemCalls calls = realCalls();
    return calls;
}

int errnoOr(int fallback) { return errno != 0 ? errno : fallback; }

}  // namespace

const FileSystemCalls& fileSystemCalls() { return currentCalls(); }

// saved_ copies the whole table first, so the destructor restores exactly what an outer scope had
// installed.
ScopedFileSystemCalls::ScopedFileSystemCalls(FileSystemCalls calls) : saved_(currentCalls()) {
    auto& now = currentCalls();
    if (calls.write) now.write = std::move(calls.write);
    if (calls.fsync) now.fsync = std::move(calls.fsync);
    if (calls.rename) now.rename = std::move(calls.rename);
}

ScopedFileSystemCalls::~ScopedFileSystemCalls() { currentCalls() = std::move(saved_); }

// Self-move is guarded because reset() would close the descriptor that release() then hands back.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

int FileDescriptor::release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
}

// fd_ is cleared even when close fails, so the descriptor is never closed twice.
int FileDescriptor::reset() {
    if (fd_ < 0) return 0;
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errnoOr(EIO);
}

std::string folderOf(const std::string& path) {
    const auto slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

std::string fileNameOf(const std::string& path) {
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

int writeAll(int fd, std::string_view bytes) {
    const auto& calls = fileSystemCalls();
    std::size_t done = 0;
    while (done < bytes.size()) {
        // Cleared so that a failing write seam that sets no errno yields EIO rather than a stale
        // value.
        errno = 0;
        const ssize_t n = calls.write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errnoOr(EIO);
        }
        // A write that takes nothing would loop forever, so it counts as a full disk.
        if (n == 0) return ENOSPC;
        done += static_cast<std::size_t>(n);
    }
    return 0;
}

int readWhole(const std::string& path, std::string& out) {
    // O_NONBLOCK keeps the open from hanging on a FIFO; out is left untouched when the open fails.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!file.valid()) return errno;
    out.clear();
    char chunk[65536];
    for (;;) {
        const ssize_t n = ::read(file.get(), chunk, sizeof chunk);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return 0;
        out.append(chunk, static_cast<std::size_t>(n));
    }
}

void syncFolder(const std::string& folder) {
    FileDescriptor dir(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (dir.valid()) fileSystemCalls().fsync(dir.get());
}

int renameNoReplace(const std::string& from, const std::string& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    // EINVAL or ENOSYS mean no-replace renaming is unsupported here; any other errno, EEXIST
    // included, is the answer.
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // The file system cannot rename without replacing: link, which never
    // replaces either, then drop the old name.
    if (::link(from.c_str(), to.c_str()) != 0) return errno;
    ::unlink(from.c_str());
    return 0;
}

TemporaryFile::TemporaryFile(const std::string& folder, const std::string& base, std::string_view tag) {
    // mkostemp fills the six trailing X characters, which isTemporaryName counts: for base "a.ini"
    // the name is ".a.ini.dudaz-" plus six characters.
    std::string pattern = folder + "/." + base + "." + std::string(tag) + "XXXXXX";
    const int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0) {
        error_ = errnoOr(EIO);
        return;
    }
    path_ = std::move(pattern);
    file_ = FileDescriptor(fd);
    // Held until the file is closed or its writer dies.
    ::flock(fd, LOCK_EX | LOCK_NB);
}

TemporaryFile::~TemporaryFile() {
    // The descriptor closes after this body, as file_ is destroyed, which releases the lock.
    if (!path_.empty()) ::unlink(path_.c_str());
}

int TemporaryFile::fill(const ByteProducer& produce, mode_t mode) {
    if (error_ != 0) return error_;
    if (::fchmod(file_.get(), mode) != 0) return errnoOr(EIO);
    const int fd = file_.get();
    if (int rc = produce([fd](std::string_view bytes) { return writeAll(fd, bytes); }); rc != 0) return rc;
    errno = 0;
    if (fileSystemCalls().fsync(fd) != 0) return errnoOr(EIO);
    return 0;
}

bool isTemporaryName(std::string_view name, std::string_view base, std::string_view tag) {
    // Checks shape only: for base "a.ini" and tag "dudaz-", fixed is 1 + 5 + 1 + 6 = 13, so the
    // name must be 19 characters long.
    const std::size_t fixed = 1 + base.size() + 1 + tag.size();
    if (name.size() != fixed + 6 || name[0] != '.') return false;
    return name.substr(1, base.size()) == base && name[1 + base.size()] == '.' &&
           name.substr(2 + base.size(), tag.size()) == tag;
}

int removeDeadTemporaries(const std::string& folder, const std::string& base, std::string_view tag) {
    std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), &::closedir);
    if (!dir) return 0;
    int removed = 0;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string name = entry->d_name;
        if (!isTemporaryName(name, base, tag)) continue;
        const std::string path = folder + "/" + name;
        // O_NOFOLLOW and the regular-file check keep links and other objects with a matching name
        // from removal.
        FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK));
        struct stat st {};
        if (!file.valid() || ::fstat(file.get(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        // A writer that is alive holds the lock.
        if (::flock(file.get(), LOCK_EX | LOCK_NB) != 0) continue;
        if (::unlink(path.c_str()) == 0) ++removed;
    }
    return removed;
}

const char* byteOrderMarkProblem(std::string_view bytes) {
    // The four-byte mark needs an explicit length because it begins with NUL bytes, at which a
    // plain literal would stop.
    const auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
    if (starts(std::string_view("\x00\x00\xFE\xFF", 4)) || starts("\xFF\xFE") || starts("\xFE\xFF"))
        return "it is UTF-16 or UTF-32 text";
    return nullptr;
}

const char* whyNotIniText(std::string_view bytes) {
    if (const char* why = byteOrderMarkProblem(bytes)) return why;
    if (std::memchr(bytes.data(), '\0', bytes.size()) != nullptr) return kHoldsNulBytes;
    return nullptr;
}

int writeFileInPlace(const std::string& destination, const ByteProducer& produce, mode_t mode, bool replace) {
    if (destination.empty()) return ENOENT;
    TemporaryFile temporary(folderOf(destination), fileNameOf(destination), kTemporaryTag);
    if (int rc = temporary.fill(produce, mode); rc != 0) return rc;
    if (replace) {
        errno = 0;
        // Only the replacing rename goes through the seam; renameNoReplace calls the system
        // directly.
        if (fileSystemCalls().rename(temporary.path().c_str(), destination.c_str()) != 0) return errnoOr(EIO);
    } else if (int rc = renameNoReplace(temporary.path(), destination); rc != 0) {
        return rc;
    }
    temporary.keep();
    syncFolder(folderOf(destination));
    return 0;
}

}  // namespace dudaz
