/*
 * Builds the Setting page: summary rows up to the section purpose, a prompt and the setting list,
 * a help line, a row with the variable-key label and a Select setting button, then fields for a
 * new or renamed setting, both disabled at first, and the bottom row.
 */
#include <wx/intl.h>
#include <wx/textctrl.h>

#include "app/page_builder.h"
#include "app/pages.h"
#include "wizard/ids.h"

namespace dudaz::app {

void buildSettingPage(wxBookCtrlBase* book, ControlMap& controls) {
    PageBuilder p(book, page::Setting, controls);

    p.startFileRow(id::SettingStartFileLabel, id::SettingStartFileText);
    p.categoryRow(id::SettingCategoryLabel, id::SettingCategoryText);
    p.actionRow(id::SettingActionLabel, id::SettingActionText, _("Setting action not selected yet"));
    p.sectionRow(id::SettingSectionLabel, id::SettingSectionText);
    p.sectionPurposeRow(id::SettingSectionPurposeLabel, id::SettingSectionPurposeText);
    p.label(id::SettingPrompt, _("Select setting for action:"));
    // The list takes the page's spare height, so the rows after it stay at the bottom.
    p.list(id::SettingList, wxSize(100, 240));
    p.readOnly(id::SettingHelpText, _("Setting help text, or variable-key section help"));

    p.beginRow();
    p.label(id::VariableKeyLabel, _("For variable-key settings only:"));
    // A 5-pixel gap parts the label from the button in the same row.
    p.gap(5);
    p.button(id::SelectSettingButton, _("Select setting"));
    p.endRow();
    p.separator();

    p.beginRow();
    p.label(id::NewSettingLabel, _("Name for new setting: "));
    // Disabled at first; input returns the control, so it is disabled in the same statement.
    p.input(id::NewSettingInput, _("Name for new variable-key setting"))->Disable();
    p.endRow();

    p.beginRow();
    p.label(id::RenameSettingLabel, _("Rename setting: "));
    p.input(id::RenameSettingInput, _("New name for selected variable-key setting"))->Disable();
    p.endRow();
    p.separator();

    p.bottomRow(id::SettingStatus, id::ApplySettingButton, _("Apply setting"), id::SettingHelpButton);
}

}  // namespace dudaz::app
