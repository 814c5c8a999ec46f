#include "wizard/wizard.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <system_error>
#include <vector>

#include "base/atomic_replace.h"
#include "base/dclog.h"
#include "base/platform.h"
#include "base/profile_store.h"
#include "catalogue/catalogue.h"
#include "edit/changes.h"
#include "edit/journal.h"
#include "services/file_picker.h"
#include "services/help.h"
#include "services/install_root.h"
#include "services/user_places.h"
#include "wizard/ids.h"
#include "wizard/pages/child_manager.h"
#include "wizard/pages/finish_page.h"
#include "wizard/preselection.h"
#include "wizard/pages/preferences_page.h"
#include "wizard/search_field.h"
#include "wizard/pages/start_page.h"

namespace dudaz {

Wizard::Wizard(Catalogue& catalogue) : catalogue_(catalogue), search_(std::make_unique<DialogSearch>()) {}

Wizard::~Wizard() = default;

void Wizard::construct(const Options& options) {
    options_ = options;
    initialPlacement_ = Placement{};
    if (!options.result.empty()) {
        resultFile_ = options.result;
        childMode_ = true;
    }

    openTheInstallation();
    noInstallation_ = !installationProblem_.empty() && noInstallationFound();
    if (noInstallation_) packagedSample_ = dudaz::packagedSample(runningProgramPath());
}

void Wizard::openTheInstallation() {
    // Missing files are no error here: every step keeps its defaults, and the
    // dialog opens with what there is. A missing installation is logged once
    // the log is open, and shown on standard error and the Start page.
    installationProblem_.clear();
    InstallationRequest request;
    request.childMode = childMode_;
    request.use = installationUse_;
    if (const Status opened = openInstallation(settings_, catalogue_, request); !opened) {
        installationProblem_ = opened.message();
        std::fprintf(stderr, "dudaz: %s\n", installationProblem_.c_str());
    }
    initialPlacement_ = Placement{settings_.posX, settings_.posY, settings_.sizeX, settings_.sizeY};
    // In a shared installation the registry and template copies are the user's.
    placeUserFiles(settings_.places, projects_, start_);
    loadProjects(projects_);
}

Status Wizard::useInstallation(const std::string& folder) {
    auto refuse = [this](std::string message) -> Status {
        if (surface_) surface_->setText({id::Status, page::Start}, message);
        return Problem{std::move(message), {}, 0, 0};
    };
    if (!noInstallation_) return refuse("An installation is open already.");
    if (!isInstallation(folder))
        return refuse(folder + " is no installation: it has no " + installationCatalogueFile + ".");

    // The choice counts for this run even when it cannot be remembered.
    const std::string root = useInstallationRoot(folder);
    const Status remembered = rememberInstallation(root, xdgBase());
    if (!remembered) logMessage(1, 1, remembered.message());

    // Everything read for no installation goes; the files keep the paths
    // they were given (tests point them elsewhere).
    ManagerSettings settings;
    settings.path = settings_.path;
    settings.store = settings_.store;  // the program's one updater
    settings_ = std::move(settings);
    ProjectRegistry projects;
    projects.path = projects_.path;
    projects_ = std::move(projects);
    openTheInstallation();
    noInstallation_ = false;
    // What the search found was found in another catalogue.
    searchFilesChanged(*this);
    // The user's journal keeps what this installation's settings say.
    if (journal_ && !journalGiven_) {
        journal_.reset();
        if (changes_) changes_->setJournal(journalPointer(), JournalActor{currentLoginName(), "dudaz", 0});
    }
    // What the later pages hold was worked out without the catalogue.
    state_.categoryOpen = state_.actionOpen = state_.sectionOpen = state_.settingOpen = state_.iniFileOpen =
        state_.finishOpen = false;

    if (surface_) {
        ControlSurface& s = *surface_;
        hideInstallationChoice(s);
        refillStartChoices(s, projects_, catalogue_);
        CategoryPage categories = categoryPage();
        fillCategoryControls(categories);
        initPreferencesPage(s, settings_);
        showHistoryPreferences(s, settings_);
        std::string status =
            installationProblem_.empty() ? "Installation " + root + " opened." : installationProblem_;
        if (!remembered) status += " It cannot be remembered: " + remembered.message();
        s.setText({id::Status, page::Start}, status);
    }
    return {};
}

void Wizard::chooseInstallationFolder() {
    if (!surface_) return;
    if (!childLink_.files) {
        surface_->setText({id::Status, page::Start}, "No folder dialog can be shown.");
        return;
    }
    FileDialogRequest request;
    request.title = chooseInstallationTitle;
    const FileDialogAnswer answer = childLink_.files->chooseFolder(request);
    if (answer.kind == FileDialogAnswer::Kind::Failed)
        surface_->setText({id::Status, page::Start},
                          "The folder dialog failed (error " + std::to_string(answer.error) + ").");
    if (answer.kind != FileDialogAnswer::Kind::Chosen) return;
    // A refusal is on the status line.
    static_cast<void>(useInstallation(answer.path));
}

void Wizard::attach(ControlSurface& surface) {
    surface_ = &surface;
    surface.setEventSink([this](const UiEvent& e) { return onEvent(e); });
}

void Wizard::onInitDialog() { initPages(true, true); }

void Wizard::initStartPage() { initPages(true, false); }

void Wizard::initOtherPages() { initPages(false, true); }

void Wizard::initPages(bool startPage, bool otherPages) {
    if (!surface_) {
        logMessage(1, 1, "Dialog initialised before its controls were attached");
        return;
    }
    ControlSurface& s = *surface_;

    if (otherPages) {
        initPreferencesPage(s, settings_);
        CategoryPage categories = categoryPage();
        fillCategoryControls(categories);
    }
    if (startPage) {
        fillProjectChoice(s, projects_);
        fillTemplateChoice(s, catalogue_);
    }

    if (otherPages) {
        s.listSetColumns(id::SectionList, {{"Name", 180}, {"Purpose", 200}});
        s.listSetColumns(id::SettingList, {{"Name", 130}, {"Value", 80}, {"Purpose", 180}});
        s.listSetColumns(id::IniList, {{"Scope", 120}, {"Ini Name", 140}, {"Value", 150}});
        s.listSetColumns(id::FinishList, {{"Value", 180}, {"Purpose", 230}});
    }

    if (startPage) {
        s.enable(id::ProjectChoice, true);
        s.enable(id::TemplateChoice, false);
        s.enable(id::DirCtrl, false);
    }

    if (otherPages) {
        s.setChecked(id::TypeRadio, true);
        s.setChecked(id::CategoryRadio, false);
        s.enable(id::TypeChoice, true);
        s.enable(id::CategoryTree, false);

        showHistoryPreferences(s, settings_);
    }

    // The search's list is hidden until it has results, which come after
    // the first event.
    if (otherPages) initSearchField(s);

    if (otherPages) {
        s.listSetColumns(id::HistoryList,
                         {{"Time", 135}, {"Change", 270}, {"Item", 130}, {"Files", 110}, {"State", 60}});
        refreshHistory();
    }

    if (startPage) {
        state_.currentPage = page::Start;
        state_.startOpen = true;
        state_.categoryOpen = false;
        state_.actionOpen = false;
        state_.sectionOpen = false;
        state_.settingOpen = false;
        state_.iniFileOpen = false;
        state_.finishOpen = false;

        if (!installationProblem_.empty()) s.setText({id::Status, page::Start}, installationProblem_);
        if (noInstallation_) showInstallationChoice(s, packagedSample_);
    }

    if (otherPages) {
        applyPreselection(*this);
        // The search's index is built for the start file the preselection applied.
        searchFilesChanged(*this);
    }
}

void Wizard::onPageEnter(int panelId) {
    // A page the wizard has not opened turns the notebook back to the page
    // last entered; the notebook itself lets the user click any tab.
    auto gate = [this](bool open, int pageIndex) {
        if (open)
            state_.currentPage = pageIndex;
        else if (surface_)
            surface_->notebookSelect(state_.currentPage);
    };
    switch (panelId) {
    case id::StartPanel:
        state_.currentPage = page::Start;
        topics_.start = "IDH_ZSelectProject";
        break;
    case id::CategoryPanel:
        if (state_.categoryOpen) topics_.category = "IDH_ZSelectCategory";
        gate(state_.categoryOpen, page::Category);
        break;
    case id::ActionPanel:
        gate(state_.actionOpen, page::Action);
        break;
    case id::SectionPanel:
        gate(state_.sectionOpen, page::Section);
        break;
    case id::SettingPanel:
        gate(state_.settingOpen, page::Setting);
        break;
    case id::IniFilePanel:
        gate(state_.iniFileOpen, page::IniFile);
        break;
    case id::FinishPanel:
        gate(state_.finishOpen, page::Finish);
        break;
    case id::PreferencesPanel:
        // Always open, and not a page the gate returns to.
        topics_.preferences = "IDH_ZTextColors";
        break;
    default:
        break;
    }
}

void Wizard::onPageShown(int pageIndex) {
    if (!surface_) return;
    if (pageIndex == page::Action || pageIndex == page::History) refreshHistory();
}

CategoryPage Wizard::categoryPage() {
    return CategoryPage{*surface_, state_, topics_.category, catalogue_, categoryTree_, preselecting_};
}

ActionPage Wizard::actionPage() {
    return ActionPage{*surface_,
                      state_,
                      topics_,
                      catalogue_,
                      settings_,
                      start_.startFile,
                      categoryLoad_,
                      childMode_,
                      [this] {
                          SectionPage page = sectionPage();
                          applySection(page);
                      }};
}

SectionPage Wizard::sectionPage() {
    return SectionPage{*surface_, state_, [this] { return settingPage(); }, [this] { return iniFilePage(); }};
}

SettingPage Wizard::settingPage() {
    return SettingPage{*surface_,
                       state_,
                       topics_,
                       catalogue_,
                       settings_,
                       categoryLoad_.get(),
                       childMode_,
                       [this] { return iniFilePage(); },
                       [this](std::string_view type) { return askChildManagerForName(*this, type); }};
}

IniFilePage Wizard::iniFilePage() {
    return IniFilePage{*surface_,
                       state_,
                       topics_,
                       settings_,
                       start_.startFile,
                       categoryLoad_.get(),
                       [this](FinishMode mode) {
                           FinishPage page = finishPage();
                           prepareFinishPage(page, mode);
                       }};
}

FinishPage Wizard::finishPage() {
    return FinishPage{*surface_,
                      state_,
                      finishEditing_,
                      catalogue_,
                      settings_,
                      categoryLoad_.get(),
                      changes(),
                      childMode_,
                      [this] {
                          // A change was written: the search finds what the files hold now.
                          searchFilesChanged(*this);
                          ActionPage page = actionPage();
                          setAction(page, true);
                          refreshHistory();
                      },
                      [this](std::string_view type) { return pickValueInChild(*this, type, std::nullopt); },
                      [this](int picker) { return pickFileForSetting(*this, picker); }};
}

ChangeSession& Wizard::changes() {
    if (!changes_) {
        // The same updater store as the manager's own settings file, as the
        // program has one updater.
        if (!settings_.store) settings_.store = std::make_shared<ProfileStore>();
        changes_ = std::make_unique<ChangeSession>(settings_.store);
        // Every change made here is recorded, so that it can be undone.
        changes_->setJournal(journalPointer(), JournalActor{currentLoginName(), "dudaz", 0});
    }
    return *changes_;
}

const std::shared_ptr<Journal>& Wizard::journalPointer() {
    if (!journal_) journal_ = std::make_shared<Journal>(Journal::defaultFolder(), settings_.journalLimits);
    return journal_;
}

Journal& Wizard::journal() { return *journalPointer(); }

DialogSearch& Wizard::search() { return *search_; }

void Wizard::setJournal(std::shared_ptr<Journal> journal) {
    journal_ = std::move(journal);
    journalGiven_ = true;
    if (changes_) changes_->setJournal(journalPointer(), JournalActor{currentLoginName(), "dudaz", 0});
}

HistoryPage Wizard::historyPage() {
    return HistoryPage{*surface_,
                       state_,
                       journal(),
                       historyRows_,
                       currentLoginName(),
                       [] { return std::time(nullptr); },
                       [this] {
                           // The files changed under the loaded records: the
                           // pages from Section to Finish close as after a
                           // change, their names stay, and applying the action
                           // again loads the files afresh.
                           state_.sectionOpen = state_.settingOpen = state_.iniFileOpen = state_.finishOpen =
                               false;
                           searchFilesChanged(*this);
                       }};
}

void Wizard::refreshHistory() {
    if (!surface_) return;
    HistoryPage page = historyPage();
    fillHistoryPage(page);
}

void Wizard::onDestroy(const Placement& finalPlacement) {
    // The window is gone: what could not be saved is told in the log and here.
    std::string problem;
    if (!saveManagerSettings(settings_, initialPlacement_, finalPlacement, &problem) && !problem.empty())
        std::fprintf(stderr, "dudaz: %s\n", problem.c_str());
}

bool Wizard::answerParent(const std::string& name) {
    // Written whole through a temporary file and renamed into place, so the
    // parent never reads half an answer.
    std::string path = toOpenPath(expandEnvironment(resultFile_));
    int error = path.empty() ? ENOENT : writeNewFile(path, name + "\r\n");
    if (error != 0) {
        logMessage(1, 1, "Cannot write result file ", resultFile_, ": ", std::strerror(error));
    }
    if (surface_) surface_->endModal(0);
    return error == 0;
}

void Wizard::help(const std::string& topic) { showHelp(topic, settings_, catalogue_, helpViewer_); }

}  // namespace dudaz
