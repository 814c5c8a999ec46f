/*
 * Checks the log writer from base/dclog.h; each file test reads the written log back as CRLF lines
 * and compares them whole. The fixture pins the zone to UTC, drives the stamp time from a field
 * the test advances, and installs a fresh closed log so no test sees another's state. The tests
 * cover stamp lines, level letters and thresholds, and the queue that holds library messages until
 * a log is open. They also cover how ScopedLogSink scopes install sinks or logs and restore the
 * right one whatever order they end in.
 */
#include "base/dclog.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <regex>
#include <sstream>
#include <vector>

#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// Splits on CRLF only. A tail without CRLF keeps a "<no CRLF>" mark, so a missing final terminator
// shows up in the comparison; empty text gives no lines.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            lines.push_back(text.substr(start) + "<no CRLF>");
            break;
        }
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

// Each test has a log of its own, closed and with nothing queued, as the
// program's is at start.
class LogFile : public ::testing::Test {
protected:
    // setenv followed by tzset makes local-time conversion use UTC whatever the machine's zone is.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    std::vector<std::string> logLines() const { return linesOf(readFile(dir.path("log.txt"))); }

    TempTree dir;
    std::time_t now = 1796115600;  // Tue Dec 01 09:00:00 2026 UTC
    // The clock reads now through this on each call, so a test moves the stamp time just by
    // changing now.
    ScopedLogClock clock{[this] { return now; }};
    // Installs a log with nothing open; later tests check that the installed log returns to it.
    ScopedLogSink own;
};

TEST(StampText, HasTheFixedTwentyFourCharacterForm) {
    ::setenv("TZ", "UTC", 1);
    ::tzset();
    // The day is padded with a space to two characters, which keeps the stamp at 24 characters.
    EXPECT_EQ(stampText(0), "Thu Jan  1 00:00:00 1970");
    EXPECT_EQ(stampText(1796115600), "Tue Dec  1 09:00:00 2026");
    // 14 * 86400 + 3723 adds 14 days and 1 h 2 min 3 s, so day 1 becomes 15 and 09:00:00 becomes
    // 10:02:03.
    EXPECT_EQ(stampText(1796115600 + 14 * 86400 + 3723), "Tue Dec 15 10:02:03 2026");
}

TEST_F(LogFile, AFreshLogStartsWithAStampAndTheStartLine) {
    {
        // Leaving the block destroys and closes the log before the file is read; the start line
        // carries the default program name and version.
        DClog log(dir.path("log.txt"));
        ASSERT_EQ(log.errorState(), 0);
    }
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"Tue Dec  1 09:00:00 2026", "I1: Starting log for dudaz, cmm000b"}));
}

TEST_F(LogFile, StampLinesOnlyWhenANewSecondBegins) {
    DClog log(dir.path("log.txt"));
    // Entries in the same second as the start share its stamp; a new stamp line appears only once
    // the clock has moved on.
    log.writeEntry(1, 1, "same second");
    log.writeEntry(2, 1, "still");
    now += 1;
    // Level 1 prints as E, 2 as W and 4 as I, each followed by the verbosity.
    log.writeEntry(4, 1, "later");
    EXPECT_EQ(logLines(), (std::vector<std::string>{"Tue Dec  1 09:00:00 2026",
                                                    "I1: Starting log for dudaz, cmm000b", "E1: same second",
                                                    "W1: still", "Tue Dec  1 09:00:01 2026", "I1: later"}));
}

