#include "app/config_mgr_app.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <wx/image.h>
#include <wx/imaggif.h>
#include <wx/imagjpeg.h>
#include <wx/imagpng.h>
#include <wx/imagxpm.h>

#include "app/command_line.h"
#include "app/config_mgr.h"
#include "catalogue/catalogue.h"

namespace dudaz::app {

namespace {

template <class Handler>
void addHandler(wxBitmapType type) {
    if (!wxImage::FindHandler(type)) wxImage::AddHandler(new Handler);
}

// With DUDAZ_SHOWN_STAMP set, the first idle moment after the dialog is shown
// prints the wall-clock time to stderr (start-up measurement); with the value
// "exit" the dialog then closes by itself.
void stampWhenShown(ConfigMgr& dialog) {
    const char* mode = std::getenv("DUDAZ_SHOWN_STAMP");
    if (!mode || !*mode) return;
    const bool exitAfter = std::string(mode) == "exit";
    dialog.Bind(wxEVT_IDLE, [&dialog, exitAfter](wxIdleEvent& event) {
        event.Skip();
        if (!dialog.IsShown()) return;
        static bool done = false;
        if (done) return;
        done = true;
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(stderr, "dudaz: shown at %.6f\n", std::chrono::duration<double>(now).count());
        std::fflush(stderr);
        if (exitAfter) dialog.CallAfter([&dialog] { dialog.EndModal(0); });
    });
}

}  // namespace

void registerImageHandlers() {
    addHandler<wxXPMHandler>(wxBITMAP_TYPE_XPM);
    addHandler<wxPNGHandler>(wxBITMAP_TYPE_PNG);
    addHandler<wxJPEGHandler>(wxBITMAP_TYPE_JPEG);
    addHandler<wxGIFHandler>(wxBITMAP_TYPE_GIF);
}

ConfigMgrApp::ConfigMgrApp() = default;

ConfigMgrApp::~ConfigMgrApp() = default;

void ConfigMgrApp::setOptions(const Options& options) {
    options_ = options;
    parsed_ = true;
}

wxLayoutDirection ConfigMgrApp::GetLayoutDirection() const {
    if (layoutDirection_ == wxLayout_Default) layoutDirection_ = wxApp::GetLayoutDirection();
    return layoutDirection_;
}

bool ConfigMgrApp::OnInit() {
    registerImageHandlers();

    // Started through wx's own entry rather than main: parse here.
    if (!parsed_) {
        std::vector<std::string> args;
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i].utf8_string());
        std::vector<char*> pointers;
        for (std::string& arg : args)
            pointers.push_back(arg.data());
        switch (parseCommandLine(argc, pointers.data(), options_)) {
        case CommandLine::Help:
            exitStatus_ = kExitHelp;
            return false;
        case CommandLine::Version:
            exitStatus_ = kExitVersion;
            return false;
        case CommandLine::Error:
            exitStatus_ = kExitUsageError;
            return false;
        case CommandLine::Run:
            parsed_ = true;
            break;
        }
    }

    catalogue_ = std::make_unique<Catalogue>();
    // The Start page is on the screen before the other pages are built.
    auto* dialog =
        new ConfigMgr(options_, *catalogue_, nullptr, id::Dialog, _("Quillet Configuration Manager"),
                      wxDefaultPosition, wxDefaultSize, kConfigMgrStyle, PageBuilding::StartFirst);
    stampWhenShown(*dialog);
    dialog->ShowModal();
    // Deleted while wx cleans up; its destructor saves the manager settings.
    dialog->Destroy();
    exitStatus_ = 0;
    return false;
}

}  // namespace dudaz::app
