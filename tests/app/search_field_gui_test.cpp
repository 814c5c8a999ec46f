// The search above the notebook in the real dialog: its controls start as
// the fake surface's do, and words typed into the real field with the
// keyboard list results that Enter carries the dialog to.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <sstream>
#include <string>

#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include "gui_support.h"
#include "support/fake_surface.h"
#include "wizard/ids.h"
#include "wizard/search_field.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

constexpr int kSearchControls[] = {id::SearchLabel, id::SearchInput, id::SearchResults, id::SearchStatus};

std::string stateOf(const ControlSurface& s, Ctl c) {
    std::ostringstream out;
    out << "text \"" << s.text(c) << "\"" << (s.isShown(c) ? "" : " hidden")
        << (s.isEnabled(c) ? "" : " disabled") << " rows " << s.listRowCount(c);
    return out.str();
}

// What the command prints on its standard output.
std::string outputOf(const std::string& command) {
    std::string out;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe))
            out += buffer;
        ::pclose(pipe);
    }
    return out;
}

// Waits (a guard against a hang, not a measurement) until the condition holds.
template <class Condition>
bool pumpUntil(Condition condition, int rounds = 200) {
    for (int i = 0; i < rounds && !condition(); ++i)
        pump(1);
    return condition();
}

class SearchFieldDialog : public SampleDialogTest {
protected:
    std::string userGuide() const {
        return (tree_.root() / "samples/projects/userguide/quilhtm.ini").string();
    }

    // The dialog opened on the user guide's start file, shown, on the
    // Category page.
    void open() {
        Options o;
        o.start = userGuide();
        dialog_ = new ConfigMgr(o, catalogue_);
        dialog_->InitDialog();
        dialog_->Show();
        pump(20);
        ASSERT_EQ(dialog_->wizard().state().currentPage, page::Category);
        // Without a window manager the keyboard goes to the window focused by hand.
        if (!wxFileName::FileExists("/usr/bin/xdotool")) GTEST_SKIP() << "xdotool missing";
        const std::string windows =
            outputOf("xdotool search --onlyvisible --pid " + std::to_string(::getpid()) +
                     " --name 'Quillet Configuration Manager'");
        const std::string window = windows.substr(0, windows.find('\n'));
        ASSERT_FALSE(window.empty()) << "the dialog's window is not on the display";
        outputOf("xdotool windowfocus --sync " + window);
        pump(5);
    }
    wxTextCtrl* field() const { return dynamic_cast<wxTextCtrl*>(dialog_->controls().find(id::SearchInput)); }
    ControlSurface& s() { return dialog_->surface(); }
};

TEST_F(SearchFieldDialog, ControlsStartAsTheFakeSurfaceSays) {
    Catalogue fakeCatalogue;
    Wizard fakeWizard{fakeCatalogue};
    FakeSurface fake;
    fakeWizard.construct(Options{});
    fakeWizard.attach(fake);
    dialog_ = new ConfigMgr(Options{}, catalogue_);
    for (const char* when : {"created", "initialised"}) {
        for (int control : kSearchControls) {
            ASSERT_NE(dialog_->controls().find(control), nullptr) << control;
            EXPECT_EQ(stateOf(s(), control), stateOf(fake, control)) << when << ": control " << control;
        }
        dialog_->InitDialog();
        fakeWizard.onInitDialog();
    }
    EXPECT_EQ(s().text(id::SearchLabel), "Find:");
    // The row sits above the notebook, first in the tab order.
    wxWindow* book = dialog_->GetBookCtrl();
    EXPECT_LT(dialog_->controls().find(id::SearchInput)->GetPosition().y, book->GetPosition().y);
    const wxWindowList& children = dialog_->GetChildren();
    EXPECT_LT(children.IndexOf(dialog_->controls().find(id::SearchInput)), children.IndexOf(book));
}

TEST_F(SearchFieldDialog, WordsTypedListResultsAndEnterCarriesTheDialogThere) {
    open();
    if (IsSkipped() || HasFatalFailure()) return;
    wxUIActionSimulator keys;
    // Ctrl+F from the page puts the focus in the field.
    dialog_->controls().find(id::ApplySelectionsButton)->SetFocus();
    pump(5);
    keys.Char('f', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return wxWindow::FindFocus() == field(); }))
        << "Ctrl+F did not reach the field";

    keys.Text("note leftindent");
    ASSERT_TRUE(pumpUntil([&] { return s().text(id::SearchInput) == "note leftindent"; }));
    pump(5);
    ASSERT_TRUE(s().isShown(id::SearchResults));
    ASSERT_GE(s().listRowCount(id::SearchResults), 1);
    EXPECT_EQ(s().listCellText(id::SearchResults, 0, 1), "Note");
    EXPECT_EQ(s().listCellText(id::SearchResults, 0, 2), "LeftIndent");
    EXPECT_EQ(s().listCellText(id::SearchResults, 0, 4), "ugformats.ini: 12");
    // Shown below the field, above the notebook.
    wxWindow* results = dialog_->controls().find(id::SearchResults);
    EXPECT_GT(results->GetSize().y, 20);
    EXPECT_LT(results->GetPosition().y, dialog_->GetBookCtrl()->GetPosition().y);

    keys.Char(WXK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return dialog_->wizard().state().currentPage == page::Finish; }))
        << s().text(id::SearchStatus);
    EXPECT_EQ(s().notebookPage(), page::Finish);
    EXPECT_EQ(s().text(id::FinishSettingText), "LeftIndent=12");
    EXPECT_EQ(s().text(id::CurrentIniText).find("ugformats") != std::string::npos, true)
        << s().text(id::CurrentIniText);
    EXPECT_FALSE(s().isShown(id::SearchResults));
    pump(5);
    EXPECT_EQ(wxWindow::FindFocus(), dialog_->controls().find(id::NewValueInput));
}

TEST_F(SearchFieldDialog, DownThenEnterInTheListAndEscapeHidesIt) {
    open();
    if (IsSkipped() || HasFatalFailure()) return;
    field()->SetFocus();
    pump(5);
    wxUIActionSimulator keys;
    keys.Text("leftindent");
    ASSERT_TRUE(pumpUntil([&] { return s().listRowCount(id::SearchResults) > 2; }));

    // Escape hides the list and leaves the dialog open.
    keys.Char(WXK_ESCAPE);
    ASSERT_TRUE(pumpUntil([&] { return !s().isShown(id::SearchResults); }));
    EXPECT_TRUE(dialog_->IsShown());
    EXPECT_EQ(dialog_->endCode(), -1);

    // Ctrl+F lists what the field holds again; Down goes to the list's
    // first row, Down again to the second, and Enter there takes that one.
    EXPECT_EQ(s().text(id::SearchInput), "leftindent");
    keys.Char('f', wxMOD_CONTROL);
    ASSERT_TRUE(pumpUntil([&] { return s().isShown(id::SearchResults); }));
    keys.Char(WXK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return s().listSelectedRow(id::SearchResults) == 0; }));
    keys.Char(WXK_DOWN);
    ASSERT_TRUE(pumpUntil([&] { return s().listSelectedRow(id::SearchResults) == 1; }));
    const SearchResult second = dialog_->wizard().search().results()[1];
    keys.Char(WXK_RETURN);
    ASSERT_TRUE(pumpUntil([&] { return dialog_->wizard().state().currentPage == page::Finish; }))
        << s().text(id::SearchStatus);
    EXPECT_EQ(dialog_->wizard().state().selection.section, second.section);
    EXPECT_EQ(dialog_->wizard().state().selection.setting, second.setting);
}

}  // namespace
}  // namespace dudaz::testing
