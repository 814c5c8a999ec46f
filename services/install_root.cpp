/*
 * Finds the installation root in this order: the tesselhome variable, a program placed at
 * <root>/common/bin, then the last root remembered in the user's dudaz.ini. ensureInstallationRoot
 * puts the found root into tesselhome, which checkInstallationRoot then reads, so
 * ensureInstallationRoot must run first. openInstallation runs both, reads the manager settings
 * and the catalogue, opens the log and only then logs a root problem. That problem is fatal only
 * when a catalogue is needed.
 */
#include "services/install_root.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>

#include "base/atomic_replace.h"
#include "base/dclog.h"
#include "base/platform.h"
#include "base/profile_store.h"
#include "base/user_folders.h"
#include "catalogue/catalogue_cache.h"

namespace dudaz {

namespace {

// Builds a Problem from a message, an optional path and an errno value.
Problem problem(std::string message, std::string path = {}, int error = 0) {
    return Problem{std::move(message), std::move(path), 0, error};
}

constexpr const char* kChoiceSection = "Installation";
constexpr const char* kChoiceKey = "Last";

}  // namespace

// Example: "/opt/t/common/bin/dudaz" gives "/opt/t"; a relative path or any other layout gives "".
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

std::string runningProgramPath() {
    std::error_code error;
    const auto self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : self.string();
}

std::string installationChoiceFile(const XdgBase& base) { return programConfigFolder(base) + "/dudaz.ini"; }

// Returns nullopt when the file is missing, cannot be opened, or holds no non-empty Last value.
std::optional<std::string> lastChosenInstallation(const XdgBase& base) {
    const std::string file = installationChoiceFile(base);
    std::error_code error;
    if (!std::filesystem::is_regular_file(file, error)) return std::nullopt;
    ProfileStore store;
    const ProfileHandle handle = store.open(file);
    if (!handle) return std::nullopt;
    std::optional<std::string> last = handle.value(kChoiceSection, kChoiceKey);
    if (!last || last->empty()) return std::nullopt;
    return last;
}

// A missing file gets its folder made and is written whole, with a comment as its first line. An
// existing file has only its Last value set through the store before it is written back.
Status rememberInstallation(const std::string& root, const XdgBase& base) {
    const std::string file = installationChoiceFile(base);
    std::error_code error;
    if (!std::filesystem::exists(file, error)) {
        if (Status made = makeUserFolder(programConfigFolder(base)); !made) return made;
        // The first line of an ini file is never a head or a key.
        const std::string text = std::string("; The installation this user chose last\n[") + kChoiceSection +
                                 "]\n" + kChoiceKey + "=" + root + "\n";
        if (const int failed = writeNewFile(file, text); failed != 0)
            return problem("Cannot write " + file + ": " + std::strerror(failed), file, failed);
        return {};
    }
    ProfileStore store;
    ProfileHandle handle = store.open(file);
    if (!handle) return problem("Cannot read " + file + ".", file);
    if (!succeeded(handle.setValue(kChoiceSection, kChoiceKey, root)))
        return problem("Cannot remember the installation in " + file + ".", file);
    if (const WriteResult written = handle.write(); !written.ok()) return written.problem();
    return {};
}

std::string useInstallationRoot(const std::string& folder) {
    std::error_code error;
    // When absolute fails, the folder is used as given. Trailing slashes are removed except for a
    // lone "/": "./t/" run from "/home/u" gives "/home/u/t".
    const std::filesystem::path absolute = std::filesystem::absolute(toOpenPath(folder), error);
    std::string root = error ? folder : absolute.lexically_normal().string();
    while (root.size() > 1 && root.back() == '/')
        root.pop_back();
    setEnvironmentValue("tesselhome", root);
    return root;
}

bool isInstallation(const std::string& folder) {
    if (folder.empty()) return false;
    std::error_code error;
    // A folder counts as an installation only when the catalogue file inside it is a regular file.
    return std::filesystem::is_regular_file(std::filesystem::path(folder) / installationCatalogueFile, error);
}

std::string packagedSample(const std::string& programPath) {
    namespace fs = std::filesystem;
    const fs::path program(programPath);
    if (!program.is_absolute()) return {};
    // "/usr/bin/dudaz" gives "/usr/share/dudaz/sample", which is returned only when it is a
    // folder.
    const fs::path sample = (program.parent_path() / ".." / "share" / "dudaz" / "sample").lexically_normal();
    std::error_code error;
    if (!fs::is_directory(sample, error)) return {};
    return sample.string();
}

FoundInstallation findInstallation(const std::string& programPath, const XdgBase& base) {
    FoundInstallation found;
    // A set tesselhome wins without any check that it names a folder; checkInstallationRoot judges
    // that later.
    if (const std::optional<std::string> set = environmentValue("tesselhome"); set && !set->empty()) {
        found.source = InstallationSource::Tesselhome;
        found.root = *set;
        return found;
    }
    if (std::string root = installationRootOf(programPath); !root.empty()) {
        found.source = InstallationSource::ProgramTree;
        found.root = std::move(root);
        return found;
    }
    if (std::optional<std::string> last = lastChosenInstallation(base)) {
        std::error_code error;
        if (std::filesystem::is_directory(toOpenPath(*last), error)) {
            found.source = InstallationSource::LastChoice;
            found.root = std::move(*last);
            return found;
        }
        // A remembered root that is no longer a folder leaves the source at its default but is
        // kept for the error message.
        found.goneChoice = std::move(*last);
    }
    return found;
}

FoundInstallation ensureInstallationRoot() {
    FoundInstallation found = findInstallation(runningProgramPath(), xdgBase());
    // A Tesselhome source is already in the environment, so only the other found roots are set.
    if (found.source == InstallationSource::ProgramTree || found.source == InstallationSource::LastChoice)
        setEnvironmentValue("tesselhome", found.root);
    return found;
}

bool noInstallationFound() {
    const std::optional<std::string> root = environmentValue("tesselhome");
    return !root || root->empty();
}

Status checkInstallationRoot(const FoundInstallation& found) {
    // Reads the environment, not found.root, so ensureInstallationRoot must already have run;
    // found only supplies the remembered choice for the message.
    const std::optional<std::string> root = environmentValue("tesselhome");
    if (!root || root->empty()) {
        std::string message =
            "Installation not found: tesselhome is not set, there is none around the program, and ";
        message += found.goneChoice.empty()
                       ? "none was chosen before."
                       : "the one chosen before, " + found.goneChoice + ", is no folder any more.";
        return problem(std::move(message));
    }
    std::error_code error;
    if (!std::filesystem::is_directory(toOpenPath(*root), error))
        return problem("Installation not found: tesselhome names " + *root + ", which is no folder.", *root,
                       error.value());
    return {};
}

Status openInstallation(ManagerSettings& settings, Catalogue& catalogue, const InstallationRequest& request) {
    const FoundInstallation found = ensureInstallationRoot();
    const Status root = checkInstallationRoot(found);
    // Without a usable root, the run goes on with empty places unless a catalogue is needed.
    if (!root && request.needCatalogue) return root;

    settings.places = userPlacesFor(root ? environmentValue("tesselhome").value_or("") : "", request.use);
    // A missing manager settings file is no error: every key keeps its default.
    readManagerSettings(settings, request.childMode);
    // The compiled form in the user's cache when it still matches the text.
    CachedCatalogueLoad catalogueLoad(catalogueCacheFolder());
    const bool catalogueRead =
        catalogueLoad.open(catalogue, defaultCataloguePath(), settings.checkAlias, request.scope);
    const std::string catalogueFile = expandEnvironment(defaultCataloguePath());
    if (!catalogueRead && request.needCatalogue)
        return problem("Cannot open the settings catalogue " + catalogueFile + ".", catalogueFile);
    if (request.withLog && settings.useLog) {
        // A log that cannot be opened leaves logging off for the run.
        const std::string logFile = logFilePath(settings);
        // Only a log inside the user's state folder gets its folder made; the prefix test ending
        // in '/' guarantees that find_last_of finds a slash.
        if (const std::string& state = settings.places.folders.state;
            !state.empty() && logFile.starts_with(state + "/"))
            (void)makeUserFolder(logFile.substr(0, logFile.find_last_of('/')));
        openLog(LogSettings{true, logFile});
    }
    // Only now can the problem reach the log file.
    if (!root) logMessage(1, 1, root.message());
    catalogueLoad.finish(catalogue);
    // A catalogue that loaded but has no [SectionHelp] still fails a run that needs one.
    if (request.needCatalogue && !catalogue.complete())
        return problem("The settings catalogue " + catalogueFile + " has no [SectionHelp].", catalogueFile);
    // With needCatalogue off, the root problem is still returned to the caller after the rest has
    // run.
    return root;
}

}  // namespace dudaz
