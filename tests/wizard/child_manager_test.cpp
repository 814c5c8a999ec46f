// Asking a child manager or the file dialog for a value: the child's argument
// vector, the result file read once from a path of its own, and a wait during
// which nothing applies a page and after which a page that moved on drops
// the answer.
#include <gtest/gtest.h>

#include <cerrno>

#include <filesystem>
#include <fstream>
#include <functional>

#include "services/file_picker.h"
#include "services/process.h"
#include "support/log_capture.h"
#include "wizard/pages/child_manager.h"
#include "wizard_harness.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

// Stands in for the dialog's runner: records each request and runs `during`
// as if the child were running (the dialog's events go on meanwhile).
class FakeRunner : public ProcessRunner {
public:
    // Every request is recorded before `during` runs, so argv can be checked even for simulated
    // failures; with no `during` the child exits with code 0 and writes nothing, as if it closed
    // without a pick.
    ProcessOutcome run(const ProcessRequest& request) override {
        requests.push_back(request);
        if (during) return during(request);
        return ProcessOutcome{ProcessEnd::Exited, 0, 0};
    }
    std::vector<ProcessRequest> requests;
    // Runs while run() is in progress, standing in for the child; it may write the answer file,
    // drive the parent's dialog, or report a different ending.
    std::function<ProcessOutcome(const ProcessRequest&)> during;
};

// Returns the preset answer for every file request; a folder request fails the test, since setting
// pickers only ask for files.
class FakeChooser : public FileChooser {
public:
    FileDialogAnswer chooseFile(const FileDialogRequest& request) override {
        requests.push_back(request);
        return answer;
    }
    FileDialogAnswer chooseFolder(const FileDialogRequest&) override {
        ADD_FAILURE() << "no folder is chosen for a setting";
        return {};
    }
    std::vector<FileDialogRequest> requests;
    FileDialogAnswer answer;
};

// The value after an option in an argument vector; "" when absent.
std::string argAfter(const std::vector<std::string>& argv, const std::string& option) {
    // The bound i + 1 < size keeps the loop from reading past the end, so an option in last place
    // with no value gives "", as does an absent one; the first match wins. Example: {"-r","x"}
    // gives "x"; {"a","-r"} gives "".
    for (std::size_t i = 0; i + 1 < argv.size(); ++i)
        if (argv[i] == option) return argv[i + 1];
    return {};
}

// What a child writes to its result file.
void writeBytes(const std::string& path, const std::string& content) {
    // Binary mode keeps CR LF bytes exactly as given, and trunc replaces any earlier content.
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
}

// Writes where the child would: the path that follows -r in the request's argv.
void writeAnswer(const ProcessRequest& r, const std::string& content) {
    writeBytes(argAfter(r.argv, "-r"), content);
}

// Each value stays one element, so the blank in "My Books" never splits the start file; without a
// section the action is EditSect, while with one it becomes EditSet with the section after both
// -msect and -sect, and -r always comes last.
TEST(ChildArguments, EachValueIsOneArgument) {
    ChildRequest r;
    r.program = "/opt/q/common/bin/dudaz";
    r.startFile = "/home/me/My Books/quilhtm.ini";
    r.category = "ParaCharFormats";
    r.resultPath = "/opt/q/qlt/local/manager/cmresult-1-1.txt";
    EXPECT_EQ(childArguments(r),
              (std::vector<std::string>{"/opt/q/common/bin/dudaz", "-s", "/home/me/My Books/quilhtm.ini",
                                        "-c", "ParaCharFormats", "-a", "EditSect", "-r",
                                        "/opt/q/qlt/local/manager/cmresult-1-1.txt"}));
    r.category = "Macros";
    r.section = "Macro Variables";
    EXPECT_EQ(childArguments(r), (std::vector<std::string>{
                                     "/opt/q/common/bin/dudaz", "-s", "/home/me/My Books/quilhtm.ini", "-c",
                                     "Macros", "-a", "EditSet", "-msect", "Macro Variables", "-sect",
                                     "Macro Variables", "-r", "/opt/q/qlt/local/manager/cmresult-1-1.txt"}));
}

