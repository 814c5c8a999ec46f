// The Finish page's preview in the real dialog, on a copy of the sample
// installation: a value typed key by key shows in the diff once the typing
// pauses, in colours that read on the view's background, and Finish writes
// what the diff showed. Pictures for a person to look at:
// <build>/shots/finish-preview-*-{light,dark}.png (the dark ones when the
// test runs with GTK_THEME=Adwaita:dark, as its second CTest entry does).
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <wx/button.h>
#include <wx/filename.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include "app/config_mgr.h"
#include "catalogue/catalogue.h"
#include "edit/diff.h"
#include "gui_support.h"
#include "wizard/ids.h"
#include "wizard/view_colours.h"
#include "wizard/wizard.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

constexpr const char* kStartFile = "samples/projects/userguide/quilhtm.ini";

std::string withoutCarriageReturns(std::string text) {
    std::erase(text, '\r');
    return text;
}

std::string theme() {
    const char* gtkTheme = std::getenv("GTK_THEME");
    return gtkTheme && std::string(gtkTheme).find("dark") != std::string::npos ? "dark" : "light";
}

class FinishPreviewDialog : public SampleDialogTest {
protected:
    void open() { ASSERT_NO_FATAL_FAILURE(openOnConfigs()); }

    wxTextCtrl* textCtrl(int identifier) {
        return dynamic_cast<wxTextCtrl*>(dialog_->controls().find(page::Finish, identifier));
    }

    void clickRow(Ctl list, int row) {
        if (row >= 0) s().listSelectRow(list, row);
        pump(1);
    }
    void pick(Ctl list, int applyButton, int pageIndex, const std::string& name, int column) {
        if (s().notebookPage() != pageIndex) return;
        clickRow(list, rowOf(list, name, column));
        send(uiEvent(UiEventKind::ButtonClicked, applyButton, pageIndex));
    }

    // Types the text into the control key by key, as the toolkit reports
    // typing: one text event per key.
    void typeKeys(wxTextCtrl* control, const std::string& text) {
        control->SetFocus();
        std::string typed;
        control->SetValue("");
        for (char c : text) {
            typed += c;
            control->SetValue(wxString::FromUTF8(typed));
        }
    }

    // Lets the event loop run until the preview is no longer `shown` (the
    // pause after typing runs out); gives up after a few seconds.
    std::string waitForPreviewOtherThan(const std::string& shown) {
        for (int round = 0; round < 500 && s().text(id::PreviewView) == shown; ++round)
            pump(1);
        return s().text(id::PreviewView);
    }

    // The colour the view draws the line beginning with `start` in, against
    // the view's background.
    void expectReadableLine(const std::string& start) {
        wxTextCtrl* view = textCtrl(id::PreviewView);
        ASSERT_NE(view, nullptr);
        const wxString value = view->GetValue();
        const int at = value.Find(wxString::FromUTF8("\n" + start));
        ASSERT_NE(at, wxNOT_FOUND) << start;
        wxTextAttr style;
        ASSERT_TRUE(view->GetStyle(at + 2, style)) << start;
        ASSERT_TRUE(style.HasTextColour()) << start;
        const wxColour fg = style.GetTextColour();
        const wxColour bg = view->GetBackgroundColour();
        const double ratio =
            contrastRatio({fg.Red(), fg.Green(), fg.Blue()}, {bg.Red(), bg.Green(), bg.Blue()});
        EXPECT_GE(ratio, 4.5) << start << " on " << theme() << ": " << fg.GetAsString().utf8_string()
                              << " on " << bg.GetAsString().utf8_string();
    }

    void shot(const std::string& name) {
        if (!wxFileName::FileExists("/usr/bin/import")) return;
        const std::string shots = std::string(DUDAZ_BINARY_DIR) + "/shots";
        wxFileName::Mkdir(shots, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        dialog_->Refresh();
        dialog_->Update();
        pump(10);
        const std::string file = shots + "/finish-preview-" + name + "-" + theme() + ".png";
        const char* const argv[] = {"/usr/bin/import", "-window", "Quillet Configuration Manager",
                                    file.c_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC), 0);
    }
};

