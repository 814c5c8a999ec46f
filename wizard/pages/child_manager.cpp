/*
 * Gets a name for a setting's value from outside the wizard: either by starting this program as a
 * child process on another category and reading the answer it writes to a result file, or through
 * a file dialog for value types with a file picker entry. Both paths take a snapshot of the
 * current page before asking and drop the answer if the page shows something else afterwards.
 * While a child runs, ChildLink.waiting is set, which keeps a second child from starting and lets
 * heldWhileWaiting ignore events that would apply pages. Result files of children left running are
 * listed in ChildLink.unread and cleared at the start of each later pick.
 */
#include "wizard/pages/child_manager.h"

#include <cstring>

#include "base/dclog.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "services/child_result.h"
#include "services/file_picker.h"
#include "services/process.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz {

namespace {

// The page that asked for a name and what it was showing. The answer is used
// only when the page still shows the same thing once the child has ended.
struct Asker {
    int page = -1;
    bool open = false;
    ActionCode action = ActionCode::None;
    std::optional<std::string> category;
    std::string section;
    std::string setting;
    int settingRow = -1;
    std::string iniName;

    // Defaulted equality compares every member, so a change to any of them makes an answer stale.
    friend bool operator==(const Asker&, const Asker&) = default;
};

// Pages without an open flag of their own count as open.
bool pageOpen(const WizardState& st, int pageIndex) {
    switch (pageIndex) {
    case page::Category:
        return st.categoryOpen;
    case page::Action:
        return st.actionOpen;
    case page::Section:
        return st.sectionOpen;
    case page::Setting:
        return st.settingOpen;
    case page::IniFile:
        return st.iniFileOpen;
    case page::Finish:
        return st.finishOpen;
    default:
        return true;
    }
}

Asker askerOf(const WizardState& st) {
    Asker a{st.currentPage,       pageOpen(st, st.currentPage), st.selection.action, st.categoryName,
            st.selection.section, st.selection.setting,         st.settingRow,       st.selectedIni.iniName};
    // On the Setting page the pick fills a name box of its own: another row
    // picked in the list meanwhile does not make it stale.
    if (a.page <= page::Setting) {
        // Cleared for every page up to Setting in page order, so only the later pages also compare
        // the setting and its row.
        a.setting.clear();
        a.settingRow = -1;
    }
    return a;
}

// Marks the wait for its lifetime.
class WaitScope {
public:
    // The destructor clears the flag even if startProcess throws; copying is deleted so one wait
    // sets and clears it once.
    explicit WaitScope(ChildLink& link) : link_(link) { link_.waiting = true; }
    ~WaitScope() { link_.waiting = false; }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

private:
    ChildLink& link_;
};

std::string trimBlanks(std::string_view text) {
    // Only spaces and tabs are stripped; an all-blank text gives an empty string. Example: " CF
    // x\t" gives "CF  x".
    const std::size_t first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    const std::size_t last = text.find_last_not_of(" \t");
    return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::vector<std::string> childArguments(const ChildRequest& request) {
    std::vector<std::string> argv{request.program, "-s", request.startFile, "-c", request.category};
    if (request.section) {
        for (const char* option : {"-a", "EditSet", "-msect"})
            argv.emplace_back(option);
        argv.push_back(*request.section);
        argv.emplace_back("-sect");
        argv.push_back(*request.section);
    } else {
        argv.emplace_back("-a");
        argv.emplace_back("EditSect");
    }
    argv.emplace_back("-r");
    argv.push_back(request.resultPath);
    return argv;
}

ValueCategory splitValueCategory(std::string_view entry) {
    const std::string text = trimBlanks(entry);
    ValueCategory v;
    // Example: "  CF Heading 1 " trims to "CF Heading 1"; the blank at 2 gives category "CF" and
    // section "Heading 1". With no blank, substr up to npos takes the whole text as the category
    // and leaves no section.
    const std::size_t blank = text.find_first_of(" \t");
    v.category = text.substr(0, blank);
    if (blank != std::string::npos) {
        std::string section = trimBlanks(std::string_view(text).substr(blank));
        if (!section.empty()) v.section = std::move(section);
    }
    return v;
}

bool heldWhileWaiting(const UiEvent& e) {
    switch (e.kind) {
    case UiEventKind::ButtonClicked:
        switch (e.id) {
        case id::ApplyFileButton:
        case id::ApplySelectionsButton:
        case id::ApplyActionButton:
        case id::ApplySectionButton:
        case id::ApplySettingButton:
        case id::ApplyIniFileButton:
        case id::FinishActionButton:
        case id::SelectSettingButton:
        case id::SelectValueButton:
            return true;
        default:
            return false;
        }
    case UiEventKind::ListItemActivated:
        // Activating a row applies its page, as the page's Apply button does.
        return e.id == id::SectionList || e.id == id::SettingList || e.id == id::IniList;
    case UiEventKind::TreeItemActivated:
        return e.id == id::CategoryTree;
    default:
        return false;
    }
}

void removeUnreadAnswers(ChildLink& link) {
    // The paths stay listed: a child still running may write again.
    for (const std::string& path : link.unread)
        clearResultFile(path);
}

std::optional<std::string> pickValueInChild(Wizard& w, std::string_view valueType,
                                            std::optional<std::string_view> section) {
    ChildLink& link = w.childLink();
    // Done before any check, so late answers are removed even when this pick returns early.
    removeUnreadAnswers(link);
    // A child never starts a child of its own, and one child at a time: a
    // second would race the first for the user's answer.
    if (w.childMode() || link.waiting) return std::nullopt;
    const std::optional<std::string> entry = w.catalogue().valueCat(valueType);
    if (!entry) return std::nullopt;
    ValueCategory target = splitValueCategory(*entry);
    // A blank entry gives an empty category, and no child starts.
    if (target.category.empty()) return std::nullopt;
    // A section named in the entry wins over the caller's; an empty caller section counts as none.
    if (!target.section && section && !section->empty()) target.section = std::string(*section);

    const std::optional<std::string>& startFile = w.start().startFile;
    if (!startFile || startFile->empty()) {
        logMessage(2, 1, "No start file to open a child manager on for ", valueType);
        return std::nullopt;
    }
    if (!link.processes) {
        logMessage(2, 1, "No way to start a child manager for ", valueType);
        return std::nullopt;
    }

    ChildRequest request;
    request.program = childProgramPath();
    request.startFile = *startFile;
    request.category = target.category;
    request.section = target.section;
    request.resultPath = freshResultPath(w.settings().places.resultFolder());
    if (request.program.empty()) {
        logMessage(1, 1, "Cannot find the child manager program");
        return std::nullopt;
    }
    // A file already at the result path is removed first, so an answer read later was written
    // after this start; if it cannot be removed, no child starts.
    if (!clearResultFile(request.resultPath)) {
        logMessage(1, 1, "Cannot remove an old result file ", request.resultPath);
        return std::nullopt;
    }

    // The page as it was before the wait, compared with the page after it.
    const Asker asked = askerOf(w.state());
    ProcessOutcome outcome;
    {
        WaitScope wait(link);
        outcome = startProcess(*link.processes, childArguments(request), {}, false, true);
    }
    switch (outcome.end) {
    case ProcessEnd::NotStarted:
        // startProcess logged why; no child, so no answer to look for.
        return std::nullopt;
    case ProcessEnd::Interrupted:
    case ProcessEnd::QuitRequested:
        // The child goes on, writing (if ever) to a file nobody reads again.
        logMessage(4, 1, "Child manager left running: ", describeProcessEnd(outcome.end));
        // Listed so that the next pick removes whatever this child writes later.
        link.unread.push_back(request.resultPath);
        return std::nullopt;
    default:
        break;
    }
    // Any other end reads the result file through takeChildAnswer.
    std::optional<std::string> answer = takeChildAnswer(request.resultPath);
    // Only a found answer is checked; it is dropped, with a log line, when the page differs from
    // the snapshot.
    if (answer && !(askerOf(w.state()) == asked)) {
        logMessage(4, 1, "Answer of the child manager dropped: the page changed while waiting");
        return std::nullopt;
    }
    return answer;
}

std::optional<std::string> pickFileForSetting(Wizard& w, int picker) {
    const Catalogue& c = w.catalogue();
    // The picker number must be positive and name an entry of the catalogue's file picker list.
    if (picker <= 0 || !c.filePickerNames.findEntry(picker)) return std::nullopt;
    ChildLink& link = w.childLink();
    // No dialog in a child, none while a child is waited for, and none without a chooser.
    if (w.childMode() || link.waiting || !link.files) return std::nullopt;
    // A picker without flags gets an empty flag string, which also shapes the chosen path below.
    const std::string flags = c.filePickerFlags.getName(picker).value_or("");
    // The registry writes its folders with %tesselhome% and either separator.
    auto folder = [](const std::string& stored) {
        // An empty folder stays empty; otherwise its environment variables are expanded before it
        // becomes an open path.
        return stored.empty() ? stored : toOpenPath(expandEnvironment(stored));
    };
    const FileDialogRequest request =
        filePickerDialog(flags, c.filePickerFilters.getName(picker), folder(w.start().sourceFolder),
                         folder(w.start().outputFolder));
    const Asker asked = askerOf(w.state());
    const FileDialogAnswer answer = link.files->chooseFile(request);
    switch (answer.kind) {
    case FileDialogAnswer::Kind::Cancelled:
        return std::nullopt;
    case FileDialogAnswer::Kind::Failed:
        logMessage(1, 1, "Failure for Open File dialog",
                   answer.error != 0 ? std::string(": ") + std::strerror(answer.error) : std::string());
        return std::nullopt;
    case FileDialogAnswer::Kind::Chosen:
        break;
    }
    // An empty path, or a page that changed while the dialog was open, gives no answer.
    if (answer.path.empty() || !(askerOf(w.state()) == asked)) return std::nullopt;
    return shapePickedPath(answer.path, flags);
}

std::optional<std::string> askChildManagerForName(Wizard& w, std::string_view valueType) {
    // A value type with a file picker number gets the file dialog; any other goes to a child
    // manager, with a section only when its [ValueCats] entry names one.
    if (const int picker = w.catalogue().filePickerNames.getNumber(valueType); picker != 0)
        return pickFileForSetting(w, picker);
    return pickValueInChild(w, valueType, std::nullopt);
}

}  // namespace dudaz
