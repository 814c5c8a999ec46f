// The dialog at work on the sample installation: events reach the wizard and
// come back as changed controls, the page gate, placement, the real surface
// agreeing with the tests' fake on list selection events, and a picture of
// every page.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/display.h>
#include <wx/sizer.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/radiobut.h>
#include <wx/utils.h>

#include "app/config_mgr.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "support/fake_surface.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

class DialogAtWork : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        if (!copySample(tree_)) {
            // The sample installation is not there yet: a tree with only the
            // manager settings file still gives a working dialog.
            tree_.write("qlt/local/manager/local_dudaz.ini", "[Logging]\nUseLog=No\n");
        }
        useAsInstallation(tree_);
    }
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        pump(1);
        // Deleted by now, while the catalogue it refers to still lives.
        if (dialog_) {
            EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(dialog_));
        }
    }
    ConfigMgr& open(const Options& options = {}) {
        dialog_ = new ConfigMgr(options, catalogue_);
        dialog_->InitDialog();
        return *dialog_;
    }
    // What a click on a radio button does: it becomes checked, then the
    // toolkit sends its event.
    void clickRadio(int page, int id) {
        auto* radio = dialog_->controls().get<wxRadioButton>(page, id);
        ASSERT_NE(radio, nullptr);
        radio->SetValue(true);
        wxCommandEvent event(wxEVT_RADIOBUTTON, id);
        event.SetEventObject(radio);
        event.SetInt(1);
        radio->GetEventHandler()->ProcessEvent(event);
    }
    void enterPage(int pageIndex) {
        wxWindow* panel = dialog_->GetBookCtrl()->GetPage(pageIndex);
        wxMouseEvent event(wxEVT_ENTER_WINDOW);
        event.SetEventObject(panel);
        panel->GetEventHandler()->ProcessEvent(event);
    }

    TempTree tree_;
    Catalogue catalogue_;  // the dialog's; TearDown has the dialog deleted first
    ConfigMgr* dialog_ = nullptr;
};

TEST_F(DialogAtWork, StartPageRadiosSwitchTheChoicesAndTheFolderTree) {
    ConfigMgr& d = open();
    ControlSurface& s = d.surface();
    const struct {
        int radio;
        bool projects, templates, browse;
        const char* topic;
    } cases[] = {
        {id::TemplateRadio, false, true, false, "IDH_ZSelectStart"},
        {id::BrowseRadio, false, false, true, "IDH_ZBrowseStart"},
        {id::ProjectRadio, true, false, false, "IDH_ZSelectProject"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.radio);
        clickRadio(page::Start, c.radio);
        EXPECT_EQ(s.isEnabled(id::ProjectChoice), c.projects);
        EXPECT_EQ(s.isEnabled(id::TemplateChoice), c.templates);
        EXPECT_EQ(s.isEnabled(id::DirCtrl), c.browse);
        EXPECT_EQ(d.wizard().topics().start, c.topic);
    }
}

TEST_F(DialogAtWork, ActionRadioSetsTheActionAndTheSectionNameFields) {
    ConfigMgr& d = open();
    ControlSurface& s = d.surface();
    clickRadio(page::Action, id::AddVNSectRadio);
    EXPECT_EQ(d.wizard().state().selection.action, ActionCode::AddVNSect);
    EXPECT_TRUE(s.isEnabled(id::NewSectionInput));
    EXPECT_FALSE(s.isEnabled(id::RenameSectionInput));
    clickRadio(page::Action, id::RenSectRadio);
    EXPECT_EQ(d.wizard().state().selection.action, ActionCode::RenSect);
    EXPECT_FALSE(s.isEnabled(id::NewSectionInput));
    EXPECT_TRUE(s.isEnabled(id::RenameSectionInput));
    EXPECT_FALSE(s.isChecked(id::AddVNSectRadio));
}

