// Each user's state in the user's own folders: which installation is the
// user's own and which is shared, and where the manager settings, the log
// and the child manager's result files go in each.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/dclog.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "services/child_result.h"
#include "services/install_root.h"
#include "services/manager_settings.h"
#include "services/user_places.h"
#include "support/log_capture.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// The manager settings file of an installation, relative to the installation root.
constexpr const char* kFile = "qlt/local/manager/local_dudaz.ini";

// ---- own or shared, and the folders ----------------------------------------

TEST(UserPlaces, FoldersAreTheUsersForThisInstallation) {
    TempTree tree{asInstallation};
    const std::string root = tree.root().string();
    // The per-user folders are named by this key of the installation root.
    const std::string key = installationKey(root);
    const std::string home = tree.userHome().string();
    const UserPlaces places = userPlacesFor(root, InstallationUse::Shared);
    EXPECT_TRUE(places.shared);
    EXPECT_EQ(places.settingsCopy(), home + "/config/dudaz/" + key + "/local_dudaz.ini");
    EXPECT_EQ(places.projectsFile(), home + "/data/dudaz/" + key + "/projects.ini");
    // The starts folder keeps its trailing slash.
    EXPECT_EQ(places.startsFolder(), home + "/data/dudaz/" + key + "/starts/");
    EXPECT_EQ(places.resultFolder(), home + "/state/dudaz/" + key);
    EXPECT_EQ(places.defaultLogFile(), home + "/state/dudaz/" + key + "/_cmlog.txt");

    // An own installation has the same folders; only the log uses one.
    const UserPlaces own = userPlacesFor(root, InstallationUse::Own);
    EXPECT_FALSE(own.shared);
    // An own installation has no result folder; its result files stay in the installation.
    EXPECT_EQ(own.resultFolder(), "");
    EXPECT_EQ(own.defaultLogFile(), places.defaultLogFile());
    // Nothing is made before it is needed.
    EXPECT_TRUE(tree.list().empty());
    EXPECT_FALSE(std::filesystem::exists(tree.userHome() / "state"));
}

TEST(UserPlaces, AFolderTheUserCanWriteIsTheUsersOwn) {
    TempTree tree{asInstallation};
    // Decide gives an own installation when the user can write the installation folder.
    EXPECT_FALSE(userPlacesFor(tree.root().string(), InstallationUse::Decide).shared);
    // Without an installation nothing is shared; the program's own state folder takes the log.
    const UserPlaces none = userPlacesFor("", InstallationUse::Shared);
    EXPECT_FALSE(none.shared);
    EXPECT_EQ(none.defaultLogFile(), tree.userHome().string() + "/state/dudaz/_cmlog.txt");
    // A default value is today's: the bare log name, no user folders.
    EXPECT_EQ(UserPlaces{}.defaultLogFile(), "_cmlog.txt");
    EXPECT_EQ(UserPlaces{}.resultFolder(), "");
}

TEST(UserPlaces, AFolderTheUserCannotWriteIsShared) {
    // The check relies on a folder the user cannot write, which root can always write.
    if (::geteuid() == 0) GTEST_SKIP() << "root may write every folder";
    TempTree tree{asInstallation};
    tree.makeFolder("inst");
    // 0555 leaves the folder readable but not writable, so Decide must choose shared; Own still
    // forces own.
    ASSERT_EQ(::chmod(tree.path("inst").c_str(), 0555), 0);
    EXPECT_TRUE(userPlacesFor(tree.path("inst"), InstallationUse::Decide).shared);
    EXPECT_FALSE(userPlacesFor(tree.path("inst"), InstallationUse::Own).shared);
}

// ---- manager settings in a shared installation ------------------------------

const std::string kInstalled =
    "; installation settings\n"
    "[Placement]\nSizeX=760\nSizeY=820\nPosX=40\nPosY=40\n"
    "[Colors]\nAvailableSection=rgb(1, 1, 1)\nSystemIni=rgb(2, 2, 2)\n"
    "[Logging]\nUseLog=No\nUserName=Installer\n";

// Writes the installation's settings file with CRLF line ends and keeps its exact bytes in
// installed, so each test can check the installation's file was never changed.
class SharedSettings : public ::testing::Test {
protected:
    SharedSettings() {
        tree.write(kFile, kInstalled, LineEnds::CrLf);
        installed = tree.read(kFile);
        settings.places = userPlacesFor(tree.root().string(), InstallationUse::Shared);
    }
    std::string copyPath() const { return settings.places.settingsCopy(); }
    std::string copy() const { return readFile(copyPath()); }

