#pragma once
// Go to definition and find references across the chain a file is read in:
// a setting's definition is the line of the file that wins for it, a
// section's the head of the first file that has it, a value naming another
// file of the chain (a template reference) that file; the references of a
// setting or section are every line of every file of the chain that sets or
// has it. Positions in other files are counted in their own text: an open
// document's, else the bytes on disk (UTF-8, or Latin-1 when not UTF-8).
#include <nlohmann/json_fwd.hpp>

#include "cli/lsp/documents.h"

namespace dudaz::lsp {

class Workspace;

/// textDocument/definition: a Location, or null where there is none.
nlohmann::json definitionAt(Workspace& workspace, const DocumentSnapshot& documents, const Document& document,
                            const Position& position);

/// textDocument/references: Location[], highest precedence file first, each
/// file's lines in order; the winning line (the declaration) only when
/// `includeDeclaration`. Empty where the position is on no head or key.
nlohmann::json referencesAt(Workspace& workspace, const DocumentSnapshot& documents, const Document& document,
                            const Position& position, bool includeDeclaration);

}  // namespace dudaz::lsp
