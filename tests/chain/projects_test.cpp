#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

#include "base/dclist.h"
#include "base/dclog.h"
#include "base/profile_store.h"
#include "base/platform.h"
#include "chain/projects.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

constexpr const char* kRegistry = "qlt/system/projects.ini";

constexpr const char* kThreeProjects = R"(; projects
[Projects]
NextID=9
LastActive=Guide

[Active]
Guide=1
Manual=7
Help=3
;=Gone=4

[OutputType]
1=HTML
7=RTF
3=HTMLHelp
4=HTML
5=RTF

[SourceDir]
1=/p/guide/src
7=/p/manual/src

[OutputDir]
1=/p/guide
7=/p/manual
3=/p/help

[FrameBook]
7=/p/manual/src/manual.book

[FrameChapter]
7=/p/manual/src/ch1.fm
)";

class ProjectsTest : public ::testing::Test {
protected:
    void SetUp() override {
        registry.path = tree.path(kRegistry);
        formatNames.add("HTML", 1);
        formatFiles.add("quilhtm.ini", 1);
        formatNames.add("RTF", 2);
        formatFiles.add("quilrtf.ini", 2);
    }
    std::string log() {
        closeLog();
        return tree.read("test.log");
    }
    // A start file with its [Setup] keys.
    std::string startFile(const std::string& relative, const std::string& name, const std::string& book = "",
                          const std::string& chapter = "") {
        std::string text = "; start file\n[Setup]\n";
        if (!name.empty()) text += "ProjectName=" + name + "\n";
        if (!book.empty()) text += "FrameBook=" + book + "\n";
        if (!chapter.empty()) text += "FrameChapter=" + chapter + "\n";
        tree.write(relative, text);
        return tree.path(relative);
    }

    TempTree tree{asInstallation};
    ScopedLogSink ownLog;
    ProjectRegistry registry;
    DCnamelist formatNames, formatFiles;
};

// ---- loadProjects --------------------------------------------------------------

TEST_F(ProjectsTest, LoadsActiveProjectsInFileOrder) {
    tree.write(kRegistry, kThreeProjects);
    ASSERT_TRUE(loadProjects(registry));
    EXPECT_EQ(registry.names, (std::vector<std::string>{"Guide", "Manual", "Help"}));
    EXPECT_EQ(registry.ids, (std::vector<long>{1, 7, 3}));
    EXPECT_EQ(registry.nextId, 9);
    EXPECT_EQ(registry.outputTypes.at(7), "RTF");
    EXPECT_EQ(registry.outputTypes.at(3), "HTMLHelp");
    // Values of identifiers that are not active are not kept.
    EXPECT_EQ(registry.outputTypes.count(4), 0u);
    EXPECT_EQ(registry.outputTypes.count(5), 0u);
    EXPECT_EQ(registry.sourceDirs.count(3), 0u);
    EXPECT_EQ(registry.outputDirs.at(3), "/p/help");
    EXPECT_EQ(registry.frameBooks.at(7), "/p/manual/src/manual.book");
    EXPECT_EQ(registry.frameChapters.at(7), "/p/manual/src/ch1.fm");
    EXPECT_EQ(registry.position("MANUAL"), 2);
    EXPECT_EQ(registry.position("Gone"), 0);
}

TEST_F(ProjectsTest, MissingRegistryGivesNoProjects) {
    registry.names = {"stale"};
    registry.nextId = 40;
    EXPECT_FALSE(loadProjects(registry));
    EXPECT_EQ(registry.count(), 0);
    EXPECT_EQ(registry.nextId, 1);
    EXPECT_EQ(registry.path, tree.path(kRegistry));
}

TEST_F(ProjectsTest, RegistryWithoutNextIdStartsAtOne) {
    tree.write(kRegistry, "; p\n[Active]\nOnly=1\n");
    ASSERT_TRUE(loadProjects(registry));
    EXPECT_EQ(registry.nextId, 1);
    EXPECT_EQ(registry.count(), 1);
}

// ---- registerProject -----------------------------------------------------------

