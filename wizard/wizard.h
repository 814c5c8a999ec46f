#pragma once
// The wizard: everything the main dialog knows besides its controls. The app
// creates it, lets it run the construction sequence, creates the dialog and
// its controls, attaches the control surface and then forwards every event
// here. Tests do the same with a fake surface.
#include <memory>
#include <string>
#include <utility>

#include "base/result.h"
#include "chain/category_files.h"
#include "chain/projects.h"
#include "services/manager_settings.h"
#include "wizard/pages/child_manager.h"
#include "wizard/control_surface.h"
#include "wizard/options.h"
#include "wizard/pages/action_page.h"
#include "wizard/pages/category_page.h"
#include "wizard/pages/finish_page.h"
#include "wizard/pages/history_page.h"
#include "wizard/pages/inifile_page.h"
#include "wizard/pages/section_page.h"
#include "wizard/pages/setting_page.h"
#include "wizard/state.h"

namespace dudaz {

class Catalogue;
class ChangeSession;
class DialogSearch;
class HelpViewer;

// Position and size of the dialog; -1 is the library default.
using Placement = WindowPlacement;

class Wizard {
public:
    // The catalogue is the program's (the application object's) or a test's own.
    explicit Wizard(Catalogue& catalogue);
    ~Wizard();
    Wizard(const Wizard&) = delete;
    Wizard& operator=(const Wizard&) = delete;

    // Entry points, in the order the app calls them.

    // The dialog's construction sequence up to the window: child mode, the
    // installation as dudazcli opens it too (openInstallation: manager
    // settings, catalogue header, log, catalogue model), initial placement,
    // projects registry. Missing files are no error: each step keeps its
    // defaults and logs what it must; a missing installation is logged once
    // the log is open.
    void construct(const Options& options);
    // Own or shared installation for construct(); by default decided from the
    // installation folder. Tests ask for a shared one with this.
    void setInstallationUse(InstallationUse use) { installationUse_ = use; }
    // Placement read from the manager settings; the dialog is created with it
    // and centred when it is all -1.
    Placement initialPlacement() const { return initialPlacement_; }
    // The dialog's controls exist: from now on the wizard works through them.
    // Installs onEvent as the surface's event sink.
    void attach(ControlSurface& surface);
    // What shows help book topics (the dialog's); without one, help that
    // needs the book shows nothing.
    void setHelpViewer(HelpViewer* viewer) { helpViewer_ = viewer; }
    // The dialog's initialisation event: fills the pages, sets their first
    // states, opens the gate on Start and runs the command-line preselection.
    void onInitDialog();
    // The same in two steps, for a dialog that shows its Start page before
    // it builds the other pages: first what the Start page shows (and the
    // first states), then, once the other pages are built, the rest (the
    // search field's list and the preselection included). Both together do
    // what onInitDialog does.
    void initStartPage();
    void initOtherPages();
    /// Handles one control event. Returns whether the toolkit should go on
    /// with its default processing (false when the event is consumed).
    bool onEvent(const UiEvent& event);
    // The pointer entered a page panel (panel identifier): the page gate.
    void onPageEnter(int panelId);
    // The user turned the notebook to the page (a click on its tab): the
    // Action and History pages show the journal as it is now.
    void onPageShown(int pageIndex);
    // The dialog is being destroyed with this final placement: saves the
    // manager settings when needed and closes the log.
    void onDestroy(const Placement& finalPlacement);

    // What the page operations work with.
    WizardState& state() { return state_; }
    const WizardState& state() const { return state_; }
    HelpTopics& topics() { return topics_; }
    const HelpTopics& topics() const { return topics_; }
    FinishEditing& finishEditing() { return finishEditing_; }
    const FinishEditing& finishEditing() const { return finishEditing_; }
    /// The attached surface; a page operation must not run before attach().
    ControlSurface& surface() { return *surface_; }
    bool attached() const { return surface_ != nullptr; }
    Catalogue& catalogue() { return catalogue_; }
    ManagerSettings& settings() { return settings_; }
    const ManagerSettings& settings() const { return settings_; }
    ProjectRegistry& projects() { return projects_; }
    const ProjectRegistry& projects() const { return projects_; }
    StartFileState& start() { return start_; }
    const StartFileState& start() const { return start_; }
    HelpViewer* helpViewer() const { return helpViewer_; }
    const Options& options() const { return options_; }
    bool childMode() const { return childMode_; }
    // What starts child managers and shows the file dialog (set by the
    // dialog or a test), and whether a child is being waited for.
    ChildLink& childLink() { return childLink_; }
    const ChildLink& childLink() const { return childLink_; }

