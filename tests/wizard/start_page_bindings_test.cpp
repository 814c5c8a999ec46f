// The Start page as the dialog drives it: radio buttons, choices, the folder
// tree and "Apply file", through the wizard's event bindings.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "wizard/wizard_harness.h"

namespace dudaz::testing {
namespace {

// Each test gets a fresh installation tree with the settings, the catalogue, one project "Guide"
// of RTF output, one shipped HTML template and an empty local starts folder.
class StartPageBindings : public ::testing::Test {
protected:
    void SetUp() override {
        tree.write(testing::kManagerSettingsFile, testing::kQuietSettings, LineEnds::CrLf);
        tree.write(testing::kCatalogueFile, kStartPageCatalogue, LineEnds::CrLf);
        // Project 1 has RTF output and an output folder inside the tree, so its start file
        // resolves to projects/guide/quilrtf.ini.
        tree.write(testing::kProjectsFile,
                   "; projects\n[Active]\nGuide=1\n[OutputType]\n1=RTF\n[OutputDir]\n1=" +
                       tree.path("projects/guide") + "\n",
                   LineEnds::CrLf);
        // Output=Print in Options overrides the RTF letter; the first test expects 'P' from it.
        tree.write("projects/guide/quilrtf.ini", "; guide\n[Options]\nOutput=Print\n", LineEnds::CrLf);
        tree.write("qlt/system/starts/quilhtm.ini", "; shipped\n", LineEnds::CrLf);
        // The .keep file only makes the local starts folder exist, so the first template pick must
        // copy into it.
        tree.write("qlt/local/starts/.keep", "", LineEnds::CrLf);
        // The harness is built after the files exist, since the choices it shows on opening come
        // from them.
        h = std::make_unique<WizardHarness>();
    }

    TempTree tree{asInstallation};
    std::unique_ptr<WizardHarness> h;
};

// Item 0 is the prompt, so item 1 is Guide; Apply moves the notebook to Category and opens it.
TEST_F(StartPageBindings, ProjectChosenAndApplied) {
    auto& s = h->surface;
    EXPECT_EQ(s.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:", "Guide"}));
    s.selectChoice(id::ProjectChoice, 1);
    EXPECT_EQ(s.text(id::FinishStartFileText), tree.path("projects/guide/quilrtf.ini"));
    s.clickButton(id::ApplyFileButton);
    EXPECT_EQ(s.notebookPage(), page::Category);
    EXPECT_TRUE(h->state().categoryOpen);
    EXPECT_EQ(h->state().outputLetter, 'P');
    EXPECT_EQ(s.text({id::Status, page::Start}), "Start file selected.");
}

TEST_F(StartPageBindings, TemplateChosenIsCopiedOnceAndApplied) {
    auto& s = h->surface;
    EXPECT_EQ(s.choiceItems(id::TemplateChoice),
              (std::vector<std::string>{"Start templates for: ", "HTML output", "RTF output"}));
    s.selectRadio(id::TemplateRadio);
    s.selectChoice(id::TemplateChoice, 1);
    // The copy keeps the shipped CRLF line ends.
    EXPECT_EQ(tree.read("qlt/local/starts/quilhtm.ini"), "; shipped\r\n");
    tree.write("qlt/local/starts/quilhtm.ini", "; mine\n", LineEnds::CrLf);
    s.clickButton(id::ApplyFileButton);  // chooses again, then applies
    EXPECT_EQ(tree.read("qlt/local/starts/quilhtm.ini"), "; mine\r\n");
    EXPECT_EQ(s.notebookPage(), page::Category);
    // quilhtm.ini has no Options Output, so its letter is 'N', the one the sample table also gives
    // it.
    EXPECT_EQ(h->state().outputLetter, 'N');

    // The page's "?" shows the template topic.
    s.clickButton(id::StartHelpButton);
    ASSERT_EQ(h->help.shown.size(), 1u);
    EXPECT_EQ(h->help.shown[0].topic, "pages/start.htm");
}

// A folder (false) in the tree leaves no start file, so Apply stays on Start; the file itself
// (true) then applies and its folder becomes the source folder.
TEST_F(StartPageBindings, FolderInTheTreeThenApply) {
    auto& s = h->surface;
    s.selectRadio(id::BrowseRadio);
    s.chooseInDirTree(tree.path("projects"), false);
    s.clickButton(id::ApplyFileButton);
    EXPECT_EQ(s.text({id::Status, page::Start}), "Select start file before proceeding.");
    EXPECT_FALSE(h->state().categoryOpen);
    EXPECT_EQ(s.notebookPage(), page::Start);

    s.chooseInDirTree(tree.path("projects/guide/quilrtf.ini"), true);
    s.clickButton(id::ApplyFileButton);
    EXPECT_TRUE(h->state().categoryOpen);
    EXPECT_EQ(h->wizard.start().sourceFolder, tree.path("projects/guide"));
}

TEST_F(StartPageBindings, PreferencesEventsReachTheSettingsFile) {
    auto& s = h->surface;
    // The colour reaches the settings file at once, before the wizard closes.
    s.pickColour(id::SystemIniPicker, Rgb{10, 20, 30});
    EXPECT_NE(tree.read(testing::kManagerSettingsFile).find("SystemIni=rgb(10, 20, 30)"), std::string::npos);
    s.clickButton(id::PreferencesHelpButton);
    // Two clicks bring the box back to its starting state, which the settings file records as No.
    s.clickCheck(id::HistoryCheck);
    s.clickCheck(id::HistoryCheck);
    s.typeText(id::UserNameInput, "Pat");
    // Help here follows the control used last: after the colour picker it shows the colours topic,
    // after the history box and user name the annotate topic.
    s.clickButton(id::PreferencesHelpButton);
    ASSERT_EQ(h->help.shown.size(), 2u);
    EXPECT_EQ(h->help.shown[0].topic, "pages/colours.htm");
    EXPECT_EQ(h->help.shown[1].topic, "pages/annotate.htm");

    const auto placement = h->wizard.initialPlacement();
    // The user name and history are checked only after onDestroy, which writes the settings file.
    h->wizard.onDestroy(placement);
    const std::string text = tree.read(testing::kManagerSettingsFile);
    EXPECT_NE(text.find("UserName=Pat\r\n"), std::string::npos) << text;
    EXPECT_NE(text.find("AddIniHistory=No\r\n"), std::string::npos) << text;
}

// The sample installation that ships with the program: every project and
// every start template gives a start file and the output code of its type.
class SampleInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        // copySample fills the tree with the shipped projects and templates.
        tree.copySample();
        h = std::make_unique<WizardHarness>();
    }

