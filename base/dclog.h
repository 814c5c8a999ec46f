#pragma once
// The log: one line per message, with a level letter, a verbosity digit and a
// time stamp line whenever a new second begins. Library code logs through
// libraryLog, which holds messages back until the log is open.
//
// Entries go to a LogSink; the file log (DClog) is the program's. A Log holds
// the sink it writes to, whether logging is on and the library messages still
// waiting. The free functions below (logMessage, libraryLog, openLog, ...)
// act on the installed Log: the program's own unless a ScopedLogSink has
// installed another for its lifetime, as tests do to capture or silence it.

#include <array>
#include <cstddef>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "base/dcfile.h"

namespace dudaz {

inline constexpr std::string_view kProgramName = "dudaz";
inline constexpr std::string_view kVersionText = "cmm000b";

/// Where log entries go.
class LogSink {
public:
    virtual ~LogSink();
    /// One message line (level 1 .. 5) or continuation line (level 0) made
    /// of up to five pieces; an empty piece is skipped.
    virtual void writeEntry(int level, int verbosity, std::string_view p1 = {}, std::string_view p2 = {},
                            std::string_view p3 = {}, std::string_view p4 = {}, std::string_view p5 = {}) = 0;
};

/// The log file. Lines end with CR LF and are flushed one by one.
class DClog : public DCwfile, public LogSink {
public:
    /// Opens the file for appending; writes (two empty lines with blankLines,)
    /// a time stamp line and "I1: Starting log for <program>, <version>".
    /// Thresholds are for levels 1 .. 5; a 0 becomes 1. Failure shows in
    /// errorState() (1 when the file cannot be opened).
    DClog(std::string_view fileName, std::string_view programName = kProgramName,
          std::string_view version = kVersionText, std::array<int, 5> thresholds = {1, 1, 1, 1, 0},
          bool blankLines = false);

    /// Writes one message line (level 1 .. 5) or continuation line (level 0),
    /// unless the verbosity is above the level's threshold; a continuation of
    /// a dropped message is dropped too. Empty pieces are skipped.
    void writeEntry(int level, int verbosity, std::string_view p1 = {}, std::string_view p2 = {},
                    std::string_view p3 = {}, std::string_view p4 = {}, std::string_view p5 = {}) override;
    /// Writes the 24-character local time ("Tue Dec 15 03:25:58 2026"), ending
    /// the line when asked.
    void writeStamp(bool endLine);

private:
    std::time_t stampTime_ = 0;
    std::array<int, 5> thresholds_{};
    bool suppressed_ = false;
};

/// The 24-character text of a time in local time, as C's ctime gives it in
/// the C locale, without the line feed.
std::string stampText(std::time_t when);

/// The clock of the log; tests replace it for the life of the object.
class ScopedLogClock {
public:
    explicit ScopedLogClock(std::function<std::time_t()> clock);
    ~ScopedLogClock();
    ScopedLogClock(const ScopedLogClock&) = delete;
    ScopedLogClock& operator=(const ScopedLogClock&) = delete;

private:
    std::function<std::time_t()> previous_;
};

/// The current time by the log's clock.
std::time_t logClock();

struct LogSettings {
    bool useLog = true;
    std::string fileName = "_cmlog.txt";
};

/// One log: the sink it writes to (a file log it opened, or a sink it was
/// given), whether logging is on, and the library messages that wait until
/// it has somewhere to write them.
class Log {
public:
    /// Closed, with logging on: library messages wait for open().
    Log();
    /// Writing to `sink`, which must outlive the log or its close().
    explicit Log(LogSink& sink);
    ~Log();
    Log(const Log&) = delete;
    Log& operator=(const Log&) = delete;

    /// Opens the file log when settings allow; from then on library messages
    /// are written too. Returns false (and logging is off) when useLog is off
    /// or the file cannot be opened.
    bool open(const LogSettings& settings);
    /// Closes the file log (or lets go of the sink); later messages are not
    /// written.
    void close();
    /// Whether messages are written: logging is on and there is a sink.
    bool on() const { return on_ && sink_ != nullptr; }

    /// Writes one entry; nothing when logging is off or the log is closed.
    void message(int level, int verbosity, std::string_view p1 = {}, std::string_view p2 = {},
                 std::string_view p3 = {}, std::string_view p4 = {}, std::string_view p5 = {});
    /// Queues copies of the pieces until the log has been opened once;
    /// afterwards writes any queued messages first, then this one.
    void library(int level, int verbosity, std::string_view p1 = {}, std::string_view p2 = {},
                 std::string_view p3 = {}, std::string_view p4 = {}, std::string_view p5 = {});
    /// Writes out the queued messages, in order, once the log has been opened.
    void flushQueue();
    /// Number of messages waiting in the queue.
    std::size_t queuedMessages() const { return queue_.size(); }

private:
    struct QueuedMessage {
        int level;
        int verbosity;
        std::string pieces[5];
    };
    std::unique_ptr<DClog> file_;  // the file log open() opened
    LogSink* sink_ = nullptr;      // where entries go: file_ or a given sink
    bool on_ = true;
    bool entryInstalled_ = false;  // library messages no longer wait
    bool flushing_ = false;
    std::vector<QueuedMessage> queue_;
};

/// Installs a log for its own lifetime: the free functions below act on the
/// log of the latest scope still alive, or on the program's when none is.
/// Scopes may end in any order (a test replacing one harness with the next
/// makes the new one before the old one goes). Without a sink the log starts
/// closed, as the program's does (nothing is written unless openLog is
/// called in the scope, and waiting library messages go with it); with one,
/// every entry goes to that sink.
class ScopedLogSink {
public:
    ScopedLogSink();
    explicit ScopedLogSink(LogSink& sink);
    ~ScopedLogSink();
    ScopedLogSink(const ScopedLogSink&) = delete;
    ScopedLogSink& operator=(const ScopedLogSink&) = delete;

    Log& log() { return log_; }

private:
    void install();

    Log log_;
    ScopedLogSink* below_ = nullptr;  // the scope installed before this one
};

/// The installed log: the latest living ScopedLogSink's, else the program's.
Log& installedLog();

/// Pieces: up to five; an empty string_view stands for a null piece and is
/// skipped. Writes nothing when logging is off or the log is not open.
void logMessage(int level, int verbosity, std::string_view p1 = {}, std::string_view p2 = {},
                std::string_view p3 = {}, std::string_view p4 = {}, std::string_view p5 = {});
/// Queues copies of the pieces until the log is open; afterwards writes any
/// queued messages first, then this one.
void libraryLog(int level, int verbosity, std::string_view p1 = {}, std::string_view p2 = {},
                std::string_view p3 = {}, std::string_view p4 = {}, std::string_view p5 = {});
/// Writes out the queued messages, in order, when the log is open.
void flushQueue();
/// Number of messages waiting in the queue.
std::size_t queuedMessages();

/// Opens the log when settings allow. Returns false (and logging is off for
/// the run) when useLog is off or the file cannot be opened.
bool openLog(const LogSettings& settings);
/// Closes the log; later messages are not written.
void closeLog();
bool loggingOn();

}  // namespace dudaz
