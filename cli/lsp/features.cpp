#include "cli/lsp/features.h"

#include <memory>
#include <nlohmann/json.hpp>

#include "cli/lsp/outline.h"
#include "cli/lsp/server.h"

namespace dudaz::lsp {

namespace {

/// The state the features share between the request and the analysis threads.
class Features {
public:
    void initialize(const InitializeInfo&) {}
    void documentsChanged(const DocumentsChanged&) {}

    nlohmann::json documentSymbol(const Request& request) {
        const Document& document = request.document();
        return documentSymbols(scanOutline(*document.text), document.lines());
    }
};

/// A request method and the member that answers it: adding a feature is one line here.
struct Route {
    const char* method;
    nlohmann::json (Features::*handler)(const Request&);
};
constexpr Route kRoutes[] = {
    {"textDocument/documentSymbol", &Features::documentSymbol},
};

}  // namespace

void addFeatures(Server& server) {
    auto features = std::make_shared<Features>();
    for (const Route& route : kRoutes)
        server.onRequest(route.method, [features, handler = route.handler](const Request& r) {
            return (*features.*handler)(r);
        });
    server.onInitialize([features](const InitializeInfo& info) { features->initialize(info); });
    server.onDocumentsChanged(
        [features](const DocumentsChanged& change) { features->documentsChanged(change); });
}

}  // namespace dudaz::lsp
