#pragma once
// Drives `dudazcli lsp` as a child process through pipes: writes framed
// messages (or any bytes) and reads framed answers with a time limit, so a
// server that hangs fails the test instead of blocking it. Standard error
// goes to a file of the test's. The child is killed when the client ends.
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {

using namespace std::chrono_literals;

/// The framed bytes of a message.
inline std::string framed(const nlohmann::json& message) {
    const std::string body = message.dump();
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

inline nlohmann::json request(nlohmann::json id, const std::string& method,
                              nlohmann::json params = nlohmann::json::object()) {
    return {{"jsonrpc", "2.0"}, {"id", std::move(id)}, {"method", method}, {"params", std::move(params)}};
}

inline nlohmann::json notification(const std::string& method,
                                   nlohmann::json params = nlohmann::json::object()) {
    return {{"jsonrpc", "2.0"}, {"method", method}, {"params", std::move(params)}};
}

/// Whether every member `want` names is in `got` with the same value (objects
/// compared member by member, recursively; arrays and scalars whole, arrays
/// element by element).
inline bool contains(const nlohmann::json& got, const nlohmann::json& want) {
    if (want.is_object()) {
        if (!got.is_object()) return false;
        for (const auto& [key, value] : want.items())
            if (!got.contains(key) || !contains(got.at(key), value)) return false;
        return true;
    }
    if (want.is_array()) {
        if (!got.is_array() || got.size() != want.size()) return false;
        for (std::size_t i = 0; i < want.size(); ++i)
            if (!contains(got[i], want[i])) return false;
        return true;
    }
    return got == want;
}

class LspClient {
public:
    /// Starts `dudazcli [args] lsp` with a plain environment: the user's
    /// folders and tesselhome in a temporary folder.
    explicit LspClient(std::vector<std::string> args = {}) {
        std::vector<std::string> argv = {DUDAZCLI_PATH};
        argv.insert(argv.end(), args.begin(), args.end());
        argv.push_back("lsp");
        std::vector<std::string> env = {"LANG=C",
                                        "tesselhome=" + (home_.root() / "none").string(),
                                        "XDG_CONFIG_HOME=" + home_.path("config"),
                                        "XDG_STATE_HOME=" + home_.path("state"),
                                        "XDG_CACHE_HOME=" + home_.path("cache"),
                                        "XDG_DATA_HOME=" + home_.path("data")};
        if (const char* path = std::getenv("PATH")) env.push_back(std::string("PATH=") + path);
        std::vector<char*> argp, envp;
        for (std::string& a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        for (std::string& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        const std::string err = home_.path("stderr");
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) {
            ADD_FAILURE() << "no pipes";
            return;
        }
        child_ = ::fork();
        if (child_ == 0) {
            const int e = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            if (e < 0 || ::dup2(in[0], 0) < 0 || ::dup2(out[1], 1) < 0 || ::dup2(e, 2) < 0) ::_exit(127);
            ::close(in[1]);
            ::close(out[0]);
            ::execve(argp[0], argp.data(), envp.data());
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        toChild_ = in[1];
        fromChild_ = out[0];
        ::fcntl(toChild_, F_SETFL, ::fcntl(toChild_, F_GETFL) | O_NONBLOCK);
        ::signal(SIGPIPE, SIG_IGN);
    }

    ~LspClient() {
        closeInput();
        if (fromChild_ >= 0) ::close(fromChild_);
        if (child_ > 0 && !exited_) {
            ::kill(child_, SIGKILL);
            int status = 0;
            ::waitpid(child_, &status, 0);
        }
    }

    /// Writes the bytes, reading what the server answers meanwhile so that
    /// neither side blocks; false when the server stopped reading.
    bool write(std::string_view bytes, std::chrono::milliseconds limit = 30s) {
        const auto due = std::chrono::steady_clock::now() + limit;
        while (!bytes.empty()) {
            if (std::chrono::steady_clock::now() > due) {
                ADD_FAILURE() << "the server took no input for " << limit.count() << " ms";
                return false;
            }
            pollfd fds[2] = {{toChild_, POLLOUT, 0}, {fromChild_, POLLIN, 0}};
            if (::poll(fds, 2, 100) < 0) continue;
            if (fds[1].revents & (POLLIN | POLLHUP)) pull();
            if (fds[0].revents & (POLLERR | POLLHUP)) return false;
            if (fds[0].revents & POLLOUT) {
                const ssize_t n =
                    ::write(toChild_, bytes.data(), std::min<std::size_t>(bytes.size(), 1 << 16));
                if (n > 0) bytes.remove_prefix(static_cast<std::size_t>(n));
                if (n < 0 && errno != EAGAIN && errno != EINTR) return false;
            }
        }
        return true;
    }
    bool send(const nlohmann::json& message) { return write(framed(message)); }

    void closeInput() {
        if (toChild_ >= 0) ::close(toChild_);
        toChild_ = -1;
    }

    /// The next framed message; nullopt when the output ended or nothing
    /// came in time (a failure of the test then).
    std::optional<nlohmann::json> read(std::chrono::milliseconds limit = 20s) {
        const auto due = std::chrono::steady_clock::now() + limit;
        for (;;) {
            if (std::optional<nlohmann::json> message = takeFrame()) return message;
            if (ended_) return std::nullopt;
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(due - std::chrono::steady_clock::now());
            if (left.count() <= 0) {
                ADD_FAILURE() << "no message from the server within " << limit.count() << " ms";
                return std::nullopt;
            }
            pollfd fd = {fromChild_, POLLIN, 0};
            if (::poll(&fd, 1, static_cast<int>(std::min<long long>(left.count(), 1000))) > 0) pull();
        }
    }

    /// The next message that is no notification (window/logMessage and the
    /// like are kept in `notifications`).
    std::optional<nlohmann::json> response(std::chrono::milliseconds limit = 20s) {
        for (;;) {
            std::optional<nlohmann::json> message = read(limit);
            if (!message) return message;
            if (message->contains("id")) return message;
            notifications.push_back(*message);
        }
    }

    /// The exit status once the server ended; nullopt when it still runs
    /// after the limit (the test fails then) or ended by a signal.
    std::optional<int> exitStatus(std::chrono::milliseconds limit = 20s) {
        const auto due = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < due) {
            int status = 0;
            const pid_t done = ::waitpid(child_, &status, WNOHANG);
            if (done == child_) {
                exited_ = true;
                if (WIFEXITED(status)) return WEXITSTATUS(status);
                ADD_FAILURE() << "the server ended by signal "
                              << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
                return std::nullopt;
            }
            pull();
            std::this_thread::sleep_for(10ms);
        }
        ADD_FAILURE() << "the server still runs after " << limit.count() << " ms";
        return std::nullopt;
    }

    std::string errors() const { return readFile(home_.path("stderr")); }
    /// Bytes of the output that were no whole message.
    const std::string& unread() const { return buffer_; }

    std::vector<nlohmann::json> notifications;

private:
    void pull() {
        char chunk[1 << 16];
        for (;;) {
            pollfd fd = {fromChild_, POLLIN, 0};
            if (::poll(&fd, 1, 0) <= 0) return;
            const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
            if (n <= 0) {
                ended_ = true;
                return;
            }
            buffer_.append(chunk, static_cast<std::size_t>(n));
        }
    }

    // A whole message at the front of the buffer: exactly one
    // "Content-Length: N" header and N bytes of valid JSON; anything else
    // fails the test.
    std::optional<nlohmann::json> takeFrame() {
        const std::size_t end = buffer_.find("\r\n\r\n");
        if (end == std::string::npos) return std::nullopt;
        const std::string header = buffer_.substr(0, end);
        const std::string prefix = "Content-Length: ";
        if (header.rfind(prefix, 0) != 0 || header.find("\r\n") != std::string::npos) {
            ADD_FAILURE() << "not a header the server writes: " << header;
            ended_ = true;
            buffer_.clear();
            return std::nullopt;
        }
        const std::size_t length = std::stoul(header.substr(prefix.size()));
        if (buffer_.size() < end + 4 + length) return std::nullopt;
        const std::string body = buffer_.substr(end + 4, length);
        buffer_.erase(0, end + 4 + length);
        return nlohmann::json::parse(body);  // throws (fails the test) on a bad body
    }

    TempTree home_;
    pid_t child_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    bool exited_ = false;
    bool ended_ = false;
    std::string buffer_;
};

}  // namespace dudaz::testing
