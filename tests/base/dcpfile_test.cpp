/*
 * Tests how ProfileModel and ProfileStore read and change ini files while keeping every byte they
 * do not change. Updater gives each test a temporary folder and a store, with write and read
 * helpers in binary mode so that line ends stay as given. The tests cover round trips, which lines
 * a change touches, the line ends of written lines, the first-line rule, deleted and restored
 * settings and sections, [End] sections kept last, history comments, a file of several megabytes,
 * path spellings that meet one model, and refused edits. The UpdaterEdges table runs every case
 * twice, once with LF and once with CR LF line ends.
 */
#include "base/dcirfile.h"
#include "base/profile_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;
namespace dudaz::testing {

namespace {

// Puts a CR before every LF, so "a\nb\n" becomes "a\r\nb\r\n".
std::string crlf(std::string_view lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

// Splits on LF only. Any CR stays in the lines, which is why the test that uses this also checks
// that the file holds none.
std::vector<std::string> lines(const std::string& text) {
    std::vector<std::string> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.push_back(line);
    return out;
}

class Updater : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dcpfile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        // Forgets all models before the folder is removed, so no pending write outlives it.
        store_.forgetAll();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string write(const std::string& name, std::string_view text) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    // Reads in binary, so CR bytes are compared as they are.
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
    ProfileStore store_;
};

// Has comments, blanks around '=', lines that are neither key nor head, a deleted ';=' setting and
// an [End] section, all of which must survive.
constexpr std::string_view kCommented = R"(; Converter settings
; written by hand

[Setup]
; the book to convert
FrameBook=book.fm
FrameChapter=ch1.fm
; trailing note of the chapter

; about the project
ProjectName = Demo
Scale=  two

[Options]
Output=N
<html attr=x>
 indented line
;=Old=gone
]odd line
=odd key line

[End]
Done=1
)";

TEST_F(Updater, UnchangedModelWritesTheSameBytes) {
    // Both the LF text and its CR LF form must come back unchanged.
    for (const std::string& text : {std::string(kCommented), crlf(kCommented)}) {
        ProfileModel model;
        ASSERT_TRUE(model.load(text));
        EXPECT_EQ(model.text(), text);
    }
}

// Loading the written text again gives the same text, so a second save changes nothing.
TEST_F(Updater, RoundTripIsStableForCrLfInput) {
    ProfileModel first;
    ASSERT_TRUE(first.load(crlf(kCommented)));
    ProfileModel second;
    ASSERT_TRUE(second.load(first.text()));
    EXPECT_EQ(second.text(), first.text());
}

// A file made on Linux, as version control shows it after one change.
constexpr std::string_view kSpaced = R"(; Project settings
; kept under version control

[Setup]
; the book
FrameBook = book.fm
FrameChapter = ch1.fm
Tabbed	= yes

; about the project
ProjectName = Demo
    = src

[Options]
Output = N
)";

// The file is split into lines before and after. The counts must match and exactly one line may
// differ.
TEST_F(Updater, ChangingOneKeyChangesExactlyOneLine) {
    const auto path = write("a.ini", kSpaced);
    const auto before = lines(read(path));
    ProfileHandle file = store_.open(path);
    ASSERT_TRUE(succeeded(file.setValue("Setup", "FrameChapter", "ch2.fm")));
    ASSERT_TRUE(file.write().ok());
    const std::string written = read(path);
    // An LF-only file gets no CR from the line that was written.
    EXPECT_EQ(written.find('\r'), std::string::npos);
    auto after = lines(written);
    ASSERT_EQ(after.size(), before.size());
    int differing = 0;
    for (std::size_t i = 0; i < before.size(); ++i) {
        if (before[i] == after[i]) continue;
        ++differing;
        // The blanks before '=' stay; the new value follows the '='.
        EXPECT_EQ(after[i], "FrameChapter =ch2.fm");
    }
    EXPECT_EQ(differing, 1);
}

TEST_F(Updater, KeyOfBlanksKeepsThem) {
    const auto path = write("blank.ini", kSpaced);
    ProfileHandle file = store_.open(path);
    ASSERT_TRUE(succeeded(file.setValue("Options", "Output", "H")));
    ASSERT_TRUE(file.write().ok());
    // The key line "    = src" holds only blanks before '=', and it must stay as it is while
    // another section changes.
    EXPECT_NE(read(path).find("\nProjectName = Demo\n    = src\n"), std::string::npos);
}

