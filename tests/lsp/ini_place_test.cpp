// What is at an offset of an ini text as the reader reads it: the kind of
// place, its line, its section and the name there, for the line ends and
// line kinds the reader knows; and the names a section block and a file have.
#include "cli/lsp/ini_place.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dudaz::lsp {
namespace {

using Kind = IniPlace::Kind;

// One row of the table: a text holding one marker, and the kind, the one-based line, the section
// and the name that the reader is expected to report at the marked offset.
struct Case {
    const char* name;
    std::string text;  // '|' marks the offset, and is taken out
    Kind kind;
    int line;
    const char* section;  // the section the place is in
    const char* at;       // the name there (head or key); "" when none
};

TEST(IniPlace, KindLineSectionAndNameOfAnOffset) {
    const Case cases[] = {
        {"the first line is never a head", "[A|]\n[B]\n", Kind::Other, 1, "", ""},
        {"a head", "x\n[Opt|ions]\nA=1\n", Kind::Head, 2, "Options", "Options"},
        {"a head without its bracket", "x\n[Opt|", Kind::Head, 2, "Opt", "Opt"},
        {"a key's name", "x\n[S]\nSpl|it = 1\n", Kind::Key, 3, "S", "Split"},
        {"at the '='", "x\n[S]\nKey|=1\n", Kind::Key, 3, "S", "Key"},
        {"a value", "x\n[S]\nKey=|1\n", Kind::Value, 3, "S", "Key"},
        {"a leading backslash is no part of the name", "x\n[S]\n\\;Key=|1\n", Kind::Value, 3, "S", ";Key"},
        {"CRLF lines", "x\r\n[S]\r\nA=1\r\nB=|2\r\n", Kind::Value, 4, "S", "B"},
        {"a CR after the LF belongs to the break", "x\n\r[S]\n\rKey|=1\n", Kind::Key, 3, "S", "Key"},
        {"a lone CR ends no line", "x\n[S]\rKey|=1\n", Kind::Head, 2, "S", "S"},
        {"a comment", "x\n[S]\n; Ke|y=1\n", Kind::Other, 3, "S", ""},
        {"a deleted setting", "x\n[S]\n;=Ke|y=1\n", Kind::Other, 3, "S", ""},
        {"a line that begins with a blank", "x\n[S]\n  Ke|y=1\n", Kind::Other, 3, "S", ""},
        {"an empty line", "x\n[S]\nA=1\n|\n", Kind::Other, 4, "S", ""},
        {"the nearest head above", "x\n[A]\na=1\n[B]\n\nb=|2", Kind::Value, 6, "B", "b"},
        {"a key before any head", "x\nKey|=1\n[S]\n", Kind::Key, 2, "", "Key"},
        {"the end of the text", "x\n[S]\nKey=1|", Kind::Value, 3, "S", "Key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string text = c.text;
        // The marker's index becomes the offset once the marker is erased, so it points at the
        // character after the marker; in "x\n[Opt|ions]" it is 6, the 'i'.
        const std::size_t offset = text.find('|');
        // A row without a marker would give npos, so ASSERT ends the whole test here rather than
        // erase and query with it.
        ASSERT_NE(offset, std::string::npos);
        text.erase(offset, 1);
        const IniPlace place = iniPlaceAt(text, offset);
        EXPECT_EQ(place.kind, c.kind);
        EXPECT_EQ(place.line, c.line);
        EXPECT_EQ(place.section, c.section);
        // An Other place carries no name, so its span is not checked at all.
        if (place.kind != Kind::Other) {
            EXPECT_EQ(text.substr(place.nameBegin, place.nameEnd - place.nameBegin), c.at);
        }
        // Whatever the kind, the line's bounds must start at or before the offset and stay within
        // the text.
        EXPECT_LE(place.lineBegin, offset);
        EXPECT_LE(place.lineEnd, text.size());
    }
}

TEST(IniPlace, OffsetsPastTheTextAndEmptyTexts) {
    EXPECT_EQ(iniPlaceAt("", 5).kind, Kind::Other);
    EXPECT_EQ(iniPlaceAt("", 5).line, 1);
    const IniPlace past = iniPlaceAt("x\n[S]\nKey=1", 1000);
    EXPECT_EQ(past.kind, Kind::Value);
    EXPECT_EQ(past.line, 3);
}

TEST(IniPlace, NamesOfABlockAndOfAFile) {
    const std::string text = "x\n[A]\nOne=1\n\\Two=2\n; Three=3\n;=Four=4\nFive\n[B]\nSix=6\n[A]\nSeven=7\n";
    // The block holds "One", "Two" (its backslash dropped) and the bare "Five", but not the
    // comment or the ";=" line; the key at the place itself is left out, so from "Five" the list
    // is One, Two.
    const IniPlace inA = iniPlaceAt(text, text.find("Five"));
    EXPECT_EQ(blockKeys(text, inA), (std::vector<std::string_view>{"One", "Two"}));
    const IniPlace onOne = iniPlaceAt(text, text.find("One"));
    // From "One" the same block gives Two and Five, so only the key under the place is dropped;
    // "Seven" under the second [A] never appears, so a block ends at the next head.
    EXPECT_EQ(blockKeys(text, onOne), (std::vector<std::string_view>{"Two", "Five"}));
    // Offset 0 is on the first line, which is never a head or in a block, so no keys come back.
    EXPECT_TRUE(blockKeys(text, iniPlaceAt(text, 0)).empty());
    // Heads come in text order with repeats kept; from inside a block all three come back, while
    // from the "[B]" head that head is the one left out.
    EXPECT_EQ(headNames(text, inA), (std::vector<std::string_view>{"A", "B", "A"}));
    EXPECT_EQ(headNames(text, iniPlaceAt(text, text.find("[B]"))), (std::vector<std::string_view>{"A", "A"}));
}

TEST(IniPlace, TheNameOnALine) {
    struct Line {
        std::string content;
        std::string name;
    };
    const Line lines[] = {
        {"[Options]", "Options"}, {"[Open", "Open"}, {"Key = 1", "Key"},   {"\\Key=1", "Key"},
        {";=Gone=1", "Gone"},     {"Bare", "Bare"},  {"; note", "; note"}, {"", ""},
    };
    for (const Line& l : lines) {
        // "before\n" is 7 bytes, so each line occupies offsets 7 to 7 plus its length.
        const std::string text = "before\n" + l.content + "\nafter";
        const auto [begin, end] = iniNameIn(text, 7, 7 + l.content.size());
        // By these rows the name is the head without brackets, the key before '=' without its
        // leading backslash or spaces, the text after ";=", or the whole line for a bare word or a
        // comment.
        EXPECT_EQ(text.substr(begin, end - begin), l.name) << l.content;
    }
}

}  // namespace
}  // namespace dudaz::lsp