TEST_F(FinishPreviewDialog, ATypedValueIsPreviewedAndFinishWritesWhatWasShown) {
    open();
    if (HasFatalFailure()) return;
    action(id::EditSetRadio);
    pick(id::SectionList, id::ApplySectionButton, page::Section, "Options", 0);
    pick(id::SettingList, id::ApplySettingButton, page::Setting, "SplitFiles", 0);
    pick(id::IniList, id::ApplyIniFileButton, page::IniFile, "quilhtm", 1);
    ASSERT_EQ(s().notebookPage(), page::Finish) << s().text({id::Status, page::IniFile});
    EXPECT_EQ(s().text(id::PreviewLabel), "Changes to be written:");
    EXPECT_TRUE(s().isShown(id::PreviewView));
    // The page opens with the file's own value.
    const std::string opened = s().text(id::PreviewView);
    EXPECT_EQ(opened, "Nothing to change: the files already hold this.");

    wxTextCtrl* editor = textCtrl(id::NewValueInput);
    ASSERT_NE(editor, nullptr);
    typeKeys(editor, "Heading3");
    // Nothing follows before the typing pauses.
    EXPECT_EQ(s().text(id::PreviewView), opened);
    const std::string preview = waitForPreviewOtherThan(opened);
    EXPECT_NE(preview.find("\n-SplitFiles=Heading2\n+SplitFiles=Heading3\n"), std::string::npos) << preview;
    expectReadableLine("+SplitFiles=Heading3");
    expectReadableLine("-SplitFiles=Heading2");
    expectReadableLine("@@ ");
    shot("value");

    const std::string before = tree_.read(kStartFile);
    send(uiEvent(UiEventKind::ButtonClicked, id::FinishActionButton, page::Finish));
    pump(2);
    ASSERT_EQ(s().notebookPage(), page::Action) << s().text({id::Status, page::Finish});
    const std::string after = tree_.read(kStartFile);
    const std::string path = preview.substr(4, preview.find('\n') - 4);
    EXPECT_EQ(withoutCarriageReturns(unifiedDiff(path, before, after)), preview + "\n");

    // Where Finish leaves the user, the change is taken back with one press.
    auto* undo = dialog_->controls().get<wxButton>(page::Action, id::UndoLastButton);
    ASSERT_NE(undo, nullptr);
    ASSERT_TRUE(undo->IsEnabled());
    wxCommandEvent press(wxEVT_BUTTON, id::UndoLastButton);
    press.SetEventObject(undo);
    undo->GetEventHandler()->ProcessEvent(press);
    pump(2);
    EXPECT_EQ(s().text(id::ActionStatus), "Change undone.");
    EXPECT_EQ(tree_.read(kStartFile), before);
    shot("undone");
}

TEST_F(FinishPreviewDialog, TheSectionEditorAndThePreviewShareThePage) {
    open();
    if (HasFatalFailure()) return;
    action(id::EditSectRadio);
    pick(id::SectionList, id::ApplySectionButton, page::Section, "Index", 0);
    pick(id::IniList, id::ApplyIniFileButton, page::IniFile, "quilhtm", 1);
    ASSERT_EQ(s().notebookPage(), page::Finish) << s().text({id::Status, page::IniFile});
    wxTextCtrl* editor = textCtrl(id::SectionContentInput);
    wxTextCtrl* view = textCtrl(id::PreviewView);
    ASSERT_TRUE(editor && view);
    // Both take a good share of the page's height.
    const int page = dialog_->controls().find(page::Finish, id::FinishPanel)->GetClientSize().GetHeight();
    EXPECT_GE(editor->GetSize().GetHeight(), page / 6) << editor->GetSize().GetHeight() << " of " << page;
    EXPECT_GE(view->GetSize().GetHeight(), page / 6) << view->GetSize().GetHeight() << " of " << page;

    const std::string opened = s().text(id::PreviewView);
    const std::string text = withoutCarriageReturns(s().text(id::SectionContentInput));
    typeKeys(editor, text + "Columns=2\n");
    const std::string preview = waitForPreviewOtherThan(opened);
    EXPECT_NE(preview.find("\n+Columns=2\n"), std::string::npos) << preview;
    shot("content");
}

TEST_F(FinishPreviewDialog, ARefusalIsShownInsteadOfADiff) {
    open();
    if (HasFatalFailure()) return;
    action(id::EditSectRadio);
    pick(id::SectionList, id::ApplySectionButton, page::Section, "Index", 0);
    pick(id::IniList, id::ApplyIniFileButton, page::IniFile, "quilhtm", 1);
    ASSERT_EQ(s().notebookPage(), page::Finish) << s().text({id::Status, page::IniFile});
    const std::string opened = s().text(id::PreviewView);
    typeKeys(textCtrl(id::SectionContentInput), "Columns=2\n");
    const std::string preview = waitForPreviewOtherThan(opened);
    EXPECT_NE(preview.find("must begin with its head line [Index]"), std::string::npos) << preview;
    shot("refused");
}

}  // namespace
}  // namespace dudaz::testing
