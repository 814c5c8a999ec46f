#pragma once
// Shared set-up of the GUI tests: the toolkit started once per test program,
// and a TempTree made the installation (a copy of the sample installation, or
// a tiny one made by the test) named by tesselhome.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "app/config_mgr.h"
#include "app/config_mgr_app.h"
#include "catalogue/catalogue.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"
#include "support/temp_tree.h"

namespace dudaz::testing {

namespace fs = std::filesystem;

// Starts wx for the whole program and takes it down at the end. Without a
// display every GUI test is skipped with a message rather than failing.
class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char name[] = "dudaz_gui_test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);  // wx owns the application object
        started_ = wxEntryStart(argc, argv);
        if (!started_) return;
        app::registerImageHandlers();
        // No message boxes in tests: they would wait for a click forever.
        // Log lines go to stderr; a failed wx assertion fails the test.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func, const wxString& cond,
                              const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_string().c_str(), line)
                << "wx assertion " << cond.utf8_string() << " in " << func.utf8_string() << ": "
                << msg.utf8_string();
        });
    }
    void TearDown() override {
        if (started_) wxEntryCleanup();
    }
    static bool started() { return started_; }

private:
    static inline bool started_ = false;
};

inline ::testing::Environment* const wxEnvironment = ::testing::AddGlobalTestEnvironment(new WxEnvironment);

#define REQUIRE_DISPLAY()                                                       \
    do {                                                                        \
        if (!::dudaz::testing::WxEnvironment::started())                        \
            GTEST_SKIP() << "no display: run under xvfb-run (scripts/test.sh)"; \
    } while (0)

// Lets the toolkit handle what is pending (painting, sizing, idle events).
inline void pump(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

// Copies the sample installation into the tree, so that nothing the dialog
// writes lands in the repository. False when the sample is not there.
inline bool copySample(const TempTree& tree) {
    const fs::path sample = fs::path(DUDAZ_SOURCE_DIR) / "sample";
    if (!fs::exists(sample / "qlt")) return false;
    fs::copy(sample / "qlt", tree.root() / "qlt", fs::copy_options::recursive);
    return true;
}

// Names the tree in the process environment itself: the dialog's start-up
// reads tesselhome from there, as the installed program does. The user's
// state (the journal of changes) and cache (the compiled catalogue) lie in
// the tree too, never in the home folder of whoever runs the tests.
inline void useAsInstallation(const TempTree& tree) {
    ::setenv("tesselhome", tree.root().c_str(), 1);
    ::setenv("XDG_STATE_HOME", (tree.root() / "user-state").c_str(), 1);
    ::setenv("XDG_CACHE_HOME", (tree.root() / "user-cache").c_str(), 1);
}

// The real dialog on a copy of the whole sample installation, projects
// included; the test creates the dialog and the fixture destroys it.
class SampleDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        if (!copySample(tree_)) GTEST_SKIP() << "no sample installation";
        // The registered projects live in the sample's project folders.
        const fs::path samples = fs::path(DUDAZ_SOURCE_DIR) / "sample" / "samples";
        if (fs::exists(samples)) fs::copy(samples, tree_.root() / "samples", fs::copy_options::recursive);
        // An installed tree has the folder for local copies of start templates.
        fs::create_directories(tree_.root() / "qlt" / "local" / "starts");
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

    bool send(UiEvent e, bool checked = false) {
        e.checked = checked;
        return dialog_->wizard().onEvent(e);
    }

    ControlSurface& s() { return dialog_->surface(); }
    WizardState& st() { return dialog_->wizard().state(); }

    // Shows the dialog at the screen's top left, picks the sample's
    // UserGuide project on the Start page and applies the Category page's
    // first choice, Configs, as a user would.
    void openOnConfigs() {
        dialog_ = new app::ConfigMgr(Options{}, catalogue_);
        dialog_->InitDialog();
        dialog_->Move(0, 0);
        dialog_->Show();
        pump(10);
        s().setChecked(id::ProjectRadio, true);
        send(uiEvent(UiEventKind::RadioSelected, id::ProjectRadio, page::Start), true);
        std::string choices;
        for (int project = 0; project < s().choiceCount(id::ProjectChoice) && !st().categoryOpen; ++project) {
            choices += s().choiceString(id::ProjectChoice, project) + "|";
            if (s().choiceString(id::ProjectChoice, project) != "UserGuide") continue;
            s().choiceSelect(id::ProjectChoice, project);
            send(uiEvent(UiEventKind::ChoiceChanged, id::ProjectChoice, page::Start));
            send(uiEvent(UiEventKind::ButtonClicked, id::ApplyFileButton, page::Start));
        }
        ASSERT_TRUE(st().categoryOpen) << s().text({id::Status, page::Start}) << " " << choices;
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplySelectionsButton, page::Category));
        ASSERT_EQ(st().categoryName, "Configs");
    }

    // The Action page's radio button, then Apply action.
    void action(int radio) {
        for (int attempt = 0; attempt < 2 && !st().sectionOpen; ++attempt) {
            s().setChecked(radio, true);
            send(uiEvent(UiEventKind::RadioSelected, radio, page::Action), true);
            send(uiEvent(UiEventKind::ButtonClicked, id::ApplyActionButton, page::Action));
        }
        ASSERT_TRUE(st().sectionOpen) << s().text(id::ActionStatus);
    }

    int rowOf(Ctl list, const std::string& text, int column) {
        for (int r = 0; r < s().listRowCount(list); ++r)
            if (s().listCellText(list, r, column) == text) return r;
        ADD_FAILURE() << "no row " << text;
        return -1;
    }

    // What a click on a row does: the toolkit selects it and sends the event.
    void clickRow(Ctl list, int row) {
        if (row >= 0) s().listSelectRow(list, row);
        pump(1);
    }

    TempTree tree_;
    Catalogue catalogue_;  // the dialog's; TearDown has the dialog deleted first
    app::ConfigMgr* dialog_ = nullptr;
};

}  // namespace dudaz::testing
