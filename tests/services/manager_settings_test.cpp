/*
 * Tests how the manager's own settings file is read, checked and written back. Colours are parsed
 * from rgb(), #hex or a name, and colour() falls back to a built-in grey. Reading takes each key
 * only from its own section, with defaults for missing keys, limits on placement values, templates
 * chained through [Templates] and a child mode that reads less. Writing happens only when
 * something changed and only to a file that exists: the new text goes to a .new file that replaces
 * the .ini, and a failed replace is logged and retried with the next write. [UserColors] marks
 * which colours the user chose, and in a shared installation those choices go to the user's own
 * copy.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "base/atomic_replace.h"
#include "base/dclog.h"
#include "services/manager_settings.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

constexpr const char* kFile = "qlt/local/manager/local_dudaz.ini";
// Prepended to every test's text, because the reader never takes an ini file's first line as a
// head or key.
const std::string kFirst = "; dudaz settings\n";

class ManagerSettingsTest : public ::testing::Test {
protected:
    // Reads the settings from a file holding a comment line and `text` (or
    // from no file at all). The first line of an ini file is never a head.
    ManagerSettings read(const std::optional<std::string>& text, bool child = false) {
        // std::nullopt writes nothing, so the read sees whatever file is already there, or none at
        // all.
        if (text) tree.write(kFile, kFirst + *text);
        ManagerSettings s;
        // readOk keeps the return value; the tests expect false for a missing file and true for
        // one that exists.
        readOk = readManagerSettings(s, child);
        return s;
    }

    TempTree tree{asInstallation};
    ScopedLogSink ownLog;
    bool readOk = false;
};

// ---- Colours -------------------------------------------------------------

struct ColourCase {
    const char* text;
    // nullopt when the text must be rejected.
    std::optional<Colour> expected;
};

class ColourText : public ::testing::TestWithParam<ColourCase> {};

// rgb() is case-insensitive, allows blanks inside and one trailing blank, and clamps each part to
// 0..255 (300 gives 255, -5 gives 0). A hex colour needs exactly six hex digits in either case
// (#0a0B0c gives 10, 11, 12). Names ignore case and may contain blanks. A missing part, a missing
// bracket, trailing text, a bad digit, an unknown name or empty text gives nullopt.
TEST_P(ColourText, ReadsTheThreeForms) {
    EXPECT_EQ(parseColour(GetParam().text), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ColourText,
    ::testing::Values(ColourCase{"rgb(96,96,96)", Colour{96, 96, 96}},
                      ColourCase{"rgb(1, 2, 3)", Colour{1, 2, 3}},
                      ColourCase{"RGB( 10 ,20 , 30 )", Colour{10, 20, 30}},
                      ColourCase{"Rgb(300, -5, 7)", Colour{255, 0, 7}},
                      ColourCase{"rgb(1,2,3) ", Colour{1, 2, 3}}, ColourCase{"#0a0B0c", Colour{10, 11, 12}},
                      ColourCase{"#FFFFFF", Colour{255, 255, 255}}, ColourCase{"red", Colour{255, 0, 0}},
                      ColourCase{"Medium Sea Green", Colour{66, 111, 66}},
                      ColourCase{"light gray", Colour{192, 192, 192}},
                      ColourCase{"DARK GREY", Colour{47, 47, 47}}, ColourCase{"rgb(1,2)", std::nullopt},
                      ColourCase{"rgb(1,2,3", std::nullopt}, ColourCase{"rgb(1,2,3)x", std::nullopt},
                      ColourCase{"rgb(a,2,3)", std::nullopt}, ColourCase{"#12345", std::nullopt},
                      ColourCase{"#1234567", std::nullopt}, ColourCase{"#12345g", std::nullopt},
                      ColourCase{"no such colour", std::nullopt}, ColourCase{"", std::nullopt}));

// Parts are separated by a comma and one blank, unlike the default rgb(96,96,96) text, which has
// none.
TEST(ColourTextOut, WritesCommaAndOneBlank) { EXPECT_EQ(colourText(Colour{1, 22, 255}), "rgb(1, 22, 255)"); }

// colour() parses the stored text on each call; when that fails it returns {96, 96, 96}, and
// otherwise the parsed value: #102030 gives 16, 32, 48.
TEST(ColourTextOut, UnreadableValueGivesTheBuiltInGrey) {
    ManagerSettings s;
    s.colours[static_cast<int>(ColourKey::SystemIni)] = "chartreuse-ish";
    EXPECT_EQ(s.colour(ColourKey::SystemIni), (Colour{96, 96, 96}));
    s.colours[static_cast<int>(ColourKey::SystemIni)] = "#102030";
    EXPECT_EQ(s.colour(ColourKey::SystemIni), (Colour{16, 32, 48}));
}

// ---- Reading -------------------------------------------------------------

TEST_F(ManagerSettingsTest, MissingFileKeepsEveryDefault) {
    // -1 in the placement fields means that no value was stored.
    ManagerSettings s = read(std::nullopt);
    EXPECT_FALSE(readOk);
    const ManagerSettings defaults;
    EXPECT_EQ(s.sizeX, -1);
    EXPECT_EQ(s.posY, -1);
    EXPECT_TRUE(s.useHTMLHelp);
    EXPECT_EQ(s.chmPath, defaults.chmPath);
    EXPECT_FALSE(s.browser.has_value());
    EXPECT_EQ(s.helpFile, "file://%tesselhome%/qlt/usersguide/_ugquillet.htm#");
    EXPECT_EQ(s.defaultAlias, "IDH_Dummy");
    EXPECT_EQ(s.colourValue(ColourKey::AvailableSection), "rgb(96,96,96)");
    EXPECT_EQ(s.logFileName, "_cmlog.txt");
    EXPECT_TRUE(s.useLog);
    EXPECT_TRUE(s.logIniChains);
    EXPECT_FALSE(s.addIniHistory);
    EXPECT_FALSE(s.userName.has_value());
    EXPECT_FALSE(s.allowSysIniSelect);
    EXPECT_FALSE(s.checkAlias);
    EXPECT_TRUE(s.getAllInis);
}

// Even in child mode a missing file leaves useLog on; a child that reads an existing file turns it
// off, as the child-mode test below shows.
TEST_F(ManagerSettingsTest, MissingFileInChildModeKeepsLoggingOn) {
    ManagerSettings s = read(std::nullopt, true);
    EXPECT_FALSE(readOk);
    EXPECT_TRUE(s.useLog);
    EXPECT_FALSE(s.allowSysIniSelect);
    EXPECT_EQ(s.posX, -1);
}

// Yes, true and 1 turn a switch on, and No, no and false turn it off.
TEST_F(ManagerSettingsTest, ReadsEveryKey) {
    ManagerSettings s = read(R"(; manager settings
[Placement]
SizeX=900
SizeY=800
PosX=20
PosY=30
[Help]
UseHTMLHelp=No
CHMPath=/opt/help/book.zip
Browser=firefox --new-window
HelpFile=file:///opt/help/index.htm#
DefaultAlias=IDH_Other
[Colors]
AvailableSection=rgb(1, 2, 3)
AvailableSetting=#0A0B0C
VariableNameKey=red
ProgramDefault=rgb(4,5,6)
SystemIni=rgb(7,8,9)
[Logging]
LogFileName=logs/cm.txt
UseLog=No
LogIniChains=false
AddIniHistory=Yes
UserName=Pat Smith
[Preferences]
AllowSysIniSelect=1
CheckAlias=true
GetAllInis=no
)");
    ASSERT_TRUE(readOk);
    EXPECT_EQ(s.sizeX, 900);
    EXPECT_EQ(s.sizeY, 800);
    EXPECT_EQ(s.posX, 20);
    EXPECT_EQ(s.posY, 30);
    EXPECT_FALSE(s.useHTMLHelp);
    EXPECT_EQ(s.chmPath, "/opt/help/book.zip");
    EXPECT_EQ(s.browser, "firefox --new-window");
    EXPECT_EQ(s.helpFile, "file:///opt/help/index.htm#");
    EXPECT_EQ(s.defaultAlias, "IDH_Other");
    EXPECT_EQ(s.colourValue(ColourKey::AvailableSection), "rgb(1, 2, 3)");
    EXPECT_EQ(s.colour(ColourKey::AvailableSetting), (Colour{10, 11, 12}));
    EXPECT_EQ(s.colour(ColourKey::VariableNameKey), (Colour{255, 0, 0}));
    EXPECT_EQ(s.colourValue(ColourKey::ProgramDefault), "rgb(4,5,6)");
    EXPECT_EQ(s.colourValue(ColourKey::SystemIni), "rgb(7,8,9)");
    // A relative log file name is taken relative to the settings file's folder.
    EXPECT_EQ(s.logFileName, tree.path("qlt/local/manager/logs/cm.txt"));
    EXPECT_FALSE(s.useLog);
    EXPECT_FALSE(s.logIniChains);
    EXPECT_TRUE(s.addIniHistory);
    EXPECT_EQ(s.userName, "Pat Smith");
    EXPECT_TRUE(s.allowSysIniSelect);
    EXPECT_TRUE(s.checkAlias);
    EXPECT_FALSE(s.getAllInis);
}

// Keys placed under [Logging] are ignored, so SizeX and UseHTMLHelp keep their defaults.
TEST_F(ManagerSettingsTest, KeysOfAnotherSectionAreNotTaken) {
    // A key is looked up only in its own section.
    ManagerSettings s = read(R"(
[Logging]
SizeX=900
UseHTMLHelp=No
)");
    EXPECT_EQ(s.sizeX, -1);
    EXPECT_TRUE(s.useHTMLHelp);
}

struct PlacementCase {
    const char* line;
    int sizeX, sizeY, posX, posY;
};

class PlacementRanges : public ManagerSettingsTest, public ::testing::WithParamInterface<PlacementCase> {};

// Sizes below their minimum are raised to it (SizeX 300 becomes 500, SizeY 600 becomes 750).
// Positions outside their range are dropped to -1: PosY must lie in 1..1000 and PosX in
// -1000..3000, and an overflowing number is dropped the same way.
TEST_P(PlacementRanges, OutOfRangeValuesAreReplaced) {
    const PlacementCase& c = GetParam();
    ManagerSettings s = read(std::string("[Placement]\n") + c.line + "\n");
    EXPECT_EQ(s.sizeX, c.sizeX) << c.line;
    EXPECT_EQ(s.sizeY, c.sizeY) << c.line;
    EXPECT_EQ(s.posX, c.posX) << c.line;
    EXPECT_EQ(s.posY, c.posY) << c.line;
}

INSTANTIATE_TEST_SUITE_P(
    Table, PlacementRanges,
    ::testing::Values(
        PlacementCase{"SizeX=300", 500, -1, -1, -1}, PlacementCase{"SizeX=500", 500, -1, -1, -1},
        PlacementCase{"SizeY=600", -1, 750, -1, -1}, PlacementCase{"SizeY=751", -1, 751, -1, -1},
        PlacementCase{"PosY=0", -1, -1, -1, -1}, PlacementCase{"PosY=1", -1, -1, -1, 1},
        PlacementCase{"PosY=1000", -1, -1, -1, 1000}, PlacementCase{"PosY=1200", -1, -1, -1, -1},
        PlacementCase{"PosX=-1000", -1, -1, -1000, -1}, PlacementCase{"PosX=-1001", -1, -1, -1, -1},
        PlacementCase{"PosX=0", -1, -1, 0, -1}, PlacementCase{"PosX=3000", -1, -1, 3000, -1},
        PlacementCase{"PosX=3001", -1, -1, -1, -1},
        PlacementCase{"PosX=99999999999999999999", -1, -1, -1, -1}));

// more.ini is named relative to the settings file's folder. A key in the settings file itself wins
// (SizeX 920 over 910), and keys it lacks are taken from the template (PosX, UserName).
TEST_F(ManagerSettingsTest, KeysComeFromTheConfigsChainEarlierFileWins) {
    tree.write("qlt/local/manager/more.ini", R"(; template
[Placement]
SizeX=910
PosX=40
[Logging]
UserName=From the template
)");
    ManagerSettings s = read(R"(
[Templates]
Configs=more.ini
[Placement]
SizeX=920
)");
    EXPECT_EQ(s.sizeX, 920);
    EXPECT_EQ(s.posX, 40);
    EXPECT_EQ(s.userName, "From the template");
}

// In child mode useLog becomes false despite UseLog=Yes. Placement, UseHTMLHelp, CHMPath and
// colours are read; Browser, DefaultAlias and the Logging and Preferences keys keep their
// defaults.
TEST_F(ManagerSettingsTest, ChildModeReadsOnlyPlacementHelpAndColours) {
    ManagerSettings s = read(R"(
[Placement]
SizeX=600
SizeY=800
PosX=100
PosY=50
[Help]
UseHTMLHelp=No
CHMPath=/books/guide.zip
Browser=firefox
DefaultAlias=IDH_Child
[Colors]
SystemIni=rgb(1,1,1)
[Logging]
UseLog=Yes
UserName=Pat
AddIniHistory=Yes
[Preferences]
AllowSysIniSelect=Yes
CheckAlias=Yes
)",
                             true);
    ASSERT_TRUE(readOk);
    EXPECT_TRUE(s.childMode);
    // No ChildPosX: the child opens SizeX to the right of the stored PosX.
    EXPECT_EQ(s.posX, 700);
    EXPECT_EQ(s.posY, 50);
    EXPECT_FALSE(s.useHTMLHelp);
    EXPECT_EQ(s.chmPath, "/books/guide.zip");
    EXPECT_EQ(s.colourValue(ColourKey::SystemIni), "rgb(1,1,1)");
    EXPECT_FALSE(s.useLog);
    EXPECT_FALSE(s.allowSysIniSelect);
    EXPECT_FALSE(s.browser.has_value());
    EXPECT_EQ(s.defaultAlias, "IDH_Dummy");
    EXPECT_FALSE(s.userName.has_value());
    EXPECT_FALSE(s.addIniHistory);
    EXPECT_FALSE(s.checkAlias);
}

struct ChildCase {
    const char* placement;
    int posX, posY;
};

class ChildPlacement : public ManagerSettingsTest, public ::testing::WithParamInterface<ChildCase> {};

// ChildPosX and ChildPosY replace the position and have their own limits: -2500 is kept, while
// 3001 and 0 drop to -1. Without ChildPosX, PosX plus SizeX is used (100 + 700 = 800). Without a
// stored SizeX, PosX is taken as it is. A ChildPosY of 1001 gives -1 rather than falling back to
// PosY.
TEST_P(ChildPlacement, ChildPositionReplacesThePosition) {
    ManagerSettings s = read(std::string("[Placement]\n") + GetParam().placement, true);
    EXPECT_EQ(s.posX, GetParam().posX) << GetParam().placement;
    EXPECT_EQ(s.posY, GetParam().posY) << GetParam().placement;
}

INSTANTIATE_TEST_SUITE_P(
    Table, ChildPlacement,
    ::testing::Values(ChildCase{"PosX=100\nPosY=50\nChildPosX=-2500\nChildPosY=70\n", -2500, 70},
                      ChildCase{"PosX=100\nPosY=50\nChildPosX=3001\nChildPosY=0\n", -1, -1},
                      ChildCase{"PosX=100\nPosY=50\nSizeX=700\nChildPosY=1001\n", 800, -1},
                      // Nothing stored to place the child beside: library default.
                      ChildCase{"PosY=50\nSizeX=700\n", -1, 50}, ChildCase{"PosX=100\n", 100, -1}));

// ---- Writing -------------------------------------------------------------

TEST_F(ManagerSettingsTest, NothingChangedWritesNothing) {
    // When the placement is unchanged and nothing is dirty, the save returns false, the file keeps
    // its exact bytes and no .new file is left.
    const std::string text = "[Placement]\nPosX=10\nPosY=20\nSizeX=600\nSizeY=800\n";
    ManagerSettings s = read(text);
    const WindowPlacement initial{s.posX, s.posY, s.sizeX, s.sizeY};
    EXPECT_FALSE(saveManagerSettings(s, initial, initial));
    EXPECT_EQ(tree.read(kFile), kFirst + text);
    EXPECT_FALSE(tree.exists("qlt/local/manager/local_dudaz.new"));
}

// withoutCr strips the CRs the writer puts in. A save also adds AddIniHistory under [Logging] and
// a [Status] section after a blank line.
TEST_F(ManagerSettingsTest, MovedWindowIsSavedWithThePreferences) {
    ManagerSettings s =
        read("[Placement]\nPosX=10\nPosY=20\nSizeX=600\nSizeY=800\n[Logging]\nUserName=Old\n");
    const WindowPlacement initial{10, 20, 600, 800};
    ASSERT_TRUE(saveManagerSettings(s, initial, WindowPlacement{15, 25, 600, 800}));
    EXPECT_EQ(withoutCr(tree.read(kFile)), kFirst + R"([Placement]
PosX=15
PosY=25
SizeX=600
SizeY=800
[Logging]
UserName=Old
AddIniHistory=No

[Status]
cmVersion=1
)");
}

// Reading again without writing a file shows what the save stored on disk.
TEST_F(ManagerSettingsTest, ResizedWindowIsSaved) {
    ManagerSettings s = read("[Placement]\nSizeX=600\nSizeY=800\n");
    ASSERT_TRUE(saveManagerSettings(s, WindowPlacement{-1, -1, 600, 800}, WindowPlacement{-1, -1, 640, 820}));
    ManagerSettings again = read(std::nullopt);
    EXPECT_EQ(again.sizeX, 640);
    EXPECT_EQ(again.sizeY, 820);
    EXPECT_EQ(again.posX, -1);
}

// dirty forces a save of the preferences even though the placement is unchanged.
TEST_F(ManagerSettingsTest, HistorySwitchAndUserNameAreSavedOnClose) {
    ManagerSettings s = read("[Logging]\nAddIniHistory=No\n");
    s.addIniHistory = true;
    s.userName = "Pat";
    s.dirty = true;
    const WindowPlacement same{};
    ASSERT_TRUE(saveManagerSettings(s, same, same));
    ManagerSettings again = read(std::nullopt);
    EXPECT_TRUE(again.addIniHistory);
    EXPECT_EQ(again.userName, "Pat");
}

// An unset user name is written as an empty value, not as a commented-out line.
TEST_F(ManagerSettingsTest, NoUserNameIsWrittenAsAnEmptyValue) {
    ManagerSettings s = read("[Logging]\nUserName=Pat\n");
    s.userName.reset();
    s.dirty = true;
    ASSERT_TRUE(writeManagerSettings(s));
    const std::string text = withoutCr(tree.read(kFile));
    EXPECT_NE(text.find("UserName=\n"), std::string::npos) << text;
    EXPECT_EQ(text.find(";=UserName"), std::string::npos) << text;
}

// A child appends ChildPosX and ChildPosY to [Placement] and touches nothing else: PosX stays 100,
// and the changed user name is not written.
TEST_F(ManagerSettingsTest, ChildWritesOnlyItsPosition) {
    const std::string text = "[Placement]\nPosX=100\nPosY=50\nSizeX=600\n[Logging]\nAddIniHistory=Yes\n";
    ManagerSettings s = read(text, true);
    ASSERT_EQ(s.posX, 700);
    s.userName = "Ignored";
    ASSERT_TRUE(saveManagerSettings(s, WindowPlacement{700, 50, 600, -1}, WindowPlacement{710, 60, 600, -1}));
    EXPECT_EQ(withoutCr(tree.read(kFile)), kFirst +
                                               "[Placement]\nPosX=100\nPosY=50\nSizeX=600\nChildPosX="
                                               "710\nChildPosY=60\n[Logging]\nAddIniHistory=Yes\n");
}

// Both kinds of write return false and create no file, not even in an existing folder.
TEST_F(ManagerSettingsTest, MissingFileIsNeverCreated) {
    ManagerSettings s = read(std::nullopt);
    tree.makeFolder("qlt/local/manager");
    s.dirty = true;
    EXPECT_FALSE(saveManagerSettings(s, WindowPlacement{}, WindowPlacement{5, 5, 600, 800}));
    s.colours[0] = "rgb(1, 2, 3)";
    EXPECT_FALSE(writeColourSetting(s, ColourKey::AvailableSection));
    EXPECT_TRUE(tree.list("qlt/local/manager").empty());
}

TEST_F(ManagerSettingsTest, NoHistoryCommentInTheSettingsFile) {
    // The settings store is the manager's own: history comments are given
    // to each change of a converter's file and never reach this one.
    ManagerSettings s = read("[Colors]\nSystemIni=rgb(96,96,96)\n");
    s.colours[static_cast<int>(ColourKey::SystemIni)] = "rgb(9, 8, 7)";
    ASSERT_TRUE(writeColourSetting(s, ColourKey::SystemIni));
    // Only the one key changes; the rest of the file, its first comment line included, is kept as
    // it was.
    EXPECT_EQ(withoutCr(tree.read(kFile)), kFirst + "[Colors]\nSystemIni=rgb(9, 8, 7)\n");

    s.dirty = true;
    ASSERT_TRUE(writeManagerSettings(s));
    EXPECT_EQ(tree.read(kFile).find("changed by"), std::string::npos);
}

// Rename fails with EACCES only when the target ends in .ini, so the .new file is written but
// never replaces the settings. The original stays, the new text remains in the .new file, and an
// E1 line goes to the log.
TEST_F(ManagerSettingsTest, FileThatCannotBeReplacedIsLoggedAndKept) {
    const std::string text = "[Colors]\nSystemIni=rgb(96,96,96)\n";
    ManagerSettings s = read(text);
    ASSERT_TRUE(openLog(LogSettings{true, tree.path("cm.log")}));
    FileSystemCalls failing;
    failing.rename = [](const char* from, const char* to) {
        if (std::string(to).ends_with(".ini")) {
            errno = EACCES;
            return -1;
        }
        return ::rename(from, to);
    };
    ScopedFileSystemCalls scope(failing);
    s.colours[static_cast<int>(ColourKey::SystemIni)] = "rgb(1, 2, 3)";
    EXPECT_FALSE(writeColourSetting(s, ColourKey::SystemIni));
    EXPECT_EQ(tree.read(kFile), kFirst + text);
    EXPECT_NE(withoutCr(tree.read("qlt/local/manager/local_dudaz.new")).find("SystemIni=rgb(1, 2, 3)"),
              std::string::npos);
    // The log is closed before its file is read.
    closeLog();
    EXPECT_NE(tree.read("cm.log").find("E1: Cannot update manager settings file "), std::string::npos)
        << tree.read("cm.log");
}

// A colour whose write failed is not lost when a later colour is written.
TEST_F(ManagerSettingsTest, ColourWrittenAfterAFailedWriteTakesTheFailedOneAlong) {
    ManagerSettings s = read("[Colors]\nSystemIni=rgb(96,96,96)\nProgramDefault=rgb(96,96,96)\n");
    const std::string path = tree.path(kFile);
    // A read-only settings file makes the first colour write fail; the file is restored to
    // writable before the second write.
    ASSERT_EQ(::chmod(path.c_str(), 0444), 0);
    s.colours[static_cast<int>(ColourKey::SystemIni)] = "rgb(1, 2, 3)";
    EXPECT_FALSE(writeColourSetting(s, ColourKey::SystemIni));
    EXPECT_EQ(tree.read(kFile), kFirst + "[Colors]\nSystemIni=rgb(96,96,96)\nProgramDefault=rgb(96,96,96)\n");
    ASSERT_EQ(::chmod(path.c_str(), 0644), 0);
    s.colours[static_cast<int>(ColourKey::ProgramDefault)] = "rgb(4, 5, 6)";
    EXPECT_TRUE(writeColourSetting(s, ColourKey::ProgramDefault));
    // The second write carries both colours, and after the replace succeeds the .new file is gone.
    EXPECT_EQ(tree.read(kFile), kFirst + "[Colors]\nSystemIni=rgb(1, 2, 3)\nProgramDefault=rgb(4, 5, 6)\n");
    EXPECT_FALSE(tree.exists("qlt/local/manager/local_dudaz.new"));
}

// ---- Colours the user chose --------------------------------------------------

// Only a colour chosen on the Preferences page is the user's: a file without
// [UserColors] (an older version's, the sample's shipped one) reads its
// colours as before, none of them the user's.
TEST_F(ManagerSettingsTest, ColoursAreTheUsersOnlyWhereUserColorsSaysSo) {
    const std::string colours =
        "[Colors]\nAvailableSection=rgb(1, 2, 3)\nSystemIni=#102030\nVariableNameKey=Navy\n";
    ManagerSettings old = read(colours);
    EXPECT_EQ(old.colourValue(ColourKey::AvailableSection), "rgb(1, 2, 3)");
    EXPECT_EQ(old.colour(ColourKey::SystemIni), (Colour{16, 32, 48}));
    // Without [UserColors], no colour counts as the user's, whatever [Colors] holds.
    for (ColourKey key : allColourKeys)
        EXPECT_FALSE(old.colourSetByUser(key)) << colourKeyName(key);

    // Only Yes marks a colour; No and a missing key leave it unmarked, and the marks do not change
    // the colour values.
    ManagerSettings marked = read(colours + "[UserColors]\nSystemIni=Yes\nAvailableSection=No\n");
    for (ColourKey key : allColourKeys)
        EXPECT_EQ(marked.colourSetByUser(key), key == ColourKey::SystemIni) << colourKeyName(key);
    EXPECT_EQ(marked.colourValue(ColourKey::AvailableSection), "rgb(1, 2, 3)");

    // The child manager reads the colours and whose they are.
    ManagerSettings child = read(colours + "[UserColors]\nSystemIni=Yes\n", true);
    EXPECT_TRUE(child.colourSetByUser(ColourKey::SystemIni));
}

TEST_F(ManagerSettingsTest, TheSamplesShippedColoursAreNoUserChoice) {
    // DUDAZ_SOURCE_DIR comes from the build; the test reads the sample's shipped settings file as
    // the manager's own.
    tree.write(kFile, readFile(std::string(DUDAZ_SOURCE_DIR) + "/sample/qlt/local/manager/local_dudaz.ini"));
    ManagerSettings s;
    ASSERT_TRUE(readManagerSettings(s, false));
    EXPECT_EQ(s.colour(ColourKey::VariableNameKey), (Colour{0, 64, 160}));
    for (ColourKey key : allColourKeys)
        EXPECT_FALSE(s.colourSetByUser(key)) << colourKeyName(key);
}

// Writing a marked colour adds [UserColors] with that key, after a blank line; a fresh read finds
// the mark and the value again.
TEST_F(ManagerSettingsTest, AColourTheUserChoseIsMarkedAndStaysTheirsAfterARestart) {
    ManagerSettings s = read("[Colors]\nSystemIni=rgb(96,96,96)\nProgramDefault=rgb(96,96,96)\n");
    s.colours[static_cast<int>(ColourKey::SystemIni)] = "rgb(9, 8, 7)";
    s.coloursSetByUser[static_cast<int>(ColourKey::SystemIni)] = true;
    ASSERT_TRUE(writeColourSetting(s, ColourKey::SystemIni));
    EXPECT_EQ(withoutCr(tree.read(kFile)),
              kFirst +
                  "[Colors]\nSystemIni=rgb(9, 8, 7)\nProgramDefault=rgb(96,96,96)\n"
                  "\n[UserColors]\nSystemIni=Yes\n");
    ManagerSettings again;
    ASSERT_TRUE(readManagerSettings(again, false));
    EXPECT_TRUE(again.colourSetByUser(ColourKey::SystemIni));
    EXPECT_FALSE(again.colourSetByUser(ColourKey::ProgramDefault));
    EXPECT_EQ(again.colourValue(ColourKey::SystemIni), "rgb(9, 8, 7)");
}

// With places.shared set, the user's colour goes to their own copy under places.folders, and the
// installation's file is left unchanged. A read with the same places finds the user's value and
// its mark.
TEST_F(ManagerSettingsTest, InASharedInstallationTheUsersChoiceGoesToTheirCopy) {
    tree.write(kFile, kFirst + "[Colors]\nSystemIni=rgb(96,96,96)\n");
    ManagerSettings s;
    s.places.shared = true;
    s.places.folders.config = tree.path("home/config");
    s.places.folders.state = tree.path("home/state");
    ASSERT_TRUE(readManagerSettings(s, false));
    s.colours[static_cast<int>(ColourKey::SystemIni)] = "rgb(9, 8, 7)";
    s.coloursSetByUser[static_cast<int>(ColourKey::SystemIni)] = true;
    ASSERT_TRUE(writeColourSetting(s, ColourKey::SystemIni));
    EXPECT_EQ(tree.read(kFile), kFirst + "[Colors]\nSystemIni=rgb(96,96,96)\n");

    ManagerSettings again;
    again.places = s.places;
    ASSERT_TRUE(readManagerSettings(again, false));
    EXPECT_TRUE(again.colourSetByUser(ColourKey::SystemIni));
    EXPECT_EQ(again.colourValue(ColourKey::SystemIni), "rgb(9, 8, 7)");
}

// The save here has nothing to write, yet it still closes the log; its return value is not
// checked.
TEST_F(ManagerSettingsTest, SaveClosesTheLog) {
    ManagerSettings s = read("[Placement]\nPosX=1\n");
    ASSERT_TRUE(openLog(LogSettings{true, tree.path("cm.log")}));
    saveManagerSettings(s, WindowPlacement{}, WindowPlacement{});
    EXPECT_FALSE(loggingOn());
}

}  // namespace
}  // namespace dudaz::testing
