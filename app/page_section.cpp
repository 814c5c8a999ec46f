/*
 * Builds the Section page: summary rows, a prompt and the section list, a help line, then fields
 * for naming a new variable-name section or renaming one, both disabled at first, an alias
 * checkbox between separators and the bottom row.
 */
#include <wx/checkbox.h>
#include <wx/intl.h>
#include <wx/textctrl.h>

#include "app/page_builder.h"
#include "app/pages.h"
#include "wizard/ids.h"

namespace dudaz::app {

void buildSectionPage(wxBookCtrlBase* book, ControlMap& controls) {
    PageBuilder p(book, page::Section, controls);

    p.startFileRow(id::SectionStartFileLabel, id::SectionStartFileText);
    p.categoryRow(id::SectionCategoryLabel, id::SectionCategoryText);
    p.actionRow(id::SectionActionLabel, id::SectionActionText, _("Section action not selected yet"));
    p.label(id::SectionPrompt, _("Select section for action:"));
    // The list takes the page's spare height, pushing the later rows to the bottom.
    p.list(id::SectionList, wxSize(100, 300));
    p.readOnly(id::SectionHelpText, _("Section help text"));

    p.label(id::VariableNameLabel, _("For variable-name sections only:"));
    // Outside a row the separator spans the page's width.
    p.separator();

    p.beginRow();
    p.label(id::NewSectionLabel, _("Name for new section: "));
    // The builder returns the new control, so it is disabled in the same statement.
    p.input(id::NewSectionInput, _("Name for new variable-name section"))->Disable();
    p.endRow();

    p.beginRow();
    p.label(id::RenameSectionLabel, _("Rename section: "));
    p.input(id::RenameSectionInput, _("New name for selected variable-name section"))->Disable();
    p.endRow();

    p.gap(5);
    p.checkBox(id::SectionAliasCheck, _("Add old name to [FormatAliases]"));
    p.gap(5);
    p.separator();

    p.bottomRow(id::SectionStatus, id::ApplySectionButton, _("Apply section"), id::SectionHelpButton);
}

}  // namespace dudaz::app
