/*
 * Builds the .ini File page: summary rows of the choices made so far, a prompt, the list of ini
 * files for the action, a help line, the effective value row and the bottom row with the apply and
 * help buttons.
 */
#include <wx/intl.h>

#include "app/page_builder.h"
#include "app/pages.h"
#include "wizard/ids.h"

namespace dudaz::app {

void buildIniFilePage(wxBookCtrlBase* book, ControlMap& controls) {
    PageBuilder p(book, page::IniFile, controls);

    p.startFileRow(id::IniStartFileLabel, id::IniStartFileText);
    p.categoryRow(id::IniCategoryLabel, id::IniCategoryText);
    p.actionRow(id::IniActionLabel, id::IniActionText, _("File action not selected yet"));
    p.sectionRow(id::IniSectionLabel, id::IniSectionText);
    p.sectionPurposeRow(id::IniSectionPurposeLabel, id::IniSectionPurposeText);
    p.settingRow(id::IniSettingLabel, id::IniSettingText);
    p.settingPurposeRow(id::IniSettingPurposeLabel, id::IniSettingPurposeText);
    p.label(id::IniPrompt, _("Select ini to change for this action:"));
    // The list takes the page's spare height, so the rows after it sit at the bottom of the page.
    p.list(id::IniList, wxSize(300, 260));
    p.readOnly(id::IniHelpText, _("ini-file help text"));
    p.summaryRow(id::IniEffectiveLabel, _("Effective value: "), id::IniEffectiveText,
                 _("Effective value from above settings"));

    p.bottomRow(id::IniStatus, id::ApplyIniFileButton, _("Apply ini file"), id::IniHelpButton);
}

}  // namespace dudaz::app