    // The contexts of the page units, over this wizard's state.
    CategoryPage categoryPage();
    ActionPage actionPage();
    SectionPage sectionPage();
    SettingPage settingPage();
    IniFilePage iniFilePage();
    FinishPage finishPage();
    /// The changes the Finish page makes, through the manager's updater
    /// store; it remembers a change whose write is still pending.
    ChangeSession& changes();
    /// The user's journal of changes, which the change session records in
    /// and the undo and redo buttons work on: the default folder
    /// ($XDG_STATE_HOME/dudaz/journal) with the manager settings' limits,
    /// unless setJournal gave another.
    Journal& journal();
    /// Records in and undoes with this journal from now on.
    void setJournal(std::shared_ptr<Journal> journal);
    HistoryPage historyPage();
    /// The History page and the undo and redo buttons as the journal says
    /// now; after every change, undo and redo.
    void refreshHistory();
    /// The search above the notebook: its index and the results it lists.
    DialogSearch& search();
    /// The records of the last category load; null before the first.
    const CategoryLoad* categoryLoad() const { return categoryLoad_.get(); }
    /// What construct() found wrong with the installation that tesselhome
    /// names (shown on the Start page's status line); empty when nothing.
    const std::string& installationProblem() const { return installationProblem_; }
    /// No installation was found for the run (not by tesselhome, not around
    /// the program, not chosen before): the Start page offers to choose one.
    bool installationMissing() const { return noInstallation_; }
    /// The packaged sample installation the Start page offers with none
    /// found; "" when there is none. Set by construct() from the program's
    /// place; a test sets its own before onInitDialog().
    const std::string& packagedSample() const { return packagedSample_; }
    void setPackagedSample(std::string folder) { packagedSample_ = std::move(folder); }
    /// Opens the installation in `folder` in place of none: remembers it as
    /// this user's last choice, sets it as tesselhome, opens it as
    /// construct() does (manager settings, catalogue, log, projects), and
    /// refills the pages that show what it holds; the Start page's
    /// installation buttons go. A folder that holds no installation is
    /// refused on the Start page's status line and nothing is remembered.
    /// Returns the refusal.
    Status useInstallation(const std::string& folder);
    const std::string& resultFile() const { return resultFile_; }

    // True while the command-line preselection runs; some handlers then do
    // nothing and consume their event.
    bool preselecting() const { return preselecting_; }
    // Sets the preselecting flag for its lifetime.
    class PreselectionScope {
    public:
        explicit PreselectionScope(Wizard& w) : w_(w), was_(w.preselecting_) { w_.preselecting_ = true; }
        ~PreselectionScope() { w_.preselecting_ = was_; }
        PreselectionScope(const PreselectionScope&) = delete;
        PreselectionScope& operator=(const PreselectionScope&) = delete;

    private:
        Wizard& w_;
        bool was_;
    };

    /// Writes the child's answer (name + CR LF) to the result file and ends
    /// the modal loop with 0. Returns false when the file could not be
    /// written; the loop is ended all the same and the parent sees no answer.
    bool answerParent(const std::string& name);

private:
    bool onStartEvent(const UiEvent& e);
    bool onCategoryEvent(const UiEvent& e);
    bool onActionEvent(const UiEvent& e);
    bool onSectionEvent(const UiEvent& e);
    bool onSettingEvent(const UiEvent& e);
    bool onIniFileEvent(const UiEvent& e);
    bool onFinishEvent(const UiEvent& e);
    bool onPreferencesEvent(const UiEvent& e);
    bool onHistoryEvent(const UiEvent& e);
    const std::shared_ptr<Journal>& journalPointer();
    // The steps of onInitDialog for the Start page (with the first states)
    // and for the rest, in the order onInitDialog takes them.
    void initPages(bool startPage, bool otherPages);
    void help(const std::string& topic);
    // The installation as dudazcli opens it too (openInstallation: manager
    // settings, catalogue, log, catalogue model), the initial placement
    // from its settings and the projects registry.
    void openTheInstallation();
    // The Start page's "Choose installation..." and sample buttons.
    void chooseInstallationFolder();

    Catalogue& catalogue_;
    ManagerSettings settings_;
    ProjectRegistry projects_;
    StartFileState start_;
    ControlSurface* surface_ = nullptr;  // not owned: the dialog's
    HelpViewer* helpViewer_ = nullptr;   // not owned: the dialog's
    Options options_;
    bool childMode_ = false;
    InstallationUse installationUse_ = InstallationUse::Decide;
    ChildLink childLink_;
    std::string resultFile_;
    std::string installationProblem_;
    bool noInstallation_ = false;
    std::string packagedSample_;
    Placement initialPlacement_;
    WizardState state_;
    HelpTopics topics_;
    FinishEditing finishEditing_;
    bool preselecting_ = false;
    CategoryTreeIndex categoryTree_;
    std::shared_ptr<const CategoryLoad> categoryLoad_;
    std::unique_ptr<ChangeSession> changes_;
    std::shared_ptr<Journal> journal_;
    bool journalGiven_ = false;  // by setJournal, not the user's default
    HistoryRows historyRows_;
    std::unique_ptr<DialogSearch> search_;
};

}  // namespace dudaz
