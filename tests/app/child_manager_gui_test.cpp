// The child manager for real, under Xvfb on a copy of the sample
// installation: the program started with options opens on the page it is
// sent to; a child answers its parent through the result file when the user
// presses Enter on a row; the parent waits for it while its own dialog goes
// on handling events, and Ctrl+C or a close request ends that wait.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include <wx/filename.h>
#include <wx/button.h>
#include <wx/notebook.h>
#include <wx/timer.h>

#include "app/process_wait.h"
#include "app/report_views.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "support/read_file.h"
#include "wizard/pages/child_manager.h"

extern char** environ;

namespace dudaz::testing {
namespace {

// Runs a helper program to its end and gives its standard output.
std::string outputOf(std::vector<std::string> args) {
    // The child's descriptor 1 is opened onto this file by the file actions, so the output is read
    // back from it once the child has ended. When posix_spawnp fails, nothing is waited for and
    // the file is read as it is.
    TempTree dir;
    const std::string out = dir.path("out.txt");
    std::vector<char*> argv;
    // args is taken by value so that data() gives the non-const char* exec wants, valid for as
    // long as argv is used.
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    // posix_spawnp looks the program up on PATH, so "xdotool", "timeout" and "pgrep" need no
    // folder. The exit status is dropped; only the output counts.
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0) waitpid(pid, nullptr, 0);
    posix_spawn_file_actions_destroy(&actions);
    return readFile(out);
}

// The tests that drive windows are skipped when this file is absent.
bool haveXdotool() { return wxFileName::FileExists("/usr/bin/xdotool"); }

std::string shotPath(const std::string& name) {
    const std::string dir = std::string(DUDAZ_BINARY_DIR) + "/shots";
    // wxPATH_MKDIR_FULL creates missing parents as well, so each call can be made before every
    // shot.
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    return dir + "/" + name + ".png";
}

void screenshotOfWindow(const std::string& window, const std::string& name) {
    // Screenshots are optional: without /usr/bin/import nothing is taken and the test goes on.
    // `window` may be a window id or a title.
    if (!wxFileName::FileExists("/usr/bin/import")) return;
    outputOf({"/usr/bin/import", "-window", window, shotPath(name)});
}

// A visible window with the dialog's title, of this process or another one.
std::string dialogWindow(bool own) {
    // xdotool prints one window id per line. Each id's process is compared with this one: own
    // picks the test's dialog, !own another program's, such as a child manager.
    std::istringstream ids(
        outputOf({"xdotool", "search", "--onlyvisible", "--name", "Quillet Configuration Manager"}));
    std::string id;
    while (ids >> id) {
        const std::string pid = outputOf({"xdotool", "getwindowpid", id});
        // Windows for which getwindowpid prints nothing are skipped. std::stoi stops at the
        // trailing newline.
        if (pid.empty()) continue;
        if ((std::stoi(pid) == ::getpid()) == own) return id;
    }
    return {};
}

// Waits (as a guard against a hang, not a measurement) for a child to end.
std::optional<int> waitForExit(pid_t pid, int seconds) {
    // Polls every 50 ms, so 30 seconds are 600 polls. An end by a signal gives -1. When time runs
    // out the child is killed and reaped, so no zombie stays, and nullopt is returned.
    for (int i = 0; i < seconds * 20; ++i) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        wxMilliSleep(50);
    }
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    return std::nullopt;
}

// Each test gets a fresh copy of the sample installation in tree_. open stores the dialog it makes
// in dialog_.
class ChildManagerAtWork : public SampleDialogTest {
protected:
    std::string userGuide() const {
        return (tree_.root() / "samples/projects/userguide/quilhtm.ini").string();
    }

    app::ConfigMgr& open(const Options& o) {
        dialog_ = new app::ConfigMgr(o, catalogue_);
        dialog_->InitDialog();
        dialog_->Move(0, 0);
        dialog_->Show();
        pump(10);
        return *dialog_;
    }

    // The selected notebook page, compared with the page:: numbers.
    int notebookPage() const { return dialog_->GetBookCtrl()->GetSelection(); }

