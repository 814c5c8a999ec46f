#include "base/dcpfile.h"
#include "base/dcirfile.h"

#include <gtest/gtest.h>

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

std::string crlf(std::string_view lf) {
    std::string out;
    for (char c : lf) {
        if (c == '\n') out += '\r';
        out += c;
    }
    return out;
}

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
        resetProfiles();
        std::string pattern = (fs::temp_directory_path() / "dcpfile-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        resetProfiles();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    std::string write(const std::string& name, std::string_view text) {
        const auto path = (dir_ / name).string();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    static std::string read(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    fs::path dir_;
};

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
    for (const std::string& text : {std::string(kCommented), crlf(kCommented)}) {
        ProfileModel model;
        ASSERT_TRUE(model.load(text));
        EXPECT_EQ(model.text(), text);
    }
}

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

TEST_F(Updater, ChangingOneKeyChangesExactlyOneLine) {
    const auto path = write("a.ini", kSpaced);
    const auto before = lines(read(path));
    ASSERT_TRUE(updateSetting("Setup", "FrameChapter", "ch2.fm", path));
    ASSERT_TRUE(flushProfile(path));
    const std::string written = read(path);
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
    ASSERT_TRUE(updateSetting("Options", "Output", "H", path));
    ASSERT_TRUE(flushProfile(path));
    EXPECT_NE(read(path).find("\nProjectName = Demo\n    = src\n"), std::string::npos);
}

TEST_F(Updater, DeleteThenRestoreGivesTheOriginalBytesBack) {
    const auto path = write("dr.ini", kSpaced);
    ASSERT_TRUE(updateSetting("Setup", "Tabbed", std::nullopt, path));
    ASSERT_TRUE(renameSetting("Setup", "FrameBook", "Book", path));
    ASSERT_TRUE(flushProfile(path));
    const std::string marked = read(path);
    EXPECT_NE(marked.find("\n;=Tabbed\t= yes\n"), std::string::npos);
    EXPECT_NE(marked.find("\nBook = book.fm\n"), std::string::npos);
    ASSERT_TRUE(restoreEntry("Setup", ";=Tabbed", path));
    ASSERT_TRUE(renameSetting("Setup", "Book", "FrameBook", path));
    ASSERT_TRUE(flushProfile(path));
    EXPECT_EQ(read(path), kSpaced);
}

TEST_F(Updater, WrittenLinesEndLikeTheFirstLine) {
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
        ASSERT_TRUE(updateSetting("S", "A", "2", path));
        ASSERT_TRUE(updateSetting("S", "B", "3", path));
        ASSERT_TRUE(flushProfile(path));
        EXPECT_EQ(read(path), c.after);
    }
}

// What the reader cannot see, the updater does not write into: the first
// line is never a head.
TEST_F(Updater, FirstLineIsNeverAHead) {
    const auto path = write("first.ini", "[Setup]\nA=1\n");
    EXPECT_EQ(readSetting("Setup", "A", "none", path), "none");
    ASSERT_TRUE(updateSetting("Setup", "B", "2", path));
    ASSERT_TRUE(flushProfile(path));
    const std::string written = read(path);
    EXPECT_EQ(written, "[Setup]\nA=1\n\n[Setup]\nB=2\n");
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
    std::string text = "x\n";
    for (int i = 0; i < 200; ++i)
        text += "[S" + std::to_string(i) + "]\nK=" + std::to_string(i) + "\n";
    text += "[s5]\nK=late\n";
    ProfileModel model;
    ASSERT_TRUE(model.load(text));
    EXPECT_EQ(model.value("S5", "K"), "5");
    ASSERT_TRUE(model.updateSetting("S5", std::nullopt, std::nullopt, std::nullopt));  // [;S5]
    EXPECT_EQ(model.value("s5", "K"), "late");
    ASSERT_TRUE(model.restoreEntry(";S5", std::nullopt, std::nullopt));
    EXPECT_EQ(model.value("S5", "K"), "5");
    ASSERT_TRUE(model.renameSection("S7", "Seven", std::nullopt));
    EXPECT_FALSE(model.value("S7", "K").has_value());
    EXPECT_EQ(model.value("SEVEN", "K"), "7");
    ASSERT_TRUE(model.updateSetting("Added", "K", "new", std::nullopt));
    EXPECT_EQ(model.value("added", "K"), "new");
    ASSERT_TRUE(model.moveSection("S0", 0, 150, std::nullopt));
    EXPECT_EQ(model.value("S0", "K"), "0");
    ASSERT_TRUE(model.replaceSection("S9", "[S9]\nK=nine\n[Inserted]\nK=i\n", std::nullopt));
    EXPECT_EQ(model.value("S9", "K"), "nine");
    EXPECT_EQ(model.value("Inserted", "K"), "i");
    EXPECT_EQ(model.value("S199", "K"), "199");
}