TEST_F(LogFile, ThresholdsDropMessagesAndTheirContinuations) {
    // Thresholds are listed for levels 1 to 5; a message whose verbosity exceeds its level's
    // threshold is dropped. A level 0 line continues the previous message, indented four spaces,
    // and is dropped along with it.
    DClog log(dir.path("log.txt"), "prog", "v1", {1, 2, 1, 1, 0});
    log.writeEntry(1, 2, "dropped: verbosity 2 over threshold 1");
    log.writeEntry(0, 1, "dropped continuation");
    log.writeEntry(2, 2, "kept: threshold 2");
    log.writeEntry(0, 1, "kept continuation");
    log.writeEntry(5, 1, "level 5 at threshold 0 raised to 1");
    log.writeEntry(3, 0, "verbosity 0 is dropped");
    log.writeEntry(0, 1, "so is this");
    // Pieces are joined with nothing between them, and empty ones vanish.
    log.writeEntry(1, 1, "a", {}, "b", {}, "c");
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"Tue Dec  1 09:00:00 2026", "I1: Starting log for prog, v1",
                                        "W2: kept: threshold 2", "    kept continuation",
                                        "D1: level 5 at threshold 0 raised to 1", "E1: abc"}));
}

TEST_F(LogFile, BlankLinesAndAppendingToAnExistingLog) {
    dir.write("log.txt", "old line\r\n");
    { DClog log(dir.path("log.txt"), "p", "v", {1, 1, 1, 1, 1}, true); }
    EXPECT_EQ(logLines(), (std::vector<std::string>{"old line", "", "", "Tue Dec  1 09:00:00 2026",
                                                    "I1: Starting log for p, v"}));
}

TEST_F(LogFile, EarlyLibraryMessagesWaitForTheLogInOrder) {
    // Before any log is open, library messages queue while logMessage calls are dropped.
    libraryLog(2, 1, "first ", std::string("copied"));
    {
        std::string temporary = "second";
        libraryLog(2, 1, temporary);
    }  // the queue keeps its own copies
    EXPECT_EQ(queuedMessages(), 2u);
    logMessage(1, 1, "not open: nothing");
    ASSERT_TRUE(openLog({true, dir.path("log.txt")}));
    EXPECT_TRUE(loggingOn());
    // Opening does not write the queue; it goes out ahead of the next library message, which is
    // why "direct" comes before it.
    EXPECT_EQ(queuedMessages(), 2u);  // still waiting for the next library message
    logMessage(4, 1, "direct");
    libraryLog(1, 1, "third");
    EXPECT_EQ(queuedMessages(), 0u);
    closeLog();
    logMessage(1, 1, "after close: nothing");
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"Tue Dec  1 09:00:00 2026", "I1: Starting log for dudaz, cmm000b",
                                        "I1: direct", "W1: first copied", "W1: second", "E1: third"}));
}

TEST_F(LogFile, FlushQueueWritesWaitingMessages) {
    libraryLog(2, 1, "waiting");
    flushQueue();  // no log yet: stays
    EXPECT_EQ(queuedMessages(), 1u);
    ASSERT_TRUE(openLog({true, dir.path("log.txt")}));
    // Once the log is open, flushQueue writes what waits.
    flushQueue();
    EXPECT_EQ(queuedMessages(), 0u);
    EXPECT_EQ(logLines().back(), "W1: waiting");
}

TEST_F(LogFile, UseLogOffCreatesNothingAndKeepsTheQueue) {
    libraryLog(2, 1, "queued");
    // false asks for no log: opening fails, no file is created, and library messages keep
    // queueing.
    EXPECT_FALSE(openLog({false, dir.path("log.txt")}));
    EXPECT_FALSE(loggingOn());
    logMessage(1, 1, "x");
    libraryLog(2, 1, "also queued");
    EXPECT_EQ(queuedMessages(), 2u);
    EXPECT_FALSE(std::filesystem::exists(dir.path("log.txt")));
}

TEST_F(LogFile, AnUnopenableLogTurnsLoggingOff) {
    // A path in a missing folder fails to open and leaves logging off, with queueing as before.
    EXPECT_FALSE(openLog({true, dir.path("no/such/folder/log.txt")}));
    EXPECT_FALSE(loggingOn());
    libraryLog(2, 1, "queued");
    EXPECT_EQ(queuedMessages(), 1u);
}

