#pragma once
// The documents an editor has open, and the conversions between the byte
// offsets of a text and the protocol's positions: 0-based lines and columns
// counted in UTF-16 code units. A text is UTF-8, or Latin-1 (each byte one
// character) when it is not valid UTF-8.
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace dudaz::lsp {

/// A position of the protocol: 0-based line, 0-based UTF-16 code unit.
struct Position {
    std::int64_t line = 0;
    std::int64_t character = 0;
    bool operator==(const Position&) const = default;
};

struct Range {
    Position start;
    Position end;
    bool operator==(const Range&) const = default;
};

nlohmann::json toJson(const Position&);
nlohmann::json toJson(const Range&);
/// Throws nlohmann::json::exception when the value is no position or range
/// (a handler's caller answers InvalidParams then).
Position positionFromJson(const nlohmann::json&);
Range rangeFromJson(const nlohmann::json&);

enum class TextEncoding { Utf8, Latin1 };

bool isValidUtf8(std::string_view bytes);
/// Each byte as the character of that code (U+0000..U+00FF), in UTF-8.
std::string latin1ToUtf8(std::string_view bytes);
/// The text in Latin-1 when every character of the UTF-8 text fits in it;
/// nullopt otherwise (or when the text is no valid UTF-8).
std::optional<std::string> utf8ToLatin1(std::string_view utf8);
/// A file's bytes as UTF-8 for the client: as they are when valid UTF-8,
/// else read as Latin-1.
std::string textForClient(std::string_view bytes);

/// Where the lines of a text start, and the conversions between byte offsets
/// and positions. Lines end with LF, CRLF or a lone CR, as the protocol
/// counts them. Positions past the end of a line or of the text are clamped
/// to it; an offset inside a character or a column inside a surrogate pair
/// goes to the start of that character.
class LineIndex {
public:
    /// Over a text the caller keeps alive; the encoding is found from the
    /// bytes when not given.
    explicit LineIndex(std::string_view text);
    LineIndex(std::string_view text, TextEncoding encoding);
    /// Over a shared text, which the index keeps alive.
    explicit LineIndex(std::shared_ptr<const std::string> text);

    std::string_view text() const { return text_; }
    TextEncoding encoding() const { return encoding_; }
    std::size_t lineCount() const { return starts_.size(); }
    /// Byte offset of the start of a 0-based line (the text's end past the last line).
    std::size_t lineStart(std::size_t line) const;
    /// Byte offset of the end of a line's content, before its break.
    std::size_t lineEnd(std::size_t line) const;
    /// The 0-based line holding a byte offset (clamped to the text).
    std::size_t lineOf(std::size_t offset) const;

    Position position(std::size_t offset) const;
    std::size_t offset(const Position& position) const;
    Range range(std::size_t begin, std::size_t end) const;
    /// [begin, end) in bytes; begin <= end even when the range is reversed.
    std::pair<std::size_t, std::size_t> offsets(const Range& range) const;
    /// The range of a whole line's content (without its break).
    Range lineRange(std::size_t line) const;

private:
    void build();
    std::shared_ptr<const std::string> owner_;
    std::string_view text_;
    TextEncoding encoding_ = TextEncoding::Utf8;
    std::vector<std::size_t> starts_;
};

/// The lines of a text as the ini reader counts them: 1-based, each ended
/// by LF (a CR before it, or right after it, belongs to the break). Findings
/// of the program name such lines; the protocol's lines may differ in a text
/// with lone CRs.
class IniLineStarts {
public:
    explicit IniLineStarts(std::string_view text);
    std::size_t count() const { return starts_.size(); }
    /// Bytes [begin, end) of a 1-based line's content; nullopt past the last line.
    std::optional<std::pair<std::size_t, std::size_t>> line(std::size_t number) const;

private:
    std::string_view text_;
    std::vector<std::size_t> starts_;
};

/// Applies one change of didChange to a UTF-8 text: the range (UTF-16
/// positions, clamped) replaced by the new text; without a range the whole
/// text is replaced.
std::string applyChange(std::string_view text, const std::optional<Range>& range, std::string_view newText);

/// The local path a file URI names (percent-decoding, "file://localhost/"
/// accepted); nullopt for another scheme, a host, a NUL or bad escapes.
std::optional<std::string> uriToPath(std::string_view uri);
/// A file URI for an absolute path: every byte but unreserved characters
/// and '/' percent-encoded.
std::string pathToUri(std::string_view path);

/// One open document. Immutable once made; a change makes a new one.
struct Document {
    std::string uri;   // as the client names it
    std::string path;  // the file it stands for; empty when the URI names no file
    std::string languageId;
    std::int64_t version = 0;
    std::shared_ptr<const std::string> text;  // UTF-8, as the editor has it
    /// The bytes the ini reader is given for the file: the text in Latin-1
    /// when the file on disk is Latin-1 and every character fits, else `text`.
    std::shared_ptr<const std::string> readerText;
    bool latin1OnDisk = false;

    /// The line index of `text`, made on first use (from any thread).
    const LineIndex& lines() const;

private:
    friend class DocumentStore;
    struct Lazy {
        std::once_flag once;
        std::unique_ptr<LineIndex> index;
    };
    std::shared_ptr<Lazy> lazy_ = std::make_shared<Lazy>();
};

/// The open documents at one moment; shared between threads, never changed.
class DocumentSnapshot {
public:
    const Document* byUri(std::string_view uri) const;
    const Document* byPath(std::string_view path) const;
    const std::map<std::string, Document, std::less<>>& all() const { return byUri_; }
    /// path -> the bytes the ini reader gets for that file, for every open
    /// document that names a file: what a worker hands to the chain loader.
    std::map<std::string, std::shared_ptr<const std::string>> readerTexts() const;

private:
    friend class DocumentStore;
    std::map<std::string, Document, std::less<>> byUri_;
};

/// The documents as the notifications change them, on one thread; every
/// change makes a new snapshot.
class DocumentStore {
public:
    DocumentStore() : current_(std::make_shared<DocumentSnapshot>()) {}
    std::shared_ptr<const DocumentSnapshot> snapshot() const { return current_; }

    /// Opens (or reopens) a document; reads the file on disk to learn its encoding.
    void open(std::string uri, std::string languageId, std::int64_t version, std::string text);
    /// Applies the changes in order; false when the document is not open.
    bool change(std::string_view uri, std::int64_t version,
                const std::vector<std::pair<std::optional<Range>, std::string>>& changes);
    /// After a save: the text when the client sent it, and the disk's encoding again.
    bool save(std::string_view uri, const std::optional<std::string>& text);
    bool close(std::string_view uri);

private:
    static void settle(Document& document);
    std::shared_ptr<const DocumentSnapshot> current_;
};

}  // namespace dudaz::lsp