TEST_F(Updater, DeleteThenRestoreGivesTheOriginalBytesBack) {
    const auto path = write("dr.ini", kSpaced);
    ProfileHandle file = store_.open(path);
    // deleteSetting marks the line with ';=' in place, and renaming keeps the blanks and the
    // value. Restoring and renaming back then give the file's original bytes.
    ASSERT_TRUE(succeeded(file.deleteSetting("Setup", "Tabbed")));
    ASSERT_TRUE(succeeded(file.renameSetting("Setup", "FrameBook", "Book")));
    ASSERT_TRUE(file.write().ok());
    const std::string marked = read(path);
    EXPECT_NE(marked.find("\n;=Tabbed\t= yes\n"), std::string::npos);
    EXPECT_NE(marked.find("\nBook = book.fm\n"), std::string::npos);
    file = store_.open(path);
    // restoreSetting takes the marked name, with its ';=' prefix.
    ASSERT_TRUE(succeeded(file.restoreSetting("Setup", ";=Tabbed")));
    ASSERT_TRUE(succeeded(file.renameSetting("Setup", "Book", "FrameBook")));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), kSpaced);
}

TEST_F(Updater, WrittenLinesEndLikeTheFirstLine) {
    // Written lines take the line end of the file's first line, whatever the later lines use. With
    // no line end at all, CR LF is used and a blank line goes before the new head. A last line
    // without an end gets one before anything is appended.
    const struct {
        const char* name;
        std::string before;
        std::string after;
    } cases[] = {
        {"lf", "x\n[S]\r\nA=1\r\n", "x\n[S]\r\nA=2\nB=3\n"},
        {"crlf", "x\r\n[S]\nA=1\n", "x\r\n[S]\nA=2\r\nB=3\r\n"},
        {"no line end", "x", "x\r\n\r\n[S]\r\nA=2\r\nB=3\r\n"},
        {"no final line end", "x\n[S]\nA=1", "x\n[S]\nA=2\nB=3\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = write("ends.ini", c.before);
        ProfileHandle file = store_.open(path);
        ASSERT_TRUE(succeeded(file.setValue("S", "A", "2")));
        ASSERT_TRUE(succeeded(file.setValue("S", "B", "3")));
        ASSERT_TRUE(file.write().ok());
        EXPECT_EQ(read(path), c.after);
    }
}

// What the reader cannot see, the updater does not write into: the first
// line is never a head.
TEST_F(Updater, FirstLineIsNeverAHead) {
    // [Setup] on the first line is not read as a head, so the lookup finds nothing and the change
    // adds a second [Setup] after a blank line.
    const auto path = write("first.ini", "[Setup]\nA=1\n");
    ProfileHandle file = store_.open(path);
    EXPECT_EQ(file.value("Setup", "A").value_or("none"), "none");
    ASSERT_TRUE(succeeded(file.setValue("Setup", "B", "2")));
    ASSERT_TRUE(file.write().ok());
    const std::string written = read(path);
    EXPECT_EQ(written, "[Setup]\nA=1\n\n[Setup]\nB=2\n");
    // A separate DCirfile reader must find B in the added section.
    DCirfile reader(path);
    ASSERT_TRUE(reader.findSection("Setup"));
    ASSERT_TRUE(reader.findKey("B"));
    EXPECT_EQ(reader.valueText(), "2");
}

TEST_F(Updater, TrailingBlankLinesKept) {
    ProfileModel model;
    ASSERT_TRUE(model.load("\n[S]\nK=1\n\n\n\n"));
    EXPECT_EQ(model.text(), "\n[S]\nK=1\n\n\n\n");
}

TEST_F(Updater, SectionLookUpFollowsChangesOfNamesAndPlaces) {
    // 200 sections plus a late [s5]. Lookups ignore case, so once [S5] is marked deleted the
    // search reaches [s5].
    std::string text = "x\n";
    for (int i = 0; i < 200; ++i)
        text += "[S" + std::to_string(i) + "]\nK=" + std::to_string(i) + "\n";
    text += "[s5]\nK=late\n";
    ProfileModel model;
    ASSERT_TRUE(model.load(text));
    EXPECT_EQ(model.value("S5", "K"), "5");
    ASSERT_TRUE(succeeded(model.deleteSection("S5", std::nullopt)));  // [;S5]
    EXPECT_EQ(model.value("s5", "K"), "late");
    ASSERT_TRUE(succeeded(model.restoreSection(";S5", std::nullopt)));
    EXPECT_EQ(model.value("S5", "K"), "5");
    ASSERT_TRUE(succeeded(model.renameSection("S7", "Seven", std::nullopt)));
    EXPECT_FALSE(model.value("S7", "K").has_value());
    EXPECT_EQ(model.value("SEVEN", "K"), "7");
    ASSERT_TRUE(succeeded(model.setValue("Added", "K", "new", std::nullopt)));
    EXPECT_EQ(model.value("added", "K"), "new");
    // The second argument is where S0 is now, 0, and the third is where it goes, 150. S0 must
    // still be found after the move.
    ASSERT_TRUE(succeeded(model.moveSection("S0", 0, 150, std::nullopt)));
    EXPECT_EQ(model.value("S0", "K"), "0");
    // One replacement text may hold several sections. [S9] takes the old place, [Inserted] comes
    // in too, and later sections such as S199 are still found.
    ASSERT_TRUE(succeeded(model.replaceSection("S9", "[S9]\nK=nine\n[Inserted]\nK=i\n", std::nullopt)));
    EXPECT_EQ(model.value("S9", "K"), "nine");
    EXPECT_EQ(model.value("Inserted", "K"), "i");
    EXPECT_EQ(model.value("S199", "K"), "199");
}

// The runs of three blank lines stay between x, y and z after the change above them.
TEST_F(Updater, BlankLinesStayBetweenTheLinesTheyStoodBetween) {
    ProfileModel model;
    ASSERT_TRUE(model.load("\n[H]\nK=1\n\n\n\nx\n\n\n\ny\n\n\nz\n"));
    ASSERT_TRUE(succeeded(model.setValue("H", "K", "2", std::nullopt)));
    EXPECT_EQ(model.text(), "\n[H]\nK=2\n\n\n\nx\n\n\n\ny\n\n\nz\n");
}

TEST_F(Updater, OrdinaryLinesKeepTheirFirstCharacter) {
    ProfileModel model;
    // A line starting with ']' is an ordinary line, not a head, and renaming the head leaves it
    // alone.
    ASSERT_TRUE(model.load("\n[S]\n]not a head\nK=1\n"));
    ASSERT_TRUE(succeeded(model.renameSection("S", "T", std::nullopt)));
    EXPECT_EQ(model.text(), "\n[T]\n]not a head\nK=1\n");
}

TEST_F(Updater, HeadWithoutClosingBracketIsKeptAsWritten) {
    ProfileModel model;
    // "[Open" has no ']' yet still names the section Open, and it comes back as written.
    ASSERT_TRUE(model.load("x\n[Open\nK=1\n"));
    EXPECT_EQ(model.text(), "x\n[Open\nK=1\n");
    EXPECT_EQ(model.value("Open", "K"), "1");
}

// A file of some megabytes, of every kind of line, comes back byte for byte
// but for the lines a change touches.
namespace {

struct LargeFile {
    std::string text;
    std::size_t sections = 0;
};

// Appends sections until the text reaches bytes. Each section's lines end with one of four line
// ends in turn, one of them CR CR LF, and its twelve keys cycle through six kinds of line;
// sections counts the sections made.
LargeFile largeFile(std::size_t bytes) {
    LargeFile f;
    f.text = "; a large file\r\n";
    const char* const ends[] = {"\r\n", "\n", "\r\r\n", "\n"};
    for (std::size_t s = 0; f.text.size() < bytes; ++s, ++f.sections) {
        const std::string n = std::to_string(s);
        const char* eol = ends[s % 4];
        if (s % 3 == 0) f.text += std::string("; about section ") + n + eol;
        f.text += "[Section" + n + "]" + (s % 5 == 0 ? " trailing" : "") + eol;
        for (int k = 0; k < 12; ++k) {
            const std::string key = "Key" + std::to_string(k);
            // (s + k) % 6 picks the kind, so key k of section s is spaced when (s + k) % 6 is 1.
            switch ((s + static_cast<std::size_t>(k)) % 6) {
            case 0:
                f.text += key + "=value " + n + eol;
                break;
            case 1:
                f.text += key + " \t = spaced " + n + eol;
                break;
            case 2:
                f.text += ";=" + key + "=deleted" + eol;
                break;
            case 3:
                f.text += "; comment with a lone \r inside" + std::string(eol) + key + "=" + eol;
                break;
            case 4:
                f.text += std::string(eol) + key + "\t=tabbed" + eol;
                break;
            default:
                f.text += "free line " + n + eol + key + "==" + n + eol;
                break;
            }
        }
    }
    // [Last] ends in LF lines and has no final line end.
    f.text += "[Last]\nFinal=1";
    return f;
}

// Where two large texts part, with some bytes of each from there: a whole
// comparison of megabytes would be unreadable.
std::string firstDifference(const std::string& got, const std::string& wanted) {
    // mismatch given both ends stops at the shorter text. Equal sizes and contents give "none".
    const auto [g, w] = std::mismatch(got.begin(), got.end(), wanted.begin(), wanted.end());
    if (g == got.end() && w == wanted.end()) return "none";
    // substr stops at the end of its string, so near the end fewer than 40 bytes are shown.
    const auto at = static_cast<std::size_t>(g - got.begin());
    return "at byte " + std::to_string(at) + ": got \"" + got.substr(at, 40) + "\", wanted \"" +
           wanted.substr(at, 40) + "\"";
}

}  // namespace

TEST_F(Updater, LargeFileRoundTripsByteForByte) {
    const LargeFile f = largeFile(std::size_t{3} << 20);
    const auto path = write("large.ini", f.text);
    {
        DCpfile file(path);
        ASSERT_EQ(file.errorState(), DCfile::kUsable);
        EXPECT_EQ(file.model().sectionCount(), f.sections + 1);
        // setChanged forces a write of an unchanged model, which must still give the same bytes.
        file.setChanged();
        ASSERT_TRUE(file.write().ok());
        EXPECT_EQ(firstDifference(read(path), f.text), "none");
    }
    // One value changed in the middle, one in the last section, one added at
    // the end: exactly those lines differ; the blanks before '=' stay.
    // Key1 of it is spaced, and its lines end with CR CR LF.
    const std::size_t middle = f.sections / 2 - f.sections / 2 % 12 + 6;
    // middle is a multiple of 12 plus 6. So middle % 6 == 0 makes Key1 spaced and Key4 tabbed, and
    // middle % 4 == 2 picks CR CR LF. For 240 sections, middle is 120 - 0 + 6 = 126.
    const std::string name = "Section" + std::to_string(middle);
    ProfileHandle file = store_.open(path);
    // The value keeps the blank after '=', since only the blanks before '=' belong to the key.
    EXPECT_EQ(file.value(name, "Key1"), " spaced " + std::to_string(middle));
    EXPECT_EQ(file.value(name, "Key4"), "tabbed");
    ASSERT_EQ(file.setValue(name, "Key1", "new"), EditOutcome::Updated);
    EXPECT_EQ(file.value(name, "Key1"), "new");
    ASSERT_EQ(file.setValue("Last", "Final", "2"), EditOutcome::Updated);
    ASSERT_EQ(file.setValue("Last", "Added", "3"), EditOutcome::Inserted);
    ASSERT_TRUE(file.write().ok());
    std::string expected = f.text;
    const std::string head = "[" + name + "]";
    const std::size_t at = expected.find("Key1 \t = spaced " + std::to_string(middle), expected.find(head));
    ASSERT_NE(at, std::string::npos);
    // A line the program writes ends like the first line of the file.
    const std::size_t lineEnd = expected.find('\n', at) + 1;
    // Searching for '\n' from at takes in the whole CR CR LF, so the line is replaced up to and
    // including its LF.
    expected.replace(at, lineEnd - at, "Key1 \t =new\r\n");
    // The file's last byte is the '1' of Final=1. It becomes 2 with CR LF, and Added=3 follows in
    // the same section.
    expected.replace(expected.size() - 1, 1, "2\r\nAdded=3\r\n");
    EXPECT_EQ(firstDifference(read(path), expected), "none");
}

// The edge cases of the updater, each as file before, change, file after.
struct EdgeCase {
    const char* name;
    const char* before;
    std::function<EditOutcome(ProfileHandle&)> change;
    const char* after;
};

// Adds the table parameter to the Updater folder fixture.
class UpdaterEdges : public Updater, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(UpdaterEdges, FileAfterChange) {
    const EdgeCase& c = GetParam();
    const auto path = write("edge.ini", c.before);
    ProfileHandle file = store_.open(path);
    ASSERT_TRUE(succeeded(c.change(file)));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), c.after);
    // A file with CR LF line ends throughout comes out with CR LF throughout.
    const auto crlfPath = write("edge-crlf.ini", crlf(c.before));
    // The same change on the CR LF form of before must give the CR LF form of after.
    ProfileHandle crlfFile = store_.open(crlfPath);
    ASSERT_TRUE(succeeded(c.change(crlfFile)));
    ASSERT_TRUE(crlfFile.write().ok());
    EXPECT_EQ(read(crlfPath), crlf(c.after));
}