    TempTree tree{asInstallation};
    std::unique_ptr<WizardHarness> h;
};

TEST_F(SampleInstallation, EveryProjectAndTemplateApplies) {
    auto& s = h->surface;
    const std::map<std::string, char> codes = {
        {"quilhtm.ini", 'N'},  {"quilrtf.ini", 'W'}, {"quilchm.ini", 'C'},  {"quilxhtm.ini", 'X'},
        {"quiljh.ini", 'J'},   {"quilecl.ini", 'E'}, {"quilepub.ini", 'U'}, {"quilhlp.ini", 'H'},
        {"quildita.ini", 'D'}, {"quildbk.ini", 'B'}};
    // Applies the current choice and checks its letter; the name is taken after the last slash or
    // backslash, so a path with neither is used whole.
    auto applied = [&](const std::string& what) {
        s.clickButton(id::ApplyFileButton);
        EXPECT_TRUE(h->state().categoryOpen) << what;
        const std::string file = h->wizard.start().startFile.value_or("");
        const std::string name = file.substr(file.find_last_of("\\/") + 1);
        ASSERT_TRUE(codes.count(name)) << what << ": " << file;
        EXPECT_EQ(h->state().outputLetter, codes.at(name)) << what;
    };

    // The prompt plus three projects.
    ASSERT_EQ(s.choiceCount(id::ProjectChoice), 4);
    for (int i = 1; i < s.choiceCount(id::ProjectChoice); ++i) {
        s.selectChoice(id::ProjectChoice, i);
        applied(s.choiceString(id::ProjectChoice, i));
    }
    s.selectRadio(id::TemplateRadio);
    // The prompt plus ten templates, one for each code in the map.
    ASSERT_EQ(s.choiceCount(id::TemplateChoice), 11);
    for (int i = 1; i < s.choiceCount(id::TemplateChoice); ++i) {
        s.selectChoice(id::TemplateChoice, i);
        applied(s.choiceString(id::TemplateChoice, i));
    }
    // Applying left the local RTF copy the same as the shipped one.
    EXPECT_EQ(tree.read("qlt/local/starts/quilrtf.ini"), tree.read("qlt/system/starts/quilrtf.ini"));
}

}  // namespace
}  // namespace dudaz::testing
