#pragma once
// The projects registry and the start file state. The registry file lists the
// user's projects with their output type and folders; it is read once at
// start-up and written only when a start file given on the command line is
// registered as a project. In an installation the user cannot write, the
// user keeps a registry of their own: its projects are listed after the
// installation's, and registering writes only there.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "chain/start_file.h"

namespace dudaz {

class DCnamelist;

/// The built-in path of the projects registry.
inline constexpr const char* defaultProjectsPath = "%tesselhome%/qlt/system/projects.ini";
/// The shipped start templates and the local copies the user works on.
inline constexpr const char* defaultSystemStartFolder = "%tesselhome%/qlt/system/starts/";
inline constexpr const char* defaultLocalStartFolder = "%tesselhome%/qlt/local/starts/";

/// The registry lists, as loadProjects reads them.
struct ProjectRegistry {
    std::string path = defaultProjectsPath;
    // The user's own registry in an installation the user cannot write; ""
    // when the installation's registry is the one written.
    std::string userPath;
    // [Active] keys in file order: project i (1-based) is names[i - 1], with
    // the identifier ids[i - 1].
    std::vector<std::string> names;
    std::vector<long> ids;
    // The values of [OutputType], [SourceDir], [OutputDir], [FrameBook] and
    // [FrameChapter] by project identifier; only identifiers of [Active].
    std::map<long, std::string> outputTypes, sourceDirs, outputDirs, frameBooks, frameChapters;
    // [Projects] NextID; 1 when absent. With a user's registry, the larger
    // of the two files' values.
    long nextId = 1;
    // Projects 1 .. installationCount come from the installation's registry,
    // the rest from the user's.
    int installationCount = 0;
    // Why the last registration could not be written (WriteFailed); "" otherwise.
    std::string writeProblem;

    int count() const { return static_cast<int>(names.size()); }
    /// The position (1-based) of a project name, compared without regard to
    /// case. Returns 0 when the name is not registered.
    int position(const std::string& name) const;
};

/// The start file chosen on the Start page and what goes with it.
struct StartFileState {
    std::optional<std::string> startFile;  // none until one is chosen
    // The start file resolved and read (resolveStartFile), and the name it
    // was resolved from: the one resolution of the name startFile holds.
    std::optional<StartFile> read;
    std::string readFrom;
    std::string sourceFolder;
    std::string outputFolder;
    std::string systemStartFolder = defaultSystemStartFolder;
    std::string localStartFolder = defaultLocalStartFolder;
    // The local start folder is the user's own: it is made when missing.
    bool makeLocalStartFolder = false;
    char outputLetter = 0;  // 0: unknown
};

/// Reads the registry at registry.path into `registry` (earlier contents are
/// dropped), and then the user's registry at registry.userPath when one is
/// named: its projects follow the installation's (an identifier the
/// installation uses too is given a free one in memory). Returns false when
/// neither file can be read; the lists are then empty and the next
/// identifier is 1.
bool loadProjects(ProjectRegistry& registry);

/// What registerProject did.
enum class RegisterResult {
    Added,              // a new project was written
    AlreadyRegistered,  // the same project is registered; only LastActive written
    NameClash,          // the name is used with other values; only LastActive written
    NoName,             // the start file names no project; nothing written
    BadName,            // the project name cannot be a key of the registry; nothing written
    WriteFailed,        // the registry could not be written (or does not exist)
};

/// Registers the start file at `path` as a project: reads [Setup] FrameBook,
/// FrameChapter and ProjectName from it, works out the output type from the
/// file name through ProjectFormatNames (keys `formatNames`, values
/// `formatFiles`, same numbers) and adds it to the registry, or confirms it.
/// The in-memory lists follow the file, so a second registration in the same
/// run sees the first. A name in either registry counts as registered.
/// Writes the installation's registry, or the user's when registry.userPath
/// names one (created with its folders when missing; the installation's
/// file is never written then). Returns WriteFailed, with the reason in
/// registry.writeProblem, when the installation's registry is missing (it is
/// never created) or a registry cannot be written.
RegisterResult registerProject(ProjectRegistry& registry, const std::string& path,
                               const DCnamelist& formatNames, const DCnamelist& formatFiles);
/// The same for a start file read already: its bytes are looked at, the file
/// is not read again.
RegisterResult registerProject(ProjectRegistry& registry, const StartFile& start,
                               const DCnamelist& formatNames, const DCnamelist& formatFiles);

/// True when the path, after expansion of %name% references, names a regular
/// file that opens for reading (a folder or a named pipe does not count).
bool fileExists(const std::string& path);

/// Copies a start template to its local place: only when `to` does not exist
/// yet (an existing copy is never overwritten), through a temporary file in
/// the target folder that is renamed into place, so no half-written copy is
/// ever seen. Both paths may hold %name% references and either separator.
/// Returns 0 on success, EEXIST when `to` already existed, EISDIR or EINVAL
/// when `from` is a folder or another file that is not a regular file, or the
/// errno of the failure (nothing is left behind then).
int copyStartTemplate(const std::string& from, const std::string& to);

}  // namespace dudaz
