/*
 * Tests the Start page's free functions directly against a FakeSurface, with no wizard around
 * them. fillProjectChoice and fillTemplateChoice fill the two choices from a ProjectRegistry and a
 * Catalogue. chooseStartFile reads the checked radio and the choice or folder tree into a
 * StartFileState, and shows the outcome in seven start-file text fields. applyStartFile then turns
 * that state into an output letter and opens the Category page in WizardState, so chooseStartFile
 * must run first. The fixture holds a small catalogue, including a template name that climbs out
 * of the starts folder, and two projects, one of which has no start file on disk.
 */
#include <gtest/gtest.h>

#include "base/dclog.h"
#include "catalogue/catalogue.h"
#include "support/read_file.h"
#include "support/temp_tree.h"
#include "support/fake_surface.h"
#include "wizard/ids.h"
#include "wizard/pages/start_page.h"

namespace dudaz::testing {
namespace {

// Every page repeats the chosen start file; expectStartFileShown checks that all seven fields hold
// the same text.
constexpr int kStartFileFields[] = {
    id::StartFileText,        id::CategoryStartFileText, id::ActionStartFileText, id::SectionStartFileText,
    id::SettingStartFileText, id::IniStartFileText,      id::FinishStartFileText};

class StartPageTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Adds key and value under the same number n, so a name and its file or code stay paired
        // by number.
        auto pair = [](DCnamelist& keys, DCnamelist& values, int n, const char* k, const char* v) {
            keys.add(k, n);
            values.add(v, n);
        };
        pair(catalogue.startingTemplates, catalogue.startingTemplateFiles, 1, "HTML", "quilhtm.ini");
        pair(catalogue.startingTemplates, catalogue.startingTemplateFiles, 2, "RTF", "quilrtf.ini");
        // A template whose file name climbs two folders up, used to check that no template leaves
        // the start folders.
        pair(catalogue.startingTemplates, catalogue.startingTemplateFiles, 3, "Sneaky", "../../escape.ini");
        pair(catalogue.projectFormatNames, catalogue.projectFormatFiles, 1, "HTML", "quilhtm.ini");
        pair(catalogue.projectFormatNames, catalogue.projectFormatFiles, 2, "RTF", "quilrtf.ini");
        pair(catalogue.projectFormatNames, catalogue.projectFormatFiles, 3, "XML", "quilxml.ini");
        pair(catalogue.projectFormatNames, catalogue.projectFormatFiles, 4, "Help", "quilhlp.ini");
        // Only XML and Help get catalogue output codes; the table at the end expects 'X' for "XD"
        // and '\0' for the empty Help code.
        pair(catalogue.outputCodeNames, catalogue.outputCodes, 1, "XML", "XD");
        pair(catalogue.outputCodeNames, catalogue.outputCodes, 2, "Help", "");

        // Ids 5 and 2, not 1 and 2, so the maps below are looked up by id rather than by position;
        // Lost has no source folder, and its output folder is never given a start file.
        projects.names = {"Guide", "Lost"};
        projects.ids = {5, 2};
        projects.outputTypes = {{5, "XML"}, {2, "HTML"}};
        projects.sourceDirs = {{5, "/src/guide"}};
        projects.outputDirs = {{5, tree.path("out/guide")}, {2, tree.path("out/lost")}};
        // Guide's type XML maps to quilxml.ini, so this is the file its start file resolves to.
        tree.write("out/guide/quilxml.ini", "; xml start\n");

        tree.write("qlt/system/starts/quilhtm.ini", "; shipped html\n");
        tree.makeFolder("qlt/local/starts");
        // The choices must be filled before any pick, since picks select by index into them.
        fillProjectChoice(surface, projects);
        fillTemplateChoice(surface, catalogue);
    }

    void expectStartFileShown(const std::string& text) {
        for (int field : kStartFileFields)
            EXPECT_EQ(surface.text(field), text) << "field " << field;
    }
    // Index 0 is the prompt item; the radio is set first because chooseStartFile reads it to know
    // which choice counts.
    void pickProject(int index) {
        surface.setChecked(id::ProjectRadio, true);
        surface.choiceSelect(id::ProjectChoice, index);
        chooseStartFile(surface, start, projects, catalogue);
    }
    void pickTemplate(int index) {
        surface.setChecked(id::TemplateRadio, true);
        surface.choiceSelect(id::TemplateChoice, index);
        chooseStartFile(surface, start, projects, catalogue);
    }

