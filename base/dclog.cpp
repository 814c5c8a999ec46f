#include "base/dclog.h"

#include <cstdio>
#include <memory>
#include <vector>

namespace dudaz {

namespace {

std::function<std::time_t()>& clockSlot() {
    static std::function<std::time_t()> clock;
    return clock;
}

// The process-wide log state: the one log, whether logging is on, whether
// libraryLog has somewhere to go yet, and the messages waiting for it.
struct QueuedMessage {
    int level;
    int verbosity;
    std::string pieces[5];
};

struct LogState {
    std::unique_ptr<DClog> log;
    bool on = true;
    bool entryInstalled = false;
    bool flushing = false;
    std::vector<QueuedMessage> queue;
};

LogState& state() {
    static LogState s;
    return s;
}

}  // namespace

std::time_t logClock() {
    const auto& clock = clockSlot();
    return clock ? clock() : std::time(nullptr);
}

ScopedLogClock::ScopedLogClock(std::function<std::time_t()> clock) : previous_(std::move(clockSlot())) {
    clockSlot() = std::move(clock);
}

ScopedLogClock::~ScopedLogClock() { clockSlot() = std::move(previous_); }

std::string stampText(std::time_t when) {
    // The C library's fixed form, written out here so that no locale can
    // change the names.
    static const char* const days[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    static const char* const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    std::tm local{};
    if (!localtime_r(&when, &local)) return std::string(24, ' ');
    char text[64];
    std::snprintf(text, sizeof text, "%s %s %2d %02d:%02d:%02d %4d", days[local.tm_wday % 7],
                  months[local.tm_mon % 12], local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec,
                  local.tm_year + 1900);
    std::string result(text);
    result.resize(24, ' ');
    return result;
}

DClog::DClog(std::string_view fileName, std::string_view programName, std::string_view version,
             std::array<int, 5> thresholds, bool blankLines)
    : DCwfile(fileName, kAppend, 4) {
    stampTime_ = logClock();
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        thresholds_[i] = thresholds[i] == 0 ? 1 : thresholds[i];
    if (errorState() != kUsable) return;
    if (blankLines) {
        newLine();
        newLine();
    }
    writeStamp(true);
    writeEntry(4, 1, "Starting log for ", programName, ", ", version);
}

void DClog::writeStamp(bool endLine) {
    stampTime_ = logClock();
    putText(stampText(stampTime_));
    if (endLine) newLine();
    flush();
}

void DClog::writeEntry(int level, int verbosity, std::string_view p1, std::string_view p2,
                       std::string_view p3, std::string_view p4, std::string_view p5) {
    if (level < 0 || level > 5) return;
    if (level == 0) {
        if (suppressed_) return;
        putText("    ");
    } else {
        if (verbosity <= 0 || verbosity > 9 || verbosity > thresholds_[level - 1]) {
            suppressed_ = true;
            return;
        }
        suppressed_ = false;
        if (stampTime_ < logClock()) writeStamp(true);
        putChar(" EWQID"[level]);
        putChar('0' + verbosity);
        putText(": ");
    }
    for (std::string_view piece : {p1, p2, p3, p4, p5})
        putText(piece);
    newLine();
    flush();
}

void logMessage(int level, int verbosity, std::string_view p1, std::string_view p2, std::string_view p3,
                std::string_view p4, std::string_view p5) {
    LogState& s = state();
    if (!s.on || !s.log) return;
    s.log->writeEntry(level, verbosity, p1, p2, p3, p4, p5);
}

void libraryLog(int level, int verbosity, std::string_view p1, std::string_view p2, std::string_view p3,
                std::string_view p4, std::string_view p5) {
    LogState& s = state();
    if (!s.entryInstalled) {
        // Copies: the caller's texts need not outlive the wait for the log.
        s.queue.push_back(QueuedMessage{
            level,
            verbosity,
            {std::string(p1), std::string(p2), std::string(p3), std::string(p4), std::string(p5)}});
        return;
    }
    if (!s.queue.empty() && !s.flushing) flushQueue();
    logMessage(level, verbosity, p1, p2, p3, p4, p5);
}

void flushQueue() {
    LogState& s = state();
    if (!s.entryInstalled || s.queue.empty() || s.flushing) return;
    s.flushing = true;
    std::vector<QueuedMessage> waiting = std::move(s.queue);
    s.queue.clear();
    for (const QueuedMessage& m : waiting)
        libraryLog(m.level, m.verbosity, m.pieces[0], m.pieces[1], m.pieces[2], m.pieces[3], m.pieces[4]);
    s.flushing = false;
}

std::size_t queuedMessages() { return state().queue.size(); }

bool openLog(const LogSettings& settings) {
    LogState& s = state();
    if (!settings.useLog || settings.fileName.empty()) {
        s.on = false;
        return false;
    }
    auto log = std::make_unique<DClog>(settings.fileName);
    if (log->errorState() != DCfile::kUsable) {
        s.on = false;
        return false;
    }
    s.log = std::move(log);
    s.on = true;
    s.entryInstalled = true;
    return true;
}

void closeLog() {
    LogState& s = state();
    if (s.log) s.log->close();
    s.log.reset();
}

bool loggingOn() { return state().on && state().log != nullptr; }

void resetLogState() {
    LogState& s = state();
    s.log.reset();
    s.on = true;
    s.entryInstalled = false;
    s.flushing = false;
    s.queue.clear();
}

}  // namespace dudaz
