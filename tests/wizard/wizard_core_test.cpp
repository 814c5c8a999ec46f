// Construction, the dialog's initialisation and the page gate.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "wizard_harness.h"

namespace dudaz::testing {
namespace {

// Catalogue for the WizardInit tests: two start templates, so the template choice gets two entries
// after its heading, plus one project format and one output code. SetUp writes it with CrLf line
// ends, and its first line is a comment.
constexpr const char* kCatalogue = R"(; the first line is never a head or a key
[StartingTemplates]
HTML Help=quilhtm.ini
Word RTF=quilrtf.ini

[ProjectFormatNames]
HTML=quilhtm.ini

[OutputCodes]
HTML=H
)";

// Registry with two active projects, Manual as 1 and Guide as 2, each with an HTML output type and
// an output folder under %tesselhome%. The project choice lists them in the order of [Active],
// after its heading.
constexpr const char* kProjects = R"(; the first line is never a head or a key
[Projects]
NextID=3

[Active]
Manual=1
Guide=2

[OutputType]
1=HTML
2=HTML

[OutputDir]
1=%tesselhome%\out1
2=%tesselhome%\out2
)";

// Each test gets a fresh installation holding the catalogue and the registry. The settings file is
// left to each test, and it must be written before the harness is built, because construction
// reads it.
class WizardInit : public ::testing::Test {
protected:
    void SetUp() override {
        tree.write(kCatalogueFile, kCatalogue, LineEnds::CrLf);
        tree.write(kProjectsFile, kProjects, LineEnds::CrLf);
    }
    TempTree tree{asInstallation};
};

TEST_F(WizardInit, FillsThePagesAndOpensOnlyStart) {
    // UseLog=No keeps this run from opening a log. AddIniHistory=Yes is what the History box
    // shows, and UserName is what the user-name input shows.
    tree.write(kManagerSettingsFile, R"(; the first line is never a head or a key
[Logging]
UseLog=No
AddIniHistory=Yes
UserName=Ada
)",
               LineEnds::CrLf);
    WizardHarness h;
    FakeSurface& s = h.surface;

    // Each choice starts with a fixed heading item, then has one entry per line of its file
    // section, in file order.
    EXPECT_EQ(s.choiceItems(id::ProjectChoice),
              (std::vector<std::string>{"Current projects:", "Manual", "Guide"}));
    EXPECT_EQ(s.choiceItems(id::TemplateChoice),
              (std::vector<std::string>{"Start templates for: ", "HTML Help", "Word RTF"}));

    // Gathers heading and width pairs so that a list's whole column layout is compared in a single
    // check.
    auto headings = [&](int list) {
        std::vector<std::pair<std::string, int>> out;
        for (const auto& c : s.columns(list))
            out.emplace_back(c.heading, c.width);
        return out;
    };
    using Cols = std::vector<std::pair<std::string, int>>;
    EXPECT_EQ(headings(id::SectionList), (Cols{{"Name", 180}, {"Purpose", 200}}));
    EXPECT_EQ(headings(id::SettingList), (Cols{{"Name", 130}, {"Value", 80}, {"Purpose", 180}}));
    EXPECT_EQ(headings(id::IniList), (Cols{{"Scope", 120}, {"Ini Name", 140}, {"Value", 150}}));
    EXPECT_EQ(headings(id::FinishList), (Cols{{"Value", 180}, {"Purpose", 230}}));

    // On a fresh Start page only the project choice is live. The Type radio is checked, so the
    // type choice is enabled and the category tree is not.
    EXPECT_TRUE(s.isEnabled(id::ProjectChoice));
    EXPECT_FALSE(s.isEnabled(id::TemplateChoice));
    EXPECT_FALSE(s.isEnabled(id::DirCtrl));
    EXPECT_TRUE(s.isChecked(id::TypeRadio));
    EXPECT_FALSE(s.isChecked(id::CategoryRadio));
    EXPECT_TRUE(s.isEnabled(id::TypeChoice));
    EXPECT_FALSE(s.isEnabled(id::CategoryTree));

    EXPECT_TRUE(s.isChecked(id::HistoryCheck));
    EXPECT_EQ(s.text(id::UserNameInput), "Ada");
    // The settings name no colour, so the picker shows the colour the wizard starts with.
    EXPECT_EQ(s.colour(id::AvailableSectionPicker), (Rgb{96, 96, 96}));

    // Only Start is open and current, no action is chosen yet, and the dialog has not ended.
    const WizardState& st = h.state();
    EXPECT_EQ(st.currentPage, page::Start);
    EXPECT_TRUE(st.startOpen);
    for (bool open :
         {st.categoryOpen, st.actionOpen, st.sectionOpen, st.settingOpen, st.iniFileOpen, st.finishOpen})
        EXPECT_FALSE(open);
    EXPECT_EQ(st.selection.action, ActionCode::None);
    EXPECT_EQ(s.notebookPage(), page::Start);
    // No start file yet: the summary rows keep their first texts.
    EXPECT_EQ(s.text(id::FinishStartFileText), "Starting .ini configuration file not selected yet.");
    EXPECT_FALSE(s.modalEnded());
}

