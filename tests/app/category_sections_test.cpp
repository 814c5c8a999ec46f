// The sample installation in the real dialog: every category of the tree,
// applied with "Edit one setting in section", lists its sections; pictures
// of the coloured Section list for a person to look at.
#include <gtest/gtest.h>

#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <wx/filename.h>
#include <wx/utils.h>

#include "app/config_mgr.h"
#include "app/report_views.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

using SampleCategories = SampleDialogTest;

struct Listed {
    std::string category;  // the start file that listed them
    int rows = 0;
    std::string status;
};

TEST_F(SampleCategories, EveryCategoryListsItsSectionsForEditSet) {
    dialog_ = new ConfigMgr(Options{}, catalogue_);
    dialog_->InitDialog();
    dialog_->Move(0, 0);
    dialog_->Show();
    pump(10);
    ControlSurface& s = dialog_->surface();
    WizardState& st = dialog_->wizard().state();

    auto* tree = dialog_->controls().get<app::CategoryTree>(page::Category, id::CategoryTree);
    ASSERT_NE(tree, nullptr);
    // Every item under the hidden root, depth first.
    const std::vector<app::CategoryTree::Handle> items = tree->items();
    ASSERT_FALSE(items.empty());

    const std::string shots = std::string(DUDAZ_BINARY_DIR) + "/shots";
    wxFileName::Mkdir(shots, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
    std::map<std::string, Listed> listed;  // by category, the first start file that lists sections

    // The registered projects, then the start templates: each category's
    // sections are in some of them.
    const int projects = s.choiceCount(id::ProjectChoice) - 1;
    const int templates = s.choiceCount(id::TemplateChoice) - 1;
    for (int start = 1; start <= projects + templates; ++start) {
        const bool project = start <= projects;
        s.setChecked(project ? id::ProjectRadio : id::TemplateRadio, true);
        s.choiceSelect(project ? id::ProjectChoice : id::TemplateChoice, project ? start : start - projects);
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplyFileButton, page::Start));
        if (!st.categoryOpen) continue;
        const std::string startFile = s.text(id::StartFileText);
        s.setChecked(id::CategoryRadio, true);
        send(uiEvent(UiEventKind::RadioSelected, id::CategoryRadio, page::Category), true);

        for (const app::CategoryTree::Handle item : items) {
            const std::string name = tree->itemText(item).utf8_string();
            if (listed[name].rows > 0) continue;
            // The user's pick: the item selected, the tree's event sent.
            tree->selectItem(item);
            tree->sendSelected();
            send(uiEvent(UiEventKind::ButtonClicked, id::ApplySelectionsButton, page::Category));
            s.setChecked(id::EditSetRadio, true);
            send(uiEvent(UiEventKind::RadioSelected, id::EditSetRadio, page::Action), true);
            send(uiEvent(UiEventKind::ButtonClicked, id::ApplyActionButton, page::Action));
            // A first press may stop at duplicates; the second goes on.
            if (s.text(id::ActionStatus).find("Duplicate") != std::string::npos)
                send(uiEvent(UiEventKind::ButtonClicked, id::ApplyActionButton, page::Action));
            const int rows = st.sectionOpen ? s.listRowCount(id::SectionList) : 0;
            listed[name] = {startFile, rows, s.text(id::ActionStatus)};

            if (rows > 0 && wxFileName::FileExists("/usr/bin/import")) {
                dialog_->Refresh();
                dialog_->Update();
                pump(10);
                std::string file = shots + "/sections-" + name + ".png";
                for (char& c : file)
                    if (c == ' ') c = '_';
                const char* const argv[] = {"/usr/bin/import", "-window", "Quillet Configuration Manager",
                                            file.c_str(), nullptr};
                EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC), 0);
            }
            s.notebookSelect(page::Category);
            st.currentPage = page::Category;
        }
    }

    for (const app::CategoryTree::Handle item : items) {
        const std::string name = tree->itemText(item).utf8_string();
        const Listed& l = listed[name];
        std::cout << name << ": " << l.rows << " rows from " << l.category << "; " << l.status << "\n";
        if (name == "Content Models") {
            // No files of their own.
            EXPECT_EQ(l.status, "No ini files found for the selected category.");
        } else if (name == "Macro Names") {
            // Macro sections hold no settings to edit.
            EXPECT_EQ(l.status, "No sections found where settings can be added or edited.");
        } else {
            EXPECT_GT(l.rows, 0) << name << ": " << l.status;
        }
    }
}

}  // namespace
}  // namespace dudaz::testing
