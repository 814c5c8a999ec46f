/*
 * Keeps the editor's open documents and converts between byte offsets and protocol positions in
 * UTF-8 or Latin-1 text. Each notification reaches DocumentStore (open, change, save, close),
 * which copies the current snapshot, builds or drops one Document, settles it and swaps the shared
 * pointer, so a reader holding an older snapshot never sees it change. Settling gives the document
 * a fresh lazy line index and picks its reader text: the Latin-1 bytes when the file on disk was
 * Latin-1 and every character fits, else the UTF-8 text. applyChange and Document::lines both map
 * protocol positions to offsets through a UTF-8 LineIndex.
 */
#include "cli/lsp/documents.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <system_error>

#include <nlohmann/json.hpp>

#include "cli/lsp/json_rpc.h"

namespace dudaz::lsp {

namespace {

// The length in bytes of the UTF-8 sequence a lead byte starts, and its
// UTF-16 code units; a byte that starts none counts as one byte, one unit.
std::pair<std::size_t, std::size_t> utf8Step(unsigned char lead) {
    // For example, lead 0xE2 gives {3, 1} and 0xF0 gives {4, 2}, since a code point above U+FFFF
    // takes a surrogate pair; a continuation byte 0x80..0xBF falls through to {1, 1}.
    if (lead < 0x80) return {1, 1};
    if ((lead & 0xE0) == 0xC0) return {2, 1};
    if ((lead & 0xF0) == 0xE0) return {3, 1};
    if ((lead & 0xF8) == 0xF0) return {4, 2};
    return {1, 1};
}

// Gives -1 for any non-hex character, which uriToPath treats as a bad escape.
int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Folds only ASCII letters; bytes of 0x80 and above must match exactly.
bool sameNoCaseAscii(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace

nlohmann::json toJson(const Position& p) { return {{"line", p.line}, {"character", p.character}}; }

nlohmann::json toJson(const Range& r) { return {{"start", toJson(r.start)}, {"end", toJson(r.end)}}; }

Position positionFromJson(const nlohmann::json& j) {
    return {j.at("line").get<std::int64_t>(), j.at("character").get<std::int64_t>()};
}

Range rangeFromJson(const nlohmann::json& j) {
    return {positionFromJson(j.at("start")), positionFromJson(j.at("end"))};
}

// Rejects stray continuation bytes, leads above 0xF7, truncated sequences, overlong forms,
// surrogates and code points above U+10FFFF.
bool isValidUtf8(std::string_view bytes) {
    const auto* s = reinterpret_cast<const unsigned char*>(bytes.data());
    const std::size_t n = bytes.size();
    std::size_t i = 0;
    while (i < n) {
        const unsigned char c = s[i];
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t len;
        std::uint32_t cp;
        if ((c & 0xE0) == 0xC0) {
            len = 2, cp = c & 0x1F;
        } else if ((c & 0xF0) == 0xE0) {
            len = 3, cp = c & 0x0F;
        } else if ((c & 0xF8) == 0xF0) {
            len = 4, cp = c & 0x07;
        } else {
            return false;
        }
        // A sequence cut off by the end of the text, such as a lone trailing 0xE2.
        if (n - i < len) return false;
        for (std::size_t k = 1; k < len; ++k) {
            if ((s[i + k] & 0xC0) != 0x80) return false;
            cp = (cp << 6) | (s[i + k] & 0x3F);
        }
        // Overlong forms are refused: C0 80 decodes to 0 with two bytes and E0 80 80 to 0 with
        // three, both below their minimum.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += len;
    }
    return true;
}

// Each byte of 0x80 and above becomes two bytes; for example 0xE9 gives 0xC0|3 = 0xC3 and
// 0x80|0x29 = 0xA9.
std::string latin1ToUtf8(std::string_view bytes) {
    std::string out;
    out.reserve(bytes.size());
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80) {
            out += ch;
        } else {
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

// Validating first guarantees that a 0xC2 or 0xC3 lead is followed by a continuation byte, so
// utf8[i + 1] is in range; any other lead encodes U+0100 or above and fails.
std::optional<std::string> utf8ToLatin1(std::string_view utf8) {
    if (!isValidUtf8(utf8)) return std::nullopt;
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x80) {
            out += utf8[i];
        } else if (c == 0xC2 || c == 0xC3) {
            // C3 A9 gives (3 << 6) | 0x29 = 0xE9.
            out += static_cast<char>(((c & 0x03) << 6) | (static_cast<unsigned char>(utf8[i + 1]) & 0x3F));
            ++i;
        } else {
            return std::nullopt;
        }
    }
    return out;
}

std::string textForClient(std::string_view bytes) {
    return isValidUtf8(bytes) ? std::string(bytes) : latin1ToUtf8(bytes);
}

// Text that is not valid UTF-8 is indexed as Latin-1, one column per byte.
LineIndex::LineIndex(std::string_view text)
    : text_(text), encoding_(isValidUtf8(text) ? TextEncoding::Utf8 : TextEncoding::Latin1) {
    build();
}

LineIndex::LineIndex(std::string_view text, TextEncoding encoding) : text_(text), encoding_(encoding) {
    build();
}

// A null pointer becomes an empty string; owner_ is declared before text_, so it is set before
// text_ views it.
LineIndex::LineIndex(std::shared_ptr<const std::string> text)
    : owner_(text ? std::move(text) : std::make_shared<const std::string>()), text_(*owner_) {
    encoding_ = isValidUtf8(text_) ? TextEncoding::Utf8 : TextEncoding::Latin1;
    build();
}

// starts_ always holds at least 0, so an empty text has one line. For "a\r\nb\rc" the starts are
// 0, 3 and 5: a CRLF counts as one break and a lone CR as another.
void LineIndex::build() {
    starts_.clear();
    starts_.push_back(0);
    const std::size_t n = text_.size();
    for (std::size_t i = 0; i < n; ++i) {
        const char c = text_[i];
        if (c == '\n') {
            starts_.push_back(i + 1);
        } else if (c == '\r') {
            if (i + 1 < n && text_[i + 1] == '\n') ++i;
            starts_.push_back(i + 1);
        }
    }
}

// A line past the last gives the text's end.
std::size_t LineIndex::lineStart(std::size_t line) const {
    return line < starts_.size() ? starts_[line] : text_.size();
}

std::size_t LineIndex::lineEnd(std::size_t line) const {
    if (line >= starts_.size()) return text_.size();
    const std::size_t start = starts_[line];
    if (line + 1 == starts_.size()) return text_.size();
    std::size_t end = starts_[line + 1];
    if (end > start && text_[end - 1] == '\n') --end;
    if (end > start && text_[end - 1] == '\r') --end;
    return end;
}

std::size_t LineIndex::lineOf(std::size_t offset) const {
    offset = std::min(offset, text_.size());
    const auto it = std::upper_bound(starts_.begin(), starts_.end(), offset);
    return static_cast<std::size_t>(it - starts_.begin()) - 1;
}

// An offset in a line break is clamped to the content's end. For the line C3 A9 21, offset 3 gives
// column 2 and offset 1, inside the é, gives column 0.
Position LineIndex::position(std::size_t offset) const {
    const std::size_t line = lineOf(offset);
    const std::size_t start = starts_[line];
    const std::size_t stop = std::min(offset, lineEnd(line));
    if (encoding_ == TextEncoding::Latin1)
        return {static_cast<std::int64_t>(line), static_cast<std::int64_t>(stop - start)};
    std::int64_t units = 0;
    std::size_t at = start;
    while (at < stop) {
        const auto [bytes, width] = utf8Step(static_cast<unsigned char>(text_[at]));
        if (at + bytes > stop) break;  // inside a character: its start
        at += bytes;
        units += static_cast<std::int64_t>(width);
    }
    return {static_cast<std::int64_t>(line), units};
}

// A negative line gives 0, a line past the last the text's end, and a column of zero or less the
// line's start. On a line holding a 4-byte emoji, column 1 lands inside its pair and stays at the
// start, while column 2 gives start + 4.
std::size_t LineIndex::offset(const Position& position) const {
    if (position.line < 0) return 0;
    if (static_cast<std::uint64_t>(position.line) >= starts_.size()) return text_.size();
    const auto line = static_cast<std::size_t>(position.line);
    const std::size_t start = starts_[line];
    const std::size_t end = lineEnd(line);
    if (position.character <= 0) return start;
    const auto wanted = static_cast<std::uint64_t>(position.character);
    if (encoding_ == TextEncoding::Latin1) return start + std::min<std::uint64_t>(wanted, end - start);
    std::uint64_t units = 0;
    std::size_t at = start;
    while (at < end && units < wanted) {
        const auto [bytes, width] = utf8Step(static_cast<unsigned char>(text_[at]));
        if (units + width > wanted || at + bytes > end)
            break;  // inside a surrogate pair: the character's start
        at += bytes;
        units += width;
    }
    return at;
}

Range LineIndex::range(std::size_t begin, std::size_t end) const { return {position(begin), position(end)}; }

// Reversed ranges are swapped so callers can take substrings directly.
std::pair<std::size_t, std::size_t> LineIndex::offsets(const Range& range) const {
    std::size_t a = offset(range.start), b = offset(range.end);
    if (b < a) std::swap(a, b);
    return {a, b};
}

// lineStart already clamps; lineEnd gets the clamped line so a line past the end yields an empty
// range at the text's end.
Range LineIndex::lineRange(std::size_t line) const {
    return range(lineStart(line), lineEnd(std::min(line, starts_.size() - 1)));
}

// Only LF breaks a line here; a CR right after it joins the break, so "a\n\rb" starts lines at 0
// and 3, and a lone CR breaks nothing.
IniLineStarts::IniLineStarts(std::string_view text) : text_(text) {
    starts_.push_back(0);
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\n') continue;
        std::size_t s = i + 1;
        if (s < text.size() && text[s] == '\r') ++s;
        starts_.push_back(s);
    }
}

std::optional<std::pair<std::size_t, std::size_t>> IniLineStarts::line(std::size_t number) const {
    if (number == 0 || number > starts_.size()) return std::nullopt;
    const std::size_t begin = starts_[number - 1];
    std::size_t end = text_.find('\n', begin);
    if (end == std::string_view::npos) end = text_.size();
    if (end > begin && text_[end - 1] == '\r') --end;
    return std::make_pair(begin, end);
}

// Offsets come from a fresh UTF-8 index of this text, clamped and ordered, so both substr calls
// stay in range; change() applies a batch one by one, so each range refers to the text the
// previous change left.
std::string applyChange(std::string_view text, const std::optional<Range>& range, std::string_view newText) {
    if (!range) return std::string(newText);
    const LineIndex index(text, TextEncoding::Utf8);
    const auto [begin, end] = index.offsets(*range);
    std::string out;
    out.reserve(text.size() - (end - begin) + newText.size());
    out.append(text.substr(0, begin));
    out.append(newText);
    out.append(text.substr(end));
    return out;
}

std::optional<std::string> uriToPath(std::string_view uri) {
    if (uri.size() < 5 || !sameNoCaseAscii(uri.substr(0, 5), "file:")) return std::nullopt;
    std::string_view rest = uri.substr(5);
    if (rest.starts_with("//")) {
        rest.remove_prefix(2);
        const std::size_t slash = rest.find('/');
        const std::string_view host = rest.substr(0, slash);
        if (!host.empty() && !sameNoCaseAscii(host, "localhost")) return std::nullopt;
        if (slash == std::string_view::npos) return std::nullopt;
        rest.remove_prefix(slash);
    }
    rest = rest.substr(0, rest.find_first_of("?#"));
    if (rest.empty() || rest.front() != '/') return std::nullopt;
    std::string path;
    path.reserve(rest.size());
    for (std::size_t i = 0; i < rest.size(); ++i) {
        if (rest[i] != '%') {
            path += rest[i];
            continue;
        }
        // A '%' with fewer than two characters after it, as in a trailing "%4".
        if (i + 2 >= rest.size()) return std::nullopt;
        const int hi = hexValue(rest[i + 1]), lo = hexValue(rest[i + 2]);
        if (hi < 0 || lo < 0) return std::nullopt;
        path += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    // A decoded %00 would cut the path short at the file system, so it is refused.
    if (path.find('\0') != std::string::npos) return std::nullopt;
    return path;
}

// A relative path is made absolute against the working directory; if that fails it is kept as
// given. A space becomes %20 and a UTF-8 é becomes %C3%A9.
std::string pathToUri(std::string_view path) {
    std::string absolute(path);
    if (absolute.empty() || absolute.front() != '/') {
        std::error_code error;
        const std::filesystem::path made = std::filesystem::absolute(std::filesystem::path(absolute), error);
        if (!error) absolute = made.string();
    }
    static const char* hex = "0123456789ABCDEF";
    std::string uri = "file://";
    for (char ch : absolute) {
        const auto c = static_cast<unsigned char>(ch);
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~' || c == '/') {
            uri += ch;
        } else {
            uri += '%';
            uri += hex[c >> 4];
            uri += hex[c & 0x0F];
        }
    }
    return uri;
}

// call_once lets threads race on the first call yet build one index; copies of a Document share
// lazy_ and text, so the index stays valid as long as any copy holds both.
const LineIndex& Document::lines() const {
    std::call_once(lazy_->once, [this] {
        lazy_->index = std::make_unique<LineIndex>(text ? std::string_view(*text) : std::string_view(),
                                                   TextEncoding::Utf8);
    });
    return *lazy_->index;
}

const Document* DocumentSnapshot::byUri(std::string_view uri) const {
    const auto it = byUri_.find(uri);
    return it == byUri_.end() ? nullptr : &it->second;
}

// A linear scan; documents without a path are skipped, so an empty path never matches, and the
// first URI in map order wins when two name one file.
const Document* DocumentSnapshot::byPath(std::string_view path) const {
    for (const auto& [uri, document] : byUri_)
        if (!document.path.empty() && document.path == path) return &document;
    return nullptr;
}

// When two URIs name one path, the later URI in map order overwrites the earlier one's text.
std::map<std::string, std::shared_ptr<const std::string>> DocumentSnapshot::readerTexts() const {
    std::map<std::string, std::shared_ptr<const std::string>> texts;
    for (const auto& [uri, document] : byUri_)
        if (!document.path.empty()) texts[document.path] = document.readerText;
    return texts;
}

namespace {

// Whether the file is a regular file whose bytes are no valid UTF-8. Only
// regular files are read (a FIFO would block), and none over the message limit.
bool latin1File(const std::string& path) {
    // An empty path, a non-regular or unreadable file, or one over kMaxMessageBytes counts as not
    // Latin-1.
    if (path.empty()) return false;
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error) || error) return false;
    const auto size = std::filesystem::file_size(path, error);
    if (error || size > kMaxMessageBytes) return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    return !isValidUtf8(bytes);
}

}  // namespace