// Each row is a file before, one change through the handle, and the exact file after. Among the
// rules the rows show: leading '=' signs of a value are dropped, and deleting a missing key adds
// it with a single blank as its value. A free line goes right after the head, and every [End]
// section, whatever its case, is written after all the others in its own order.
const EdgeCase kEdgeCases[] = {
    {"NewValueKeepsComments", "\n[S]\n; about K\nK=1\nL=2\n",
     [](ProfileHandle& f) { return f.setValue("S", "K", "5"); }, "\n[S]\n; about K\nK=5\nL=2\n"},
    {"LeadingEqualsOfValueDropped", "\n[S]\nK=1\n",
     [](ProfileHandle& f) { return f.setValue("S", "K", "==5"); }, "\n[S]\nK=5\n"},
    {"NullValueMarksSettingDeleted", "\n[S]\nKey=value\n",
     [](ProfileHandle& f) { return f.deleteSetting("S", "Key"); }, "\n[S]\n;=Key=value\n"},
    {"RestoreDeletedSetting", "\n[S]\n;=Key=value\n",
     [](ProfileHandle& f) { return f.restoreSetting("S", ";=Key"); }, "\n[S]\nKey=value\n"},
    {"NullKeyNullValueMarksSectionDeleted", "\n[Name]\nK=1\n",
     [](ProfileHandle& f) { return f.deleteSection("Name"); }, "\n[;Name]\nK=1\n"},
    {"RestoreDeletedSection", "\n[;Name]\nK=1\n", [](ProfileHandle& f) { return f.restoreSection(";Name"); },
     "\n[Name]\nK=1\n"},
    {"MissingSectionWithBlankValueAddsHead", "\n[A]\nK=1\n",
     [](ProfileHandle& f) { return f.addSection("Name"); }, "\n[A]\nK=1\n\n[Name]\n"},
    {"MissingSectionWithKeyAddsBoth", "\n[A]\nK=1\n",
     [](ProfileHandle& f) { return f.setValue("B", "X", "7"); }, "\n[A]\nK=1\n\n[B]\nX=7\n"},
    {"MissingSectionWithLine", "\n[A]\n", [](ProfileHandle& f) { return f.appendLine("B", "free line"); },
     "\n[A]\n\n[B]\nfree line\n"},
    {"NullValueForMissingKeyAddsEmptyValue", "\n[S]\nA=1\n",
     [](ProfileHandle& f) { return f.deleteSetting("S", "K"); }, "\n[S]\nA=1\nK= \n"},
    {"LineAddedAfterHeadBlock", "\n[S]\n\n; about A\nA=1\n",
     [](ProfileHandle& f) { return f.appendLine("S", "macro text"); },
     "\n[S]\nmacro text\n\n; about A\nA=1\n"},
    {"EndSectionWrittenLast", "\n[A]\nK=1\n\n[End]\nE=1\n\n[B]\nK=2\n",
     [](ProfileHandle& f) { return f.setValue("A", "K", "3"); }, "\n[A]\nK=3\n\n[B]\nK=2\n\n[End]\nE=1\n"},
    {"EveryEndSectionWrittenLastInOrder", "\n[End]\nE=1\n\n[A]\nK=1\n\n[END]\nE=2\n\n[B]\nK=2\n",
     [](ProfileHandle& f) { return f.setValue("A", "K", "3"); },
     "\n[A]\nK=3\n\n[B]\nK=2\n\n[End]\nE=1\n\n[END]\nE=2\n"},
    {"MoveSectionFirstToLast", "; top\n\n[A]\na=1\n\n[B]\nb=1\n\n[C]\nc=1\n",
     [](ProfileHandle& f) { return f.moveSection("A", 0, 2); },
     "; top\n\n[B]\nb=1\n\n[C]\nc=1\n\n[A]\na=1\n"},
    {"MoveSettingKeepsItsComment", "\n[S]\n; about a\na=1\nb=2\n",
     [](ProfileHandle& f) { return f.moveSetting("S", "a", 0, 1); }, "\n[S]\nb=2\n; about a\na=1\n"},
    {"DeleteDuplicateSettings", "\n[S]\nKey=1\nKey=2\nOther=0\nKey=3\n",
     [](ProfileHandle& f) { return f.deleteDuplicates("S", "Key"); },
     "\n[S]\nKey=1\n;=Key=2\nOther=0\n;=Key=3\n"},
    {"DeleteDuplicateSections", "\n[S]\nA=1\n\n[S]\nB=2\n",
     [](ProfileHandle& f) { return f.deleteDuplicates("S", std::nullopt); }, "\n[S]\nA=1\n\n[;S]\nB=2\n"},
    {"RenameSetting", "\n[S]\nOld=1\n", [](ProfileHandle& f) { return f.renameSetting("S", "old", "New"); },
     "\n[S]\nNew=1\n"},
    {"TwoChangesOneFlush", "\n[S]\nA=1\nB=2\n",
     [](ProfileHandle& f) {
         // The second change runs only if the first succeeded, and both land in one write.
         const EditOutcome first = f.setValue("S", "A", "x");
         return succeeded(first) ? f.setValue("S", "B", "y") : first;
     },
     "\n[S]\nA=x\nB=y\n"},
    {"ReplaceSectionContent", "\n[A]\na=1\n\n[S]\nold=1\n; old comment\n\n[B]\nb=1\n",
     [](ProfileHandle& f) { return f.replaceSection("S", "\n[S]\nnew=2\n; new comment\n"); },
     "\n[A]\na=1\n\n[S]\nnew=2\n; new comment\n\n[B]\nb=1\n"},
    {"ReplaceSectionPlacesNamedSectionsInTextOrder", "\n[S]\nold=1\n\n[Z]\nz=1\n",
     [](ProfileHandle& f) { return f.replaceSection("S", "[P1]\np=1\n[P2]\nq=1\n[S]\ns=1\n[N]\nn=1\n"); },
     "\n[P1]\np=1\n\n[P2]\nq=1\n\n[S]\ns=1\n\n[N]\nn=1\n\n[Z]\nz=1\n"},
    {"ReplaceMissingSectionAppends", "\n[A]\na=1\n",
     [](ProfileHandle& f) { return f.replaceSection("S", "[S]\ns=1"); }, "\n[A]\na=1\n\n[S]\ns=1\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, UpdaterEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Updater, HistoryCommentGoesAboveEachChangedLineAndBelongsToItsChange) {
    const auto path = write("h.ini", "\n[S]\n; about A\nA=1\n");
    // The history line goes directly above each changed line or added head, below any comment
    // already there.
    const ProfileHandle::History history = "; changed by test";
    ProfileHandle file = store_.open(path);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "2", history)));
    ASSERT_TRUE(succeeded(file.addSection("T", history)));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), "\n[S]\n; about A\n; changed by test\nA=2\n\n; changed by test\n[T]\n");
    // A later change without a comment places none.
    file = store_.open(path);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "3")));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), "\n[S]\n; about A\n; changed by test\nA=3\n\n; changed by test\n[T]\n");
}