    TempTree tree{asInstallation};
    ScopedLogSink ownLog;  // what the pages log stays in the test
    Catalogue catalogue;
    ProjectRegistry projects;
    StartFileState start;
    WizardState state;
    FakeSurface surface;
};

// Each choice starts with its prompt; the template prompt keeps its trailing space.
TEST_F(StartPageTest, ChoicesListProjectsAndTemplatesAfterTheirPrompts) {
    EXPECT_EQ(surface.choiceItems(id::ProjectChoice),
              (std::vector<std::string>{"Current projects:", "Guide", "Lost"}));
    EXPECT_EQ(surface.choiceItems(id::TemplateChoice),
              (std::vector<std::string>{"Start templates for: ", "HTML", "RTF", "Sneaky"}));
}

// Item 1 is Guide (id 5): type XML gives quilxml.ini inside out/guide, and the source folder comes
// from sourceDirs.
TEST_F(StartPageTest, ProjectGivesTheStartFileOfItsOutputType) {
    pickProject(1);
    const std::string expected = tree.path("out/guide/quilxml.ini");
    EXPECT_EQ(start.startFile, expected);
    EXPECT_EQ(start.sourceFolder, "/src/guide");
    EXPECT_EQ(start.outputFolder, tree.path("out/guide"));
    expectStartFileShown(expected);
}

// Lost (id 2) is HTML, so its start file would be out/lost/quilhtm.ini, which does not exist.
TEST_F(StartPageTest, ProjectWhoseStartFileIsMissing) {
    pickProject(2);
    EXPECT_FALSE(start.startFile.has_value());
    expectStartFileShown("Cannot find project start file.");
}

// The current folder is moved to one holding a file of the right name, and restored right after
// the pick so later tests see the old folder.
TEST_F(StartPageTest, ProjectWithoutOutputFolderOrKnownTypeHasNoStartFile) {
    // A file of that name in the current folder must not be taken for it.
    tree.write("cwd/quilxml.ini", "; not the project's\n");
    std::filesystem::path was = std::filesystem::current_path();
    std::filesystem::current_path(tree.path("cwd"));
    projects.outputDirs.erase(5);
    pickProject(1);
    std::filesystem::current_path(was);
    EXPECT_FALSE(start.startFile.has_value());
    expectStartFileShown("Cannot find project start file.");

    // A type unknown to the catalogue gives no file name to look for.
    projects.outputTypes[2] = "NoSuchType";
    pickProject(2);
    EXPECT_FALSE(start.startFile.has_value());
    expectStartFileShown("Cannot find project start file.");
}

// Picking the prompt after a real pick clears the start file and its text, and a template prompt
// copies nothing.
TEST_F(StartPageTest, PromptItemsChooseNothing) {
    pickProject(1);
    pickProject(0);
    EXPECT_FALSE(start.startFile.has_value());
    EXPECT_EQ(surface.text(id::StartFileText), "");
    pickTemplate(0);
    EXPECT_FALSE(start.startFile.has_value());
    EXPECT_TRUE(tree.list("qlt/local/starts").empty());
}

// The template's start file is kept in the %tesselhome% form rather than as a tree path; source
// and output folders are the system starts folder, with its trailing slash.
TEST_F(StartPageTest, TemplateIsCopiedOnFirstUseAndKeptAfterwards) {
    pickTemplate(1);
    const std::string local = "%tesselhome%/qlt/local/starts/quilhtm.ini";
    EXPECT_EQ(start.startFile, local);
    EXPECT_EQ(start.sourceFolder, "%tesselhome%/qlt/system/starts/");
    EXPECT_EQ(start.outputFolder, "%tesselhome%/qlt/system/starts/");
    expectStartFileShown(local);
    EXPECT_EQ(tree.read("qlt/local/starts/quilhtm.ini"), "; shipped html\n");

    // A second pick must keep the user's edited copy and add no other file.
    tree.write("qlt/local/starts/quilhtm.ini", "; edited by the user\n");
    pickTemplate(1);
    EXPECT_EQ(start.startFile, local);
    EXPECT_EQ(tree.read("qlt/local/starts/quilhtm.ini"), "; edited by the user\n");
    EXPECT_EQ(tree.list("qlt/local/starts"), (std::vector<std::string>{"quilhtm.ini"}));
}

// Item 2 is RTF, whose template was never shipped in the system folder, so nothing is copied.
TEST_F(StartPageTest, TemplateMissingFromTheSystemFolder) {
    pickTemplate(2);
    EXPECT_FALSE(start.startFile.has_value());
    expectStartFileShown("Cannot find start template file.");
    EXPECT_TRUE(tree.list("qlt/local/starts").empty());
}