TEST_F(ProjectsTest, RegistersANewProject) {
    tree.write(kRegistry, kThreeProjects);
    ASSERT_TRUE(loadProjects(registry));
    const std::string start = startFile("work/new/quilhtm.ini", "NewBook", "/docs/new/book.book", "chap.fm");
    EXPECT_EQ(registerProject(registry, start, formatNames, formatFiles), RegisterResult::Added);

    ProjectRegistry reread;
    reread.path = registry.path;
    ASSERT_TRUE(loadProjects(reread));
    EXPECT_EQ(reread.names.back(), "NewBook");
    EXPECT_EQ(reread.ids.back(), 9);
    EXPECT_EQ(reread.nextId, 10);
    EXPECT_EQ(reread.outputTypes.at(9), "HTML");
    // A chapter path without a folder: the book's folder is the source folder.
    EXPECT_EQ(reread.sourceDirs.at(9), "/docs/new");
    EXPECT_EQ(reread.outputDirs.at(9), tree.path("work/new"));
    EXPECT_EQ(reread.frameBooks.at(9), "/docs/new/book.book");
    EXPECT_EQ(reread.frameChapters.at(9), "chap.fm");
    EXPECT_NE(withoutCr(tree.read(kRegistry)).find("LastActive=NewBook\n"), std::string::npos);
    // The lists in memory follow the file.
    EXPECT_EQ(registry.position("NewBook"), 4);
    EXPECT_EQ(registry.nextId, 10);
}

// A start file resolved already is registered from the bytes read then: it
// is not read a second time.
TEST_F(ProjectsTest, RegistersFromTheBytesReadWhenTheStartFileWasResolved) {
    tree.write(kRegistry, kThreeProjects);
    ASSERT_TRUE(loadProjects(registry));
    const Result<StartFile> start =
        resolveStartFile(startFile("work/new/quilhtm.ini", "NewBook", "/docs/new/book.book", "chap.fm"));
    ASSERT_TRUE(start.ok()) << start.message();
    startFile("work/new/quilhtm.ini", "Other");
    EXPECT_EQ(registerProject(registry, *start, formatNames, formatFiles), RegisterResult::Added);
    EXPECT_EQ(registry.position("NewBook"), 4);
    EXPECT_EQ(registry.position("Other"), 0);
    EXPECT_EQ(registry.outputDirs.at(9), tree.path("work/new"));
    EXPECT_EQ(registry.frameBooks.at(9), "/docs/new/book.book");
}

struct SourceCase {
    const char* book;
    const char* chapter;
    const char* expected;  // "" : the start file's folder
};

class SourceFolder : public ProjectsTest, public ::testing::WithParamInterface<SourceCase> {};

TEST_P(SourceFolder, ComesFromChapterThenBookThenStartFile) {
    tree.write(kRegistry, "; p\n[Projects]\nNextID=1\n");
    ASSERT_TRUE(loadProjects(registry));
    const std::string start = startFile("out/quilrtf.ini", "P", GetParam().book, GetParam().chapter);
    ASSERT_EQ(registerProject(registry, start, formatNames, formatFiles), RegisterResult::Added);
    const std::string expected = *GetParam().expected ? GetParam().expected : tree.path("out");
    EXPECT_EQ(registry.sourceDirs.at(1), expected);
}

INSTANTIATE_TEST_SUITE_P(Table, SourceFolder,
                         ::testing::Values(SourceCase{"/b/book.book", "/c/ch.fm", "/c"},
                                           SourceCase{"/b/book.book", "ch.fm", "/b"},
                                           SourceCase{"D:\\books\\b.book", "", "D:\\books"},
                                           SourceCase{"book.book", "ch.fm", ""}, SourceCase{"", "", ""}));

TEST_F(ProjectsTest, RegisteringTwiceChangesOnlyLastActive) {
    // Identifiers are not consecutive, and the project has no book or chapter.
    tree.write(kRegistry, kThreeProjects);
    ASSERT_TRUE(loadProjects(registry));
    const std::string start = startFile("work/twice/quilrtf.ini", "Twice");
    ASSERT_EQ(registerProject(registry, start, formatNames, formatFiles), RegisterResult::Added);
    const std::string first = tree.read(kRegistry);

    tree.write(kRegistry, withoutCr(first));  // another project may have been active meanwhile
    ProfileStore store;
    ProfileHandle file = store.open(registry.path);
    ASSERT_TRUE(succeeded(file.setValue("Projects", "LastActive", "Guide")));
    ASSERT_TRUE(file.write().ok());

    ProjectRegistry nextRun;
    nextRun.path = registry.path;
    ASSERT_TRUE(loadProjects(nextRun));
    EXPECT_EQ(registerProject(nextRun, start, formatNames, formatFiles), RegisterResult::AlreadyRegistered);
    EXPECT_EQ(tree.read(kRegistry), first);
    // In the same run, too.
    EXPECT_EQ(registerProject(registry, start, formatNames, formatFiles), RegisterResult::AlreadyRegistered);
    EXPECT_EQ(tree.read(kRegistry), first);
}

