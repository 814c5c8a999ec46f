/*
 * Builds the Category page: a radio for picking an .ini file type from a choice, a radio for
 * picking from a category tree, then section and setting match fields, a smaller note and the
 * bottom row. Both radios form one group started by the type radio.
 */
#include <wx/choice.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/stattext.h>

#include "app/page_builder.h"
#include "app/pages.h"
#include "app/report_views.h"
#include "wizard/ids.h"

namespace dudaz::app {

void buildCategoryPage(wxBookCtrlBase* book, ControlMap& controls) {
    PageBuilder p(book, page::Category, controls);

    p.startFileRow(id::CategoryStartFileLabel, id::CategoryStartFileText);

    // The type radio starts selected, matching the tree that starts disabled below.
    p.radio(id::TypeRadio, _("Select type of .ini file to configure:"), true)->SetValue(true);

    p.beginRow();
    // The 30-pixel gap indents the type choice under its radio.
    p.gap(30);
    wxArrayString types;
    types.Add(_("Configuration"));
    types.Add(_("Macros"));
    types.Add(_("Content Models"));
    p.choice(id::TypeChoice, types, wxSize(150, -1));
    p.endRow();

    p.radio(id::CategoryRadio, _("Select category:"), false);

    auto* tree = new CategoryTree(p.panel(), id::CategoryTree, wxSize(300, 250));
    tree->Disable();
    // Proportion 1 lets the tree take the page's spare height and, through wxEXPAND, its width.
    p.place(id::CategoryTree, tree, 1);

    p.label(id::MatchPrompt,
            _("Match section and/or setting (wildcards OK, leave empty for all in category): "));

    p.beginRow();
    p.label(id::SectionMatchLabel, _("Section matches: "));
    p.input(id::SectionMatchInput, wxEmptyString);
    p.endRow();

    p.beginRow();
    p.label(id::SettingMatchLabel, _("Setting matches:"));
    p.input(id::SettingMatchInput, wxEmptyString);
    p.endRow();

    wxStaticText* note =
        p.label(id::MatchNote, _("NOTE: If no matching sections or settings are found to show, \n"
                                 "all that are appropriate for the selected action will be shown."));
    // A 9-point Swiss font sets the note apart from the other labels.
    note->SetFont(wxFont(9, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));

    p.bottomRow(id::CategoryStatus, id::ApplySelectionsButton, _("Apply selections"), id::CategoryHelpButton);
}

}  // namespace dudaz::app
