#include <wx/intl.h>
#include <wx/radiobut.h>

#include "app/page_builder.h"
#include "app/pages.h"
#include "wizard/ids.h"

namespace dudaz::app {

namespace {

struct Group {
    int headingId;
    const char* heading;
    struct Button {
        int id;
        const char* label;
    } buttons[4];
};

// Page order; a zero id ends a group's buttons.
const Group kGroups[] = {
    {id::AddHeading,
     "ADD new item:",
     {{id::AddSectRadio, "Add new fixed-name section to file"},
      {id::AddVNSectRadio, "Add new variable-name section to file"},
      {id::AddSetRadio, "Add new setting to section"},
      {0, nullptr}}},
    {id::EditHeading,
     "EDIT existing item:",
     {{id::EditSectRadio, "Edit full section content"},
      {id::EditSetRadio, "Edit one setting in section"},
      {0, nullptr}}},
    {id::DeleteHeading,
     "DELETE existing item:",
     {{id::DelSectRadio, "Delete section from one file"},
      {id::DelSetRadio, "Delete setting from one section"},
      {0, nullptr}}},
    {id::RestoreHeading,
     "RESTORE deleted item:",
     {{id::RestSectRadio, "Restore deleted section in one file"},
      {id::RestSetRadio, "Restore deleted setting in one section"},
      {0, nullptr}}},
    {id::RenameHeading,
     "RENAME existing item:",
     {{id::RenSectRadio, "Rename variable-name section in one file"},
      {id::RenSetRadio, "Rename variable-key setting in one section"},
      {0, nullptr}}},
    {id::MoveHeading,
     "MOVE existing item:",
     {{id::MovSectRadio, "Move section within one file"},
      {id::MovFSectRadio, "Move section between files"},
      {id::MovSetRadio, "Move setting within one section"},
      {id::MovFSetRadio, "Move setting between files"}}},
    {id::CopyHeading,
     "COPY existing item:",
     {{id::CopySectRadio, "Copy section between files"},
      {id::CopySetRadio, "Copy setting between files"},
      {0, nullptr}}},
    {id::MergeHeading,
     "MERGE duplicate items:",
     {{id::MergeSectRadio, "Merge duplicate sections in one file"},
      {id::MergeSetRadio, "Merge duplicate settings in one section"},
      {0, nullptr}}},
};

}  // namespace

void buildActionPage(wxBookCtrlBase* book, ControlMap& controls) {
    PageBuilder p(book, page::Action, controls);

    p.startFileRow(id::ActionStartFileLabel, id::ActionStartFileText);
    p.label(id::ActionPrompt, _("Select action to be performed:"));

    // One radio group for all nineteen buttons, none checked at first. A GTK
    // radio group always has one checked button, so the group ends with a
    // hidden button that holds the check while no action is chosen.
    // Nineteen buttons and eight headings: packed closely so that the page
    // fits a small screen.
    p.setBorder(1);
    bool first = true;
    for (const Group& group : kGroups) {
        p.separator();
        p.label(group.headingId, wxGetTranslation(group.heading));
        for (const auto& b : group.buttons) {
            if (!b.id) break;
            p.radio(b.id, wxGetTranslation(b.label), first);
            first = false;
        }
    }
    p.separator();
    p.setBorder(2);
    auto* none = new wxRadioButton(p.panel(), wxID_ANY, wxEmptyString);
    none->Hide();
    none->SetValue(true);

    p.stretch();
    // Undo and redo sit with the status line, which tells what a change, an
    // undo or a redo did: a row of their own would make the page, the
    // highest of all, higher still.
    p.beginRow();
    p.readOnly(id::ActionStatus, wxEmptyString);
    p.gap(5);
    p.button(id::UndoLastButton, _("&Undo last change"));
    p.button(id::RedoButton, _("&Redo"));
    p.gap(5);
    p.button(id::ApplyActionButton, _("Apply action"));
    p.helpButton(id::ActionHelpButton);
    p.endRow();
}

}  // namespace dudaz::app