// The first word is the category and an optional second word the section; leading, trailing and
// repeated blanks are dropped, so "Macros " gives no section.
TEST(ValueCategory, CategoryThenOptionalSection) {
    const struct {
        const char* entry;
        const char* category;
        std::optional<std::string> section;
    } cases[] = {
        {"ParaCharFormats", "ParaCharFormats", std::nullopt},
        {"Macros MacroVariables", "Macros", "MacroVariables"},
        {"  Languages   UIText  ", "Languages", "UIText"},
        {"Macros ", "Macros", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.entry);
        const ValueCategory v = splitValueCategory(c.entry);
        EXPECT_EQ(v.category, c.category);
        EXPECT_EQ(v.section, c.section);
    }
}

class ChildManager : public ::testing::Test {
protected:
    void SetUp() override {
        tree.copySample();
        tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf);
    }

    // A parent on the Setting page of a section with variable keys.
    std::unique_ptr<WizardHarness> parent(bool child = false) {
        Options o;
        o.start = tree.path("samples/projects/userguide/quilhtm.ini");
        o.category = "ParaCharFormats";
        o.action = "EditSet";
        o.section = "Note";
        if (child) o.result = tree.path("qlt/local/manager/cmresult.txt");
        auto h = std::make_unique<WizardHarness>(o);
        h->wizard.childLink().processes = &runner;
        h->wizard.childLink().files = &chooser;
        return h;
    }

    TempTree tree{asInstallation};
    FakeRunner runner;
    FakeChooser chooser;
};

TEST_F(ChildManager, ChildOpensOnTheCategoryOfTheValueType) {
    auto h = parent();
    ASSERT_EQ(h->state().currentPage, page::Setting);
    // The installed child program is preferred over this test program.
    const std::string program = tree.write("common/bin/dudaz", "#!/bin/sh\n");
    fs::permissions(program, fs::perms::owner_all);
    runner.during = [](const ProcessRequest& r) {
        writeAnswer(r, "Heading1\r\n");
        return ProcessOutcome{ProcessEnd::Exited, 0, 0};
    };

    // ParaFormatName maps to category ParaCharFormats with no section, and the answer's CRLF is
    // removed: "Heading1\r\n" becomes "Heading1".
    EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt),
              std::optional<std::string>("Heading1"));
    ASSERT_EQ(runner.requests.size(), 1u);
    const ProcessRequest& r = runner.requests[0];
    EXPECT_TRUE(r.wait);
    // The result path differs on each call, so it is taken from the request itself and the rest is
    // rebuilt with childArguments.
    EXPECT_EQ(r.argv, childArguments({program, tree.path("samples/projects/userguide/quilhtm.ini"),
                                      "ParaCharFormats", std::nullopt, argAfter(r.argv, "-r")}));
    // rfind at position 0 equal to 0 means the path starts with the cmresult- prefix in
    // qlt/local/manager; what follows is chosen per call.
    EXPECT_EQ(argAfter(r.argv, "-r").rfind(tree.path("qlt/local/manager/cmresult-"), 0), 0u);
    EXPECT_FALSE(fs::exists(argAfter(r.argv, "-r")));  // read and removed

    // A section in the entry makes it a pick of a setting of that section.
    EXPECT_EQ(pickValueInChild(h->wizard, "VariableName", std::nullopt),
              std::optional<std::string>("Heading1"));
    ASSERT_EQ(runner.requests.size(), 2u);
    const auto& argv = runner.requests[1].argv;
    EXPECT_EQ(argAfter(argv, "-c"), "Macros");
    EXPECT_EQ(argAfter(argv, "-a"), "EditSet");
    EXPECT_EQ(argAfter(argv, "-msect"), "MacroVariables");
    EXPECT_EQ(argAfter(argv, "-sect"), "MacroVariables");
}

