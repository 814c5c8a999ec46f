/*
 * Registers the language features with the server. One shared Features object holds the workspace,
 * the diagnostics publisher built on that workspace, and a once-only flag. Every handler and hook
 * is a lambda that keeps that object alive through a shared_ptr. Requests are routed by method
 * name through kRoutes to a member function. That member reads the uri and position from the JSON
 * parameters and passes them, with the workspace, to the feature's free function. onInitialize
 * feeds the workspace, and document changes go on to the diagnostics publisher.
 */
#include "cli/lsp/features.h"

#include <atomic>
#include <memory>
#include <nlohmann/json.hpp>

#include "cli/lsp/code_actions.h"
#include "cli/lsp/completion.h"
#include "cli/lsp/diagnostics.h"
#include "cli/lsp/hover.h"
#include "cli/lsp/navigation.h"
#include "cli/lsp/outline.h"
#include "cli/lsp/server.h"
#include "cli/lsp/workspace.h"

namespace dudaz::lsp {

namespace {

/// The state the features share between the request and the analysis threads.
class Features {
public:
    // The server is kept as a pointer and used for logging in documentsChanged, so it must still
    // exist whenever a hook runs.
    explicit Features(Server& server) : server_(&server) {}

    void initialize(const InitializeInfo& info) { workspace_.initialize(info); }
    // exchange(true) returns the old flag atomically, so even with several threads only the first
    // caller that finds no installation logs the problem; later calls go straight to diagnostics.
    void documentsChanged(const DocumentsChanged& change) {
        // Said once, when a document first needs the installation.
        if (!workspace_.installation() && !problemSaid_.exchange(true)) server_->log(1, workspace_.problem());
        diagnostics_.documentsChanged(change);
    }

    nlohmann::json codeAction(const Request& request) { return codeActions(workspace_, request); }

    // Needs no workspace: the outline is scanned from the open text alone, and the document's line
    // table turns its offsets into positions. A missing textDocument or uri throws from at(), and
    // a uri that is not open becomes InvalidParams.
    nlohmann::json documentSymbol(const Request& request) {
        const std::string uri = request.params.at("textDocument").at("uri").get<std::string>();
        const Document* document = request.documents->byUri(uri);
        if (!document) throw RpcError(rpc_error::InvalidParams, "the document is not open: " + uri);
        return documentSymbols(scanOutline(*document->text), document->lines());
    }

    nlohmann::json hover(const Request& request) {
        const Document& document = openDocument(request);
        return hoverAt(workspace_, *request.documents, document,
                       positionFromJson(request.params.at("position")));
    }
    nlohmann::json completion(const Request& request) {
        const Document& document = openDocument(request);
        return completionAt(workspace_, *request.documents, document,
                            positionFromJson(request.params.at("position")));
    }
    nlohmann::json definition(const Request& request) {
        const Document& document = openDocument(request);
        return definitionAt(workspace_, *request.documents, document,
                            positionFromJson(request.params.at("position")));
    }
    nlohmann::json references(const Request& request) {
        const Document& document = openDocument(request);
        // A missing context yields an empty object, and a context that is not an object is caught
        // by is_object below, so includeDeclaration defaults to false in both cases.
        const nlohmann::json& context = request.params.value("context", nlohmann::json::object());
        return referencesAt(workspace_, *request.documents, document,
                            positionFromJson(request.params.at("position")),
                            context.is_object() && context.value("includeDeclaration", false));
    }

private:
    // Throws InvalidParams for a uri that is not open, so callers never see a null document. The
    // reference points into request.documents and must not be kept past the request.
    const Document& openDocument(const Request& request) const {
        const std::string uri = request.params.at("textDocument").at("uri").get<std::string>();
        const Document* document = request.documents->byUri(uri);
        if (!document) throw RpcError(rpc_error::InvalidParams, "the document is not open: " + uri);
        return *document;
    }

    Server* server_;
    Workspace workspace_;
    // Declared after workspace_ because it is built from it: members are constructed in
    // declaration order, so moving it above would hand it an unconstructed workspace.
    DiagnosticsPublisher diagnostics_{workspace_};
    // Atomic because the object is shared between threads; the first documentsChanged that finds
    // no installation sets it.
    std::atomic<bool> problemSaid_{false};
};

/// A request method and the member that answers it: adding a feature is one line here.
struct Route {
    const char* method;
    // A pointer to member, called on the shared object as (*features.*handler)(r).
    nlohmann::json (Features::*handler)(const Request&);
};
constexpr Route kRoutes[] = {
    {"textDocument/documentSymbol", &Features::documentSymbol},
    {"textDocument/hover", &Features::hover},
    {"textDocument/completion", &Features::completion},
    {"textDocument/definition", &Features::definition},
    {"textDocument/references", &Features::references},
    {"textDocument/codeAction", &Features::codeAction},
};

}  // namespace

void addFeatures(Server& server) {
    // A shared_ptr, so every registered lambda uses one Features, and that object lives as long as
    // the longest-held lambda.
    auto features = std::make_shared<Features>(server);
    for (const Route& route : kRoutes)
        server.onRequest(route.method, [features, handler = route.handler](const Request& r) {
            // Unary * binds before .*, so this is (*features).*handler called with the request.
            return (*features.*handler)(r);
        });
    server.onInitialize([features](const InitializeInfo& info) { features->initialize(info); });
    server.onDocumentsChanged(
        [features](const DocumentsChanged& change) { features->documentsChanged(change); });
}

}  // namespace dudaz::lsp
