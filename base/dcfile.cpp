/*
 * Opens files by name without blocking on them, wraps the descriptor in a stdio stream, and keeps
 * the path, its directory and base name, the mode and an error state. Construction and reopen both
 * go through open(), which first drops the old stream and path parts, maps a null path to the
 * standard input or output, and otherwise expands and splits the path before opening it through
 * openRegularFile and fdopen. closeStream is where the stream is released, and it leaves standard
 * streams open. The reader and writer subclasses do byte I/O on that stream; the writer refuses
 * output once the error state is not usable.
 */
#include "base/dcfile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/platform.h"

namespace dudaz {

int openRegularFile(const std::string& openPath, int flags) {
    // O_NONBLOCK makes open(2) return at once on a named pipe (with ENXIO
    // for writing when nobody reads); the type check then turns it away.
    int fd;
    // A signal arriving during open(2) gives EINTR; retrying keeps that from being reported as an
    // open failure.
    do {
        fd = ::open(openPath.c_str(), flags | O_NONBLOCK | O_CLOEXEC | O_NOCTTY, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) return -1;
    // Writing to a device such as /dev/null never waits; reading one might.
    const bool writing = (flags & O_ACCMODE) != O_RDONLY;
    struct stat info {};
    int error = 0;
    // The type is checked on the descriptor with fstat, so it is the type of the file actually
    // opened.
    if (::fstat(fd, &info) != 0)
        error = errno;
    else if (S_ISDIR(info.st_mode))
        error = EISDIR;
    else if (!S_ISREG(info.st_mode) && !(writing && S_ISCHR(info.st_mode)))
        error = EINVAL;
    else if (int status = ::fcntl(fd, F_GETFL); status < 0 || ::fcntl(fd, F_SETFL, status & ~O_NONBLOCK) != 0)
        error = errno;
    // The error is kept aside because close(2) may change errno; it is restored so the caller sees
    // why the file was refused.
    if (error != 0) {
        ::close(fd);
        errno = error;
        return -1;
    }
    return fd;
}

// At construction there is no earlier mode for kSameMode to keep, so it becomes read.
DCfile::DCfile(std::optional<std::string_view> path, int mode) : mode_(mode == kSameMode ? kRead : mode) {
    open(path, mode_);
}

DCfile::DCfile(NameOnly name) : mode_(kRead) { nameOnly(name.path); }

DCfile::DCfile(MaybeOpen file) : mode_(kRead) {
    if (file.open)
        open(file.path, mode_);
    else
        nameOnly(file.path);
}

void DCfile::nameOnly(std::string_view path) {
    path_ = expandEnvironment(path);
    SplitPath split = splitPath(path_);
    directory_ = std::move(split.directory);
    baseName_ = std::move(split.baseName);
}

DCfile::~DCfile() { closeStream(); }

void DCfile::closeStream() {
    // Standard streams are only forgotten, never closed, so stdin and stdout stay usable
    // afterwards.
    if (stream_ && !isStandard_) std::fclose(stream_);
    stream_ = nullptr;
    isStandard_ = false;
}

void DCfile::open(std::optional<std::string_view> path, int mode) {
    error_ = kUsable;
    // With kSameMode the mode stays as it was; reopen relies on this.
    if (mode != kSameMode) mode_ = mode;
    closeStream();
    path_.clear();
    directory_.clear();
    baseName_.clear();
    if (!path) {
        stream_ = mode_ == kWrite ? stdout : stdin;
        isStandard_ = true;
        return;
    }
    const char* modeText = mode_ == kWrite ? "wb" : mode_ == kAppend ? "a+b" : "rb";
    const int flags = mode_ == kWrite    ? O_WRONLY | O_CREAT | O_TRUNC
                      : mode_ == kAppend ? O_RDWR | O_CREAT | O_APPEND
                                         : O_RDONLY;
    // The path parts were cleared above, so an empty path leaves path() empty with error state 1.
    if (path->empty()) {
        error_ = kOpenFailed;
        return;
    }
    path_ = expandEnvironment(*path);
    SplitPath split = splitPath(path_);
    directory_ = std::move(split.directory);
    baseName_ = std::move(split.baseName);
    const int fd = openRegularFile(toOpenPath(path_), flags);
    if (fd >= 0) {
        stream_ = ::fdopen(fd, modeText);
        // If fdopen fails, no stream owns the descriptor, so it is closed here.
        if (!stream_) ::close(fd);
    }
    if (!stream_) error_ = kOpenFailed;
}

int DCfile::errorState() const { return error_; }

bool DCfile::reopen(std::optional<std::string_view> path, bool closeFirst) {
    // The open below always lets go of the old stream; closing first only
    // matters to subclasses that do more in close().
    if (closeFirst) close();
    std::optional<std::string> kept;
    // open() clears path_ before it reads its argument, so a view of path() would be read after it
    // was emptied.
    if (path) kept = std::string(*path);  // the path may be a view of our own
    open(kept ? std::optional<std::string_view>(*kept) : std::nullopt, kSameMode);
    return error_ == kUsable;
}

void DCfile::close() {
    closeStream();
    path_.clear();
}

long DCfile::tell() { return stream_ ? std::ftell(stream_) : -1; }

bool DCfile::seek(long offset, int origin) { return stream_ && std::fseek(stream_, offset, origin) == 0; }

// Seeks to the end and back: at position 10 in a 100-byte file it returns 100 and leaves the
// position at 10.
long DCfile::size() {
    if (!stream_ || error_ == kOpenFailed) return 0;
    long here = std::ftell(stream_);
    if (here < 0 || std::fseek(stream_, 0, SEEK_END) != 0) return 0;
    long end = std::ftell(stream_);
    std::fseek(stream_, here, SEEK_SET);
    return end < 0 ? 0 : end;
}

DCrfile::DCrfile(std::optional<std::string_view> path, int mode) : DCfile(path, mode) {}

std::size_t DCrfile::readBytes(char* into, std::size_t count) {
    if (!stream() || count == 0) return 0;
    return std::fread(into, 1, count, stream());
}

DCwfile::DCwfile(std::string_view path, int mode, int kind) : DCfile(path, mode) { kind_ = kind; }

int DCwfile::putChar(int c) {
    if (!usable()) return -1;
    if (std::fputc(c, stream()) == EOF) return -1;
    // The character is returned as unsigned char, so 0xFF gives 255 and cannot be mistaken for the
    // -1 error.
    return static_cast<unsigned char>(c);
}

// Returns 2 only when both bytes were written.
int DCwfile::newLine() { return putText("\r\n") == 2 ? 2 : -1; }

long DCwfile::putText(std::string_view text) {
    if (!usable()) return -1;
    if (text.empty()) return 0;
    if (std::fwrite(text.data(), 1, text.size(), stream()) != text.size()) return -1;
    return static_cast<long>(text.size());
}

bool DCwfile::flush() { return isOpen() && std::fflush(stream()) == 0; }

}  // namespace dudaz