TEST_F(Updater, HistoryCommentStaysOneLine) {
    const auto path = write("h1.ini", "\n[S]\nA=1\n");
    ProfileHandle file = store_.open(path);
    // An empty comment is no comment.
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "2", "")));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), "\n[S]\nA=2\n");
    // What follows a line break in the comment is not written.
    file = store_.open(path);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "3", "; by user\r\n[Injected]")));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), "\n[S]\n; by user\nA=3\n");
}

TEST_F(Updater, MoveSectionChecksThePosition) {
    const auto text = "\n[A]\n\n[B]\n\n[C]\n";
    const auto path = write("m.ini", text);
    ProfileHandle file = store_.open(path);
    // The second argument must be the section's present position, and B is at 1, not 0. Among
    // three sections there is no position 3, and Missing has no position at all.
    EXPECT_FALSE(succeeded(file.moveSection("B", 0, 2)));
    EXPECT_FALSE(succeeded(file.moveSection("A", 0, 3)));
    EXPECT_FALSE(succeeded(file.moveSection("Missing", 0, 1)));
    // Moving B to where it already is succeeds but changes nothing, so the file keeps its bytes.
    EXPECT_TRUE(succeeded(file.moveSection("B", 1, 1)));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), text);  // nothing changed, nothing written
}

