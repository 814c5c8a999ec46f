/*
 * Builds notebook pages for the dialog: each PageBuilder stacks controls in a vertical column
 * sizer, and beginRow opens a horizontal row that collects controls until endRow adds it to the
 * column. Every control made through the builder is recorded in the shared ControlMap under the
 * page index and its id, so page logic can find it later. The destructor closes any open row,
 * gives all summary-row labels one width, and only then hands the column to the panel, so a
 * builder must go out of scope after its last control is placed. Free helpers add an empty page
 * panel, make report lists on any parent and grey a disabled directory tree.
 */
#include "app/page_builder.h"

#include <algorithm>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/dirctrl.h>
#include <wx/settings.h>
#include <wx/treectrl.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/intl.h>

#include "app/pages.h"
#include "app/report_views.h"
#include "wizard/ids.h"

namespace dudaz::app {

wxPanel* addPagePanel(wxBookCtrlBase* book, int page, int panelId, const wxString& title,
                      ControlMap& controls) {
    auto* panel =
        new wxPanel(book, panelId, wxDefaultPosition, wxDefaultSize, wxSUNKEN_BORDER | wxTAB_TRAVERSAL);
    // The panel is recorded under its page and panel id before it joins the notebook, so a later
    // PageBuilder for this page finds it through pagePanel instead of adding a second page.
    controls.add(page, panelId, panel);
    book->AddPage(panel, title);
    return panel;
}

namespace {

// The page's panel in the notebook already (addPagePanel), else a new one.
wxPanel* pagePanel(wxBookCtrlBase* book, int page, ControlMap& controls) {
    // The cast gives null both when nothing is recorded under the panel id and when the recorded
    // window is not a panel; either way a new panel is added.
    if (auto* panel = dynamic_cast<wxPanel*>(controls.find(page, pagePanelId(page)))) return panel;
    return addPagePanel(book, page, pagePanelId(page), pageTitle(page), controls);
}

}  // namespace

// Members are initialised in declaration order, so panel_ comes from pagePanel first; a page left
// empty by buildStartPageFirst is filled in place.
PageBuilder::PageBuilder(wxBookCtrlBase* book, int page, ControlMap& controls)
    : panel_(pagePanel(book, page, controls)), page_(page), controls_(controls),
      column_(new wxBoxSizer(wxVERTICAL)) {}

PageBuilder::~PageBuilder() {
    // A row still open at the end is closed here, so its controls reach the column before the
    // column is attached.
    if (row_) endRow();
    // Two passes: the first finds the widest best width (labels of 120 and 95 pixels give 120),
    // the second sets it as every label's minimum width, with -1 leaving the height at its
    // default.
    int width = 0;
    for (wxWindow* label : summaryLabels_)
        width = std::max(width, label->GetBestSize().x);
    for (wxWindow* label : summaryLabels_)
        label->SetMinSize(wxSize(width, -1));
    // The panel owns the sizer from here on.
    panel_->SetSizer(column_);
}

void PageBuilder::beginRow() {
    // An open row is closed first, so rows never nest; a column inside a row goes in through
    // placeSizer.
    if (row_) endRow();
    row_ = new wxBoxSizer(wxHORIZONTAL);
}

void PageBuilder::endRow() {
    // With no row open it does nothing, so an extra endRow adds no empty row.
    if (!row_) return;
    // A row keeps its natural height but takes the column's full width.
    column_->Add(row_, 0, wxEXPAND);
    row_ = nullptr;
}

void PageBuilder::gap(int pixels) {
    // The spacer is horizontal inside a row and vertical in the column.
    if (row_)
        row_->AddSpacer(pixels);
    else
        column_->AddSpacer(pixels);
}

void PageBuilder::separator() {
    // All separators share one id and none is recorded in the control map.
    auto* line = new wxStaticLine(panel_, id::Separator);
    // In a row the line takes the spare width (proportion 1); in the column wxEXPAND gives it the
    // full width without taking spare height.
    if (row_)
        row_->Add(line, 1, wxALIGN_CENTER_VERTICAL | wxALL, border_);
    else
        column_->Add(line, 0, wxEXPAND | wxALL, border_);
}

void PageBuilder::put(wxWindow* control, int proportion, int flags) {
    // In a horizontal sizer wxEXPAND would stretch the control to the row's height, so it is
    // dropped and the control is centred vertically; in the column the caller's flags pass
    // through. Both get border_ pixels on every side.
    if (row_)
        row_->Add(control, proportion, (flags & ~wxEXPAND) | wxALIGN_CENTER_VERTICAL | wxALL, border_);
    else
        column_->Add(control, proportion, flags | wxALL, border_);
}

void PageBuilder::place(int id, wxWindow* control, int proportion, bool record) {
    // With record false the control is placed but not added to the map.
    if (record) controls_.add(page_, id, control);
    // Any nonzero proportion also asks for wxEXPAND: proportion 1 in the column fills the width
    // and shares the spare height.
    put(control, proportion, proportion ? wxEXPAND : 0);
}

void PageBuilder::placeSizer(wxSizer* sizer, int proportion) {
    // No border is added, since the sizer's own items carry theirs.
    if (row_)
        row_->Add(sizer, proportion, wxALIGN_CENTER_VERTICAL);
    else
        column_->Add(sizer, proportion, wxEXPAND);
}

wxStaticText* PageBuilder::label(int id, const wxString& text) {
    auto* control = new wxStaticText(panel_, id, text);
    controls_.add(page_, id, control);
    put(control, 0, 0);
    return control;
}

wxTextCtrl* PageBuilder::readOnly(int id, const wxString& text, const wxSize& size) {
    auto* control = new wxTextCtrl(panel_, id, text, wxDefaultPosition, size, wxTE_READONLY);
    controls_.add(page_, id, control);
    // Read-only fields take the rest of their row, or the page's width.
    put(control, row_ ? 1 : 0, wxEXPAND);
    return control;
}

wxTextCtrl* PageBuilder::input(int id, const wxString& text, const wxSize& size) {
    auto* control = new wxTextCtrl(panel_, id, text, wxDefaultPosition, size, wxTE_PROCESS_ENTER);
    controls_.add(page_, id, control);
    // Same layout as readOnly: in a row it takes the rest of the row, in the column the full width
    // but no spare height.
    put(control, row_ ? 1 : 0, wxEXPAND);
    return control;
}

wxTextCtrl* PageBuilder::plainText(int id, const wxString& text) {
    auto* control = new wxTextCtrl(panel_, id, text);
    controls_.add(page_, id, control);
    put(control, row_ ? 1 : 0, wxEXPAND);
    return control;
}

wxTextCtrl* PageBuilder::multiLineInput(int id, const wxString& text, const wxSize& size) {
    auto* control =
        new wxTextCtrl(panel_, id, text, wxDefaultPosition, size, wxTE_MULTILINE | wxTE_PROCESS_ENTER);
    controls_.add(page_, id, control);
    put(control, row_ ? 1 : 0, wxEXPAND);
    return control;
}

wxTextCtrl* PageBuilder::multiLineReadOnly(int id, const wxString& text, const wxSize& size) {
    auto* control = new wxTextCtrl(panel_, id, text, wxDefaultPosition, size, wxTE_MULTILINE | wxTE_READONLY);
    controls_.add(page_, id, control);
    put(control, row_ ? 1 : 0, wxEXPAND);
    return control;
}

wxRadioButton* PageBuilder::radio(int id, const wxString& text, bool groupStart) {
    // A radio made with groupStart begins a new group; those made after it without the flag join
    // that group.
    auto* control =
        new wxRadioButton(panel_, id, text, wxDefaultPosition, wxDefaultSize, groupStart ? wxRB_GROUP : 0);
    controls_.add(page_, id, control);
    put(control, 0, 0);
    return control;
}

wxChoice* PageBuilder::choice(int id, const wxArrayString& entries, const wxSize& size) {
    auto* control = new wxChoice(panel_, id, wxDefaultPosition, size, entries);
    // An empty list leaves the choice with nothing selected; otherwise the first entry starts
    // selected.
    if (!entries.empty()) control->SetSelection(0);
    controls_.add(page_, id, control);
    put(control, 0, 0);
    return control;
}

wxButton* PageBuilder::button(int id, const wxString& text, const wxSize& size) {
    auto* control = new wxButton(panel_, id, text, wxDefaultPosition, size);
    controls_.add(page_, id, control);
    put(control, 0, 0);
    return control;
}

wxButton* PageBuilder::helpButton(int id) {
    // wxBU_EXACTFIT keeps GTK from widening the 20-pixel button to its minimum.
    auto* control = new wxButton(panel_, id, "?", wxDefaultPosition, wxSize(20, -1), wxBU_EXACTFIT);
    controls_.add(page_, id, control);
    put(control, 0, 0);
    return control;
}

wxCheckBox* PageBuilder::checkBox(int id, const wxString& text) {
    auto* control = new wxCheckBox(panel_, id, text);
    controls_.add(page_, id, control);
    put(control, 0, 0);
    return control;
}

ReportList* reportList(wxWindow* parent, int id, const wxSize& size, bool editLabels) {
    // The list is not recorded in any control map; callers record it themselves.
    return new ReportList(parent, id, size, editLabels);
}

ReportList* PageBuilder::list(int id, const wxSize& size, bool editLabels) {
    auto* control = reportList(panel_, id, size, editLabels);
    controls_.add(page_, id, control);
    // Lists take the spare height of their page.
    put(control, 1, wxEXPAND);
    return control;
}

void PageBuilder::summaryRow(int labelId, const wxString& labelText, int textId, const wxString& text) {
    beginRow();
    // The label pointer is kept for the destructor's width pass; readOnly inside the open row
    // takes the rest of the row.
    summaryLabels_.push_back(label(labelId, labelText));
    readOnly(textId, text);
    endRow();
}

void PageBuilder::startFileRow(int labelId, int textId) {
    // These wrappers fix only the label and the initial text; each page passes its own ids, so the
    // same row appears on several pages.
    summaryRow(labelId, _("Selected start file: "), textId,
               _("Starting .ini configuration file not selected yet."));
}

void PageBuilder::categoryRow(int labelId, int textId) {
    summaryRow(labelId, _("Selected category: "), textId, _("Category not selected yet."));
}

void PageBuilder::actionRow(int labelId, int textId, const wxString& text) {
    summaryRow(labelId, _("Current action:"), textId, text);
}

void PageBuilder::sectionRow(int labelId, int textId) {
    summaryRow(labelId, _("Current section: "), textId, _("[CurrentSection]"));
}

void PageBuilder::sectionPurposeRow(int labelId, int textId) {
    summaryRow(labelId, _("Section purpose:"), textId, _("Help for current section"));
}

void PageBuilder::settingRow(int labelId, int textId) {
    summaryRow(labelId, _("Current setting: "), textId, _("Current setting"));
}

void PageBuilder::settingPurposeRow(int labelId, int textId) {
    summaryRow(labelId, _("Setting purpose:"), textId, _("Help for current setting"));
}

void PageBuilder::bottomRow(int statusId, int applyId, const wxString& applyLabel, int helpId) {
    beginRow();
    // The status field, opened inside the row, takes proportion 1 and pushes the two buttons to
    // the row's right end.
    readOnly(statusId, wxEmptyString);
    gap(5);
    button(applyId, applyLabel);
    helpButton(helpId);
    endRow();
}

void enableDirCtrl(wxGenericDirCtrl* dir, bool on) {
    dir->Enable(on);
    if (wxTreeCtrl* tree = dir->GetTreeCtrl()) {
        // wxNullColour on enable returns the tree to its default text colour; Refresh repaints the
        // items at once.
        tree->SetForegroundColour(on ? wxNullColour : wxSystemSettings::GetColour(wxSYS_COLOUR_GRAYTEXT));
        tree->Refresh();
    }
}

}  // namespace dudaz::app
