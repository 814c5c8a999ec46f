// dudazcli lsp as an editor meets it, a whole process over pipes, on the
// generated catalogue (5,000 sections) and the generated chain of 30 files
// (100,000 lines): from a one-line change to the file's diagnostics, hover
// on a key and completion after "[" and after "=" (round trips), and the
// server's memory with the chain's start file and one template open against
// the chain's size and against the server with only the catalogue loaded.
// The analysis behind a change is also measured in process, without the
// server's quiet time after a change.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/lsp/diagnostics.h"
#include "cli/lsp/documents.h"
#include "cli/lsp/server.h"
#include "cli/lsp/workspace.h"
#include "support/catgen.h"

extern char** environ;

namespace {

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// The server waits this long after a change before it analyses.
const double kQuietMs = dudaz::lsp::ServerOptions{}.debounceMs;

class Installation {
public:
    Installation() : generated_("lspbench") { start_ = generated_.writeChain("chain30"); }
    bool ok() const { return !start_.empty(); }
    const std::string& root() const { return generated_.root(); }
    const std::string& start() const { return start_; }
    /// The second file of the chain: a template the start file refers to.
    std::string templateFile() const { return root() + "/chain30/sub/chain02.ini"; }
    /// Bytes of every file of the chain.
    double chainBytes() const {
        double bytes = 0;
        for (const auto& e : std::filesystem::recursive_directory_iterator(root() + "/chain30"))
            if (e.is_regular_file()) bytes += static_cast<double>(e.file_size());
        return bytes;
    }

private:
    dudaz::bench::GeneratedInstallation generated_;
    std::string start_;
};

Installation& installation() {
    static Installation i;
    return i;
}

std::string readWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

/// `dudazcli lsp` started with pipes for its standard input and output.
class LspProcess {
public:
    explicit LspProcess(const std::string& installationRoot) {
        int in[2], out[2];
        if (::pipe(in) != 0 || ::pipe(out) != 0) return;
        std::vector<std::string> argv = {DUDAZCLI_PATH, "--installation", installationRoot, "lsp"};
        std::vector<char*> argp;
        for (std::string& a : argv)
            argp.push_back(a.data());
        argp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, in[0], 0);
        posix_spawn_file_actions_adddup2(&actions, out[1], 1);
        posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addclose(&actions, in[1]);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        const int failed = posix_spawn(&pid_, argp[0], &actions, nullptr, argp.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(in[0]);
        ::close(out[1]);
        toServer_ = in[1];
        fromServer_ = out[0];
        if (failed) pid_ = 0;
    }
    ~LspProcess() {
        if (toServer_ >= 0) {
            send({{"jsonrpc", "2.0"}, {"id", 999999}, {"method", "shutdown"}});
            send({{"jsonrpc", "2.0"}, {"method", "exit"}});
            ::close(toServer_);
        }
        if (pid_ > 0) {
            int status = 0;
            ::waitpid(pid_, &status, 0);
        }
        if (fromServer_ >= 0) ::close(fromServer_);
    }
    bool ok() const { return pid_ > 0; }
    pid_t pid() const { return pid_; }