TEST_F(Updater, ReadingEntryPoints) {
    const auto path =
        write("r.ini", "; top\n\n[S]\nA=1\n;=Gone=0\nB= two \n\n[;Old]\nX=1\n\n[S]\nA=9\n\n[T]\n");
    ProfileHandle file = store_.open(path);
    // Key lookup ignores case, so "a" finds A, and values keep their blanks; the ;=Gone line is
    // not a key.
    EXPECT_EQ(file.value("S", "a").value_or("dflt"), "1");
    EXPECT_EQ(file.value("S", "B").value_or("dflt"), " two ");
    EXPECT_EQ(file.value("S", "Missing").value_or("dflt"), "dflt");
    EXPECT_EQ(file.value("Missing", "A").value_or("dflt"), "dflt");
    // sectionNames lists both [S] heads and leaves out the deleted [;Old]. keyNames reads only the
    // first [S].
    EXPECT_EQ(file.sectionNames(), (std::vector<std::string>{"S", "S", "T"}));
    EXPECT_EQ(file.keyNames("S"), (std::vector<std::string>{"A", "B"}));
    // A blank line before a head belongs to that head.
    EXPECT_EQ(file.sectionText("S"), "\n[S]\nA=1\n;=Gone=0\nB= two \n");
    // sectionText of a deleted section gives its text with the head shown as [Old].
    EXPECT_EQ(file.sectionText(";Old"), "\n[Old]\nX=1\n");
    // allSectionsText joins every [S], and the second head comes out as ;[S]. allValues below
    // finds only "1", not the 9 of the second [S].
    EXPECT_EQ(file.allSectionsText("S"), "\n[S]\nA=1\n;=Gone=0\nB= two \n\n;[S]\nA=9\n");
    EXPECT_EQ(file.allValues("S", "A"), (std::vector<std::string>{"1"}));
    EXPECT_EQ(file.allValues("Missing", "A"), std::vector<std::string>{});
    // Nothing changed, so the write succeeds.
    EXPECT_TRUE(file.write().ok());
}

