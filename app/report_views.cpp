#include "app/report_views.h"

#include <cstdint>
#include <memory>
#include <unordered_set>
#include <utility>

#include <wx/intl.h>

#include "app/native_views.h"

namespace dudaz::app {

// --- the list's rows -------------------------------------------------------

// Rows by index: a virtual list model answers a row's cells without a search.
class ReportRows : public wxDataViewVirtualListModel {
public:
    struct Row {
        std::vector<wxString> cells;
        wxColour colour;  // wxNullColour: the theme's
        std::string meaning;
    };

    ReportRows() : wxDataViewVirtualListModel(0) {}

    std::vector<Row> rows;

    void GetValueByRow(wxVariant& value, unsigned row, unsigned column) const override {
        if (row < rows.size() && column < rows[row].cells.size())
            value = rows[row].cells[column];
        else
            value = wxString();
    }

    bool SetValueByRow(const wxVariant& value, unsigned row, unsigned column) override {
        if (row >= rows.size()) return false;
        std::vector<wxString>& cells = rows[row].cells;
        if (cells.size() <= column) cells.resize(column + 1);
        cells[column] = value.GetString();
        return true;
    }

    bool GetAttrByRow(unsigned row, unsigned /*column*/, wxDataViewItemAttr& attr) const override {
        if (row >= rows.size() || !rows[row].colour.IsOk()) return false;
        attr.SetColour(rows[row].colour);
        return true;
    }

    void clear() {
        rows.clear();
        Reset(0);
    }

    void append(Row row) {
        rows.push_back(std::move(row));
        RowAppended();
    }
};

ReportList::ReportList(wxWindow* parent, wxWindowID id, const wxSize& size, bool editLabels)
    : wxDataViewCtrl(parent, id, wxDefaultPosition, size, wxDV_SINGLE | wxDV_ROW_LINES | wxBORDER_SUNKEN),
      rows_(new ReportRows), editLabels_(editLabels) {
    AssociateModel(rows_);
    exposeRowMeanings(this);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        if (placingCursor_) return;  // not passed on: nobody picked a row
        event.Skip();
        cursorToSelection(this);
    });
    // F2 edits the selected row's label in place, as in a file manager.
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
        const int row = selectedRow();
        if (!editLabels_ || event.GetKeyCode() != WXK_F2 || event.HasAnyModifiers() || editing() || row < 0 ||
            columnCount() == 0) {
            event.Skip();
            return;
        }
        sendEditBegun(row);
        openEditor(row);
    });
}

ReportList::~ReportList() {
    forgetRowMeanings(this);
    rows_->DecRef();
}

void ReportList::SetFocus() { focusRows(this); }

void CategoryTree::SetFocus() { focusRows(this); }

void ReportList::setColumns(const std::vector<std::pair<wxString, int>>& columns) {
    ClearColumns();
    unsigned n = 0;
    for (const auto& [title, width] : columns) {
        // The first column of a list that edits its labels takes the editor
        // only while an edit runs (openEditor): a click or Enter on a row
        // picks or activates it, as on every other list.
        auto* renderer = new wxDataViewTextRenderer("string", wxDATAVIEW_CELL_INERT);
        auto* column =
            new wxDataViewColumn(title, renderer, n, width, wxALIGN_LEFT, wxDATAVIEW_COL_RESIZABLE);
        AppendColumn(column);
        // The list itself reports the end of an edit (editEnded) and keeps
        // the text.
        if (editLabels_ && n == 0) watchEdits(this, renderer);
        ++n;
    }
    // The toolkit gives the width to spare to the last column: long purposes
    // and paths are not cut off beside an empty part of the list.
}

wxString ReportList::heading(int column) const {
    if (column < 0 || column >= columnCount()) return {};
    return GetColumn(static_cast<unsigned>(column))->GetTitle();
}

void ReportList::clearRows() {
    if (editing()) closeEditor();
    rows_->clear();
}

int ReportList::appendRow(const std::vector<wxString>& cells, const wxColour& colour) {
    ReportRows::Row row;
    row.cells = cells;
    row.cells.resize(std::max<std::size_t>(cells.size(), static_cast<std::size_t>(columnCount())));
    row.colour = colour;
    rows_->append(std::move(row));
    if (rowCount() == 1) placeCursor();
    return rowCount() - 1;
}

void ReportList::placeCursor() {
    // A list that takes the focus without a current row makes its first row
    // current AND selects it, and the page would describe a row nobody
    // picked. The first row is made current here, left unselected, and the
    // toolkit's selection on the way reaches no one.
    if (rowCount() == 0 || selectedRow() >= 0) return;
    placingCursor_ = true;
    moveCursor(this, {0}, itemOf(0));
    UnselectAll();
    placingCursor_ = false;
}

int ReportList::rowCount() const { return static_cast<int>(rows_->rows.size()); }

wxString ReportList::cellText(int row, int column) const {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return {};
    const std::vector<wxString>& cells = rows_->rows[row].cells;
    return static_cast<std::size_t>(column) < cells.size() ? cells[column] : wxString();
}

