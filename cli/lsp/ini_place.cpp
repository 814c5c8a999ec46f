/*
 * Reads an ini text line by line, as the reader does, to tell what a byte offset points at. The
 * Line helpers walk the text by LF without splitting it, keeping raw offsets so that neighbouring
 * lines can be found. iniPlaceAt classifies the line at the offset, then walks up to the nearest
 * head. blockKeys and headNames reuse an IniPlace to walk down from its head or over the whole
 * text, and iniNameIn finds the name inside a given range. Results are offsets or views into the
 * caller's text, which must outlive them.
 */
#include "cli/lsp/ini_place.h"

#include <algorithm>
#include <optional>

namespace dudaz::lsp {

namespace {

// Bytes are compared unsigned, so bytes at or above 128 also start a key.
bool isKeyStart(unsigned char c) { return c > ' ' && c != ';' && c != '['; }

// One line as the reader reads it: lines end with LF; a CR before the LF or
// right after it belongs to the break. The first line is never a head or key.
struct Line {
    std::size_t raw = 0;  // just past the LF before the line (0 for the first)
    std::size_t begin = 0, end = 0;
    bool first = false;
};

Line lineFrom(std::string_view text, std::size_t raw) {
    Line line;
    line.raw = raw;
    line.first = raw == 0;
    line.begin = raw;
    // For "a\n\r[s]\r\n" the second line starts at '[' and ends before the last CR, giving content
    // "[s]".
    if (!line.first && line.begin < text.size() && text[line.begin] == '\r') ++line.begin;
    std::size_t end = text.find('\n', raw);
    if (end == std::string_view::npos) end = text.size();
    if (end > line.begin && text[end - 1] == '\r') --end;
    line.end = std::max(end, line.begin);
    return line;
}

Line lineHolding(std::string_view text, std::size_t offset) {
    // Searching from offset - 1 makes an offset that sits on an LF belong to the line that LF
    // ends; offset 0 is always the first line.
    const std::size_t lf = offset == 0 ? std::string_view::npos : text.rfind('\n', offset - 1);
    return lineFrom(text, lf == std::string_view::npos ? 0 : lf + 1);
}

// The line before one; nullopt for the first.
std::optional<Line> lineBefore(std::string_view text, const Line& line) {
    if (line.raw == 0) return std::nullopt;
    // raw - 1 is the LF that ends the previous line, so lineHolding lands on that line.
    return lineHolding(text, line.raw - 1);
}

// The line after one; nullopt for the last.
std::optional<Line> lineAfter(std::string_view text, const Line& line) {
    const std::size_t lf = text.find('\n', line.raw);
    if (lf == std::string_view::npos) return std::nullopt;
    return lineFrom(text, lf + 1);
}

bool isHead(std::string_view text, const Line& line) {
    return !line.first && line.end > line.begin && text[line.begin] == '[';
}

std::size_t trimmedEnd(std::string_view text, std::size_t begin, std::size_t end) {
    while (end > begin && (text[end - 1] == ' ' || text[end - 1] == '\t'))
        --end;
    return end;
}

// A key line's name [begin, end) and the offset past its '=' (npos when none).
struct KeyParts {
    std::size_t nameBegin = 0, nameEnd = 0, valueBegin = std::string_view::npos;
};
KeyParts keyParts(std::string_view text, const Line& line) {
    KeyParts parts;
    // A leading backslash is left out of the name. The line must be non-empty, which both callers
    // check before calling.
    parts.nameBegin = line.begin + (text[line.begin] == '\\' ? 1 : 0);
    const std::string_view body = text.substr(parts.nameBegin, line.end - parts.nameBegin);
    // Only the first '=' splits, so "a = b=c" gives the name "a" and a value starting at " b=c".
    const std::size_t eq = body.find('=');
    parts.nameEnd =
        trimmedEnd(text, parts.nameBegin, eq == std::string_view::npos ? line.end : parts.nameBegin + eq);
    if (eq != std::string_view::npos) parts.valueBegin = parts.nameBegin + eq + 1;
    return parts;
}

}  // namespace

IniPlace iniPlaceAt(std::string_view text, std::size_t offset) {
    // Clamping makes an offset past the end point into the last line.
    offset = std::min(offset, text.size());
    const Line line = lineHolding(text, offset);
    IniPlace place;
    place.line = 1 + static_cast<int>(std::count(text.begin(),
                                                 text.begin() + static_cast<std::ptrdiff_t>(line.raw), '\n'));
    place.lineBegin = line.begin;
    place.lineEnd = line.end;
    // The offset is pulled inside the line's content, so an offset on a trailing CR is still
    // compared with valueBegin.
    const std::size_t cursor = std::clamp(offset, line.begin, line.end);
    if (!line.first && line.end > line.begin) {
        const unsigned char c = static_cast<unsigned char>(text[line.begin]);
        if (c == '[') {
            place.kind = IniPlace::Kind::Head;
            // A head without ']' takes the rest of the line as its name. A head returns at once
            // because it is its own section.
            const std::size_t close = text.substr(line.begin, line.end - line.begin).find(']');
            place.headClosed = close != std::string_view::npos;
            place.nameBegin = line.begin + 1;
            place.nameEnd = place.headClosed ? line.begin + close : line.end;
            place.section = text.substr(place.nameBegin, place.nameEnd - place.nameBegin);
            place.sectionLine = place.line;
            place.sectionBegin = line.begin;
            return place;
        }
        if (c == ';') {
            place.comment = true;
        } else if (isKeyStart(c)) {
            const KeyParts parts = keyParts(text, line);
            place.nameBegin = parts.nameBegin;
            place.nameEnd = parts.nameEnd;
            place.valueBegin = parts.valueBegin;
            // The '=' itself counts as Key and the byte after it as Value: on "k=v", the cursor on
            // '=' gives Key and on 'v' gives Value.
            place.kind = parts.valueBegin != IniPlace::npos && cursor >= parts.valueBegin
                             ? IniPlace::Kind::Value
                             : IniPlace::Kind::Key;
        }
    }
    // The nearest head above.
    int number = place.line;
    for (std::optional<Line> up = lineBefore(text, line); up; up = lineBefore(text, *up)) {
        --number;
        if (!isHead(text, *up)) continue;
        const std::string_view content = text.substr(up->begin, up->end - up->begin);
        const std::size_t close = content.find(']');
        // substr(1, ...) drops the '['; without a ']' the rest of the line is the name.
        place.section = content.substr(1, close == std::string_view::npos ? content.npos : close - 1);
        place.sectionLine = number;
        place.sectionBegin = up->begin;
        break;
    }
    return place;
}

std::vector<std::string_view> blockKeys(std::string_view text, const IniPlace& place) {
    std::vector<std::string_view> names;
    // A place outside any section has no block, so the list is empty.
    if (place.sectionLine == 0) return names;
    for (std::optional<Line> line = lineAfter(text, lineHolding(text, place.sectionBegin)); line;
         line = lineAfter(text, *line)) {
        if (isHead(text, *line)) break;
        if (line->end == line->begin || !isKeyStart(static_cast<unsigned char>(text[line->begin]))) continue;
        // The place's own line is recognised by its content's begin offset.
        if (line->begin == place.lineBegin) continue;
        const KeyParts parts = keyParts(text, *line);
        names.push_back(text.substr(parts.nameBegin, parts.nameEnd - parts.nameBegin));
    }
    return names;
}

std::vector<std::string_view> headNames(std::string_view text, const IniPlace& place) {
    std::vector<std::string_view> names;
    // The walk starts at offset 0, which lineFrom marks as first, so isHead skips the first line.
    for (std::optional<Line> line = lineFrom(text, 0); line; line = lineAfter(text, *line)) {
        if (!isHead(text, *line) || line->begin == place.lineBegin) continue;
        const std::string_view content = text.substr(line->begin, line->end - line->begin);
        const std::size_t close = content.find(']');
        names.push_back(content.substr(1, close == std::string_view::npos ? content.npos : close - 1));
    }
    return names;
}

std::pair<std::size_t, std::size_t> iniNameIn(std::string_view text, std::size_t begin, std::size_t end) {
    end = std::min(end, text.size());
    begin = std::min(begin, end);
    if (begin == end) return {begin, end};
    const std::string_view content = text.substr(begin, end - begin);
    // A range that starts with '[' is read as a head, whichever line it is.
    if (content.front() == '[') {
        const std::size_t close = content.find(']');
        return {begin + 1, close == std::string_view::npos ? end : begin + close};
    }
    std::size_t from = begin;
    // ";=" is skipped before the name, so ";=k=v" gives "k".
    if (content.starts_with(";="))
        from += 2;
    else if (content.front() == '\\')
        from += 1;
    else if (!isKeyStart(static_cast<unsigned char>(content.front())))
        return {begin, end};
    const std::size_t eq = text.substr(from, end - from).find('=');
    return {from, trimmedEnd(text, from, eq == std::string_view::npos ? end : from + eq)};
}

}  // namespace dudaz::lsp
