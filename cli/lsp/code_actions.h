#pragma once
// The quick fixes lint knows for its findings, as edits of the document:
// the name it suggests for an unknown section, key or value, a deleted
// section or setting restored, a repeated section or setting taken out.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/lsp/diagnostics.h"

namespace dudaz::lsp {

struct Request;

/// One change of a quick fix: the bytes [begin, end) of the reader text
/// replaced by `text` (UTF-8, as the editor's text has it).
struct ByteEdit {
    std::size_t begin = 0, end = 0;
    std::string text;
};

struct QuickFix {
    std::string title;
    std::vector<ByteEdit> edits;
    bool preferred = false;  // the one fix lint suggests for the finding
};

/// The quick fix of a finding in a document; nullopt when lint knows none
/// (or the document's lines no longer hold what the finding is about).
std::optional<QuickFix> quickFixOf(const LintFinding& finding, const DocumentLines& lines);

/// textDocument/codeAction: the quick fixes of the findings on the lines of
/// the range, found again from the document's current text (the client's
/// diagnostics may be older than the text the edits apply to). Each edit is
/// a TextDocumentEdit with the document's version when the client takes
/// them, else a plain change of the document.
nlohmann::json codeActions(Workspace& workspace, const Request& request);

}  // namespace dudaz::lsp
