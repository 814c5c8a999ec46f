/*
 * Runs the language server. The calling thread reads and checks each framed message: it answers
 * initialize itself, applies document notifications to the store at once, and queues every other
 * request together with the document snapshot current when that request was read. One request
 * thread answers the queue in order through the registered handlers. One analysis thread waits for
 * a quiet time after document changes and then hands the changed and closed URIs to the change
 * hook. The state goes from Starting to Running on initialize and to ShutDown on shutdown, and
 * exit ends the read loop.
 */
#include "cli/lsp/server.h"

#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <iostream>

#include "base/version.h"
#include "cli/lsp/features.h"

namespace dudaz::lsp {

namespace {

// Ids are accepted as strings or integers only. For any other id the error carries a null id in
// its place.
bool validId(const nlohmann::json& id) { return id.is_string() || id.is_number_integer(); }

// The capability each request method brings to initialize's answer.
void addCapability(nlohmann::json& caps, const std::string& method) {
    // Each registered method adds at most one capability; a handled method not named here is
    // answered but not announced.
    if (method == "textDocument/hover") {
        caps["hoverProvider"] = true;
    } else if (method == "textDocument/completion") {
        // "," starts the next word of a list value.
        caps["completionProvider"] = {{"triggerCharacters", {"[", "=", ","}}, {"resolveProvider", false}};
    } else if (method == "textDocument/definition") {
        caps["definitionProvider"] = true;
    } else if (method == "textDocument/references") {
        caps["referencesProvider"] = true;
    } else if (method == "textDocument/documentSymbol") {
        caps["documentSymbolProvider"] = true;
    } else if (method == "textDocument/codeAction") {
        caps["codeActionProvider"] = {{"codeActionKinds", {"quickfix"}}};
    }
}

}  // namespace

const Document& Request::document() const {
    // Looks the URI up in the snapshot the request was queued with, so the text is the one current
    // when the request was read. A missing field throws a JSON error, which answer turns into
    // InvalidParams, just as it does the not-open error.
    const std::string uri = params.at("textDocument").at("uri").get<std::string>();
    const Document* found = documents->byUri(uri);
    if (!found) throw RpcError(rpc_error::InvalidParams, "the document is not open: " + uri);
    return *found;
}

Server::Server(ServerOptions options, MessageWriter& writer)
    : options_(std::move(options)), writer_(writer) {}

Server::~Server() { stop(); }

void Server::onRequest(std::string method, RequestHandler handler) {
    // The request thread and capabilities() read handlers_ without a lock, so every handler is
    // registered before run. A second handler for the same method replaces the first.
    handlers_[std::move(method)] = std::move(handler);
}

std::shared_ptr<const DocumentSnapshot> Server::documents() const {
    // The returned pointer keeps this snapshot alive for as long as a request or an analysis pass
    // holds it.
    std::lock_guard lock(documentsMutex_);
    return store_.snapshot();
}

void Server::notify(std::string method, nlohmann::json params) {
    writer_.send(MessageWriter::notification(std::move(method), std::move(params)));
}

void Server::log(int type, const std::string& message) {
    // Messages always go to standard error. They go to the client as window/logMessage only once
    // initialize has begun, where type 1 is an error and 2 a warning.
    std::cerr << "dudazcli lsp: " << message << std::endl;
    if (clientLogs_.load()) notify("window/logMessage", {{"type", type}, {"message", message}});
}

void Server::publishDiagnostics(const std::string& uri, std::optional<std::int64_t> version,
                                nlohmann::json diagnostics) {
    // The lock is held through the send, so this cannot interleave with didClose, which clears a
    // document's findings under the same lock. A publish for a closed document, or one made for
    // version 3 when the document is at version 4, is dropped. Without a version, only the open
    // check applies.
    std::lock_guard lock(documentsMutex_);
    const Document* document = store_.snapshot()->byUri(uri);
    if (!document || (version && *version != document->version)) return;
    nlohmann::json params = {{"uri", uri}, {"diagnostics", std::move(diagnostics)}};
    if (version) params["version"] = *version;
    notify("textDocument/publishDiagnostics", std::move(params));
}

int Server::run(MessageReader& reader) {
    requestThread_ = std::thread([this] { requestLoop(); });
    analysisThread_ = std::thread([this] { analysisLoop(); });
    for (;;) {
        Frame frame;
        try {
            // An exception from the reader ends the loop just as the end of input does.
            frame = reader.next();
        } catch (const std::exception& e) {
            log(1, std::string("reading a message failed: ") + e.what());
            break;
        }
        if (frame.kind == Frame::Kind::End) break;
        if (frame.kind == Frame::Kind::BadHeader || frame.kind == Frame::Kind::CutBody) {
            // A frame that is no message has no id to answer, so the error goes out with a null id
            // and reading goes on.
            writer_.send(MessageWriter::error(nullptr, rpc_error::ParseError, frame.problem));
            continue;
        }
        if (frame.kind == Frame::Kind::TooLarge) {
            writer_.send(
                MessageWriter::error(nullptr, rpc_error::InvalidRequest, frame.problem + "; not read"));
            continue;
        }
        ParsedBody parsed = parseBody(frame.body);
        // The raw body, up to kMaxMessageBytes, is freed before handling so that it is not held
        // alongside the parsed value.
        frame.body.clear();
        frame.body.shrink_to_fit();
        if (!parsed.ok) {
            writer_.send(
                MessageWriter::error(nullptr, rpc_error::ParseError, "no JSON message: " + parsed.problem));
            continue;
        }
        try {
            handle(std::move(parsed.value));
        } catch (const std::exception& e) {
            log(1, std::string("a message could not be handled: ") + e.what());
        }
        if (exitSeen_) break;
    }
    stop();
    // The exit code is 0 only when shutdown was accepted before exit or the end of input;
    // otherwise it is 1.
    return state_ == State::ShutDown ? 0 : 1;
}

void Server::stop() {
    {
        std::lock_guard lock(requestsMutex_);
        // stopping_ is set under the mutex the request thread waits on, so its wait cannot miss
        // the change. The generation is bumped under changesMutex_ for the same reason, and so
        // that it differs from the one any pass in progress started with.
        stopping_ = true;
    }
    requestsWake_.notify_all();
    {
        std::lock_guard lock(changesMutex_);
        ++generation_;
    }
    changesWake_.notify_all();
    // The request thread ends only after answering every request still queued.
    if (requestThread_.joinable()) requestThread_.join();
    if (analysisThread_.joinable()) analysisThread_.join();
}

void Server::handle(nlohmann::json message) {
    if (message.is_array()) {
        writer_.send(
            MessageWriter::error(nullptr, rpc_error::InvalidRequest,
                                 "a batch of messages: the language server protocol sends one at a time"));
        return;
    }
    if (!message.is_object()) {
        writer_.send(MessageWriter::error(nullptr, rpc_error::InvalidRequest, "a message is a JSON object"));
        return;
    }
    const auto idIt = message.find("id");
    const bool hasId = idIt != message.end();
    const nlohmann::json id = hasId && validId(*idIt) ? *idIt : nlohmann::json(nullptr);
    // A request, or a message without a method, gets an error reply. A bad notification can have
    // no reply, so it is only logged.
    const auto invalid = [&](const std::string& why) {
        if (hasId || !message.contains("method"))
            writer_.send(MessageWriter::error(id, rpc_error::InvalidRequest, why));
        else
            log(1, "a notification was dropped: " + why);
    };
    const auto version = message.find("jsonrpc");
    if (version == message.end() || *version != "2.0") return invalid("\"jsonrpc\" must be \"2.0\"");
    const auto method = message.find("method");
    if (method == message.end()) {
        // An answer of the client to a request of the server's: none is sent, so none is awaited.
        if (hasId && (message.contains("result") || message.contains("error"))) return;
        return invalid("a message without \"method\"");
    }
    if (!method->is_string()) return invalid("\"method\" must be a string");
    // A present but unusable id, such as "id": null or 1.5, makes the message a bad request rather
    // than a notification.
    if (hasId && !validId(*idIt)) return invalid("\"id\" must be an integer or a string");
    nlohmann::json params = nlohmann::json::object();
    // Some clients send "params": null for the methods that take none
    // (shutdown, exit): taken as no parameters, not as an error.
    if (const auto p = message.find("params"); p != message.end() && !p->is_null()) {
        if (!p->is_object() && !p->is_array()) return invalid("\"params\" must be an object or an array");
        params = std::move(*p);
    }
    const std::string name = method->get<std::string>();
    if (hasId)
        handleRequest(id, name, std::move(params));
    else
        handleNotification(name, params);
}

void Server::handleRequest(const nlohmann::json& id, const std::string& method, nlohmann::json params) {
    // initialize is answered on the reading thread, not queued. The state becomes Running before
    // the reply is sent, so the next message read is already treated as coming after initialize.
    if (state_ == State::Starting) {
        if (method != "initialize") {
            writer_.send(MessageWriter::error(id, rpc_error::ServerNotInitialized,
                                              "the server is not initialized: initialize comes first"));
            return;
        }
        nlohmann::json result = initialize(params);
        state_ = State::Running;
        writer_.send(MessageWriter::response(id, std::move(result)));
        return;
    }
    if (state_ == State::ShutDown) {
        writer_.send(MessageWriter::error(id, rpc_error::InvalidRequest,
                                          "the server is shut down: only exit is left"));
        return;
    }
    if (method == "initialize") {
        writer_.send(MessageWriter::error(id, rpc_error::InvalidRequest, "initialize was answered already"));
        return;
    }
    // ShutDown is set as soon as shutdown is read, so requests read after it are refused. The
    // shutdown reply itself waits in the queue behind the requests read before it.
    if (method == "shutdown") state_ = State::ShutDown;
    Pending pending{id, method, std::move(params), documents(), std::make_shared<std::atomic<bool>>(false)};
    {
        std::lock_guard lock(requestsMutex_);
        // Cancel flags are keyed by the id's JSON text, so the ids 1 and "1" stay distinct. The
        // flag is shared with the queued request.
        inFlight_[id.dump()] = pending.cancelled;
        requests_.push_back(std::move(pending));
    }
    requestsWake_.notify_one();
}

void Server::handleNotification(const std::string& method, const nlohmann::json& params) {
    if (method == "exit") {
        exitSeen_ = true;
        return;
    }
    // Before initialize and after shutdown notifications are dropped.
    if (state_ != State::Running) return;
    try {
        if (method == "$/cancelRequest") {
            // An id that is not in flight, whether already answered or never seen, is ignored.
            const std::string key = params.at("id").dump();
            std::lock_guard lock(requestsMutex_);
            if (const auto it = inFlight_.find(key); it != inFlight_.end()) it->second->store(true);
        } else if (method == "textDocument/didOpen") {
            const nlohmann::json& document = params.at("textDocument");
            std::string uri = document.at("uri").get<std::string>();
            {
                std::lock_guard lock(documentsMutex_);
                store_.open(uri, document.value("languageId", std::string()),
                            document.value("version", std::int64_t(0)),
                            document.at("text").get<std::string>());
            }
            documentsChangedNow(uri, false);
        } else if (method == "textDocument/didChange") {
            const nlohmann::json& document = params.at("textDocument");
            const std::string uri = document.at("uri").get<std::string>();
            std::vector<std::pair<std::optional<Range>, std::string>> changes;
            for (const nlohmann::json& change : params.at("contentChanges")) {
                std::optional<Range> range;
                // A change without a range carries the whole new text, as the protocol defines it.
                if (const auto r = change.find("range"); r != change.end()) range = rangeFromJson(*r);
                changes.emplace_back(range, change.at("text").get<std::string>());
            }
            bool open;
            {
                std::lock_guard lock(documentsMutex_);
                open = store_.change(uri, document.at("version").get<std::int64_t>(), changes);
            }
            if (!open) return log(1, "didChange for a document that is not open: " + uri);
            documentsChangedNow(uri, false);
        } else if (method == "textDocument/didSave") {
            const std::string uri = params.at("textDocument").at("uri").get<std::string>();
            std::optional<std::string> text;
            if (const auto t = params.find("text"); t != params.end()) text = t->get<std::string>();
            bool open;
            {
                std::lock_guard lock(documentsMutex_);
                open = store_.save(uri, text);
            }
            if (!open) return log(1, "didSave for a document that is not open: " + uri);
            documentsChangedNow(uri, false);
        } else if (method == "textDocument/didClose") {
            const std::string uri = params.at("textDocument").at("uri").get<std::string>();
            {
                std::lock_guard lock(documentsMutex_);
                if (!store_.close(uri)) return log(1, "didClose for a document that is not open: " + uri);
                // Its findings leave the editor with it; a later publish for it is dropped.
                notify("textDocument/publishDiagnostics",
                       {{"uri", uri}, {"diagnostics", nlohmann::json::array()}});
            }
            // Marked as closed rather than changed, so the URI reaches the hook in its closed set.
            documentsChangedNow(uri, true);
        } else if (method == "initialized" || method.starts_with("$/")) {
            // Nothing to do.
        } else {
            std::cerr << "dudazcli lsp: notification " << method << " ignored" << std::endl;
        }
    } catch (const nlohmann::json::exception& e) {
        // Notifications get no reply, so bad parameters are only logged.
        log(1, "bad parameters of " + method + ": " + e.what());
    }
}

nlohmann::json Server::initialize(const nlohmann::json& params) {
    // Set first, so the warnings given while reading the options below already reach the client.
    clientLogs_ = true;
    info_.params = params;
    const nlohmann::json noOptions = nlohmann::json::object();
    const nlohmann::json& p = params.is_object() ? params : noOptions;
    // rootUri is preferred to rootPath. A URI that converts to no path leaves the root empty.
    if (const auto root = p.find("rootUri"); root != p.end() && root->is_string()) {
        info_.rootPath = uriToPath(root->get<std::string>()).value_or("");
    } else if (const auto path = p.find("rootPath"); path != p.end() && path->is_string()) {
        info_.rootPath = path->get<std::string>();
    }
    std::string fromClient;
    if (const auto o = p.find("initializationOptions"); o != p.end() && o->is_object()) {
        if (const auto start = o->find("startFile"); start != o->end()) {
            if (start->is_string()) {
                std::string file = start->get<std::string>();
                if (file.rfind("file:", 0) == 0) file = uriToPath(file).value_or("");
                // A relative startFile is taken from the root: with root "/w", "mods/../a.ini"
                // becomes "/w/a.ini". An empty result is warned about and kept as empty.
                if (!file.empty() && file.front() != '/' && !info_.rootPath.empty())
                    file = (std::filesystem::path(info_.rootPath) / file).lexically_normal().string();
                if (file.empty()) log(2, "initializationOptions.startFile names no file; it is not used");
                info_.startFile = file;
            } else {
                log(2, "initializationOptions.startFile must be a string (a path); it is not used");
            }
        }
        if (const auto inst = o->find("installation"); inst != o->end()) {
            if (inst->is_string())
                fromClient = inst->get<std::string>();
            else
                log(2, "initializationOptions.installation must be a string (a folder); it is not used");
        }
    }
    // An installation given to the server at start wins over the one from the client.
    info_.installation = !options_.installation.empty() ? options_.installation : fromClient;
    if (initializeHook_) {
        try {
            initializeHook_(info_);
        } catch (const std::exception& e) {
            log(1, std::string("starting the features failed: ") + e.what());
        }
    }
    return {{"capabilities", capabilities()}, {"serverInfo", {{"name", "dudaz"}, {"version", kVersion}}}};
}

nlohmann::json Server::capabilities() const {
    // A change value of 2 means incremental sync, so didChange sends ranged edits. Columns are
    // counted in UTF-16 units.
    nlohmann::json caps = {
        {"positionEncoding", "utf-16"},
        {"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}}};
    for (const auto& [method, handler] : handlers_)
        addCapability(caps, method);
    return caps;
}

void Server::documentsChangedNow(const std::string& uri, bool closed) {
    {
        // A URI is in at most one of changed_ and closed_, and the latest event decides which.
        // Closing and then reopening before analysis runs leaves the URI in changed_ only. Each
        // call also moves the quiet-time deadline.
        std::lock_guard lock(changesMutex_);
        if (closed) {
            changed_.erase(uri);
            closed_.insert(uri);
        } else {
            closed_.erase(uri);
            changed_.insert(uri);
        }
        lastChange_ = std::chrono::steady_clock::now();
        ++generation_;
    }
    changesWake_.notify_all();
}

void Server::requestLoop() {
    for (;;) {
        Pending request;
        {
            std::unique_lock lock(requestsMutex_);
            // The request is taken out under the lock and answered outside it, so reading can
            // queue more requests and a $/cancelRequest can reach its flag while a handler runs.
            requestsWake_.wait(lock, [this] { return stopping_ || !requests_.empty(); });
            // Every request read is answered, even while stopping.
            if (requests_.empty()) return;
            request = std::move(requests_.front());
            requests_.pop_front();
        }
        answer(request);
    }
}

void Server::answer(const Pending& request) {
    nlohmann::json reply;
    const auto cancelledReply = [&] {
        return MessageWriter::error(request.id, rpc_error::RequestCancelled, "the request was cancelled");
    };
    // A request cancelled before it starts never reaches its handler.
    if (request.cancelled->load()) {
        reply = cancelledReply();
    } else if (request.method == "shutdown") {
        reply = MessageWriter::response(request.id, nullptr);
    } else if (const auto it = handlers_.find(request.method); it == handlers_.end()) {
        reply =
            MessageWriter::error(request.id, rpc_error::MethodNotFound, "unknown method " + request.method);
    } else {
        Request view{request.id,        request.method, request.params,
                     request.documents, *this,          *request.cancelled};
        // An RpcError keeps its own code, a JSON access error becomes InvalidParams, and any other
        // exception becomes InternalError.
        try {
            reply = MessageWriter::response(request.id, it->second(view));
        } catch (const RpcError& e) {
            reply = MessageWriter::error(request.id, e.code, e.what());
        } catch (const nlohmann::json::exception& e) {
            reply = MessageWriter::error(request.id, rpc_error::InvalidParams,
                                         "bad parameters of " + request.method + ": " + e.what());
        } catch (const std::exception& e) {
            reply = MessageWriter::error(request.id, rpc_error::InternalError,
                                         request.method + " failed: " + e.what());
        }
        // A cancel that arrived while the handler ran replaces its result with the cancelled
        // error.
        if (request.cancelled->load()) reply = cancelledReply();
    }
    {
        std::lock_guard lock(requestsMutex_);
        // The id leaves inFlight_ before the reply is sent, so a later cancel for it finds
        // nothing.
        inFlight_.erase(request.id.dump());
    }
    writer_.send(reply);
}

void Server::analysisLoop() {
    // The lock is held while waiting and collecting, and is released only while the hook runs.
    std::unique_lock lock(changesMutex_);
    for (;;) {
        changesWake_.wait(lock, [this] { return stopping() || !changed_.empty() || !closed_.empty(); });
        if (stopping()) return;
        // Quiet time: every new change moves the deadline.
        for (;;) {
            // With debounceMs 300, a change at t followed by another at t+200 moves the due time
            // from t+300 to t+500. The hook runs only after 300 ms without a change.
            const auto due = lastChange_ + std::chrono::milliseconds(options_.debounceMs);
            if (stopping() || std::chrono::steady_clock::now() >= due) break;
            changesWake_.wait_until(lock, due);
        }
        if (stopping()) return;
        std::set<std::string> changed, closed;
        // The sets are swapped out under the lock, so changes made while the hook runs gather for
        // the next pass.
        changed.swap(changed_);
        closed.swap(closed_);
        // seen is the generation these sets belong to; the hook receives it alongside generation_
        // itself.
        const std::uint64_t seen = generation_.load();
        lock.unlock();
        if (changeHook_) {
            DocumentsChanged event{documents(), std::move(changed), std::move(closed),
                                   *this,       generation_,        seen};
            try {
                changeHook_(event);
            } catch (const std::exception& e) {
                log(1, std::string("analysing the documents failed: ") + e.what());
            }
        }
        lock.lock();
    }
}

int runLsp(const ServerOptions& options) {
    // A client gone away must not end the server with a signal in the middle of a write.
    std::signal(SIGPIPE, SIG_IGN);
    // Messages go to a copy of standard output; standard output itself then
    // goes to standard error, so that nothing printed elsewhere in the
    // program can come between the messages.
    int out = ::dup(1);
    // If the copy cannot be made, messages go to standard output itself, which is then left
    // unredirected.
    if (out < 0)
        out = 1;
    else
        static_cast<void>(::dup2(2, 1));
    MessageWriter writer(fdSink(out));
    Server server(options, writer);
    // Features register their handlers here, before run starts the threads that read them.
    addFeatures(server);
    FdSource input(0);
    MessageReader reader(input);
    return server.run(reader);
}

}  // namespace dudaz::lsp