TEST_F(Updater, SectionTextWrittenBackThroughReplaceIsUnchanged) {
    const std::string text = "; top\n\n[S]\n; about A\nA=1\n\n; about B\nB=2\n\n[T]\nC=3\n";
    const auto path = write("s.ini", crlf(text));
    ProfileHandle file = store_.open(path);
    // sectionText returns an optional. Feeding it back unchanged through replaceSection must leave
    // the CR LF file exactly as it was.
    const auto section = file.sectionText("S");
    ASSERT_TRUE(section);
    ASSERT_TRUE(succeeded(file.replaceSection("S", *section)));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), crlf(text));
}

TEST_F(Updater, LongLinesAreNeverSplit) {
    const std::string value(5000, 'v');
    const std::string text = "\n[S]\n; " + std::string(3000, 'c') + "\nK=" + value + "\n";
    const auto path = write("long.ini", text);
    ProfileHandle file = store_.open(path);
    EXPECT_EQ(file.value("S", "K").value_or(""), value);
    // The 3000-byte comment and the 5000-byte value stay on one line each, and the new key is
    // appended after them.
    ASSERT_TRUE(succeeded(file.setValue("S", "Other", "1")));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), text + "Other=1\n");
}

TEST_F(Updater, SpellingsOfOnePathMeetOneModel) {
    const auto path = write("Same.ini", "\n[S]\nA=1\n");
    ProfileHandle file = store_.open(path);
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "2")));
    // The relative, backslashed and upper-case spellings must all reach the model changed through
    // path, before any write.
    const auto relative = fs::relative(path, fs::current_path()).string();
    std::string backslashed = path;
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    EXPECT_EQ(store_.open(relative).value("S", "A").value_or(""), "2");
    EXPECT_EQ(store_.open(backslashed).value("S", "A").value_or(""), "2");
    // Written with another case: the file system does not know it, the updater does.
    std::string upper = path;
    // Replaces the last 8 bytes, "Same.ini", with "SAME.INI". The store must match that spelling
    // to the open model.
    upper.replace(upper.size() - 8, 8, "SAME.INI");
    ProfileHandle upperFile = store_.open(upper);
    EXPECT_TRUE(upperFile == file);
    EXPECT_EQ(upperFile.value("S", "A").value_or(""), "2");
    // Writing through one spelling writes and forgets the shared model, so the other handle has
    // nothing left to write.
    EXPECT_TRUE(upperFile.write().ok());
    EXPECT_FALSE(file.write().ok());  // already forgotten
    EXPECT_FALSE(store_.find(path).isOpen());
    EXPECT_EQ(read(path), "\n[S]\nA=2\n");
}

