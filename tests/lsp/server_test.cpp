// The server's threads in process: the client writes into a pipe the server
// reads, the answers are collected from the writer. Handlers and hooks made
// here show the order of answers, cancellation, the snapshots requests see,
// the debounced analysis and the diagnostics published from it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <future>
#include <mutex>
#include <optional>
#include <thread>

#include "cli/lsp/server.h"
#include "lsp/lsp_client.h"

namespace dudaz::lsp {
namespace {

using namespace std::chrono_literals;
using nlohmann::json;
using testing::contains;
using testing::framed;
using testing::notification;
using testing::request;

// Runs a Server on a thread of this process. The test writes framed messages into a pipe the
// server reads, and the server's output goes through a MessageWriter whose callback appends to
// out_ under the mutex and wakes next(). No child process and no time limit on writes are
// involved.
class Harness {
public:
    // writer_ is set up here, before the body builds the server that uses it. The mutex, condition
    // variable and out_ are declared before writer_, so they already exist when its callback first
    // runs.
    explicit Harness(const std::function<void(Server&)>& setup, int debounceMs = 10)
        : writer_([this](std::string_view bytes) {
              std::lock_guard lock(mutex_);
              out_.append(bytes);
              arrived_.notify_all();
          }) {
        if (::pipe(pipe_) != 0) throw std::runtime_error("no pipe");
        // The options' first field is the same one the last test fills with a command-line
        // installation; here it is empty. debounceMs is how long the analysis waits after a
        // change.
        server_ = std::make_unique<Server>(ServerOptions{"", debounceMs}, writer_);
        // Handlers and hooks are added before run() starts, so the capabilities in the initialize
        // answer already reflect them.
        setup(*server_);
        // run() reads the pipe until its write end is closed and returns the exit status. status_
        // is read only after join().
        thread_ = std::thread([this] {
            FdSource source(pipe_[0]);
            MessageReader reader(source);
            status_ = server_->run(reader);
        });
    }
    ~Harness() { finish(); }

    Server& server() { return *server_; }

    // Blocking writes to the pipe. A full pipe waits for the server to read, and a failed write
    // drops the rest of the message silently.
    void send(const json& message) {
        const std::string bytes = framed(message);
        std::string_view rest = bytes;
        while (!rest.empty()) {
            const ssize_t n = ::write(pipe_[1], rest.data(), rest.size());
            if (n <= 0) return;
            rest.remove_prefix(static_cast<std::size_t>(n));
        }
    }

    /// The next message, notifications included; nullopt (a failure) when none comes in time.
    std::optional<json> next(std::chrono::milliseconds limit = 10s) {
        // The lock is held while a frame is parsed; wait_for releases it while waiting.
        std::unique_lock lock(mutex_);
        for (;;) {
            const std::size_t end = out_.find("\r\n\r\n");
            if (end != std::string::npos) {
                // Takes the digits after the 16-character "Content-Length: " prefix, so it relies
                // on the writer starting each message with that single header.
                const std::size_t length = std::stoul(out_.substr(16, end - 16));
                // Waits on until the whole body has arrived.
                if (out_.size() >= end + 4 + length) {
                    json message = json::parse(out_.substr(end + 4, length));
                    out_.erase(0, end + 4 + length);
                    return message;
                }
            }
            // The limit counts from each wait, so any new output restarts it. A wakeup with no
            // whole message yet just loops.
            if (arrived_.wait_for(lock, limit) == std::cv_status::timeout) {
                ADD_FAILURE() << "no message within " << limit.count() << " ms";
                return std::nullopt;
            }
        }
    }

    /// The next answer; notifications on the way are kept.
    std::optional<json> response() {
        for (;;) {
            std::optional<json> message = next();
            if (!message || message->contains("id")) return message;
            notifications.push_back(*message);
        }
    }

    /// Ends the input; the exit status.
    int finish() {
        // Closing the write end is the server's end of input; join() then waits for run() to
        // return. On a second call the pipe ends are -1 and only status_ is returned.
        if (pipe_[1] >= 0) ::close(pipe_[1]);
        pipe_[1] = -1;
        if (thread_.joinable()) thread_.join();
        if (pipe_[0] >= 0) ::close(pipe_[0]);
        pipe_[0] = -1;
        return status_;
    }

