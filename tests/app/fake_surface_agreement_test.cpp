// The fake surface the wizard tests run on must start where the real dialog
// starts: every control's text, shown, enabled and checked state, right after
// the dialog is created and again after its initialisation event. A control
// added to the dialog or changed there without the fake shows up here. The
// lists' row meanings, their background and the keyboard focus agree too, and
// the keys and clicks of a user on a list row give the events the fake gives.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/dcscreen.h>
#include <wx/image.h>
#include <wx/uiaction.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/config_mgr.h"
#include "app/report_views.h"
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

// --- lists: meanings, background, focus, keys and clicks ---------------------

// What a surface's sink received.
// The events the controls send; the timers the wizard started when the
// dialog opened (the search's index) are not the controls' and are left out.
struct Recorder {
    std::vector<UiEvent> events;
    void attach(ControlSurface& s) {
        s.setEventSink([this](const UiEvent& e) {
            if (e.kind != UiEventKind::TimerElapsed) events.push_back(e);
            return true;
        });
    }
};

std::string describe(const std::vector<UiEvent>& events) {
    std::ostringstream out;
    for (const UiEvent& e : events)
        out << "{kind " << static_cast<int>(e.kind) << ", id " << e.id << ", page " << e.page << ", row "
            << e.row << ", text \"" << e.text << "\"" << (e.editCancelled ? ", cancelled" : "") << "} ";
    return out.str();
}

// The same three rows on a list of either surface.
void fillThreeRows(ControlSurface& s, Ctl list) {
    s.listSetColumns(list, {{"Name", 120}, {"Purpose", 200}});
    s.listClear(list);
    s.listAppendRow(list, {"Alpha", "first"});
    s.listAppendRow(list, {"Beta", "second"}, Rgb{200, 0, 0});
    s.listAppendRow(list, {"Gamma", "third"});
}

class ListsAgainstFake : public FakeAgainstRealDialog {
protected:
    void SetUp() override {
        FakeAgainstRealDialog::SetUp();
        if (IsSkipped()) return;
        dialog_->InitDialog();
        fakeWizard_.onInitDialog();
        // The pointer away from the dialog: entering a page the wizard has
        // not opened would turn the notebook back.
        const wxSize screen = wxGetDisplaySize();
        wxUIActionSimulator().MouseMove(screen.x - 1, screen.y - 1);
        dialog_->Move(0, 0);
        dialog_->Show();
        pump(10);
    }
    ControlSurface& real() { return dialog_->surface(); }
    wxWindow* realWindow(Ctl c) {
        return c.page >= 0 ? dialog_->controls().find(c.page, c.id) : dialog_->controls().find(c.id);
    }
    app::ReportList* realList(Ctl c) { return dynamic_cast<app::ReportList*>(realWindow(c)); }

    // Gives the dialog's window the keyboard (no window manager does it
    // under Xvfb) and the control the focus; false when it never comes.
    bool keyboardTo(wxWindow* control) {
#ifdef __WXGTK__
        GtkWidget* top = dialog_->GetHandle();
        gtk_window_present(GTK_WINDOW(top));
        gdk_window_focus(gtk_widget_get_window(top), GDK_CURRENT_TIME);
        control->SetFocus();
        auto* list = dynamic_cast<wxDataViewCtrl*>(control);
        GtkWidget* focusable = list ? list->GtkGetTreeView() : control->GetHandle();
        for (int round = 0; round < 200 && !gtk_widget_has_focus(focusable); ++round) {
            pump(1);
            control->SetFocus();
        }
        return gtk_widget_has_focus(focusable);
#else
        control->SetFocus();
        pump(5);
        return wxWindow::FindFocus() == control;
#endif
    }
};

