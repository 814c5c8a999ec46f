#pragma once
// The dialog's lists and its category tree, drawn by the toolkit's own
// data-view widget (a GtkTreeView on GTK), which assistive technology sees:
// each row's cells are accessible objects named by their text, with their
// selection state, and a list's rows carry their colour's meaning in words
// (the cells' accessible description).
//
// Programmatic changes here send no events; the control surface sends the
// one it promises itself (sendSelected, sendEditBegun) through the window's
// own event path, so that the dialog handles it as a user's.
#include <optional>
#include <string>
#include <vector>

#include <wx/dataview.h>

namespace dudaz::app {

class ReportRows;
class CategoryNodes;

// A report list: columns with headings, rows of texts, a row colour and a
// row meaning each, one row selected at most.
class ReportList : public wxDataViewCtrl {
public:
    // editLabels: the first column can be edited in place (openEditor; F2
    // on the selected row opens it too).
    ReportList(wxWindow* parent, wxWindowID id, const wxSize& size, bool editLabels = false);
    ~ReportList() override;

    bool editsLabels() const { return editLabels_; }
    // The focus goes to the rows.
    void SetFocus() override;

    // Columns: heading and width; the last column takes the list's spare width.
    void setColumns(const std::vector<std::pair<wxString, int>>& columns);
    int columnCount() const { return static_cast<int>(GetColumnCount()); }
    wxString heading(int column) const;

    void clearRows();
    /// Returns the new row's index.
    int appendRow(const std::vector<wxString>& cells, const wxColour& colour = wxNullColour);
    int rowCount() const;
    /// Returns "" for a row or column out of range.
    wxString cellText(int row, int column) const;
    void setCellText(int row, int column, const wxString& text);
    // wxNullColour: the theme's text colour.
    void setRowColour(int row, const wxColour& colour);
    wxColour rowColour(int row) const;
    void setRowMeaning(int row, const std::string& meaning);
    std::string rowMeaning(int row) const;

    /// Returns -1 when no row is selected.
    int selectedRow() const;
    // Selects the row and makes it the keyboard's current row; no event.
    void selectRow(int row);
    void deselectAll();
    void ensureVisible(int row);
    /// Returns -1 for an item that is no row.
    int rowOf(const wxDataViewItem& item) const;
    wxDataViewItem itemOf(int row) const;

    // Sends the "selection changed" event of the row, as a user's click would.
    void sendSelected(int row);
    // Sends the "start editing" event of the row; openEditor then opens the
    // editor on its first column (lists made with editLabels only).
    void sendEditBegun(int row);
    void openEditor(int row);
    // The toolkit's editor closed on the row, with the text typed or given
    // up: sends the "editing done" event (cancelled when given up); the
    // first cell takes the text unless the event was vetoed.
    void editEnded(int row, const wxString& text, bool cancelled);
    bool editing() const { return editedRow_ >= 0; }
    /// The row whose editor is open; -1 when none is.
    int editedRow() const { return editedRow_; }
    // True while editEnded sends its event (the toolkit's own "editing
    // done" events are not the list's).
    bool endingEdit() const { return endingEdit_; }
    // True while sendEditBegun sends its event (likewise).
    bool beginningEdit() const { return beginningEdit_; }

private:
    void closeEditor();
    // Makes the first row the current one without selecting it.
    void placeCursor();

    ReportRows* rows_;  // reference-counted by wx; released in the destructor
    bool editLabels_;
    int editedRow_ = -1;
    bool endingEdit_ = false;
    bool beginningEdit_ = false;
    bool placingCursor_ = false;
};

// The category tree: items carrying a number each, under one root that is
// not shown.
class CategoryTree : public wxDataViewCtrl {
public:
    using Handle = long;  // 0: no item

    CategoryTree(wxWindow* parent, wxWindowID id, const wxSize& size);
    ~CategoryTree() override;
    // The focus goes to the items.
    void SetFocus() override;

    void clearItems();
    /// Returns 0 when the item cannot be added (a second root, an unknown parent).
    Handle addItem(Handle parent, const wxString& text, long data);
    Handle root() const;
    // Every item but the hidden root, depth first in order.
    std::vector<Handle> items() const;
    wxString itemText(Handle item) const;
    std::optional<long> itemData(Handle item) const;
    // Selects the item (0: none) and makes it current; no event.
    void selectItem(Handle item);
    Handle selectedItem() const;
    void expandItem(Handle item);
    bool isExpanded(Handle item) const;
    Handle handleOf(const wxDataViewItem& item) const;

    // Sends the "selection changed" event, as a user's click would.
    void sendSelected();

private:
    CategoryNodes* nodes_;
};

}  // namespace dudaz::app
