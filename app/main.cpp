// The command line is parsed before the GUI toolkit starts, so that the usage
// text needs no display and a bad command line ends with status 2 (wx's own
// entry would end with 255 when OnInit returns false).
#include <cstdio>

#include <wx/app.h>
#include <wx/init.h>

#include "app/command_line.h"
#include "app/config_mgr_app.h"
#include "services/install_root.h"
#include "app/startup_trace.h"
#include "base/dcmem.h"

int main(int argc, char** argv) {
    using namespace dudaz::app;
    startupMark("main");
    dudaz::installFatalMemoryHandler();
    dudaz::keepFreedMemory();
    dudaz::ensureInstallationRoot();

    dudaz::Options options;
    switch (parseCommandLine(argc, argv, options)) {
    case CommandLine::Help:
        return kExitHelp;
    case CommandLine::Version:
        return kExitVersion;
    case CommandLine::Error:
        return kExitUsageError;
    case CommandLine::Run:
        break;
    }

    // wx owns the application object from here and deletes it on clean-up.
    auto* app = new ConfigMgrApp;
    app->setOptions(options);
    wxApp::SetInstance(app);
    if (!wxEntryStart(argc, argv)) {
        std::fprintf(stderr, "dudaz: the GUI toolkit cannot start (is DISPLAY set?)\n");
        return 1;
    }
    startupMark("toolkit started");
    app->CallOnInit();
    const int status = app->exitStatus();
    wxEntryCleanup();
    return status;
}
