#pragma once
// Completion: after '[' the sections the catalogue allows for the file's
// category, at the start of a line in a section (or in a key's name) that
// section's settings, after '=' the allowed values of an enumerated setting.
#include <nlohmann/json_fwd.hpp>

#include "cli/lsp/documents.h"

namespace dudaz::lsp {

class Workspace;

/// textDocument/completion: CompletionItem[], each with markdown
/// documentation and a textEdit that replaces what was typed; empty where
/// nothing fits.
///
/// Names the file has already are left out: a section's second head in a
/// file and a setting's second line in a section are not read (lint warns of
/// both), so offering them would offer a fault. Settings other files of the
/// chain set are offered: setting them here is how a file overrides them.
nlohmann::json completionAt(Workspace& workspace, const DocumentSnapshot& documents, const Document& document,
                            const Position& position);

}  // namespace dudaz::lsp