TEST_F(WizardInit, MissingFilesLeaveDefaultsAndEmptyChoices) {
    TempTree empty{asInstallation};  // nothing in it: no settings, catalogue or registry
    // With no settings, catalogue or registry, the choices hold only their headings. History stays
    // unchecked and the placement stays default. Child mode is off because no result option was
    // given.
    WizardHarness h;
    EXPECT_EQ(h.surface.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:"}));
    EXPECT_EQ(h.surface.choiceItems(id::TemplateChoice), (std::vector<std::string>{"Start templates for: "}));
    EXPECT_FALSE(h.surface.isChecked(id::HistoryCheck));
    EXPECT_EQ(h.wizard.initialPlacement(), Placement{});
    EXPECT_FALSE(h.wizard.childMode());
}

TEST_F(WizardInit, NamedPipesInPlaceOfItsFilesDoNotHoldUpTheStart) {
    // The fast style forks the process as it stands, so the child sees the fifos made below. The
    // threadsafe style would run the test again in a new process, with a new tree.
    GTEST_FLAG_SET(death_test_style, "fast");  // the child uses this tree
    // Each file read at construction becomes a fifo with owner read/write. Opening a fifo to read
    // blocks until a writer opens it, and no writer ever does. The child exits with 0 only if the
    // project choice holds just its heading. If the alarm fires, the signal does not match
    // ExitedWithCode(0), so the test fails.
    for (const char* file : {kManagerSettingsFile, kCatalogueFile, kProjectsFile}) {
        std::filesystem::remove(tree.path(file));
        ASSERT_EQ(::mkfifo(tree.path(file).c_str(), 0600), 0) << file;
    }
    // Run in a child that an alarm ends: an open that waits for a writer
    // would otherwise stall the test run instead of failing it.
    EXPECT_EXIT(
        {
            ::alarm(20);
            WizardHarness h;
            const bool empty = h.surface.choiceItems(id::ProjectChoice).size() == 1;
            std::_Exit(empty ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

struct InstallationCase {
    const char* what;
    // A home containing "<tree>" has that marker replaced by the case's own tree root.
    std::optional<std::string> home;  // nullopt: tesselhome unset
    std::string said;                 // "" when all is well
};

// Lets gtest print a case by its name in failure messages.
void PrintTo(const InstallationCase& c, std::ostream* out) { *out << c.what; }

class Installation : public ::testing::TestWithParam<InstallationCase> {};

TEST_P(Installation, AMissingFolderIsNamedOnTheStartPageAndStandardError) {
    TempTree tree{asInstallation};
    // The file makes the AFile case name a path that exists but is no folder.
    tree.write("not-a-folder", "x", LineEnds::CrLf);
    // Nothing chosen before: the user's config folder is the test's.
    std::map<std::string, std::string> vars{{"XDG_CONFIG_HOME", tree.path("config")},
                                            {"XDG_DATA_HOME", tree.path("data")},
                                            {"XDG_STATE_HOME", tree.path("state")}};
    // For the Unset case no tesselhome entry is added to the variables.
    if (GetParam().home) {
        std::string home = *GetParam().home;
        // "<tree>" is six characters, so the replace swaps exactly the marker. For example,
        // "<tree>/not-a-folder" becomes the root followed by "/not-a-folder".
        if (const std::size_t at = home.find("<tree>"); at != std::string::npos)
            home.replace(at, 6, tree.root().string());
        vars["tesselhome"] = home;
    }
    ScopedEnvironment env(vars);
    ::testing::internal::CaptureStderr();
    // Standard error is captured only around building the harness, so what it holds comes from
    // construction, attaching and initialisation.
    WizardHarness h;
    const std::string err = ::testing::internal::GetCapturedStderr();
    const std::string status = h.surface.text({id::Status, page::Start});
    // Present: no status, no problem recorded, and "Installation" nowhere on standard error. Other
    // cases: the status contains the expected text, and standard error contains the whole status,
    // so the page and stderr agree.
    if (GetParam().said.empty()) {
        EXPECT_EQ(status, "");
        EXPECT_EQ(h.wizard.installationProblem(), "");
        EXPECT_EQ(err.find("Installation"), std::string::npos) << err;
    } else {
        EXPECT_NE(status.find(GetParam().said), std::string::npos) << status;
        EXPECT_NE(err.find(status), std::string::npos) << err;
    }
}

// The name generator uses each case's what, so a failure reads as, for example,
// Table/Installation.AMissing...StandardError/Missing.
INSTANTIATE_TEST_SUITE_P(
    Table, Installation,
    ::testing::Values(
        InstallationCase{
            "Missing", "/nonexistent/dudaz-home",
            "Installation not found: tesselhome names /nonexistent/dudaz-home, which is no folder."},
        InstallationCase{"AFile", "<tree>/not-a-folder", "/not-a-folder, which is no folder."},
        InstallationCase{"Unset", std::nullopt, "tesselhome is not set"},
        InstallationCase{"Present", "<tree>", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// The settings of this run lie outside the installation tesselhome names and
// ask for a log: the missing installation is written to it, once, besides
// standard error and the Start page.
TEST(InstallationLog, AMissingInstallationReachesTheLogTheSettingsAskFor) {
    // This tree is not made an installation. tesselhome names its "nowhere" path, which is never
    // created.
    TempTree tree;
    tree.write("elsewhere/local_dudaz.ini", R"(; the first line is never a head or a key
[Logging]
UseLog=Yes
LogFileName=run.log
)",
               LineEnds::CrLf);
    const std::string said =
        "Installation not found: tesselhome names " + tree.path("nowhere") + ", which is no folder.";
    ScopedEnvironment env{{"tesselhome", tree.path("nowhere")}, {"XDG_STATE_HOME", tree.path("state")}};
    ScopedLogSink ownLog;
    Catalogue catalogue;
    Wizard wizard{catalogue};
    // The settings path is set by hand before construct, because construct reads these settings
    // and opens the log they ask for.
    wizard.settings().path = tree.path("elsewhere/local_dudaz.ini");
    ::testing::internal::CaptureStderr();
    wizard.construct({});
    const std::string err = ::testing::internal::GetCapturedStderr();
    // The log is closed before the file is read.
    closeLog();

    EXPECT_EQ(wizard.installationProblem(), said);
    EXPECT_NE(err.find(said), std::string::npos) << err;
    const std::string log = tree.read("elsewhere/run.log");
    // A second search starting after the first match proves the message was logged exactly once.
    const std::size_t at = log.find(said);
    ASSERT_NE(at, std::string::npos) << log;
    EXPECT_EQ(log.find(said, at + 1), std::string::npos) << "logged twice:\n" << log;
}

TEST_F(WizardInit, PlacementComesFromTheManagerSettings) {
    tree.write(kManagerSettingsFile, R"(; the first line is never a head or a key
[Placement]
SizeX=300
SizeY=800
PosX=40
PosY=0
[Logging]
UseLog=No
)",
               LineEnds::CrLf);
    WizardHarness h;
    // Too small a size is raised to the minimum; PosY 0 is out of range.
    EXPECT_EQ(h.wizard.initialPlacement(), (Placement{40, -1, 500, 800}));
}

TEST_F(WizardInit, ResultOptionSwitchesChildModeOn) {
    tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf);
    Options child;
    child.result = "%tesselhome%/qlt/local/manager/cmresult.txt";
    WizardHarness withResult(child);
    EXPECT_TRUE(withResult.wizard.childMode());
    EXPECT_EQ(withResult.wizard.resultFile(), child.result);

    Options emptyResult;
    // A result option that is set but empty counts as no result: child mode stays off.
    emptyResult.result = "";
    WizardHarness without(emptyResult);
    EXPECT_FALSE(without.wizard.childMode());
    EXPECT_EQ(without.wizard.resultFile(), "");
}

TEST_F(WizardInit, OpensTheLogNamedInTheSettings) {
    tree.write(kManagerSettingsFile, R"(; the first line is never a head or a key
[Logging]
UseLog=Yes
LogFileName=run.log
)",
               LineEnds::CrLf);
    {
        // The log is on after construction, and onDestroy turns it off. The inner scope ends the
        // harness before the file is read.
        WizardHarness h;
        EXPECT_TRUE(loggingOn());
        h.wizard.onDestroy(h.wizard.initialPlacement());
        EXPECT_FALSE(loggingOn());
    }
    // A relative name lies beside the settings file that holds it.
    EXPECT_NE(tree.read("qlt/local/manager/run.log").find("Starting log for"), std::string::npos);
}

TEST_F(WizardInit, CloseTimeSaveWritesAChangedPlacement) {
    tree.write(kManagerSettingsFile, R"(; the first line is never a head or a key
[Placement]
PosX=10
PosY=20
SizeX=600
SizeY=800
[Logging]
UseLog=No
)",
               LineEnds::CrLf);
    {
        WizardHarness h;
        // PosX moves from 10 to 110, so the close-time save has a change to write.
        h.wizard.onDestroy(Placement{110, 20, 600, 800});
    }
    std::string saved = tree.read(kManagerSettingsFile);
    EXPECT_NE(saved.find("PosX=110"), std::string::npos) << saved;
}

TEST_F(WizardInit, CloseTimeSaveLeavesAnUnchangedFileAlone) {
    const std::string settings = R"(; the first line is never a head or a key
[Placement]
PosX=10
PosY=20
SizeX=600
SizeY=800
[Logging]
UseLog=No
)";
    tree.write(kManagerSettingsFile, settings, LineEnds::CrLf);
    std::string before = tree.read(kManagerSettingsFile);
    {
        WizardHarness h;
        // Handing back the placement the wizard started with means nothing changed. The file must
        // match byte for byte, CrLf line ends included.
        h.wizard.onDestroy(h.wizard.initialPlacement());
    }
    EXPECT_EQ(tree.read(kManagerSettingsFile), before);
}

// ---- The page gate ------------------------------------------------------

struct GateCase {
    int panel;
    int pageIndex;
    // Lets one test body open any page's flag through h.state().*flag.
    bool WizardState::*flag;
};

class PageGate : public ::testing::TestWithParam<GateCase> {
protected:
    void SetUp() override { tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf); }
    TempTree tree{asInstallation};
};

TEST_P(PageGate, ClosedPageTurnsTheNotebookBack) {
    WizardHarness h;
    const GateCase& c = GetParam();
    // Entering Start first makes it the current page. The click then shows the gated page, and
    // onPageEnter on a closed page sends the notebook back to Start.
    h.wizard.onPageEnter(id::StartPanel);
    h.surface.clickTab(c.pageIndex);  // the notebook lets any tab be clicked
    h.wizard.onPageEnter(c.panel);
    EXPECT_EQ(h.surface.notebookPage(), page::Start);
    EXPECT_EQ(h.state().currentPage, page::Start);
}

TEST_P(PageGate, OpenPageBecomesTheCurrentOne) {
    WizardHarness h;
    const GateCase& c = GetParam();
    // With its flag set the page passes the gate, and both the notebook and the current page
    // follow it.
    h.state().*c.flag = true;
    h.surface.clickTab(c.pageIndex);
    h.wizard.onPageEnter(c.panel);
    EXPECT_EQ(h.surface.notebookPage(), c.pageIndex);
    EXPECT_EQ(h.state().currentPage, c.pageIndex);
}

INSTANTIATE_TEST_SUITE_P(
    EveryGatedPage, PageGate,
    ::testing::Values(GateCase{id::CategoryPanel, page::Category, &WizardState::categoryOpen},
                      GateCase{id::ActionPanel, page::Action, &WizardState::actionOpen},
                      GateCase{id::SectionPanel, page::Section, &WizardState::sectionOpen},
                      GateCase{id::SettingPanel, page::Setting, &WizardState::settingOpen},
                      GateCase{id::IniFilePanel, page::IniFile, &WizardState::iniFileOpen},
                      GateCase{id::FinishPanel, page::Finish, &WizardState::finishOpen}));

class PageGateEdges : public ::testing::Test {
protected:
    void SetUp() override { tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf); }
    TempTree tree{asInstallation};
};