TEST_F(Updater, RelativePathWrittenWhereItWasRead) {
    const auto path = write("rel.ini", "\n[S]\nA=1\n");
    const auto before = fs::current_path();
    // The file is opened relative to dir_ and written after the working folder has moved to /. The
    // write must reach the file that was read, not /rel.ini.
    fs::current_path(dir_);
    ProfileHandle file = store_.open("rel.ini");
    ASSERT_TRUE(succeeded(file.setValue("S", "A", "2")));
    fs::current_path("/");
    const bool flushed = file.write().ok();
    fs::current_path(before);
    EXPECT_TRUE(flushed);
    EXPECT_EQ(read(path), "\n[S]\nA=2\n");
    EXPECT_FALSE(fs::exists("/rel.ini"));
}

TEST_F(Updater, FilesThatDifferOnlyInCaseStayApart) {
    // Two real files that differ only in case must each keep a model of their own.
    const auto lower = write("case.ini", "\n[S]\nA=lower\n");
    const auto upper = write("CASE.ini", "\n[S]\nA=upper\n");
    EXPECT_EQ(store_.open(lower).value("S", "A").value_or(""), "lower");
    EXPECT_EQ(store_.open(upper).value("S", "A").value_or(""), "upper");
}

TEST_F(Updater, MissingFileIsNeverCreated) {
    const auto path = (dir_ / "none.ini").string();
    ProfileHandle file = store_.open(path);
    // A missing file is not opened, and neither a change nor a write creates it.
    EXPECT_FALSE(succeeded(file.setValue("S", "A", "1")));
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.value("S", "A").has_value());
    EXPECT_FALSE(file.write().ok());
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(Updater, FolderIsNoIniFile) {
    const auto path = (dir_ / "folder.ini").string();
    // A folder with the file's name is refused and stays empty.
    fs::create_directory(path);
    ProfileHandle file = store_.open(path);
    EXPECT_FALSE(succeeded(file.setValue("S", "A", "1")));
    EXPECT_FALSE(file.isOpen());
    EXPECT_FALSE(file.write().ok());
    EXPECT_TRUE(fs::is_empty(path));
}

