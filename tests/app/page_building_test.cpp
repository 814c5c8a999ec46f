// The dialog that shows its Start page before it builds the other pages
// (PageBuilding::StartFirst, as the program opens it) ends up as the dialog
// that builds every page first: the same controls in the same order and
// places, with the same texts, states, lists, names for assistive technology
// and access keys; and the other pages are there whenever anything needs
// them (an event, a look-up of one of their controls).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dataview.h>
#include <wx/dirctrl.h>
#include <wx/imaglist.h>
#include <wx/mimetype.h>
#include <wx/radiobut.h>
#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/config_mgr.h"
#include "app/file_icons.h"
#include "app/pages.h"
#include "gui_support.h"
#include "wizard/ids.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;
using app::PageBuilding;

std::string utf8(const wxString& s) { return s.utf8_string(); }

// A window's identifier; those the library gives (below zero) differ from
// one dialog to the next.
std::string shownId(const wxWindow* w) { return w->GetId() < 0 ? "auto" : std::to_string(w->GetId()); }

// One line per window below `w`, in the order of its children (the tab
// order): what it is, where it stands and what it shows.
void describe(wxWindow* w, const std::string& path, std::vector<std::string>& out) {
    int index = 0;
    for (wxWindow* child : w->GetChildren()) {
        std::ostringstream line;
        const std::string here = path + "/" + std::to_string(index++);
        const wxRect r = child->GetRect();
        line << here << " " << utf8(child->GetClassInfo()->GetClassName()) << " id=" << shownId(child)
             << " label=\"" << utf8(child->GetLabel()) << "\" shown=" << child->IsShown()
             << " enabled=" << child->IsThisEnabled() << " rect=" << r.x << "," << r.y << "," << r.width
             << "x" << r.height
             << " fg=" << utf8(child->GetForegroundColour().GetAsString(wxC2S_HTML_SYNTAX));
        if (auto* text = dynamic_cast<wxTextCtrl*>(child))
            line << " value=\"" << utf8(text->GetValue()) << "\"";
        if (auto* choice = dynamic_cast<wxChoice*>(child)) {
            line << " selection=" << choice->GetSelection() << " items=";
            for (unsigned i = 0; i < choice->GetCount(); ++i)
                line << "|" << utf8(choice->GetString(i));
        }
        if (auto* radio = dynamic_cast<wxRadioButton*>(child)) line << " checked=" << radio->GetValue();
        if (auto* check = dynamic_cast<wxCheckBox*>(child)) line << " checked=" << check->GetValue();
        if (auto* picker = dynamic_cast<wxColourPickerCtrl*>(child))
            line << " colour=" << utf8(picker->GetColour().GetAsString(wxC2S_HTML_SYNTAX));
        if (auto* view = dynamic_cast<wxDataViewCtrl*>(child)) {
            line << " columns=";
            for (unsigned i = 0; i < view->GetColumnCount(); ++i)
                line << "|" << utf8(view->GetColumn(i)->GetTitle()) << ":" << view->GetColumn(i)->GetWidth();
            wxDataViewItemArray rows;
            if (view->GetModel()) view->GetModel()->GetChildren(wxDataViewItem(), rows);
            line << " rows=" << rows.size();
        }
#ifdef __WXGTK__
        if (auto* widget = static_cast<GtkWidget*>(child->GetHandle())) {
            AtkObject* accessible = gtk_widget_get_accessible(widget);
            const char* name = accessible ? atk_object_get_name(accessible) : nullptr;
            line << " a11y=\"" << (name ? name : "") << "\"";
            if (GTK_IS_LABEL(widget))
                line << " mnemonic=" << gtk_label_get_mnemonic_keyval(GTK_LABEL(widget));
        }
#endif
        out.push_back(line.str());
        describe(child, here, out);
    }
}

// The whole dialog, each page described while it is the page shown.
std::vector<std::string> describeDialog(ConfigMgr& d) {
    std::vector<std::string> out;
    wxBookCtrlBase* book = d.GetBookCtrl();
    for (size_t page = 0; page < book->GetPageCount(); ++page) {
        book->ChangeSelection(page);
        pump(3);
        out.push_back("page " + std::to_string(page) + " \"" + utf8(book->GetPageText(page)) + "\"");
        describe(book->GetPage(page), "page" + std::to_string(page), out);
    }
    book->ChangeSelection(0);
    pump(3);
    const wxSize size = d.GetSize();
    out.push_back("dialog " + std::to_string(size.x) + "x" + std::to_string(size.y));
    // The search row above the notebook, and the notebook's place.
    for (wxWindow* child : d.GetChildren()) {
        const wxRect r = child->GetRect();
        out.push_back("top " + utf8(child->GetClassInfo()->GetClassName()) + " id=" + shownId(child) +
                      " shown=" + std::to_string(child->IsShown()) + " rect=" + std::to_string(r.x) + "," +
                      std::to_string(r.y) + "," + std::to_string(r.width) + "x" + std::to_string(r.height));
    }
    return out;
}

