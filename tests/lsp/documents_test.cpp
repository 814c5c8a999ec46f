// Byte offsets and protocol positions, edits of a document, file URIs, the
// texts the ini reader gets for open documents, and the outline of a text.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/lsp/documents.h"
#include "cli/lsp/outline.h"
#include "support/temp_tree.h"

namespace dudaz::lsp {
namespace {

using testing::TempTree;

// One row of the LineIndex table: a text, the encoding the index must detect for it, and three
// lists that together cover round trips, clamped positions and offsets that fall between
// characters.
struct OffsetCase {
    const char* name;
    std::string text;
    // The encoding LineIndex is expected to report for the row's bytes; only the row whose bytes
    // are not valid UTF-8 expects Latin-1, where {1, 9} clamps to the text's end at 10.
    TextEncoding encoding;
    // Offsets and positions that map to each other both ways.
    std::vector<std::pair<std::size_t, Position>> both;
    // Positions that are clamped or rounded, and the offset they give.
    std::vector<std::pair<Position, std::size_t>> toOffset;
    // Offsets inside a character or a line break, and the position they give.
    std::vector<std::pair<std::size_t, Position>> toPosition;
};

TEST(LineIndex, OffsetsAndPositionsInUtf16Units) {
    const std::vector<OffsetCase> cases = {
        {"ASCII",
         "ab\ncd\n",
         TextEncoding::Utf8,
         {{0, {0, 0}}, {2, {0, 2}}, {3, {1, 0}}, {5, {1, 2}}, {6, {2, 0}}},
         {{{0, 7}, 2}, {{1, 99}, 5}, {{2, 5}, 6}, {{9, 0}, 6}, {{-1, 3}, 0}, {{1, -4}, 3}},
         {{99, {2, 0}}}},
        {"2-byte UTF-8",
         "a\xc3\xa9 b\n",
         TextEncoding::Utf8,
         {{0, {0, 0}}, {1, {0, 1}}, {3, {0, 2}}, {4, {0, 3}}, {6, {1, 0}}},
         {},
         {{2, {0, 1}}}},
        {"3-byte UTF-8",
         "\xe2\x82\xac=1",
         TextEncoding::Utf8,
         {{0, {0, 0}}, {3, {0, 1}}, {5, {0, 3}}},
         {},
         {{1, {0, 0}}, {2, {0, 0}}}},
        {"4-byte UTF-8: two units",
         "x\xf0\x9f\x98\x80y\n[S]",
         TextEncoding::Utf8,
         {{1, {0, 1}}, {5, {0, 3}}, {6, {0, 4}}, {7, {1, 0}}, {10, {1, 3}}},
         {{{0, 2}, 1}},  // inside the surrogate pair: the character's start
         {{3, {0, 1}}}},
        {"Latin-1: each byte one unit",
         "caf\xe9\n\xfc=\xe9t\xe9",
         TextEncoding::Latin1,
         {{3, {0, 3}}, {4, {0, 4}}, {5, {1, 0}}, {6, {1, 1}}, {10, {1, 5}}},
         {{{1, 9}, 10}},
         {}},
        {"CRLF lines",
         "a\r\nb\r\n",
         TextEncoding::Utf8,
         {{0, {0, 0}}, {1, {0, 1}}, {3, {1, 0}}, {4, {1, 1}}, {6, {2, 0}}},
         {{{0, 5}, 1}, {{1, 2}, 4}},
         {{2, {0, 1}}, {5, {1, 1}}}},
        {"lone CR and LF CR",
         "a\rb\n\rc",
         TextEncoding::Utf8,
         {{0, {0, 0}}, {2, {1, 0}}, {4, {2, 0}}, {5, {3, 0}}, {6, {3, 1}}},
         {},
         {}},
        {"empty text", "", TextEncoding::Utf8, {{0, {0, 0}}}, {{{3, 3}, 0}, {{0, 3}, 0}}, {{5, {0, 0}}}},
    };
    for (const OffsetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh index for each row, built from the row's text alone, so the encoding it reports
        // comes from those bytes.
        const LineIndex index(c.text);
        EXPECT_EQ(index.encoding(), c.encoding);
        // Pairs in both must survive the trip in each direction, so every pair is checked as
        // offset to position and back.
        for (const auto& [offset, position] : c.both) {
            EXPECT_EQ(index.position(offset), position) << "offset " << offset;
            EXPECT_EQ(index.offset(position), offset) << position.line << ":" << position.character;
        }
        // These positions are only mapped to offsets, since a clamped position cannot be got back
        // from the offset it gives.
        for (const auto& [position, offset] : c.toOffset)
            EXPECT_EQ(index.offset(position), offset) << position.line << ":" << position.character;
        // Offsets inside a character or a break go back to the character's start or the line's
        // end, and offsets past the text go to its end; no position gives them back, so only this
        // direction is checked.
        for (const auto& [offset, position] : c.toPosition)
            EXPECT_EQ(index.position(offset), position) << "offset " << offset;
    }
}

TEST(LineIndex, LinesAndRanges) {
    // Bytes: "[A]" is 0 to 2, CR 3, LF 4, "K=" 5 and 6, the two-byte character 7 and 8, LF 9 and
    // "last" 10 to 13, so the text has 14 bytes.
    const std::string text = "[A]\r\nK=\xc3\xa9\nlast";
    const LineIndex index(text);
    ASSERT_EQ(index.lineCount(), 3u);
    EXPECT_EQ(index.lineStart(1), 5u);
    EXPECT_EQ(index.lineEnd(0), 3u);
    EXPECT_EQ(index.lineEnd(1), 9u);
    EXPECT_EQ(index.lineEnd(2), text.size());
    EXPECT_EQ(index.lineOf(4), 0u);
    EXPECT_EQ(index.lineRange(1), (Range{{1, 0}, {1, 3}}));
    EXPECT_EQ(index.range(1, 7), (Range{{0, 1}, {1, 2}}));
    EXPECT_EQ(index.offsets(Range{{1, 3}, {0, 1}}), std::make_pair(std::size_t(1), std::size_t(9)));
    EXPECT_EQ(toJson(Range{{1, 2}, {3, 4}}),
              nlohmann::json::parse(R"({"start":{"line":1,"character":2},"end":{"line":3,"character":4}})"));
    EXPECT_EQ(rangeFromJson(toJson(Range{{1, 2}, {3, 4}})), (Range{{1, 2}, {3, 4}}));
    // A line number sent as a JSON string is rejected with the json library's exception rather
    // than converted.
    EXPECT_THROW(positionFromJson(nlohmann::json::parse(R"({"line":"1","character":0})")),
                 nlohmann::json::exception);
    // The index keeps a shared text alive.
    auto shared = std::make_shared<const std::string>("x\ny");
    // Built from a shared_ptr, the index holds its own reference, so dropping the caller's pointer
    // leaves the text readable.
    const LineIndex owning(shared);
    shared.reset();
    EXPECT_EQ(owning.text(), "x\ny");
    EXPECT_EQ(owning.position(2), (Position{1, 0}));
}

TEST(IniLineStarts, LinesAsTheReaderCountsThem) {
    // LF ends a line; a CR before it or right after it belongs to the break.
    const std::string text = "a\n\rb\r\nc\rd";
    const IniLineStarts lines(text);
    ASSERT_EQ(lines.count(), 3u);
    EXPECT_EQ(lines.line(1), std::make_pair(std::size_t(0), std::size_t(1)));
    EXPECT_EQ(lines.line(2), std::make_pair(std::size_t(3), std::size_t(4)));
    EXPECT_EQ(lines.line(3), std::make_pair(std::size_t(6), std::size_t(9)));
    EXPECT_EQ(lines.line(0), std::nullopt);
    EXPECT_EQ(lines.line(4), std::nullopt);
    // The protocol counts the lone CRs as breaks.
    EXPECT_EQ(LineIndex(text).lineCount(), 5u);
}

// One edit: a text, the protocol range to replace (none replaces the whole text), the new text and
// the text expected afterwards.
struct EditCase {
    const char* name;
    std::string text;
    std::optional<Range> range;
    std::string newText;
    std::string expected;
};

TEST(ApplyChange, IncrementalAndWholeEdits) {
    // Ranges are in UTF-16 units. After "x", the four-byte emoji spans characters 1 to 3, so
    // deleting {0, 1} to {0, 3} removes all four bytes. A range past the end clamps to the text's
    // end, so "c" is appended. The reversed range {0, 3} to {0, 1} is taken in order and deletes
    // "bc".
    const std::vector<EditCase> cases = {
        {"insert in ASCII", "[S]\nK=1\n", Range{{1, 1}, {1, 1}}, "ey", "[S]\nKey=1\n"},
        {"replace across lines", "a\nb\nc\n", Range{{0, 1}, {2, 0}}, "-", "a-c\n"},
        {"after a 2-byte character", "a\xc3\xa9 b", Range{{0, 2}, {0, 3}}, "_", "a\xc3\xa9_b"},
        {"a 2-byte character replaced", "a\xc3\xa9 b", Range{{0, 1}, {0, 2}}, "e", "ae b"},
        {"a 4-byte character deleted", "x\xf0\x9f\x98\x80y", Range{{0, 1}, {0, 3}}, "", "xy"},
        {"after a 4-byte character", "x\xf0\x9f\x98\x80y", Range{{0, 3}, {0, 4}}, "z", "x\xf0\x9f\x98\x80z"},
        {"at a CRLF line's end", "a\r\nb", Range{{0, 1}, {0, 1}}, "Z", "aZ\r\nb"},
        {"a CRLF break removed", "a\r\nb", Range{{0, 1}, {1, 0}}, "", "ab"},
        {"at the end of the text", "ab\n", Range{{1, 0}, {1, 0}}, "c", "ab\nc"},
        {"a range past the end, clamped", "ab", Range{{5, 0}, {6, 0}}, "c", "abc"},
        {"a column past the line's end, clamped", "ab\ncd", Range{{0, 1}, {0, 99}}, "X", "aX\ncd"},
        {"a reversed range", "abcd", Range{{0, 3}, {0, 1}}, "", "ad"},
        {"the whole text", "old\n", std::nullopt, "new", "new"},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each row's edit applies to that row's own text, so no row depends on another.
        EXPECT_EQ(applyChange(c.text, c.range, c.newText), c.expected);
    }
}

TEST(FileUris, PathsAndUrisRoundTrip) {
    // Each pair must map both ways. Reserved characters, space, percent and every non-ASCII byte
    // are written as uppercase %XX. Bytes are encoded as they stand, so the Latin-1 byte of the
    // last row gives %E9 rather than a UTF-8 pair.
    const std::vector<std::pair<std::string, std::string>> both = {
        {"/tmp/plain.ini", "file:///tmp/plain.ini"},
        {"/tmp/with space/a b.ini", "file:///tmp/with%20space/a%20b.ini"},
        {"/tmp/100%.ini", "file:///tmp/100%25.ini"},
        {"/tmp/caf\xc3\xa9/\xc3\xbc.ini", "file:///tmp/caf%C3%A9/%C3%BC.ini"},
        {"/tmp/a#b?c.ini", "file:///tmp/a%23b%3Fc.ini"},
        {"/tmp/[x]+y=z&;.ini", "file:///tmp/%5Bx%5D%2By%3Dz%26%3B.ini"},
        {"/tmp/latin\xe9.ini", "file:///tmp/latin%E9.ini"},
    };
    for (const auto& [path, uri] : both) {
        EXPECT_EQ(pathToUri(path), uri);
        EXPECT_EQ(uriToPath(uri), path) << uri;
        EXPECT_EQ(uriToPath(pathToUri(path)), path);
    }
    // These URIs are only mapped one way. A localhost host, an upper-case scheme, the single-slash
    // form, lower-case escapes, unescaped ":@!" and a fragment are all accepted. Another scheme,
    // another host, a malformed or truncated escape, an escaped NUL byte, an empty path, a
    // relative path and the empty string give no path.
    const std::vector<std::pair<std::string, std::optional<std::string>>> toPath = {
        {"file://localhost/tmp/x.ini", "/tmp/x.ini"},
        {"FILE:///tmp/x.ini", "/tmp/x.ini"},
        {"file:/tmp/x.ini", "/tmp/x.ini"},
        {"file:///tmp/a%c3%a9", "/tmp/a\xc3\xa9"},
        {"file:///tmp/x:y@z!.ini", "/tmp/x:y@z!.ini"},
        {"file:///tmp/x.ini#fragment", "/tmp/x.ini"},
        {"untitled:Untitled-1", std::nullopt},
        {"file://server/share/x.ini", std::nullopt},
        {"file:///tmp/%zz", std::nullopt},
        {"file:///tmp/%2", std::nullopt},
        {"file:///tmp/%00x", std::nullopt},
        {"file://", std::nullopt},
        {"file:relative/x.ini", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& [uri, path] : toPath)
        EXPECT_EQ(uriToPath(uri), path) << uri;
    // A relative path is made absolute.
    EXPECT_EQ(pathToUri("rel.ini").rfind("file:///", 0), 0u);
}

TEST(TextEncodings, Utf8AndLatin1) {
    // The invalid rows cover a lone Latin-1 byte, overlong forms, an encoded surrogate, a code
    // point past the Unicode range and a sequence cut short.
    const std::vector<std::pair<std::string, bool>> utf8 = {
        {"plain", true},         {"caf\xc3\xa9", true},   {"\xf0\x9f\x98\x80", true},  {"caf\xe9", false},
        {"\xc0\xaf", false},     {"\xed\xa0\x80", false}, {"\xf4\x90\x80\x80", false}, {"\xe2\x82", false},
        {"\xe0\x80\x80", false},
    };
    for (const auto& [bytes, valid] : utf8)
        EXPECT_EQ(isValidUtf8(bytes), valid)
            << nlohmann::json(bytes).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // Each Latin-1 byte of 0x80 or more becomes two UTF-8 bytes: 0xE9 gives C3 A9 and 0xFF gives
    // C3 BF.
    EXPECT_EQ(latin1ToUtf8("caf\xe9 \xff"), "caf\xc3\xa9 \xc3\xbf");
    EXPECT_EQ(utf8ToLatin1("caf\xc3\xa9 \xc3\xbf"), "caf\xe9 \xff");
    EXPECT_EQ(utf8ToLatin1("\xe2\x82\xac"), std::nullopt);  // the euro sign is no Latin-1 character
    // Input that is not valid UTF-8 gives no Latin-1 text instead of being passed through.
    EXPECT_EQ(utf8ToLatin1("caf\xe9"), std::nullopt);
    // The client gets UTF-8 in both cases: Latin-1 bytes are converted, and valid UTF-8 is kept as
    // it is.
    EXPECT_EQ(textForClient("caf\xe9"), "caf\xc3\xa9");
    EXPECT_EQ(textForClient("caf\xc3\xa9"), "caf\xc3\xa9");
}

TEST(DocumentStore, SnapshotsAndTheTextsTheReaderGets) {
    // Two files on disk with the same lines: one has the accented character as a single Latin-1
    // byte, the other has it in UTF-8. The client sends both texts in UTF-8.
    TempTree dir;
    const std::string latin1 = dir.write("latin1.ini", "x\n[S]\nK=caf\xe9\n");
    const std::string utf8 = dir.write("utf8.ini", "x\n[S]\nK=caf\xc3\xa9\n");
    DocumentStore store;
    // A snapshot taken before any open stays empty after later opens, since each snapshot is a
    // separate view.
    const std::shared_ptr<const DocumentSnapshot> empty = store.snapshot();
    store.open(pathToUri(latin1), "ini", 1, "x\n[S]\nK=caf\xc3\xa9\n");
    store.open(pathToUri(utf8), "ini", 1, "x\n[S]\nK=caf\xc3\xa9\n");
    // An untitled URI names no file, so the document has an empty path and is left out of the
    // reader's texts.
    store.open("untitled:1", "ini", 1, "x\n");
    const std::shared_ptr<const DocumentSnapshot> opened = store.snapshot();
    EXPECT_TRUE(empty->all().empty());
    ASSERT_EQ(opened->all().size(), 3u);

    const Document* l = opened->byPath(latin1);
    ASSERT_TRUE(l);
    // The file on disk is Latin-1, so the reader gets the editor's UTF-8 text turned back into
    // Latin-1 bytes.
    EXPECT_TRUE(l->latin1OnDisk);
    EXPECT_EQ(*l->text, "x\n[S]\nK=caf\xc3\xa9\n");
    EXPECT_EQ(*l->readerText, "x\n[S]\nK=caf\xe9\n");
    const Document* u = opened->byUri(pathToUri(utf8));
    ASSERT_TRUE(u);
    EXPECT_FALSE(u->latin1OnDisk);
    EXPECT_EQ(u->readerText, u->text);
    EXPECT_EQ(opened->byUri("untitled:1")->path, "");
    // readerTexts is keyed by path and holds only the two documents that have one.
    const auto texts = opened->readerTexts();
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(*texts.at(latin1), "x\n[S]\nK=caf\xe9\n");

    // A character Latin-1 lacks: the reader gets the UTF-8 text.
    ASSERT_TRUE(store.change(pathToUri(latin1), 2, {{Range{{2, 5}, {2, 5}}, "\xe2\x82\xac"}}));
    const Document* changed = store.snapshot()->byPath(latin1);
    EXPECT_EQ(changed->version, 2);
    EXPECT_EQ(*changed->text, "x\n[S]\nK=caf\xe2\x82\xac\xc3\xa9\n");
    EXPECT_EQ(changed->readerText, changed->text);
    EXPECT_EQ(changed->lines().position(changed->text->size() - 1), (Position{2, 7}));
    // The earlier snapshot is as it was.
    EXPECT_EQ(*opened->byPath(latin1)->text, "x\n[S]\nK=caf\xc3\xa9\n");

    // Saved as UTF-8: the disk is read again.
    dir.write("latin1.ini", "x\n[S]\nK=caf\xe2\x82\xac\xc3\xa9\n");
    // Without a text, save reads the file again; the file is now valid UTF-8, so the document is
    // no longer marked Latin-1.
    ASSERT_TRUE(store.save(pathToUri(latin1), std::nullopt));
    EXPECT_FALSE(store.snapshot()->byPath(latin1)->latin1OnDisk);
    // With a text, save takes that text as the document's.
    ASSERT_TRUE(store.save(pathToUri(latin1), std::string("x\n")));
    EXPECT_EQ(*store.snapshot()->byPath(latin1)->text, "x\n");

    // change and save report false for a URI that was never opened.
    EXPECT_FALSE(store.change("file:///not/open.ini", 1, {{std::nullopt, "x"}}));
    EXPECT_FALSE(store.save("file:///not/open.ini", std::nullopt));
    EXPECT_TRUE(store.close(pathToUri(latin1)));
    // The second close finds nothing open and reports false.
    EXPECT_FALSE(store.close(pathToUri(latin1)));
    EXPECT_EQ(store.snapshot()->byPath(latin1), nullptr);
    // The other two documents stay open.
    EXPECT_EQ(store.snapshot()->all().size(), 2u);
}

TEST(Outline, SectionsAndTheirSettingsAsTheReaderSeesThem) {
    // Which lines count: the first line is never a head. A line starting with ";" is a comment and
    // ";=" marks a deleted setting. A leading blank makes no key, and a backslash before ";" keeps
    // the ";" in the name. A key without "=" has an empty value, a head without "]" still opens a
    // section, and "[]" opens one with an empty name.
    const std::string text =
        "[NotAHead]\n"   // the first line is never a head
        "[Options]\r\n"  // 1
        "SplitFiles = Heading1\r\n"
        "; a comment\n"
        ";=Deleted=1\n"                   // a deleted setting
        " Indented=1\n"                   // a blank first: no key
        "\\;Escaped=2\n"                  // 6
        "NoValue\n"                       // 7
        "[Unclosed\n"                     // 8
        "K\xc3\xa9y=\xf0\x9f\x98\x80v\n"  // 9
        "\n"
        "[]\n";  // 11
    const std::vector<OutlineSection> outline = scanOutline(text);
    ASSERT_EQ(outline.size(), 3u);
    EXPECT_EQ(outline[0].name, "Options");
    ASSERT_EQ(outline[0].keys.size(), 3u);
    EXPECT_EQ(outline[0].keys[0].name, "SplitFiles");
    // The value keeps the blank after "=", while the symbol's detail below is trimmed to
    // "Heading1".
    EXPECT_EQ(outline[0].keys[0].value, " Heading1");
    EXPECT_EQ(outline[0].keys[1].name, ";Escaped");
    EXPECT_EQ(outline[0].keys[2].name, "NoValue");
    EXPECT_EQ(outline[0].keys[2].value, "");
    EXPECT_EQ(outline[1].name, "Unclosed");
    EXPECT_EQ(outline[2].name, "");

    const LineIndex lines(text);
    const nlohmann::json symbols = documentSymbols(outline, lines);
    const nlohmann::json expected = nlohmann::json::parse(R"([
      {"name": "Options", "kind": 3,
       "range": {"start": {"line": 1, "character": 0}, "end": {"line": 7, "character": 7}},
       "selectionRange": {"start": {"line": 1, "character": 1}, "end": {"line": 1, "character": 8}},
       "children": [
         {"name": "SplitFiles", "kind": 20, "detail": "Heading1",
          "range": {"start": {"line": 2, "character": 0}, "end": {"line": 2, "character": 21}},
          "selectionRange": {"start": {"line": 2, "character": 0}, "end": {"line": 2, "character": 10}}},
         {"name": ";Escaped", "kind": 20, "detail": "2",
          "range": {"start": {"line": 6, "character": 0}, "end": {"line": 6, "character": 11}},
          "selectionRange": {"start": {"line": 6, "character": 1}, "end": {"line": 6, "character": 9}}},
         {"name": "NoValue", "kind": 20,
          "range": {"start": {"line": 7, "character": 0}, "end": {"line": 7, "character": 7}},
          "selectionRange": {"start": {"line": 7, "character": 0}, "end": {"line": 7, "character": 7}}}]},
      {"name": "Unclosed", "kind": 3,
       "range": {"start": {"line": 8, "character": 0}, "end": {"line": 9, "character": 7}},
       "selectionRange": {"start": {"line": 8, "character": 1}, "end": {"line": 8, "character": 9}},
       "children": [
         {"name": "K\u00e9y", "kind": 20, "detail": "\ud83d\ude00v",
          "range": {"start": {"line": 9, "character": 0}, "end": {"line": 9, "character": 7}},
          "selectionRange": {"start": {"line": 9, "character": 0}, "end": {"line": 9, "character": 3}}}]},
      {"name": "[]", "kind": 3,
       "range": {"start": {"line": 11, "character": 0}, "end": {"line": 11, "character": 2}},
       "selectionRange": {"start": {"line": 11, "character": 1}, "end": {"line": 11, "character": 1}},
       "children": []}
    ])");
    // dump(1) prints the actual symbols indented, so a difference can be found in the failure
    // message.
    EXPECT_EQ(symbols, expected) << symbols.dump(1);
}

}  // namespace
}  // namespace dudaz::lsp
