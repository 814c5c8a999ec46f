/*
 * Tests the explain subcommand. For a section or a setting, explain lists every file of an ini
 * chain that sets it in precedence order, names the winner and the values it hides, and adds
 * catalogue facts such as type, internal default, allowed values, outputs and help. ExplainTest
 * copies the sample installation into a fresh tree for each test. It runs dudazcli from the user
 * guide project folder, so a bare name like quilhtm.ini resolves there. In standard output it
 * replaces the tree's root with "<root>", so the expected texts do not depend on the temporary
 * path. The tests cover text and JSON output, another category, a lookup of only a section, and
 * the error statuses: 1 for unknown items, 2 for a bad file or category.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"

namespace dudaz::testing {
namespace {

class ExplainTest : public ::testing::Test {
protected:
    // Each test gets its own copy of the sample, so the file written by the JSON test stays out of
    // the other tests.
    void SetUp() override { copySample(tree); }
    CliRun explain(std::vector<std::string> args) {
        args.insert(args.begin(), "explain");
        // No standard input; the working folder is the user guide project, inside the copied
        // sample.
        CliRun run = runCli(args, tree.root(), {}, tree.root() / "samples/projects/userguide");
        // Only standard output is rewritten; error texts are checked by substring and keep the
        // real path.
        run.out = replaced(run.out, tree.root().string(), "<root>");
        return run;
    }
    TempTree tree;
};

// [Templates] Configs is set in three files of the user guide's chain: the
// start file wins and hides the other two; the system base file lacks it.
TEST_F(ExplainTest, SettingSetInThreeFilesOfTheChain) {
    const CliRun run = explain({"quilhtm.ini", "Templates", "Configs"});
    EXPECT_EQ(run.status, 0) << run.err;
    // "path:5" gives the line in that file. "(hidden)" marks a value that a file higher up
    // overrides, and "not set" carries no line number.
    EXPECT_EQ(run.out,
              R"([Templates] Configs in the Configs chain of <root>/samples/projects/userguide/quilhtm.ini
Files, highest precedence first:
  1. quilhtm (Project) <root>/samples/projects/userguide/quilhtm.ini:5: ..\..\config\htmlsite.ini  <- wins
  2. htmlsite (Site) <root>/samples/config/htmlsite.ini:5: ..\..\qlt\system\configs\htmlbase.ini  (hidden)
  3. htmlbase (System) <root>/qlt/system/configs/htmlbase.ini:4: quilbase.ini  (hidden)
  4. quilbase (System) <root>/qlt/system/configs/quilbase.ini: not set
Winner: <root>/samples/projects/userguide/quilhtm.ini:5 = ..\..\config\htmlsite.ini
Internal default: (none)
Type: IniFile (The full path of another .ini file.)
Outputs: all (this project: N)
Help: The next configuration template in the chain; "end" stops the chain here.
)");
}

TEST_F(ExplainTest, EnumerationWithDefaultAndOutputs) {
    // SplitFiles is set in the project and in quilbase only: the project's Heading2 wins over
    // quilbase's Heading1, and the internal default shows Heading1 as well.
    const CliRun run = explain({"quilhtm.ini", "Options", "SplitFiles"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              R"([Options] SplitFiles in the Configs chain of <root>/samples/projects/userguide/quilhtm.ini
Files, highest precedence first:
  1. quilhtm (Project) <root>/samples/projects/userguide/quilhtm.ini:17: Heading2  <- wins
  2. htmlsite (Site) <root>/samples/config/htmlsite.ini: not set
  3. htmlbase (System) <root>/qlt/system/configs/htmlbase.ini: not set
  4. quilbase (System) <root>/qlt/system/configs/quilbase.ini:15: Heading1  (hidden)
Winner: <root>/samples/projects/userguide/quilhtm.ini:17 = Heading2
Internal default: Heading1
Type: E:SplitLevel (Where the output is split into files.)
Allowed values:
  None  One output file per chapter file.
  Heading1  A new file at each first-level heading.
  Heading2  A new file at each first- and second-level heading.
  Topic  A new file at each format marked as a topic start.
Outputs: NXCJEU (this project: N)
Help: Where the output is split into separate files.
)");
}

TEST_F(ExplainTest, JsonParsesAndNamesWinnerAndHiddenValues) {
    const CliRun run = explain({"quilhtm.ini", "Templates", "Configs", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    // parse throws on text that is no JSON, which fails the test.
    const nlohmann::json j = nlohmann::json::parse(run.out);
    ASSERT_EQ(j["files"].size(), 4u);
    EXPECT_EQ(j["files"][0]["scope"], "Project");
    EXPECT_TRUE(j["files"][0]["wins"]);
    // The fourth file, quilbase, does not set Configs, so its "held" is false.
    EXPECT_FALSE(j["files"][3]["held"]);
    EXPECT_EQ(j["winner"]["path"], "<root>/samples/projects/userguide/quilhtm.ini");
    EXPECT_EQ(j["winner"]["line"], 5);
    // "hidden" holds the two overridden values in precedence order: htmlsite's first, then
    // htmlbase's, whose value is quilbase.ini.
    ASSERT_EQ(j["hidden"].size(), 2u);
    EXPECT_EQ(j["hidden"][0]["path"], "<root>/samples/config/htmlsite.ini");
    EXPECT_EQ(j["hidden"][1]["value"], "quilbase.ini");
    EXPECT_EQ(j["type"], "IniFile");

    // A value that is no UTF-8 (Latin-1 text) is replaced in the JSON, not fatal.
    tree.write("p/quilhtm.ini",
               "; latin-1\n[Options]\nSplitFiles=Gr\xfc\xdf"
               "e\n");
    // Three levels up from samples/projects/userguide is the tree's root, where p/quilhtm.ini was
    // just written.
    const CliRun latin = explain({"../../../p/quilhtm.ini", "Options", "SplitFiles", "--json"});
    ASSERT_EQ(latin.status, 0) << latin.err;
    const nlohmann::json l = nlohmann::json::parse(latin.out);
    // Each of the two bytes that are no valid UTF-8 becomes one U+FFFD replacement character, EF
    // BF BD in UTF-8, between "Gr" and "e".
    EXPECT_EQ(l["winner"]["value"],
              "Gr\xef\xbf\xbd\xef\xbf\xbd"
              "e");
    EXPECT_EQ(l["winner"]["line"], 3);
}

TEST_F(ExplainTest, OtherCategoryAndSection) {
    // --category Languages switches from the default Configs chain to the language files.
    const CliRun language = explain({"quilhtm.ini", "UIText", "NextButton", "--category", "Languages"});
    EXPECT_EQ(language.status, 0) << language.err;
    // The first of the two NextButton lines is the one the converter reads.
    EXPECT_NE(language.out.find("lang/ugtext.ini:8: Next page  <- wins"), std::string::npos) << language.out;
    EXPECT_NE(language.out.find("english.ini:13: Next  (hidden)"), std::string::npos) << language.out;

    // With only a section name, explain lists the files that contain the section: the first is
    // marked "<- first" and the others "(also here)".
    const CliRun section = explain({"quilhtm.ini", "Index"});
    EXPECT_EQ(section.status, 0) << section.err;
    EXPECT_NE(section.out.find("quilhtm.ini:30: [Index]  <- first"), std::string::npos) << section.out;
    EXPECT_NE(section.out.find("quilbase.ini:39: [Index]  (also here)"), std::string::npos) << section.out;
}

TEST_F(ExplainTest, UnknownItemsAndCategories) {
    const CliRun unknown = explain({"quilhtm.ini", "NoSuchSection"});
    // An item missing from the chain gives status 1; a missing start file or an unknown category
    // is bad input and gives 2.
    EXPECT_EQ(unknown.status, 1);
    EXPECT_NE(unknown.err.find("[NoSuchSection] is in no file"), std::string::npos) << unknown.err;

    const CliRun key = explain({"quilhtm.ini", "Options", "NoSuchKey"});
    EXPECT_EQ(key.status, 1);
    EXPECT_NE(key.err.find("no setting of the section"), std::string::npos) << key.err;

    const CliRun missing = explain({"nowhere.ini", "Options"});
    EXPECT_EQ(missing.status, 2);
    EXPECT_NE(missing.err.find("does not exist"), std::string::npos) << missing.err;

    const CliRun category = explain({"quilhtm.ini", "Options", "--category", "Nonsense"});
    EXPECT_EQ(category.status, 2);
    EXPECT_NE(category.err.find("Unknown category Nonsense"), std::string::npos) << category.err;
}

}  // namespace
}  // namespace dudaz::testing
