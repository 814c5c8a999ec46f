#include "services/process.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include "base/dclog.h"
#include "base/platform.h"

extern char** environ;

namespace dudaz {

std::vector<std::string> splitCommandWords(const std::string& command) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : command) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;  // "" is an empty word, as a shell would take it
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord) {
                words.push_back(word);
                word.clear();
                inWord = false;
            }
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord) words.push_back(word);
    return words;
}

namespace {

// What the go-between process reports to the program: posix_spawnp's result
// and the started program's process id.
struct SpawnReport {
    int error = 0;
    pid_t pid = 0;
};

bool readReport(int fd, SpawnReport& report) {
    char* into = reinterpret_cast<char*>(&report);
    std::size_t done = 0;
    while (done < sizeof report) {
        const ssize_t n = ::read(fd, into + done, sizeof report - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The argument vector as exec wants it; the strings stay owned by `argv`.
std::vector<char*> argPointers(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    return args;
}

// posix_spawnp in `folder` (empty: the current one). Returns 0 or the error.
int spawnIn(pid_t& pid, std::vector<char*>& args, const std::string& folder) {
    posix_spawn_file_actions_t actions;
    if (int error = posix_spawn_file_actions_init(&actions); error != 0) return error;
    int error = 0;
    const std::string openFolder = toOpenPath(folder);
    if (!folder.empty()) error = posix_spawn_file_actions_addchdir_np(&actions, openFolder.c_str());
    if (error == 0) error = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return error;
}

std::optional<int> startDetached(const std::vector<std::string>& argv, const std::string& folder) {
    if (argv.empty() || argv.front().empty()) {
        errno = EINVAL;
        return std::nullopt;
    }
    std::vector<char*> args = argPointers(argv);

    // Nobody waits for the program, so it must not become our child: a
    // go-between process starts it and ends at once, and the program is
    // handed to init, which collects its status when it ends. The go-between
    // is waited for here, so no zombie is left behind at any time.
    int channel[2];
    if (::pipe2(channel, O_CLOEXEC) != 0) return std::nullopt;
    const pid_t between = ::fork();
    if (between < 0) {
        const int error = errno;
        ::close(channel[0]);
        ::close(channel[1]);
        errno = error;
        return std::nullopt;
    }
    if (between == 0) {
        ::close(channel[0]);
        SpawnReport report;
        // posix_spawnp reports a failed exec as its result, so a missing
        // program is known here rather than in a child that silently exits.
        report.error = spawnIn(report.pid, args, folder);
        const char* from = reinterpret_cast<const char*>(&report);
        std::size_t done = 0;
        while (done < sizeof report) {
            const ssize_t n = ::write(channel[1], from + done, sizeof report - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::_exit(0);
    }
    ::close(channel[1]);
    SpawnReport report;
    const bool reported = readReport(channel[0], report);
    ::close(channel[0]);
    int status = 0;
    while (::waitpid(between, &status, 0) < 0 && errno == EINTR) {
    }
    if (!reported) {
        errno = ECHILD;
        return std::nullopt;
    }
    if (report.error != 0) {
        errno = report.error;
        return std::nullopt;
    }
    return static_cast<int>(report.pid);
}

}  // namespace

std::optional<int> startProgram(const std::vector<std::string>& argv) { return startDetached(argv, {}); }

int spawnChild(const std::vector<std::string>& argv, const std::string& folder, int& pid) {
    if (argv.empty() || argv.front().empty()) return EINVAL;
    std::vector<char*> args = argPointers(argv);
    pid_t started = 0;
    const int error = spawnIn(started, args, folder);
    if (error == 0) pid = static_cast<int>(started);
    return error;
}

ProcessOutcome BlockingProcessRunner::run(const ProcessRequest& request) {
    ProcessOutcome outcome;
    if (request.argv.empty() || request.argv.front().empty()) {
        outcome.error = EINVAL;
        return outcome;
    }
    if (!request.wait) {
        // Not waited for: started through the go-between, so no zombie stays.
        const std::optional<int> pid = startDetached(request.argv, request.folder);
        if (!pid) {
            outcome.error = errno;
            return outcome;
        }
        outcome.end = ProcessEnd::Started;
        return outcome;
    }
    int pid = 0;
    if (int error = spawnChild(request.argv, request.folder, pid); error != 0) {
        outcome.error = error;
        return outcome;
    }
    int status = 0;
    pid_t done = 0;
    while ((done = ::waitpid(pid, &status, 0)) < 0 && errno == EINTR) {
    }
    if (done != pid) {
        outcome.end = ProcessEnd::WaitFailed;
        return outcome;
    }
    outcome.end = ProcessEnd::Exited;
    if (WIFEXITED(status)) outcome.exitStatus = WEXITSTATUS(status);
    return outcome;
}

ProcessOutcome startProcess(ProcessRunner& runner, const std::vector<std::string>& argv,
                            const std::string& folder, bool hidden, bool wait) {
    ProcessRequest request{argv, folder, hidden, wait};
    ProcessOutcome outcome = runner.run(request);
    if (outcome.end == ProcessEnd::NotStarted) {
        const std::string program = argv.empty() ? std::string("(no program)") : argv.front();
        const int error = outcome.error != 0 ? outcome.error : ENOENT;
        logMessage(1, 1, "Cannot start ", program, ": ", std::strerror(error));
    } else if (outcome.end == ProcessEnd::WaitFailed) {
        logMessage(2, 1, "Waiting for ", argv.front(), " failed; going on without it");
    }
    return outcome;
}

ProcessOutcome runCommand(ProcessRunner& runner, const std::vector<std::string>& argv, bool hidden,
                          bool wait) {
    if (argv.empty()) return {};
    return startProcess(runner, argv, {}, hidden, wait);
}

const char* describeProcessEnd(ProcessEnd end) {
    switch (end) {
    case ProcessEnd::NotStarted:
        return "not started";
    case ProcessEnd::Started:
        return "started";
    case ProcessEnd::Exited:
        return "ended";
    case ProcessEnd::Interrupted:
        return "wait ended by Ctrl+C";
    case ProcessEnd::QuitRequested:
        return "wait ended by a request to quit";
    case ProcessEnd::WaitFailed:
        return "wait failed";
    }
    return "unknown";
}

}  // namespace dudaz
