#pragma once
// Starting a program and waiting for it while the dialog stays responsive:
// a nested event loop runs until the program ends, Ctrl+C is pressed in the
// dialog, or the dialog is asked to close. The program is never ended by the
// wait; a close request is passed on once the wait is over.
#include <sys/types.h>

#include <vector>

#include "services/file_picker.h"
#include "services/process.h"

class wxWindow;

namespace dudaz::app {

class WxProcessRunner final : public ProcessRunner {
public:
    // window: the dialog whose keys and close requests end a wait.
    explicit WxProcessRunner(wxWindow& window) : window_(window) {}
    ~WxProcessRunner() override;
    WxProcessRunner(const WxProcessRunner&) = delete;
    WxProcessRunner& operator=(const WxProcessRunner&) = delete;

    ProcessOutcome run(const ProcessRequest& request) override;

    /// Ends the wait under way as Ctrl+C does; false when none is.
    bool interruptWait();

private:
    void reapAbandoned();

    wxWindow& window_;
    std::vector<pid_t> abandoned_;  // left running after a wait ended early
    class Wait* wait_ = nullptr;    // the wait under way (on the stack of run)
};

/// The open-file dialog over wxFileDialog and the folder dialog over
/// wxDirDialog, shown over the window.
class WxFileChooser final : public FileChooser {
public:
    explicit WxFileChooser(wxWindow& window) : window_(window) {}
    FileDialogAnswer chooseFile(const FileDialogRequest& request) override;
    FileDialogAnswer chooseFolder(const FileDialogRequest& request) override;

private:
    wxWindow& window_;
};

}  // namespace dudaz::app