    // The real program as the installation's child manager.
    void installChild() {
        // Links the built program into the copied installation as common/bin/dudaz. The tests that
        // call this rely on the parent starting its child manager from there.
        fs::create_directories(tree_.root() / "common/bin");
        fs::create_symlink(DUDAZ_PROGRAM, tree_.root() / "common/bin/dudaz");
    }
};

TEST_F(ChildManagerAtWork, ChildWritesTheRowPickedWithEnterAndEnds) {
    if (!haveXdotool()) GTEST_SKIP() << "xdotool missing";
    // The child writes the name of the picked row into this file, ended by CRLF.
    const std::string result = (tree_.root() / "qlt/local/manager/cmresult-test.txt").string();
    std::vector<std::string> args{DUDAZ_PROGRAM, "-s",       userGuide(), "-c",  "ParaCharFormats",
                                  "-a",          "EditSect", "-r",        result};
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    pid_t pid = 0;
    // Started directly as the test's own child, so that waitForExit can collect its status.
    ASSERT_EQ(posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ), 0);

    // timeout bounds the --sync search, which otherwise blocks until a visible window of that
    // process appears. Only the first id printed is used.
    const std::string window = outputOf(
        {"timeout", "30", "xdotool", "search", "--sync", "--onlyvisible", "--pid", std::to_string(pid)});
    ASSERT_FALSE(window.empty()) << "the child's window did not appear";
    const std::string id = window.substr(0, window.find('\n'));
    // Gives the child time to fill its list before the keys arrive.
    wxMilliSleep(1000);
    screenshotOfWindow(id, "child-section-list");
    // The list has the focus: Down moves to the second row, Enter picks it.
    outputOf({"xdotool", "windowfocus", "--sync", id, "key", "Down", "Return"});

    // Down then Return picks the second row, FormatAliases, and the child must end with status 0
    // after writing it.
    EXPECT_EQ(waitForExit(pid, 30), std::optional<int>(0));
    EXPECT_EQ(readFile(result), "FormatAliases\r\n");
}

TEST_F(ChildManagerAtWork, ParentWaitsForTheRealChildAndTakesItsAnswer) {
    if (!haveXdotool()) GTEST_SKIP() << "xdotool missing";
    installChild();
    Options o;
    o.start = userGuide();
    o.category = "ParaCharFormats";
    o.action = "EditSet";
    o.section = "Note";
    app::ConfigMgr& d = open(o);
    ASSERT_EQ(notebookPage(), page::Setting);

    // The parent's own events go on during the wait: this timer answers the
    // child from inside it.
    int ticks = 0;
    // answered makes the timer press keys only once. ticks counts every firing, so more than one
    // shows that events kept running while pickValueInChild waited.
    bool answered = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        ++ticks;
        if (answered) return;
        const std::string child = dialogWindow(false);
        if (child.empty()) return;
        answered = true;
        wxMilliSleep(1000);  // the child fills its list after mapping its window
        screenshotOfWindow(child, "child-from-parent");
        // Three Downs from the list's start pick Heading1, the name expected below.
        outputOf({"xdotool", "windowfocus", "--sync", child, "key", "Down", "Down", "Down", "Return"});
    });
    // Started before the wait, which runs inside pickValueInChild; the timer's handler runs from
    // inside that wait.
    timer.Start(200);
    const std::optional<std::string> name = pickValueInChild(d.wizard(), "ParaFormatName", std::nullopt);
    timer.Stop();

    EXPECT_TRUE(answered);
    EXPECT_GT(ticks, 1);
    EXPECT_EQ(name, std::optional<std::string>("Heading1"));
    // The link is no longer waiting once the answer is taken.
    EXPECT_FALSE(d.wizard().childLink().waiting);
    // No result file is left behind.
    for (const auto& entry : fs::directory_iterator(tree_.root() / "qlt/local/manager"))
        EXPECT_EQ(entry.path().filename().string().rfind("cmresult", 0), std::string::npos) << entry.path();
}