bool pageHasControls(ConfigMgr& d, int page) {
    return !d.GetBookCtrl()->GetPage(page)->GetChildren().empty();
}

// The columns of a list of the dialog; -1 when there is no such list.
int columnCount(ConfigMgr& d, int page, int list) {
    auto* view =
        dynamic_cast<wxDataViewCtrl*>(page < 0 ? d.controls().find(list) : d.controls().find(page, list));
    return view ? static_cast<int>(view->GetColumnCount()) : -1;
}

class StartFirstDialog : public SampleDialogTest {
protected:
    // A dialog shown modally, as the program shows it, until its pages are
    // all built; it is then shown again without a modal loop.
    void showStartFirstModally() {
        dialog_ = new ConfigMgr(Options{}, catalogue_, nullptr, id::Dialog, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, app::kConfigMgrStyle, PageBuilding::StartFirst);
        ASSERT_TRUE(dialog_->pagesPending());
        // Before it is shown: the Start page only, the others empty.
        EXPECT_TRUE(pageHasControls(*dialog_, page::Start));
        for (int page = page::Start + 1; page < page::Count; ++page)
            EXPECT_FALSE(pageHasControls(*dialog_, page)) << page;
        EXPECT_EQ(dialog_->GetBookCtrl()->GetPageCount(), static_cast<size_t>(page::Count));
        dialog_->Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
            event.Skip();
            if (dialog_->IsModal() && !dialog_->pagesPending()) dialog_->EndModal(7);
        });
        dialog_->Move(0, 0);
        EXPECT_EQ(dialog_->ShowModal(), 7);
        dialog_->Show();
        pump(10);
    }

    Catalogue secondCatalogue_;  // outlives the dialogs, as the fixture's own
};

// Both dialogs on the same copy of the sample (which stores the dialog's
// size, as every installation does once the dialog was closed).
TEST_F(StartFirstDialog, StartFirstEndsAsAllFirst) {
    showStartFirstModally();
    EXPECT_FALSE(dialog_->pagesPending());
    for (int page = 0; page < page::Count; ++page)
        EXPECT_TRUE(pageHasControls(*dialog_, page)) << page;
    const std::vector<std::string> later = describeDialog(*dialog_);
    const WizardState laterState = st();
    dialog_->Destroy();
    pump(1);

    // A catalogue of its own: the dialog reads the installation's into it.
    dialog_ = new ConfigMgr(Options{}, secondCatalogue_);
    EXPECT_FALSE(dialog_->pagesPending());
    dialog_->InitDialog();
    dialog_->Move(0, 0);
    dialog_->Show();
    pump(10);
    const std::vector<std::string> first = describeDialog(*dialog_);

    ASSERT_GT(first.size(), 150u);
    ASSERT_EQ(later.size(), first.size());
    for (size_t i = 0; i < first.size(); ++i)
        EXPECT_EQ(later[i], first[i]);
    EXPECT_EQ(laterState.currentPage, st().currentPage);
    EXPECT_EQ(laterState.startOpen, st().startOpen);
    EXPECT_EQ(laterState.categoryOpen, st().categoryOpen);
}

// The pages work as before once built: the user's first step on the Start
// page leads to the Category page, filled.
TEST_F(StartFirstDialog, ProjectAppliedAfterStartFirst) {
    showStartFirstModally();
    s().setChecked(id::ProjectRadio, true);
    send(uiEvent(UiEventKind::RadioSelected, id::ProjectRadio, page::Start), true);
    for (int project = 0; project < s().choiceCount(id::ProjectChoice) && !st().categoryOpen; ++project) {
        if (s().choiceString(id::ProjectChoice, project) != "UserGuide") continue;
        s().choiceSelect(id::ProjectChoice, project);
        send(uiEvent(UiEventKind::ChoiceChanged, id::ProjectChoice, page::Start));
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplyFileButton, page::Start));
    }
    ASSERT_TRUE(st().categoryOpen) << s().text({id::Status, page::Start});
    EXPECT_EQ(s().notebookPage(), page::Category);
    EXPECT_GT(s().choiceCount(id::TypeChoice), 0);
}

