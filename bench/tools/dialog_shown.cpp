// Starts a dialog and ends the process as soon as it is on the screen, for the
// start-up benchmark (dialog_bench). Two dialogs, started the same way by one
// program so that both load the same libraries:
//   dialog_shown FD dudaz [dudaz options...]   the program's dialog, started as
//                                               app/main.cpp starts it
//   dialog_shown FD empty                      a property sheet of eight empty
//                                               pages: the floor
// "On the screen" is the first idle moment after the dialog's first paint.
// Then a line goes to file descriptor FD: "shown <cpu seconds> <pages>
// <title>", the CPU time of the process so far, the dialog's page count and
// its title. The dialog may make the controls of the pages not shown after
// that: once every page holds its controls (at once for the empty pages),
// "ready <cpu seconds>" follows, and the process ends (no clean-up, nothing
// saved). With DIALOG_SHOWN_ONLY set, "ready" follows "shown" at once (for
// profiles of the start up to the first paint). Exit status 3 when the dialog closed without being painted, 4 when
// its pages were not filled within ten seconds.
#include <sys/resource.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <wx/app.h>
#include <wx/bookctrl.h>
#include <wx/eventfilter.h>
#include <wx/init.h>
#include <wx/panel.h>
#include <wx/propdlg.h>
#include <wx/sizer.h>
#include <wx/time.h>

#include "app/command_line.h"
#include "app/config_mgr.h"
#include "app/config_mgr_app.h"
#include "base/dcmem.h"
#include "services/install_root.h"

namespace {

int reportFd = -1;

double cpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Watches every event of the program: a paint of a window inside a shown
// property sheet, then the next idle events.
class ShownWatch : public wxEventFilter {
public:
    explicit ShownWatch(bool emptyPages) : emptyPages_(emptyPages) {}

    int FilterEvent(wxEvent& event) override {
        const wxEventType type = event.GetEventType();
        if (type == wxEVT_PAINT && !dialog_) {
            auto* window = dynamic_cast<wxWindow*>(event.GetEventObject());
            auto* sheet =
                window ? dynamic_cast<wxPropertySheetDialog*>(wxGetTopLevelParent(window)) : nullptr;
            if (sheet && sheet->IsShown()) dialog_ = sheet;
        } else if (type == wxEVT_IDLE && dialog_) {
            if (!shown_) {
                shown_ = true;
                shownAt_ = wxGetLocalTimeMillis();
                send("shown " + std::to_string(cpuSeconds()) + " " +
                     std::to_string(dialog_->GetBookCtrl()->GetPageCount()) + " " +
                     dialog_->GetTitle().utf8_string());
            }
            if (emptyPages_ || shownOnly_ || everyPageFilled()) {
                send("ready " + std::to_string(cpuSeconds()));
                ::_exit(0);
            }
            if (wxGetLocalTimeMillis() - shownAt_ > 10000) ::_exit(4);
            static_cast<wxIdleEvent&>(event).RequestMore();
        }
        return Event_Skip;
    }

private:
    bool everyPageFilled() const {
        const wxBookCtrlBase* book = dialog_->GetBookCtrl();
        for (size_t i = 0; i < book->GetPageCount(); ++i)
            if (book->GetPage(i)->GetChildren().empty()) return false;
        return true;
    }

    static void send(const std::string& text) {
        if (reportFd < 0) return;
        const std::string line = text + "\n";
        const ssize_t written = ::write(reportFd, line.data(), line.size());
        static_cast<void>(written);
    }

    bool emptyPages_;
    // For profiles of the start up to the first paint only.
    bool shownOnly_ = std::getenv("DIALOG_SHOWN_ONLY") != nullptr;
    wxPropertySheetDialog* dialog_ = nullptr;
    bool shown_ = false;
    wxLongLong shownAt_;
};

// Eight empty pages in a property sheet made as the program makes its own.
class EmptyApp : public wxApp {
public:
    bool OnInit() override {
        auto* dialog = new wxPropertySheetDialog;
        dialog->SetSheetStyle(wxPROPSHEET_DEFAULT);
        dialog->Create(nullptr, wxID_ANY, "Empty", wxDefaultPosition, wxDefaultSize,
                       dudaz::app::kConfigMgrStyle);
        wxBookCtrlBase* book = dialog->GetBookCtrl();
        for (int i = 1; i <= 8; ++i)
            book->AddPage(new wxPanel(book, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                                      wxSUNKEN_BORDER | wxTAB_TRAVERSAL),
                          wxString::Format("Page %d", i));
        dialog->GetSizer()->Fit(dialog);
        dialog->Centre(wxBOTH);
        dialog->ShowModal();
        dialog->Destroy();
        return false;
    }
};

int runDudaz(int argc, char** argv) {
    using namespace dudaz::app;
    dudaz::installFatalMemoryHandler();
    dudaz::keepFreedMemory();
    dudaz::ensureInstallationRoot();
    dudaz::Options options;
    if (parseCommandLine(argc, argv, options) != CommandLine::Run) return 2;
    auto* app = new ConfigMgrApp;
    app->setOptions(options);
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) return 1;
    wxEvtHandler::AddFilter(new ShownWatch(false));
    app->CallOnInit();
    wxEntryCleanup();
    return 3;
}

int runEmpty(int argc, char** argv) {
    wxApp::SetInstance(new EmptyApp);
    if (!wxEntryStart(argc, argv)) return 1;
    wxEvtHandler::AddFilter(new ShownWatch(true));
    wxTheApp->CallOnInit();
    wxEntryCleanup();
    return 3;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FD dudaz [options...] | FD empty\n", argv[0]);
        return 2;
    }
    reportFd = std::atoi(argv[1]);
    const std::string mode = argv[2];
    // The dialog sees the program's name and the options after the mode.
    argv[2] = argv[0];
    if (mode == "dudaz") return runDudaz(argc - 2, argv + 2);
    if (mode == "empty") return runEmpty(argc - 2, argv + 2);
    std::fprintf(stderr, "unknown mode %s\n", mode.c_str());
    return 2;
}