TEST_F(ChildManagerAtWork, SelectSettingPutsTheChildsAnswerInTheNameBox) {
    if (!haveXdotool()) GTEST_SKIP() << "xdotool missing";
    installChild();
    Options o;
    o.start = userGuide();
    o.category = "ParaCharFormats";
    o.action = "AddVKSet";
    o.section = "FormatAliases";  // its keys are format names
    app::ConfigMgr& d = open(o);
    ASSERT_EQ(notebookPage(), page::Setting);
    auto* button = d.controls().get<wxButton>(page::Setting, id::SelectSettingButton);
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->IsEnabled());

    bool answered = false;
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        if (answered) return;
        const std::string child = dialogWindow(false);
        if (child.empty()) return;
        answered = true;
        wxMilliSleep(1000);  // the child fills its list after mapping its window
        // While the child runs, applying the page does nothing.
        wxCommandEvent apply(wxEVT_BUTTON, id::ApplySettingButton);
        // Sent during the child's wait. iniFileOpen still being false at the end shows that this
        // press changed nothing.
        apply.SetEventObject(d.controls().find(page::Setting, id::ApplySettingButton));
        d.controls().find(page::Setting, id::ApplySettingButton)->GetEventHandler()->ProcessEvent(apply);
        // Four Downs pick Note, the text expected in the name box.
        outputOf(
            {"xdotool", "windowfocus", "--sync", child, "key", "Down", "Down", "Down", "Down", "Return"});
    });
    timer.Start(200);
    wxCommandEvent click(wxEVT_BUTTON, id::SelectSettingButton);
    click.SetEventObject(button);
    // The click is handled synchronously: the child is started and waited for inside this call,
    // while the timer answers it.
    button->GetEventHandler()->ProcessEvent(click);
    timer.Stop();

    EXPECT_TRUE(answered);
    EXPECT_FALSE(d.wizard().state().iniFileOpen);
    EXPECT_EQ(d.surface().text(id::NewSettingInput), "Note");
    d.Refresh();
    d.Update();
    pump(10);
    screenshotOfWindow(dialogWindow(true), "parent-select-setting-answered");
}

TEST_F(ChildManagerAtWork, CtrlCEndsTheWaitAndTheProgramGoesOn) {
    if (!haveXdotool()) GTEST_SKIP() << "xdotool missing";
    // Default options: the dialog opens with nothing preselected.
    app::ConfigMgr& d = open({});
    const std::string parent = dialogWindow(true);
    ASSERT_FALSE(parent.empty());
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
        // The key press goes to the parent's own window, which handles Ctrl+C while it waits.
        outputOf({"xdotool", "windowfocus", "--sync", parent, "key", "ctrl+c"});
    });
    // Fires once, 300 ms in, after the wait for sleep has begun.
    timer.StartOnce(300);
    const ProcessOutcome outcome = startProcess(d.processes(), {"sleep", "30"}, {}, false, true);
    EXPECT_EQ(outcome.end, ProcessEnd::Interrupted);
    EXPECT_FALSE(outcome.exitStatus.has_value());
    EXPECT_TRUE(d.IsShown());
    // sleep must still be a running child of this process after the interrupted wait. It is ended
    // here so that it does not outlive the test by 30 seconds.
    const std::string sleeping = outputOf({"pgrep", "-P", std::to_string(::getpid()), "-x", "sleep"});
    EXPECT_FALSE(sleeping.empty()) << "the program was ended with the wait";
    if (!sleeping.empty()) kill(std::stoi(sleeping), SIGTERM);
}

// Needs no xdotool: the timer calls Close directly during the wait.
TEST_F(ChildManagerAtWork, CloseRequestEndsTheWaitAndIsPassedOnAfterIt) {
    app::ConfigMgr& d = open({});
    wxTimer timer;
    timer.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { d.Close(); });
    timer.StartOnce(300);
    const ProcessOutcome outcome = startProcess(d.processes(), {"sleep", "30"}, {}, false, true);
    EXPECT_EQ(outcome.end, ProcessEnd::QuitRequested);
    // The close is held while the wait runs, and the events pumped next carry it out.
    EXPECT_TRUE(d.IsShown());  // not while the wait still ran
    pump(10);
    EXPECT_FALSE(d.IsShown());
    const std::string sleeping = outputOf({"pgrep", "-P", std::to_string(::getpid()), "-x", "sleep"});
    if (!sleeping.empty()) kill(std::stoi(sleeping), SIGTERM);
}

