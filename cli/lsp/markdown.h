#pragma once
// Pieces of markdown for hovers and completion documentation. Texts from
// the files and the catalogue may be Latin-1: each piece is made UTF-8.
#include <string>
#include <string_view>

namespace dudaz::lsp {

/// Plain text, with the characters markdown would read as markup escaped.
std::string markdownText(std::string_view text);

/// A code span holding the text as it is.
std::string markdownCode(std::string_view text);

}  // namespace dudaz::lsp