TEST_F(DialogAtWork, AClosedPageTurnsBackToTheLastPageEntered) {
    ConfigMgr& d = open();
    wxBookCtrlBase* book = d.GetBookCtrl();
    // Clicking the Finish tab shows it until the pointer enters it.
    book->SetSelection(page::Finish);
    EXPECT_EQ(book->GetSelection(), page::Finish);
    enterPage(page::Finish);
    EXPECT_EQ(book->GetSelection(), page::Start);

    // Preferences is always open, but it is not the page to return to.
    book->SetSelection(page::Preferences);
    enterPage(page::Preferences);
    EXPECT_EQ(book->GetSelection(), page::Preferences);
    EXPECT_EQ(d.wizard().topics().preferences, "IDH_ZTextColors");
    book->SetSelection(page::Section);
    enterPage(page::Section);
    EXPECT_EQ(book->GetSelection(), page::Start);

    // Entering the Start page's background resets its help topic.
    clickRadio(page::Start, id::TemplateRadio);
    enterPage(page::Start);
    EXPECT_EQ(d.wizard().topics().start, "IDH_ZSelectProject");
}

// One step of the list-selection script, run on both surfaces.
struct ListStep {
    enum Op { Select, Deselect, Clear, Append } op;
    int row = -1;
};

std::vector<UiEvent> runListScript(ControlSurface& s, const std::vector<ListStep>& steps) {
    std::vector<UiEvent> seen;
    s.setEventSink([&seen](const UiEvent& e) {
        seen.push_back(e);
        return true;
    });
    const Ctl list{id::SectionList, page::Section};
    s.listSetColumns(list, {{"Name", 180}, {"Purpose", 200}});
    s.listClear(list);
    for (const ListStep& step : steps) {
        switch (step.op) {
        case ListStep::Select:
            s.listSelectRow(list, step.row);
            break;
        case ListStep::Deselect:
            s.listDeselect(list);
            break;
        case ListStep::Clear:
            s.listClear(list);
            break;
        case ListStep::Append:
            s.listAppendRow(list, {"Row" + std::to_string(s.listRowCount(list)), "purpose"});
            break;
        }
    }
    return seen;
}

TEST_F(DialogAtWork, RealAndFakeSurfacesAgreeOnProgrammaticListSelection) {
    ConfigMgr& d = open();
    using S = ListStep;
    const std::vector<ListStep> steps = {
        {S::Append},     {S::Append}, {S::Append},    {S::Select, 1},  // an event
        {S::Select, 1},                                                // already selected: none
        {S::Select, 0},                                                // an event for the new row only
        {S::Deselect},                                                 // none
        {S::Select, 0},                                                // selected again: an event
        {S::Select, 7},                                                // out of range: ignored
        {S::Select, -1},                                               // ignored
        {S::Clear},      {S::Append}, {S::Select, 0},                  // a fresh list: an event
    };

    ControlSurface& real = d.surface();
    const std::vector<UiEvent> realEvents = runListScript(real, steps);
    FakeSurface fake;
    const std::vector<UiEvent> fakeEvents = runListScript(fake, steps);

    ASSERT_EQ(realEvents.size(), 4u);
    ASSERT_EQ(fakeEvents.size(), realEvents.size());
    for (size_t i = 0; i < realEvents.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(realEvents[i].kind, UiEventKind::ListItemSelected);
        EXPECT_EQ(fakeEvents[i].kind, realEvents[i].kind);
        EXPECT_EQ(fakeEvents[i].id, realEvents[i].id);
        EXPECT_EQ(fakeEvents[i].page, realEvents[i].page);
        EXPECT_EQ(fakeEvents[i].row, realEvents[i].row);
    }
    EXPECT_EQ(real.listSelectedRow({id::SectionList, page::Section}), 0);
    EXPECT_EQ(fake.listSelectedRow({id::SectionList, page::Section}), 0);
}