    TempTree tree{asInstallation};
    ScopedLogSink ownLog;
    ManagerSettings settings;
    std::string installed;
};

// Keys in the user's copy win and the rest comes from the installation's file: SizeX 900 and
// SystemIni from the copy, SizeY 820, PosX 40, AvailableSection, UserName and UseLog from the
// installation.
TEST_F(SharedSettings, TheUsersCopyIsReadOverTheInstallationsFile) {
    std::filesystem::create_directories(std::filesystem::path(copyPath()).parent_path());
    {
        std::ofstream out(copyPath(), std::ios::binary);
        out << "; mine\r\n[Placement]\r\nSizeX=900\r\n[Colors]\r\nSystemIni=rgb(9, 9, 9)\r\n";
    }
    ASSERT_TRUE(readManagerSettings(settings, false));
    EXPECT_EQ(settings.sizeX, 900);
    EXPECT_EQ(settings.sizeY, 820);
    EXPECT_EQ(settings.posX, 40);
    EXPECT_EQ(settings.colourValue(ColourKey::SystemIni), "rgb(9, 9, 9)");
    EXPECT_EQ(settings.colourValue(ColourKey::AvailableSection), "rgb(1, 1, 1)");
    EXPECT_EQ(settings.userName, std::optional<std::string>("Installer"));
    EXPECT_FALSE(settings.useLog);
}

TEST_F(SharedSettings, WithoutTheInstallationsFileTheCopyAloneIsRead) {
    std::filesystem::remove(tree.path(kFile));
    std::filesystem::create_directories(std::filesystem::path(copyPath()).parent_path());
    {
        std::ofstream out(copyPath(), std::ios::binary);
        out << "; mine\r\n[Placement]\r\nSizeX=900\r\n";
    }
    ASSERT_TRUE(readManagerSettings(settings, false));
    EXPECT_EQ(settings.sizeX, 900);
    // SizeY is in neither file and stays -1.
    EXPECT_EQ(settings.sizeY, -1);
}

TEST_F(SharedSettings, EveryWriteGoesToTheUsersCopyMadeOnTheFirstWrite) {
    ASSERT_TRUE(readManagerSettings(settings, false));
    // Reading alone does not make the user's copy.
    EXPECT_FALSE(std::filesystem::exists(copyPath()));

    settings.colours[static_cast<int>(ColourKey::SystemIni)] = "rgb(5, 6, 7)";
    ASSERT_TRUE(writeColourSetting(settings, ColourKey::SystemIni));
    EXPECT_EQ(tree.read(kFile), installed);
    // The first write makes the copy with a header comment and only the key that was written.
    EXPECT_EQ(withoutCr(copy()),
              "; This user's own dudaz settings, read over the installation's.\n"
              "\n[Colors]\nSystemIni=rgb(5, 6, 7)\n");
    struct stat info {};
    ASSERT_EQ(::stat(copyPath().c_str(), &info), 0);
    // The copy is readable only by the user: the file is 0600 and its folder 0700.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    ASSERT_EQ(::stat(std::filesystem::path(copyPath()).parent_path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);

    settings.userName = "Me";
    settings.addIniHistory = true;
    ASSERT_TRUE(
        saveManagerSettings(settings, WindowPlacement{40, 40, 760, 820}, WindowPlacement{50, 60, 800, 900}));
    // Saving placement and preferences also goes only to the copy.
    EXPECT_EQ(tree.read(kFile), installed);

    // Read again: what the user changed wins, the rest is the installation's.
    ManagerSettings again;
    again.places = settings.places;
    ASSERT_TRUE(readManagerSettings(again, false));
    EXPECT_EQ(again.colourValue(ColourKey::SystemIni), "rgb(5, 6, 7)");
    EXPECT_EQ(again.colourValue(ColourKey::AvailableSection), "rgb(1, 1, 1)");
    // WindowPlacement is built as posX, posY, sizeX, sizeY; the second placement given to
    // saveManagerSettings is the one read back here.
    EXPECT_EQ((WindowPlacement{again.posX, again.posY, again.sizeX, again.sizeY}),
              (WindowPlacement{50, 60, 800, 900}));
    EXPECT_EQ(again.userName, std::optional<std::string>("Me"));
    EXPECT_TRUE(again.addIniHistory);
    EXPECT_FALSE(again.useLog);
}

