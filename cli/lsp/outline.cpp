/*
 * Finds the section heads of an ini text and the key lines under each, with byte offsets for each
 * line, name and block, then turns that outline into the protocol's nested document symbols.
 * scanOutline keeps views into the text, so the text must outlive its result. documentSymbols maps
 * the offsets to ranges through the given LineIndex, with keys as children of their section.
 */
#include "cli/lsp/outline.h"

#include <nlohmann/json.hpp>

#include "cli/lsp/documents.h"

namespace dudaz::lsp {

namespace {

// The protocol's SymbolKind numbers for Namespace and Key.
constexpr int kSymbolNamespace = 3;
constexpr int kSymbolKey = 20;
constexpr std::size_t kDetailBytes = 80;

// A line starting with a blank, a control byte, ';' (a comment or a deleted setting such as ";=")
// or '[' is no key line.
bool isKeyStart(unsigned char c) { return c > ' ' && c != ';' && c != '['; }

std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// At most `limit` bytes, cut at the start of a UTF-8 character.
std::string cut(std::string_view s, std::size_t limit) {
    if (s.size() <= limit) return std::string(s);
    // Steps back over UTF-8 continuation bytes. With a limit of 80 and a two-byte character on
    // bytes 79 and 80, the cut falls at 79, and 79 bytes are kept before the "...".
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80)
        --end;
    return std::string(s.substr(0, end)) + "...";
}

}  // namespace

std::vector<OutlineSection> scanOutline(std::string_view text) {
    std::vector<OutlineSection> out;
    std::size_t at = 0;
    bool first = true;
    // After a final LF the loop runs once more on an empty last line, which is skipped like any
    // empty line. An empty text yields no sections.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::size_t begin = at;
        // A CR right after the previous LF belongs to that break.
        if (!first && begin < end && text[begin] == '\r') ++begin;
        std::size_t stop = end;
        if (stop > begin && text[stop - 1] == '\r') --stop;
        const std::string_view line = text.substr(begin, stop - begin);
        if (!first && !line.empty()) {
            if (line.front() == '[') {
                const std::size_t close = line.find(']');
                OutlineSection section;
                // Without a ']' the name runs to the end of the line; "[a]b" gives the name "a".
                section.name = line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
                section.lineBegin = begin;
                section.lineEnd = stop;
                section.nameBegin = begin + 1;
                // blockEnd starts at the head's end, and each key line moves it on, so the
                // section's range encloses the ranges of all its keys.
                section.blockEnd = stop;
                out.push_back(section);
            } else if (!out.empty() && isKeyStart(static_cast<unsigned char>(line.front()))) {
                // Only lines after a head get here. A leading '\' is left out of the name, so
                // "\;x=1" gives the key ";x", starting one byte into the line.
                const std::size_t skip = line.front() == '\\' ? 1 : 0;
                const std::string_view body = line.substr(skip);
                const std::size_t eq = body.find('=');
                OutlineKey key;
                // Without '=', the whole line trimmed right is the name, and the value stays
                // empty.
                key.name = trimRight(body.substr(0, eq));
                key.value = eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
                key.lineBegin = begin;
                key.lineEnd = stop;
                key.nameBegin = begin + skip;
                out.back().keys.push_back(key);
                out.back().blockEnd = stop;
            }
        }
        first = false;
        if (last) break;
        at = end + 1;
    }
    return out;
}

nlohmann::json documentSymbols(const std::vector<OutlineSection>& outline, const LineIndex& lines) {
    nlohmann::json symbols = nlohmann::json::array();
    for (const OutlineSection& section : outline) {
        nlohmann::json children = nlohmann::json::array();
        for (const OutlineKey& key : section.keys) {
            // An empty name is shown as a placeholder so the symbol has something to show. Its
            // selection range still spans the real name, so that range is empty.
            nlohmann::json symbol = {
                {"name", key.name.empty() ? std::string("(no name)") : std::string(key.name)},
                {"kind", kSymbolKey},
                {"range", toJson(lines.range(key.lineBegin, key.lineEnd))},
                {"selectionRange", toJson(lines.range(key.nameBegin, key.nameBegin + key.name.size()))}};
            // The value is trimmed on both sides only here; the outline keeps it exactly as it
            // follows '='.
            std::string_view value = trimRight(key.value);
            while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
                value.remove_prefix(1);
            if (!value.empty()) symbol["detail"] = cut(value, kDetailBytes);
            children.push_back(std::move(symbol));
        }
        symbols.push_back({{"name", section.name.empty() ? std::string("[]") : std::string(section.name)},
                           {"kind", kSymbolNamespace},
                           {"range", toJson(lines.range(section.lineBegin, section.blockEnd))},
                           {"selectionRange",
                            toJson(lines.range(section.nameBegin, section.nameBegin + section.name.size()))},
                           {"children", std::move(children)}});
    }
    return symbols;
}

}  // namespace dudaz::lsp
