/*
 * Runs a child program for the dialog. When the request asks to wait, it spins a nested event loop
 * that a 50 ms timer polls with a non-blocking waitpid, until the child ends, Ctrl+C is pressed,
 * the dialog is asked to close, or interruptWait is called. WxProcessRunner::run spawns the child
 * and points wait_ at a Wait on its own stack for the length of the loop. A child that did not end
 * is kept in abandoned_, which later runs and the destructor reap without blocking. Requests that
 * do not wait, or that arrive during a wait, go to a BlockingProcessRunner with wait cleared.
 */
#include "app/process_wait.h"

#include <cerrno>
#include <sys/wait.h>

#include <wx/dirdlg.h>
#include <wx/evtloop.h>
#include <wx/filedlg.h>
#include <wx/timer.h>
#include <wx/window.h>

namespace dudaz::app {

namespace {

// A child's end is noticed at most about this long after it happens.
constexpr int kPollMilliseconds = 50;

bool isCtrlC(const wxKeyEvent& event) {
    // Character code 3 is what Ctrl+C types; failing that, the raw Control key with C or the
    // cancel key counts.
    if (event.GetUnicodeKey() == 3 || event.GetKeyCode() == 3) return true;
    const int key = event.GetKeyCode();
    return event.RawControlDown() && (key == 'C' || key == 'c' || key == WXK_CANCEL);
}

}  // namespace

// One wait: the nested loop and what ended it.
class Wait {
public:
    explicit Wait(pid_t pid) : pid_(pid) {}

    ProcessEnd run(wxWindow& window) {
        // A child that has already ended returns at once, before any handler is bound or any loop
        // is started.
        if (poll()) return end_;
        // Keys and close requests of the dialog end the wait; everything
        // else is handled as usual while the loop runs.
        window.Bind(wxEVT_CHAR_HOOK, &Wait::onKey, this);
        window.Bind(wxEVT_CLOSE_WINDOW, &Wait::onClose, this);
        wxTimer timer;
        timer.Bind(wxEVT_TIMER, &Wait::onTimer, this);
        timer.Start(kPollMilliseconds);
        // finish only exits a loop that is running, so a wait that ended before this point must
        // not start the loop.
        if (!done_) loop_.Run();
        // The handlers go before the return because this Wait lives on run's stack and would
        // dangle once run returns.
        timer.Stop();
        window.Unbind(wxEVT_CLOSE_WINDOW, &Wait::onClose, this);
        window.Unbind(wxEVT_CHAR_HOOK, &Wait::onKey, this);
        return end_;
    }

    void finish(ProcessEnd end) {
        // Only the first end counts: later keys, close requests or timer ticks leave end_ as it
        // is.
        if (done_) return;
        done_ = true;
        end_ = end;
        if (loop_.IsRunning()) loop_.Exit();
    }
    bool quitRequested() const { return quitRequested_; }
    std::optional<int> exitStatus() const { return exitStatus_; }

private:
    void onKey(wxKeyEvent& event) {
        if (isCtrlC(event))
            finish(ProcessEnd::Interrupted);
        else
            event.Skip();
    }
    void onClose(wxCloseEvent& event) {
        // The close is vetoed so that the dialog stays while the loop runs; run repeats it
        // afterwards through quitRequested.
        if (event.CanVeto()) event.Veto();
        quitRequested_ = true;
        finish(ProcessEnd::QuitRequested);
    }
    void onTimer(wxTimerEvent&) { poll(); }

    // True once the wait is over; collects the program's status when it ended.
    bool poll() {
        if (done_) return true;
        int status = 0;
        // WNOHANG keeps this from blocking: a result of 0 means the child still runs, and the next
        // tick polls again.
        const pid_t r = ::waitpid(pid_, &status, WNOHANG);
        if (r == pid_) {
            // A child ended by a signal leaves exitStatus_ empty, yet the end is still Exited.
            if (WIFEXITED(status)) exitStatus_ = WEXITSTATUS(status);
            finish(ProcessEnd::Exited);
        } else if (r < 0 && errno != EINTR) {
            // EINTR is retried at the next tick; any other error, ECHILD included, ends the wait
            // as WaitFailed.
            finish(ProcessEnd::WaitFailed);
        }
        return done_;
    }