// A copied Document shares the old Lazy; without a new one, lines() would return the index of the
// previous text. A text with a character outside Latin-1 keeps readerText as the UTF-8 text.
void DocumentStore::settle(Document& document) {
    document.lazy_ = std::make_shared<Document::Lazy>();
    document.readerText = document.text;
    if (document.latin1OnDisk) {
        if (std::optional<std::string> latin1 = utf8ToLatin1(*document.text))
            document.readerText = std::make_shared<const std::string>(std::move(*latin1));
    }
}

// Reopening a URI replaces its document; a non-file URI gets an empty path and is never treated as
// Latin-1.
void DocumentStore::open(std::string uri, std::string languageId, std::int64_t version, std::string text) {
    auto next = std::make_shared<DocumentSnapshot>(*current_);
    Document document;
    document.path = uriToPath(uri).value_or("");
    document.uri = std::move(uri);
    document.languageId = std::move(languageId);
    document.version = version;
    document.text = std::make_shared<const std::string>(std::move(text));
    document.latin1OnDisk = latin1File(document.path);
    settle(document);
    // The key is copied first, since passing document.uri itself would tie the key to the document
    // the call moves from.
    const std::string key = document.uri;
    next->byUri_.insert_or_assign(key, std::move(document));
    current_ = std::move(next);
}

