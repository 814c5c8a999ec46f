#pragma once
// The installation root that "%tesselhome%" names, and opening the
// installation for a run: the same steps in the same order for the dialog
// and for dudazcli.
#include <optional>
#include <string>

#include "base/result.h"
#include "base/user_folders.h"
#include "catalogue/catalogue.h"
#include "services/manager_settings.h"
#include "services/user_places.h"

namespace dudaz {

/// The root of an installed program at <root>/common/bin/<name>.
/// Returns "" when the path is relative or does not lie in such a tree.
std::string installationRootOf(const std::string& programPath);

/// Which rule found the installation of a run.
enum class InstallationSource {
    Tesselhome,   // tesselhome set and not empty (taken as set, folder or not)
    ProgramTree,  // the tree around the program: <root>/common/bin/<name>
    LastChoice,   // the installation this user chose last, still a folder
    None,         // none of these
};

/// What the search found.
struct FoundInstallation {
    InstallationSource source = InstallationSource::None;
    /// The installation root; "" with None.
    std::string root;
    /// With None: the folder the last choice names, which is no folder any
    /// more; "" when nothing was chosen before.
    std::string goneChoice;
};

/// Looks for the installation in this order: tesselhome set and not empty;
/// the tree around the program (installationRootOf(programPath)); the
/// installation this user chose last (lastChosenInstallation(base)) when it
/// still names a folder; none. Reads tesselhome through environmentValue
/// and changes nothing.
FoundInstallation findInstallation(const std::string& programPath, const XdgBase& base);

/// The running program's own path (/proc/self/exe); "" when unknown.
std::string runningProgramPath();

/// The file that remembers the installation this user chose last:
/// <programConfigFolder(base)>/dudaz.ini, key Last of [Installation].
std::string installationChoiceFile(const XdgBase& base);

/// The installation this user chose last, as remembered; nullopt when
/// nothing is (no file, no key, an empty value).
std::optional<std::string> lastChosenInstallation(const XdgBase& base);

/// Remembers `root` as the installation this user chose last, creating the
/// file and its folder when they are missing; other lines of the file are
/// kept. The problem, with the file and the errno, when it cannot.
Status rememberInstallation(const std::string& root, const XdgBase& base);

/// Makes `folder` the installation of this run: absolute against the current
/// folder, normalised, without a trailing '/', and set as tesselhome
/// (setEnvironmentValue). Returns the root as set. The folder chosen on the
/// Start page and dudazcli's --installation take this one road.
std::string useInstallationRoot(const std::string& folder);

/// The catalogue every installation holds, relative to its root.
inline constexpr const char* installationCatalogueFile = "qlt/local/manager/local_qlt_settings.ini";

/// Whether `folder` holds an installation: its settings catalogue
/// (installationCatalogueFile) is a file there.
bool isInstallation(const std::string& folder);

/// The sample installation shipped with the program,
/// <program folder>/../share/dudaz/sample, when it is a folder (normalised,
/// /usr/share/dudaz/sample for /usr/bin/dudaz); "" otherwise.
std::string packagedSample(const std::string& programPath);

/// The search for this run (findInstallation over the running program and
/// the XDG base in effect); what it found by another rule than tesselhome
/// is set as tesselhome (setEnvironmentValue), so that %tesselhome%
/// references and child managers see it. Returns what was found.
FoundInstallation ensureInstallationRoot();

/// What is wrong with the installation tesselhome names: it is unset, after
/// a search that found nothing (`found` says what was tried), or names no
/// folder ("Installation not found: ..."; the path is the value of
/// tesselhome).
Status checkInstallationRoot(const FoundInstallation& found = {});

/// True when no installation was found for the run: tesselhome is unset or
/// empty after the search.
bool noInstallationFound();

/// What a run asks of openInstallation.
struct InstallationRequest {
    /// The manager settings as a child manager reads them.
    bool childMode = false;
    /// Open the log when the manager settings ask for one.
    bool withLog = true;
    /// Nothing is usable without the installation and a complete catalogue:
    /// stop at the first problem. Without it (the dialog) every step is
    /// taken with what there is, and only a missing installation is a
    /// problem.
    bool needCatalogue = false;
    /// Which fixed keys the catalogue model reads.
    CatalogueScope scope;
    /// Own or shared installation: decided from the installation folder
    /// unless the caller (a test) says which.
    InstallationUse use = InstallationUse::Decide;
};

/// Opens the installation for a run, in one order: looks for it when
/// tesselhome is unset (ensureInstallationRoot) and checks it, decides whether the
/// installation is the user's own or shared (settings.places, see
/// userPlacesFor), reads the manager settings into `settings` (from
/// settings.path and, when shared, the user's copy; a missing file keeps
/// every default), reads the catalogue into `catalogue`, opens the log when the
/// request and the settings ask for it (logFilePath; a log in the user's
/// state folder has its folder made), writes the problem with the
/// installation to it, and builds the catalogue model (from its compiled
/// form in the user's cache folder when that still matches the catalogue's
/// files, see catalogue/catalogue_cache.h).
///
/// Returns the problem: the installation not found (with needCatalogue
/// nothing is read then), or, with needCatalogue, a catalogue that cannot be
/// opened ("Cannot open the settings catalogue X.", returned before the log
/// is opened) or has no [SectionHelp].
Status openInstallation(ManagerSettings& settings, Catalogue& catalogue, const InstallationRequest& request);

}  // namespace dudaz