    // Notifications that response() passed over, in arrival order.
    std::vector<json> notifications;

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    std::string out_;
    MessageWriter writer_;
    int pipe_[2] = {-1, -1};
    std::unique_ptr<Server> server_;
    std::thread thread_;
    int status_ = -1;
};

// A minimal initialize request: empty capabilities and no options.
json initialize(int id = 1) { return request(id, "initialize", {{"capabilities", json::object()}}); }

// Answers with the request's params unchanged, so a result shows which request it belongs to.
json echo(const Request& r) { return r.params; }

// A promise that can be fulfilled once from any thread; waits with a limit.
struct Signal {
    // shared_future lets several threads wait on the same promise.
    std::promise<void> promise;
    std::shared_future<void> future = promise.get_future().share();
    std::once_flag once;
    // call_once makes a second fire() do nothing; set_value() on a promise twice would throw.
    void fire() {
        std::call_once(once, [this] { promise.set_value(); });
    }
    // Returns false when the limit passes first.
    bool wait(std::chrono::milliseconds limit = 10s) const {
        return future.wait_for(limit) == std::future_status::ready;
    }
};

const std::string kUri = "file:///tmp/dudaz-server-test/a.ini";

// Opens a document at a version with its whole text.
json didOpen(const std::string& uri, const std::string& text, int version = 1) {
    return notification(
        "textDocument/didOpen",
        {{"textDocument", {{"uri", uri}, {"languageId", "ini"}, {"version", version}, {"text", text}}}});
}

// A whole-text change: the content change has no range.
json didChange(const std::string& uri, const std::string& text, int version) {
    return notification("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                   {"contentChanges", {{{"text", text}}}}});
}

// The answer to initialize lists a provider only for each feature whose handler is registered.
TEST(LspServer, CapabilitiesFollowTheHandlersPresent) {
    // change 2 is incremental sync in LSP; this part is the same with or without handlers.
    const json sync = {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}};
    {
        // The inner scope destroys bare, which ends its server thread before full starts.
        Harness bare([](Server&) {});
        bare.send(initialize());
        const std::optional<json> answer = bare.response();
        ASSERT_TRUE(answer);
        EXPECT_EQ(answer->at("result").at("capabilities"),
                  json({{"positionEncoding", "utf-16"}, {"textDocumentSync", sync}}));
    }
    Harness full([](Server& s) {
        // The handlers' answers do not matter here; only their presence is checked.
        for (const char* method :
             {"textDocument/hover", "textDocument/completion", "textDocument/definition",
              "textDocument/references", "textDocument/documentSymbol", "textDocument/codeAction"})
            s.onRequest(method, echo);
    });
    full.send(initialize());
    const std::optional<json> answer = full.response();
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->at("result").at("capabilities"),
              json({{"positionEncoding", "utf-16"},
                    {"textDocumentSync", sync},
                    {"hoverProvider", true},
                    {"completionProvider", {{"triggerCharacters", {"[", "=", ","}}, {"resolveProvider", false}}},
                    {"definitionProvider", true},
                    {"referencesProvider", true},
                    {"documentSymbolProvider", true},
                    {"codeActionProvider", {{"codeActionKinds", {"quickfix"}}}}}));
}

TEST(LspServer, WhatAHandlerThrowsBecomesAnErrorAnswer) {
    Harness h([](Server& s) {
        s.onRequest("t/echo", echo);
        // The code and message of an RpcError go into the error answer unchanged.
        s.onRequest("t/rpc", [](const Request&) -> json { throw RpcError(-32099, "refused here"); });
        // at() throws on the missing member, and the answer is -32602 (invalid params).
        s.onRequest("t/params", [](const Request& r) -> json { return r.params.at("missing").get<int>(); });
        // Any other exception becomes -32603 with the message "<method> failed: <what()>".
        s.onRequest("t/fail", [](const Request&) -> json { throw std::runtime_error("broke"); });
        // Answers with the open document's version and the request's position as the server parsed
        // them.
        s.onRequest("t/at", [](const Request& r) -> json {
            return {r.document().version, toJson(r.position())};
        });
    });
    h.send(initialize());
    ASSERT_TRUE(h.response());
    h.send(didOpen(kUri, "text", 3));
    // kUri is open at version 3, so the answer is version 3 and the position back as given.
    h.send(request(7, "t/at",
                   {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", 1}, {"character", 2}}}}));
    // The document named is not open: -32602 with the URI in the message.
    h.send(request(8, "t/at",
                   {{"textDocument", {{"uri", "file:///not/open.ini"}}}, {"position", {{"line", 1}}}}));
    // A position without character is refused with -32602.
    h.send(request(9, "t/at", {{"textDocument", {{"uri", kUri}}}, {"position", {{"line", 1}}}}));
    h.send(request(2, "t/echo", {{"a", 1}}));
    h.send(request(3, "t/echo", json::array({1, 2})));
    h.send(request(4, "t/rpc"));
    h.send(request(5, "t/params"));
    h.send(request(6, "t/fail"));
    // Listed in the order the requests were sent (ids 7, 8, 9, then 2 to 6), so the answers must
    // come in request order, not in id order.
    const std::vector<json> expected = {
        {{"id", 7}, {"result", {3, {{"line", 1}, {"character", 2}}}}},
        {{"id", 8},
         {"error", {{"code", -32602}, {"message", "the document is not open: file:///not/open.ini"}}}},
        {{"id", 9}, {"error", {{"code", -32602}}}},
        {{"id", 2}, {"result", {{"a", 1}}}},
        {{"id", 3}, {"result", {1, 2}}},
        {{"id", 4}, {"error", {{"code", -32099}, {"message", "refused here"}}}},
        {{"id", 5}, {"error", {{"code", -32602}}}},
        {{"id", 6}, {"error", {{"code", -32603}, {"message", "t/fail failed: broke"}}}},
    };
    for (const json& want : expected) {
        const std::optional<json> got = h.response();
        ASSERT_TRUE(got);
        EXPECT_TRUE(contains(*got, want)) << got->dump() << "\nwant " << want.dump();
    }
}

TEST(LspServer, CancellationOfWaitingRunningAndAnsweredRequests) {
    Signal release, started;
    // Written by the handler thread and read by the test thread, so it is atomic.
    std::atomic<bool> sawCancel{false};
    Harness h([&](Server& s) {
        s.onRequest("t/echo", echo);
        // Holds up the requests behind it until release fires, or for at most 10 s.
        s.onRequest("t/block", [&](const Request&) -> json {
            release.wait();
            return "unblocked";
        });
        // Polls its cancellation every millisecond for up to 10 s and records whether it saw one.
        s.onRequest("t/wait", [&](const Request& r) -> json {
            started.fire();
            const auto until = std::chrono::steady_clock::now() + 10s;
            while (!r.cancelled() && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(1ms);
            sawCancel = r.cancelled();
            return "ran to the end";
        });
    });
    h.send(initialize());
    ASSERT_TRUE(h.response());

    // Waiting in line behind a blocked request: cancelled before it starts.
    h.send(request(2, "t/block"));
    // Queued behind request 2, which is blocked.
    h.send(request(3, "t/echo", {{"x", 1}}));
    // Cancels request 3 while it is still waiting to run.
    h.send(notification("$/cancelRequest", {{"id", 3}}));
    // The reader answers a second initialize itself with -32600. Messages are read in order, so
    // this answer proves the cancel before it has been read too.
    h.send(initialize(4));  // answered by the reader at once: the cancel before it was read
    std::optional<json> got = h.response();
    ASSERT_TRUE(got);
    EXPECT_TRUE(contains(*got, {{"id", 4}, {"error", {{"code", -32600}}}})) << got->dump();
    release.fire();
    got = h.response();
    ASSERT_TRUE(got);
    // Request 2 is answered before request 3, even though 3 was cancelled earlier.
    EXPECT_TRUE(contains(*got, {{"id", 2}, {"result", "unblocked"}})) << got->dump();
    got = h.response();
    ASSERT_TRUE(got);
    // Request 3 never ran: the answer is -32800, the LSP code for a cancelled request.
    EXPECT_TRUE(contains(*got, {{"id", 3}, {"error", {{"code", -32800}}}})) << got->dump();

    // Running: the handler sees the cancellation; the answer says cancelled.
    h.send(request("w", "t/wait"));
    // Waits until the handler runs, so the cancel reaches a running request.
    ASSERT_TRUE(started.wait());
    h.send(notification("$/cancelRequest", {{"id", "w"}}));
    got = h.response();
    ASSERT_TRUE(got);
    // The handler still returned a value, but the answer is the cancellation error.
    EXPECT_TRUE(contains(*got, {{"id", "w"}, {"error", {{"code", -32800}}}})) << got->dump();
    EXPECT_TRUE(sawCancel);

    // Answered already: a late cancel changes nothing; the same id may come again.
    h.send(request(5, "t/echo", {{"y", 2}}));
    got = h.response();
    ASSERT_TRUE(got);
    EXPECT_TRUE(contains(*got, {{"id", 5}, {"result", {{"y", 2}}}}));
    // Request 5 was already answered, so this cancel finds nothing to cancel.
    h.send(notification("$/cancelRequest", {{"id", 5}}));
    // The same id again: the earlier cancel is not kept for it, and it gets a normal answer.
    h.send(request(5, "t/echo", {{"y", 3}}));
    got = h.response();
    ASSERT_TRUE(got);
    EXPECT_TRUE(contains(*got, {{"id", 5}, {"result", {{"y", 3}}}})) << got->dump();
}

TEST(LspServer, RequestsSeeTheDocumentsAsTheyWereWhenRead) {
    Signal release;
    Harness h([&](Server& s) {
        s.onRequest("t/block", [&](const Request&) -> json {
            release.wait();
            return nullptr;
        });
        s.onRequest("t/text", [](const Request& r) -> json {
            // byUri gives null for a URI not open in this snapshot.
            const Document* d = r.documents->byUri(r.params.at("uri").get<std::string>());
            return d ? json({*d->text, d->version}) : json(nullptr);
        });
    });
    h.send(initialize());
    ASSERT_TRUE(h.response());
    h.send(didOpen(kUri, "old"));
    // Blocks the handler so that t/text waits in line while the change below is read.
    h.send(request(2, "t/block"));
    h.send(request(3, "t/text", {{"uri", kUri}}));
    h.send(didChange(kUri, "new", 2));
    // Answered by the reader itself. Its answer shows the change before it has been read and
    // applied, while t/text has not run yet.
    h.send(initialize(4));
    ASSERT_TRUE(h.response());  // the change is read
    release.fire();
    // The answer to request 2.
    ASSERT_TRUE(h.response());
    std::optional<json> got = h.response();
    ASSERT_TRUE(got);
    // Request 3 sees the text and version as they were when it was read, not the newer "new".
    EXPECT_EQ(got->at("result"), json({"old", 1}));
    // A request read after the change sees the new text.
    h.send(request(5, "t/text", {{"uri", kUri}}));
    got = h.response();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->at("result"), json({"new", 2}));
    // The server's own current documents hold version 2.
    EXPECT_EQ(h.server().documents()->byUri(kUri)->version, 2);
}

// Copies of what one call of the analysis hook was given.
struct Call {
    std::set<std::string> changed, closed;
    std::map<std::string, std::string> texts;  // uri -> text in the snapshot
};

TEST(LspServer, TheAnalysisRunsAfterChangesWithoutHoldingUpRequests) {
    Signal firstStarted, secondDone;
    std::mutex mutex;
    std::vector<Call> calls;
    bool sawStale = false;
    Harness h([&](Server& s) {
        s.onRequest("t/echo", echo);
        // The hook runs after changes, off the thread that answers requests; each call gets its
        // own snapshot.
        s.onDocumentsChanged([&](const DocumentsChanged& event) {
            Call call{event.changed, event.closed, {}};
            // The snapshot's documents, copied while the call runs.
            for (const auto& [uri, document] : event.documents->all())
                call.texts[uri] = *document.text;
            std::size_t n;
            {
                std::lock_guard lock(mutex);
                calls.push_back(call);
                n = calls.size();
            }
            // Only the first call waits. It runs until the event reports stale, which a newer
            // change causes, or for at most 10 s.
            if (n == 1) {
                // A slow analysis: it runs until a newer change makes it stale.
                firstStarted.fire();
                const auto until = std::chrono::steady_clock::now() + 10s;
                while (!event.stale() && std::chrono::steady_clock::now() < until)
                    std::this_thread::sleep_for(1ms);
                std::lock_guard lock(mutex);
                sawStale = event.stale();
            } else if (n == 2) {
                secondDone.fire();
            }
        });
    });
    h.send(initialize());
    ASSERT_TRUE(h.response());
    h.send(didOpen(kUri, "one"));
    // Waits until the first analysis is running before the request is sent.
    ASSERT_TRUE(firstStarted.wait());
    // The analysis is busy; a request is answered all the same.
    h.send(request(2, "t/echo", {{"z", 1}}));
    // The request is answered while the first analysis still loops.
    std::optional<json> got = h.response();
    ASSERT_TRUE(got);
    EXPECT_TRUE(contains(*got, {{"id", 2}, {"result", {{"z", 1}}}}));
    // This change makes the first analysis stale and leads to a second call with the new text.
    h.send(didChange(kUri, "two", 2));
    ASSERT_TRUE(secondDone.wait());
    std::lock_guard lock(mutex);
    EXPECT_TRUE(sawStale);
    // At least two calls; more may still come.
    ASSERT_GE(calls.size(), 2u);
    EXPECT_EQ(calls[0].changed, std::set<std::string>{kUri});
    EXPECT_EQ(calls[0].texts.at(kUri), "one");
    EXPECT_EQ(calls[1].changed, std::set<std::string>{kUri});
    EXPECT_EQ(calls[1].texts.at(kUri), "two");
}

TEST(LspServer, ChangesCloseTogetherMakeOneAnalysis) {
    const std::string other = "file:///tmp/dudaz-server-test/b.ini";
    std::mutex mutex;
    std::condition_variable more;
    std::vector<Call> calls;
    // A 400 ms wait after the last change, so notifications sent in a row fall into one analysis.
    Harness h(
        [&](Server& s) {
            s.onDocumentsChanged([&](const DocumentsChanged& event) {
                std::lock_guard lock(mutex);
                calls.push_back({event.changed, event.closed, {}});
                more.notify_all();
            });
        },
        400);
    // Returns false if fewer than n calls came within 10 s.
    const auto waitCalls = [&](std::size_t n) {
        std::unique_lock lock(mutex);
        return more.wait_for(lock, 10s, [&] { return calls.size() >= n; });
    };
    h.send(initialize());
    ASSERT_TRUE(h.response());
    // Open, open and change within the wait: one call whose changed set holds each URI once.
    h.send(didOpen(kUri, "a"));
    h.send(didOpen(other, "b"));
    h.send(didChange(kUri, "a2", 2));
    ASSERT_TRUE(waitCalls(1));
    // Closing kUri and saving the other document form the second call: the save counts as a
    // change, the close lands in closed.
    h.send(notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}}));
    h.send(notification("textDocument/didSave", {{"textDocument", {{"uri", other}}}}));
    ASSERT_TRUE(waitCalls(2));
    std::lock_guard lock(mutex);
    // Exactly two calls: the changes close together did not make more.
    ASSERT_EQ(calls.size(), 2u);
    EXPECT_EQ(calls[0].changed, (std::set<std::string>{kUri, other}));
    EXPECT_TRUE(calls[0].closed.empty());
    EXPECT_EQ(calls[1].changed, std::set<std::string>{other});
    EXPECT_EQ(calls[1].closed, std::set<std::string>{kUri});
}

TEST(LspServer, DiagnosticsArePublishedForOpenDocumentsAtTheirVersion) {
    Harness h([](Server& s) {
        s.onRequest("t/echo", echo);
        // Publishes one diagnostic per changed open document, with the document's text as its
        // message and at its version.
        s.onDocumentsChanged([](const DocumentsChanged& event) {
            for (const std::string& uri : event.changed) {
                const Document* d = event.documents->byUri(uri);
                if (d)
                    event.server.publishDiagnostics(uri, d->version, json::array({{{"message", *d->text}}}));
            }
        });
    });
    h.send(initialize());
    ASSERT_TRUE(h.response());
    // Opened at version 7; the published diagnostics carry that version.
    h.send(didOpen(kUri, "first", 7));
    // next() returns notifications too; the first message after the open is the diagnostics.
    std::optional<json> got = h.next();
    ASSERT_TRUE(got);
    EXPECT_EQ(*got,
              json({{"jsonrpc", "2.0"},
                    {"method", "textDocument/publishDiagnostics"},
                    {"params", {{"uri", kUri}, {"version", 7}, {"diagnostics", {{{"message", "first"}}}}}}}));

    // From another thread: an old version and a document not open are dropped.
    std::thread([&] {
        // Version 6 is older than the open version 7, and no message comes from it.
        h.server().publishDiagnostics(kUri, 6, json::array({{{"message", "stale"}}}));
        // The document is not open, and no message comes from it.
        h.server().publishDiagnostics("file:///not/open.ini", std::nullopt, json::array());
        // Without a version it is published, and the answer has no version member.
        h.server().publishDiagnostics(kUri, std::nullopt, json::array({{{"message", "any version"}}}));
    }).join();
    // The next message is the third call's, so the first two wrote nothing.
    got = h.next();
    ASSERT_TRUE(got);
    EXPECT_EQ(got->at("params"), json({{"uri", kUri}, {"diagnostics", {{{"message", "any version"}}}}}));

    h.send(notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}}));
    got = h.next();
    ASSERT_TRUE(got);
    // The close clears the diagnostics with an empty list. The hook publishes nothing for a closed
    // document, since byUri finds none.
    EXPECT_EQ(got->at("params"), json({{"uri", kUri}, {"diagnostics", json::array()}}));
    // Published after the close: dropped.
    h.server().publishDiagnostics(kUri, std::nullopt, json::array({{{"message", "after close"}}}));
    h.send(request(2, "t/echo", {{"last", true}}));
    got = h.next();
    ASSERT_TRUE(got);
    // The next message is the echo answer, not the diagnostics published after the close.
    EXPECT_TRUE(contains(*got, {{"id", 2}})) << got->dump();
}

