#pragma once
// The application object: parses the command line, runs the main dialog
// modally and ends the program when it closes.
#include <memory>
#include <string>

#include <wx/app.h>

#include "wizard/options.h"

namespace dudaz {
class Catalogue;
}

namespace dudaz::app {

class ConfigMgrApp : public wxApp {
public:
    ConfigMgrApp();
    ~ConfigMgrApp() override;

    // The command line already parsed by main, before the toolkit started.
    void setOptions(const Options& options);

    // Runs the whole program and always returns false: the modal dialog is
    // the event loop, and the program ends when it closes.
    bool OnInit() override;

    // The library's answer, looked up once: it searches its table of
    // languages for the locale each time a window is made.
    wxLayoutDirection GetLayoutDirection() const override;

    const Options& options() const { return options_; }
    bool childMode() const { return options_.childMode(); }
    const std::string& resultFile() const { return options_.result; }
    // 0 after a normal run or the help text, kExitUsageError after a bad command line.
    int exitStatus() const { return exitStatus_; }

private:
    Options options_;
    // The program's catalogue, read by the dialog at start-up. wx deletes
    // the dialog while it cleans up, before it deletes the application.
    std::unique_ptr<Catalogue> catalogue_;
    bool parsed_ = false;
    mutable wxLayoutDirection layoutDirection_ = wxLayout_Default;  // not looked up yet
    int exitStatus_ = 0;
};

/// Registers the image handlers for XPM, PNG, JPEG and GIF (once).
void registerImageHandlers();

}  // namespace dudaz::app
