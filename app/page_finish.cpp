#include <wx/button.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "app/page_builder.h"
#include "app/pages.h"
#include "app/report_views.h"
#include "wizard/ids.h"

namespace dudaz::app {

namespace {

void buildFinishControls(wxBookCtrlBase* book, ControlMap& controls) {
    PageBuilder p(book, page::Finish, controls);
    p.startFileRow(id::FinishStartFileLabel, id::FinishStartFileText);
    p.categoryRow(id::FinishCategoryLabel, id::FinishCategoryText);
    p.actionRow(id::FinishActionLabel, id::FinishActionText, _("Action not selected yet"));
    p.sectionRow(id::FinishSectionLabel, id::FinishSectionText);
    p.sectionPurposeRow(id::FinishSectionPurposeLabel, id::FinishSectionPurposeText);
    p.settingRow(id::FinishSettingLabel, id::FinishSettingText);
    p.settingPurposeRow(id::FinishSettingPurposeLabel, id::FinishSettingPurposeText);

    p.summaryRow(id::CurrentIniLabel, _("Current ini file: "), id::CurrentIniText, _("Current ini to edit"));

    // Most of what follows is shown only for the actions that need it.
    p.beginRow();
    p.label(id::DestIniLabel, _("Destination ini: "))->Hide();
    p.readOnly(id::DestIniText, _("Destination ini for move or copy"))->Hide();
    p.endRow();

    p.beginRow();
    p.label(id::NewNameLabel, _("New name:       "))->Hide();
    p.plainText(id::NewNameText, _("New name for renamed section or setting"))->Hide();
    p.endRow();

    p.beginRow();
    p.label(id::SelectedNameLabel, _("Selected name: "))->Hide();
    p.label(id::CurrentValueLabel, _("Current value: "));
    p.input(id::CurrentValueInput, _("Current value"));
    p.endRow();

    p.beginRow();
    {
        auto* column = new wxBoxSizer(wxVERTICAL);
        wxWindow* panel = p.panel();
        auto* valuePurpose = new wxStaticText(panel, id::ValuePurposeLabel, _("Value purpose: "));
        auto* purpose = new wxStaticText(panel, id::PurposeLabel, _("Purpose: "));
        auto* selectValue = new wxButton(panel, id::SelectValueButton, _("Select value"));
        purpose->Hide();
        for (auto [id, control] : {std::pair<int, wxWindow*>{id::ValuePurposeLabel, valuePurpose},
                                   {id::PurposeLabel, purpose},
                                   {id::SelectValueButton, selectValue}}) {
            controls.add(page::Finish, id, control);
            column->Add(control, 0, wxALL, 2);
        }
        p.placeSizer(column);
    }
    p.multiLineReadOnly(id::ValueHelpText, _("Help for current value"), wxSize(-1, 50));
    p.endRow();

    p.label(id::NewValuePrompt, _("Select new value for this setting to change in selected .ini:"));
    p.label(id::NewNamePrompt, _("Select new name for this setting to change in selected .ini:"))->Hide();
    p.label(id::ReviewPrompt, _("Review content before deletion:"))->Hide();
    p.label(id::MovePrompt, _("Move selected item up or down to desired position:"))->Hide();
    p.label(id::FinishAddContentLabel, _("Add content of this section to file:"))->Hide();
    p.label(id::EditContentLabel, _("Edit content of this section:"))->Hide();
    // A whole section is edited here: the editor takes the page's spare
    // height, as the list does in the modes that show the list instead.
    wxTextCtrl* content = p.multiLineInput(id::SectionContentInput, wxEmptyString);
    if (wxSizer* sizer = content->GetContainingSizer()) {
        if (wxSizerItem* item = sizer->GetItem(content)) {
            item->SetProportion(1);
            item->SetFlag(item->GetFlag() | wxEXPAND);
        }
    }
    content->Hide();

    // The list of values or names, and beside it what Finish would write: a
    // diff in a fixed-width font, coloured by the surface. Without the list
    // the preview takes the row's width, and shares the page's spare height
    // with the section editor above it.
    {
        wxWindow* panel = p.panel();
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        auto* list = new ReportList(panel, id::FinishList, wxSize(300, 200), true);
        controls.add(page::Finish, id::FinishList, list);
        row->Add(list, 1, wxEXPAND | wxALL, 2);
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* label = new wxStaticText(panel, id::PreviewLabel, _("Changes to be written:"));
        controls.add(page::Finish, id::PreviewLabel, label);
        column->Add(label, 0, wxALL, 2);
        auto* preview =
            new wxTextCtrl(panel, id::PreviewView, wxEmptyString, wxDefaultPosition, wxSize(-1, 120),
                           wxTE_MULTILINE | wxTE_READONLY | wxTE_RICH2 | wxTE_DONTWRAP | wxHSCROLL);
        preview->SetFont(wxFont(wxFontInfo(preview->GetFont().GetPointSize()).Family(wxFONTFAMILY_TELETYPE)));
        controls.add(page::Finish, id::PreviewView, preview);
        column->Add(preview, 1, wxEXPAND | wxALL, 2);
        row->Add(column, 1, wxEXPAND);
        p.placeSizer(row, 1);
    }
    p.label(id::EditValueLabel, _("Edit value for this setting to use in selected .ini:"));
    p.input(id::NewValueInput, wxEmptyString);
    p.summaryRow(id::FinishEffectiveLabel, _("Effective value: "), id::FinishEffectiveText,
                 _("Effective value from all inis with this setting"));

    p.beginRow();
    p.gap(5);
    p.button(id::MoveUpButton, _("Move up"))->Hide();
    p.gap(5);
    p.button(id::MoveDownButton, _("Move down"))->Hide();
    p.gap(5);
    p.endRow();

    p.bottomRow(id::FinishStatus, id::FinishActionButton, _("Finish action"), id::FinishHelpButton);
}

}  // namespace

void buildFinishPage(wxBookCtrlBase* book, ControlMap& controls) {
    buildFinishControls(book, controls);
    // "Current value: ", "Destination ini: " and "New name: " line up with the
    // summary rows above them, whose label width the builder settles when it
    // is done.
    wxWindow* summary = controls.find(page::Finish, id::CurrentIniLabel);
    if (!summary) return;
    for (int label : {id::CurrentValueLabel, id::DestIniLabel, id::NewNameLabel})
        if (wxWindow* w = controls.find(page::Finish, label))
            w->SetMinSize(wxSize(summary->GetMinSize().x, -1));
}

}  // namespace dudaz::app
