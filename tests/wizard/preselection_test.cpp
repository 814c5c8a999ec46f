// The command-line preselection: the pages the options name are applied one
// after another, on a copy of the sample installation, and it stops where
// the options end or a page does not go on.
#include <gtest/gtest.h>

#include <filesystem>

#include "wizard/preselection.h"
#include "wizard_harness.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

class Preselection : public ::testing::Test {
protected:
    // Copies the sample installation and replaces its manager settings with kQuietSettings in CRLF
    // line ends before any wizard is built.
    void SetUp() override {
        tree.copySample();
        tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf);
        // A second project format file between the project's and the
        // system's, so that a section can move from one file to another.
        const std::string formats = "samples/projects/userguide/formats/";
        // Points ugformats.ini at extra.ini instead of the base formats, and extra.ini at the base
        // file, so the chain gains one file. If the sample lacks that exact Formats line, find
        // returns npos, replace throws and SetUp fails.
        std::string ug = tree.read(formats + "ugformats.ini");
        const std::string base = "Formats=../../../../qlt/system/formats/baseformats.ini";
        ug.replace(ug.find(base), base.size(), "Formats=extra.ini");
        tree.write(formats + "ugformats.ini", ug);
        // Only extra.ini holds [Caption], and the move tests rely on that.
        tree.write(formats + "extra.ini",
                   "; formats shared by the sample projects\n[Templates]\n" + base +
                       "\nScope=Project\n\n[Caption]\nItalic=Yes\n",
                   LineEnds::CrLf);
    }

    std::string userGuide() const { return tree.path("samples/projects/userguide/quilhtm.ini"); }

    // Every option the caller leaves out is an empty string; start always names the user guide's
    // quilhtm.ini.
    Options options(const char* category = "", const char* action = "", const char* section = "") const {
        Options o;
        o.start = userGuide();
        o.category = category;
        o.action = action;
        o.section = section;
        return o;
    }

    TempTree tree{asInstallation};
};

TEST_F(Preselection, WithoutAStartFileNothingIsApplied) {
    // Category, action and section are all given, yet with start cleared none of them is applied.
    Options o = options("ParaCharFormats", "EditSect", "Note");
    o.start.clear();
    WizardHarness h(o);
    EXPECT_EQ(h.state().currentPage, page::Start);
    EXPECT_EQ(h.surface.notebookPage(), page::Start);
    EXPECT_FALSE(h.state().categoryOpen);
    EXPECT_FALSE(h.wizard.start().startFile.has_value());
}

TEST_F(Preselection, StartFileAloneOpensTheCategoryPageAndRegistersTheProject) {
    // FrameBook and ProjectName let the start file be registered under NewBook in the projects
    // file.
    tree.write("samples/projects/newbook/quilhtm.ini",
               "; new\n[Setup]\nFrameBook=source\\newbook.book\nProjectName=NewBook\n", LineEnds::CrLf);
    Options o;
    o.start = tree.path("samples/projects/newbook/quilhtm.ini");
    WizardHarness h(o);
    EXPECT_EQ(h.state().currentPage, page::Category);
    EXPECT_EQ(h.surface.notebookPage(), page::Category);
    EXPECT_TRUE(h.state().categoryOpen);
    EXPECT_FALSE(h.state().actionOpen);
    EXPECT_EQ(h.surface.text(id::StartFileText), o.start);
    EXPECT_NE(tree.read(kProjectsFile).find("NewBook="), std::string::npos);
    // After construction the wizard no longer reports preselecting, so the options were applied
    // while the harness was built.
    EXPECT_FALSE(h.wizard.preselecting());
}

TEST_F(Preselection, StartFileOfARegisteredProjectBringsItsFolders) {
    WizardHarness h(options());
    // A registered project's folders come with environment references and backslashes, so they are
    // expanded before comparing; the output folder is also turned into an openable path.
    EXPECT_EQ(expandEnvironment(h.wizard.start().sourceFolder),
              tree.root().string() + "\\samples\\projects\\userguide\\source");
    EXPECT_EQ(toOpenPath(expandEnvironment(h.wizard.start().outputFolder)),
              tree.path("samples/projects/userguide"));

    tree.write("samples/projects/newbook/quilhtm.ini", "; new\n[Setup]\nProjectName=NewBook\n",
               LineEnds::CrLf);
    Options o;
    o.start = tree.path("samples/projects/newbook/quilhtm.ini");
    // For a project that is not registered, both folders fall back to the start file's own folder.
    WizardHarness unregistered(o);
    EXPECT_EQ(unregistered.wizard.start().sourceFolder, tree.path("samples/projects/newbook"));
    EXPECT_EQ(unregistered.wizard.start().outputFolder, tree.path("samples/projects/newbook"));
}