TEST_F(ChildManagerAtWork, FailedStartIsNoWait) {
    app::ConfigMgr& d = open({});
    // posix_spawnp's ENOENT comes back as the outcome's error, and no wait is started.
    const ProcessOutcome outcome = startProcess(d.processes(), {"/nonexistent/dudaz"}, {}, false, true);
    EXPECT_EQ(outcome.end, ProcessEnd::NotStarted);
    EXPECT_EQ(outcome.error, ENOENT);
}

// The options carry the real dialog as far as they reach.
TEST_F(ChildManagerAtWork, OptionsCarryTheDialogToTheirPage) {
    // A new project's start file. The start-only case expects it to be registered as NewBook in
    // qlt/system/projects.ini.
    tree_.write("samples/projects/newbook/quilhtm.ini",
                "; new\n[Setup]\nFrameBook=source\\newbook.book\nProjectName=NewBook\n", LineEnds::CrLf);
    const std::string formats = "samples/projects/userguide/formats/";
    std::string ug = tree_.read(formats + "ugformats.ini");
    const std::string base = "Formats=../../../../qlt/system/formats/baseformats.ini";
    // The base formats reference moves from ugformats.ini into extra.ini, which ugformats.ini now
    // names, so the chain gains extra as a file the move case can use as its destination.
    ug.replace(ug.find(base), base.size(), "Formats=extra.ini");
    tree_.write(formats + "ugformats.ini", ug);
    tree_.write(formats + "extra.ini", "; shared\n[Templates]\n" + base + "\nScope=Project\n",
                LineEnds::CrLf);

    struct Case {
        const char* name;
        Options options;
        int page;
    };
    Options none;
    none.category = "ParaCharFormats";
    none.action = "EditSect";
    Options startOnly;
    startOnly.start = (tree_.root() / "samples/projects/newbook/quilhtm.ini").string();
    Options toSection;
    toSection.start = userGuide();
    toSection.category = "ParaCharFormats";
    toSection.action = "EditSect";
    Options otherCase = toSection;
    // A lower-case name: the Section list must still select the row Note.
    otherCase.section = "note";
    Options move = toSection;
    move.action = "MovFSect";
    move.section = "Note";
    move.iniSource = "ugformats";
    move.iniDest = "extra";
    const Case cases[] = {
        {"no-start", none, page::Start},
        {"start-only", startOnly, page::Category},
        {"to-section", toSection, page::Section},
        {"section-other-case", otherCase, page::Section},
        {"move-between-files", move, page::Finish},
    };
    // Each case opens its own dialog and destroys it at the end. pump(2) lets the destruction
    // finish before the next one opens.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        app::ConfigMgr& d = open(c.options);
        EXPECT_EQ(notebookPage(), c.page);
        const WizardState& st = d.wizard().state();
        if (std::string(c.name) == "start-only") {
            EXPECT_NE(tree_.read("qlt/system/projects.ini").find("NewBook="), std::string::npos);
        }
        if (std::string(c.name) == "section-other-case") {
            auto* list = d.controls().get<app::ReportList>(page::Section, id::SectionList);
            ASSERT_NE(list, nullptr);
            const int row = list->selectedRow();
            ASSERT_GE(row, 0);
            EXPECT_EQ(list->cellText(row, 0).utf8_string(), "Note");
            EXPECT_FALSE(st.iniFileOpen);
        }
        if (std::string(c.name) == "move-between-files") {
            EXPECT_EQ(st.sourceIni.iniName, "ugformats");
            EXPECT_EQ(st.destinationIni.iniName, "extra");
            EXPECT_TRUE(st.finishOpen);
        }
        d.Refresh();
        d.Update();
        pump(10);
        // Taken by title, which is unambiguous here since only this case's dialog is open.
        screenshotOfWindow("Quillet Configuration Manager", std::string("preselect-") + c.name);
        dialog_->Destroy();
        dialog_ = nullptr;
        pump(2);
    }
}

}  // namespace
}  // namespace dudaz::testing
