#pragma once
// Where a registered project's start file is: the decision the Start page
// makes when a project is picked, shared with every other front end that
// needs a project's chain.
#include <optional>
#include <string>

#include "chain/projects.h"

namespace dudaz {

class Catalogue;

/// A project's folders and start file.
struct ProjectStart {
    std::string sourceFolder;
    std::string outputFolder;
    /// The output folder + the start file name of the project's output type;
    /// none when the output type names no start file or there is no output
    /// folder (the name alone would be looked for wherever the program runs).
    std::optional<std::string> startFile;
};

/// Project `index` (1-based) of the registry; nullopt when there is no such project.
std::optional<ProjectStart> projectStart(const ProjectRegistry& projects, const Catalogue& catalogue,
                                         int index);

/// Joins a folder and a file name with the folder's own separator ('/' when
/// it has none), without doubling one that is already there.
std::string joinFolderAndName(const std::string& folder, const std::string& name);

}  // namespace dudaz
