#include "services/install_root.h"

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "base/dclog.h"
#include "base/platform.h"
#include "base/user_folders.h"

namespace dudaz {

namespace {

Problem problem(std::string message, std::string path = {}, int error = 0) {
    return Problem{std::move(message), std::move(path), 0, error};
}

}  // namespace

std::string installationRootOf(const std::string& programPath) {
    namespace fs = std::filesystem;
    const fs::path program(programPath);
    if (!program.is_absolute()) return {};
    const fs::path bin = program.parent_path();
    const fs::path common = bin.parent_path();
    if (bin.filename() != "bin" || common.filename() != "common") return {};
    const fs::path root = common.parent_path();
    return root.empty() ? std::string() : root.string();
}

std::string ensureInstallationRoot() {
    if (const char* set = std::getenv("tesselhome"); set && *set) return set;
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error) return {};
    std::string root = installationRootOf(self.string());
    if (!root.empty()) ::setenv("tesselhome", root.c_str(), 1);
    return root;
}

Status checkInstallationRoot() {
    const std::optional<std::string> root = environmentValue("tesselhome");
    if (!root || root->empty()) return problem("Installation not found: tesselhome is not set.");
    std::error_code error;
    if (!std::filesystem::is_directory(toOpenPath(*root), error))
        return problem("Installation not found: tesselhome names " + *root + ", which is no folder.", *root,
                       error.value());
    return {};
}

Status openInstallation(ManagerSettings& settings, Catalogue& catalogue, const InstallationRequest& request) {
    ensureInstallationRoot();
    const Status root = checkInstallationRoot();
    if (!root && request.needCatalogue) return root;

    settings.places = userPlacesFor(root ? environmentValue("tesselhome").value_or("") : "", request.use);
    // A missing manager settings file is no error: every key keeps its default.
    readManagerSettings(settings, request.childMode);
    const bool catalogueRead = loadCatalogue(catalogue, defaultCataloguePath());
    const std::string catalogueFile = expandEnvironment(defaultCataloguePath());
    if (!catalogueRead && request.needCatalogue)
        return problem("Cannot open the settings catalogue " + catalogueFile + ".", catalogueFile);
    if (request.withLog && settings.useLog) {
        // A log that cannot be opened leaves logging off for the run.
        const std::string logFile = logFilePath(settings);
        if (const std::string& state = settings.places.folders.state;
            !state.empty() && logFile.starts_with(state + "/"))
            (void)makeUserFolder(logFile.substr(0, logFile.find_last_of('/')));
        openLog(LogSettings{true, logFile});
    }
    // Only now can the problem reach the log file.
    if (!root) logMessage(1, 1, root.message());
    loadCatalogueModel(catalogue, settings.checkAlias, request.scope);
    if (request.needCatalogue && !catalogue.complete())
        return problem("The settings catalogue " + catalogueFile + " has no [SectionHelp].", catalogueFile);
    return root;
}

}  // namespace dudaz