    bool send(const json& message) {
        const std::string body = message.dump();
        std::string bytes = "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
        std::string_view rest = bytes;
        while (!rest.empty()) {
            // Reads what the server says meanwhile, so that neither side blocks.
            pollfd fds[2] = {{toServer_, POLLOUT, 0}, {fromServer_, POLLIN, 0}};
            if (::poll(fds, 2, 1000) <= 0) continue;
            if (fds[1].revents & POLLIN) pull();
            if (fds[0].revents & (POLLERR | POLLHUP)) return false;
            if (fds[0].revents & POLLOUT) {
                const ssize_t n = ::write(toServer_, rest.data(), rest.size());
                if (n < 0) return false;
                rest.remove_prefix(static_cast<std::size_t>(n));
            }
        }
        return true;
    }
    /// The body of the next message for which `wanted` holds; the others are
    /// dropped. Bodies are looked at as text: a big list of diagnostics is
    /// not parsed on the way. Nullopt after 30 s or when the output ends.
    template <typename Wanted>
    std::optional<std::string> until(Wanted wanted) {
        const auto due = Clock::now() + std::chrono::seconds(30);
        for (;;) {
            while (std::optional<std::string> body = take())
                if (wanted(*body)) return body;
            if (Clock::now() > due) return std::nullopt;
            pollfd fd = {fromServer_, POLLIN, 0};
            if (::poll(&fd, 1, 1000) > 0 && !pull()) return std::nullopt;
        }
    }
    std::optional<json> request(int id, const std::string& method, json params) {
        if (!send({{"jsonrpc", "2.0"}, {"id", id}, {"method", method}, {"params", std::move(params)}}))
            return std::nullopt;
        const std::string mark = "\"id\":" + std::to_string(id) + ",";
        const std::optional<std::string> body = until([&](const std::string& b) {
            return b.find(mark) != std::string::npos && b.find("\"method\"") == std::string::npos;
        });
        if (!body) return std::nullopt;
        return json::parse(*body, nullptr, false);
    }
    /// CPU milliseconds (user and system, every thread) the server used so far.
    double cpuMs() const {
        std::ifstream stat("/proc/" + std::to_string(pid_) + "/stat");
        std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
        // The fields after the command name, which is in parentheses.
        const std::size_t close = text.rfind(')');
        if (close == std::string::npos) return 0;
        std::istringstream fields(text.substr(close + 2));
        std::string field;
        double utime = 0, stime = 0;
        for (int i = 3; fields >> field; ++i) {
            if (i == 14) utime = std::stod(field);
            if (i == 15) {
                stime = std::stod(field);
                break;
            }
        }
        return (utime + stime) * 1000.0 / static_cast<double>(::sysconf(_SC_CLK_TCK));
    }
    /// The server's resident memory in bytes (VmRSS), 0 when unknown.
    double residentBytes() const {
        std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmRSS:", 0) == 0) return std::stod(line.substr(6)) * 1024;
        return 0;
    }

private:
    bool pull() {
        char chunk[1 << 16];
        const ssize_t n = ::read(fromServer_, chunk, sizeof chunk);
        if (n <= 0) return false;
        buffer_.append(chunk, static_cast<std::size_t>(n));
        return true;
    }
    std::optional<std::string> take() {
        const std::size_t end = buffer_.find("\r\n\r\n");
        if (end == std::string::npos) return std::nullopt;
        const std::size_t at = buffer_.find("Content-Length:");
        if (at == std::string::npos || at > end) return std::nullopt;
        const std::size_t length = std::stoul(buffer_.substr(at + 15, end - at - 15));
        if (buffer_.size() < end + 4 + length) return std::nullopt;
        std::string body = buffer_.substr(end + 4, length);
        buffer_.erase(0, end + 4 + length);
        return body;
    }

