#include "app/native_views.h"

#include "app/report_views.h"

#include <wx/bookctrl.h>
#include <wx/dataview.h>

#ifdef __WXGTK__
#include <gtk/gtk-a11y.h>
#include <gtk/gtk.h>

#include <cstdlib>
#include <string>

namespace dudaz::app {

namespace {

// The list a tree view belongs to, stored on the tree view.
constexpr const char* kListKey = "dudaz-report-list";
// The description last answered, kept on the cell so that the text outlives
// the call that returns it.
constexpr const char* kMeaningKey = "dudaz-row-meaning";

const gchar* (*toolkitDescription)(AtkObject*) = nullptr;

// The cell's own description when it has one, else its row's meaning.
const gchar* cellDescription(AtkObject* cell) {
    const gchar* own = toolkitDescription ? toolkitDescription(cell) : nullptr;
    if ((own && *own) || !ATK_IS_TABLE_CELL(cell) || !GTK_IS_ACCESSIBLE(cell)) return own;
    // A cell's widget is its tree view; the toolkit answers no position for
    // the first cell of the first row, though it fills it in.
    GtkWidget* view = gtk_accessible_get_widget(GTK_ACCESSIBLE(cell));
    auto* list = view ? static_cast<ReportList*>(g_object_get_data(G_OBJECT(view), kListKey)) : nullptr;
    if (!list) return own;
    gint row = -1;
    gint column = -1;
    atk_table_cell_get_position(ATK_TABLE_CELL(cell), &row, &column);
    if (row < 0) return own;
    const std::string meaning = list->rowMeaning(row);
    g_object_set_data_full(G_OBJECT(cell), kMeaningKey, g_strdup(meaning.c_str()), g_free);
    return static_cast<const gchar*>(g_object_get_data(G_OBJECT(cell), kMeaningKey));
}

// Once: the text cells of every tree view answer their description here.
// Cells of the toolkit's other tree views (the file chooser's, the category
// tree) find no list and keep what the toolkit answers.
void installCellDescription() {
    if (toolkitDescription) return;
    auto* cellClass = static_cast<AtkObjectClass*>(g_type_class_ref(GTK_TYPE_TEXT_CELL_ACCESSIBLE));
    toolkitDescription = cellClass->get_description;
    cellClass->get_description = cellDescription;
    // The class stays referenced for the program's life: its table is patched.
}

}  // namespace

void allowEditing(wxDataViewRenderer* renderer, bool on) {
    renderer->SetMode(on ? wxDATAVIEW_CELL_EDITABLE : wxDATAVIEW_CELL_INERT);
    g_object_set(G_OBJECT(renderer->GetGtkHandle()), "editable", on ? TRUE : FALSE, nullptr);
}

void watchEdits(ReportList* list, wxDataViewRenderer* renderer) {
    GtkCellRenderer* cell = renderer->GetGtkHandle();
    g_signal_connect(
        cell, "edited", G_CALLBACK(+[](GtkCellRendererText*, gchar* path, gchar* text, gpointer data) {
            static_cast<ReportList*>(data)->editEnded(std::atoi(path), wxString::FromUTF8(text), false);
        }),
        list);
    g_signal_connect(cell, "editing-canceled", G_CALLBACK(+[](GtkCellRenderer*, gpointer data) {
                         auto* list = static_cast<ReportList*>(data);
                         list->editEnded(list->editedRow(), wxString(), true);
                     }),
                     list);
}

void releaseNotebookPages(wxBookCtrlBase* book) {
    GtkWidget* notebook = book ? book->GetHandle() : nullptr;
    if (!notebook || !GTK_IS_NOTEBOOK(notebook)) return;
    AtkObject* accessible = gtk_widget_get_accessible(notebook);
    // Without its widget the accessible notebook (and its pages) is gone for
    // assistive technology, and asks the notebook nothing more.
    gtk_accessible_set_widget(GTK_ACCESSIBLE(accessible), nullptr);
}

void cursorToSelection(wxDataViewCtrl* view) {
    GtkTreeView* tree = GTK_TREE_VIEW(view->GtkGetTreeView());
    GtkTreeModel* model = nullptr;
    GtkTreeIter iter;
    if (!gtk_tree_selection_get_selected(gtk_tree_view_get_selection(tree), &model, &iter)) return;
    GtkTreePath* selected = gtk_tree_model_get_path(model, &iter);
    GtkTreePath* cursor = nullptr;
    gtk_tree_view_get_cursor(tree, &cursor, nullptr);
    if (!cursor || gtk_tree_path_compare(cursor, selected) != 0)
        gtk_tree_view_set_cursor(tree, selected, nullptr, FALSE);
    if (cursor) gtk_tree_path_free(cursor);
    gtk_tree_path_free(selected);
}

void moveCursor(wxDataViewCtrl* view, const std::vector<int>& path, const wxDataViewItem&) {
    if (path.empty()) return;
    GtkTreePath* at = gtk_tree_path_new();
    for (int index : path)
        gtk_tree_path_append_index(at, index);
    gtk_tree_view_set_cursor(GTK_TREE_VIEW(view->GtkGetTreeView()), at, nullptr, FALSE);
    gtk_tree_path_free(at);
}

void focusRows(wxDataViewCtrl* view) {
    if (GtkWidget* rows = view->GtkGetTreeView())
        gtk_widget_grab_focus(rows);
    else
        view->wxDataViewCtrl::SetFocus();
}

void exposeRowMeanings(ReportList* list) {
    installCellDescription();
    if (GtkWidget* view = list->GtkGetTreeView()) g_object_set_data(G_OBJECT(view), kListKey, list);
}

void forgetRowMeanings(ReportList* list) {
    if (GtkWidget* view = list->GtkGetTreeView()) g_object_set_data(G_OBJECT(view), kListKey, nullptr);
}

}  // namespace dudaz::app

#else

namespace dudaz::app {

void allowEditing(wxDataViewRenderer* renderer, bool on) {
    renderer->SetMode(on ? wxDATAVIEW_CELL_EDITABLE : wxDATAVIEW_CELL_INERT);
}

void watchEdits(ReportList*, wxDataViewRenderer*) {}

void cursorToSelection(wxDataViewCtrl*) {}

void releaseNotebookPages(wxBookCtrlBase*) {}

void moveCursor(wxDataViewCtrl* view, const std::vector<int>&, const wxDataViewItem& item) {
    view->SetCurrentItem(item);
}
void focusRows(wxDataViewCtrl* view) { view->wxDataViewCtrl::SetFocus(); }
void exposeRowMeanings(ReportList*) {}
void forgetRowMeanings(ReportList*) {}

}  // namespace dudaz::app

#endif