TEST_F(Updater, UnusableNamesAreRefused) {
    const auto path = write("n.ini", "\n[S]\nA=1\n");
    ProfileHandle file = store_.open(path);
    // Refused: values with line breaks, keys with '=', heads or new names with brackets, and
    // restoring a name without its ';=' mark. Nothing changes, so the write keeps the bytes.
    EXPECT_EQ(file.setValue("S", "A", "1\r\n[Injected]"), EditOutcome::Refused);
    EXPECT_EQ(file.setValue("S", "B=C", "1"), EditOutcome::Refused);
    EXPECT_EQ(file.setValue("New]", "A", "1"), EditOutcome::Refused);
    EXPECT_EQ(file.renameSection("S", "X]Y"), EditOutcome::Refused);
    EXPECT_EQ(file.renameSetting("S", "A", "[B"), EditOutcome::Refused);
    EXPECT_EQ(file.restoreSetting("S", "A"), EditOutcome::Refused);
    EXPECT_TRUE(file.write().ok());
    EXPECT_EQ(read(path), "\n[S]\nA=1\n");
}

TEST_F(Updater, EnvironmentReferenceInPath) {
    const auto path = write("env.ini", "\n[S]\nA=1\n");
    ::setenv("DUDAZ_UPDATER_DIR", dir_.c_str(), 1);
    // %NAME% in a path is replaced by that environment variable, with either slash. The write
    // through the plain path shows that all three spellings reached one model.
    EXPECT_EQ(store_.open("%DUDAZ_UPDATER_DIR%/env.ini").value("S", "A").value_or(""), "1");
    ASSERT_TRUE(succeeded(store_.open("%DUDAZ_UPDATER_DIR%\\env.ini").setValue("S", "A", "2")));
    EXPECT_TRUE(store_.open(path).write().ok());
    EXPECT_EQ(read(path), "\n[S]\nA=2\n");
    ::unsetenv("DUDAZ_UPDATER_DIR");
}

}  // namespace
}  // namespace dudaz::testing