// With no common/bin/dudaz in the tree, the running test program is started; canonical resolves
// links on both sides before comparing.
TEST_F(ChildManager, WithoutAnInstalledChildThisProgramIsStarted) {
    auto h = parent();
    pickValueInChild(h->wizard, "ParaFormatName", std::nullopt);
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(fs::canonical(runner.requests[0].argv[0]), fs::canonical("/proc/self/exe"));
}

// The start file is copied into a folder whose name has a blank, and -s must carry its full path
// as one element.
TEST_F(ChildManager, StartFileWithBlanksReachesTheChildWhole) {
    tree.write("my books/quilhtm.ini", tree.read("samples/projects/userguide/quilhtm.ini"));
    auto h = parent();
    h->wizard.start().startFile = tree.path("my books/quilhtm.ini");
    pickValueInChild(h->wizard, "ParaFormatName", std::nullopt);
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(argAfter(runner.requests[0].argv, "-s"), tree.path("my books/quilhtm.ini"));
}

// Each child's path must not exist when it starts. The second child writes nothing, and the late
// write into the first path must not be returned. The third answer starts with an empty line,
// which gives no value even though Body follows.
TEST_F(ChildManager, EveryAnswerComesFromItsOwnFreshFile) {
    auto h = parent();
    std::vector<std::string> paths;
    int call = 0;
    runner.during = [&](const ProcessRequest& r) {
        const std::string path = argAfter(r.argv, "-r");
        EXPECT_FALSE(fs::exists(path)) << "a file waited at " << path;
        paths.push_back(path);
        ++call;
        if (call == 1) writeAnswer(r, "Heading1\r\n");
        if (call == 3) writeAnswer(r, "\r\nBody\r\n");  // empty first line
        // The second child is closed without a pick; the first one's path
        // gets a late write that nobody may read.
        if (call == 2) writeBytes(paths[0], "Late\r\n");
        return ProcessOutcome{ProcessEnd::Exited, 0, 0};
    };
    EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt),
              std::optional<std::string>("Heading1"));
    EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt), std::nullopt);
    EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt), std::nullopt);
    ASSERT_EQ(paths.size(), 3u);
    EXPECT_NE(paths[0], paths[1]);
    EXPECT_NE(paths[1], paths[2]);
}

TEST_F(ChildManager, NothingIsReadAfterAFailedStartOrAnEndedWait) {
    auto h = parent();
    // For each ending other than a normal exit, the answer written by the child is ignored and
    // waiting is cleared afterwards; NotStarted also carries ENOENT.
    for (ProcessEnd end : {ProcessEnd::NotStarted, ProcessEnd::Interrupted, ProcessEnd::QuitRequested}) {
        SCOPED_TRACE(describeProcessEnd(end));
        runner.during = [end](const ProcessRequest& r) {
            writeAnswer(r, "Heading1\r\n");
            return ProcessOutcome{end, end == ProcessEnd::NotStarted ? ENOENT : 0, std::nullopt};
        };
        EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt), std::nullopt);
        EXPECT_FALSE(h->wizard.childLink().waiting);
    }
}

// An interrupted wait leaves the child running; its late answer must be gone before the next child
// starts (checked inside `during`) and is never returned.
TEST_F(ChildManager, LateAnswerOfAChildLeftRunningIsRemovedUnread) {
    auto h = parent();
    std::string abandoned;
    runner.during = [&](const ProcessRequest& r) {
        abandoned = argAfter(r.argv, "-r");
        return ProcessOutcome{ProcessEnd::Interrupted, 0, std::nullopt};
    };
    EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt), std::nullopt);
    writeBytes(abandoned, "Heading1\r\n");  // the child answers after all

    runner.during = [&](const ProcessRequest&) {
        EXPECT_FALSE(fs::exists(abandoned));
        return ProcessOutcome{ProcessEnd::Exited, 0, 0};
    };
    EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt), std::nullopt);
    EXPECT_FALSE(fs::exists(abandoned));
}

