#pragma once
// What is at a byte offset of an ini text, as the reader reads it: a head, a
// key's name or its value, in which section; and the lines of a text where a
// section or key of the reader's line numbers is written.
#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace dudaz::lsp {

struct IniPlace {
    enum class Kind {
        Other,  // the first line, a comment, a blank or continued line, a deleted setting
        Head,   // a head line
        Key,    // a key line, at or before its '='
        Value,  // a key line, past its '='
    };
    static constexpr std::size_t npos = std::string_view::npos;

    Kind kind = Kind::Other;
    int line = 0;                            // 1-based, as the reader counts lines
    std::size_t lineBegin = 0, lineEnd = 0;  // the line's content, without its break
    bool comment = false;                    // the line begins with ';' (a deleted setting too)
    /// The section the place is in: the head of the line or the nearest one
    /// above; empty when there is none.
    std::string_view section;
    int sectionLine = 0;           // the line of that head; 0 when none
    std::size_t sectionBegin = 0;  // the byte offset of that head's line
    /// Head: the name inside the brackets; Key and Value: the key's name
    /// (a leading '\' left out, blanks before '=' trimmed).
    std::size_t nameBegin = 0, nameEnd = 0;
    std::size_t valueBegin = npos;  // after '='; npos without one
    bool headClosed = false;        // a head with its ']'
};

/// The place of a byte offset (clamped to the text).
IniPlace iniPlaceAt(std::string_view text, std::size_t offset);

/// The key names of the section block a place is in (from its head to the
/// next head), the place's own line left out: the names the block sets.
std::vector<std::string_view> blockKeys(std::string_view text, const IniPlace& place);

/// The names of the heads of the text, the place's own line left out.
std::vector<std::string_view> headNames(std::string_view text, const IniPlace& place);

/// Bytes [begin, end) of the name in a line's content [begin, end) of the
/// text: inside the brackets of a head, or a key's name (a leading '\' or
/// ";=" left out); the whole content when the line is neither.
std::pair<std::size_t, std::size_t> iniNameIn(std::string_view text, std::size_t begin, std::size_t end);

}  // namespace dudaz::lsp