TEST_F(PageGateEdges, FinishTabStaysUntilThePointerEntersIt) {
    WizardHarness h;
    // The click alone leaves Finish showing. Only entering its panel runs the gate that turns it
    // back.
    h.surface.clickTab(page::Finish);
    EXPECT_EQ(h.surface.notebookPage(), page::Finish);
    h.wizard.onPageEnter(id::FinishPanel);
    EXPECT_EQ(h.surface.notebookPage(), page::Start);
}

TEST_F(PageGateEdges, PreferencesIsNeverReturnedTo) {
    WizardHarness h;
    h.state().categoryOpen = true;
    h.wizard.onPageEnter(id::CategoryPanel);
    h.surface.clickTab(page::Preferences);
    // Preferences is shown without the gate but never becomes current. The next closed page
    // therefore sends the notebook back to Category, not to Preferences.
    h.wizard.onPageEnter(id::PreferencesPanel);
    EXPECT_EQ(h.surface.notebookPage(), page::Preferences);
    EXPECT_EQ(h.state().currentPage, page::Category);
    EXPECT_EQ(h.wizard.topics().preferences, "IDH_ZTextColors");

    h.surface.clickTab(page::Setting);
    h.wizard.onPageEnter(id::SettingPanel);
    EXPECT_EQ(h.surface.notebookPage(), page::Category);
}

