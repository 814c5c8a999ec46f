/*
 * Writes the log file and routes messages to whichever log is installed. A DClog writes a time
 * stamp line whenever the clock has moved past its last stamp, then one line per entry with a
 * level letter, a verbosity digit and the pieces. A Log forwards entries to its sink only while
 * on(), and holds library messages in a queue until a successful open() or a given sink lets them
 * through. Each ScopedLogSink pushes itself onto a chain that starts at latestScope(), and every
 * free function goes through installedLog(), which picks the top of that chain or else the
 * program's static log. The log clock is a replaceable function slot.
 */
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

// The program's log, and the latest scope still alive, whose log the free
// functions act on instead.
Log& programLog() {
    static Log log;
    return log;
}

ScopedLogSink*& latestScope() {
    static ScopedLogSink* latest = nullptr;
    return latest;
}

}  // namespace

std::time_t logClock() {
    const auto& clock = clockSlot();
    // An empty slot means the system clock, so the log works without any ScopedLogClock.
    return clock ? clock() : std::time(nullptr);
}

// The old clock is moved out before the new one goes in, and the destructor puts it back. Nested
// ScopedLogClock objects therefore restore each other in reverse order of creation.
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
    // When the conversion fails, the stamp is 24 spaces, so stamp lines keep their width.
    if (!localtime_r(&when, &local)) return std::string(24, ' ');
    char text[64];
    // The %2d pads day 5 to " 5", as ctime does. The resize that follows pads or cuts the text to
    // exactly 24 characters.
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
    // Each 0 threshold becomes 1. With the default {1,1,1,1,0}, level 5 therefore still accepts
    // verbosity 1.
    for (std::size_t i = 0; i < thresholds.size(); ++i)
        thresholds_[i] = thresholds[i] == 0 ? 1 : thresholds[i];
    // A file that could not be opened gets no stamp and no start line, but its thresholds are
    // already set.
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
    // Levels outside 0..5 are dropped without changing suppressed_, so they do not affect the
    // continuation lines that follow.
    if (level < 0 || level > 5) return;
    // A continuation line is indented four spaces. It is dropped when the last message line was
    // dropped.
    if (level == 0) {
        if (suppressed_) return;
        putText("    ");
    } else {
        // Example: level 2 has threshold 1, so an entry at verbosity 2 is dropped, and so are its
        // level-0 continuations.
        if (verbosity <= 0 || verbosity > 9 || verbosity > thresholds_[level - 1]) {
            suppressed_ = true;
            return;
        }
        suppressed_ = false;
        // A stamp is written only once the clock has passed the last stamp, so there is at most
        // one stamp line per second.
        if (stampTime_ < logClock()) writeStamp(true);
        // The index picks 'E' for 1, 'W' for 2, 'Q' for 3, 'I' for 4 and 'D' for 5. The digit
        // stays a single character because verbosity is at most 9 here.
        putChar(" EWQID"[level]);
        putChar('0' + verbosity);
        putText(": ");
    }
    for (std::string_view piece : {p1, p2, p3, p4, p5})
        putText(piece);
    newLine();
    flush();
}

LogSink::~LogSink() = default;

Log::Log() = default;

// A log given a sink counts as installed at once, so its library messages are written directly and
// never queued.
Log::Log(LogSink& sink) : sink_(&sink), entryInstalled_(true) {}

Log::~Log() { close(); }

// A failed open leaves entryInstalled_ as it was, so library messages keep waiting for a later
// successful open.
bool Log::open(const LogSettings& settings) {
    if (!settings.useLog || settings.fileName.empty()) {
        on_ = false;
        return false;
    }
    auto file = std::make_unique<DClog>(settings.fileName);
    if (file->errorState() != DCfile::kUsable) {
        on_ = false;
        return false;
    }
    file_ = std::move(file);
    sink_ = file_.get();
    on_ = true;
    entryInstalled_ = true;
    return true;
}

// Leaves on_ and entryInstalled_ as they are. Later library messages are not queued, and message()
// drops them because there is no sink.
void Log::close() {
    if (file_) file_->close();
    file_.reset();
    sink_ = nullptr;
}

void Log::message(int level, int verbosity, std::string_view p1, std::string_view p2, std::string_view p3,
                  std::string_view p4, std::string_view p5) {
    if (!on()) return;
    sink_->writeEntry(level, verbosity, p1, p2, p3, p4, p5);
}

void Log::library(int level, int verbosity, std::string_view p1, std::string_view p2, std::string_view p3,
                  std::string_view p4, std::string_view p5) {
    if (!entryInstalled_) {
        // Copies: the caller's texts need not outlive the wait for the log.
        queue_.push_back(QueuedMessage{
            level,
            verbosity,
            {std::string(p1), std::string(p2), std::string(p3), std::string(p4), std::string(p5)}});
        return;
    }
    // The queued messages go out before this one, which keeps the original order. The flushing_
    // guard stops the replay, which itself calls library, from starting another flush.
    if (!queue_.empty() && !flushing_) flushQueue();
    message(level, verbosity, p1, p2, p3, p4, p5);
}

void Log::flushQueue() {
    if (!entryInstalled_ || queue_.empty() || flushing_) return;
    flushing_ = true;
    // The queue is moved out and emptied before the replay, so the replayed library calls see no
    // queue and queuedMessages() reads 0.
    std::vector<QueuedMessage> waiting = std::move(queue_);
    queue_.clear();
    for (const QueuedMessage& m : waiting)
        library(m.level, m.verbosity, m.pieces[0], m.pieces[1], m.pieces[2], m.pieces[3], m.pieces[4]);
    flushing_ = false;
}

ScopedLogSink::ScopedLogSink() { install(); }

ScopedLogSink::ScopedLogSink(LogSink& sink) : log_(sink) { install(); }

void ScopedLogSink::install() {
    // below_ keeps the previous top of the chain, which becomes the top again once this scope is
    // unlinked.
    below_ = latestScope();
    latestScope() = this;
}

ScopedLogSink::~ScopedLogSink() {
    // Unlinked wherever it stands: the scopes above it keep theirs.
    for (ScopedLogSink** link = &latestScope(); *link; link = &(*link)->below_)
        if (*link == this) {
            *link = below_;
            break;
        }
}

Log& installedLog() {
    ScopedLogSink* latest = latestScope();
    return latest ? latest->log() : programLog();
}

void logMessage(int level, int verbosity, std::string_view p1, std::string_view p2, std::string_view p3,
                std::string_view p4, std::string_view p5) {
    installedLog().message(level, verbosity, p1, p2, p3, p4, p5);
}

void libraryLog(int level, int verbosity, std::string_view p1, std::string_view p2, std::string_view p3,
                std::string_view p4, std::string_view p5) {
    installedLog().library(level, verbosity, p1, p2, p3, p4, p5);
}

void flushQueue() { installedLog().flushQueue(); }

std::size_t queuedMessages() { return installedLog().queuedMessages(); }

bool openLog(const LogSettings& settings) { return installedLog().open(settings); }

void closeLog() { installedLog().close(); }

bool loggingOn() { return installedLog().on(); }

}  // namespace dudaz
