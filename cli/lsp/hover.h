#pragma once
// Hover: what explain says of the head or key under the pointer, in the
// chain the file is read in, as markdown.
#include <string>

#include <nlohmann/json_fwd.hpp>

#include "cli/lsp/documents.h"
#include "edit/explain.h"

namespace dudaz::lsp {

class Workspace;

/// Where the hovered line stands among the files of the explanation.
struct HoveredLine {
    std::string fileKey;  // openTextKey of the hovered file; empty: no line hovered
    int line = 0;         // 1-based
    /// The first head of the section in the hovered file when the hovered
    /// line is under a later head of the name (whose settings are not read); 0 otherwise.
    int firstHeadLine = 0;
    /// The key is no setting of its section, which takes fixed keys only.
    bool notInCatalogue = false;
};

/// The markdown of an explanation, with what it means for the hovered line.
std::string explanationMarkdown(const Explanation& explanation, const std::string& categoryName,
                                const HoveredLine& hovered);

/// textDocument/hover: a Hover (markdown contents and the range of the
/// name) on a head or a key's name or value; null anywhere else.
nlohmann::json hoverAt(Workspace& workspace, const DocumentSnapshot& documents, const Document& document,
                       const Position& position);

}  // namespace dudaz::lsp
