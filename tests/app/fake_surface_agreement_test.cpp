// The fake surface the wizard tests run on must start where the real dialog
// starts: every control's text, shown, enabled and checked state, right after
// the dialog is created and again after its initialisation event. A control
// added to the dialog or changed there without the fake shows up here.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/config_mgr.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "support/fake_surface.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

std::string stateOf(const ControlSurface& s, Ctl c) {
    std::ostringstream out;
    out << "text \"" << s.text(c) << "\"" << (s.isShown(c) ? "" : " hidden")
        << (s.isEnabled(c) ? "" : " disabled") << (s.isChecked(c) ? " checked" : "");
    return out.str();
}

// Every control the real dialog has, addressed as the wizard addresses it.
std::vector<Ctl> controlsOf(const ConfigMgr& dialog) {
    std::vector<Ctl> out;
    for (int pageIndex = 0; pageIndex < page::Count; ++pageIndex) {
        for (int identifier = id::FirstProgramId; identifier <= id::LastProgramId; ++identifier) {
            if (!dialog.controls().find(pageIndex, identifier)) continue;
            const bool shared = identifier == id::Status || identifier == id::Shared10199;
            out.push_back(shared ? Ctl{identifier, pageIndex} : Ctl{identifier});
        }
    }
    return out;
}

class FakeAgainstRealDialog : public ::testing::Test {
protected:
    void SetUp() override {
        REQUIRE_DISPLAY();
        // The same small installation for both: the settings file only.
        tree_.write("qlt/local/manager/local_dudaz.ini", "; settings\n[Logging]\nUseLog=No\n",
                    LineEnds::CrLf);
        useAsInstallation(tree_);
        dialog_ = new ConfigMgr(Options{}, realCatalogue_);
        fakeWizard_.construct(Options{});
        fakeWizard_.attach(fake_);
    }
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        pump(1);
    }

    void expectTheSame(const char* when) {
        const std::vector<Ctl> controls = controlsOf(*dialog_);
        ASSERT_GT(controls.size(), 100u);
        int differences = 0;
        for (const Ctl& c : controls) {
            const std::string real = stateOf(dialog_->surface(), c);
            const std::string fake = stateOf(fake_, c);
            if (real != fake) {
                ++differences;
                ADD_FAILURE() << when << ": control " << c.id << " on page " << c.page << "\n  real: " << real
                              << "\n  fake: " << fake;
            }
        }
        EXPECT_EQ(differences, 0) << when;
    }

    TempTree tree_;
    Catalogue realCatalogue_;
    Catalogue fakeCatalogue_;
    Wizard fakeWizard_{fakeCatalogue_};
    FakeSurface fake_;
    ConfigMgr* dialog_ = nullptr;  // a top-level window: wx deletes it after Destroy()
};

TEST_F(FakeAgainstRealDialog, EveryControlStartsTheSame) { expectTheSame("created"); }

TEST_F(FakeAgainstRealDialog, EveryControlIsTheSameAfterInitialisation) {
    dialog_->InitDialog();
    fakeWizard_.onInitDialog();
    expectTheSame("initialised");
}

}  // namespace
}  // namespace dudaz::testing
