/*
 * Works out where one run keeps its user's files. userPlacesFor fills in the folders and the
 * shared flag, the path methods append fixed names to those folders, and placeUserFiles moves the
 * project registry and start file state to the user's files only when the run is shared.
 */
#include "services/user_places.h"

#include "chain/projects.h"

namespace dudaz {

std::string UserPlaces::settingsCopy() const { return folders.config + "/local_dudaz.ini"; }

std::string UserPlaces::projectsFile() const { return folders.data + "/projects.ini"; }

std::string UserPlaces::startsFolder() const { return folders.data + "/starts/"; }

std::string UserPlaces::resultFolder() const { return shared ? folders.state : std::string(); }

std::string UserPlaces::defaultLogFile() const {
    return folders.state.empty() ? std::string("_cmlog.txt") : folders.state + "/_cmlog.txt";
}

UserPlaces userPlacesFor(const std::string& root, InstallationUse use, const XdgBase& base) {
    UserPlaces places;
    if (root.empty()) {
        places.folders =
            UserFolders{programConfigFolder(base), base.dataHome + "/dudaz", programStateFolder(base)};
        return places;
    }
    places.folders = userFoldersFor(root, base);
    // Own keeps shared false even for a root the user cannot write. Only Decide asks
    // canWriteFolder, and never for an empty root, which returns above.
    places.shared =
        use == InstallationUse::Shared || (use == InstallationUse::Decide && !canWriteFolder(root));
    return places;
}

UserPlaces userPlacesFor(const std::string& root, InstallationUse use) {
    return userPlacesFor(root, use, xdgBase());
}

void placeUserFiles(const UserPlaces& places, ProjectRegistry& projects, StartFileState& start) {
    if (!places.shared) return;
    projects.userPath = places.projectsFile();
    start.localStartFolder = places.startsFolder();
    start.makeLocalStartFolder = true;
}

}  // namespace dudaz
