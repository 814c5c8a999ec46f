#pragma once
// The installation root that "%tesselhome%" names, and opening the
// installation for a run: the same steps in the same order for the dialog
// and for dudazcli.
#include <string>

#include "base/result.h"
#include "catalogue/catalogue.h"
#include "services/manager_settings.h"
#include "services/user_places.h"

namespace dudaz {

/// The root of an installed program at <root>/common/bin/<name>.
/// Returns "" when the path is relative or does not lie in such a tree.
std::string installationRootOf(const std::string& programPath);

/// When tesselhome is unset or empty, derives it from the running program's
/// own location (/proc/self/exe) and sets it in the process environment, so
/// that an installed tree works without setup. Returns the value in effect
/// afterwards; "" when it is unset and cannot be derived.
std::string ensureInstallationRoot();

/// What is wrong with the installation tesselhome names: it is unset, or
/// names no folder ("Installation not found: ..."; the path is the value of
/// tesselhome).
Status checkInstallationRoot();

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

/// Opens the installation for a run, in one order: derives tesselhome when
/// it is unset (ensureInstallationRoot) and checks it, decides whether the
/// installation is the user's own or shared (settings.places, see
/// userPlacesFor), reads the manager settings into `settings` (from
/// settings.path and, when shared, the user's copy; a missing file keeps
/// every default), reads the catalogue into `catalogue`, opens the log when the
/// request and the settings ask for it (logFilePath; a log in the user's
/// state folder has its folder made), writes the problem with the
/// installation to it, and builds the catalogue model.
///
/// Returns the problem: the installation not found (with needCatalogue
/// nothing is read then), or, with needCatalogue, a catalogue that cannot be
/// opened ("Cannot open the settings catalogue X.", returned before the log
/// is opened) or has no [SectionHelp].
Status openInstallation(ManagerSettings& settings, Catalogue& catalogue, const InstallationRequest& request);

}  // namespace dudaz