// Records every entry it is given, pieces joined.
struct RecordingSink : LogSink {
    // The defaulted == lets vectors of entries be compared by EXPECT_EQ.
    struct Entry {
        int level;
        int verbosity;
        std::string text;
        bool operator==(const Entry&) const = default;
    };
    void writeEntry(int level, int verbosity, std::string_view p1, std::string_view p2, std::string_view p3,
                    std::string_view p4, std::string_view p5) override {
        std::string text;
        for (std::string_view piece : {p1, p2, p3, p4, p5})
            text += piece;
        entries.push_back({level, verbosity, text});
    }
    std::vector<Entry> entries;
};
using Entries = std::vector<RecordingSink::Entry>;

TEST_F(LogFile, AnInstalledSinkTakesEveryEntryUntilTheLogCloses) {
    RecordingSink sink;
    {
        // A sink turns logging on without any file, and library messages go straight to it.
        ScopedLogSink capture(sink);
        EXPECT_TRUE(loggingOn());
        logMessage(2, 3, "a", "b", {}, "c");
        libraryLog(1, 1, "no wait for a sink");
        EXPECT_EQ(queuedMessages(), 0u);
        closeLog();
        EXPECT_FALSE(loggingOn());
        logMessage(1, 1, "closed: nothing");
    }
    EXPECT_EQ(sink.entries, (Entries{{2, 3, "abc"}, {1, 1, "no wait for a sink"}}));
}

TEST_F(LogFile, AScopeHidesTheLogBeforeItAndGivesItBack) {
    RecordingSink outer, inner;
    ScopedLogSink outerScope(outer);
    {
        ScopedLogSink innerScope(inner);
        logMessage(1, 1, "inner");
        {
            // A scope without a sink installs a closed log that hides the inner sink; its queue
            // ends with it, so nothing reaches inner.
            ScopedLogSink silence;
            EXPECT_FALSE(loggingOn());
            logMessage(1, 1, "silenced");
            libraryLog(1, 1, "waits in the silent log and goes with it");
            EXPECT_EQ(queuedMessages(), 1u);
        }
        EXPECT_EQ(queuedMessages(), 0u);
    }
    logMessage(1, 1, "outer");
    EXPECT_EQ(inner.entries, (Entries{{1, 1, "inner"}}));
    EXPECT_EQ(outer.entries, (Entries{{1, 1, "outer"}}));
    // Once the inner scopes end, the installed log is the outer scope's again.
    EXPECT_EQ(&installedLog(), &outerScope.log());
}

TEST_F(LogFile, ScopesMayEndInAnyOrder) {
    RecordingSink first, second, third;
    auto a = std::make_unique<ScopedLogSink>(first);
    auto b = std::make_unique<ScopedLogSink>(second);
    a.reset();  // the older scope goes first: the newer one stays installed
    logMessage(1, 1, "to second");
    {
        ScopedLogSink c(third);
        b.reset();  // ends below the latest
        logMessage(1, 1, "to third");
    }
    EXPECT_EQ(&installedLog(), &own.log());  // back to the fixture's log
    logMessage(1, 1, "nowhere: the fixture's log is closed");
    // The first scope ended before any message, so it got nothing.
    EXPECT_EQ(first.entries, Entries{});
    EXPECT_EQ(second.entries, (Entries{{1, 1, "to second"}}));
    EXPECT_EQ(third.entries, (Entries{{1, 1, "to third"}}));
}

TEST_F(LogFile, EachLogKeepsItsOwnQueue) {
    // Log objects used directly and never installed; the free functions act only on the installed
    // log.
    Log early;
    Log other;
    early.library(2, 1, "early");
    EXPECT_EQ(early.queuedMessages(), 1u);
    EXPECT_EQ(other.queuedMessages(), 0u);
    EXPECT_EQ(queuedMessages(), 0u);  // the installed log is neither
    ASSERT_TRUE(early.open({true, dir.path("log.txt")}));
    // The queued "early" goes out ahead of "then", after the start line that open writes.
    early.library(1, 1, "then");
    early.close();
    EXPECT_EQ(logLines(),
              (std::vector<std::string>{"Tue Dec  1 09:00:00 2026", "I1: Starting log for dudaz, cmm000b",
                                        "W1: early", "E1: then"}));
}

}  // namespace
}  // namespace dudaz::testing