TEST_F(Preselection, WithACategoryTheProjectIsNotRegistered) {
    tree.write("samples/projects/newbook/quilhtm.ini",
               "; new\n[Setup]\nFrameBook=source\\newbook.book\nProjectName=NewBook\n", LineEnds::CrLf);
    const std::string registry = tree.read(kProjectsFile);
    Options o;
    o.start = tree.path("samples/projects/newbook/quilhtm.ini");
    o.category = "Configs";
    WizardHarness h(o);
    EXPECT_EQ(h.state().currentPage, page::Action);
    // This is the same file as in the start-file-only test, but with a category given the projects
    // file stays unchanged byte for byte.
    EXPECT_EQ(tree.read(kProjectsFile), registry);
}

TEST_F(Preselection, MissingStartFileStopsOnTheStartPage) {
    Options o = options("ParaCharFormats");
    o.start = tree.path("samples/nowhere/quilhtm.ini");
    const std::string registry = tree.read(kProjectsFile);
    WizardHarness h(o);
    EXPECT_EQ(h.state().currentPage, page::Start);
    EXPECT_FALSE(h.state().categoryOpen);
    // The status appears on the Start page and names the path as given; the registry is not
    // touched.
    EXPECT_EQ(h.surface.text({id::Status, page::Start}), "Cannot find start file " + o.start + ".");
    EXPECT_EQ(tree.read(kProjectsFile), registry);
}

// The category comes from the tree, so the tree's radio button must be the
// checked one: the type list knows only three top categories.
TEST_F(Preselection, CategoryIsTakenFromTheTreeWithItsRadioButtonChecked) {
    // given is the option text, name is the category it must resolve to, and letter is the code
    // the state records; spacing and case in the option are ignored.
    const struct {
        const char* given;
        const char* name;
        char letter;
    } cases[] = {
        {"ParaCharFormats", "ParaCharFormats", 'F'},
        {"Para Char Formats", "ParaCharFormats", 'F'},
        {"tableformats", "TableFormats", 'T'},
        {"Graphics", "Graphics", 'C'},  // a sub-category, not in the type list
        {"MacroNames", "MacroNames", 'M'},
    };
    for (const auto& c : cases) {
        // SCOPED_TRACE tags each failure with that case's option text.
        SCOPED_TRACE(c.given);
        WizardHarness h(options(c.given));
        EXPECT_TRUE(h.surface.isChecked(id::CategoryRadio));
        EXPECT_FALSE(h.surface.isChecked(id::TypeRadio));
        EXPECT_TRUE(h.surface.isEnabled(id::CategoryTree));
        EXPECT_FALSE(h.surface.isEnabled(id::TypeChoice));
        EXPECT_EQ(h.state().categoryName, std::optional<std::string>(c.name));
        EXPECT_FALSE(h.state().categoryByType);
        EXPECT_EQ(h.state().categoryLetter, c.letter);
        EXPECT_EQ(h.state().currentPage, page::Action);
        EXPECT_TRUE(h.state().actionOpen);
        EXPECT_EQ(h.surface.text({id::Status, page::Category}), "Category selected.");
    }
}

TEST_F(Preselection, UnknownCategoryIsSaidAndNothingElseApplied) {
    // An unknown category stops on the Category page, and the action after it is not applied.
    WizardHarness h(options("NoSuchCategory", "EditSect"));
    EXPECT_EQ(h.state().currentPage, page::Category);
    EXPECT_FALSE(h.state().actionOpen);
    EXPECT_EQ(h.surface.text({id::Status, page::Category}), "Category not found: NoSuchCategory.");
}