TEST_F(StartPageTest, TemplateNameCannotLeaveTheStartFolders) {
    tree.write("qlt/system/starts/../../escape.ini", "; outside\n");
    pickTemplate(3);
    EXPECT_FALSE(start.startFile.has_value());
    expectStartFileShown("Cannot find start template file.");
    EXPECT_FALSE(tree.exists("qlt/local/../../escape.ini") && tree.read("escape.ini") != "; outside\n");
    EXPECT_TRUE(tree.list("qlt/local/starts").empty());
}

// A browsed file makes its own folder both source and output folder.
TEST_F(StartPageTest, BrowsedFileIsTheStartFile) {
    surface.setChecked(id::BrowseRadio, true);
    tree.write("any/where/my.ini", "; mine\n");
    surface.chooseInDirTree(tree.path("any/where/my.ini"), true);
    chooseStartFile(surface, start, projects, catalogue);
    EXPECT_EQ(start.startFile, tree.path("any/where/my.ini"));
    EXPECT_EQ(start.sourceFolder, tree.path("any/where"));
    EXPECT_EQ(start.outputFolder, tree.path("any/where"));
    expectStartFileShown(tree.path("any/where/my.ini"));

    // A template chosen afterwards still comes from the system start folder.
    pickTemplate(1);
    EXPECT_EQ(start.startFile, "%tesselhome%/qlt/local/starts/quilhtm.ini");
    EXPECT_EQ(tree.read("qlt/local/starts/quilhtm.ini"), "; shipped html\n");
}

// A folder chosen in the tree sets the source folder but no start file; Apply then refuses, closes
// the Category and Finish pages it found open and keeps the Start page.
TEST_F(StartPageTest, FolderSelectedThenApplyAsksForAStartFile) {
    state.categoryOpen = true;
    state.finishOpen = true;
    surface.setChecked(id::BrowseRadio, true);
    surface.chooseInDirTree(tree.path("any"), false);
    chooseStartFile(surface, start, projects, catalogue);
    EXPECT_FALSE(start.startFile.has_value());
    EXPECT_EQ(start.sourceFolder, tree.path("any"));

    EXPECT_FALSE(applyStartFile(surface, state, start, catalogue));
    EXPECT_EQ(surface.text({id::Status, page::Start}), "Select start file before proceeding.");
    EXPECT_FALSE(state.categoryOpen);
    EXPECT_FALSE(state.finishOpen);
    EXPECT_EQ(surface.notebookPage(), page::Start);
}

// Apply stores the letter in both the state and the start, clears any old Category status and
// closes all pages after Category.
TEST_F(StartPageTest, ApplyOpensTheCategoryPage) {
    surface.setText({id::Status, page::Category}, "old message");
    state.sectionOpen = state.settingOpen = state.iniFileOpen = state.finishOpen = true;
    pickProject(1);
    ASSERT_TRUE(applyStartFile(surface, state, start, catalogue));
    EXPECT_EQ(surface.text({id::Status, page::Start}), "Start file selected.");
    EXPECT_EQ(surface.text({id::Status, page::Category}), "");
    EXPECT_TRUE(state.categoryOpen);
    EXPECT_EQ(surface.notebookPage(), page::Category);
    EXPECT_EQ(state.outputLetter, 'X');
    EXPECT_EQ(start.outputLetter, 'X');
    // What the later pages held belonged to the start file before.
    EXPECT_FALSE(state.sectionOpen || state.settingOpen || state.iniFileOpen || state.finishOpen);
    expectStartFileShown(tree.path("out/guide/quilxml.ini"));
}

