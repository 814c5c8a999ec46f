/*
 * These tests pin down ASCII case folding: sameNoCase, NoCaseEqual, lowerAscii and the two hashes
 * must agree on which strings count as equal, and only A-Z and a-z may fold. Table-driven cases
 * run as parameterised tests, with PrintTo giving each case a readable label in gtest's output. A
 * final test keys an unordered_map by NoCaseHash and NoCaseEqual to show that one entry answers to
 * every spelling of a name.
 */
#include "base/nocase.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>

namespace dudaz::testing {
namespace {

struct PairCase {
    const char* a;
    const char* b;
    bool same;  // equal without regard to ASCII case
};

// Bytes above 127 as \xNN, so that test names stay plain text.
std::string shown(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (static_cast<unsigned char>(c) < 0x80) {
            out += c;
        } else {
            static const char* const digits = "0123456789ABCDEF";
            out += "\\x";
            // The high nibble comes first, then the low one, so byte 0xC4 prints as \xC4.
            out += digits[static_cast<unsigned char>(c) >> 4];
            out += digits[static_cast<unsigned char>(c) & 15];
        }
    }
    return out;
}

// gtest finds PrintTo by argument-dependent lookup and uses it to print a parameter in failure
// messages.
void PrintTo(const PairCase& c, std::ostream* out) {
    *out << '"' << shown(c.a) << "\" / \"" << shown(c.b) << '"';
}

class NoCasePairs : public ::testing::TestWithParam<PairCase> {};

// Only A-Z and a-z fold: '[' and '{', '@' and '`' are 32 apart as letters
// are, and a byte above 127 is never a letter.
TEST_P(NoCasePairs, CompareAndHashAlike) {
    const PairCase& c = GetParam();
    EXPECT_EQ(sameNoCase(c.a, c.b), c.same);
    // Both argument orders are checked, so a comparison that holds in only one direction fails.
    EXPECT_EQ(sameNoCase(c.b, c.a), c.same);
    EXPECT_EQ(NoCaseEqual{}(c.a, c.b), c.same);
    // Lowering both sides and comparing must give the same answer as the direct comparison.
    EXPECT_EQ(lowerAscii(c.a) == lowerAscii(c.b), c.same);
    // Hashes are compared only for equal pairs, since unequal strings may still collide.
    if (c.same) {
        EXPECT_EQ(hashNoCase(c.a), hashNoCase(c.b));
        EXPECT_EQ(NoCaseHash{}(c.a), NoCaseHash{}(c.b));
    }
}

INSTANTIATE_TEST_SUITE_P(Table, NoCasePairs,
                         ::testing::Values(PairCase{"KeyName", "kEYnAME", true},
                                           PairCase{"Key", "Keys", false}, PairCase{"[", "{", false},
                                           PairCase{"@", "`", false}, PairCase{"Heading1", "HEADING2", false},
                                           PairCase{"\xC4z", "\xE4Z", false},
                                           PairCase{"\xC4z", "\xC4Z", true}, PairCase{"", "", true}));

TEST(NoCase, LowerAsciiLowersLettersOnly) {
    // The byte 0xC4 passes through unchanged while the ASCII letters are lowered.
    EXPECT_EQ(lowerAscii("AbC\xC4"), "abc\xC4");
    EXPECT_EQ(lowerAscii("[Z]@"), "[z]@");
    EXPECT_EQ(lowerAsciiChar('Q'), 'q');
    EXPECT_EQ(lowerAsciiChar('{'), '{');
}

struct AffixCase {
    const char* text;
    const char* affix;
    bool starts;
    bool ends;
};

// Unlike the PairCase printer, this one writes the bytes raw, which is enough for these all-ASCII
// cases.
void PrintTo(const AffixCase& c, std::ostream* out) { *out << '"' << c.text << "\" / \"" << c.affix << '"'; }

class NoCaseAffixes : public ::testing::TestWithParam<AffixCase> {};

TEST_P(NoCaseAffixes, StartAndEnd) {
    const AffixCase& c = GetParam();
    EXPECT_EQ(startsWithNoCase(c.text, c.affix), c.starts);
    EXPECT_EQ(endsWithNoCase(c.text, c.affix), c.ends);
}

INSTANTIATE_TEST_SUITE_P(Table, NoCaseAffixes,
                         ::testing::Values(AffixCase{"E:HTMPropPara", "e:htmprop", true, false},
                                           AffixCase{"CharFormatSet", "SET", false, true},
                                           AffixCase{"set", "SET", true, true},
                                           AffixCase{"Se", "Set", false, false},
                                           AffixCase{"Text", "", true, true},
                                           AffixCase{"", "x", false, false}));

TEST(NoCase, AMapKeyedByNamesFindsEveryCase) {
    std::unordered_map<std::string, int, NoCaseHash, NoCaseEqual> numbers{{"Options", 1}, {"Templates", 2}};
    // Finding by string_view, which std::string does not convert from implicitly, compiles only
    // because NoCaseHash and NoCaseEqual both support lookup with a key of another type.
    EXPECT_EQ(numbers.find(std::string_view("OPTIONS"))->second, 1);
    EXPECT_EQ(numbers.find(std::string_view("templates"))->second, 2);
    EXPECT_EQ(numbers.count(std::string_view("Option")), 0u);
    // A differently cased key counts as a duplicate, so nothing is inserted and Options keeps the
    // value 1.
    EXPECT_FALSE(numbers.emplace("oPtIoNs", 3).second);
}

}  // namespace
}  // namespace dudaz::testing
