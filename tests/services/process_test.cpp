/*
 * Tests for turning a command line into words and for starting programs, both detached with
 * startProgram and through a BlockingProcessRunner with startProcess and runCommand. The start
 * tests check the errno on failure, and that a started program never remains a child of the test
 * process. That second check uses waitpid and a scan of /proc for zombie children. A small
 * recorder shell script reports the working folder and each argument it received, so the tests can
 * see exactly what arrived.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <dirent.h>
#include <fstream>
#include <sstream>
#include <csignal>
#include <sys/wait.h>
#include <unistd.h>

#include "services/process.h"
#include "support/log_capture.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// One row of the table: the command text and the words it must split into.
struct SplitCase {
    const char* command;
    std::vector<std::string> words;
};

class SplitCommandWords : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandWords, Splits) { EXPECT_EQ(splitCommandWords(GetParam().command), GetParam().words); }

// Blanks and tabs separate words; double quotes group blanks into a word and are dropped, so a"b
// c"d joins into one word; an empty pair of quotes gives an empty word; shell signs such as ; | $(
// ) and backquotes stay plain text; blank or empty input gives no words.
INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandWords,
    ::testing::Values(SplitCase{"xdg-open", {"xdg-open"}},
                      SplitCase{"  firefox \t --new-window  ", {"firefox", "--new-window"}},
                      SplitCase{"\"/opt/My Browser/run\" --flag", {"/opt/My Browser/run", "--flag"}},
                      SplitCase{"a\"b c\"d", {"ab cd"}}, SplitCase{"run \"\"", {"run", ""}},
                      SplitCase{"a;b|c $(d) `e`", {"a;b|c", "$(d)", "`e`"}}, SplitCase{"   ", {}},
                      SplitCase{"", {}}));

// An empty argument vector returns no pid and sets errno to EINVAL.
TEST(StartProgram, EmptyVectorStartsNothing) {
    EXPECT_FALSE(startProgram({}).has_value());
    EXPECT_EQ(errno, EINVAL);
}

// A program that does not exist is reported through errno as ENOENT, not as a started pid.
TEST(StartProgram, MissingProgramIsReported) {
    EXPECT_FALSE(startProgram({"/nonexistent/dudaz-no-such-program"}).has_value());
    EXPECT_EQ(errno, ENOENT);
}

// A bare name is looked up on PATH.
TEST(StartProgram, ProgramOnThePathStarts) {
    const std::optional<int> pid = startProgram({"true"});
    ASSERT_TRUE(pid.has_value());
    EXPECT_GT(*pid, 0);
}

// Process ids of this process's children that have ended but were never
// collected, read from /proc.
std::vector<int> zombieChildren() {
    std::vector<int> zombies;
    DIR* proc = ::opendir("/proc");
    if (!proc) return zombies;
    while (const dirent* entry = ::readdir(proc)) {
        // Entries such as "." or "self" give 0 from atoi and are skipped.
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0) continue;
        std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
        std::string line;
        std::getline(stat, line);
        // pid (name) state ppid ...; the name may hold blanks and ')'.
        const std::size_t close = line.rfind(')');
        // A process that ended between readdir and the read leaves an empty line, and no ')' is
        // found.
        if (close == std::string::npos) continue;
        std::istringstream rest(line.substr(close + 1));
        char state = 0;
        int parent = 0;
        rest >> state >> parent;
        if (state == 'Z' && parent == ::getpid()) zombies.push_back(pid);
    }
    ::closedir(proc);
    return zombies;
}

TEST(StartProgram, LeavesNoChildBehindToBecomeAZombie) {
    // The program is not this process's child, so nothing of it can linger
    // here, however long it runs or whenever it ends.
    for (const std::vector<std::string>& argv :
         {std::vector<std::string>{"sleep", "30"}, std::vector<std::string>{"true"}}) {
        const std::optional<int> pid = startProgram(argv);
        ASSERT_TRUE(pid.has_value()) << argv.front();
        errno = 0;
        // WNOHANG keeps waitpid from blocking; -1 with ECHILD shows the pid is not a child of this
        // process.
        EXPECT_EQ(::waitpid(*pid, nullptr, WNOHANG), -1) << argv.front();
        EXPECT_EQ(errno, ECHILD) << argv.front();
        // The sleeping program is stopped so it does not run on for 30 seconds; it cannot be
        // waited for here.
        if (argv.front() == "sleep") ::kill(*pid, SIGTERM);
    }
    EXPECT_EQ(zombieChildren(), std::vector<int>{});
}

// Runs a small shell script file of the test's own (the program under test
// never starts a shell; the test uses one to see what a program receives).
struct Recorder {
    testing::TempTree dir;
    // The script takes the output file first, writes the working folder, then one bracketed line
    // per remaining argument, and exits with 7.
    std::string script = dir.write("record.sh",
                                   "#!/bin/sh\n"
                                   "out=\"$1\"; shift\n"
                                   "pwd > \"$out\"\n"
                                   "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$out\"; done\n"
                                   "exit 7\n");
    std::string out = dir.path("args.txt");
    // The written file must be executable to be started directly.
    Recorder() { std::filesystem::permissions(script, std::filesystem::perms::owner_all); }
};

TEST(BlockingRunner, ArgumentsArriveWholeAndTheFolderIsUsed) {
    Recorder r;
    r.dir.makeFolder("work dir");
    BlockingProcessRunner runner;
    // Arguments with blanks, $HOME, shell signs and an empty string are passed as they are;
    // brackets in the output show each one arrived whole and unexpanded.
    const ProcessOutcome outcome =
        startProcess(runner, {r.script, r.out, "/a path/with blanks.ini", "$HOME", "x;y|z", ""},
                     r.dir.path("work dir"), false, true);
    EXPECT_EQ(outcome.end, ProcessEnd::Exited);
    EXPECT_EQ(outcome.exitStatus, 7);
    // The first line is the working folder, which shows the given folder was used.
    EXPECT_EQ(testing::readFile(r.out),
              r.dir.path("work dir") + "\n[/a path/with blanks.ini]\n[$HOME]\n[x;y|z]\n[]\n");
}

TEST(BlockingRunner, NotWaitingReturnsAtOnce) {
    BlockingProcessRunner runner;
    // With the last argument false the call returns Started at once, with no exit status.
    const ProcessOutcome outcome = runCommand(runner, {"sleep", "1"}, true, false);
    EXPECT_EQ(outcome.end, ProcessEnd::Started);
    EXPECT_FALSE(outcome.exitStatus.has_value());
}

TEST(StartProcess, FailedStartIsLoggedAndNothingWaitedFor) {
    LogCapture log;
    BlockingProcessRunner runner;
    const ProcessOutcome outcome = startProcess(runner, {"/nonexistent/dudaz-child"}, {}, false, true);
    EXPECT_EQ(outcome.end, ProcessEnd::NotStarted);
    EXPECT_EQ(outcome.error, ENOENT);
    // The log line gives the program and the system's error text.
    EXPECT_TRUE(log.has("E1: Cannot start /nonexistent/dudaz-child: No such file or directory"))
        << ::testing::PrintToString(log.lines());

    // A working folder that does not exist also stops the start, with a nonzero error.
    const ProcessOutcome badFolder = startProcess(runner, {"true"}, "/nonexistent/folder", false, true);
    EXPECT_EQ(badFolder.end, ProcessEnd::NotStarted);
    EXPECT_NE(badFolder.error, 0);
}

TEST(RunCommand, EmptyCommandDoesNothing) {
    LogCapture log;
    BlockingProcessRunner runner;
    // An empty command is neither started nor logged.
    EXPECT_EQ(runCommand(runner, {}, false, true).end, ProcessEnd::NotStarted);
    EXPECT_TRUE(log.lines().empty());
}

}  // namespace
}  // namespace dudaz::testing