// Anything that needs a control of another page before the first paint
// gets it: a look-up builds the pages, and an event the dialog hands to the
// page logic builds and fills them first.
TEST_F(StartFirstDialog, ControlsOfOtherPagesAreThereWhenNeeded) {
    dialog_ = new ConfigMgr(Options{}, catalogue_, nullptr, id::Dialog, wxEmptyString, wxDefaultPosition,
                            wxDefaultSize, app::kConfigMgrStyle, PageBuilding::StartFirst);
    ASSERT_TRUE(dialog_->pagesPending());
    // The Start page's own controls are found without building anything.
    EXPECT_NE(dialog_->controls().find(page::Start, id::ApplyFileButton), nullptr);
    EXPECT_TRUE(dialog_->pagesPending());
    wxWindow* finishList = dialog_->controls().find(page::Finish, id::FinishList);
    EXPECT_NE(finishList, nullptr);
    EXPECT_FALSE(dialog_->pagesPending());
    for (int page = 0; page < page::Count; ++page)
        EXPECT_TRUE(pageHasControls(*dialog_, page)) << page;
    dialog_->InitDialog();
    // Filled as by the initialisation event.
    EXPECT_EQ(columnCount(*dialog_, page::Finish, id::FinishList), 2);
    EXPECT_GT(s().choiceCount(id::TypeChoice), 0);
    dialog_->Destroy();
    dialog_ = nullptr;
    pump(1);

    dialog_ = new ConfigMgr(Options{}, catalogue_, nullptr, id::Dialog, wxEmptyString, wxDefaultPosition,
                            wxDefaultSize, app::kConfigMgrStyle, PageBuilding::StartFirst);
    dialog_->InitDialog();  // the Start page's part only
    ASSERT_TRUE(dialog_->pagesPending());
    EXPECT_GT(s().choiceCount(id::ProjectChoice), 1);
    // Typing in the search field reaches the page logic through the dialog.
    wxWindow* field = dialog_->FindWindow(id::SearchInput);
    ASSERT_NE(field, nullptr);
    wxCommandEvent typed(wxEVT_TEXT, id::SearchInput);
    typed.SetEventObject(field);
    typed.SetString("x");
    field->GetEventHandler()->ProcessEvent(typed);
    EXPECT_FALSE(dialog_->pagesPending());
    EXPECT_EQ(columnCount(*dialog_, page::Section, id::SectionList), 2);
    EXPECT_EQ(columnCount(*dialog_, -1, id::SearchResults), 5);
    EXPECT_GT(s().choiceCount(id::TypeChoice), 0);
}

// The Start page first only when it is the page the dialog opens on and the
// stored size, not the pages, decides the dialog's size.
TEST_F(StartFirstDialog, AllFirstWithStartFileOrWithoutStoredSize) {
    Options withStart;
    withStart.start = (tree_.root() / "qlt" / "local" / "manager" / "local_dudaz.ini").string();
    dialog_ = new ConfigMgr(withStart, catalogue_, nullptr, id::Dialog, wxEmptyString, wxDefaultPosition,
                            wxDefaultSize, app::kConfigMgrStyle, PageBuilding::StartFirst);
    EXPECT_FALSE(dialog_->pagesPending());
    for (int page = 0; page < page::Count; ++page)
        EXPECT_TRUE(pageHasControls(*dialog_, page)) << page;
    dialog_->Destroy();
    dialog_ = nullptr;
    pump(1);

    // The same installation without a stored placement.
    const std::filesystem::path settings = tree_.root() / "qlt" / "local" / "manager" / "local_dudaz.ini";
    std::string text = tree_.read("qlt/local/manager/local_dudaz.ini");
    for (const char* key : {"SizeX=", "SizeY=", "PosX=", "PosY="}) {
        const size_t at = text.find(std::string("\n") + key);
        ASSERT_NE(at, std::string::npos) << key;
        text.insert(at + 1, ";");
    }
    std::ofstream(settings, std::ios::binary) << text;
    dialog_ = new ConfigMgr(Options{}, catalogue_, nullptr, id::Dialog, wxEmptyString, wxDefaultPosition,
                            wxDefaultSize, app::kConfigMgrStyle, PageBuilding::StartFirst);
    EXPECT_FALSE(dialog_->pagesPending());
    for (int page = 0; page < page::Count; ++page)
        EXPECT_TRUE(pageHasControls(*dialog_, page)) << page;
}

// The directory control's icons are made without reading the MIME database,
// which is read as before when something asks it.
TEST(FileIcons, MimeDatabaseReadAfterTheIcons) {
    REQUIRE_DISPLAY();
    app::prepareFileIcons();
    ASSERT_NE(wxTheFileIconsTable, nullptr);
    EXPECT_GE(wxTheFileIconsTable->GetSmallImageList()->GetImageCount(), 9);
    if (!std::filesystem::exists("/usr/share/mime/globs2")) GTEST_SKIP() << "no MIME database on this system";
    wxArrayString types;
    EXPECT_GT(wxTheMimeTypesManager->EnumAllFileTypes(types), 10u);
    wxFileType* text = wxTheMimeTypesManager->GetFileTypeFromExtension("txt");
    EXPECT_NE(text, nullptr);
    delete text;
}

}  // namespace
}  // namespace dudaz::testing