TEST_F(SharedSettings, AChildWritesItsPositionToTheUsersCopy) {
    // With true, as in this child test, the second placement is saved under the ChildPosX and
    // ChildPosY keys.
    ASSERT_TRUE(readManagerSettings(settings, true));
    ASSERT_TRUE(saveManagerSettings(settings, WindowPlacement{800, 40, 760, 820},
                                    WindowPlacement{810, 50, 760, 820}));
    EXPECT_EQ(tree.read(kFile), installed);
    EXPECT_NE(withoutCr(copy()).find("[Placement]\nChildPosX=810\nChildPosY=50\n"), std::string::npos)
        << copy();
}

TEST_F(SharedSettings, ASettingThatCannotBeSavedAnywhereSaysWhy) {
    // A file where the user's config folder should be: not even root can make it.
    tree.write("blocked", "x\n");
    // XDG_CONFIG_HOME names a plain file, so making the config folder below it fails with ENOTDIR.
    ScopedEnvironment env{{"tesselhome", tree.root().string()}, {"XDG_CONFIG_HOME", tree.path("blocked")}};
    // The places are worked out again so that the copy path follows the changed environment.
    settings.places = userPlacesFor(tree.root().string(), InstallationUse::Shared);
    ASSERT_TRUE(readManagerSettings(settings, false));
    // Capture starts after reading, so only the failed saves are checked here.
    LogCapture log;
    const std::string folder = tree.path("blocked");

    settings.colours[static_cast<int>(ColourKey::SystemIni)] = "rgb(5, 6, 7)";
    const Status colour = writeColourSetting(settings, ColourKey::SystemIni);
    ASSERT_FALSE(colour);
    const std::string colourMessage = "Cannot save the colour SystemIni in " + copyPath() +
                                      ": cannot make the folder " + folder + ": Not a directory.";
    EXPECT_EQ(colour.message(), colourMessage);
    EXPECT_EQ(colour.problem().error, ENOTDIR);

    std::string problem;
    EXPECT_FALSE(saveManagerSettings(settings, WindowPlacement{}, WindowPlacement{1, 2, 600, 800}, &problem));
    EXPECT_EQ(problem, "Cannot save the window placement and preferences in " + copyPath() +
                           ": cannot make the folder " + folder + ": Not a directory.");
    // The settings stay marked unsaved after the failed save.
    EXPECT_TRUE(settings.dirty);
    EXPECT_TRUE(log.has("E1: " + colourMessage)) << ::testing::PrintToString(log.lines());
    EXPECT_TRUE(log.has("E1: " + problem)) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(tree.read(kFile), installed);
    // The colour stays in effect for the run.
    EXPECT_EQ(settings.colourValue(ColourKey::SystemIni), "rgb(5, 6, 7)");
}

// For an own installation a missing settings file makes reading fail.
TEST(OwnSettings, AMissingFileIsNotMadeAndTheLostColourIsTold) {
    TempTree tree{asInstallation};
    ScopedLogSink ownLog;
    ManagerSettings settings;
    settings.places = userPlacesFor(tree.root().string(), InstallationUse::Own);
    EXPECT_FALSE(readManagerSettings(settings, false));
    LogCapture log;
    settings.colours[static_cast<int>(ColourKey::ProgramDefault)] = "rgb(5, 6, 7)";
    const Status colour = writeColourSetting(settings, ColourKey::ProgramDefault);
    ASSERT_FALSE(colour);
    const std::string expected =
        "Cannot save the colour ProgramDefault in " + tree.path(kFile) + ": No such file or directory.";
    EXPECT_EQ(colour.message(), expected);
    EXPECT_TRUE(log.has("E1: " + expected)) << ::testing::PrintToString(log.lines());
    EXPECT_FALSE(tree.exists(kFile));
    // Nothing is made in its place: neither the installation's file nor a user config folder.
    EXPECT_FALSE(std::filesystem::exists(tree.userHome() / "config"));
}

// ---- the log ------------------------------------------------------------------

struct LogCase {
    const char* what;
    InstallationUse use;
    // When set, it may hold <tree> to give an absolute path.
    const char* setting;   // LogFileName; null: not set
    const char* expected;  // <state> and <tree> stand for the folders
};

void PrintTo(const LogCase& c, std::ostream* out) { *out << c.what; }

class LogLocation : public ::testing::TestWithParam<LogCase> {};