TEST(LspServer, InitializeHandsTheOptionsToTheFeatures) {
    std::optional<InitializeInfo> seen;
    Harness h([&](Server& s) { s.onInitialize([&](const InitializeInfo& info) { seen = info; }); });
    // A rootUri with an escaped space and a start file relative to it.
    h.send(request(
        1, "initialize",
        {{"rootUri", "file:///work/my%20project"},
         {"initializationOptions", {{"startFile", "configs/quilhtm.ini"}, {"installation", "/opt/q"}}}}));
    ASSERT_TRUE(h.response());
    ASSERT_TRUE(seen);
    // The root URI becomes a path with %20 decoded.
    EXPECT_EQ(seen->rootPath, "/work/my project");
    // A relative start file is joined to the root path.
    EXPECT_EQ(seen->startFile, "/work/my project/configs/quilhtm.ini");
    EXPECT_EQ(seen->installation, "/opt/q");
    // The server keeps the same information for later use.
    EXPECT_EQ(h.server().initializeInfo().startFile, seen->startFile);

    // The command line's installation wins; a start file URI is a path.
    std::optional<InitializeInfo> second;
    // Discards all output; only the hook's view is checked.
    MessageWriter quiet([](std::string_view) {});
    // A server run directly on this thread, with an installation as if from the command line.
    Server server(ServerOptions{"/from/command/line", 10}, quiet);
    server.onInitialize([&](const InitializeInfo& info) { second = info; });
    const std::string input =
        framed(
            request(1, "initialize",
                    {{"initializationOptions",
                      {{"startFile", "file:///p/a%20b/quilhtm.ini"}, {"installation", "/from/client"}}}})) +
        framed(request(2, "shutdown")) + framed(notification("exit"));
    // The whole input is in the string, so run() returns after exit without another thread.
    StringSource source(input);
    MessageReader reader(source);
    // shutdown came before exit, so the status is 0.
    EXPECT_EQ(server.run(reader), 0);
    ASSERT_TRUE(second);
    // The installation from the client is ignored when the command line gives one.
    EXPECT_EQ(second->installation, "/from/command/line");
    // A start file given as a file URI is turned into a path, with %20 decoded.
    EXPECT_EQ(second->startFile, "/p/a b/quilhtm.ini");
}

}  // namespace
}  // namespace dudaz::lsp