TEST_F(ProjectsTest, RegistryPathsWithReferencesMatchTheExpandedStartFile) {
    // The shipped registry names folders through %name% references and with
    // backslashes; a start file given on the command line arrives expanded.
    ScopedEnvironment env({{"PROJROOT", tree.path("work")}});
    tree.write(kRegistry, R"([Projects]
NextID=2
[Active]
Env=1
[OutputType]
1=HTML
[SourceDir]
1=%PROJROOT%\env\src\
[OutputDir]
1=%PROJROOT%\env
[FrameBook]
1=%PROJROOT%\env\src\env.book
)");
    ASSERT_TRUE(openLog(LogSettings{true, tree.path("test.log")}));
    ASSERT_TRUE(loadProjects(registry));
    const std::string start = startFile("work/env/quilhtm.ini", "Env", tree.path("work/env/src/env.book"));
    EXPECT_EQ(registerProject(registry, start, formatNames, formatFiles), RegisterResult::AlreadyRegistered);
    EXPECT_EQ(log().find("name already used"), std::string::npos);
}

TEST_F(ProjectsTest, NameUsedWithOtherValuesIsRefused) {
    tree.write(kRegistry, kThreeProjects);
    ASSERT_TRUE(loadProjects(registry));
    ASSERT_TRUE(openLog(LogSettings{true, tree.path("test.log")}));
    const std::string start =
        startFile("elsewhere/quilrtf.ini", "manual", "/p/manual/src/manual.book", "/p/manual/src/ch1.fm");
    EXPECT_EQ(registerProject(registry, start, formatNames, formatFiles), RegisterResult::NameClash);
    std::string expected = withoutCr(kThreeProjects);
    expected.replace(expected.find("LastActive=Guide"), 16, "LastActive=manual");
    EXPECT_EQ(withoutCr(tree.read(kRegistry)), expected);
    const std::string text = log();
    EXPECT_NE(text.find("W1: Cannot add manual to projects.ini; name already used.\r\n"
                        "    Change the name in the Frame .prj to a more specific one."),
              std::string::npos)
        << text;
}

TEST_F(ProjectsTest, UnknownStartFileNameIsRegisteredWithoutOutputType) {
    tree.write(kRegistry, "; p\n[Projects]\nNextID=2\n");
    ASSERT_TRUE(loadProjects(registry));
    ASSERT_TRUE(openLog(LogSettings{true, tree.path("test.log")}));
    const std::string start = startFile("x/odd.ini", "Odd");
    EXPECT_EQ(registerProject(registry, start, formatNames, formatFiles), RegisterResult::Added);
    EXPECT_EQ(registry.outputTypes.at(2), "");
    EXPECT_NE(withoutCr(tree.read(kRegistry)).find("[OutputType]\n2=\n"), std::string::npos);
    EXPECT_NE(log().find("W1: Unrecognized ini type: odd.ini"), std::string::npos);
}

TEST_F(ProjectsTest, StaleNextIdNeverReusesAnIdentifier) {
    tree.write(kRegistry, "; p\n[Projects]\nNextID=2\n[Active]\nA=1\nB=2\n[OutputDir]\n2=/keep/me\n");
    ASSERT_TRUE(loadProjects(registry));
    const std::string start = startFile("c/quilhtm.ini", "C");
    ASSERT_EQ(registerProject(registry, start, formatNames, formatFiles), RegisterResult::Added);
    ProjectRegistry reread;
    reread.path = registry.path;
    ASSERT_TRUE(loadProjects(reread));
    EXPECT_EQ(reread.outputDirs.at(2), "/keep/me");
    EXPECT_EQ(reread.ids.back(), 3);
    EXPECT_EQ(reread.nextId, 4);
}

struct NameCase {
    const char* name;  // "" : no ProjectName at all
    RegisterResult result;
};

class UnusableName : public ProjectsTest, public ::testing::WithParamInterface<NameCase> {};

TEST_P(UnusableName, WritesNothing) {
    tree.write(kRegistry, kThreeProjects);
    ASSERT_TRUE(loadProjects(registry));
    const std::string start = startFile("n/quilhtm.ini", GetParam().name);
    EXPECT_EQ(registerProject(registry, start, formatNames, formatFiles), GetParam().result);
    EXPECT_EQ(tree.read(kRegistry), kThreeProjects);
    EXPECT_EQ(registry.count(), 3);
}

