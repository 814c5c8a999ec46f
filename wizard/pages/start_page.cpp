#include "wizard/pages/start_page.h"

#include <cerrno>
#include <cstring>

#include "base/dclist.h"
#include "base/dclog.h"
#include "base/dcirfile.h"
#include "base/platform.h"
#include "base/user_files.h"
#include "base/user_folders.h"
#include "catalogue/catalogue.h"
#include "edit/project_start.h"
#include "services/install_root.h"
#include "wizard/ids.h"

namespace dudaz {
namespace {

constexpr const char* missingProjectMessage = "Cannot find project start file.";
constexpr const char* missingTemplateMessage = "Cannot find start template file.";

// A template's file name comes from the catalogue; it must stay inside the
// start folders, so it has to be a plain file name.
bool plainFileName(const std::string& name) {
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string::npos;
}

void forgetStartFile(ControlSurface& surface, StartFileState& start, const char* message) {
    showStartFile(surface, message);
    start.startFile.reset();
    start.read.reset();
    start.readFrom.clear();
}

// Resolves the start file start.startFile names and keeps it with its bytes.
// The problem when it cannot be read as a start file (nothing is kept then).
Status resolveChosenStartFile(StartFileState& start) {
    start.read.reset();
    start.readFrom.clear();
    Result<StartFile> resolved = resolveStartFile(start.startFile.value_or(""));
    if (!resolved) return resolved.problem();
    start.read = std::move(*resolved);
    start.readFrom = *start.startFile;
    return {};
}

// Takes the chosen start file when it can be read as one; else the Start
// page shows the message.
void takeStartFile(ControlSurface& surface, StartFileState& start, const char* message) {
    if (!resolveChosenStartFile(start)) forgetStartFile(surface, start, message);
}

}  // namespace

void showStartFile(ControlSurface& surface, const std::string& text) {
    for (int field :
         {id::StartFileText, id::CategoryStartFileText, id::ActionStartFileText, id::SectionStartFileText,
          id::SettingStartFileText, id::IniStartFileText, id::FinishStartFileText})
        surface.setText(field, text);
}

void fillProjectChoice(ControlSurface& surface, const ProjectRegistry& projects) {
    for (const std::string& name : projects.names)
        surface.choiceAppend(id::ProjectChoice, name);
}

void fillTemplateChoice(ControlSurface& surface, const Catalogue& catalogue) {
    catalogue.startingTemplates.forEach([&](const std::optional<std::string>& name, int) {
        surface.choiceAppend(id::TemplateChoice, name.value_or(""));
    });
}

void showInstallationChoice(ControlSurface& surface, const std::string& sample) {
    std::string note =
        "No installation was found: not in the folder tesselhome names, not around the program, not the one "
        "chosen here before. Choose the folder of an installation (it holds ";
    note += installationCatalogueFile;
    note += sample.empty() ? std::string(")") : "), or use the sample installation in " + sample;
    note += ".";
    surface.setText(id::InstallationNote, note);
    surface.show(id::InstallationNote, true);
    surface.show(id::ChooseInstallationButton, true);
    surface.show(id::UseSampleButton, !sample.empty());
}

void hideInstallationChoice(ControlSurface& surface) {
    surface.show(id::InstallationNote, false);
    surface.show(id::ChooseInstallationButton, false);
    surface.show(id::UseSampleButton, false);
}

void refillStartChoices(ControlSurface& surface, const ProjectRegistry& projects,
                        const Catalogue& catalogue) {
    for (int choice : {id::ProjectChoice, id::TemplateChoice}) {
        const std::string prompt = surface.choiceString(choice, 0);
        surface.choiceClear(choice);
        surface.choiceAppend(choice, prompt);
    }
    fillProjectChoice(surface, projects);
    fillTemplateChoice(surface, catalogue);
    surface.choiceSelect(id::ProjectChoice, 0);
    surface.choiceSelect(id::TemplateChoice, 0);
}

void selectProject(ControlSurface& surface, StartFileState& start, const ProjectRegistry& projects,
                   const Catalogue& catalogue, int index) {
    const std::optional<ProjectStart> project = projectStart(projects, catalogue, index);
    if (!project) return;
    start.sourceFolder = project->sourceFolder;
    start.outputFolder = project->outputFolder;
    if (!project->startFile) {
        forgetStartFile(surface, start, missingProjectMessage);
        return;
    }
    start.startFile = *project->startFile;
    takeStartFile(surface, start, missingProjectMessage);
}

void selectTemplate(ControlSurface& surface, StartFileState& start, const Catalogue& catalogue, int index) {
    if (index < 1) return;
    const std::optional<std::string> fileName = catalogue.startingTemplateFiles.getName(index);
    if (!fileName) return;
    start.sourceFolder = start.systemStartFolder;
    start.outputFolder = start.systemStartFolder;
    if (!plainFileName(*fileName)) {
        logMessage(2, 1, "Start template file name is not a plain file name: ", *fileName);
        forgetStartFile(surface, start, missingTemplateMessage);
        return;
    }

    // Paths keep their %name% references; opening a file expands them.
    const std::string localCopy = joinFolderAndName(start.localStartFolder, *fileName);
    start.startFile = localCopy;
    // A copy the user has already is kept: the copy is made only where
    // nothing is yet.
    const std::string shipped = joinFolderAndName(start.systemStartFolder, *fileName);
    // The user's own start folder is made on first need.
    if (start.makeLocalStartFolder && !fileExists(localCopy)) {
        if (const Status made = makeUserFolder(expandEnvironment(start.localStartFolder)); !made) {
            const std::string message = "Cannot copy start template " + shipped + " to " + localCopy + ": " +
                                        asClause(made.message()) + ".";
            logMessage(2, 1, message);
            forgetStartFile(surface, start, missingTemplateMessage);
            surface.setText({id::Status, page::Start}, message);
            return;
        }
    }
    if (const int error = copyStartTemplate(shipped, localCopy); error != 0 && error != EEXIST) {
        logMessage(2, 1, "Cannot copy start template ", shipped, " to ", localCopy,
                   std::string(": ") + std::strerror(error));
        // Said on the page too: without it the user sees only that the
        // template is missing.
        surface.setText({id::Status, page::Start}, "Cannot copy start template " + shipped + " to " +
                                                       localCopy + ": " + std::strerror(error) + ".");
    }
    takeStartFile(surface, start, missingTemplateMessage);
}

void chooseStartFile(ControlSurface& surface, StartFileState& start, const ProjectRegistry& projects,
                     const Catalogue& catalogue) {
    surface.setText(id::StartFileText, "");
    start.startFile.reset();
    start.read.reset();
    start.readFrom.clear();

    if (surface.isChecked(id::ProjectRadio)) {
        selectProject(surface, start, projects, catalogue, surface.choiceSelection(id::ProjectChoice));
    } else if (surface.isChecked(id::TemplateRadio)) {
        selectTemplate(surface, start, catalogue, surface.choiceSelection(id::TemplateChoice));
    } else if (surface.isChecked(id::BrowseRadio)) {
        const std::string file = surface.dirFilePath();
        std::string folder = surface.dirPath();
        // With a file selected, the folders remembered are the one holding it.
        if (!file.empty()) {
            const std::size_t at = file.find_last_of("\\/");
            folder = at == std::string::npos ? std::string() : file.substr(0, at);
            start.startFile = file;
        }
        start.sourceFolder = folder;
        start.outputFolder = folder;
    }

    if (start.startFile && !start.startFile->empty()) showStartFile(surface, *start.startFile);
}

bool applyStartFile(ControlSurface& surface, WizardState& state, StartFileState& start,
                    const Catalogue& catalogue) {
    // Whatever comes of it, what the later pages hold was worked out for the
    // start file before.
    state.sectionOpen = false;
    state.settingOpen = false;
    state.iniFileOpen = false;
    state.finishOpen = false;
    if (!start.startFile || start.startFile->empty()) {
        surface.setText({id::Status, page::Start}, noStartFileMessage);
        state.categoryOpen = false;
        return false;
    }

    // The file chosen on the page was read when it was chosen; a name set
    // otherwise (the folder tree) is resolved here, once.
    if (!start.read || start.readFrom != *start.startFile) {
        if (const Status read = resolveChosenStartFile(start); !read) {
            surface.setText({id::Status, page::Start}, read.message());
            state.categoryOpen = false;
            return false;
        }
    }
    start.outputLetter = outputCodeOf(*start.read, catalogue);
    state.outputLetter = start.outputLetter;

    showStartFile(surface, *start.startFile);
    surface.setText({id::Status, page::Start}, "Start file selected.");
    state.categoryOpen = true;
    surface.setText({id::Status, page::Category}, "");
    surface.notebookSelect(page::Category);
    return true;
}

}  // namespace dudaz
