// How dudazcli finds its installation: --installation DIR before or after
// the subcommand, over tesselhome; the tree around the program; the
// installation chosen last in the dialog; and what it says when there is none.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "cli/cli_support.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kStart = "samples/projects/userguide/quilhtm.ini";

class CliInstallation : public ::testing::Test {
protected:
    void SetUp() override {
        copySample(tree);
        reference = runCli({"lint", start()}, tree.root());
        ASSERT_EQ(reference.status, 1) << reference.err;
        ASSERT_FALSE(reference.out.empty());
    }
    std::string start() const { return tree.path(kStart); }
    // No tesselhome, and the user's folders are the test's own.
    std::map<std::string, std::string> without() const {
        return {{"HOME", user.path("home")}, {"XDG_CONFIG_HOME", user.path("config")}};
    }
    // dudazcli copied to `place` (made executable), as an installation
    // would hold it.
    std::string copyProgramTo(const std::string& place) const {
        fs::create_directories(fs::path(place).parent_path());
        fs::copy_file(DUDAZCLI_PATH, place, fs::copy_options::overwrite_existing);
        return place;
    }

    TempTree tree;     // the installation
    TempTree user;     // the user's folders and other places
    CliRun reference;  // lint with tesselhome naming the installation
};

TEST_F(CliInstallation, TheOptionNamesItBeforeOrAfterTheSubcommandOverTesselhome) {
    const std::string root = tree.root().string();
    const struct {
        const char* what;
        std::vector<std::string> args;
    } cases[] = {
        {"before", {"--installation", root, "lint", start()}},
        {"before, with =", {"--installation=" + root, "lint", start()}},
        {"after", {"lint", start(), "--installation", root}},
        {"after, between", {"lint", "--installation", root, start()}},
        {"a trailing slash", {"--installation", root + "/", "lint", start()}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::map<std::string, std::string> env = without();
        // tesselhome names nothing usable: the option wins.
        env["tesselhome"] = user.path("nowhere");
        const CliRun run = runProgram(DUDAZCLI_PATH, c.args, env, user.root());
        EXPECT_EQ(run.status, reference.status) << run.err;
        EXPECT_EQ(run.out, reference.out);
        EXPECT_EQ(run.err, reference.err);
    }

    // A relative folder is taken from the current one.
    const CliRun relative =
        runProgram(DUDAZCLI_PATH, {"--installation", ".", "lint", start()}, without(), tree.root());
    EXPECT_EQ(relative.out, reference.out) << relative.err;

    // A change made with the option writes where tesselhome would have it write.
    const CliRun dry = runProgram(DUDAZCLI_PATH,
                                  {"--installation", root, "EditSet", start(), "--section", "Index",
                                   "--setting", "Style", "--value", "Flat", "--dry-run"},
                                  without(), user.root());
    const CliRun dryRef = runCli(
        {"EditSet", start(), "--section", "Index", "--setting", "Style", "--value", "Flat", "--dry-run"},
        tree.root());
    ASSERT_NE(dryRef.out.find("+Style=Flat"), std::string::npos) << dryRef.out << dryRef.err;
    EXPECT_EQ(dry.status, dryRef.status) << dry.err;
    EXPECT_EQ(dry.out, dryRef.out);
    EXPECT_EQ(dry.err, dryRef.err);
}

TEST_F(CliInstallation, AnOptionNamingNoFolderIsToldAsTesselhomeIs) {
    const CliRun run = runProgram(DUDAZCLI_PATH, {"--installation", user.path("nowhere"), "lint", start()},
                                  without(), user.root());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err, "dudazcli: Installation not found: tesselhome names " + user.path("nowhere") +
                           ", which is no folder.\n");
    EXPECT_EQ(run.out, "");
}

TEST_F(CliInstallation, AnEmptyOptionIsABadCommandLine) {
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--installation", "", "lint", start()},
          std::vector<std::string>{"--installation=", "lint", start()},
          std::vector<std::string>{"lint", start(), "--installation", ""}}) {
        const CliRun run = runProgram(DUDAZCLI_PATH, args, without(), user.root());
        EXPECT_EQ(run.status, 2) << args[0];
        EXPECT_NE(run.err.find("--installation"), std::string::npos) << run.err;
        EXPECT_NE(run.err.find("names no folder"), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "");
    }
}

TEST_F(CliInstallation, WithoutAnyInstallationTheMessageSaysHowToNameOne) {
    // This dudazcli lies in no installation tree and nothing was chosen before.
    const CliRun run = runProgram(DUDAZCLI_PATH, {"lint", start()}, without(), user.root());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(
        run.err,
        "dudazcli: Installation not found: tesselhome is not set, there is none around the program, and "
        "none was chosen before. Name one with --installation DIR or the tesselhome variable.\n");

    // Installed as a package: the sample beside it is named.
    user.makeFolder("usr/share/dudaz/sample");
    const std::string packaged = copyProgramTo(user.path("usr/bin/dudazcli"));
    const CliRun withSample = runProgram(packaged, {"lint", start()}, without(), user.root());
    EXPECT_EQ(withSample.status, 2);
    EXPECT_EQ(
        withSample.err,
        "dudazcli: Installation not found: tesselhome is not set, there is none around the program, and "
        "none was chosen before. Name one with --installation DIR or the tesselhome variable (the sample "
        "installation is " +
            user.path("usr/share/dudaz/sample") + ").\n");
}

TEST_F(CliInstallation, TheTreeAroundTheProgramAndTheLastChoiceAreFound) {
    // dudazcli in the installation's own common/bin.
    const std::string inTree = copyProgramTo(tree.path("common/bin/dudazcli"));
    const CliRun around = runProgram(inTree, {"lint", start()}, without(), user.root());
    EXPECT_EQ(around.status, reference.status) << around.err;
    EXPECT_EQ(around.out, reference.out);

    // The installation the user chose last in the dialog.
    user.write("config/dudaz/dudaz.ini", "; chosen\n[Installation]\nLast=" + tree.root().string() + "\n");
    const CliRun last = runProgram(DUDAZCLI_PATH, {"lint", start()}, without(), user.root());
    EXPECT_EQ(last.status, reference.status) << last.err;
    EXPECT_EQ(last.out, reference.out);

    // tesselhome still comes first.
    std::map<std::string, std::string> env = without();
    env["tesselhome"] = user.path("nowhere");
    const CliRun set = runProgram(DUDAZCLI_PATH, {"lint", start()}, env, user.root());
    EXPECT_EQ(set.status, 2);
    EXPECT_NE(set.err.find("tesselhome names " + user.path("nowhere")), std::string::npos) << set.err;
}

TEST_F(CliInstallation, AnUnknownSubcommandAfterTheOptionIsStillNamed) {
    const CliRun run = runProgram(DUDAZCLI_PATH, {"--installation", tree.root().string(), "Lint", start()},
                                  without(), user.root());
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.err.rfind("dudazcli: unknown subcommand or action Lint;", 0), 0u) << run.err;
}

}  // namespace
}  // namespace dudaz::testing
