// The Start page when no installation was found: it says so, offers a folder
// dialog and the packaged sample, refuses a folder that holds no
// installation, and opens a good one in place, remembered for the next run.
// An installation that is found shows none of this.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/user_folders.h"
#include "services/file_picker.h"
#include "services/install_root.h"
#include "wizard/pages/start_page.h"
#include "wizard/wizard_harness.h"

namespace dudaz::testing {
namespace {

constexpr const char* kNoneFound =
    "Installation not found: tesselhome is not set, there is none around the program, and none was chosen "
    "before.";

// Answers the folder dialog as the test says and keeps what it was asked.
class FolderAnswers : public FileChooser {
public:
    FileDialogAnswer chooseFile(const FileDialogRequest&) override {
        ADD_FAILURE() << "no file is chosen on the Start page";
        return {};
    }
    FileDialogAnswer chooseFolder(const FileDialogRequest& request) override {
        requests.push_back(request);
        if (answers.empty()) return {};
        FileDialogAnswer answer = answers.front();
        answers.erase(answers.begin());
        return answer;
    }
    void choose(const std::string& folder) {
        answers.push_back(FileDialogAnswer{FileDialogAnswer::Kind::Chosen, folder, 0});
    }
    std::vector<FileDialogRequest> requests;
    std::vector<FileDialogAnswer> answers;
};

// A test's own installation in "inst" and the user's folders in "xdg"; no
// tesselhome: this test program lies in no installation tree, so nothing is
// found until the user chooses.
class NoInstallationFound : public ::testing::Test {
protected:
    void SetUp() override {
        tree.write("inst/" + std::string(kManagerSettingsFile), kQuietSettings, LineEnds::CrLf);
        tree.write("inst/" + std::string(kCatalogueFile), kStartPageCatalogue, LineEnds::CrLf);
        tree.write("inst/" + std::string(kProjectsFile),
                   "; projects\n[Active]\nGuide=1\n[OutputType]\n1=RTF\n[OutputDir]\n1=" +
                       tree.path("projects/guide") + "\n",
                   LineEnds::CrLf);
        tree.write("projects/guide/quilrtf.ini", "; guide\n[Options]\nOutput=Print\n", LineEnds::CrLf);
        tree.write("inst/qlt/system/starts/quilhtm.ini", "; shipped\n", LineEnds::CrLf);
        tree.makeFolder("inst/qlt/local/starts");
        tree.makeFolder("not-one/qlt");
    }
    // The dialog's start as the program goes through it, with the sample
    // the page offers (none: "").
    WizardHarness& start(const std::string& sample = {}) {
        h = std::make_unique<WizardHarness>(Options{}, false);
        h->wizard.childLink().files = &folders;
        h->wizard.setPackagedSample(sample);
        h->wizard.onInitDialog();
        return *h;
    }
    std::map<std::string, std::string> userFolders() const {
        return {{"XDG_CONFIG_HOME", tree.path("xdg/config")},
                {"XDG_DATA_HOME", tree.path("xdg/data")},
                {"XDG_STATE_HOME", tree.path("xdg/state")}};
    }