TEST_F(DialogAtWork, OtherProgrammaticChangesSendNothing) {
    ConfigMgr& d = open();
    ControlSurface& s = d.surface();
    std::vector<UiEvent> seen;
    s.setEventSink([&seen](const UiEvent& e) {
        seen.push_back(e);
        return true;
    });
    s.setText(id::SectionMatchInput, "P*");
    s.setChecked(id::CategoryRadio, true);
    s.setChecked({id::Shared10199, page::Section}, true);
    s.choiceSelect(id::TypeChoice, 0);
    s.treeClear(id::CategoryTree);
    const TreeItem root = s.treeAddItem(id::CategoryTree, NoTreeItem, "root", 0);
    const TreeItem item = s.treeAddItem(id::CategoryTree, root, "Tables", 42);
    s.treeSelect(id::CategoryTree, item);
    s.setColour(id::SystemIniPicker, {1, 2, 3});
    s.notebookSelect(page::Preferences);
    s.dirSetPath(tree_.root().string());
    pump(2);
    EXPECT_TRUE(seen.empty()) << seen.size() << " events, first id " << seen.front().id;

    // And what they changed reads back.
    EXPECT_EQ(s.text(id::SectionMatchInput), "P*");
    EXPECT_TRUE(s.isChecked(id::CategoryRadio));
    EXPECT_FALSE(s.isChecked(id::TypeRadio));
    EXPECT_EQ(s.treeSelectedData(id::CategoryTree), 42);
    EXPECT_EQ(s.colour(id::SystemIniPicker), (Rgb{1, 2, 3}));
    EXPECT_EQ(s.notebookPage(), page::Preferences);
    EXPECT_EQ(s.dirPath(), tree_.root().string());
}

TEST_F(DialogAtWork, SharedIdentifiersAreTellApartByTheirPage) {
    ConfigMgr& d = open();
    ControlSurface& s = d.surface();
    s.setText({id::Status, page::Finish}, "finish message");
    s.setText({id::Status, page::Start}, "start message");
    EXPECT_EQ(s.text({id::Status, page::Finish}), "finish message");
    EXPECT_EQ(s.text({id::Status, page::Start}), "start message");
    EXPECT_EQ(s.text({id::Status, page::Setting}), "");
    // Without its page a shared id reaches no control.
    s.setText(id::Status, "lost");
    EXPECT_EQ(s.text(id::Status), "");
    EXPECT_EQ(s.text({id::Shared10199, page::Finish}), "Add content of this section to file:");
    EXPECT_EQ(s.text({id::Shared10199, page::Section}), "Add old name to [FormatAliases]");
    // An '&' in a label is shown, not taken as a mnemonic.
    s.setText(id::FinishSectionText, "Tables & Figures");
    s.setText(id::SectionPrompt, "A & B");
    EXPECT_EQ(s.text(id::SectionPrompt), "A & B");
}

TEST_F(DialogAtWork, EndingTheDialogRecordsTheCode) {
    ConfigMgr& d = open();
    d.Show();
    d.surface().endModal(0);
    EXPECT_EQ(d.endCode(), 0);
    EXPECT_FALSE(d.IsShown());
}

TEST_F(DialogAtWork, TheWizardEndsTheModalLoopWithItsCode) {
    ConfigMgr& d = open();
    // What child mode does after writing its answer: the wizard asks the
    // surface to end the dialog while it runs modally.
    d.CallAfter([&d] { d.surface().endModal(0); });
    EXPECT_EQ(d.ShowModal(), 0);
    EXPECT_EQ(d.endCode(), 0);
    EXPECT_FALSE(d.IsShown());
}

class DialogPlacement : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
    void TearDown() override { pump(1); }  // a destroyed dialog goes while its catalogue lives
    TempTree tree_;
    Catalogue catalogue_;
};

