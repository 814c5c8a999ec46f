// The keyboard's way through each page of the real dialog: Tab goes from
// control to control in reading order (row by row from the top, left to
// right within a row), and labels and buttons carry their access keys.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/panel.h>
#include <wx/statline.h>
#include <wx/stattext.h>

#include "app/config_mgr.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "wizard/access_keys.h"
#include "wizard/ids.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

constexpr int kPanels[page::Count] = {id::StartPanel,   id::CategoryPanel,    id::ActionPanel,
                                      id::SectionPanel, id::SettingPanel,     id::IniFilePanel,
                                      id::FinishPanel,  id::PreferencesPanel, id::HistoryPanel};

class TabOrder : public ::testing::Test {
protected:
    void SetUp() override { REQUIRE_DISPLAY(); }
    void TearDown() override {
        if (dialog_) dialog_->Destroy();
        pump(1);
    }
    Catalogue catalogue_;
    ConfigMgr* dialog_ = nullptr;
};

// Where a control sits on its page, and what it is for the messages.
struct Place {
    wxRect rect;
    std::string what;
};

TEST_F(TabOrder, FollowsTheLayoutOnEveryPage) {
    dialog_ = new ConfigMgr(Options{}, catalogue_);
    dialog_->InitDialog();
    dialog_->Show();
    pump(10);
    for (int page = 0; page < page::Count; ++page) {
        dialog_->surface().notebookSelect(page);
        pump(3);
        wxWindow* panel = dialog_->controls().find(page, kPanels[page]);
        ASSERT_NE(panel, nullptr) << page;
        // The panel's children in tab order (wx keeps them in that order),
        // without labels and lines, which the focus passes by.
        std::vector<Place> order;
        for (wxWindow* child : panel->GetChildren()) {
            if (!child->IsShown() || dynamic_cast<wxStaticText*>(child) || dynamic_cast<wxStaticLine*>(child))
                continue;
            const int identifier = child->GetId();
            order.push_back({child->GetRect(),
                             std::to_string(identifier) + " " +
                                 std::string(wxString(child->GetClassInfo()->GetClassName()).utf8_str())});
        }
        ASSERT_GE(order.size(), 2u) << "page " << page;
        for (std::size_t i = 1; i < order.size(); ++i) {
            const wxRect& a = order[i - 1].rect;
            const wxRect& b = order[i].rect;
            const bool sameRow = b.GetTop() < a.GetBottom() && a.GetTop() < b.GetBottom();
            if (sameRow)
                EXPECT_GT(b.GetLeft(), a.GetLeft())
                    << "page " << page << ": " << order[i].what << " comes after " << order[i - 1].what
                    << " but stands left of it";
            else
                EXPECT_GE(b.GetTop(), a.GetBottom() - 1)
                    << "page " << page << ": " << order[i].what << " comes after " << order[i - 1].what
                    << " but stands above it";
        }
    }
}

TEST_F(TabOrder, ButtonsAndLabelsShowTheirAccessKeysAndKeepThemWhenTheirTextChanges) {
    dialog_ = new ConfigMgr(Options{}, catalogue_);
    dialog_->InitDialog();
    pump(3);
    for (const AccessKey& key : accessKeys()) {
        auto* control = dialog_->controls().get<wxControl>(key.page, key.control);
        ASSERT_NE(control, nullptr) << key.control;
        // The text the page logic reads is the same; the label marks the key.
        const std::string text = dialog_->surface().text({key.control, key.page});
        EXPECT_EQ(std::string(control->GetLabel().utf8_str()), withAccessKey(text, key.letter))
            << key.control;
    }
    // A text set by the page logic keeps the key and shows an '&' as it is.
    ControlSurface& s = dialog_->surface();
    s.setText(id::ApplyActionButton, "Apply & go on");
    EXPECT_EQ(s.text(id::ApplyActionButton), "Apply & go on");
    auto* apply = dialog_->controls().get<wxButton>(page::Action, id::ApplyActionButton);
    ASSERT_NE(apply, nullptr);
    EXPECT_EQ(std::string(apply->GetLabel().utf8_str()), "&Apply && go on");
    // A control without a key shows its text as it is.
    s.setText({id::Status, page::Start}, "x & y");
    EXPECT_EQ(s.text({id::Status, page::Start}), "x & y");
}

}  // namespace
}  // namespace dudaz::testing
