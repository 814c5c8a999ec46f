#pragma once
// Starting other programs. Nothing here goes through a shell: a program is
// started from an argument vector, so text taken from ini files or typed by
// the user reaches it as data, never as a command line to be interpreted.
#include <optional>
#include <string>
#include <vector>

namespace dudaz {

/// Splits a command text into words. Blanks and tabs separate words; a pair of
/// double quotes groups blanks into a word and is removed. Nothing else is
/// special (no variables, no redirection, no escapes).
/// Returns an empty vector for a text holding only blanks.
std::vector<std::string> splitCommandWords(const std::string& command);

/// Starts argv[0] (looked up on PATH when it holds no '/') with the arguments
/// argv[1..], without a shell and without waiting for it. The program is not
/// left a child of this process (a go-between starts it and is waited for),
/// so it never lingers as a zombie.
/// Returns the program's process id; std::nullopt when argv is empty or the
/// program cannot be started (errno then holds the reason).
std::optional<int> startProgram(const std::vector<std::string>& argv);

/// Starts argv[0] with the arguments argv[1..] in `folder` (empty: the
/// current one) as a child of this process, without a shell; the caller
/// must wait for it. Returns 0 and sets pid, or the errno value of the failure.
int spawnChild(const std::vector<std::string>& argv, const std::string& folder, int& pid);

/// How a started program ended, as far as its caller waited for it.
enum class ProcessEnd {
    NotStarted,     // the program could not be started (error says why)
    Started,        // started, and not waited for
    Exited,         // ended while it was waited for
    Interrupted,    // Ctrl+C ended the wait; the program goes on running
    QuitRequested,  // a request to quit ended the wait; the program goes on
    WaitFailed,     // the wait itself failed; the program may still run
};

struct ProcessRequest {
    std::vector<std::string> argv;  // argv[0] is the program; never a command line
    std::string folder;             // where it runs; empty for the current folder
    bool hidden = false;            // no main window wanted (a hint only on Linux)
    bool wait = false;              // wait for the program to end
};

struct ProcessOutcome {
    ProcessEnd end = ProcessEnd::NotStarted;
    int error = 0;                  // errno of a failed start
    std::optional<int> exitStatus;  // when it exited while waited for
};

/// Starts programs and waits for them. The dialog's runner keeps handling
/// the dialog's events while it waits; a runner without an event loop
/// simply blocks.
class ProcessRunner {
public:
    virtual ~ProcessRunner() = default;
    virtual ProcessOutcome run(const ProcessRequest& request) = 0;
};

/// A runner for a program without an event loop: starts through
/// posix_spawn and, when asked to wait, blocks until the program ends.
class BlockingProcessRunner final : public ProcessRunner {
public:
    ProcessOutcome run(const ProcessRequest& request) override;
};

/// Starts argv[0] with the arguments argv[1..] in `folder` (empty: the
/// current one), and waits for it when `wait` is set. A program that cannot
/// be started is logged as an error. Returns what happened.
ProcessOutcome startProcess(ProcessRunner& runner, const std::vector<std::string>& argv,
                            const std::string& folder, bool hidden, bool wait);

/// Runs a command given as its argument vector in the current folder, as
/// startProcess. An empty vector does nothing (NotStarted, nothing logged).
ProcessOutcome runCommand(ProcessRunner& runner, const std::vector<std::string>& argv, bool hidden,
                          bool wait);

/// A short text naming how the program ended, for log lines.
const char* describeProcessEnd(ProcessEnd end);

}  // namespace dudaz