    pid_t pid_ = 0;
    int toServer_ = -1, fromServer_ = -1;
    std::string buffer_;
};

json openParams(const std::string& uri, const std::string& text, int version) {
    return {{"textDocument", {{"uri", uri}, {"languageId", "ini"}, {"version", version}, {"text", text}}}};
}

bool isDiagnostics(const std::string& body, const std::string& uri, int version) {
    return body.find("textDocument/publishDiagnostics") != std::string::npos &&
           body.find("\"uri\":\"" + uri + "\"") != std::string::npos &&
           body.find("\"version\":" + std::to_string(version) + "}") != std::string::npos;
}

/// A server on the generated installation, initialized, with the chain's
/// start file open and its first diagnostics in.
struct OpenChain {
    explicit OpenChain(benchmark::State& state) : server(installation().root()) {
        Installation& i = installation();
        if (!i.ok() || !server.ok()) {
            state.SkipWithError("cannot write the installation or start dudazcli");
            return;
        }
        if (!server.request(1, "initialize", {{"capabilities", json::object()}})) {
            state.SkipWithError("no answer to initialize");
            return;
        }
        server.send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
        uri = dudaz::lsp::pathToUri(i.start());
        text = readWhole(i.start());
        server.send(
            {{"jsonrpc", "2.0"}, {"method", "textDocument/didOpen"}, {"params", openParams(uri, text, 1)}});
        if (!server.until([&](const std::string& b) { return isDiagnostics(b, uri, 1); })) {
            state.SkipWithError("no diagnostics for the start file");
            return;
        }
        ready = true;
    }
    LspProcess server;
    std::string uri, text;
    bool ready = false;
};

// A one-line change of the start file until its diagnostics come back. The
// server waits kQuietMs after a change before it analyses: analysis_ms is
// the rest, what the change costs.
void changeToDiagnostics(benchmark::State& state) {
    OpenChain chain(state);
    if (!chain.ready) return;
    int version = 1;
    double total = 0;
    std::size_t diagnosticsBytes = 0;
    const double cpuBefore = chain.server.cpuMs();
    for (auto _ : state) {
        ++version;
        // Line 4 ("Key0=value 1.0.0") gets another value each time.
        const json change = {
            {"textDocument", {{"uri", chain.uri}, {"version", version}}},
            {"contentChanges", json::array({{{"range",
                                              {{"start", {{"line", 3}, {"character", 5}}},
                                               {"end", {{"line", 3}, {"character", 99}}}}},
                                             {"text", "changed " + std::to_string(version)}}})}};
        const auto before = Clock::now();
        chain.server.send({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"}, {"params", change}});
        const std::optional<std::string> body =
            chain.server.until([&](const std::string& b) { return isDiagnostics(b, chain.uri, version); });
        const auto after = Clock::now();
        if (!body) {
            state.SkipWithError("no diagnostics after the change");
            return;
        }
        diagnosticsBytes = body->size();
        const double ms = std::chrono::duration<double, std::milli>(after - before).count();
        total += ms;
        state.SetIterationTime(ms / 1000);
    }
    state.counters["quiet_ms"] = kQuietMs;
    state.counters["analysis_ms"] = total / static_cast<double>(state.iterations()) - kQuietMs;
    // What the server worked for each change (every thread): on a shared
    // machine the wall clock also counts the time other programs run.
    state.counters["server_cpu_ms"] =
        (chain.server.cpuMs() - cpuBefore) / static_cast<double>(state.iterations());
    state.counters["message_bytes"] = static_cast<double>(diagnosticsBytes);
}
BENCHMARK(changeToDiagnostics)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(20);

/// Round trips of a request at a position of the start file, after typing `edit` there when given.
void roundTrip(benchmark::State& state, const std::string& method, const json& position, const char* edit) {
    OpenChain chain(state);
    if (!chain.ready) return;
    int version = 1;
    if (edit) {
        // The typed character, on an empty line the key's section ends with.
        const json change = {
            {"textDocument", {{"uri", chain.uri}, {"version", ++version}}},
            {"contentChanges",
             json::array({{{"range", {{"start", position}, {"end", position}}}, {"text", edit}}})}};
        chain.server.send({{"jsonrpc", "2.0"}, {"method", "textDocument/didChange"}, {"params", change}});
    }
    json at = position;
    if (edit) at["character"] = at["character"].get<int>() + static_cast<int>(std::string(edit).size());
    int id = 100;
    bool answered = true;
    for (auto _ : state) {
        const std::optional<json> answer =
            chain.server.request(++id, method, {{"textDocument", {{"uri", chain.uri}}}, {"position", at}});
        if (!answer) {
            state.SkipWithError("no answer");
            return;
        }
        answered = answered && answer->contains("result") && !answer->at("result").is_null();
    }
    // 0 while the server does not answer the method (an error or nothing).
    state.counters["answered"] = answered ? 1 : 0;
}

// Line 5 is "Key1=value 1.0.1" of [Sect0]; line 15 is the empty line after [Sect0].
void hoverOnKey(benchmark::State& state) {
    roundTrip(state, "textDocument/hover", {{"line", 4}, {"character", 2}}, nullptr);
}
BENCHMARK(hoverOnKey)->Unit(benchmark::kMillisecond)->UseRealTime();

void completionAfterBracket(benchmark::State& state) {
    roundTrip(state, "textDocument/completion", {{"line", 15}, {"character", 0}}, "[");
}
BENCHMARK(completionAfterBracket)->Unit(benchmark::kMillisecond)->UseRealTime();

void completionAfterEquals(benchmark::State& state) {
    roundTrip(state, "textDocument/completion", {{"line", 15}, {"character", 0}}, "Key1=");
}
BENCHMARK(completionAfterEquals)->Unit(benchmark::kMillisecond)->UseRealTime();

// The server's memory: with only the catalogue loaded, then with the chain's
// start file and one template open (and their diagnostics in). The floor is
// rss_open_mb < 3 x chain_mb + rss_catalogue_mb.
void memory(benchmark::State& state) {
    Installation& i = installation();
    LspProcess server(i.root());
    if (!i.ok() || !server.ok() || !server.request(1, "initialize", {{"capabilities", json::object()}})) {
        state.SkipWithError("cannot start the server");
        return;
    }
    server.send({{"jsonrpc", "2.0"}, {"method", "initialized"}, {"params", json::object()}});
    const double catalogueOnly = server.residentBytes();
    const std::string startUri = dudaz::lsp::pathToUri(i.start());
    const std::string templateUri = dudaz::lsp::pathToUri(i.templateFile());
    server.send({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params", openParams(startUri, readWhole(i.start()), 1)}});
    server.send({{"jsonrpc", "2.0"},
                 {"method", "textDocument/didOpen"},
                 {"params", openParams(templateUri, readWhole(i.templateFile()), 1)}});
    bool start = false, templ = false;
    while (!start || !templ) {
        const std::optional<std::string> body = server.until([&](const std::string& b) {
            return isDiagnostics(b, startUri, 1) || isDiagnostics(b, templateUri, 1);
        });
        if (!body) {
            state.SkipWithError("no diagnostics");
            return;
        }
        start = start || isDiagnostics(*body, startUri, 1);
        templ = templ || isDiagnostics(*body, templateUri, 1);
    }
    // At rest: the analysis ends just after the diagnostics are out.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    double open = 0;
    for (auto _ : state)
        open = server.residentBytes();
    const double mb = 1024.0 * 1024.0;
    const double chain = i.chainBytes();
    state.counters["chain_mb"] = chain / mb;
    state.counters["rss_catalogue_mb"] = catalogueOnly / mb;
    state.counters["rss_open_mb"] = open / mb;
    state.counters["open_over_chain"] = (open - catalogueOnly) / chain;
    state.counters["floor_mb"] = (3 * chain + catalogueOnly) / mb;
}
BENCHMARK(memory)->Iterations(1);

// In process: what the analysis does after a one-line change of the start
// file (the chain's other files and the catalogue as the server keeps them):
// the chain linted for the open file and its diagnostics made.
void relintInProcess(benchmark::State& state) {
    Installation& i = installation();
    if (!i.ok()) {
        state.SkipWithError("cannot write the installation");
        return;
    }
    dudaz::lsp::Workspace workspace;
    dudaz::lsp::InitializeInfo info;
    info.installation = i.root();
    workspace.initialize(info);
    if (!workspace.installation()) {
        state.SkipWithError(workspace.problem().c_str());
        return;
    }
    dudaz::lsp::DocumentStore store;
    const std::string uri = dudaz::lsp::pathToUri(i.start());
    store.open(uri, "ini", 1, readWhole(i.start()));
    dudaz::lsp::lintOpenChain(workspace, store.snapshot()->all().begin()->second, *store.snapshot());
    std::int64_t version = 1;
    std::size_t count = 0;
    for (auto _ : state) {
        ++version;
        store.change(uri, version,
                     {{dudaz::lsp::Range{{3, 5}, {3, 99}}, "changed " + std::to_string(version)}});
        const auto documents = store.snapshot();
        const dudaz::lsp::Document& document = documents->all().begin()->second;
        const dudaz::lsp::ChainLint lint = dudaz::lsp::lintOpenChain(workspace, document, *documents);
        const dudaz::lsp::DocumentLines lines(document);
        json list = json::array();
        for (const dudaz::LintFinding& f : lint.findings)
            list.push_back(dudaz::lsp::diagnosticOf(f, lines));
        count = list.size();
        benchmark::DoNotOptimize(list);
    }
    state.counters["diagnostics"] = static_cast<double>(count);
}
BENCHMARK(relintInProcess)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