TEST_F(PageGateEdges, EnteringStartOrCategoryResetsTheirTopics) {
    WizardHarness h;
    // The Template radio sets the Start topic, and entering Start sets it back to the project
    // topic.
    h.surface.selectRadio(id::TemplateRadio);
    EXPECT_EQ(h.wizard.topics().start, "IDH_ZSelectStart");
    h.wizard.onPageEnter(id::StartPanel);
    EXPECT_EQ(h.wizard.topics().start, "IDH_ZSelectProject");

    h.wizard.topics().category = "IDH_ZMacros";
    h.wizard.onPageEnter(id::CategoryPanel);  // closed: topic untouched
    EXPECT_EQ(h.wizard.topics().category, "IDH_ZMacros");
    h.state().categoryOpen = true;
    h.wizard.onPageEnter(id::CategoryPanel);
    EXPECT_EQ(h.wizard.topics().category, "IDH_ZSelectCategory");
}

TEST_F(PageGateEdges, WizardSwitchesDoNotMoveTheCurrentPage) {
    WizardHarness h;
    h.state().categoryOpen = true;
    // A page switch made by the wizard skips onPageEnter, so the current page changes only when
    // the panel is entered.
    h.surface.notebookSelect(page::Category);  // as applyStartFile does
    EXPECT_EQ(h.state().currentPage, page::Start);
    h.wizard.onPageEnter(id::CategoryPanel);
    EXPECT_EQ(h.state().currentPage, page::Category);
}

}  // namespace
}  // namespace dudaz::testing

namespace dudaz::testing {
namespace {

TEST(WizardUnattached, EventsAndInitialisationBeforeAttachDoNothing) {
    TempTree tree{asInstallation};
    tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf);
    // Without a harness, the test needs its own log sink.
    ScopedLogSink ownLog;
    Catalogue catalogue;
    Wizard wizard(catalogue);
    wizard.construct({});
    wizard.onInitDialog();
    // onEvent still returns true while unattached, and none of these calls opens a page or moves
    // the current page.
    EXPECT_TRUE(wizard.onEvent(uiEvent(UiEventKind::ButtonClicked, id::ApplyFileButton, page::Start)));
    wizard.onPageEnter(id::FinishPanel);
    EXPECT_FALSE(wizard.attached());
    EXPECT_EQ(wizard.state().currentPage, page::Start);
    EXPECT_FALSE(wizard.state().categoryOpen);
}

}  // namespace
}  // namespace dudaz::testing