TEST_F(DialogPlacement, NothingStoredCentresTheDialog) {
    useAsInstallation(tree_);
    auto* d = new ConfigMgr(Options{}, catalogue_);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxRect r = d->GetRect();
    EXPECT_NEAR(r.x + r.width / 2, screen.x + screen.width / 2, 2);
    EXPECT_NEAR(r.y + r.height / 2, screen.y + screen.height / 2, 2);
    d->Destroy();
}

TEST_F(DialogPlacement, StoredPlacementIsUsedAndTheFinalOneSaved) {
    tree_.write("qlt/local/manager/local_dudaz.ini",
                "[Logging]\r\nUseLog=No\r\n[Placement]\r\nPosX=100\r\nPosY=50\r\n"
                "SizeX=600\r\nSizeY=800\r\n");
    useAsInstallation(tree_);
    auto* d = new ConfigMgr(Options{}, catalogue_);
    EXPECT_EQ(d->GetPosition(), wxPoint(100, 50));
    EXPECT_EQ(d->GetSize(), wxSize(600, 800));
    d->Show();
    pump();
    d->SetSize(130, 60, 640, 820);
    pump();
    const wxRect final = d->GetRect();
    delete d;  // the destructor runs the close-time save now
    const std::string saved = tree_.read("qlt/local/manager/local_dudaz.ini");
    EXPECT_NE(saved.find("PosX=" + std::to_string(final.x)), std::string::npos) << saved;
    EXPECT_NE(saved.find("SizeX=" + std::to_string(final.width)), std::string::npos) << saved;
    EXPECT_NE(saved.find("SizeY=" + std::to_string(final.height)), std::string::npos) << saved;
}

// Pictures of every page for a person to look at: <build>/shots/page-N.png.
TEST_F(DialogAtWork, ScreenshotOfEveryPage) {
    if (!wxFileName::FileExists("/usr/bin/import")) GTEST_SKIP() << "ImageMagick's import missing";
    ConfigMgr& d = open();
    // Every page open, or the pointer resting over the dialog would turn the
    // notebook back to the Start page.
    WizardState& state = d.wizard().state();
    state.categoryOpen = state.actionOpen = state.sectionOpen = state.settingOpen = state.iniFileOpen =
        state.finishOpen = true;
    d.Move(0, 0);
    d.Show();
    pump(20);
    const std::string dir = std::string(DUDAZ_BINARY_DIR) + "/shots";
    wxFileName::Mkdir(dir, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    // The Finish page once more with the controls it hides at first, to see
    // that they fit their rows.
    const int shots = page::Count + 1;
    for (int shot = 0; shot < shots; ++shot) {
        const int p = shot < page::Count ? shot : page::Finish;
        if (shot == page::Count) {
            for (wxWindow* child : d.GetBookCtrl()->GetPage(p)->GetChildren())
                child->Show();
            d.GetBookCtrl()->GetPage(p)->Layout();
        }
        d.GetBookCtrl()->ChangeSelection(p);
        state.currentPage = p;
        d.Refresh();
        d.Update();
        pump(20);
        EXPECT_EQ(d.GetBookCtrl()->GetSelection(), p);
        // What the page needs fits in what the dialog gives it.
        if (shot < page::Count) {
            wxWindow* panel = d.GetBookCtrl()->GetPage(p);
            EXPECT_LE(panel->GetSizer()->GetMinSize().y, panel->GetClientSize().y) << "page " << p;
            EXPECT_LE(panel->GetSizer()->GetMinSize().x, panel->GetClientSize().x) << "page " << p;
        }
        const std::string file =
            dir + "/page-" + (shot < page::Count ? std::to_string(p) : std::string("6-all")) + ".png";
        if (wxFileName::FileExists(file)) wxRemoveFile(file);
        // An argument vector: no shell is involved. The window is found by its title.
        const char* const argv[] = {"/usr/bin/import", "-window", "Quillet Configuration Manager",
                                    file.c_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC), 0);
        EXPECT_TRUE(wxFileName::FileExists(file)) << file;
    }
}

}  // namespace
}  // namespace dudaz::testing
