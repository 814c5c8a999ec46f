#pragma once
// The log: one line per message, with a level letter, a verbosity digit and a
// time stamp line whenever a new second begins. Library code logs through
// libraryLog, which holds messages back until the log is open.

#include <array>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "base/dcfile.h"

namespace dudaz {

inline constexpr std::string_view kProgramName = "dudaz";
inline constexpr std::string_view kVersionText = "cmm000b";

/// The log file. Lines end with CR LF and are flushed one by one.
class DClog : public DCwfile {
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
                    std::string_view p3 = {}, std::string_view p4 = {}, std::string_view p5 = {});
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

struct LogSettings {
    bool useLog = true;
    std::string fileName = "_cmlog.txt";
};
/// Opens the log when settings allow. Returns false (and logging is off for
/// the run) when useLog is off or the file cannot be opened.
bool openLog(const LogSettings& settings);
/// Closes the log; later messages are not written.
void closeLog();
bool loggingOn();
/// Test hook: forget the log, the queue and the entry point, as at process
/// start.
void resetLogState();

}  // namespace dudaz