TEST_F(Preselection, MatchPatternsAreShownAndFilterTheSections) {
    Options o = options("ParaCharFormats", "EditSect");
    o.matchSect = "Gloss*";
    o.matchSet = "Left*";
    WizardHarness h(o);
    EXPECT_EQ(h.surface.text(id::SectionMatchInput), "Gloss*");
    EXPECT_EQ(h.surface.text(id::SettingMatchInput), "Left*");
    EXPECT_EQ(h.state().sectionPattern, std::optional<std::string>("Gloss*"));
    EXPECT_EQ(h.state().settingPattern, std::optional<std::string>("Left*"));
    // The row count is asserted first so the prefix loop cannot pass on an empty list; rfind at
    // position 0 checks only the start of each name.
    ASSERT_GT(h.surface.listRowCount(id::SectionList), 0);
    for (int row = 0; row < h.surface.listRowCount(id::SectionList); ++row)
        EXPECT_EQ(h.surface.listCellText(id::SectionList, row, 0).rfind("Gloss", 0), 0u);
}

TEST_F(Preselection, ActionIsCheckedAndAppliedInAnyCase) {
    // Action text in lower case still selects EditSect and moves on to the Section page.
    WizardHarness h(options("ParaCharFormats", "editsect"));
    EXPECT_EQ(h.state().selection.action, ActionCode::EditSect);
    EXPECT_TRUE(h.surface.isChecked(id::EditSectRadio));
    EXPECT_EQ(h.state().currentPage, page::Section);
    EXPECT_TRUE(h.state().sectionOpen);
    EXPECT_GT(h.surface.listRowCount(id::SectionList), 1);
}

TEST_F(Preselection, UnknownActionStopsOnTheActionPage) {
    // An unknown action leaves the action as None, so the section after it is not applied.
    WizardHarness h(options("ParaCharFormats", "Bogus", "Note"));
    EXPECT_EQ(h.state().selection.action, ActionCode::None);
    EXPECT_EQ(h.state().currentPage, page::Action);
    EXPECT_EQ(h.surface.text(id::ActionStatus), "Action not selected yet.");
    EXPECT_FALSE(h.state().sectionOpen);
}

TEST_F(Preselection, SectionIsAppliedOnlyWhenItsNameMatchesExactly) {
    {
        WizardHarness h(options("ParaCharFormats", "EditSect", "Note"));
        EXPECT_EQ(h.state().selection.section, "Note");
        EXPECT_EQ(h.state().currentPage, page::IniFile);
        EXPECT_TRUE(h.state().iniFileOpen);
    }
    {
        // A name that differs only in case still selects the Note row but does not go on: the page
        // stays on Section and the ini file page is not opened.
        WizardHarness h(options("ParaCharFormats", "EditSect", "NOTE"));
        const int row = h.surface.listSelectedRow(id::SectionList);
        ASSERT_GE(row, 0);
        EXPECT_EQ(h.surface.listCellText(id::SectionList, row, 0), "Note");
        EXPECT_EQ(h.state().selection.section, "Note");
        EXPECT_EQ(h.state().currentPage, page::Section);
        EXPECT_FALSE(h.state().iniFileOpen);
    }
}

TEST_F(Preselection, SettingIsAppliedWhenItMatchesAndTheSourceFileTheFirstChoice) {
    Options o = options("ParaCharFormats", "EditSet", "Note");
    o.setting = "LeftIndent";
    WizardHarness h(o);
    EXPECT_EQ(h.state().selection.setting, "LeftIndent");
    EXPECT_EQ(h.state().currentPage, page::IniFile);
    // Without iniSource the wizard reaches IniFile, but nothing is prepared for finishing.
    EXPECT_EQ(h.state().preparedFinishMode, FinishMode::None);

    o.iniSource = "ugformats";
    WizardHarness withIni(o);
    EXPECT_EQ(withIni.state().selectedIni.iniName, "ugformats");
    EXPECT_NE(withIni.state().preparedFinishMode, FinishMode::None);

    // As with sections, a setting name in a different case stops on the Setting page.
    o.setting = "leftindent";
    WizardHarness otherCase(o);
    EXPECT_EQ(otherCase.state().currentPage, page::Setting);
    EXPECT_FALSE(otherCase.state().iniFileOpen);
}

