#pragma once
// The language server: lifecycle, the table of request handlers, document
// sync, cancellation and the threads.
//
// Threads: the reader (the thread that calls run) reads every message and
// handles the lifecycle, the document notifications and $/cancelRequest at
// once, in order. Requests go, in order, to the request thread, each with
// the snapshot of the documents taken when it was read. A change of the
// documents wakes the analysis thread, which waits until no change came for
// the debounce time and then calls the "documents changed" hook with the
// latest snapshot: a slow analysis never holds up a request.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/lsp/documents.h"
#include "cli/lsp/json_rpc.h"

namespace dudaz::lsp {

class Server;

/// What `dudazcli lsp` was started with.
struct ServerOptions {
    std::string installation;  // --installation, empty when not given
    // Quiet time after a change before the analysis runs: long enough to take
    // the changes of one burst (a paste, a replace-all) together, short enough
    // that diagnostics follow a keystroke at once. A run costs a few
    // milliseconds, and a newer change stops a run that is going on.
    int debounceMs = 10;
};

/// What the client said in initialize, for the features.
struct InitializeInfo {
    /// --installation when given, else initializationOptions.installation; empty: none named.
    std::string installation;
    /// initializationOptions.startFile as a path (a file URI is converted, a
    /// relative path is taken from the workspace root); empty when none.
    std::string startFile;
    std::string rootPath;   // from rootUri or rootPath; empty when none
    nlohmann::json params;  // everything initialize carried
};

/// An error a handler answers with: thrown, it becomes the response's error.
struct RpcError : std::runtime_error {
    RpcError(int code, const std::string& message) : std::runtime_error(message), code(code) {}
    int code;
};

/// One request as its handler sees it.
struct Request {
    const nlohmann::json& id;
    const std::string& method;
    const nlohmann::json& params;                       // an object (empty when the client sent none)
    std::shared_ptr<const DocumentSnapshot> documents;  // as they were when the request was read
    Server& server;
    const std::atomic<bool>& cancelFlag;
    /// True once $/cancelRequest named this request: a long handler checks it
    /// and returns early; the answer is RequestCancelled.
    bool cancelled() const { return cancelFlag.load(); }
    /// The open document params.textDocument.uri names; InvalidParams when
    /// the member is missing or the document is not open.
    const Document& document() const;
    /// params.position; InvalidParams when missing or no position.
    Position position() const { return positionFromJson(params.at("position")); }
};

/// Returns the result. A missing or mistyped parameter (nlohmann::json
/// exception) is answered with InvalidParams, an RpcError with its code,
/// any other exception with InternalError.
using RequestHandler = std::function<nlohmann::json(const Request&)>;

/// What changed since the hook last ran, and the documents now.
struct DocumentsChanged {
    std::shared_ptr<const DocumentSnapshot> documents;
    std::set<std::string> changed;  // URIs opened, changed or saved
    std::set<std::string> closed;   // URIs closed
    Server& server;
    const std::atomic<std::uint64_t>& generation;
    std::uint64_t seen;
    /// True when a newer change came (the hook runs again for it) or the
    /// server is stopping: a long analysis checks it and returns early.
    bool stale() const { return generation.load() != seen; }
};
using ChangeHook = std::function<void(const DocumentsChanged&)>;
using InitializeHook = std::function<void(const InitializeInfo&)>;

class Server {
public:
    Server(ServerOptions options, MessageWriter& writer);
    ~Server();
    Server(const Server&) = delete;
    Server& operator=(const Server&) = delete;

    // Set up before run().
    /// A request method and its handler; a capability of initialize's answer
    /// follows from the methods present (textDocument/hover gives hoverProvider ...).
    void onRequest(std::string method, RequestHandler handler);
    /// Called on the reader thread while initialize is answered (load the catalogue here).
    void onInitialize(InitializeHook hook) { initializeHook_ = std::move(hook); }
    /// Called on the analysis thread, debounced, after documents changed.
    void onDocumentsChanged(ChangeHook hook) { changeHook_ = std::move(hook); }

    /// Reads and answers messages until exit or the end of the input; every
    /// request read is answered before it returns. The process's exit
    /// status: 0 when shutdown came before exit or the end of the input, else 1.
    int run(MessageReader& reader);

    // For the features, from any thread.
    std::shared_ptr<const DocumentSnapshot> documents() const;
    const InitializeInfo& initializeInfo() const { return info_; }
    const ServerOptions& options() const { return options_; }
    /// Publishes diagnostics for an open document; dropped when the document
    /// was closed since, or when `version` is given and is no longer its version.
    void publishDiagnostics(const std::string& uri, std::optional<std::int64_t> version,
                            nlohmann::json diagnostics);
    void notify(std::string method, nlohmann::json params);
    /// A line on standard error and a window/logMessage (1 error, 2 warning, 3 info, 4 log).
    void log(int type, const std::string& message);

private:
    struct Pending {
        nlohmann::json id;
        std::string method;
        nlohmann::json params;
        std::shared_ptr<const DocumentSnapshot> documents;
        std::shared_ptr<std::atomic<bool>> cancelled;
    };

    void handle(nlohmann::json message);
    void handleRequest(const nlohmann::json& id, const std::string& method, nlohmann::json params);
    void handleNotification(const std::string& method, const nlohmann::json& params);
    nlohmann::json initialize(const nlohmann::json& params);
    nlohmann::json capabilities() const;
    void documentsChangedNow(const std::string& uri, bool closed);
    void requestLoop();
    void analysisLoop();
    void answer(const Pending& request);
    void stop();
    bool stopping() const { return stopping_.load(); }

    ServerOptions options_;
    MessageWriter& writer_;
    std::map<std::string, RequestHandler> handlers_;
    InitializeHook initializeHook_;
    ChangeHook changeHook_;
    InitializeInfo info_;

    enum class State { Starting, Running, ShutDown };
    State state_ = State::Starting;
    bool exitSeen_ = false;
    std::atomic<bool> clientLogs_{false};  // window/logMessage allowed from initialize on

    mutable std::mutex documentsMutex_;  // the current snapshot; held while publishing
    DocumentStore store_;

    std::mutex requestsMutex_;
    std::condition_variable requestsWake_;
    std::deque<Pending> requests_;
    std::map<std::string, std::shared_ptr<std::atomic<bool>>> inFlight_;  // id (as JSON) -> cancel flag
    std::atomic<bool> stopping_{false};

    std::mutex changesMutex_;
    std::condition_variable changesWake_;
    std::set<std::string> changed_, closed_;
    std::chrono::steady_clock::time_point lastChange_;
    std::atomic<std::uint64_t> generation_{0};

    std::thread requestThread_;
    std::thread analysisThread_;
};

/// `dudazcli lsp`: the server with the features on standard input and output.
int runLsp(const ServerOptions& options);

}  // namespace dudaz::lsp
