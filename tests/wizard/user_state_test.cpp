// Each user's state in the user's own folders, through the dialog's steps:
// in a shared installation a colour, the window placement, a registered
// project, a template copy and the child manager's result files go to the
// user's folders and the installation keeps every byte; in an own
// installation every file is written where it always was; and what cannot
// be written anywhere is said on the page.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "base/user_folders.h"
#include "services/child_result.h"
#include "support/log_capture.h"
#include "wizard/pages/preferences_page.h"
#include "wizard/pages/start_page.h"
#include "wizard_harness.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kNewBook = "samples/projects/newbook/quilhtm.ini";

class UserState : public ::testing::Test {
protected:
    void SetUp() override {
        tree.copySample();
        tree.makeFolder("qlt/local/manager");
        tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf);
        tree.write(kNewBook, "; new\n[Setup]\nFrameBook=source\\newbook.book\nProjectName=NewBook\n",
                   LineEnds::CrLf);
        installation = snapshot();
    }

    // Every file of the installation with its bytes.
    std::map<std::string, std::string> snapshot() const {
        std::map<std::string, std::string> files;
        for (const auto& e : fs::recursive_directory_iterator(tree.root()))
            if (e.is_regular_file()) files[fs::relative(e.path(), tree.root()).string()] = readFile(e.path());
        return files;
    }
    Options withStart() const {
        Options o;
        o.start = tree.path(kNewBook);
        return o;
    }
    // The steps of a run that write: a project registered from the command
    // line, a colour, a template copied, a result file named, the window
    // moved and closed.
    void runAndClose(WizardHarness& h) {
        h.surface.pickColour(id::SystemIniPicker, Rgb{1, 2, 3});
        selectTemplate(h.surface, h.wizard.start(), h.wizard.catalogue(), 1);
        resultPath = freshResultPath(h.wizard.settings().places.resultFolder());
        h.wizard.onDestroy(Placement{30, 40, 800, 900});
    }
    // The installation's folder under one of the user's base directories.
    std::string userFolder(const std::string& base) const {
        return base + "/dudaz/" + installationKey(tree.root().string());
    }
    std::string templateFile(WizardHarness& h) const {
        return h.wizard.catalogue().startingTemplateFiles.getName(1).value_or("");
    }

    TempTree tree{asInstallation};
    std::map<std::string, std::string> installation;
    std::string resultPath;
};

TEST_F(UserState, ASharedInstallationKeepsEveryByteAndTheUserFindsEverythingBack) {
    const UserFolders folders = userFoldersFor(tree.root().string(), xdgBase());
    std::string copyName;
    {
        WizardHarness h(withStart(), true, InstallationUse::Shared);
        ASSERT_TRUE(h.wizard.settings().places.shared);
        EXPECT_EQ(h.surface.text({id::Status, page::Start}), "Start file selected.");
        copyName = templateFile(h);
        runAndClose(h);
        EXPECT_EQ(h.surface.text({id::Status, page::Preferences}), "");
        EXPECT_EQ(h.wizard.start().startFile, folders.data + "/starts/" + copyName);
    }
    EXPECT_EQ(snapshot(), installation);
    EXPECT_NE(readFile(folders.data + "/projects.ini").find("NewBook="), std::string::npos);
    EXPECT_TRUE(fs::is_regular_file(folders.data + "/starts/" + copyName));
    EXPECT_EQ(readFile(folders.data + "/starts/" + copyName), tree.read("qlt/system/starts/" + copyName));
    EXPECT_EQ(resultPath.rfind(folders.state + "/cmresult-", 0), 0u) << resultPath;

    // The next run reads the user's files over the installation's.
    WizardHarness again({}, true, InstallationUse::Shared);
    const ManagerSettings& s = again.wizard.settings();
    EXPECT_EQ(s.colourValue(ColourKey::SystemIni), "rgb(1, 2, 3)");
    EXPECT_EQ(again.wizard.initialPlacement(), (Placement{30, 40, 800, 900}));
    const ProjectRegistry& projects = again.wizard.projects();
    ASSERT_GT(projects.count(), 1);
    EXPECT_EQ(projects.names.back(), "NewBook");
    EXPECT_EQ(projects.installationCount, projects.count() - 1);
    EXPECT_EQ(again.surface.choiceItems(id::ProjectChoice).back(), "NewBook");
    EXPECT_EQ(snapshot(), installation);
}

