// The real dialog started where no installation is found: the Start page
// says so and shows its two buttons; a folder chosen through the picker is
// opened in place. Pictures of both for a person to look at:
// <build>/shots/start-none-found.png and start-installation-chosen.png.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/choice.h>
#include <wx/filename.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "app/config_mgr.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "services/file_picker.h"
#include "services/install_root.h"
#include "support/fake_surface.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

// Answers the folder dialog with the folder the test gives.
class FolderAnswer : public FileChooser {
public:
    FileDialogAnswer chooseFile(const FileDialogRequest&) override { return {}; }
    FileDialogAnswer chooseFolder(const FileDialogRequest&) override {
        ++asked;
        return FileDialogAnswer{FileDialogAnswer::Kind::Chosen, folder, 0};
    }
    std::string folder;
    int asked = 0;
};

// The user's folders of the test; no tesselhome, and this test program lies
// in no installation tree.
std::map<std::string, std::string> userFolders(const TempTree& tree) {
    return {{"XDG_CONFIG_HOME", tree.path("xdg/config")},
            {"XDG_DATA_HOME", tree.path("xdg/data")},
            {"XDG_STATE_HOME", tree.path("xdg/state")}};
}

void screenshot(ConfigMgr& d, const std::string& name) {
    if (!wxFileName::FileExists("/usr/bin/import")) return;
    d.Refresh();
    d.Update();
    pump(20);
    const std::string dir = std::string(DUDAZ_BINARY_DIR) + "/shots";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    const std::string file = dir + "/" + name + ".png";
    if (wxFileName::FileExists(file)) wxRemoveFile(file);
    const char* const argv[] = {"/usr/bin/import", "-window", "Quillet Configuration Manager", file.c_str(),
                                nullptr};
    EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC), 0);
    EXPECT_TRUE(wxFileName::FileExists(file)) << file;
}

class NoInstallationDialog : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        const fs::path sample = fs::path(DUDAZ_SOURCE_DIR) / "sample";
        if (!fs::exists(sample / "qlt")) GTEST_SKIP() << "no sample installation";
        // The sample as a package would ship it, in a folder of its own.
        tree_.copySample("sample");
        fs::create_directories(tree_.root() / "not-one");
        env_.emplace(userFolders(tree_));
    }
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        pump(1);
    }
    ConfigMgr& open() {
        dialog_ = new ConfigMgr(Options{}, catalogue_);
        dialog_->wizard().childLink().files = &answer_;
        dialog_->wizard().setPackagedSample(tree_.path("sample"));
        dialog_->InitDialog();
        return *dialog_;
    }
    void click(int id) {
        auto* button = dialog_->controls().get<wxButton>(page::Start, id);
        ASSERT_NE(button, nullptr);
        ASSERT_TRUE(button->IsShown());
        wxCommandEvent event(wxEVT_BUTTON, id);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
    }

    TempTree tree_;
    std::optional<ScopedEnvironment> env_;
    FolderAnswer answer_;
    Catalogue catalogue_;  // the dialog's; TearDown has the dialog deleted first
    ConfigMgr* dialog_ = nullptr;
};

