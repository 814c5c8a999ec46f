// The projects registry of an installation the user cannot write: the
// installation's projects and then the user's own, registering into the
// user's registry only.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/dclist.h"
#include "base/dclog.h"
#include "chain/projects.h"
#include "support/log_capture.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// The installation's registry, relative to its tree; the tests compare its bytes before and after
// to show that no registration rewrites it.
constexpr const char* kRegistry = "qlt/system/projects.ini";

// Two installed projects with identifiers 1 and 3 and NextID=4, so the user's first registered
// project takes 4 and the user's registry then holds NextID=5.
constexpr const char* kInstalled = R"(; projects
[Projects]
NextID=4
LastActive=Guide

[Active]
Guide=1
Manual=3

[OutputType]
1=HTML
3=RTF

[SourceDir]
1=/p/guide/src
3=/p/manual/src

[OutputDir]
1=/p/guide
3=/p/manual
)";

class UserRegistry : public ::testing::Test {
protected:
    void SetUp() override {
        // Written with CR LF line ends, and installed keeps those exact bytes, so any rewrite of
        // the installation's file, even one that only changes line ends, fails the comparisons.
        tree.write(kRegistry, kInstalled, LineEnds::CrLf);
        installed = tree.read(kRegistry);
        registry.path = tree.path(kRegistry);
        // The user's registry lies in the second tree, outside the installation, and does not
        // exist until a test writes or registers into it.
        registry.userPath = user.path("data/dudaz/inst/projects.ini");
        // The format name HTML and the file quilhtm.ini share identifier 1, so a start file named
        // quilhtm.ini is registered with OutputType HTML.
        formatNames.add("HTML", 1);
        formatFiles.add("quilhtm.ini", 1);
    }
    // Writes a minimal start file whose [Setup] ProjectName is the name to register, and returns
    // its absolute path.
    std::string startFile(const std::string& relative, const std::string& name) {
        tree.write(relative, "; start file\n[Setup]\nProjectName=" + name + "\n");
        return tree.path(relative);
    }
    RegisterResult add(const std::string& relative, const std::string& name) {
        return registerProject(registry, startFile(relative, name), formatNames, formatFiles);
    }

    // Only this tree is built as an installation; user is a plain temporary tree that holds the
    // user's data.
    TempTree tree{asInstallation};
    TempTree user;
    ScopedLogSink ownLog;
    ProjectRegistry registry;
    DCnamelist formatNames, formatFiles;
    std::string installed;
};

TEST_F(UserRegistry, WithoutAUserRegistryOnlyTheInstallationsProjectsAreListed) {
    ASSERT_TRUE(loadProjects(registry));
    EXPECT_EQ(registry.names, (std::vector<std::string>{"Guide", "Manual"}));
    // installationCount is the number of leading entries that come from the installation's file;
    // every entry after them comes from the user's.
    EXPECT_EQ(registry.installationCount, 2);
    EXPECT_EQ(registry.userPath, user.path("data/dudaz/inst/projects.ini"));
}

TEST_F(UserRegistry, ListsTheInstallationsProjectsFirstThenTheUsers) {
    user.write("data/dudaz/inst/projects.ini",
               "; "
               "mine\n[Projects]\nNextID=12\n[Active]\nMine=11\n[OutputType]\n11=HTML\n[OutputDir]\n11=/home/"
               "me/book\n");
    ASSERT_TRUE(loadProjects(registry));
    EXPECT_EQ(registry.names, (std::vector<std::string>{"Guide", "Manual", "Mine"}));
    EXPECT_EQ(registry.ids, (std::vector<long>{1, 3, 11}));
    EXPECT_EQ(registry.installationCount, 2);
    // NextID comes from the user's file here, because its 12 is above the installation's 4.
    EXPECT_EQ(registry.nextId, 12);
    EXPECT_EQ(registry.outputDirs.at(11), "/home/me/book");
    EXPECT_EQ(registry.outputDirs.at(3), "/p/manual");
}

TEST_F(UserRegistry, AnIdentifierTheInstallationTookSinceKeepsBothProjectsApart) {
    // The installation's Manual has 3, and so has the user's project.
    user.write(
        "data/dudaz/inst/projects.ini",
        "; "
        "mine\n[Projects]\nNextID=4\n[Active]\nMine=3\n[OutputType]\n3=HTML\n[OutputDir]\n3=/home/me/book\n");
    ASSERT_TRUE(loadProjects(registry));
    ASSERT_EQ(registry.count(), 3);
    // The user's project is listed third, so it is read from its position, not by the identifier 3
    // it had in its own file.
    const long mine = registry.ids[2];
    EXPECT_NE(mine, 3);
    EXPECT_NE(mine, 1);
    EXPECT_EQ(registry.outputDirs.at(mine), "/home/me/book");
    EXPECT_EQ(registry.outputDirs.at(3), "/p/manual");
    // The installation's project keeps identifier 3 and its own output type; only the user's
    // project is given another identifier.
    EXPECT_EQ(registry.outputTypes.at(3), "RTF");
}

