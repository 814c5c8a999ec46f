#include <wx/intl.h>

#include "app/page_builder.h"
#include "app/pages.h"
#include "wizard/ids.h"

namespace dudaz::app {

void buildHistoryPage(wxBookCtrlBase* book, ControlMap& controls) {
    PageBuilder p(book, page::History, controls);

    p.label(id::HistoryPrompt, _("Changes recorded in the journal, newest first:"));
    p.list(id::HistoryList, wxSize(560, 300));
    // The messages name files with their folders: the status line has the
    // page's width to itself, the buttons sit below it.
    p.readOnly(id::HistoryStatus, wxEmptyString);
    p.beginRow();
    p.button(id::UndoSelectedButton, _("&Undo selected change"));
    p.button(id::HistoryRedoButton, _("&Redo"));
    p.endRow();
}

}  // namespace dudaz::app