TEST_F(NoInstallationDialog, TheStartPageSaysSoAndOpensTheChosenFolder) {
    ConfigMgr& d = open();
    ControlSurface& s = d.surface();
    EXPECT_EQ(s.text({id::Status, page::Start}),
              "Installation not found: tesselhome is not set, there is none around the program, and none was "
              "chosen before.");
    EXPECT_TRUE(s.isShown(id::ChooseInstallationButton));
    EXPECT_TRUE(s.isShown(id::UseSampleButton));
    EXPECT_TRUE(s.isShown(id::InstallationNote));
    EXPECT_NE(s.text(id::InstallationNote).find(tree_.path("sample")), std::string::npos);
    EXPECT_EQ(s.text(id::ChooseInstallationButton), "Choose installation...");
    EXPECT_EQ(s.text(id::UseSampleButton), "Use the sample installation");
    EXPECT_EQ(s.choiceCount(id::ProjectChoice), 1);
    d.Move(0, 0);
    d.Show();
    pump(20);
    // What the page needs still fits in what the dialog gives it.
    wxWindow* panel = d.GetBookCtrl()->GetPage(page::Start);
    EXPECT_LE(panel->GetSizer()->GetMinSize().y, panel->GetClientSize().y);
    screenshot(d, "start-none-found");

    // A folder without an installation first: refused on the status line.
    answer_.folder = tree_.path("not-one");
    click(id::ChooseInstallationButton);
    EXPECT_EQ(
        s.text({id::Status, page::Start}),
        tree_.path("not-one") + " is no installation: it has no qlt/local/manager/local_qlt_settings.ini.");
    EXPECT_TRUE(s.isShown(id::ChooseInstallationButton));

    answer_.folder = tree_.path("sample");
    click(id::ChooseInstallationButton);
    EXPECT_EQ(answer_.asked, 2);
    EXPECT_EQ(s.text({id::Status, page::Start}), "Installation " + tree_.path("sample") + " opened.");
    EXPECT_FALSE(s.isShown(id::ChooseInstallationButton));
    EXPECT_FALSE(s.isShown(id::UseSampleButton));
    EXPECT_FALSE(s.isShown(id::InstallationNote));
    EXPECT_EQ(environmentValue("tesselhome"), tree_.path("sample"));
    EXPECT_EQ(lastChosenInstallation(xdgBase()), tree_.path("sample"));
    // The sample's three projects and its templates, on the real choices.
    auto* projects = d.controls().get<wxChoice>(page::Start, id::ProjectChoice);
    ASSERT_NE(projects, nullptr);
    EXPECT_EQ(projects->GetCount(), 4u);
    EXPECT_EQ(projects->GetString(1).utf8_string(), "UserGuide");
    EXPECT_GT(s.choiceCount(id::TemplateChoice), 1);
    EXPECT_GT(s.choiceCount(id::TypeChoice), 0);
    s.choiceSelect(id::ProjectChoice, 1);
    screenshot(d, "start-installation-chosen");
}

TEST_F(NoInstallationDialog, TheSampleButtonOpensTheSample) {
    ConfigMgr& d = open();
    click(id::UseSampleButton);
    EXPECT_EQ(answer_.asked, 0);
    EXPECT_EQ(d.surface().text({id::Status, page::Start}),
              "Installation " + tree_.path("sample") + " opened.");
    EXPECT_EQ(d.surface().choiceCount(id::ProjectChoice), 4);
}

// The fake surface the wizard tests use agrees with the real dialog here
// too: every control after the initialisation with no installation found.
TEST_F(NoInstallationDialog, TheFakeSurfaceStartsTheSame) {
    ConfigMgr& d = open();
    Catalogue fakeCatalogue;
    Wizard fakeWizard{fakeCatalogue};
    FakeSurface fake;
    fakeWizard.construct(Options{});
    fakeWizard.setPackagedSample(tree_.path("sample"));
    fakeWizard.attach(fake);
    fakeWizard.onInitDialog();
    int compared = 0;
    for (int identifier = id::FirstProgramId; identifier <= id::LastProgramId; ++identifier) {
        if (!d.controls().find(page::Start, identifier)) continue;
        const Ctl c = identifier == id::Status ? Ctl{identifier, page::Start} : Ctl{identifier};
        ++compared;
        EXPECT_EQ(d.surface().text(c), fake.text(c)) << identifier;
        EXPECT_EQ(d.surface().isShown(c), fake.isShown(c)) << identifier;
        EXPECT_EQ(d.surface().isEnabled(c), fake.isEnabled(c)) << identifier;
    }
    EXPECT_GT(compared, 10);
}

}  // namespace
}  // namespace dudaz::testing
