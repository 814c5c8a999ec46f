#include "services/process.h"

#include <cerrno>
#include <fcntl.h>
#include <spawn.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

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

}  // namespace

std::optional<int> startProgram(const std::vector<std::string>& argv) {
    if (argv.empty() || argv.front().empty()) {
        errno = EINVAL;
        return std::nullopt;
    }
    std::vector<char*> args;
    args.reserve(argv.size() + 1);
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);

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
        report.error = posix_spawnp(&report.pid, args[0], nullptr, nullptr, args.data(), environ);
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

}  // namespace dudaz