TEST_F(Updater, BlankLinesStayBetweenTheLinesTheyStoodBetween) {
    ProfileModel model;
    ASSERT_TRUE(model.load("\n[H]\nK=1\n\n\n\nx\n\n\n\ny\n\n\nz\n"));
    ASSERT_TRUE(model.updateSetting("H", "K", "2", std::nullopt));
    EXPECT_EQ(model.text(), "\n[H]\nK=2\n\n\n\nx\n\n\n\ny\n\n\nz\n");
}

TEST_F(Updater, OrdinaryLinesKeepTheirFirstCharacter) {
    ProfileModel model;
    ASSERT_TRUE(model.load("\n[S]\n]not a head\nK=1\n"));
    ASSERT_TRUE(model.renameSection("S", "T", std::nullopt));
    EXPECT_EQ(model.text(), "\n[T]\n]not a head\nK=1\n");
}

TEST_F(Updater, HeadWithoutClosingBracketIsKeptAsWritten) {
    ProfileModel model;
    ASSERT_TRUE(model.load("x\n[Open\nK=1\n"));
    EXPECT_EQ(model.text(), "x\n[Open\nK=1\n");
    EXPECT_EQ(model.value("Open", "K"), "1");
}

// The edge cases of the updater, each as file before, change, file after.
struct EdgeCase {
    const char* name;
    const char* before;
    std::function<bool(const std::string&)> change;
    const char* after;
};

class UpdaterEdges : public Updater, public ::testing::WithParamInterface<EdgeCase> {};

TEST_P(UpdaterEdges, FileAfterChange) {
    const EdgeCase& c = GetParam();
    const auto path = write("edge.ini", c.before);
    ASSERT_TRUE(c.change(path));
    ASSERT_TRUE(flushProfile(path));
    EXPECT_EQ(read(path), c.after);
    // A file with CR LF line ends throughout comes out with CR LF throughout.
    const auto crlfPath = write("edge-crlf.ini", crlf(c.before));
    ASSERT_TRUE(c.change(crlfPath));
    ASSERT_TRUE(flushProfile(crlfPath));
    EXPECT_EQ(read(crlfPath), crlf(c.after));
}