    pid_t pid_;
    wxGUIEventLoop loop_;
    bool done_ = false;
    bool quitRequested_ = false;
    std::optional<int> exitStatus_;
    // This is the default only until finish records the real end.
    ProcessEnd end_ = ProcessEnd::WaitFailed;
};

WxProcessRunner::~WxProcessRunner() { reapAbandoned(); }

void WxProcessRunner::reapAbandoned() {
    std::erase_if(abandoned_, [](pid_t pid) {
        int status = 0;
        const pid_t r = ::waitpid(pid, &status, WNOHANG);
        // A pid leaves the list once it is reaped or is no child of this process (ECHILD); any
        // other result keeps it for the next try.
        return r == pid || (r < 0 && errno == ECHILD);
    });
}

ProcessOutcome WxProcessRunner::run(const ProcessRequest& request) {
    reapAbandoned();
    ProcessOutcome outcome;
    // An empty argv or an empty program name fails with EINVAL before anything is spawned.
    if (request.argv.empty() || request.argv.front().empty()) {
        outcome.error = EINVAL;
        return outcome;
    }
    // One wait at a time: a nested one would end the outer loop's bookkeeping.
    if (!request.wait || wait_) {
        BlockingProcessRunner detached;
        ProcessRequest noWait = request;
        noWait.wait = false;
        return detached.run(noWait);
    }
    int pid = 0;
    if (int error = spawnChild(request.argv, request.folder, pid); error != 0) {
        outcome.error = error;
        return outcome;
    }
    Wait wait(pid);
    // wait_ lets interruptWait reach this stack object; it is cleared again before run returns.
    wait_ = &wait;
    outcome.end = wait.run(window_);
    outcome.exitStatus = wait.exitStatus();
    wait_ = nullptr;
    // A child not seen to exit is kept, so that a later reap collects it and it does not linger as
    // a zombie.
    if (outcome.end != ProcessEnd::Exited) abandoned_.push_back(pid);
    // The request to close waited for the wait to end; now it goes on.
    if (wait.quitRequested()) {
        wxWindow* window = &window_;
        // CallAfter posts the close to the event loop, so it runs only after this call has
        // returned.
        window_.CallAfter([window] { window->Close(); });
    }
    return outcome;
}

bool WxProcessRunner::interruptWait() {
    if (!wait_) return false;
    wait_->finish(ProcessEnd::Interrupted);
    return true;
}

FileDialogAnswer WxFileChooser::chooseFile(const FileDialogRequest& request) {
    long style = wxFD_OPEN;
    if (request.mustExist) style |= wxFD_FILE_MUST_EXIST;
    wxFileDialog dialog(&window_, wxString::FromUTF8(request.title), wxString::FromUTF8(request.folder),
                        wxEmptyString, wxString::FromUTF8(request.filters), style);
    // The first filter in request.filters is the one selected when the dialog opens.
    dialog.SetFilterIndex(0);
    FileDialogAnswer answer;
    // On cancel the answer stays as default-constructed.
    if (dialog.ShowModal() != wxID_OK) return answer;
    answer.kind = FileDialogAnswer::Kind::Chosen;
    answer.path = dialog.GetPath().utf8_string();
    return answer;
}

FileDialogAnswer WxFileChooser::chooseFolder(const FileDialogRequest& request) {
    wxDirDialog dialog(&window_, wxString::FromUTF8(request.title), wxString::FromUTF8(request.folder),
                       wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
    FileDialogAnswer answer;
    if (dialog.ShowModal() != wxID_OK) return answer;
    answer.kind = FileDialogAnswer::Kind::Chosen;
    answer.path = dialog.GetPath().utf8_string();
    return answer;
}

}  // namespace dudaz::app
