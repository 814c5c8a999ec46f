#pragma once
// Where a run keeps what belongs to its user, for the installation it opened.
//
// An installation the user can write is the user's own: every file stays
// where it always was. One the user cannot write (installed for the whole
// machine) is shared: what the program would write into it goes to the
// user's own folders instead (base/user_folders.h), and what the user wrote
// there is read over the installation's files.
//
// The decision is made once, where the installation is opened, and kept in
// the run's manager settings (ManagerSettings::places); tests ask for a
// shared installation explicitly, since a test run as root may write every
// folder.
#include <string>

#include "base/user_folders.h"

namespace dudaz {

struct ProjectRegistry;
struct StartFileState;

/// How a run uses its installation: Decide looks at the installation folder
/// (shared when the user cannot write it); Own and Shared say so outright.
enum class InstallationUse { Decide, Own, Shared };

/// The places of one run. A default value is an own installation with no
/// user folders: every file where it always was.
struct UserPlaces {
    bool shared = false;
    /// This user's folders for the installation (empty when not worked out).
    UserFolders folders;

    /// The user's copy of the manager settings: <config>/local_dudaz.ini.
    std::string settingsCopy() const;
    /// The projects this user registered: <data>/projects.ini.
    std::string projectsFile() const;
    /// The user's copies of start templates: <data>/starts/.
    std::string startsFolder() const;
    /// Where child manager result files go: the state folder in a shared
    /// installation; "" in an own one (the installation's manager folder).
    std::string resultFolder() const;
    /// The log when the settings name none: <state>/_cmlog.txt; without a
    /// state folder the bare name, in the current folder.
    std::string defaultLogFile() const;
};

/// The places for the installation at `root`: shared when `use` is Shared,
/// or Decide and the user cannot write the folder (canWriteFolder). Without
/// an installation (root empty) the run is the user's own, and its state
/// folder is the program's ($XDG_STATE_HOME/dudaz).
UserPlaces userPlacesFor(const std::string& root, InstallationUse use, const XdgBase& base);
UserPlaces userPlacesFor(const std::string& root, InstallationUse use);

/// Points the registry and the start file state at the user's files in a
/// shared installation (the user's registry beside the installation's, the
/// user's starts folder for template copies); leaves them as they are in an
/// own one.
void placeUserFiles(const UserPlaces& places, ProjectRegistry& projects, StartFileState& start);

}  // namespace dudaz