TEST_F(Preselection, IniSourceNamesTheFirstChoiceOfEveryAction) {
    // The page would preselect another row; the option's file is applied.
    Options o = options("ParaCharFormats", "EditSect", "Caption");
    WizardHarness plain(o);
    ASSERT_EQ(plain.state().currentPage, page::IniFile);
    const int defaultRow = plain.surface.listSelectedRow(id::IniList);
    // Finds the row whose second column reads extra, or -1 if there is none.
    const int extraRow = [&] {
        for (int row = 0; row < plain.surface.listRowCount(id::IniList); ++row)
            if (plain.surface.listCellText(id::IniList, row, 1) == "extra") return row;
        return -1;
    }();
    // A value of at least 1 rules out both not found and the first row. Differing from the default
    // row shows that the option really changes the selection.
    ASSERT_GE(extraRow, 1);
    ASSERT_NE(defaultRow, extraRow);

    o.iniSource = "EXTRA";  // file names compare without regard to case
    WizardHarness h(o);
    EXPECT_EQ(h.surface.listSelectedRow(id::IniList), extraRow);
    EXPECT_EQ(h.state().selectedIni.iniName, "extra");
    // Applying the named file prepares Content as the finish mode.
    EXPECT_EQ(h.state().preparedFinishMode, FinishMode::Content);
}

TEST_F(Preselection, IniNameThatNoRowHoldsAppliesNothing) {
    Options o = options("ParaCharFormats", "EditSect", "Note");
    o.iniSource = "nosuch";
    WizardHarness h(o);
    EXPECT_EQ(h.state().currentPage, page::IniFile);
    EXPECT_EQ(h.state().preparedFinishMode, FinishMode::None);
    // The status on the IniFile page names the option exactly as given.
    EXPECT_EQ(h.surface.text({id::Status, page::IniFile}), "Ini file not found: nosuch.");
}

TEST_F(Preselection, MoveBetweenFilesAppliesSourceThenDestination) {
    Options o = options("ParaCharFormats", "MovFSect", "Note");
    o.iniSource = "ugformats";
    o.iniDest = "extra";
    // Source and destination are applied in that order; once both succeed the page no longer waits
    // for a source.
    WizardHarness h(o);
    EXPECT_EQ(h.state().sourceIni.iniName, "ugformats");
    EXPECT_EQ(h.state().destinationIni.iniName, "extra");
    EXPECT_FALSE(h.state().pickingSource);
    EXPECT_EQ(h.state().preparedFinishMode, FinishMode::Content);
}

TEST_F(Preselection, DestinationAloneAppliesNoChoice) {
    Options o = options("ParaCharFormats", "MovFSect", "Note");
    // A destination without a source is not applied on its own: the page still waits for the
    // source and both names stay empty.
    o.iniDest = "extra";
    WizardHarness h(o);
    EXPECT_EQ(h.state().currentPage, page::IniFile);
    EXPECT_TRUE(h.state().pickingSource);
    EXPECT_TRUE(h.state().sourceIni.iniName.empty());
    EXPECT_TRUE(h.state().destinationIni.iniName.empty());
    EXPECT_EQ(h.state().preparedFinishMode, FinishMode::None);
}

TEST_F(Preselection, SourceRefusedByThePageStopsBeforeTheDestination) {
    // Caption is only in extra.ini: the move's source must hold it.
    Options o = options("ParaCharFormats", "MovFSect", "Caption");
    o.iniSource = "ugformats";
    o.iniDest = "extra";
    // ugformats.ini lacks Caption, so the page refuses it as the source and never tries the
    // destination.
    WizardHarness h(o);
    EXPECT_TRUE(h.state().pickingSource);
    EXPECT_TRUE(h.state().destinationIni.iniName.empty());
    EXPECT_EQ(h.state().preparedFinishMode, FinishMode::None);
}

TEST_F(Preselection, ChildOpensOnTheListToPickFrom) {
    Options o = options("ParaCharFormats", "EditSet", "Note");
    o.matchSect = "Note";
    // With a result file given and a section pattern that matches one section, the setting list
    // still shows several rows and the modal has not ended.
    o.result = tree.path("qlt/local/manager/cmresult.txt");
    WizardHarness h(o);
    // A single section does not carry a child on: the user picks there.
    EXPECT_EQ(h.state().currentPage, page::Setting);
    EXPECT_GT(h.surface.listRowCount(id::SettingList), 1);
    EXPECT_FALSE(h.surface.modalEnded());
}

}  // namespace
}  // namespace dudaz::testing
