/*
 * Works out where a user's files go under the XDG base directories and makes those folders. Each
 * base comes from its variable when that is absolute, else from the home folder. installationKey
 * turns an installation root into a folder name that stays the same for any spelling of that root,
 * and userFoldersFor puts it under dudaz in each base. makeUserFolder builds missing folders from
 * the top down with mode 0700.
 */
#include "base/user_folders.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "base/platform.h"

namespace dudaz {

namespace {

// HOME wins when set and non-empty; then the passwd entry of the effective user; "/" as a last
// resort.
std::string homeFolder() {
    if (const std::optional<std::string> home = environmentValue("HOME"); home && !home->empty())
        return *home;
    if (const passwd* entry = ::getpwuid(::geteuid()); entry && entry->pw_dir) return entry->pw_dir;
    return "/";
}

// Stops at one character so "/" stays "/", while "/a//" gives "/a".
std::string withoutTrailingSlash(std::string path) {
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// An absolute value of the variable, or the default under the home folder.
std::string baseDirectory(const char* variable, const char* underHome) {
    // A relative or empty value is ignored, so XDG_CONFIG_HOME=cfg falls back to the home folder's
    // .config.
    if (const std::optional<std::string> set = environmentValue(variable);
        set && !set->empty() && set->front() == '/')
        return withoutTrailingSlash(*set);
    return withoutTrailingSlash(homeFolder()) + "/" + underHome;
}

// Relative roots are taken from the current directory. weakly_canonical resolves links and dot
// parts of the existing prefix; when it fails, the purely lexical form is used, so a key can still
// be made for a path it cannot resolve.
std::string normalised(const std::string& root) {
    std::filesystem::path path(toOpenPath(root));
    if (path.is_relative()) path = std::filesystem::path(currentDirectory()) / path;
    std::error_code error;
    std::filesystem::path canonical = std::filesystem::weakly_canonical(path, error);
    if (error) canonical = path.lexically_normal();
    return withoutTrailingSlash(canonical.string());
}

}  // namespace

XdgBase xdgBase() {
    return XdgBase{baseDirectory("XDG_CONFIG_HOME", ".config"),
                   baseDirectory("XDG_DATA_HOME", ".local/share"),
                   baseDirectory("XDG_STATE_HOME", ".local/state")};
}

std::string installationKey(const std::string& root) {
    const std::string path = normalised(root);
    // FNV-1a, 64 bits: stable across runs and builds, which std::hash is not.
    std::uint64_t hash = 14695981039346656037ull;
    // Hashes the normalised path byte by byte, so spellings that normalise alike give the same
    // key.
    for (unsigned char c : path) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    // Characters outside the kept set become '_': "my app" gives "my_app".
    std::string name = std::filesystem::path(path).filename().string();
    for (char& c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                          c == '.' || c == '_' || c == '-';
        if (!kept) c = '_';
    }
    // The root "/" has an empty filename and is named "root".
    if (name.empty() || name == "." || name == "..") name = "root";
    // Sixteen zero-padded hex digits plus the terminating null fill the 17 bytes.
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return name + "-" + hex;
}

UserFolders userFoldersFor(const std::string& root, const XdgBase& base) {
    const std::string key = installationKey(root);
    return UserFolders{base.configHome + "/dudaz/" + key, base.dataHome + "/dudaz/" + key,
                       base.stateHome + "/dudaz/" + key};
}

std::string programConfigFolder(const XdgBase& base) { return base.configHome + "/dudaz"; }
std::string programStateFolder(const XdgBase& base) { return base.stateHome + "/dudaz"; }
std::string xdgCacheHome() { return baseDirectory("XDG_CACHE_HOME", ".cache"); }
std::string programCacheFolder() { return xdgCacheHome() + "/dudaz"; }

Status makeUserFolder(const std::string& folder) {
    const std::string path = withoutTrailingSlash(toOpenPath(folder));
    // An empty name is refused with EINVAL before any system call.
    if (path.empty()) return Problem{"Cannot make a folder without a name.", folder, 0, EINVAL};
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) {
        // An existing folder is accepted whatever its mode; only folders made here get 0700.
        if (S_ISDIR(info.st_mode)) return {};
        return Problem{"Cannot make the folder " + path + ": " + std::strerror(ENOTDIR), path, 0, ENOTDIR};
    }
    const std::size_t slash = path.find_last_of('/');
    // The recursion makes parents first; slash > 0 stops it at the root, so "/a/b" makes "/a" and
    // then "/a/b".
    if (slash != std::string::npos && slash > 0)
        if (Status parent = makeUserFolder(path.substr(0, slash)); !parent) return parent;
    // An EEXIST from mkdir counts as made.
    if (::mkdir(path.c_str(), 0700) != 0 && errno != EEXIST) {
        const int error = errno;
        return Problem{"Cannot make the folder " + path + ": " + std::strerror(error), path, 0, error};
    }
    return {};
}

bool canWriteFolder(const std::string& folder) {
    const std::string path = toOpenPath(folder);
    struct stat info {};
    if (path.empty() || ::stat(path.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return false;
    // AT_EACCESS makes the check use the effective rather than the real user and group; search
    // permission is needed as well as write to create entries.
    return ::faccessat(AT_FDCWD, path.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace dudaz
