/*
 * Builds the Preferences page: for each entry of the colour table a heading and a row with a
 * sample text, a colour picker and a hidden warning label, then the history comments checkbox, the
 * user name field and a status row with the help button.
 */
#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include "app/page_builder.h"
#include "app/pages.h"
#include "wizard/ids.h"

namespace dudaz::app {

namespace {

// One table entry per colour row: ids for the heading, sample, picker and warning, with the
// heading and sample texts kept untranslated.
struct ColourRow {
    int headingId;
    const char* heading;
    int sampleId;
    const char* sample;
    int pickerId;
    int warningId;
};

// Table order is the order of the colour rows on the page.
const ColourRow kColourRows[] = {
    {id::AvailableSectionHeading, " Available fixed-name sections:", id::AvailableSectionSample,
     "Use this color for available fixed-name sections not in current files: ", id::AvailableSectionPicker,
     id::AvailableSectionWarning},
    {id::AvailableSettingHeading, " Available fixed-key settings:", id::AvailableSettingSample,
     "Use this color for available fixed-key settings not in current files: ", id::AvailableSettingPicker,
     id::AvailableSettingWarning},
    {id::VariableNameKeyHeading, " Variable names and keys:", id::VariableNameKeySample,
     "Use this color for variable-name sections and variable-key settings: ", id::VariableNameKeyPicker,
     id::VariableNameKeyWarning},
    {id::ProgramDefaultHeading, " Internal defaults:", id::ProgramDefaultSample,
     "Use this color for program default values in the ini-file panel:", id::ProgramDefaultPicker,
     id::ProgramDefaultWarning},
    {id::SystemIniHeading, " System ini files:", id::SystemIniSample,
     "Use this color for system-file values in the ini-file panel:\n", id::SystemIniPicker,
     id::SystemIniWarning},
};

}  // namespace

void buildPreferencesPage(wxBookCtrlBase* book, ControlMap& controls) {
    PageBuilder p(book, page::Preferences, controls);

    p.label(id::ColorsPrompt, _("Select colors to use for:"));
    for (const ColourRow& row : kColourRows) {
        // The table holds plain strings, so each text is translated here, at build time.
        p.label(row.headingId, wxGetTranslation(row.heading));
        p.beginRow();
        p.gap(5);
        // The sample is the label itself, drawn in the chosen colour.
        auto* sample = new wxTextCtrl(p.panel(), row.sampleId, wxGetTranslation(row.sample),
                                      wxDefaultPosition, wxDefaultSize, wxTE_READONLY | wxBORDER_NONE);
        // The sample takes the row's spare width; the picker after it keeps its natural size.
        p.place(row.sampleId, sample, 1);
        // place records the picker under its id like the builder's own controls.
        p.place(row.pickerId, new wxColourPickerCtrl(p.panel(), row.pickerId));
        // Shown while the colour the user chose reads poorly on the lists.
        p.label(row.warningId, wxEmptyString)->Hide();
        p.endRow();
    }

    p.checkBox(id::HistoryCheck, _("Include history comments for all ini-file changes"));

    p.beginRow();
    p.gap(5);
    p.label(id::UserNameLabel, _("User name for history comments: "));
    p.input(id::UserNameInput, wxEmptyString);
    p.endRow();

    // The status line says when a colour could not be saved; then the "?" button.
    p.beginRow();
    // Opened inside the row, the status field takes the spare width, pushing the help button to
    // the right end.
    p.readOnly(id::PreferencesStatus, wxEmptyString);
    p.gap(5);
    p.helpButton(id::PreferencesHelpButton);
    p.endRow();
}

}  // namespace dudaz::app