INSTANTIATE_TEST_SUITE_P(Table, UnusableName,
                         ::testing::Values(NameCase{"", RegisterResult::NoName},
                                           NameCase{"[Active", RegisterResult::BadName},
                                           NameCase{";hidden", RegisterResult::BadName},
                                           NameCase{"a=b", RegisterResult::BadName}));

TEST_F(ProjectsTest, MissingRegistryIsNeverCreated) {
    ASSERT_FALSE(loadProjects(registry));
    const std::string start = startFile("m/quilhtm.ini", "M");
    EXPECT_EQ(registerProject(registry, start, formatNames, formatFiles), RegisterResult::WriteFailed);
    EXPECT_FALSE(tree.exists(kRegistry));
    EXPECT_EQ(registry.count(), 0);
}

// ---- fileExists and copyStartTemplate ----------------------------------------------

TEST_F(ProjectsTest, FileExistsOnlyForReadableFiles) {
    tree.write("a/file.ini", "x");
    tree.makeFolder("a/folder.ini");
    EXPECT_TRUE(fileExists(tree.path("a/file.ini")));
    EXPECT_TRUE(fileExists("%tesselhome%\\a\\file.ini"));
    EXPECT_FALSE(fileExists(tree.path("a/folder.ini")));
    EXPECT_FALSE(fileExists(tree.path("a/none.ini")));
    EXPECT_FALSE(fileExists("%nosuchvariable%/a/file.ini"));
    EXPECT_FALSE(fileExists(""));
}

TEST_F(ProjectsTest, TemplateCopyIsMadeOnceAndNeverOverwritten) {
    tree.write("sys/quilhtm.ini", "shipped\n");
    tree.makeFolder("local");
    ASSERT_EQ(copyStartTemplate("%tesselhome%\\sys\\quilhtm.ini", "%tesselhome%\\local\\quilhtm.ini"), 0);
    EXPECT_EQ(tree.read("local/quilhtm.ini"), "shipped\n");

    tree.write("local/quilhtm.ini", "edited by the user\n");
    EXPECT_EQ(copyStartTemplate(tree.path("sys/quilhtm.ini"), tree.path("local/quilhtm.ini")), EEXIST);
    EXPECT_EQ(tree.read("local/quilhtm.ini"), "edited by the user\n");
    // No temporary file is left behind.
    EXPECT_EQ(tree.list("local"), (std::vector<std::string>{"quilhtm.ini"}));
}

TEST_F(ProjectsTest, FailedTemplateCopyLeavesNothing) {
    tree.makeFolder("local");
    EXPECT_EQ(copyStartTemplate(tree.path("sys/none.ini"), tree.path("local/none.ini")), ENOENT);
    EXPECT_TRUE(tree.list("local").empty());
    tree.write("sys/t.ini", "t\n");
    EXPECT_EQ(copyStartTemplate(tree.path("sys/t.ini"), tree.path("missing-folder/t.ini")), ENOENT);
    EXPECT_FALSE(tree.exists("missing-folder"));
}

TEST_F(ProjectsTest, ANamedPipeIsNoStartFileNorTemplateAndNeverBlocks) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child uses this tree
    tree.makeFolder("sys");
    tree.makeFolder("local");
    ASSERT_EQ(::mkfifo(tree.path("sys/pipe.ini").c_str(), 0600), 0);
    // In a child that an alarm ends: an open waiting for a writer would
    // otherwise stall the run instead of failing the test.
    EXPECT_EXIT(
        {
            ::alarm(20);
            const bool refused =
                !fileExists(tree.path("sys/pipe.ini")) &&
                copyStartTemplate(tree.path("sys/pipe.ini"), tree.path("local/pipe.ini")) == EINVAL;
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    EXPECT_TRUE(tree.list("local").empty());
}

TEST_F(ProjectsTest, PathsWithShellTextAreJustNames) {
    const std::string odd = "sys/a b; touch pwned $(x).ini";
    tree.write(odd, "odd\n");
    tree.makeFolder("local");
    ASSERT_EQ(copyStartTemplate(tree.path(odd), tree.path("local/a b; touch pwned $(x).ini")), 0);
    EXPECT_EQ(tree.read("local/a b; touch pwned $(x).ini"), "odd\n");
    EXPECT_FALSE(tree.exists("pwned"));
}

}  // namespace
}  // namespace dudaz::testing
