#include <wx/button.h>
#include <wx/choice.h>
#include <wx/dirctrl.h>
#include <wx/intl.h>

#include "app/file_icons.h"
#include "app/page_builder.h"
#include "app/pages.h"
#include "wizard/ids.h"

namespace dudaz::app {

void buildStartPage(wxBookCtrlBase* book, ControlMap& controls) {
    PageBuilder p(book, page::Start, controls);

    p.label(id::StartPrompt, _("Select starting .ini configuration file to use: "));

    p.beginRow();
    p.radio(id::ProjectRadio, _("Select project: "), true)->SetValue(true);
    p.choice(id::ProjectChoice, wxArrayString(1, _("Current projects:")));
    p.endRow();

    p.beginRow();
    p.radio(id::TemplateRadio, _("Or start template: "), false);
    p.choice(id::TemplateChoice, wxArrayString(1, _("Start templates for: ")));
    p.endRow();

    p.radio(id::BrowseRadio, _("Or browse for starting ini: "), false);

    // No initial folder and no filter choice: folders and .ini files only.
    prepareFileIcons();
    auto* dir = new wxGenericDirCtrl(p.panel(), id::DirCtrl, wxEmptyString, wxDefaultPosition,
                                     wxSize(100, 100), wxDIRCTRL_3D_INTERNAL, "Ini files (*.ini)|*.ini");
    p.place(id::DirCtrl, dir, 1);
    enableDirCtrl(dir, false);
    // The tree inside is what reports the selection; the page logic reads it too.
    if (wxTreeCtrl* tree = dir->GetTreeCtrl()) controls.add(page::Start, id::DirTree, tree);

    p.beginRow();
    p.label(id::StartFileLabel, _("Selected  start file is: "));
    p.readOnly(id::StartFileText, _("Starting .ini configuration file not selected yet."));
    p.endRow();

    // Shown only when no installation was found for the run.
    p.multiLineReadOnly(id::InstallationNote, wxEmptyString, wxSize(-1, 84))->Hide();
    p.beginRow();
    p.button(id::ChooseInstallationButton, _("Choose installation..."))->Hide();
    p.button(id::UseSampleButton, _("Use the sample installation"))->Hide();
    p.endRow();

    p.bottomRow(id::StartStatus, id::ApplyFileButton, _("Apply file"), id::StartHelpButton);
}

}  // namespace dudaz::app
