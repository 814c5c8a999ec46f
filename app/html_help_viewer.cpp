/*
 * Opens an HTML help book and shows one of its topics, or its contents when no topic is given. One
 * controller is kept for the book last opened, so repeated calls for the same book reuse it.
 */
#include "app/html_help_viewer.h"

#include <wx/filename.h>
#include <wx/filesys.h>
#include <wx/fs_arc.h>
#include <wx/html/helpctrl.h>
#include <wx/log.h>

namespace dudaz::app {

namespace {

// Books are zip archives; wx reads their pages through the archive handler,
// which must be registered once per process.
void registerArchiveHandler() {
    // A process-wide flag, so the archive handler is added to wxFileSystem only on the first book
    // opened.
    static bool done = false;
    if (done) return;
    done = true;
    wxFileSystem::AddHandler(new wxArchiveFSHandler);
}

}  // namespace

HtmlHelpViewer::HtmlHelpViewer() = default;

HtmlHelpViewer::~HtmlHelpViewer() = default;

bool HtmlHelpViewer::showTopic(const std::string& bookPath, const std::string& topic) {
    const wxString path = wxString::FromUTF8(bookPath);
    // A book is opened only when none is loaded yet or a different path is asked for.
    if (!controller_ || loadedBook_ != bookPath) {
        if (!wxFileName::FileExists(path)) {
            wxLogWarning("Help book \"%s\" not found", path);
            return false;
        }
        registerArchiveHandler();
        auto controller = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE);
        // The false asks wx to show no wait message while the book is read.
        if (!controller->AddBook(wxFileName(path), false)) {
            wxLogWarning("Help book \"%s\" cannot be read", path);
            return false;
        }
        // The old controller and book path are replaced only after the new book was read, so a
        // failed open leaves the previous book in use.
        controller_ = std::move(controller);
        loadedBook_ = bookPath;
    }
    if (topic.empty()) return controller_->DisplayContents();
    return controller_->Display(wxString::FromUTF8(topic));
}

}  // namespace dudaz::app