TEST_F(ChildManager, FailedStartIsLogged) {
    auto h = parent();
    LogCapture log;
    runner.during = [](const ProcessRequest&) { return ProcessOutcome{ProcessEnd::NotStarted, EACCES, {}}; };
    EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt), std::nullopt);
    ASSERT_EQ(runner.requests.size(), 1u);
    // The error number appears as its system message text, here EACCES as "Permission denied",
    // after the program path from argv[0].
    EXPECT_TRUE(log.has("E1: Cannot start " + runner.requests[0].argv[0] + ": Permission denied"))
        << ::testing::PrintToString(log.lines());
}

// An unknown type and a wizard that is itself a child both return nullopt without starting any
// process.
TEST_F(ChildManager, NoChildForUnknownTypesOrFromAChild) {
    auto h = parent();
    EXPECT_EQ(pickValueInChild(h->wizard, "NoSuchType", std::nullopt), std::nullopt);
    auto child = parent(true);
    EXPECT_EQ(pickValueInChild(child->wizard, "ParaFormatName", std::nullopt), std::nullopt);
    EXPECT_TRUE(runner.requests.empty());
}

TEST_F(ChildManager, WhileWaitingNothingAppliesAPageOrStartsASecondChild) {
    auto h = parent();
    ASSERT_EQ(h->state().currentPage, page::Setting);
    ASSERT_FALSE(h->state().iniFileOpen);
    // While the child runs, waiting is set: every apply and select button and setting-list
    // activation is refused, a nested pick returns nullopt without a second request, and neither
    // the page nor iniFileOpen changes.
    runner.during = [&](const ProcessRequest& r) {
        EXPECT_TRUE(h->wizard.childLink().waiting);
        for (int button : {id::ApplySettingButton, id::SelectSettingButton, id::ApplySectionButton,
                           id::ApplyActionButton, id::ApplyIniFileButton, id::FinishActionButton,
                           id::SelectValueButton, id::ApplySelectionsButton, id::ApplyFileButton}) {
            SCOPED_TRACE(button);
            EXPECT_FALSE(h->surface.clickButton(button));
        }
        EXPECT_FALSE(h->surface.activateRow(id::SettingList, 0));
        EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt), std::nullopt);
        EXPECT_FALSE(h->state().iniFileOpen);
        EXPECT_EQ(h->state().currentPage, page::Setting);
        writeAnswer(r, "Heading1\r\n");
        return ProcessOutcome{ProcessEnd::Exited, 0, 0};
    };
    EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt),
              std::optional<std::string>("Heading1"));
    EXPECT_EQ(runner.requests.size(), 1u);
    EXPECT_FALSE(h->wizard.childLink().waiting);

    // Once the child has ended, the buttons work again.
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_TRUE(h->state().iniFileOpen);
}

TEST_F(ChildManager, AnswerIsDroppedWhenThePageMovedOn) {
    auto h = parent();
    runner.during = [&](const ProcessRequest& r) {
        // The user goes back to the Section page while the child runs.
        h->wizard.onPageEnter(id::SectionPanel);
        writeAnswer(r, "Heading1\r\n");
        return ProcessOutcome{ProcessEnd::Exited, 0, 0};
    };
    EXPECT_EQ(pickValueInChild(h->wizard, "ParaFormatName", std::nullopt), std::nullopt);
    // The answer file is gone all the same.
    EXPECT_FALSE(fs::exists(argAfter(runner.requests.at(0).argv, "-r")));
}