TEST_P(LogLocation, FollowsTheSettingAndTheInstallation) {
    const LogCase& c = GetParam();
    TempTree tree{asInstallation};
    ScopedLogSink ownLog;
    const UserPlaces places = userPlacesFor(tree.root().string(), c.use);
    // Replaces the first <state> and the first <tree> in the text by the user's state folder and
    // the tree root.
    const auto fill = [&](std::string text) {
        for (const auto& [mark, value] :
             {std::pair<std::string, std::string>{"<state>", places.folders.state},
              std::pair<std::string, std::string>{"<tree>", tree.root().string()}})
            if (const std::size_t at = text.find(mark); at != std::string::npos)
                text.replace(at, mark.size(), value);
        return text;
    };
    // Target folder for the absolute log names.
    tree.makeFolder("logs");
    std::string text = "; settings\n[Logging]\nUseLog=Yes\n";
    if (c.setting) text += "LogFileName=" + fill(c.setting) + "\n";
    tree.write(kFile, text);
    const std::string installed = tree.read(kFile);
    // A second settings file is written below the manager folder before the installation is
    // opened.
    tree.write("qlt/local/manager/local_qlt_settings.ini", "; c\n[Categories]\n[SectionHelp]\nA=b\n");

    ManagerSettings settings;
    Catalogue catalogue;
    InstallationRequest request;
    request.use = c.use;
    ASSERT_TRUE(openInstallation(settings, catalogue, request));
    // The places that openInstallation works out must follow the requested use.
    EXPECT_EQ(settings.places.shared, c.use == InstallationUse::Shared);
    logMessage(1, 1, "a line");
    // The log is closed before its file is read back.
    closeLog();

    const std::string expected = fill(c.expected);
    EXPECT_EQ(settings.places.folders.state, places.folders.state);
    EXPECT_EQ(logFilePath(settings), expected);
    // The log line carries the E1 prefix seen in the other log tests.
    EXPECT_NE(readFile(expected).find("E1: a line"), std::string::npos) << expected;
    EXPECT_EQ(tree.read(kFile), installed);
}

// Unset, the log goes to the user's state folder in both uses; a relative name is taken from the
// installation's manager folder when own and from the state folder when shared; an absolute name
// is kept.
INSTANTIATE_TEST_SUITE_P(
    Table, LogLocation,
    ::testing::Values(
        LogCase{"OwnNotSet", InstallationUse::Own, nullptr, "<state>/_cmlog.txt"},
        LogCase{"SharedNotSet", InstallationUse::Shared, nullptr, "<state>/_cmlog.txt"},
        LogCase{"OwnRelative", InstallationUse::Own, "run.log", "<tree>/qlt/local/manager/run.log"},
        LogCase{"SharedRelative", InstallationUse::Shared, "run.log", "<state>/run.log"},
        LogCase{"OwnAbsolute", InstallationUse::Own, "<tree>/logs/a.log", "<tree>/logs/a.log"},
        LogCase{"SharedAbsolute", InstallationUse::Shared, "<tree>/logs/a.log", "<tree>/logs/a.log"}),
    [](const auto& info) { return std::string(info.param.what); });

// ---- child manager result files -------------------------------------------------

TEST(SharedResultPath, ResultFilesGoToTheUsersStateFolderMadeWhenMissing) {
    TempTree tree{asInstallation};
    tree.makeFolder("qlt/local/manager");
    const UserPlaces places = userPlacesFor(tree.root().string(), InstallationUse::Shared);
    // The result folder of a shared installation is made if missing, as the next check shows.
    const std::string path = freshResultPath(places.resultFolder());
    // rfind with position 0 tests that the path starts with the state folder and cmresult-.
    EXPECT_EQ(path.rfind(places.folders.state + "/cmresult-", 0), 0u) << path;
    EXPECT_TRUE(std::filesystem::is_directory(places.folders.state));
    // Nothing is written into the installation's manager folder.
    EXPECT_TRUE(tree.list("qlt/local/manager").empty());
    // An own installation keeps them in its manager folder.
    const UserPlaces own = userPlacesFor(tree.root().string(), InstallationUse::Own);
    // The empty result folder of an own installation puts the file in the installation's manager
    // folder.
    EXPECT_EQ(freshResultPath(own.resultFolder()).rfind(tree.path("qlt/local/manager/cmresult-"), 0), 0u);
}

}  // namespace
}  // namespace dudaz::testing