// An own installation: each file where it always was, none in the user's folders.
TEST_F(UserState, AnOwnInstallationWritesWhereItAlwaysDid) {
    const UserFolders folders = userFoldersFor(tree.root().string(), xdgBase());
    std::string copyName;
    {
        WizardHarness h(withStart(), true, InstallationUse::Own);
        ASSERT_FALSE(h.wizard.settings().places.shared);
        copyName = templateFile(h);
        runAndClose(h);
    }
    struct Written {
        const char* what;
        std::string path;
        const char* holds;
    };
    const Written table[] = {
        {"registry", tree.path(kProjectsFile), "NewBook="},
        {"colour", tree.path(kManagerSettingsFile), "SystemIni=rgb(1, 2, 3)"},
        {"placement", tree.path(kManagerSettingsFile), "SizeX=800"},
        {"template copy", tree.path("qlt/local/starts/" + copyName), ";"},
    };
    for (const Written& w : table)
        EXPECT_NE(readFile(w.path).find(w.holds), std::string::npos) << w.what << " in " << w.path;
    EXPECT_EQ(resultPath.rfind(tree.path("qlt/local/manager/cmresult-"), 0), 0u) << resultPath;
    EXPECT_FALSE(fs::exists(folders.config));
    EXPECT_FALSE(fs::exists(folders.data));
}

TEST_F(UserState, WhatCannotBeWrittenAnywhereIsSaidOnThePage) {
    // Files where the user's folders should be: not even root can make them.
    tree.write("blocked", "not a folder\n");
    const std::string blocked = tree.path("blocked");
    ScopedEnvironment env{{"tesselhome", tree.root().string()},
                          {"XDG_CONFIG_HOME", blocked},
                          {"XDG_DATA_HOME", blocked},
                          {"XDG_STATE_HOME", tree.userHome().string()}};
    installation = snapshot();
    const std::string reason = "cannot make the folder " + blocked + ": Not a directory.";

    WizardHarness h(withStart(), true, InstallationUse::Shared);
    LogCapture log;
    // The registration, on the Start page; the dialog goes on to the Category page.
    EXPECT_EQ(h.surface.text({id::Status, page::Start}),
              "Cannot register the project NewBook in " + userFolder(blocked) + "/projects.ini: " + reason);
    EXPECT_EQ(h.state().currentPage, page::Category);

    h.surface.pickColour(id::SystemIniPicker, Rgb{1, 2, 3});
    const std::string colour =
        "Cannot save the colour SystemIni in " + userFolder(blocked) + "/local_dudaz.ini: " + reason;
    EXPECT_EQ(h.surface.text({id::Status, page::Preferences}), colour);
    EXPECT_TRUE(log.has("E1: " + colour)) << ::testing::PrintToString(log.lines());
    // The colour is in effect for the run all the same.
    EXPECT_EQ(h.wizard.settings().colourValue(ColourKey::SystemIni), "rgb(1, 2, 3)");

    selectTemplate(h.surface, h.wizard.start(), h.wizard.catalogue(), 1);
    const std::string copyName = templateFile(h);
    const std::string shipped = "%tesselhome%/qlt/system/starts/" + copyName;
    const std::string copy = userFolder(blocked) + "/starts/" + copyName;
    const std::string message = "Cannot copy start template " + shipped + " to " + copy + ": " + reason;
    EXPECT_EQ(h.surface.text({id::Status, page::Start}), message);
    EXPECT_TRUE(log.has("W1: " + message)) << ::testing::PrintToString(log.lines());
    EXPECT_EQ(h.surface.text(id::StartFileText), "Cannot find start template file.");

    h.wizard.onDestroy(Placement{30, 40, 800, 900});
    EXPECT_TRUE(log.has("E1: Cannot save the window placement and preferences in " + userFolder(blocked) +
                        "/local_dudaz.ini: " + reason))
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(snapshot(), installation);
}

TEST_F(UserState, AnOwnInstallationsTemplateCopyThatFailsIsSaidOnThePage) {
    fs::remove(tree.root() / "qlt/local/starts");
    WizardHarness h({}, true, InstallationUse::Own);
    selectTemplate(h.surface, h.wizard.start(), h.wizard.catalogue(), 1);
    const std::string copyName = templateFile(h);
    EXPECT_EQ(h.surface.text({id::Status, page::Start}),
              "Cannot copy start template %tesselhome%/qlt/system/starts/" + copyName +
                  " to %tesselhome%/qlt/local/starts/" + copyName + ": No such file or directory.");
    EXPECT_FALSE(tree.exists("qlt/local/starts"));
}

}  // namespace
}  // namespace dudaz::testing