TEST_F(ChildManager, FileIsChosenInTheFolderTheFlagsName) {
    auto h = parent();
    const Catalogue& c = h->wizard.catalogue();
    // Both numbers must be non-zero, since 0 selects no picker, as checked further down.
    const int graphic = c.filePickerNames.getNumber("GraphicFile");  // SBX
    const int iniBase = c.filePickerNames.getNumber("IniBaseName");  // PB
    ASSERT_NE(graphic, 0);
    ASSERT_NE(iniBase, 0);
    h->wizard.start().sourceFolder = "/books/src";
    h->wizard.start().outputFolder = "/books/out";

    // The graphic picker opens in the source folder, requires an existing file and returns only
    // the file name: "/books/src/art/logo.png" gives "logo.png".
    chooser.answer = {FileDialogAnswer::Kind::Chosen, "/books/src/art/logo.png", 0};
    EXPECT_EQ(pickFileForSetting(h->wizard, graphic), std::optional<std::string>("logo.png"));
    ASSERT_EQ(chooser.requests.size(), 1u);
    EXPECT_EQ(chooser.requests[0].title, "Select file for setting:");
    EXPECT_EQ(chooser.requests[0].folder, "/books/src");
    EXPECT_TRUE(chooser.requests[0].mustExist);
    EXPECT_EQ(chooser.requests[0].filters,
              "Graphics (*.png;*.gif;*.jpg;*.svg)|*.png;*.gif;*.jpg;*.svg|All files (*.*)|*");

    // The ini base picker opens in the output folder and returns the full path without its
    // extension: "/books/out/site.ini" gives "/books/out/site".
    chooser.answer = {FileDialogAnswer::Kind::Chosen, "/books/out/site.ini", 0};
    EXPECT_EQ(pickFileForSetting(h->wizard, iniBase), std::optional<std::string>("/books/out/site"));
    EXPECT_EQ(chooser.requests.at(1).folder, "/books/out");

    chooser.answer = {FileDialogAnswer::Kind::Cancelled, "", 0};
    EXPECT_EQ(pickFileForSetting(h->wizard, graphic), std::nullopt);

    LogCapture log;
    // The reason in words, never a bare number.
    chooser.answer = {FileDialogAnswer::Kind::Failed, "", ENOMEM};
    EXPECT_EQ(pickFileForSetting(h->wizard, graphic), std::nullopt);
    EXPECT_TRUE(log.has("E1: Failure for Open File dialog: Cannot allocate memory"))
        << ::testing::PrintToString(log.lines());

    // Picker number 0 opens no dialog, so the count stays at the 4 requests made above.
    EXPECT_EQ(pickFileForSetting(h->wizard, 0), std::nullopt);
    EXPECT_EQ(chooser.requests.size(), 4u);

    // Folders as the registry writes them open where they point.
    h->wizard.start().sourceFolder = "%tesselhome%\\samples\\src";
    chooser.answer = {FileDialogAnswer::Kind::Cancelled, "", 0};
    pickFileForSetting(h->wizard, graphic);
    EXPECT_EQ(chooser.requests.at(4).folder, tree.path("samples/src"));
}

// File types such as IniFile go to the file dialog and return the chosen path unchanged;
// ParaFormatName goes to a child started with EditSect.
TEST_F(ChildManager, SelectSettingAsksTheFileDialogForFileTypes) {
    auto h = parent();
    chooser.answer = {FileDialogAnswer::Kind::Chosen, "/books/out/site.ini", 0};
    EXPECT_EQ(askChildManagerForName(h->wizard, "IniFile"),
              std::optional<std::string>("/books/out/site.ini"));
    EXPECT_EQ(chooser.requests.size(), 1u);
    EXPECT_TRUE(runner.requests.empty());

    runner.during = [](const ProcessRequest& r) {
        writeAnswer(r, "Body\r\n");
        return ProcessOutcome{ProcessEnd::Exited, 0, 0};
    };
    EXPECT_EQ(askChildManagerForName(h->wizard, "ParaFormatName"), std::optional<std::string>("Body"));
    ASSERT_EQ(runner.requests.size(), 1u);
    EXPECT_EQ(argAfter(runner.requests[0].argv, "-a"), "EditSect");
}

}  // namespace
}  // namespace dudaz::testing
