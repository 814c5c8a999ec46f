#pragma once
// What the lists and the tree need of the toolkit beyond wx.
//
// A report list's row meanings reach assistive technology as the accessible
// description of the row's cells. On GTK the list is a GtkTreeView; its
// cells' accessible objects ask the list for the meaning of their row. On
// other toolkits these do nothing.
#include <vector>

class wxBookCtrlBase;
class wxDataViewCtrl;
class wxDataViewItem;
class wxDataViewRenderer;

namespace dudaz::app {

class ReportList;

// Lets the text renderer open its editor (or not).
void allowEditing(wxDataViewRenderer* renderer, bool on);

// Reports the end of every edit of the list's first column to the list
// (ReportList::editEnded): the text taken, or the edit given up.
void watchEdits(ReportList* list, wxDataViewRenderer* renderer);

// Called before the notebook's pages go with the dialog: the toolkit's
// accessible notebook stops following its pages. Otherwise, as each page is
// taken out, it asks the notebook about the page's tab, which the notebook
// no longer has, and the toolkit complains on standard error (when an
// accessibility client listens).
void releaseNotebookPages(wxBookCtrlBase* book);

// Moves the keyboard's current row to the selected row when the selection
// came from elsewhere (assistive technology selects without moving it), so
// that the keys go on from the row picked.
void cursorToSelection(wxDataViewCtrl* view);

// Makes the row at the path (the indices from the top level down) the
// keyboard's current row; it becomes selected as well.
void moveCursor(wxDataViewCtrl* view, const std::vector<int>& path, const wxDataViewItem& item);

// Gives the keyboard focus to the view's rows (wx would give it to the
// scrolled frame around them on GTK, where keys reach no row).
void focusRows(wxDataViewCtrl* view);

// Makes the list's cells describe their row's meaning.
void exposeRowMeanings(ReportList* list);
// Called when the list goes: its cells no longer ask it.
void forgetRowMeanings(ReportList* list);

}  // namespace dudaz::app