// Each way of choosing a start file resolves it as dudazcli does, once: a
// file that is no ini text is no start file. The choices keep their own
// messages; a file chosen in the folder tree is refused by "Apply file".
TEST_F(StartPageTest, EveryChoiceRefusesAStartFileThatIsNoIniText) {
    // The explicit length keeps the embedded NUL bytes that a C-string constructor would stop at.
    const std::string utf16("\xFF\xFE;\0 \0x\0\n\0", 10);
    tree.write("out/guide/quilxml.ini", utf16);
    pickProject(1);
    EXPECT_FALSE(start.startFile.has_value());
    expectStartFileShown("Cannot find project start file.");

    // The local copy already exists, so it is kept as is and then refused, with the template's own
    // message.
    tree.write("qlt/local/starts/quilhtm.ini", utf16);
    pickTemplate(1);
    EXPECT_FALSE(start.startFile.has_value());
    expectStartFileShown("Cannot find start template file.");

    state.categoryOpen = true;
    surface.setChecked(id::BrowseRadio, true);
    // The browsed file holds a NUL byte; choosing it leaves no message, and only Apply refuses it,
    // naming the path and the reason.
    const std::string browsed = tree.write("any/where/nul.ini", std::string("; a\n[S]\0\n", 10));
    surface.chooseInDirTree(browsed, true);
    chooseStartFile(surface, start, projects, catalogue);
    EXPECT_FALSE(applyStartFile(surface, state, start, catalogue));
    EXPECT_EQ(surface.text({id::Status, page::Start}),
              "Start file " + browsed + " is no ini file: it holds NUL bytes.");
    EXPECT_FALSE(state.categoryOpen);
    EXPECT_EQ(surface.notebookPage(), page::Start);
}

// The start file is read when it is chosen; applying it reads it no more.
TEST_F(StartPageTest, ApplyTakesTheStartFileAsItWasReadWhenChosen) {
    // Output=Help in Options gives 'H' here, not the 'N' that quilhtm.ini gives without it.
    const std::string file = tree.write("codes/quilhtm.ini", "; h\n[Options]\nOutput=Help\n");
    surface.setChecked(id::BrowseRadio, true);
    surface.chooseInDirTree(file, true);
    chooseStartFile(surface, start, projects, catalogue);
    ASSERT_TRUE(applyStartFile(surface, state, start, catalogue));
    ASSERT_TRUE(start.read.has_value());
    EXPECT_EQ(start.read->path, file);
    EXPECT_EQ(state.outputLetter, 'H');

    pickProject(1);
    ASSERT_TRUE(start.read.has_value());
    EXPECT_EQ(start.read->path, tree.path("out/guide/quilxml.ini"));
    EXPECT_EQ(*start.read->text, "; xml start\n");
    // Deleting the file before Apply still gives 'X', so Apply works from the text stored when the
    // project was chosen.
    std::filesystem::remove(tree.path("out/guide/quilxml.ini"));
    ASSERT_TRUE(applyStartFile(surface, state, start, catalogue));
    EXPECT_EQ(state.outputLetter, 'X');
}

// One row of the output table: the start file's name, its content and the letter Apply should
// give.
struct OutputCase {
    const char* name;
    const char* content;
    char letter;
};

// Built on StartPageTest so each row runs against the same catalogue and tree.
class OutputCode : public StartPageTest, public ::testing::WithParamInterface<OutputCase> {};

TEST_P(OutputCode, FollowsTheCataloguesOrTheOptionsOutput) {
    const OutputCase& c = GetParam();
    const std::string relative = std::string("codes/") + c.name;
    tree.write(relative, c.content);
    // The start file is set without chooseStartFile, so nothing has been read yet and Apply must
    // read the file itself.
    start.startFile = tree.path(relative);
    ASSERT_TRUE(applyStartFile(surface, state, start, catalogue));
    EXPECT_EQ(state.outputLetter, c.letter) << c.name;
    // The start file was only read.
    EXPECT_EQ(tree.read(relative), c.content);
    // No sibling file named with "new" for "ini" may appear; for example quilxml.ini must not
    // leave quilxml.new.
    EXPECT_FALSE(
        tree.exists("codes/" + std::string(c.name).substr(0, std::string(c.name).size() - 3) + "new"));
}

// A name in any case matches ("QuilHtm.INI"), an empty Output falls back to the file's own letter,
// a leading space before Print still gives 'P', and an unknown file with Output=Z gives '\0'.
INSTANTIATE_TEST_SUITE_P(Table, OutputCode,
                         ::testing::Values(OutputCase{"quilxml.ini", "; x\n", 'X'},
                                           OutputCase{"quilhlp.ini", "; empty code\n", '\0'},
                                           OutputCase{"quilhtm.ini", "; h\n", 'N'},
                                           OutputCase{"QuilHtm.INI", "; h\n[Options]\nOutput=Help\n", 'H'},
                                           OutputCase{"quilhtm.ini", "; h\n[Options]\nOutput=\n", 'N'},
                                           OutputCase{"quilrtf.ini", "; r\n", 'W'},
                                           OutputCase{"quilrtf.ini", "; r\n[Options]\nOutput= Print\n", 'P'},
                                           OutputCase{"other.ini", "; o\n[Options]\nOutput=Z\n", '\0'}));

}  // namespace
}  // namespace dudaz::testing
