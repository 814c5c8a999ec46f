// The sample installation in the real dialog, from the Start page to the
// .ini File page for "Edit one setting in section": the files of the chain
// are listed newest first under the internal default, each with the value
// it holds; a picture of the page for a person to look at.
#include <gtest/gtest.h>

#include <iostream>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/utils.h>

#include "app/config_mgr.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "edit/item_values.h"
#include "gui_support.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

using SampleEditSetting = SampleDialogTest;

TEST_F(SampleEditSetting, TheIniFilePageListsTheChainWithEachFilesValue) {
    dialog_ = new ConfigMgr(Options{}, catalogue_);
    dialog_->InitDialog();
    dialog_->Move(0, 0);
    dialog_->Show();
    pump(10);
    ControlSurface& s = dialog_->surface();
    WizardState& st = dialog_->wizard().state();

    // The first registered project that opens, the Configs category, Edit
    // one setting.
    ASSERT_GT(s.choiceCount(id::ProjectChoice), 1);
    s.setChecked(id::ProjectRadio, true);
    send(uiEvent(UiEventKind::RadioSelected, id::ProjectRadio, page::Start), true);
    for (int project = 1; project < s.choiceCount(id::ProjectChoice) && !st.categoryOpen; ++project) {
        s.choiceSelect(id::ProjectChoice, project);
        send(uiEvent(UiEventKind::ChoiceChanged, id::ProjectChoice, page::Start));
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplyFileButton, page::Start));
    }
    ASSERT_TRUE(st.categoryOpen) << s.text({id::Status, page::Start});
    send(uiEvent(UiEventKind::ButtonClicked, id::ApplySelectionsButton, page::Category));
    ASSERT_EQ(st.categoryName, "Configs");
    s.setChecked(id::EditSetRadio, true);
    send(uiEvent(UiEventKind::RadioSelected, id::EditSetRadio, page::Action), true);
    send(uiEvent(UiEventKind::ButtonClicked, id::ApplyActionButton, page::Action));
    if (s.text(id::ActionStatus).find("Duplicate") != std::string::npos) {
        s.setChecked(id::EditSetRadio, true);
        send(uiEvent(UiEventKind::RadioSelected, id::EditSetRadio, page::Action), true);
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplyActionButton, page::Action));
    }
    ASSERT_TRUE(st.sectionOpen) << s.text(id::ActionStatus);

    // The first section whose settings are listed, and its first setting.
    for (int row = 0; row < s.listRowCount(id::SectionList) && !st.iniFileOpen; ++row) {
        s.listSelectRow(id::SectionList, row);
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplySectionButton, page::Section));
        if (!st.settingOpen) continue;
        if (!st.iniFileOpen) {
            ASSERT_GT(s.listRowCount(id::SettingList), 0);
            s.listSelectRow(id::SettingList, 0);
            send(uiEvent(UiEventKind::ButtonClicked, id::ApplySettingButton, page::Setting));
        }
    }
    ASSERT_TRUE(st.iniFileOpen) << s.text({id::Status, page::Setting});
    EXPECT_EQ(s.notebookPage(), page::IniFile);
    std::cout << "[" << st.selection.section << "] " << st.selection.setting << "\n";

    // What the list must show: the same table the edit layer computes.
    const CategoryLoad* load = dialog_->wizard().categoryLoad();
    ASSERT_NE(load, nullptr);
    const ItemValues values =
        itemValuesAcrossChain(*load, {st.selection.section, st.selection.setting, false, false},
                              dialog_->wizard().start().startFile.value_or(""), st.selection.settingInfo);
    const int files = static_cast<int>(load->categoryFiles().size());
    ASSERT_GT(files, 1);
    ASSERT_EQ(s.listRowCount(id::IniList), files + 1);
    EXPECT_EQ(s.listCellText(id::IniList, 0, 0), "Internal default");
    EXPECT_EQ(s.listCellText(id::IniList, 0, 1), "");
    EXPECT_EQ(s.listCellText(id::IniList, 0, 2), values.internalDefault.value_or(""));
    for (int row = 1; row <= files; ++row) {
        const FileValue& f = values.files[files - row];
        std::cout << s.listCellText(id::IniList, row, 0) << " | " << s.listCellText(id::IniList, row, 1)
                  << " | " << s.listCellText(id::IniList, row, 2) << "\n";
        EXPECT_EQ(s.listCellText(id::IniList, row, 1), f.iniName) << row;
        EXPECT_EQ(s.listCellText(id::IniList, row, 0), f.scope) << row;
        EXPECT_EQ(s.listCellText(id::IniList, row, 2), f.value) << row;
    }
    // The setting was picked from the files: some file holds it, and the
    // value shown on the Setting page is the one of the file that wins.
    ASSERT_GE(values.winner, 0);
    EXPECT_EQ(values.files[values.winner].value, st.currentValue);
    // The last row is the first file loaded, the start file.
    const IniFileInfo& first = *load->categoryFiles().front();
    EXPECT_EQ(s.listCellText(id::IniList, files, 1), first.name);

    if (wxFileName::FileExists("/usr/bin/import")) {
        const std::string shots = std::string(DUDAZ_BINARY_DIR) + "/shots";
        wxFileName::Mkdir(shots, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        dialog_->Refresh();
        dialog_->Update();
        pump(10);
        const std::string file = shots + "/inifile-editset.png";
        const char* const argv[] = {"/usr/bin/import", "-window", "Quillet Configuration Manager",
                                    file.c_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC), 0);
    }
}

}  // namespace
}  // namespace dudaz::testing