TEST_F(UserRegistry, RegisteringMakesTheUsersRegistryAndLeavesTheInstallationsAlone) {
    ASSERT_TRUE(loadProjects(registry));
    EXPECT_EQ(add("books/mine/quilhtm.ini", "Mine"), RegisterResult::Added);
    // The first registration makes the user's registry; the installation's bytes stay as they
    // were.
    EXPECT_EQ(tree.read(kRegistry), installed);
    ASSERT_TRUE(user.exists("data/dudaz/inst/projects.ini"));
    const std::string made = withoutCr(user.read("data/dudaz/inst/projects.ini"));
    // The installation's layout; the identifier follows the installation's.
    EXPECT_NE(made.find("[Projects]\nNextID=5\nLastActive=Mine\n"), std::string::npos) << made;
    EXPECT_NE(made.find("[Active]\nMine=4\n"), std::string::npos) << made;
    EXPECT_NE(made.find("[OutputType]\n4=HTML\n"), std::string::npos) << made;
    EXPECT_NE(made.find("[OutputDir]\n4=" + tree.path("books/mine") + "\n"), std::string::npos) << made;

    // A second registration in the run and a fresh load see it after the installation's.
    EXPECT_EQ(add("books/other/quilhtm.ini", "Other"), RegisterResult::Added);
    // A fresh registry with only the two paths set, so this load reads both files from disk and
    // shares no state with the first one.
    ProjectRegistry again;
    again.path = registry.path;
    again.userPath = registry.userPath;
    ASSERT_TRUE(loadProjects(again));
    EXPECT_EQ(again.names, (std::vector<std::string>{"Guide", "Manual", "Mine", "Other"}));
    // Registrations continue from the identifiers already used: Other takes 5 after Mine's 4, and
    // NextID becomes 6.
    EXPECT_EQ(again.ids, (std::vector<long>{1, 3, 4, 5}));
    EXPECT_EQ(again.nextId, 6);
    EXPECT_EQ(tree.read(kRegistry), installed);
}

TEST_F(UserRegistry, ANameInEitherRegistryCountsAsUsed) {
    user.write("data/dudaz/inst/projects.ini",
               "; "
               "mine\n[Projects]\nNextID=12\n[Active]\nMine=11\n[OutputType]\n11=HTML\n[OutputDir]\n11=/home/"
               "me/book\n");
    ASSERT_TRUE(loadProjects(registry));
    const std::string userBefore = user.read("data/dudaz/inst/projects.ini");
    LogCapture log;
    // Names are compared without regard to case, and in both registries: GUIDE clashes with the
    // installation's Guide, and mine with the user's Mine.
    EXPECT_EQ(add("books/x/quilhtm.ini", "GUIDE"), RegisterResult::NameClash);
    EXPECT_EQ(add("books/y/quilhtm.ini", "mine"), RegisterResult::NameClash);
    EXPECT_TRUE(log.has("W1: Cannot add GUIDE to projects.ini; name already used."));
    EXPECT_TRUE(log.has("W1: Cannot add mine to projects.ini; name already used."));
    EXPECT_EQ(registry.count(), 3);
    EXPECT_EQ(tree.read(kRegistry), installed);
    // Only LastActive, and only in the user's registry.
    const std::string after = withoutCr(user.read("data/dudaz/inst/projects.ini"));
    // A clash still writes to the user's registry: LastActive is set to the name as it was given,
    // while no new entry is added.
    EXPECT_NE(withoutCr(userBefore), after);
    EXPECT_NE(after.find("LastActive=mine"), std::string::npos) << after;
    EXPECT_NE(after.find("[Active]\nMine=11\n"), std::string::npos) << after;
    EXPECT_EQ(after.find("GUIDE"), std::string::npos) << after;
}

TEST_F(UserRegistry, RegistryThatCannotBeMadeAnywhereSaysWhy) {
    // A file where the user's folder should be: no one can make it, not even root.
    user.write("data/dudaz", "not a folder\n");
    ASSERT_TRUE(loadProjects(registry));
    LogCapture log;
    EXPECT_EQ(add("books/mine/quilhtm.ini", "Mine"), RegisterResult::WriteFailed);
    const std::string expected = "Cannot register the project Mine in " + registry.userPath +
                                 ": cannot make the folder " + user.path("data/dudaz") + ": Not a directory.";
    // writeProblem keeps the project's name, the user's registry path and the reason the folder
    // could not be made.
    EXPECT_EQ(registry.writeProblem, expected);
    EXPECT_TRUE(log.has("E1: Cannot make the projects registry: Cannot make the folder " +
                        user.path("data/dudaz") + ": Not a directory"))
        << ::testing::PrintToString(log.lines());
    EXPECT_EQ(registry.count(), 2);
    EXPECT_EQ(tree.read(kRegistry), installed);

    // The next registration that works clears it.
    registry.userPath = user.path("elsewhere/projects.ini");
    EXPECT_EQ(add("books/mine/quilhtm.ini", "Mine"), RegisterResult::Added);
    EXPECT_EQ(registry.writeProblem, "");
}

// With no user path set, registration goes to the installation's registry, and a missing one is
// reported rather than created.
TEST(OwnRegistry, AMissingRegistryIsNeverMadeAndSaysWhy) {
    TempTree tree{asInstallation};
    ScopedLogSink ownLog;
    ProjectRegistry registry;
    registry.path = tree.path(kRegistry);
    DCnamelist names, files;
    tree.write("books/a/start.ini", "; s\n[Setup]\nProjectName=A\n");
    LogCapture log;
    EXPECT_EQ(registerProject(registry, tree.path("books/a/start.ini"), names, files),
              RegisterResult::WriteFailed);
    EXPECT_FALSE(tree.exists(kRegistry));
    const std::string expected =
        "Cannot register the project A in " + tree.path(kRegistry) + ": No such file or directory.";
    EXPECT_EQ(registry.writeProblem, expected);
    EXPECT_TRUE(
        log.has("E1: Cannot update projects.ini: " + tree.path(kRegistry) + ": No such file or directory"))
        << ::testing::PrintToString(log.lines());
}

}  // namespace
}  // namespace dudaz::testing