TEST_F(ListsAgainstFake, RowMeaningsAgreeAndStayWithTheirRowsUntilTheListIsCleared) {
    const Ctl list{id::SectionList, page::Section};
    ControlSurface* surfaces[] = {&real(), &fake_};
    for (ControlSurface* s : surfaces) {
        fillThreeRows(*s, list);
        s->listSetRowMeaning(list, 1, "invalid");
        s->listSetRowMeaning(list, 2, "variable name");
        s->listSetRowMeaning(list, 2, "not in the files");  // set again: the last words count
        s->listSetRowMeaning(list, 7, "out of range");      // ignored
        s->listSetRowMeaning(list, -1, "out of range");
    }
    const std::vector<std::string> expected = {"", "invalid", "not in the files"};
    for (int row = -1; row <= 3; ++row) {
        SCOPED_TRACE(row);
        const std::string want = row >= 0 && row < 3 ? expected[row] : "";
        EXPECT_EQ(real().listRowMeaning(list, row), want);
        EXPECT_EQ(fake_.listRowMeaning(list, row), want);
    }
    // A changed colour or text keeps the meaning; clearing the list drops it.
    for (ControlSurface* s : surfaces) {
        s->listSetRowColour(list, 1, std::nullopt);
        s->listSetCellText(list, 1, 0, "Beta2");
    }
    EXPECT_EQ(real().listRowMeaning(list, 1), "invalid");
    EXPECT_EQ(fake_.listRowMeaning(list, 1), "invalid");
    for (ControlSurface* s : surfaces) {
        s->listClear(list);
        s->listAppendRow(list, {"Delta", "again"});
    }
    EXPECT_EQ(real().listRowMeaning(list, 0), "");
    EXPECT_EQ(fake_.listRowMeaning(list, 0), "");
}

#ifdef __WXGTK__
// Assistive technology reads a list through the toolkit's accessible objects:
// each cell is named by its text and describes its row's meaning.
TEST_F(ListsAgainstFake, EachCellOfARowIsNamedByItsTextAndDescribesTheRowsMeaning) {
    const Ctl list{id::SettingList, page::Setting};
    real().notebookSelect(page::Setting);
    fillThreeRows(real(), list);
    real().listSetRowMeaning(list, 0, "variable name");
    real().listSetRowMeaning(list, 2, "invalid");
    real().listSelectRow(list, 2);
    pump(5);
    app::ReportList* shown = realList(list);
    ASSERT_NE(shown, nullptr);
    AtkObject* table = gtk_widget_get_accessible(shown->GtkGetTreeView());
    ASSERT_TRUE(ATK_IS_TABLE(table));
    ASSERT_EQ(atk_table_get_n_rows(ATK_TABLE(table)), 3);
    ASSERT_EQ(atk_table_get_n_columns(ATK_TABLE(table)), 2);
    const char* names[3][2] = {{"Alpha", "first"}, {"Beta", "second"}, {"Gamma", "third"}};
    const char* meanings[3] = {"variable name", "", "invalid"};
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(std::to_string(row) + "," + std::to_string(column));
            AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), row, column);
            ASSERT_NE(cell, nullptr);
            EXPECT_STREQ(atk_object_get_name(cell), names[row][column]);
            const char* description = atk_object_get_description(cell);
            EXPECT_STREQ(description ? description : "", meanings[row]);
            AtkStateSet* states = atk_object_ref_state_set(cell);
            EXPECT_EQ(atk_state_set_contains_state(states, ATK_STATE_SELECTED) != FALSE, row == 2);
            g_object_unref(states);
            g_object_unref(cell);
        }
    }
    // A meaning set later is what the cells tell from then on.
    real().listSetRowMeaning(list, 0, "");
    real().listSetRowMeaning(list, 1, "not in the files");
    for (int row = 0; row < 2; ++row) {
        AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), row, 1);
        const char* description = atk_object_get_description(cell);
        EXPECT_STREQ(description ? description : "", row == 0 ? "" : "not in the files") << row;
        g_object_unref(cell);
    }
}

// The category tree's items are accessible objects named by their text, the
// selected one in the selected state.
TEST_F(ListsAgainstFake, EachTreeItemIsNamedByItsTextWithItsSelectionState) {
    real().notebookSelect(page::Category);
    real().enable(id::CategoryTree, true);
    real().treeClear(id::CategoryTree);
    const TreeItem root = real().treeAddItem(id::CategoryTree, NoTreeItem, "All", 0);
    const TreeItem configs = real().treeAddItem(id::CategoryTree, root, "Configs", 1);
    real().treeAddItem(id::CategoryTree, configs, "Formats", 2);
    const TreeItem macros = real().treeAddItem(id::CategoryTree, root, "Macros", 3);
    real().treeExpand(id::CategoryTree, root);
    real().treeExpand(id::CategoryTree, configs);
    real().treeSelect(id::CategoryTree, macros);
    pump(5);
    auto* tree = dynamic_cast<app::CategoryTree*>(realWindow(id::CategoryTree));
    ASSERT_NE(tree, nullptr);
    AtkObject* table = gtk_widget_get_accessible(tree->GtkGetTreeView());
    ASSERT_TRUE(ATK_IS_TABLE(table));
    std::vector<std::pair<std::string, bool>> seen;
    for (int row = 0; row < atk_table_get_n_rows(ATK_TABLE(table)); ++row) {
        AtkObject* cell = atk_table_ref_at(ATK_TABLE(table), row, 0);
        ASSERT_NE(cell, nullptr);
        AtkStateSet* states = atk_object_ref_state_set(cell);
        seen.emplace_back(atk_object_get_name(cell),
                          atk_state_set_contains_state(states, ATK_STATE_SELECTED));
        g_object_unref(states);
        g_object_unref(cell);
    }
    const std::vector<std::pair<std::string, bool>> expected = {
        {"Configs", false}, {"Formats", false}, {"Macros", true}};
    EXPECT_EQ(seen, expected);
    EXPECT_EQ(real().treeSelectedData(id::CategoryTree), 3);
}
#endif

