#pragma once
// Lays out one notebook page as a column of rows and records every control it
// creates in the dialog's control map under the page's index.
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/arrstr.h>

#include <vector>

#include "app/control_map.h"

class wxBookCtrlBase;
class wxStaticText;
class wxTextCtrl;
class wxRadioButton;
class wxChoice;
class wxButton;
class wxCheckBox;
class wxTreeCtrl;
class wxGenericDirCtrl;

namespace dudaz::app {

class ReportList;

class PageBuilder {
public:
    // Builds on the page's panel when the notebook has it already (made by
    // addPagePanel), else adds a new panel to the notebook with the page's
    // identifier and title (pagePanelId, pageTitle).
    PageBuilder(wxBookCtrlBase* book, int page, ControlMap& controls);
    ~PageBuilder();
    PageBuilder(const PageBuilder&) = delete;
    PageBuilder& operator=(const PageBuilder&) = delete;

    wxPanel* panel() const { return panel_; }
    int page() const { return page_; }

    // Controls made between beginRow and endRow stand side by side.
    void beginRow();
    void endRow();
    void gap(int pixels);
    void separator();
    // Space around each control from here on (2 pixels at first).
    void setBorder(int pixels) { border_ = pixels; }
    // Spare height goes here, pushing what follows to the bottom of the page.
    void stretch() { column_->AddStretchSpacer(); }

    wxStaticText* label(int id, const wxString& text);
    wxTextCtrl* readOnly(int id, const wxString& text, const wxSize& size = wxDefaultSize);
    // A single-line field the user types into; it reports the Enter key.
    wxTextCtrl* input(int id, const wxString& text, const wxSize& size = wxDefaultSize);
    wxTextCtrl* plainText(int id, const wxString& text);
    wxTextCtrl* multiLineInput(int id, const wxString& text, const wxSize& size = wxDefaultSize);
    wxTextCtrl* multiLineReadOnly(int id, const wxString& text, const wxSize& size);
    wxRadioButton* radio(int id, const wxString& text, bool groupStart);
    wxChoice* choice(int id, const wxArrayString& entries, const wxSize& size = wxDefaultSize);
    wxButton* button(int id, const wxString& text, const wxSize& size = wxDefaultSize);
    wxButton* helpButton(int id);
    wxCheckBox* checkBox(int id, const wxString& text);
    // A report list (app/report_views.h); editLabels: its first column can
    // be edited in place.
    ReportList* list(int id, const wxSize& size, bool editLabels = false);

    // A label followed by a read-only text, as a row of its own.
    void summaryRow(int labelId, const wxString& label, int textId, const wxString& text);
    void startFileRow(int labelId, int textId);
    void categoryRow(int labelId, int textId);
    void actionRow(int labelId, int textId, const wxString& text);
    void sectionRow(int labelId, int textId);
    void sectionPurposeRow(int labelId, int textId);
    void settingRow(int labelId, int textId);
    void settingPurposeRow(int labelId, int textId);
    // Status text, a 5-pixel gap, the apply button and the "?" button.
    void bottomRow(int statusId, int applyId, const wxString& applyLabel, int helpId);

    // Places a control made elsewhere on this page's panel.
    void place(int id, wxWindow* control, int proportion = 0, bool record = true);
    // Places a ready sizer (for a column inside a row).
    void placeSizer(wxSizer* sizer, int proportion = 0);

private:
    void put(wxWindow* control, int proportion, int flags);

    wxPanel* panel_;
    int page_;
    ControlMap& controls_;
    wxBoxSizer* column_;
    wxBoxSizer* row_ = nullptr;
    int border_ = 2;
    // Summary row labels, widened to one width so that their texts line up.
    std::vector<wxWindow*> summaryLabels_;
};

// Adds an empty page to the notebook: its panel, recorded in the control map,
// on which a PageBuilder of that page builds later.
wxPanel* addPagePanel(wxBookCtrlBase* book, int page, int panelId, const wxString& title,
                      ControlMap& controls);

// A report list with one row selected at a time, as every list of the
// dialog is made, on any parent (a page's panel or the dialog itself).
ReportList* reportList(wxWindow* parent, int id, const wxSize& size, bool editLabels = false);

// The directory control's tree draws its items itself and does not grey them
// when disabled; it gets the disabled text colour so that a closed control
// does not look usable.
void enableDirCtrl(wxGenericDirCtrl* dir, bool on);

}  // namespace dudaz::app
