/*
 * Maps a registry index to a project's folders and start file: the project's id picks its entries
 * in the registry maps, and the catalogue turns its output type into a start file name placed in
 * the output folder.
 */
#include "edit/project_start.h"

#include <map>

#include "catalogue/catalogue.h"

namespace dudaz {

std::string joinFolderAndName(const std::string& folder, const std::string& name) {
    if (folder.empty()) return name;
    const char last = folder.back();
    if (last == '/' || last == '\\') return folder + name;
    // Backslash only when the folder has one and no '/': 'C:\out' gives 'C:\out\name', 'a/b\c'
    // gives 'a/b\c/name'.
    const bool backslashes = folder.find('\\') != std::string::npos && folder.find('/') == std::string::npos;
    return folder + (backslashes ? '\\' : '/') + name;
}

std::optional<ProjectStart> projectStart(const ProjectRegistry& projects, const Catalogue& catalogue,
                                         int index) {
    if (index < 1 || index > projects.count()) return std::nullopt;
    const long projectId = projects.ids[index - 1];
    // A project absent from a map gets an empty string.
    auto valueOf = [projectId](const std::map<long, std::string>& values) {
        auto it = values.find(projectId);
        return it == values.end() ? std::string() : it->second;
    };
    ProjectStart project;
    project.sourceFolder = valueOf(projects.sourceDirs);
    project.outputFolder = valueOf(projects.outputDirs);
    const std::string outputType = valueOf(projects.outputTypes);

    std::optional<std::string> fileName;
    // An unknown output type gives number 0 and leaves startFile unset.
    if (const int n = catalogue.projectFormatNames.getNumber(outputType); n != 0)
        fileName = catalogue.projectFormatFiles.getName(n);
    if (fileName && !fileName->empty() && !project.outputFolder.empty())
        project.startFile = joinFolderAndName(project.outputFolder, *fileName);
    return project;
}

}  // namespace dudaz