void ReportList::setCellText(int row, int column, const wxString& text) {
    if (row < 0 || row >= rowCount() || column < 0 || column >= columnCount()) return;
    std::vector<wxString>& cells = rows_->rows[row].cells;
    if (cells.size() <= static_cast<std::size_t>(column)) cells.resize(column + 1);
    cells[column] = text;
    rows_->RowValueChanged(row, column);
}

void ReportList::setRowColour(int row, const wxColour& colour) {
    if (row < 0 || row >= rowCount()) return;
    rows_->rows[row].colour = colour;
    rows_->RowChanged(row);
}

wxColour ReportList::rowColour(int row) const {
    if (row < 0 || row >= rowCount()) return wxNullColour;
    return rows_->rows[row].colour;
}

void ReportList::setRowMeaning(int row, const std::string& meaning) {
    if (row < 0 || row >= rowCount()) return;
    rows_->rows[row].meaning = meaning;
}

std::string ReportList::rowMeaning(int row) const {
    if (row < 0 || row >= rowCount()) return {};
    return rows_->rows[row].meaning;
}

int ReportList::rowOf(const wxDataViewItem& item) const {
    if (!item.IsOk()) return -1;
    const int row = static_cast<int>(rows_->GetRow(item));
    return row < rowCount() ? row : -1;
}

wxDataViewItem ReportList::itemOf(int row) const {
    if (row < 0 || row >= rowCount()) return wxDataViewItem();
    return rows_->GetItem(static_cast<unsigned>(row));
}

int ReportList::selectedRow() const { return rowOf(GetSelection()); }

void ReportList::selectRow(int row) {
    const wxDataViewItem item = itemOf(row);
    if (!item.IsOk()) return;
    // The current row too: the keyboard goes on from the selected row, and
    // the list taking the focus keeps it instead of selecting its first row.
    // (wx's SetCurrentItem only selects in a list of single selection.)
    moveCursor(this, {row}, item);
    Select(item);
}

void ReportList::deselectAll() { UnselectAll(); }

void ReportList::ensureVisible(int row) {
    const wxDataViewItem item = itemOf(row);
    if (item.IsOk()) EnsureVisible(item);
}

void ReportList::sendSelected(int row) {
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, this, itemOf(row));
    ProcessWindowEvent(event);
}

void ReportList::sendEditBegun(int row) {
    wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_START_EDITING, this, GetColumn(0), itemOf(row));
    beginningEdit_ = true;
    ProcessWindowEvent(event);
    beginningEdit_ = false;
}

void ReportList::openEditor(int row) {
    const wxDataViewItem item = itemOf(row);
    if (!editLabels_ || !item.IsOk() || columnCount() == 0) return;
    wxDataViewColumn* first = GetColumn(0);
    allowEditing(first->GetRenderer(), true);
    editedRow_ = row;
    EnsureVisible(item, first);
    EditItem(item, first);
}

void ReportList::closeEditor() {
    editedRow_ = -1;
    if (editLabels_ && columnCount() > 0) allowEditing(GetColumn(0)->GetRenderer(), false);
}

void ReportList::editEnded(int row, const wxString& text, bool cancelled) {
    if (!editing()) return;
    closeEditor();
    const wxDataViewItem item = itemOf(row);
    if (!item.IsOk()) return;
    wxDataViewEvent event(wxEVT_DATAVIEW_ITEM_EDITING_DONE, this, GetColumn(0), item);
    event.SetValue(wxVariant(text));
    if (cancelled) event.SetEditCancelled();
    endingEdit_ = true;
    ProcessWindowEvent(event);
    endingEdit_ = false;
    if (!cancelled && event.IsAllowed()) setCellText(row, 0, text);
}

// --- the category tree -----------------------------------------------------

namespace {

struct Node {
    Node* parent = nullptr;
    std::vector<std::unique_ptr<Node>> children;
    wxString text;
    long data = 0;
};

}  // namespace

// The wizard's root item is the model's invisible root: its children are the
// tree's top level.
class CategoryNodes : public wxDataViewModel {
public:
    std::unique_ptr<Node> root;
    std::unordered_set<const Node*> live;

    Node* nodeOf(const wxDataViewItem& item) const {
        return item.IsOk() ? static_cast<Node*>(item.GetID()) : root.get();
    }
    wxDataViewItem itemOf(const Node* node) const {
        return node == nullptr || node == root.get() ? wxDataViewItem()
                                                     : wxDataViewItem(const_cast<Node*>(node));
    }
    Node* fromHandle(CategoryTree::Handle handle) const {
        auto* node = reinterpret_cast<Node*>(static_cast<std::intptr_t>(handle));
        return live.count(node) ? node : nullptr;
    }
    static CategoryTree::Handle handleOf(const Node* node) {
        return static_cast<CategoryTree::Handle>(reinterpret_cast<std::intptr_t>(node));
    }

