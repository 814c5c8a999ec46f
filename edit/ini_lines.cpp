/*
 * Scans an ini text line by line into heads and key lines, recording line numbers and byte offsets
 * into one shared copy of the text, so every name and value view stays valid while any copy of the
 * result lives. readIniLines feeds the scanner either the open text standing for a file or the
 * bytes read from disk. Once the scan ends, the name index is built, and the two lookups use it:
 * firstHead picks the earliest head of a name, and keyLines searches only that head's keys.
 */
#include "edit/ini_lines.h"

#include <algorithm>

#include "base/file_io.h"
#include "base/open_texts.h"
#include "base/platform.h"

namespace dudaz {

namespace {

// Only spaces and tabs are cut, and only at the end; used for key names, so "Font  =x" gives
// "Font".
std::string_view trimRight(std::string_view s) {
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// Tested as unsigned, so bytes of 0x80 and above start a key, while any control byte or blank does
// not.
bool isKeyStart(unsigned char c) { return c > ' ' && c != ';' && c != '['; }

}  // namespace

IniLines scanIniLines(std::string bytes, const std::vector<std::string_view>& onlyHeads) {
    IniLines out;
    // The bytes move into the shared string before any view is taken; every view and offset below
    // points into this string.
    out.text = std::make_shared<const std::string>(std::move(bytes));
    const std::string_view text = *out.text;
    std::size_t at = 0;
    int number = 0;
    bool keeping = false;  // the keys belong to a head that is kept
    // The condition is "<=" so that a last line without LF is still scanned; a text ending in LF
    // yields one more, empty line, which records nothing.
    while (at <= text.size()) {
        std::size_t end = text.find('\n', at);
        const bool last = end == std::string_view::npos;
        if (last) end = text.size();
        std::string_view line = text.substr(at, end - at);
        ++number;
        // A CR right after the previous LF belongs to that break.
        if (number > 1 && !line.empty() && line.front() == '\r') line.remove_prefix(1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The first line is skipped whatever it holds, so a head or key there is never recorded.
        if (number > 1 && !line.empty()) {
            if (line.front() == '[') {
                const std::size_t close = line.find(']');
                // With no ']' the name runs to the end of the line: "[Main" gives "Main", "[Main]
                // x" gives "Main".
                const std::string_view name =
                    line.substr(1, close == std::string_view::npos ? line.npos : close - 1);
                // This is reset at every head, so the keys under an unwanted head are dropped
                // until the next wanted head.
                keeping = onlyHeads.empty() ||
                          std::any_of(onlyHeads.begin(), onlyHeads.end(),
                                      [&](std::string_view wanted) { return sameNoCase(name, wanted); });
                if (keeping) {
                    const std::size_t lineStart = static_cast<std::size_t>(line.data() - text.data());
                    out.heads.push_back(
                        {std::string(name), number, lineStart, lineStart + 1, out.keys.size(), 0});
                }
            } else if (keeping &&
                       (isKeyStart(static_cast<unsigned char>(line.front())) || line.starts_with(";="))) {
                std::string_view body = line;
                if (body.front() == '\\') body.remove_prefix(1);
                // A deleted setting keeps its name after ";=".
                const std::size_t from = body.starts_with(";=") ? 2 : 0;
                // For ";=Font=Arial" the search starts at 2, skipping the '=' of ";=": the name is
                // ";=Font" and the value "Arial".
                const std::size_t eq = body.find('=', from);
                std::string_view name = body.substr(0, eq);
                std::string_view value =
                    eq == std::string_view::npos ? std::string_view() : body.substr(eq + 1);
                const auto offset = [&](std::string_view part) {
                    return static_cast<std::size_t>(part.data() - text.data());
                };
                // keeping is only true after a kept head was pushed, so heads.size() - 1 is a
                // valid index; valueAt is the byte after '=' counted from the body.
                out.keys.push_back(
                    {out.heads.size() - 1, trimRight(name), value, number, offset(line), offset(name),
                     eq == std::string_view::npos ? std::string_view::npos : offset(body) + eq + 1});
                // Keys are pushed only while their head is the last one, so each head's keys form
                // one consecutive run starting at firstKey.
                ++out.heads.back().keyCount;
            }
        }
        if (last) break;
        at = end + 1;
    }
    // Heads of the same name in any case share one list in file order, so its front is the first
    // head.
    for (std::size_t i = 0; i < out.heads.size(); ++i)
        out.headsNamed[out.heads[i].name].push_back(i);
    return out;
}

std::optional<IniLines> readIniLines(const std::string& path,
                                     const std::vector<std::string_view>& onlyHeads) {
    // The open text is copied into the scanner's by-value parameter, so the shared open text is
    // left untouched.
    if (const std::shared_ptr<const std::string> open = openTextOf(path))
        return scanIniLines(*open, onlyHeads);
    std::string bytes;
    // Any nonzero result of readWhole counts as unreadable.
    if (readWhole(toOpenPath(path), bytes) != 0) return std::nullopt;
    return scanIniLines(std::move(bytes), onlyHeads);
}

std::optional<std::size_t> IniLines::firstHead(std::string_view section) const {
    const auto it = headsNamed.find(section);
    if (it == headsNamed.end() || it->second.empty()) return std::nullopt;
    return it->second.front();
}

std::vector<int> IniLines::keyLines(std::string_view section, std::string_view key) const {
    const std::optional<std::size_t> head = firstHead(section);
    if (!head) return {};
    std::vector<int> lines;
    const Head& h = heads[*head];
    for (std::size_t i = h.firstKey; i < h.firstKey + h.keyCount; ++i)
        if (sameNoCase(keys[i].name, key)) lines.push_back(keys[i].line);
    return lines;
}

}  // namespace dudaz