const EdgeCase kEdgeCases[] = {
    {"NewValueKeepsComments", "\n[S]\n; about K\nK=1\nL=2\n",
     [](const std::string& p) { return updateSetting("S", "K", "5", p); }, "\n[S]\n; about K\nK=5\nL=2\n"},
    {"LeadingEqualsOfValueDropped", "\n[S]\nK=1\n",
     [](const std::string& p) { return updateSetting("S", "K", "==5", p); }, "\n[S]\nK=5\n"},
    {"NullValueMarksSettingDeleted", "\n[S]\nKey=value\n",
     [](const std::string& p) { return updateSetting("S", "Key", std::nullopt, p); }, "\n[S]\n;=Key=value\n"},
    {"RestoreDeletedSetting", "\n[S]\n;=Key=value\n",
     [](const std::string& p) { return restoreEntry("S", ";=Key", p); }, "\n[S]\nKey=value\n"},
    {"NullKeyNullValueMarksSectionDeleted", "\n[Name]\nK=1\n",
     [](const std::string& p) { return updateSetting("Name", std::nullopt, std::nullopt, p); },
     "\n[;Name]\nK=1\n"},
    {"RestoreDeletedSection", "\n[;Name]\nK=1\n",
     [](const std::string& p) { return restoreEntry(";Name", std::nullopt, p); }, "\n[Name]\nK=1\n"},
    {"MissingSectionWithBlankValueAddsHead", "\n[A]\nK=1\n",
     [](const std::string& p) { return updateSetting("Name", std::nullopt, " ", p); },
     "\n[A]\nK=1\n\n[Name]\n"},
    {"MissingSectionWithKeyAddsBoth", "\n[A]\nK=1\n",
     [](const std::string& p) { return updateSetting("B", "X", "7", p); }, "\n[A]\nK=1\n\n[B]\nX=7\n"},
    {"MissingSectionWithLine", "\n[A]\n",
     [](const std::string& p) { return updateSetting("B", std::nullopt, "free line", p); },
     "\n[A]\n\n[B]\nfree line\n"},
    {"NullValueForMissingKeyAddsEmptyValue", "\n[S]\nA=1\n",
     [](const std::string& p) { return updateSetting("S", "K", std::nullopt, p); }, "\n[S]\nA=1\nK= \n"},
    {"LineAddedAfterHeadBlock", "\n[S]\n\n; about A\nA=1\n",
     [](const std::string& p) { return updateSetting("S", std::nullopt, "macro text", p); },
     "\n[S]\nmacro text\n\n; about A\nA=1\n"},
    {"EndSectionWrittenLast", "\n[A]\nK=1\n\n[End]\nE=1\n\n[B]\nK=2\n",
     [](const std::string& p) { return updateSetting("A", "K", "3", p); },
     "\n[A]\nK=3\n\n[B]\nK=2\n\n[End]\nE=1\n"},
    {"EveryEndSectionWrittenLastInOrder", "\n[End]\nE=1\n\n[A]\nK=1\n\n[END]\nE=2\n\n[B]\nK=2\n",
     [](const std::string& p) { return updateSetting("A", "K", "3", p); },
     "\n[A]\nK=3\n\n[B]\nK=2\n\n[End]\nE=1\n\n[END]\nE=2\n"},
    {"MoveSectionFirstToLast", "; top\n\n[A]\na=1\n\n[B]\nb=1\n\n[C]\nc=1\n",
     [](const std::string& p) { return moveSection("A", 0, 2, p); },
     "; top\n\n[B]\nb=1\n\n[C]\nc=1\n\n[A]\na=1\n"},
    {"MoveSettingKeepsItsComment", "\n[S]\n; about a\na=1\nb=2\n",
     [](const std::string& p) { return moveSetting("S", "a", 0, 1, p); }, "\n[S]\nb=2\n; about a\na=1\n"},
    {"DeleteDuplicateSettings", "\n[S]\nKey=1\nKey=2\nOther=0\nKey=3\n",
     [](const std::string& p) { return deleteDuplicates("S", "Key", p); },
     "\n[S]\nKey=1\n;=Key=2\nOther=0\n;=Key=3\n"},
    {"DeleteDuplicateSections", "\n[S]\nA=1\n\n[S]\nB=2\n",
     [](const std::string& p) { return deleteDuplicates("S", std::nullopt, p); },
     "\n[S]\nA=1\n\n[;S]\nB=2\n"},
    {"RenameSetting", "\n[S]\nOld=1\n",
     [](const std::string& p) { return renameSetting("S", "old", "New", p); }, "\n[S]\nNew=1\n"},
    {"TwoChangesOneFlush", "\n[S]\nA=1\nB=2\n",
     [](const std::string& p) { return updateSetting("S", "A", "x", p) && updateSetting("S", "B", "y", p); },
     "\n[S]\nA=x\nB=y\n"},
    {"ReplaceSectionContent", "\n[A]\na=1\n\n[S]\nold=1\n; old comment\n\n[B]\nb=1\n",
     [](const std::string& p) { return replaceSection("S", "\n[S]\nnew=2\n; new comment\n", p); },
     "\n[A]\na=1\n\n[S]\nnew=2\n; new comment\n\n[B]\nb=1\n"},
    {"ReplaceSectionPlacesNamedSectionsInTextOrder", "\n[S]\nold=1\n\n[Z]\nz=1\n",
     [](const std::string& p) {
         return replaceSection("S", "[P1]\np=1\n[P2]\nq=1\n[S]\ns=1\n[N]\nn=1\n", p);
     },
     "\n[P1]\np=1\n\n[P2]\nq=1\n\n[S]\ns=1\n\n[N]\nn=1\n\n[Z]\nz=1\n"},
    {"ReplaceMissingSectionAppends", "\n[A]\na=1\n",
     [](const std::string& p) { return replaceSection("S", "[S]\ns=1", p); }, "\n[A]\na=1\n\n[S]\ns=1\n"},
};

