#pragma once
// The outline of an ini text as an editor has it: its heads and their key
// lines with byte offsets, scanned with the reader's syntax. The document
// symbols come from it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace dudaz::lsp {

class LineIndex;

struct OutlineKey {
    std::string_view name;                   // trimmed right, a leading '\' dropped
    std::string_view value;                  // after '=', empty when none
    std::size_t lineBegin = 0, lineEnd = 0;  // the line's content, bytes
    std::size_t nameBegin = 0;               // the name's first byte (its end: nameBegin + name.size())
};

struct OutlineSection {
    std::string_view name;                   // inside the brackets
    std::size_t lineBegin = 0, lineEnd = 0;  // the head line's content
    std::size_t nameBegin = 0;               // after '['
    std::size_t blockEnd = 0;                // the end of its last key line (or of the head line)
    std::vector<OutlineKey> keys;            // file order; deleted settings (";=") left out
};

/// Scans the text as the ini reader reads it: lines end with LF (a CR before
/// it or right after it is part of the break), the first line is never a head
/// or a key, a head begins with '[' and its name runs to the first ']', a key
/// line begins with anything but a blank, ';' or '['. The views point into `text`.
std::vector<OutlineSection> scanOutline(std::string_view text);

/// DocumentSymbol[]: each section a Namespace with its settings as Key children.
nlohmann::json documentSymbols(const std::vector<OutlineSection>& outline, const LineIndex& lines);

}  // namespace dudaz::lsp
