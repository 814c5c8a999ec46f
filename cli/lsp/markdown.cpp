#include "cli/lsp/markdown.h"

#include <algorithm>

#include "cli/lsp/documents.h"

namespace dudaz::lsp {

namespace {

// Line breaks would end a list item or a paragraph: a piece stays on one line.
std::string oneLine(std::string_view text) {
    std::string out = textForClient(text);
    std::replace(out.begin(), out.end(), '\n', ' ');
    std::replace(out.begin(), out.end(), '\r', ' ');
    return out;
}

}  // namespace

std::string markdownText(std::string_view text) {
    const std::string plain = oneLine(text);
    std::string out;
    out.reserve(plain.size() + 8);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        const char c = plain[i];
        // Emphasis, code, links and tags anywhere; a list, heading or quote
        // only at the start.
        if (std::string_view("\\`*_[]<>|~").find(c) != std::string_view::npos ||
            (i == 0 && std::string_view("#-+=").find(c) != std::string_view::npos))
            out += '\\';
        out += c;
    }
    return out;
}

std::string markdownCode(std::string_view text) {
    const std::string plain = oneLine(text);
    // The fence is one backtick longer than the longest run inside.
    std::size_t longest = 0, run = 0;
    for (const char c : plain) {
        run = c == '`' ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    const std::string fence(longest + 1, '`');
    const bool pad = plain.empty() || plain.front() == '`' || plain.back() == '`' || plain.front() == ' ';
    const std::string space = pad ? " " : "";
    return fence + space + plain + space + fence;
}

}  // namespace dudaz::lsp
