#pragma once
// What the server knows of the catalogue and the chains: the request
// handlers and hooks, added to the server in one table.
namespace dudaz::lsp {

class Server;

/// Adds every feature's handler and hook to the server.
void addFeatures(Server& server);

}  // namespace dudaz::lsp
