// The unified diff the dry run prints and the Finish page shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/diff.h"

namespace dudaz {
namespace {

struct DiffCase {
    const char* name;
    std::string before;
    std::string after;
    std::string diff;  // as printed, path "f.ini"
};

// Ten numbered lines, "1" to "10", each ended by a line feed.
std::string numbered(int from = 1, int to = 10) {
    std::string text;
    for (int i = from; i <= to; ++i)
        text += std::to_string(i) + "\n";
    return text;
}

const std::vector<DiffCase>& cases() {
    static const std::vector<DiffCase> table = {
        {"EqualTexts", "a\nb\n", "a\nb\n", ""},
        {"BothEmpty", "", "", ""},
        {"FromEmpty", "", "a\nb\n", "--- f.ini\n+++ f.ini\n@@ -1,0 +1,2 @@\n+a\n+b\n"},
        {"ToEmpty", "a\nb\n", "", "--- f.ini\n+++ f.ini\n@@ -1,2 +1,0 @@\n-a\n-b\n"},
        {"ChangeOfTheFirstLine", "a\nb\nc\nd\ne\nf\n", "A\nb\nc\nd\ne\nf\n",
         "--- f.ini\n+++ f.ini\n@@ -1,4 +1,4 @@\n-a\n+A\n b\n c\n d\n"},
        {"ChangeOfTheLastLine", "a\nb\nc\nd\ne\nf\n", "a\nb\nc\nd\ne\nF\n",
         "--- f.ini\n+++ f.ini\n@@ -3,4 +3,4 @@\n c\n d\n e\n-f\n+F\n"},
        {"LineAddedInTheMiddle", numbered(), numbered(1, 5) + "new\n" + numbered(6, 10),
         "--- f.ini\n+++ f.ini\n@@ -3,6 +3,7 @@\n 3\n 4\n 5\n+new\n 6\n 7\n 8\n"},
        {"LineRemovedInTheMiddle", numbered(), numbered(1, 4) + numbered(6, 10),
         "--- f.ini\n+++ f.ini\n@@ -2,7 +2,6 @@\n 2\n 3\n 4\n-5\n 6\n 7\n 8\n"},
        // Removed lines come before the added ones of the same block.
        {"ReplacedLines", "a\nb\nc\nd\n", "a\nX\nY\nd\n",
         "--- f.ini\n+++ f.ini\n@@ -1,4 +1,4 @@\n a\n-b\n-c\n+X\n+Y\n d\n"},
        {"NoLineFeedAddedAtTheEnd", "a\nb", "a\nb\n",
         "--- f.ini\n+++ f.ini\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+b\n"},
        {"NoLineFeedOnBothSides", "a\nb", "a\nc",
         "--- f.ini\n+++ f.ini\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+c\n\\ No newline at "
         "end of file\n"},
        {"UnendedLineAsContext", "a\nb\nc", "A\nb\nc",
         "--- f.ini\n+++ f.ini\n@@ -1,3 +1,3 @@\n-a\n+A\n b\n c\n\\ No newline at end of file\n"},
        // A carriage return belongs to its line: a change of line ends shows.
        {"CrLfLines", "a\r\nb\r\nc\r\n", "a\r\nB\r\nc\r\n",
         "--- f.ini\n+++ f.ini\n@@ -1,3 +1,3 @@\n a\r\n-b\r\n+B\r\n c\r\n"},
        {"LineEndChanged", "a\r\nb\r\n", "a\r\nb\n",
         "--- f.ini\n+++ f.ini\n@@ -1,2 +1,2 @@\n a\r\n-b\r\n+b\n"},
        // Changes four equal lines apart share a hunk; five apart they do not (and
        // the last hunk shows the four lines left after its change).
        {"ChangesFourApartShareAHunk", numbered(1, 12), "1\n2\n3\nX\n5\n6\n7\n8\nY\n10\n11\n12\n",
         "--- f.ini\n+++ f.ini\n@@ -1,12 +1,12 @@\n 1\n 2\n 3\n-4\n+X\n 5\n 6\n 7\n 8\n-9\n+Y\n 10\n 11\n "
         "12\n"},
        {"ChangesFiveApartTwoHunks", numbered(1, 14), "1\n2\n3\nX\n5\n6\n7\n8\n9\nY\n11\n12\n13\n14\n",
         "--- f.ini\n+++ f.ini\n@@ -1,7 +1,7 @@\n 1\n 2\n 3\n-4\n+X\n 5\n 6\n 7\n@@ -8,7 +8,7 @@\n 8\n "
         "9\n-10\n+Y\n 11\n 12\n 13\n 14\n"},
        {"ChangesFarApart", numbered(1, 20), "1\nX\n" + numbered(3, 17) + "Y\n19\n20\n",
         "--- f.ini\n+++ f.ini\n@@ -1,5 +1,5 @@\n 1\n-2\n+X\n 3\n 4\n 5\n@@ -15,6 +15,6 @@\n 15\n 16\n "
         "17\n-18\n+Y\n 19\n 20\n"},
        // Four lines left after the last change are all shown; five are not.
        {"FourLinesLeftAtTheEnd", numbered(1, 5), "X\n2\n3\n4\n5\n",
         "--- f.ini\n+++ f.ini\n@@ -1,5 +1,5 @@\n-1\n+X\n 2\n 3\n 4\n 5\n"},
        {"FiveLinesLeftAtTheEnd", numbered(1, 6), "X\n2\n3\n4\n5\n6\n",
         "--- f.ini\n+++ f.ini\n@@ -1,4 +1,4 @@\n-1\n+X\n 2\n 3\n 4\n"},
        // Equal lines are matched as early as they can be.
        {"RepeatedLineAdded", "a\nb\nc\n", "a\nb\nb\nc\n",
         "--- f.ini\n+++ f.ini\n@@ -1,3 +1,4 @@\n a\n b\n+b\n c\n"},
        {"RepeatedLineReplaced", "x\na\n", "a\na\n", "--- f.ini\n+++ f.ini\n@@ -1,2 +1,2 @@\n-x\n a\n+a\n"},
        {"SectionMovedUp", "[A]\nk=1\n[B]\nk=2\n[C]\nk=3\n", "[C]\nk=3\n[A]\nk=1\n[B]\nk=2\n",
         "--- f.ini\n+++ f.ini\n@@ -1,6 +1,6 @@\n+[C]\n+k=3\n [A]\n k=1\n [B]\n k=2\n-[C]\n-k=3\n"},
    };
    return table;
}

class UnifiedDiff : public ::testing::TestWithParam<DiffCase> {};

TEST_P(UnifiedDiff, PrintsTheHunksOfTheChange) {
    const DiffCase& c = GetParam();
    EXPECT_EQ(unifiedDiff("f.ini", c.before, c.after), c.diff);
}

TEST_P(UnifiedDiff, LinesHaveTheKindOfTheirMark) {
    const DiffCase& c = GetParam();
    const std::vector<DiffLine> lines = unifiedDiffLines("f.ini", c.before, c.after);
    EXPECT_EQ(unifiedDiffText(lines), c.diff);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const DiffLine& line = lines[i];
        ASSERT_FALSE(line.text.empty()) << i;
        EXPECT_EQ(line.text.find('\n'), std::string::npos) << i;
        switch (line.kind) {
        case DiffLineKind::FileHeader:
            EXPECT_EQ(line.text, i == 0 ? "--- f.ini" : "+++ f.ini");
            EXPECT_LT(i, 2u);
            break;
        case DiffLineKind::HunkHeader:
            EXPECT_TRUE(line.text.starts_with("@@ -") && line.text.ends_with(" @@")) << line.text;
            break;
        case DiffLineKind::Context:
            EXPECT_EQ(line.text.front(), ' ');
            break;
        case DiffLineKind::Added:
            EXPECT_EQ(line.text.front(), '+');
            break;
        case DiffLineKind::Removed:
            EXPECT_EQ(line.text.front(), '-');
            break;
        case DiffLineKind::NoNewline:
            EXPECT_EQ(line.text, "\\ No newline at end of file");
            ASSERT_GT(i, 0u);
            EXPECT_NE(lines[i - 1].kind, DiffLineKind::HunkHeader);
            break;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, UnifiedDiff, ::testing::ValuesIn(cases()),
                         [](const auto& info) { return std::string(info.param.name); });

// A change deep in a long text: the line numbers count every line before it.
TEST(UnifiedDiffLong, CountsTheLinesBeforeAChangeFarDown) {
    std::string before;
    for (int i = 1; i <= 5000; ++i)
        before += "Key" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    std::string after = before;
    const std::string line = "Key4000=4000\n";
    after.replace(after.find(line), line.size(), "Key4000=changed\n");
    EXPECT_EQ(unifiedDiff("big.ini", before, after),
              "--- big.ini\n+++ big.ini\n@@ -3997,7 +3997,7 @@\n Key3997=3997\n Key3998=3998\n Key3999=3999\n"
              "-Key4000=4000\n+Key4000=changed\n Key4001=4001\n Key4002=4002\n Key4003=4003\n");
}

// Lines that share their beginning with the changed one are not taken for equal.
TEST(UnifiedDiffLong, ALineThatBeginsLikeAnotherIsNotEqualToIt) {
    EXPECT_EQ(unifiedDiff("f.ini", "ab\nc\n", "abc\nc\n"),
              "--- f.ini\n+++ f.ini\n@@ -1,2 +1,2 @@\n-ab\n+abc\n c\n");
    EXPECT_EQ(unifiedDiff("f.ini", "a\nb", "a\nbc"),
              "--- f.ini\n+++ f.ini\n@@ -1,2 +1,2 @@\n a\n-b\n\\ No newline at end of file\n+bc\n\\ No "
              "newline at end of "
              "file\n");
}

}  // namespace
}  // namespace dudaz
