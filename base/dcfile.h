#pragma once
// Files with a path, a stream, an error state and the directory and base name
// of the path. DCrfile reads, DCwfile writes; the ini reader (DCirfile), the
// ini updater (DCpfile) and the log (DClog) build on them.

#include <cstdio>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace dudaz {

/// Opens `openPath` (a path as handed to open(2)) with `flags` (O_RDONLY,
/// O_WRONLY | O_CREAT | O_TRUNC, ...) without ever waiting on it, and accepts
/// a regular file only (for writing also a character device such as
/// /dev/null): a named pipe without a writer, a device or a socket named
/// where an ini file belongs would otherwise hold the program in open(2) or
/// read(2) for good. Every file the program reads or writes by name is
/// opened here.
/// Returns the descriptor (close-on-exec, in blocking mode again), or -1 with
/// errno set: EISDIR for a folder, EINVAL for any other file that is not a
/// regular file, else the error of open(2).
int openRegularFile(const std::string& openPath, int flags);

class DCfile {
public:
    // Modes: 0 read ("rb"), 1 write ("wb"), 3 append ("a+b"); 4 passed to an
    // open stands for the mode given at construction.
    static constexpr int kRead = 0;
    static constexpr int kWrite = 1;
    static constexpr int kAppend = 3;
    static constexpr int kSameMode = 4;

    // Error states.
    static constexpr int kUsable = 0;
    static constexpr int kOpenFailed = 1;
    static constexpr int kBadFormat = 2;
    static constexpr int kEmptyOrShort = 3;

    /// Opens the path (after %name% references are expanded; '\' and '/' both
    /// separate folders) with the mode. A null path is the standard output for
    /// mode 1, else the standard input. Failure shows in errorState(): 1 when
    /// the path is empty, cannot be opened or is not a regular file (see
    /// openRegularFile).
    DCfile(std::optional<std::string_view> path, int mode);
    virtual ~DCfile();
    DCfile(const DCfile&) = delete;
    DCfile& operator=(const DCfile&) = delete;

    /// 0 usable, 1 open failed, 2 format, 3 empty / short read.
    virtual int errorState() const;
    /// Closes first when asked, then opens the new path with the stored mode.
    /// Returns false when the new path could not be opened (error state 1).
    virtual bool reopen(std::optional<std::string_view> path, bool closeFirst);
    /// Closes the stream and forgets the path; never fails.
    virtual void close();
    /// Current position, or -1 when there is no stream.
    virtual long tell();
    /// Moves the position (origin SEEK_SET, SEEK_CUR, SEEK_END); false on
    /// failure or without a stream.
    virtual bool seek(long offset, int origin);
    /// Length in bytes, position unchanged; 0 when not usable or unknown.
    virtual long size();

    /// The path as opened, after environment references were replaced; empty
    /// for a standard stream or after close.
    const std::string& path() const { return path_; }
    /// The path up to and including its last '\', '/' or ':'; may be empty.
    const std::string& directory() const { return directory_; }
    /// The file name after the directory, without its last extension.
    const std::string& baseName() const { return baseName_; }
    int mode() const { return mode_; }
    bool isOpen() const { return stream_ != nullptr; }
    /// True when the stream is the standard input or output.
    bool isStandardStream() const { return isStandard_; }

protected:
    /// A file known by its path only: nothing is opened (for a reader handed
    /// the bytes of the file, which were read already). The path is expanded
    /// and split as an open does; the error state is 0.
    struct NameOnly {
        std::string_view path;
    };
    explicit DCfile(NameOnly name);
    /// Opens the path for reading as the public constructor does when
    /// `open`, else knows it by name only (NameOnly).
    struct MaybeOpen {
        std::string_view path;
        bool open;
    };
    explicit DCfile(MaybeOpen file);

    std::FILE* stream() const { return stream_; }
    void setErrorState(int state) { error_ = state; }
    /// The open algorithm shared by construction and reopen.
    void open(std::optional<std::string_view> path, int mode);

    int kind_ = 0;  // set by DCwfile

private:
    void closeStream();
    void nameOnly(std::string_view path);

    std::string path_;
    std::string directory_;
    std::string baseName_;
    int mode_ = kRead;
    int error_ = kUsable;
    std::FILE* stream_ = nullptr;  // closed in closeStream(); never a standard stream's owner
    bool isStandard_ = false;
};

/// A file opened for reading.
class DCrfile : public DCfile {
public:
    explicit DCrfile(std::optional<std::string_view> path, int mode = kRead);

    /// Reads up to `count` bytes at the current position into `into`; returns
    /// how many were read (0 without a stream).
    std::size_t readBytes(char* into, std::size_t count);

protected:
    explicit DCrfile(NameOnly name) : DCfile(name) {}
    explicit DCrfile(MaybeOpen file) : DCfile(file) {}
};

/// A file opened for writing: mode 1 (created or emptied) or 3 (append). The
/// log is its one user and writes through these operations only.
class DCwfile : public DCfile {
public:
    DCwfile(std::string_view path, int mode = kWrite, int kind = 0);

    /// Writes one character; returns it, or -1 when the file is in error.
    int putChar(int c);
    /// Writes a carriage return and a line feed; -1 when the file is in error.
    int newLine();
    /// Writes the text; returns the count written (0 for an empty text) or -1
    /// when the file is in error or a write fails.
    long putText(std::string_view text);
    /// Flushes the stream; false on failure.
    bool flush();

private:
    bool usable() const { return errorState() == kUsable && isOpen(); }
};

}  // namespace dudaz