    void GetValue(wxVariant& value, const wxDataViewItem& item, unsigned /*column*/) const override {
        const Node* node = nodeOf(item);
        value = node ? node->text : wxString();
    }
    bool SetValue(const wxVariant& /*value*/, const wxDataViewItem& /*item*/, unsigned /*column*/) override {
        return false;
    }
    wxDataViewItem GetParent(const wxDataViewItem& item) const override {
        const Node* node = nodeOf(item);
        return node && node->parent ? itemOf(node->parent) : wxDataViewItem();
    }
    // Every item may take children at any time; the view shows an expander
    // only on items that have some.
    bool IsContainer(const wxDataViewItem& /*item*/) const override { return true; }
    unsigned GetChildren(const wxDataViewItem& item, wxDataViewItemArray& children) const override {
        const Node* node = nodeOf(item);
        if (!node) return 0;
        for (const auto& child : node->children)
            children.Add(itemOf(child.get()));
        return static_cast<unsigned>(node->children.size());
    }
};

CategoryTree::CategoryTree(wxWindow* parent, wxWindowID id, const wxSize& size)
    : wxDataViewCtrl(parent, id, wxDefaultPosition, size, wxDV_SINGLE | wxDV_NO_HEADER | wxBORDER_THEME),
      nodes_(new CategoryNodes) {
    AssociateModel(nodes_);
    AppendTextColumn(wxEmptyString, 0, wxDATAVIEW_CELL_INERT, -1);
    Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        event.Skip();
        cursorToSelection(this);
    });
}

CategoryTree::~CategoryTree() { nodes_->DecRef(); }

void CategoryTree::clearItems() {
    nodes_->root.reset();
    nodes_->live.clear();
    nodes_->Cleared();
}

CategoryTree::Handle CategoryTree::addItem(Handle parent, const wxString& text, long data) {
    auto node = std::make_unique<Node>();
    node->text = text;
    node->data = data;
    Node* added = node.get();
    if (parent == 0) {
        if (nodes_->root) return 0;  // one root only
        nodes_->root = std::move(node);
        nodes_->live.insert(added);
        return CategoryNodes::handleOf(added);
    }
    Node* under = nodes_->fromHandle(parent);
    if (!under) return 0;
    added->parent = under;
    under->children.push_back(std::move(node));
    nodes_->live.insert(added);
    nodes_->ItemAdded(nodes_->itemOf(under), nodes_->itemOf(added));
    return CategoryNodes::handleOf(added);
}

CategoryTree::Handle CategoryTree::root() const { return CategoryNodes::handleOf(nodes_->root.get()); }

std::vector<CategoryTree::Handle> CategoryTree::items() const {
    std::vector<Handle> out;
    if (!nodes_->root) return out;
    std::vector<const Node*> pending;
    for (auto it = nodes_->root->children.rbegin(); it != nodes_->root->children.rend(); ++it)
        pending.push_back(it->get());
    while (!pending.empty()) {
        const Node* node = pending.back();
        pending.pop_back();
        out.push_back(CategoryNodes::handleOf(node));
        for (auto it = node->children.rbegin(); it != node->children.rend(); ++it)
            pending.push_back(it->get());
    }
    return out;
}

wxString CategoryTree::itemText(Handle item) const {
    const Node* node = nodes_->fromHandle(item);
    return node ? node->text : wxString();
}

std::optional<long> CategoryTree::itemData(Handle item) const {
    const Node* node = nodes_->fromHandle(item);
    if (!node) return std::nullopt;
    return node->data;
}

void CategoryTree::selectItem(Handle item) {
    const Node* node = nodes_->fromHandle(item);
    if (!node || node == nodes_->root.get()) {
        UnselectAll();
        return;
    }
    const wxDataViewItem shown = nodes_->itemOf(node);
    // Its path from the top level down, for the keyboard's current row; the
    // items above it are opened (as selecting it does) so that it is shown.
    std::vector<int> path;
    for (const Node* at = node; at->parent; at = at->parent) {
        const auto& siblings = at->parent->children;
        for (std::size_t i = 0; i < siblings.size(); ++i)
            if (siblings[i].get() == at) path.insert(path.begin(), static_cast<int>(i));
    }
    ExpandAncestors(shown);
    moveCursor(this, path, shown);
    Select(shown);
}

CategoryTree::Handle CategoryTree::selectedItem() const { return handleOf(GetSelection()); }

CategoryTree::Handle CategoryTree::handleOf(const wxDataViewItem& item) const {
    if (!item.IsOk()) return 0;
    const Node* node = nodes_->nodeOf(item);
    return nodes_->live.count(node) ? CategoryNodes::handleOf(node) : 0;
}

void CategoryTree::expandItem(Handle item) {
    const Node* node = nodes_->fromHandle(item);
    // The hidden root is always open.
    if (!node || node == nodes_->root.get()) return;
    Expand(nodes_->itemOf(node));
}

bool CategoryTree::isExpanded(Handle item) const {
    const Node* node = nodes_->fromHandle(item);
    if (!node) return false;
    if (node == nodes_->root.get()) return true;
    return IsExpanded(nodes_->itemOf(node));
}

void CategoryTree::sendSelected() {
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, this, GetSelection());
    ProcessWindowEvent(event);
}

}  // namespace dudaz::app
