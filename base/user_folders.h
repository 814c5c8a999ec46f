#pragma once
// Where one user's own files go: the XDG base directories, with one folder
// per installation inside each, so that two installations never share a
// user's preferences, registry, template copies, results or log.
//
//   $XDG_CONFIG_HOME/dudaz/dudaz.ini            the installation chosen last
//   $XDG_CONFIG_HOME/dudaz/<key>/               preferences and placement
//   $XDG_DATA_HOME/dudaz/<key>/                 registered projects, template copies
//   $XDG_STATE_HOME/dudaz/<key>/                log, child manager results
//   $XDG_CACHE_HOME/dudaz/catalogue/            compiled catalogues (rebuilt at will)
//
// Every variable is looked up through environmentValue, so tests replace it
// with a ScopedEnvironment.
#include <string>

#include "base/result.h"

namespace dudaz {

/// The three base directories in effect. An unset, empty or relative value
/// falls back to its default under $HOME (~/.config, ~/.local/share,
/// ~/.local/state), as the XDG rules say; without HOME the passwd entry's
/// home folder is used. No trailing '/'.
struct XdgBase {
    std::string configHome;
    std::string dataHome;
    std::string stateHome;
};
XdgBase xdgBase();

/// The name of an installation's folder under each base directory: the
/// installation folder's own name (letters, digits, '.', '_' and '-' kept,
/// anything else '_') and 16 hex digits of a hash of its absolute,
/// normalised path, e.g. "sample-3f09c1d2a4b5e6f7". The same folder reached
/// through another spelling ("/a/b/", "/a/./b") gets the same name.
std::string installationKey(const std::string& root);

/// One user's folders for one installation (no trailing '/').
struct UserFolders {
    std::string config;  // $XDG_CONFIG_HOME/dudaz/<key>
    std::string data;    // $XDG_DATA_HOME/dudaz/<key>
    std::string state;   // $XDG_STATE_HOME/dudaz/<key>
};
UserFolders userFoldersFor(const std::string& root, const XdgBase& base);

/// The program's own folders, for what belongs to no installation
/// ($XDG_CONFIG_HOME/dudaz and $XDG_STATE_HOME/dudaz).
std::string programConfigFolder(const XdgBase& base);
std::string programStateFolder(const XdgBase& base);
/// The cache base directory in effect, $XDG_CACHE_HOME, falling back to
/// ~/.cache as xdgBase's directories fall back to theirs.
std::string xdgCacheHome();
/// The program's cache folder (<xdgCacheHome()>/dudaz): files it can always
/// make again from their sources, shared by every installation.
std::string programCacheFolder();

/// Makes the folder and its missing parents, each new one readable by the
/// user only (0700). Returns the problem, with the errno, when it cannot.
Status makeUserFolder(const std::string& folder);

/// True when the effective user may create and replace files in the folder
/// (write and search permission; false when it is missing or no folder).
bool canWriteFolder(const std::string& folder);

}  // namespace dudaz