INSTANTIATE_TEST_SUITE_P(Table, UpdaterEdges, ::testing::ValuesIn(kEdgeCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(Updater, HistoryCommentGoesAboveEachChangedLineAndIsClearedByTheWrite) {
    const auto path = write("h.ini", "\n[S]\n; about A\nA=1\n");
    setHistoryComment("; changed by test");
    ASSERT_TRUE(updateSetting("S", "A", "2", path));
    ASSERT_TRUE(updateSetting("T", std::nullopt, " ", path));
    ASSERT_TRUE(flushProfile(path));
    EXPECT_EQ(read(path), "\n[S]\n; about A\n; changed by test\nA=2\n\n; changed by test\n[T]\n");
    EXPECT_FALSE(historyComment().has_value());
}

TEST_F(Updater, HistoryCommentStaysOneLine) {
    const auto path = write("h1.ini", "\n[S]\nA=1\n");
    setHistoryComment("; by user\r\n[Injected]");
    EXPECT_EQ(historyComment(), "; by user");
    setHistoryComment("");
    EXPECT_FALSE(historyComment().has_value());
    ASSERT_TRUE(updateSetting("S", "A", "2", path));
    ASSERT_TRUE(flushProfile(path));
    EXPECT_EQ(read(path), "\n[S]\nA=2\n");
}

TEST_F(Updater, MoveSectionChecksThePosition) {
    const auto text = "\n[A]\n\n[B]\n\n[C]\n";
    const auto path = write("m.ini", text);
    EXPECT_FALSE(moveSection("B", 0, 2, path));
    EXPECT_FALSE(moveSection("A", 0, 3, path));
    EXPECT_FALSE(moveSection("Missing", 0, 1, path));
    EXPECT_TRUE(moveSection("B", 1, 1, path));
    ASSERT_TRUE(flushProfile(path));
    EXPECT_EQ(read(path), text);  // nothing changed, nothing written
}

TEST_F(Updater, ReadingEntryPoints) {
    const auto path =
        write("r.ini", "; top\n\n[S]\nA=1\n;=Gone=0\nB= two \n\n[;Old]\nX=1\n\n[S]\nA=9\n\n[T]\n");
    EXPECT_EQ(readSetting("S", "a", "dflt", path), "1");
    EXPECT_EQ(readSetting("S", "B", "dflt", path), " two ");
    EXPECT_EQ(readSetting("S", "Missing", "dflt", path), "dflt");
    EXPECT_EQ(readSetting("Missing", "A", "dflt", path), "dflt");
    EXPECT_EQ(readSettingNames(std::nullopt, path), (std::vector<std::string>{"S", "S", "T"}));
    EXPECT_EQ(readSettingNames("S", path), (std::vector<std::string>{"A", "B"}));
    // A blank line before a head belongs to that head.
    EXPECT_EQ(readSetting("S", "", "", path), "\n[S]\nA=1\n;=Gone=0\nB= two \n");
    EXPECT_EQ(readSetting(";Old", "", "", path), "\n[Old]\nX=1\n");
    EXPECT_EQ(readSection("S", path), "\n[S]\nA=1\n;=Gone=0\nB= two \n\n;[S]\nA=9\n");
    EXPECT_EQ(readSection("S", "A", path), (std::vector<std::string>{"1"}));
    EXPECT_EQ(readSection("Missing", "A", path), std::vector<std::string>{});
    EXPECT_TRUE(flushProfile(path));
}

TEST_F(Updater, SectionTextWrittenBackThroughReplaceIsUnchanged) {
    const std::string text = "; top\n\n[S]\n; about A\nA=1\n\n; about B\nB=2\n\n[T]\nC=3\n";
    const auto path = write("s.ini", crlf(text));
    const auto section = readSetting("S", "", "", path);
    ASSERT_TRUE(section);
    ASSERT_TRUE(replaceSection("S", *section, path));
    ASSERT_TRUE(flushProfile(path));
    EXPECT_EQ(read(path), crlf(text));
}

TEST_F(Updater, LongLinesAreNeverSplit) {
    const std::string value(5000, 'v');
    const std::string text = "\n[S]\n; " + std::string(3000, 'c') + "\nK=" + value + "\n";
    const auto path = write("long.ini", text);
    EXPECT_EQ(readSetting("S", "K", "", path), value);
    ASSERT_TRUE(updateSetting("S", "Other", "1", path));
    ASSERT_TRUE(flushProfile(path));
    EXPECT_EQ(read(path), text + "Other=1\n");
}

TEST_F(Updater, SpellingsOfOnePathMeetOneModel) {
    const auto path = write("Same.ini", "\n[S]\nA=1\n");
    ASSERT_TRUE(updateSetting("S", "A", "2", path));
    const auto relative = fs::relative(path, fs::current_path()).string();
    std::string backslashed = path;
    for (char& c : backslashed)
        if (c == '/') c = '\\';
    EXPECT_EQ(readSetting("S", "A", "", relative), "2");
    EXPECT_EQ(readSetting("S", "A", "", backslashed), "2");
    // Written with another case: the file system does not know it, the updater does.
    std::string upper = path;
    upper.replace(upper.size() - 8, 8, "SAME.INI");
    EXPECT_EQ(readSetting("S", "A", "", upper), "2");
    EXPECT_TRUE(flushProfile(upper));
    EXPECT_FALSE(flushProfile(path));  // already forgotten
    EXPECT_EQ(read(path), "\n[S]\nA=2\n");
}

TEST_F(Updater, RelativePathWrittenWhereItWasRead) {
    const auto path = write("rel.ini", "\n[S]\nA=1\n");
    const auto before = fs::current_path();
    fs::current_path(dir_);
    ASSERT_TRUE(updateSetting("S", "A", "2", "rel.ini"));
    fs::current_path("/");
    const bool flushed = flushProfile(path);
    fs::current_path(before);
    EXPECT_TRUE(flushed);
    EXPECT_EQ(read(path), "\n[S]\nA=2\n");
    EXPECT_FALSE(fs::exists("/rel.ini"));
}

TEST_F(Updater, FilesThatDifferOnlyInCaseStayApart) {
    const auto lower = write("case.ini", "\n[S]\nA=lower\n");
    const auto upper = write("CASE.ini", "\n[S]\nA=upper\n");
    EXPECT_EQ(readSetting("S", "A", "", lower), "lower");
    EXPECT_EQ(readSetting("S", "A", "", upper), "upper");
}

TEST_F(Updater, MissingFileIsNeverCreated) {
    const auto path = (dir_ / "none.ini").string();
    EXPECT_FALSE(updateSetting("S", "A", "1", path));
    EXPECT_FALSE(readSetting("S", "A", "", path).has_value());
    EXPECT_FALSE(flushProfile(path));
    EXPECT_FALSE(fs::exists(path));
}

TEST_F(Updater, FolderIsNoIniFile) {
    const auto path = (dir_ / "folder.ini").string();
    fs::create_directory(path);
    EXPECT_FALSE(updateSetting("S", "A", "1", path));
    EXPECT_FALSE(readSettingNames(std::nullopt, path).has_value());
    EXPECT_FALSE(flushProfile(path));
    EXPECT_TRUE(fs::is_empty(path));
}

TEST_F(Updater, UnusableNamesAreRefused) {
    const auto path = write("n.ini", "\n[S]\nA=1\n");
    EXPECT_FALSE(updateSetting("S", "A", "1\r\n[Injected]", path));
    EXPECT_FALSE(updateSetting("S", "B=C", "1", path));
    EXPECT_FALSE(updateSetting("New]", "A", "1", path));
    EXPECT_FALSE(renameSection("S", "X]Y", path));
    EXPECT_FALSE(renameSetting("S", "A", "[B", path));
    EXPECT_FALSE(restoreEntry("S", "A", path));
    EXPECT_TRUE(flushProfile(path));
    EXPECT_EQ(read(path), "\n[S]\nA=1\n");
}

TEST_F(Updater, EnvironmentReferenceInPath) {
    const auto path = write("env.ini", "\n[S]\nA=1\n");
    ::setenv("DUDAZ_UPDATER_DIR", dir_.c_str(), 1);
    EXPECT_EQ(readSetting("S", "A", "", "%DUDAZ_UPDATER_DIR%/env.ini"), "1");
    ASSERT_TRUE(updateSetting("S", "A", "2", "%DUDAZ_UPDATER_DIR%\\env.ini"));
    EXPECT_TRUE(flushProfile(path));
    EXPECT_EQ(read(path), "\n[S]\nA=2\n");
    ::unsetenv("DUDAZ_UPDATER_DIR");
}

}  // namespace
}  // namespace dudaz::testing
