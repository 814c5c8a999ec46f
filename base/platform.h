#pragma once
// Platform services: environment references, path splitting and path
// arithmetic. Paths read from files or the command line may separate folders
// with '\' or '/'; a leading "X:" drive is kept as written; relative paths are
// resolved by arithmetic only, never by changing the current directory.

#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace dudaz {

/// The value of an environment variable, or nullopt when it is not set (or not
/// set in the ScopedEnvironment in force).
std::optional<std::string> environmentValue(std::string_view name);

/// Replaces %name% environment references, by the file-open rule: first '%' and
/// the next '%', stop at none or when adjacent; an unset variable stops
/// expansion and leaves the rest as written; begin again at the start of the
/// new text. A value that refers back to itself does not loop forever: after
/// 64 replacements the text is returned as it stands then.
std::string expandEnvironment(std::string_view text);

/// Lets tests replace the environment look-up for the life of the object:
/// only the given variables are set while it lives. Scopes nest.
class ScopedEnvironment {
public:
    explicit ScopedEnvironment(std::map<std::string, std::string> variables);
    ScopedEnvironment(std::initializer_list<std::pair<const std::string, std::string>> variables)
        : ScopedEnvironment(std::map<std::string, std::string>(variables)) {}
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

    const std::map<std::string, std::string>& variables() const { return variables_; }

private:
    friend void setEnvironmentValue(std::string_view name, const std::string& value);
    std::map<std::string, std::string> variables_;
    ScopedEnvironment* previous_;
};

/// Sets a variable where environmentValue looks it up: in the innermost
/// ScopedEnvironment while one lives (a test's), else in the process
/// environment, where child processes see it too.
void setEnvironmentValue(std::string_view name, const std::string& value);

struct SplitPath {
    std::string directory;  // up to and including the last '\', '/' or ':'; empty when none
    std::string baseName;   // the rest, without its last '.' and what follows
};

/// Splits a path into directory and base name, of any length. The directory
/// ends at the last '\', or failing that the last '/', or failing that the
/// last ':'.
SplitPath splitPath(std::string_view path);

/// True for "scheme://..." and for "scheme:" with a scheme of two or more
/// letters (mailto:, news:, file:, ...); a drive "C:" is not a URL.
bool isUrl(std::string_view text);

/// True unless the path starts with '/' or '\' or a drive "X:". An empty path
/// is relative.
bool isRelativePath(std::string_view path);

/// Makes a relative path absolute against a folder by path arithmetic (both
/// separators, "." and ".." folded, ".." never climbs above the root or the
/// drive). A relative folder is first made absolute against the current
/// directory. The separator used is the folder's own. Returns the value
/// unchanged when it is absolute, a URL or empty.
std::string makeAbsolute(std::string_view value, std::string_view folder);

/// The path as handed to fopen/open: every '\' becomes '/'.
std::string toOpenPath(std::string_view path);

/// The process's current directory (no trailing separator); empty when it
/// cannot be determined.
std::string currentDirectory();

}  // namespace dudaz