// The background the surface answers is the one the list is drawn on; the
// fake answers the background it is given.
TEST_F(ListsAgainstFake, ListBackgroundIsTheColourTheListIsDrawnOn) {
    const Ctl list{id::SectionList, page::Section};
    real().notebookSelect(page::Section);
    real().listSetColumns(list, {{"Name", 120}, {"Purpose", 200}});
    real().listClear(list);
    dialog_->Refresh();
    dialog_->Update();
    pump(10);
    wxWindow* shown = realWindow(list);
    ASSERT_NE(shown, nullptr);
    const wxSize size = shown->GetClientSize();
    ASSERT_GT(size.y, 40);
    // A point of the empty area below the headings, away from the border.
    const wxPoint at = shown->ClientToScreen(wxPoint(size.x / 2, size.y - 10));
    wxBitmap pixel(1, 1);
    {
        wxScreenDC screen;
        wxMemoryDC memory(pixel);
        memory.Blit(0, 0, 1, 1, &screen, at.x, at.y);
    }
    const wxImage image = pixel.ConvertToImage();
    const Rgb drawn{image.GetRed(0, 0), image.GetGreen(0, 0), image.GetBlue(0, 0)};
    EXPECT_EQ(real().listBackground(list), drawn);

    EXPECT_EQ(fake_.listBackground(list), (Rgb{255, 255, 255}));
    fake_.setListBackground(real().listBackground(list));
    EXPECT_EQ(fake_.listBackground(list), drawn);
}

// focus() moves the keyboard focus to the control, on both surfaces, and
// sends no event.
TEST_F(ListsAgainstFake, FocusGoesToTheControlWithoutAnEvent) {
    const Ctl controls[] = {
        {id::SectionList, page::Section},        {id::NewSectionInput, page::Section},
        {id::CategoryTree, page::Category},      {id::FinishList, page::Finish},
        {id::ApplySectionButton, page::Section},
    };
    Recorder realEvents;
    Recorder fakeEvents;
    realEvents.attach(real());
    fakeEvents.attach(fake_);
    for (const Ctl& c : controls) {
        SCOPED_TRACE(c.id);
        for (ControlSurface* s : {&real(), static_cast<ControlSurface*>(&fake_)}) {
            s->notebookSelect(c.page);
            s->enable(c, true);
            s->focus(c);
        }
        pump(3);
        wxWindow* w = realWindow(c);
        ASSERT_NE(w, nullptr);
#ifdef __WXGTK__
        // The toolkit's focus widget of the dialog is the control's own.
        GtkWidget* focused = gtk_window_get_focus(GTK_WINDOW(dialog_->GetHandle()));
        ASSERT_NE(focused, nullptr);
        EXPECT_TRUE(focused == w->GetHandle() || gtk_widget_is_ancestor(focused, w->GetHandle()));
#endif
        EXPECT_EQ(fake_.focused(), std::make_pair(c.id, c.page));
    }
    EXPECT_TRUE(realEvents.events.empty()) << describe(realEvents.events);
    EXPECT_TRUE(fakeEvents.events.empty()) << describe(fakeEvents.events);
}