// An unknown URI leaves the store as it was; latin1OnDisk is kept from the copy and the disk is
// not read again.
bool DocumentStore::change(std::string_view uri, std::int64_t version,
                           const std::vector<std::pair<std::optional<Range>, std::string>>& changes) {
    const Document* old = current_->byUri(uri);
    if (!old) return false;
    Document document = *old;
    std::string text = *document.text;
    for (const auto& [range, newText] : changes)
        text = applyChange(text, range, newText);
    document.text = std::make_shared<const std::string>(std::move(text));
    document.version = version;
    settle(document);
    auto next = std::make_shared<DocumentSnapshot>(*current_);
    next->byUri_.insert_or_assign(std::string(uri), std::move(document));
    current_ = std::move(next);
    return true;
}

// The disk is read again because the save may have rewritten the file in a different encoding.
bool DocumentStore::save(std::string_view uri, const std::optional<std::string>& text) {
    const Document* old = current_->byUri(uri);
    if (!old) return false;
    Document document = *old;
    if (text) document.text = std::make_shared<const std::string>(*text);
    document.latin1OnDisk = latin1File(document.path);
    settle(document);
    auto next = std::make_shared<DocumentSnapshot>(*current_);
    next->byUri_.insert_or_assign(std::string(uri), std::move(document));
    current_ = std::move(next);
    return true;
}

// Closing an unknown URI returns false and makes no new snapshot.
bool DocumentStore::close(std::string_view uri) {
    if (!current_->byUri(uri)) return false;
    auto next = std::make_shared<DocumentSnapshot>(*current_);
    // The find cannot miss: the URI was found in current_ and next is a copy of it.
    next->byUri_.erase(next->byUri_.find(uri));
    current_ = std::move(next);
    return true;
}

}  // namespace dudaz::lsp
