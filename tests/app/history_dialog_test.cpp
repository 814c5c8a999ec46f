// Undo and redo in the real dialog on a copy of the sample installation: a
// change made up to "Finish action", then "Undo last change" and the History
// page's list and "Redo" pressed as the toolkit delivers a click, with the
// file compared byte for byte; and pictures of both pages for a person to
// look at (<build>/shots/history-*-light.png, and -dark.png when run with
// GTK_THEME=Adwaita:dark).
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/filename.h>
#include <wx/listctrl.h>
#include <wx/utils.h>

#include "app/config_mgr.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

constexpr const char* kStartFile = "samples/projects/userguide/quilhtm.ini";

class HistoryDialog : public SampleDialogTest {
protected:
    void open() { ASSERT_NO_FATAL_FAILURE(openOnConfigs()); }

    void pickRow(Ctl list, const std::string& text, int column) {
        const int row = rowOf(list, text, column);
        if (row >= 0) s().listSelectRow(list, row);
        pump(1);
    }

    // Options/Footnotes of the start file becomes EndOfTopic.
    void changeFootnotes() {
        for (int attempt = 0; attempt < 2 && !st().sectionOpen; ++attempt) {
            s().setChecked(id::EditSetRadio, true);
            send(uiEvent(UiEventKind::RadioSelected, id::EditSetRadio, page::Action), true);
            send(uiEvent(UiEventKind::ButtonClicked, id::ApplyActionButton, page::Action));
        }
        ASSERT_TRUE(st().sectionOpen) << s().text(id::ActionStatus);
        pickRow(id::SectionList, "Options", 0);
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplySectionButton, page::Section));
        pickRow(id::SettingList, "Footnotes", 0);
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplySettingButton, page::Setting));
        ASSERT_EQ(s().notebookPage(), page::IniFile) << s().text({id::Status, page::Setting});
        pickRow(id::IniList, "quilhtm", 1);
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplyIniFileButton, page::IniFile));
        ASSERT_EQ(s().notebookPage(), page::Finish) << s().text({id::Status, page::IniFile});
        pickRow(id::FinishList, "EndOfTopic", 0);
        send(uiEvent(UiEventKind::ButtonClicked, id::FinishActionButton, page::Finish));
        pump(2);
    }

    // A click on the button as the toolkit delivers it: the button's own
    // command event, which goes up to the dialog's handlers.
    void click(int pageIndex, int identifier) {
        auto* button = dialog_->controls().get<wxButton>(pageIndex, identifier);
        ASSERT_NE(button, nullptr) << identifier;
        ASSERT_TRUE(button->IsEnabled()) << identifier;
        wxCommandEvent event(wxEVT_BUTTON, identifier);
        event.SetEventObject(button);
        button->GetEventHandler()->ProcessEvent(event);
        pump(2);
    }

    static std::string theme() {
        const char* gtk = std::getenv("GTK_THEME");
        return gtk && std::strstr(gtk, "dark") ? "dark" : "light";
    }

    void shot(const std::string& name) {
        if (!wxFileName::FileExists("/usr/bin/import")) return;
        const std::string shots = std::string(DUDAZ_BINARY_DIR) + "/shots";
        wxFileName::Mkdir(shots, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        dialog_->Refresh();
        dialog_->Update();
        pump(10);
        const std::string file = shots + "/history-" + name + "-" + theme() + ".png";
        if (wxFileName::FileExists(file)) wxRemoveFile(file);
        const char* const argv[] = {"/usr/bin/import", "-window", "Quillet Configuration Manager",
                                    file.c_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC), 0);
    }
};

TEST_F(HistoryDialog, FinishThenUndoLastChangeThenRedoOnTheHistoryPage) {
    open();
    if (HasFatalFailure()) return;
    const std::string before = tree_.read(kStartFile);
    EXPECT_FALSE(s().isEnabled(id::UndoLastButton)) << "nothing recorded yet";
    EXPECT_FALSE(s().isEnabled(id::RedoButton));

    changeFootnotes();
    if (HasFatalFailure()) return;
    ASSERT_EQ(s().notebookPage(), page::Action) << s().text({id::Status, page::Finish});
    EXPECT_EQ(s().text(id::ActionStatus), "Setting edited in selected .ini file.");
    const std::string changed = tree_.read(kStartFile);
    EXPECT_NE(changed.find("Footnotes=EndOfTopic\r\n"), std::string::npos);
    EXPECT_TRUE(s().isEnabled(id::UndoLastButton));
    EXPECT_FALSE(s().isEnabled(id::RedoButton));
    shot("action-finished");

    click(page::Action, id::UndoLastButton);
    EXPECT_EQ(s().text(id::ActionStatus), "Change undone.");
    EXPECT_EQ(tree_.read(kStartFile), before);
    EXPECT_FALSE(s().isEnabled(id::UndoLastButton));
    EXPECT_TRUE(s().isEnabled(id::RedoButton));
    shot("action-undone");

    // A click on the tab: the page shows the journal as it is now (the list
    // emptied first, so that only the page's own refresh fills it).
    s().listClear(id::HistoryList);
    dialog_->GetBookCtrl()->SetSelection(page::History);
    pump(5);
    ASSERT_EQ(s().notebookPage(), page::History);
    ASSERT_EQ(s().listRowCount(id::HistoryList), 2);
    EXPECT_EQ(s().listCellText(id::HistoryList, 0, 1), "Undo of Edit one setting in section");
    EXPECT_EQ(s().listCellText(id::HistoryList, 1, 2), "Options/Footnotes");
    EXPECT_EQ(s().listCellText(id::HistoryList, 1, 3), "quilhtm.ini");
    EXPECT_EQ(s().listCellText(id::HistoryList, 1, 4), "undone");
    EXPECT_EQ(s().text(id::HistoryStatus), "Change undone.");
    s().listSelectRow(id::HistoryList, 0);
    pump(2);
    EXPECT_FALSE(s().isEnabled(id::UndoSelectedButton)) << "an undo is redone, not undone";
    EXPECT_TRUE(s().isEnabled(id::HistoryRedoButton));
    shot("list-undone");

    click(page::History, id::HistoryRedoButton);
    EXPECT_EQ(s().text(id::HistoryStatus), "Change redone.");
    EXPECT_EQ(tree_.read(kStartFile), changed);
    ASSERT_EQ(s().listRowCount(id::HistoryList), 3);
    s().listSelectRow(id::HistoryList, 0);
    pump(2);
    EXPECT_TRUE(s().isEnabled(id::UndoSelectedButton));
    shot("list-redone");

    click(page::History, id::UndoSelectedButton);
    EXPECT_EQ(s().text(id::HistoryStatus), "Change undone.");
    EXPECT_EQ(tree_.read(kStartFile), before);
}

}  // namespace
}  // namespace dudaz::testing
