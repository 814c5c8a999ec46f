/*
 * Tests dudazcli's change subcommands end to end by running the built program as a separate
 * process on a temporary tree. ChangeCaseTest takes each row of the shared change table and runs
 * it twice. The real run must leave every chain file with the table's expected bytes. The
 * --dry-run must leave the disk untouched and print a diff header for exactly the files whose text
 * would change. ChangeTest writes the table's initial files once per test and keeps a snapshot in
 * `before`. Each test then checks one behaviour, and most of them compare a fresh snapshot with
 * `before` to prove nothing unwanted was written.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "base/version.h"
#include "cli/cli_support.h"
#include "support/change_cases.h"

namespace dudaz::testing {
namespace {

using changes::ChangeCase;

// The command line of a case of the shared table.
std::vector<std::string> argsOf(const ChangeCase& c, const TempTree& tree) {
    // The command line always starts with the action name and the absolute start path, then the
    // section and the file; the optional flags follow.
    std::vector<std::string> args = {
        changes::actionName(c), tree.path(changes::kStartPath), "--section", c.section, "--file", c.file};
    // setting, newName and destination are dereferenced, so a table row must give them as non-null
    // strings, and an empty string leaves the flag off.
    if (*c.setting) args.insert(args.end(), {"--setting", c.setting});
    if (*c.newName) args.insert(args.end(), {"--new-name", c.newName});
    // value and content are tested as pointers instead: null leaves the flag off, while an empty
    // string is still passed, so a row can set an empty value.
    if (c.value) args.insert(args.end(), {"--value", c.value});
    if (c.content) args.insert(args.end(), {"--content", c.content});
    // A moveBy of 0 leaves --move-by out, so no table row can request a zero move; that refusal is
    // tested in RefusalsWriteNothing.
    if (c.moveBy) args.insert(args.end(), {"--move-by", std::to_string(c.moveBy)});
    if (*c.destination) args.insert(args.end(), {"--dest", c.destination});
    return args;
}

// The fixture holds no state; every test reads its case through GetParam().
class ChangeCaseTest : public ::testing::TestWithParam<ChangeCase> {};

// The same change through dudazcli gives the files the Finish page gives.
TEST_P(ChangeCaseTest, GivesTheFilesOfTheFinishPage) {
    const ChangeCase& c = GetParam();
    // A fresh TempTree per test, so one case's writes never reach another case.
    TempTree tree;
    changes::writeChangeInstallation(tree, c);
    // The tree's root serves as both the installation and the working folder of the process.
    const CliRun run = runCli(argsOf(c, tree), tree.root());
    EXPECT_EQ(run.status, 0) << run.err;
    // Only the files the case's expectedFiles names are compared; other files of the tree are not
    // checked here.
    for (const auto& [path, text] : changes::expectedFiles(c))
        EXPECT_EQ(tree.read(path), text) << path;
}

// A dry run prints the diff of what it would write and leaves every byte.
TEST_P(ChangeCaseTest, DryRunLeavesEveryByte) {
    const ChangeCase& c = GetParam();
    TempTree tree;
    changes::writeChangeInstallation(tree, c);
    // Path-to-bytes map of every regular file below the root, taken after the installation is
    // written and before the run.
    const auto before = snapshot(tree.root());
    std::vector<std::string> args = argsOf(c, tree);
    args.push_back("--dry-run");
    const CliRun run = runCli(args, tree.root());
    EXPECT_EQ(run.status, 0) << run.err;
    // Comparing whole maps catches a file created or removed as well as one changed.
    EXPECT_EQ(snapshot(tree.root()), before);
    const auto initial = changes::initialFiles(c);
    // Every file the change rewrites has its diff, and no other.
    for (const auto& [path, text] : changes::expectedFiles(c)) {
        // at() throws when expectedFiles names a path that initialFiles lacks, which fails the
        // test instead of passing silently.
        const bool changed = initial.at(path) != text;
        // The header must show the same absolute path on the --- and +++ lines and be followed at
        // once by a hunk header "@@".
        const bool shown =
            run.out.find("--- " + tree.path(path) + "\n+++ " + tree.path(path) + "\n@@") != std::string::npos;
        // Comparing the two flags checks both ways: a missing diff for a changed file fails, and
        // so does a diff for an unchanged one.
        EXPECT_EQ(shown, changed) << path << "\n" << run.out;
    }
}

// Each case's name becomes the test name, so names in the table must be unique and valid as gtest
// test names.
INSTANTIATE_TEST_SUITE_P(Table, ChangeCaseTest, ::testing::ValuesIn(changes::changeCases()),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

class ChangeTest : public ::testing::Test {
protected:
    // A default-constructed ChangeCase yields the common installation that every ChangeTest test
    // starts from.
    void SetUp() override {
        for (const auto& [path, text] : changes::initialFiles(ChangeCase{}))
            tree.write(path, text);
        // Tests that add files of their own take this snapshot again afterwards.
        before = snapshot(tree.root());
    }
    // Runs with the tree's root as both installation and working folder; `input` goes to standard
    // input.
    CliRun run(std::vector<std::string> args, const std::string& input = {}) {
        return runCli(args, tree.root(), input);
    }
    std::string start() const { return tree.path(changes::kStartPath); }
    TempTree tree;
    std::map<std::string, std::string> before;
};

TEST_F(ChangeTest, DryRunPrintsAUnifiedDiff) {
    const CliRun r = run({"EditSet", start(), "--section", "Options", "--setting", "Encoding", "--value",
                          "UTF-16", "--file", "b", "--dry-run"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string path = tree.path(changes::kBPath);
    // Exact equality: the diff is the only output on standard output.
    EXPECT_EQ(r.out, "--- " + path + "\n+++ " + path + R"(
@@ -2,7 +2,7 @@
 [Templates]
 Configs=..\qlt\system\configs\c.ini
 [Options]
-Encoding=UTF-8
+Encoding=UTF-16
 Align=Right
 Split=No
 [Layout]
)");
    EXPECT_EQ(snapshot(tree.root()), before);
}

// UTF-8 is already b's Encoding, so the text would stay the same: status 0, a note on standard
// error, no write.
TEST_F(ChangeTest, AChangeThatChangesNothingWritesNothing) {
    const CliRun r = run({"EditSet", start(), "--section", "Options", "--setting", "Encoding", "--value",
                          "UTF-8", "--file", "b"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.err.find("Nothing to change"), std::string::npos) << r.err;
    EXPECT_EQ(snapshot(tree.root()), before);
}

TEST_F(ChangeTest, DefaultFileIsTheOneTheIniFilePagePreselects) {
    // The start file: the first file of the chain, the list's last row.
    const CliRun r = run({"EditSet", start(), "--section", "Options", "--setting", "Split", "--value", "No"});
    EXPECT_EQ(r.status, 0) << r.err;
    // With no --file the start file takes the change; the check is that "[Options]" is followed
    // directly by the new setting line.
    EXPECT_NE(tree.read(changes::kStartPath).find("[Options]\nSplit=No\n"), std::string::npos);
    // b also sets Split=No, yet it stays byte for byte as it was.
    EXPECT_EQ(tree.read(changes::kBPath), before.at(changes::kBPath));
}

TEST_F(ChangeTest, ContentFromStandardInput) {
    // "--content -" makes the section's content come from standard input, given here as run's
    // second argument.
    const CliRun r = run({"EditSect", start(), "--section", "Layout", "--file", "b", "--content", "-"},
                         "[Layout]\nWidth=9\n");
    EXPECT_EQ(r.status, 0) << r.err;
    // The new content is followed directly by the next section, "[;Spare]", so the old body of
    // [Layout] was replaced rather than added to.
    EXPECT_NE(tree.read(changes::kBPath).find("[Layout]\nWidth=9\n[;Spare]"), std::string::npos)
        << tree.read(changes::kBPath);
}

TEST_F(ChangeTest, HistoryCommentWithUser) {
    const CliRun r = run({"EditSet", start(), "--section", "Options", "--setting", "Encoding", "--value",
                          "UTF-16", "--file", "b", "--history", "--user", "ci"});
    EXPECT_EQ(r.status, 0) << r.err;
    const std::string b = tree.read(changes::kBPath);
    // --history with --user ci writes a comment naming the user and the old value directly above
    // the new line; the text before ": " is not checked.
    const std::size_t at = b.find(": ci edited Encoding from \"UTF-8\"\nEncoding=UTF-16\n");
    EXPECT_NE(at, std::string::npos) << b;
}

// Refusals: the wizard's message on standard error, status 1, nothing written.
TEST_F(ChangeTest, RefusalsWriteNothing) {
    // Pairs a command line with a piece of text that standard error must contain.
    struct Refusal {
        std::vector<std::string> args;
        const char* message;
    };
    const Refusal refusals[] = {
        {{"DelSet", start(), "--section", "Options", "--setting", "Encoding", "--file", "start"},
         "not found in selected .ini file."},
        {{"RenSect", start(), "--section", "Options", "--new-name", "X", "--file", "b"},
         "Selected section is not variable-name."},
        {{"MovSet", start(), "--section", "Options", "--setting", "Split", "--move-by", "0", "--file", "b"},
         "Item not moved."},
        {{"MovSet", start(), "--section", "Options", "--setting", "Split", "--move-by", "1", "--file", "b"},
         "Cannot move the item 1 rows"},
        {{"CopySet", start(), "--section", "Options", "--setting", "Split", "--file", "b", "--dest", "start"},
         "already exists in destination .ini."},
        {{"EditSet", start(), "--section", "Options", "--setting", "Encoding", "--value", "x", "--file", "c"},
         "is a system file"},
        {{"EditSet", start(), "--section", "Options", "--setting", "Nothing", "--value", "x"},
         "No such setting in current .ini files."},
        {{"AddVKSet", start(), "--section", "Fonts", "--setting", ";Bad", "--value", "x"},
         "Name contains unacceptable characters."},
    };
    // Every refusal runs on the same untouched tree, so each is compared with the same `before`.
    for (const Refusal& refusal : refusals) {
        const CliRun r = run(refusal.args);
        // args[0] names the action in the failure message.
        EXPECT_EQ(r.status, 1) << refusal.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(refusal.message), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(tree.root()), before) << refusal.args[0];
    }
}

// Bad input: a clear message, status 2, nothing written.
TEST_F(ChangeTest, BadInputWritesNothing) {
    // The explicit length of 18 keeps the NUL byte inside the file; built from the char pointer
    // alone, the string would end at "[Options]".
    tree.write("project/binary.ini", std::string("[Options]\0Split=1\n", 18));
    // The snapshot is taken again, since binary.ini is now part of the tree.
    before = snapshot(tree.root());
    struct Bad {
        std::vector<std::string> args;
        const char* message;
    };
    // Status 2 covers paths that are missing, not ini or not a file, line breaks in values, names
    // or user, an unknown file or subcommand, an unknown, missing or malformed option, and
    // conflicting flags.
    const Bad bad[] = {
        {{"EditSet", tree.path("project/none.ini"), "--section", "Options", "--setting", "Split", "--value",
          "x"},
         "does not exist"},
        {{"EditSet", tree.path("project/binary.ini"), "--section", "Options", "--setting", "Split", "--value",
          "x"},
         "is no ini file"},
        {{"EditSet", tree.path("project"), "--section", "Options", "--setting", "Split", "--value", "x"},
         "no regular file"},
        {{"EditSet", start(), "--section", "Options", "--setting", "Split", "--value", "Yes\nNo"},
         "line break"},
        {{"EditSet", start(), "--section", "Options", "--setting", "Split", "--value", "Yes\r"},
         "line break"},
        {{"RenSet", start(), "--section", "Fonts", "--setting", "Arial", "--new-name", "A\nB"}, "line break"},
        {{"EditSet", start(), "--section", "Options", "--setting", "Split", "--value", "No", "--history",
          "--user", "me\n[Options]"},
         "line break"},
        {{"EditSet", start(), "--section", "Options", "--setting", "Split", "--value", "x", "--file", "zz"},
         "No file zz in the chain"},
        {{"EdSet", start(), "--section", "Options"}, "EdSet"},
        {{"EditSet", start(), "--section", "Options", "--setting", "Split", "--colour", "x"}, "--colour"},
        {{"EditSet", start(), "--setting", "Split"}, "--section is required"},
        {{"MovSet", start(), "--section", "Options", "--setting", "Split", "--move-by", "up"}, "--move-by"},
        {{"EditSet", start(), "--section", "Options", "--setting", "Split", "--history", "--no-history"},
         "excludes"},
    };
    for (const Bad& b : bad) {
        const CliRun r = run(b.args);
        // Status 2 separates bad input from the wizard's refusals, which exit with 1.
        EXPECT_EQ(r.status, 2) << b.args[0] << " " << r.err;
        EXPECT_NE(r.err.find(b.message), std::string::npos) << r.err;
        EXPECT_EQ(snapshot(tree.root()), before) << b.args[0];
    }
}

// A sample of subcommands, from the read-only explain and lint to the change actions, must each
// print a usage text and exit with 0.
TEST_F(ChangeTest, HelpForEverySubcommand) {
    for (const char* sub : {"explain", "lint", "AddSect", "EditSet", "MovFSet", "MergeSet"}) {
        const CliRun r = run({sub, "--help"});
        EXPECT_EQ(r.status, 0) << sub;
        EXPECT_NE(r.out.find("Usage:"), std::string::npos) << sub << r.out;
    }
    // Top-level help must list the subcommands, checked through MergeSet, and the --version flag.
    const CliRun top = run({"--help"});
    EXPECT_EQ(top.status, 0);
    EXPECT_NE(top.out.find("MergeSet"), std::string::npos) << top.out;
    EXPECT_NE(top.out.find("--version"), std::string::npos) << top.out;
}

TEST_F(ChangeTest, VersionIsTheProjectsNumber) {
    // The number CMake's project() sets, as "major.minor.patch".
    const std::string version = kVersion;
    // ASSERT stops the test before the run if kVersion does not have the form of three
    // dot-separated parts.
    ASSERT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    const CliRun r = run({"--version"});
    EXPECT_EQ(r.status, 0) << r.err;
    // The whole output is the program name, a space, the version and a newline.
    EXPECT_EQ(r.out, "dudazcli " + version + "\n");
    EXPECT_TRUE(r.err.empty()) << r.err;
    // Printing the version writes nothing to the tree.
    EXPECT_EQ(snapshot(tree.root()), before);
}

}  // namespace
}  // namespace dudaz::testing