// A user's keys and clicks on a list row: Enter on the selected row and a
// double click on another activate them, as the fake's activateRow does;
// the in-place editor takes typed text on Enter and reports Escape as
// cancelled; F2 opens the editor on the selected row.
TEST_F(ListsAgainstFake, EnterAndDoubleClickActivateARowAndTheEditorEndsAsTheFakesDoes) {
    const Ctl list{id::FinishList, page::Finish};
    for (ControlSurface* s : {&real(), static_cast<ControlSurface*>(&fake_)}) {
        s->notebookSelect(page::Finish);
        s->show(list, true);
        s->enable(list, true);
        fillThreeRows(*s, list);
    }
    // The wizard has opened the page: the pointer entering it keeps it shown.
    dialog_->wizard().state().finishOpen = true;
    dialog_->wizard().state().currentPage = page::Finish;
    dialog_->Layout();
    pump(10);
    app::ReportList* shown = realList(list);
    ASSERT_NE(shown, nullptr);
    ASSERT_TRUE(keyboardTo(shown)) << "the list never took the keyboard focus";

    Recorder realEvents;
    Recorder fakeEvents;
    realEvents.attach(real());
    fakeEvents.attach(fake_);
    wxUIActionSimulator user;

    // Enter on the row selected.
    real().listSelectRow(list, 1);
    fake_.listSelectRow(list, 1);
    user.Char(WXK_RETURN);
    pump(10);
    fake_.activateRow(list, 1);

    // A double click on the third row.
    const wxRect cell = shown->GetItemRect(shown->itemOf(2), shown->GetColumn(0));
    ASSERT_FALSE(cell.IsEmpty());
    const wxPoint centre =
        shown->GetMainWindow()->ClientToScreen(cell.GetPosition() + wxPoint(10, cell.height / 2));
    user.MouseMove(centre);
    pump(3);
    user.MouseDblClick();
    pump(10);
    fake_.activateRow(list, 2);

    // The editor: typed text taken with Enter, then an edit given up with Escape.
    real().listBeginLabelEdit(list, 2);
    fake_.listBeginLabelEdit(list, 2);
    pump(10);
    user.Char('a', wxMOD_CONTROL);  // the whole label, replaced by what follows
    user.Text("Zeta");
    user.Char(WXK_RETURN);
    pump(10);
    fake_.endLabelEdit(list, "Zeta");
    real().listBeginLabelEdit(list, 0);
    fake_.listBeginLabelEdit(list, 0);
    pump(10);
    user.Text("Omega");
    user.Char(WXK_ESCAPE);
    pump(10);
    fake_.endLabelEdit(list, "", true);
    // F2 on the selected row opens its editor, as listBeginLabelEdit does.
    real().listSelectRow(list, 1);
    fake_.listSelectRow(list, 1);
    pump(5);
    user.Char(WXK_F2);
    pump(10);
    fake_.listBeginLabelEdit(list, 1);
    user.Char('a', wxMOD_CONTROL);
    user.Text("Kappa");
    user.Char(WXK_RETURN);
    pump(10);
    fake_.endLabelEdit(list, "Kappa");

    ASSERT_EQ(realEvents.events.size(), fakeEvents.events.size())
        << "real: " << describe(realEvents.events) << "\nfake: " << describe(fakeEvents.events);
    for (std::size_t i = 0; i < realEvents.events.size(); ++i) {
        const UiEvent& r = realEvents.events[i];
        const UiEvent& f = fakeEvents.events[i];
        SCOPED_TRACE(describe({r}) + " against " + describe({f}));
        EXPECT_EQ(r.kind, f.kind);
        EXPECT_EQ(r.id, f.id);
        EXPECT_EQ(r.page, f.page);
        EXPECT_EQ(r.row, f.row);
        EXPECT_EQ(r.text, f.text);
        EXPECT_EQ(r.editCancelled, f.editCancelled);
    }
    const std::vector<UiEventKind> kinds = {
        UiEventKind::ListItemSelected,   UiEventKind::ListItemActivated,  UiEventKind::ListItemSelected,
        UiEventKind::ListItemActivated,  UiEventKind::ListLabelEditBegun, UiEventKind::ListLabelEditEnded,
        UiEventKind::ListLabelEditBegun, UiEventKind::ListLabelEditEnded, UiEventKind::ListItemSelected,
        UiEventKind::ListLabelEditBegun, UiEventKind::ListLabelEditEnded,
    };
    std::vector<UiEventKind> realKinds;
    for (const UiEvent& e : realEvents.events)
        realKinds.push_back(e.kind);
    EXPECT_EQ(realKinds, kinds) << describe(realEvents.events);
    // The taken text is the row's; the cancelled edit left its row alone.
    EXPECT_EQ(real().listCellText(list, 2, 0), "Zeta");
    EXPECT_EQ(fake_.listCellText(list, 2, 0), "Zeta");
    EXPECT_EQ(real().listCellText(list, 0, 0), "Alpha");
    EXPECT_EQ(fake_.listCellText(list, 0, 0), "Alpha");
    EXPECT_EQ(real().listCellText(list, 1, 0), "Kappa");
    EXPECT_EQ(fake_.listCellText(list, 1, 0), "Kappa");
}

}  // namespace
}  // namespace dudaz::testing