    TempTree tree;
    ScopedEnvironment env{userFolders()};
    FolderAnswers folders;
    std::unique_ptr<WizardHarness> h;
};

TEST_F(NoInstallationFound, ThePageSaysWhatWasTriedAndOffersTheChoice) {
    for (const bool withSample : {false, true}) {
        SCOPED_TRACE(withSample ? "with a packaged sample" : "without one");
        FakeSurface& s = start(withSample ? tree.path("inst") : "").surface;
        EXPECT_TRUE(h->wizard.installationMissing());
        EXPECT_EQ(s.text({id::Status, page::Start}), kNoneFound);
        EXPECT_TRUE(s.isShown(id::ChooseInstallationButton));
        EXPECT_EQ(s.text(id::ChooseInstallationButton), "Choose installation...");
        EXPECT_EQ(s.isShown(id::UseSampleButton), withSample);
        // The note says where the program looked and what a folder must hold.
        EXPECT_TRUE(s.isShown(id::InstallationNote));
        const std::string note = s.text(id::InstallationNote);
        EXPECT_EQ(
            note.rfind("No installation was found: not in the folder tesselhome names, not around the "
                       "program, not the one chosen here before. Choose the folder of an installation (it "
                       "holds qlt/local/manager/local_qlt_settings.ini)",
                       0),
            0u)
            << note;
        const std::string end = withSample ? "local_qlt_settings.ini), or use the sample installation in " +
                                                 tree.path("inst") + "."
                                           : std::string("local_qlt_settings.ini).");
        EXPECT_TRUE(note.ends_with(end)) << note;
        // Nothing to choose from yet.
        EXPECT_EQ(s.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:"}));
        EXPECT_EQ(s.choiceItems(id::TemplateChoice), (std::vector<std::string>{"Start templates for: "}));
    }
}

TEST_F(NoInstallationFound, AChosenFolderIsOpenedInPlaceAndRemembered) {
    FakeSurface& s = start().surface;
    folders.choose(tree.path("inst") + "/");
    s.clickButton(id::ChooseInstallationButton);
    ASSERT_EQ(folders.requests.size(), 1u);
    EXPECT_EQ(folders.requests[0].title, chooseInstallationTitle);

    const std::string root = tree.path("inst");
    EXPECT_EQ(s.text({id::Status, page::Start}), "Installation " + root + " opened.");
    EXPECT_FALSE(h->wizard.installationMissing());
    EXPECT_EQ(h->wizard.installationProblem(), "");
    EXPECT_FALSE(s.isShown(id::ChooseInstallationButton));
    EXPECT_FALSE(s.isShown(id::UseSampleButton));
    EXPECT_FALSE(s.isShown(id::InstallationNote));
    EXPECT_EQ(environmentValue("tesselhome"), root);
    EXPECT_EQ(lastChosenInstallation(xdgBase()), root);

    // The page is filled from the installation: its projects and templates,
    // and the Category page's types.
    EXPECT_EQ(s.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:", "Guide"}));
    EXPECT_EQ(s.choiceItems(id::TemplateChoice),
              (std::vector<std::string>{"Start templates for: ", "HTML output", "RTF output"}));
    EXPECT_EQ(s.choiceSelection(id::ProjectChoice), 0);
    EXPECT_EQ(s.choiceCount(id::TypeChoice), 3);
    EXPECT_FALSE(h->wizard.settings().useLog);

    // And works as with an installation found at the start.
    s.selectChoice(id::ProjectChoice, 1);
    EXPECT_EQ(s.text(id::StartFileText), tree.path("projects/guide/quilrtf.ini"));
    s.selectRadio(id::TemplateRadio);
    s.selectChoice(id::TemplateChoice, 1);
    EXPECT_EQ(tree.read("inst/qlt/local/starts/quilhtm.ini"), "; shipped\r\n");
    s.clickButton(id::ApplyFileButton);
    EXPECT_EQ(s.notebookPage(), page::Category);
    EXPECT_EQ(h->state().outputLetter, 'N');
}

TEST_F(NoInstallationFound, AFolderWithoutAnInstallationIsRefusedAndNothingRemembered) {
    FakeSurface& s = start().surface;
    const struct {
        const char* what;
        std::string folder;
    } refused[] = {
        {"no catalogue", tree.path("not-one")},
        {"missing", tree.path("missing")},
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.what);
        folders.choose(r.folder);
        s.clickButton(id::ChooseInstallationButton);
        EXPECT_EQ(s.text({id::Status, page::Start}),
                  r.folder + " is no installation: it has no qlt/local/manager/local_qlt_settings.ini.");
        EXPECT_TRUE(h->wizard.installationMissing());
        EXPECT_TRUE(s.isShown(id::ChooseInstallationButton));
        EXPECT_EQ(environmentValue("tesselhome"), std::nullopt);
        EXPECT_FALSE(tree.exists("xdg/config/dudaz/dudaz.ini"));
        EXPECT_EQ(s.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:"}));
    }

    // A cancelled dialog changes nothing either.
    s.clickButton(id::ChooseInstallationButton);
    EXPECT_EQ(
        s.text({id::Status, page::Start}),
        tree.path("missing") + " is no installation: it has no qlt/local/manager/local_qlt_settings.ini.");
    EXPECT_TRUE(h->wizard.installationMissing());

    // The right folder afterwards still opens.
    folders.choose(tree.path("inst"));
    s.clickButton(id::ChooseInstallationButton);
    EXPECT_EQ(s.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:", "Guide"}));
}

TEST_F(NoInstallationFound, AChoiceThatCannotBeRememberedIsStillOpenedAndSaysSo) {
    tree.write("config-is-a-file", "x");
    std::map<std::string, std::string> vars = userFolders();
    vars["XDG_CONFIG_HOME"] = tree.path("config-is-a-file");
    ScopedEnvironment unwritable{vars};
    FakeSurface& s = start().surface;
    folders.choose(tree.path("inst"));
    s.clickButton(id::ChooseInstallationButton);
    const std::string status = s.text({id::Status, page::Start});
    EXPECT_EQ(status.rfind("Installation " + tree.path("inst") + " opened. It cannot be remembered: ", 0), 0u)
        << status;
    EXPECT_NE(status.find(tree.path("config-is-a-file")), std::string::npos) << status;
    EXPECT_EQ(environmentValue("tesselhome"), tree.path("inst"));
    EXPECT_EQ(s.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:", "Guide"}));
}

TEST_F(NoInstallationFound, ThePackagedSampleIsOfferedNeverTakenSilently) {
    FakeSurface& s = start(tree.path("inst")).surface;
    // Offered, not opened.
    EXPECT_EQ(environmentValue("tesselhome"), std::nullopt);
    EXPECT_EQ(s.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:"}));

    s.clickButton(id::UseSampleButton);
    EXPECT_TRUE(folders.requests.empty());
    EXPECT_EQ(environmentValue("tesselhome"), tree.path("inst"));
    EXPECT_EQ(lastChosenInstallation(xdgBase()), tree.path("inst"));
    EXPECT_FALSE(s.isShown(id::UseSampleButton));
    EXPECT_EQ(s.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:", "Guide"}));
}

TEST_F(NoInstallationFound, TheNextRunFindsTheChoice) {
    FakeSurface& first = start().surface;
    folders.choose(tree.path("inst"));
    first.clickButton(id::ChooseInstallationButton);
    h.reset();

    // A new process: tesselhome is unset again.
    ScopedEnvironment nextRun{userFolders()};
    FakeSurface& s = start().surface;
    EXPECT_FALSE(h->wizard.installationMissing());
    EXPECT_EQ(environmentValue("tesselhome"), tree.path("inst"));
    EXPECT_EQ(s.text({id::Status, page::Start}), "");
    EXPECT_FALSE(s.isShown(id::ChooseInstallationButton));
    EXPECT_EQ(s.choiceItems(id::ProjectChoice), (std::vector<std::string>{"Current projects:", "Guide"}));

    // Once the folder is gone, the page says so and offers the choice again.
    h.reset();
    std::filesystem::rename(tree.path("inst"), tree.path("moved"));
    ScopedEnvironment thirdRun{userFolders()};
    FakeSurface& again = start().surface;
    EXPECT_TRUE(h->wizard.installationMissing());
    EXPECT_EQ(again.text({id::Status, page::Start}),
              "Installation not found: tesselhome is not set, there is none around the program, and the one "
              "chosen before, " +
                  tree.path("inst") + ", is no folder any more.");
    EXPECT_TRUE(again.isShown(id::ChooseInstallationButton));
}

// An installation found at the start (by tesselhome here; the tree around
// the program and the last choice set tesselhome the same way) shows the
// page as it always was.
TEST(InstallationFound, ThePageIsAsBefore) {
    TempTree tree{asInstallation};
    tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf);
    tree.write(kCatalogueFile, kStartPageCatalogue, LineEnds::CrLf);
    WizardHarness h({}, false);
    h.wizard.setPackagedSample(tree.path("sample"));
    h.wizard.onInitDialog();
    EXPECT_FALSE(h.wizard.installationMissing());
    EXPECT_EQ(h.surface.text({id::Status, page::Start}), "");
    EXPECT_FALSE(h.surface.isShown(id::ChooseInstallationButton));
    EXPECT_FALSE(h.surface.isShown(id::UseSampleButton));
    EXPECT_FALSE(h.surface.isShown(id::InstallationNote));
    // Choosing another is not for a run that has one.
    EXPECT_FALSE(h.wizard.useInstallation(tree.root().string()).ok());
    EXPECT_EQ(environmentValue("tesselhome"), tree.root().string());

    // tesselhome naming no folder: today's message, and no choice offered.
    ScopedEnvironment env{{"tesselhome", tree.path("nowhere")},
                          {"XDG_CONFIG_HOME", tree.path("xdg")},
                          {"XDG_DATA_HOME", tree.path("xdg-data")},
                          {"XDG_STATE_HOME", tree.path("xdg-state")}};
    WizardHarness missing;
    EXPECT_FALSE(missing.wizard.installationMissing());
    EXPECT_EQ(missing.surface.text({id::Status, page::Start}),
              "Installation not found: tesselhome names " + tree.path("nowhere") + ", which is no folder.");
    EXPECT_FALSE(missing.surface.isShown(id::ChooseInstallationButton));
    EXPECT_FALSE(missing.surface.isShown(id::UseSampleButton));
    EXPECT_FALSE(missing.surface.isShown(id::InstallationNote));
}

}  // namespace
}  // namespace dudaz::testing
