// Where a registered project's start file is: its output folder and the
// start file name of its output type.
#include "edit/project_start.h"

#include <gtest/gtest.h>

#include "catalogue/catalogue.h"

namespace dudaz::testing {
namespace {

// One row of the table. index is the 1-based position in the registry's names, so 1 is Guide and 5
// is Plain; 0 and 6 fall outside the five entries.
struct ProjectCase {
    const char* name;
    int index;
    bool known;                        // a project of that number exists
    // Empty when the project has no output folder or its output type is unknown to the catalogue.
    std::optional<std::string> start;  // its start file
    const char* source;
};

TEST(ProjectStart, OutputFolderAndTheStartFileOfItsType) {
    Catalogue catalogue;
    // A format name and its start file share a number, so HTML pairs with quilhtm.ini through 1
    // and RTF with quilrtf.ini through 2.
    catalogue.projectFormatNames.add("HTML", 1);
    catalogue.projectFormatFiles.add("quilhtm.ini", 1);
    catalogue.projectFormatNames.add("RTF", 2);
    catalogue.projectFormatFiles.add("quilrtf.ini", 2);
    ProjectRegistry projects;
    projects.names = {"Guide", "Manual", "Loose", "Odd", "Plain"};
    // Parallel to names. Each id keys the maps below, so Loose (id 7) has no output folder and
    // only Guide has a source folder.
    projects.ids = {5, 2, 7, 8, 9};
    // Odd names a type the catalogue lacks, while Plain's lower-case rtf still finds RTF.
    projects.outputTypes = {{5, "HTML"}, {2, "RTF"}, {7, "HTML"}, {8, "NoSuchType"}, {9, "rtf"}};
    projects.sourceDirs = {{5, "/src/guide"}};
    projects.outputDirs = {{5, "/out/guide/"}, {2, "C:\\out\\manual"}, {8, "/out/odd"}, {9, "/out/plain"}};
    const ProjectCase cases[] = {
        {"a folder ending with its separator", 1, true, "/out/guide/quilhtm.ini", "/src/guide"},
        {"the folder's own separator", 2, true, "C:\\out\\manual\\quilrtf.ini", ""},
        {"no output folder: no start file", 3, true, std::nullopt, ""},
        {"an output type the catalogue does not know", 4, true, std::nullopt, ""},
        {"output types any case", 5, true, "/out/plain/quilrtf.ini", ""},
        {"below the first", 0, false, std::nullopt, ""},
        {"past the last", 6, false, std::nullopt, ""},
    };
    for (const ProjectCase& c : cases) {
        SCOPED_TRACE(c.name);
        // An out-of-range index gives no project at all, while a known project without a start
        // file still gives a value.
        const std::optional<ProjectStart> project = projectStart(projects, catalogue, c.index);
        ASSERT_EQ(project.has_value(), c.known);
        if (!project) continue;
        EXPECT_EQ(project->startFile, c.start);
        EXPECT_EQ(project->sourceFolder, c.source);
    }
}

TEST(ProjectStart, JoinsAFolderAndANameOnce) {
    // An empty folder leaves the name alone. A separator is added only when the folder lacks a
    // trailing one, and a folder holding both kinds, as C:\x/y, gets a forward slash.
    EXPECT_EQ(joinFolderAndName("", "a.ini"), "a.ini");
    EXPECT_EQ(joinFolderAndName("/x", "a.ini"), "/x/a.ini");
    EXPECT_EQ(joinFolderAndName("/x/", "a.ini"), "/x/a.ini");
    EXPECT_EQ(joinFolderAndName("C:\\x", "a.ini"), "C:\\x\\a.ini");
    EXPECT_EQ(joinFolderAndName("C:\\x/y", "a.ini"), "C:\\x/y/a.ini");
}

}  // namespace
}  // namespace dudaz::testing
