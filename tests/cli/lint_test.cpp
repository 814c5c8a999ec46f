/*
 * Runs `dudazcli lint` on a fresh copy of the sample tree and checks its whole output, with the
 * temporary root replaced by "<root>" so the expected text does not depend on where the tree lies.
 * The cases cover the sample's planted flaws, filtering by category, JSON output (including bytes
 * that are not UTF-8), projects written on purpose for other flaws, and how lines are counted. The
 * exit status is checked throughout: 0 with no findings, 1 with any finding, 2 on bad usage.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"

namespace dudaz::testing {
namespace {

class LintTest : public ::testing::Test {
protected:
    // Each test gets its own copy of the sample, so files a test writes (such as p/quilhtm.ini)
    // never reach another test.
    void SetUp() override { copySample(tree); }
    // `args` is taken by value so "lint" can be put in front of it. The run's working folder is
    // the tree's root, so relative starts like "samples/..." resolve inside the copy. Only `out`
    // is rewritten; `err` keeps the real paths.
    CliRun lint(std::vector<std::string> args) {
        args.insert(args.begin(), "lint");
        CliRun run = runCli(args, tree.root());
        run.out = replaced(run.out, tree.root().string(), "<root>");
        return run;
    }
    TempTree tree;
};

// `start` is relative to the tree's root, `status` is the expected exit code, and `output` is the
// whole expected stdout, compared exactly.
struct LintCase {
    const char* start;
    int status;
    const char* output;
};

// Each planted flaw of the sample projects, and nothing else.
TEST_F(LintTest, FindsThePlantedFlawsAndNothingElse) {
    // The refmanual case has only a warning and still exits 1, so a finding of any severity sets
    // status 1. In the userguide case the last finding is in lang/ugtext.ini, a file other than
    // the start, reported after the start file's own findings.
    const LintCase cases[] = {
        {"samples/projects/userguide/quilhtm.ini", 1,
         R"(<root>/samples/projects/userguide/quilhtm.ini:34: error: IndexColumns is no setting of [Index] [unknown-key]
<root>/samples/projects/userguide/quilhtm.ini:38: note: deleted setting Breadcrumbs in [Navigation]; RestSet brings it back [deleted-setting]
<root>/samples/projects/userguide/quilhtm.ini:41: note: deleted section [;Glossary]; RestSect brings it back [deleted-section]
<root>/samples/projects/userguide/lang/ugtext.ini:11: warning: NextButton again in [UIText] (first at line 8); this value is not read [duplicate-setting]
)"},
        {"samples/projects/refmanual/quilrtf.ini", 1,
         R"(<root>/samples/projects/refmanual/quilrtf.ini:28: warning: section [RTFOptions] again (first at line 16); its settings here are not read [duplicate-section]
)"},
        {"samples/projects/quickhelp/quilchm.ini", 0, ""},
    };
    for (const LintCase& c : cases) {
        const CliRun run = lint({c.start});
        // `c.start` goes into the failure message so a failing case is named.
        EXPECT_EQ(run.status, c.status) << c.start << "\n" << run.err;
        EXPECT_EQ(run.out, c.output) << c.start;
    }
}

TEST_F(LintTest, OneCategoryOnly) {
    const CliRun run = lint({"samples/projects/userguide/quilhtm.ini", "--category", "L"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        "<root>/samples/projects/userguide/lang/ugtext.ini:11: warning: NextButton again in [UIText] (first "
        "at line 8); this value is not read [duplicate-setting]\n");
}

TEST_F(LintTest, JsonParses) {
    const CliRun run = lint({"samples/projects/userguide/quilhtm.ini", "--json"});
    EXPECT_EQ(run.status, 1);
    const nlohmann::json j = nlohmann::json::parse(run.out);
    // The JSON array holds the same four findings as the text output, and element 0 is the line-34
    // unknown-key error, so the order is kept.
    ASSERT_EQ(j.size(), 4u);
    EXPECT_EQ(j[0]["rule"], "unknown-key");
    EXPECT_EQ(j[0]["line"], 34);
    EXPECT_EQ(j[0]["severity"], "error");

    // Bytes that are no UTF-8 (a Latin-1 name) are replaced, not fatal.
    tree.write("p/quilhtm.ini",
               "; latin-1\n[Gr\xfc\xdf"
               "e]\nA=1\n");
    const CliRun latin = lint({"p/quilhtm.ini", "--json", "--category", "C"});
    EXPECT_EQ(latin.status, 1) << latin.err;
    const nlohmann::json findings = nlohmann::json::parse(latin.out);
    ASSERT_EQ(findings.size(), 1u);
    // The expected message has one replacement sequence in place of each byte that is not UTF-8,
    // with the plain letters around them kept.
    EXPECT_EQ(findings[0]["message"],
              "unknown section [Gr\xef\xbf\xbd\xef\xbf\xbd"
              "e]");
    EXPECT_EQ(findings[0]["line"], 2);

    const CliRun clean = lint({"samples/projects/quickhelp/quilchm.ini", "--json"});
    EXPECT_EQ(clean.status, 0);
    // A clean start prints an empty JSON array, not empty output.
    EXPECT_EQ(nlohmann::json::parse(clean.out), nlohmann::json::array());
}

// Flaws the sample does not have, on a project of their own.
TEST_F(LintTest, UnknownNamesValuesOutputsAndReferences) {
    tree.write("p/quilhtm.ini", R"(; a project
[Templates]
Configs=site.ini
Macros=missing.ini
Scope=Project

[Options]
SplitFile=Heading1
Footnotes=Sometimes
MarkerTypes=Index Hypertxt

[Indx]
MakeIndex=Yes

[RTFOptions]
Version=Word2007
)");
    // site.ini names quilhtm.ini again, so the chain loops. The expected repeated-file warning at
    // site.ini:3 shows the chain is cut there rather than followed forever.
    tree.write("p/site.ini", "; loops back\n[Templates]\nConfigs=quilhtm.ini\n");
    // The category is given by its full name, Configs, where other tests use a letter.
    const CliRun run = lint({"p/quilhtm.ini", "--category", "Configs"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(
        run.out,
        R"(<root>/p/quilhtm.ini:4: error: Macros refers to missing.ini, which does not exist [missing-file]
<root>/p/quilhtm.ini:8: error: SplitFile is no setting of [Options]; did you mean SplitFiles? [unknown-key]
<root>/p/quilhtm.ini:9: error: value Sometimes of Footnotes in [Options] is not one of the allowed values [bad-value]
<root>/p/quilhtm.ini:10: error: value Hypertxt of MarkerTypes in [Options] is not one of the allowed values; did you mean Hypertext? [bad-value]
<root>/p/quilhtm.ini:12: warning: unknown section [Indx]; did you mean [Index]? [unknown-section]
<root>/p/quilhtm.ini:15: warning: [RTFOptions] does not apply to this project's output type (N) [wrong-output]
<root>/p/site.ini:3: warning: Configs refers to quilhtm.ini again: it is in the chain already, so the chain stops here [repeated-file]
)");
}

// Lines are those the reader reads: a line that opens a bracket without
// closing it is no head, a CR is part of the line break, and a deleted
// setting written twice is reported once, at its first line.
TEST_F(LintTest, LinesAreWhereTheReaderFindsThem) {
    tree.write(
        "p/quilhtm.ini",
        "; lines\r\n[Index\r\nIndexColumns=1\r\n[Index]\r\nMakeIndex=Yes\r\n\r\nIndexColumns=2\r\n"
        "Style=Nestd\r\nStyle=Flat\r\n[Options]\r\n;=Footnotes=Popup\r\n;=Footnotes=Popup\r\n[Index]\r\n"
        "MakeIndex=No\r\n");
    const CliRun run = lint({"p/quilhtm.ini", "--category", "C"});
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out,
              R"(<root>/p/quilhtm.ini:7: error: IndexColumns is no setting of [Index] [unknown-key]
<root>/p/quilhtm.ini:8: error: value Nestd of Style in [Index] is not one of the allowed values; did you mean Nested? [bad-value]
<root>/p/quilhtm.ini:9: warning: Style again in [Index] (first at line 8); this value is not read [duplicate-setting]
<root>/p/quilhtm.ini:11: note: deleted setting Footnotes in [Options]; RestSet brings it back [deleted-setting]
<root>/p/quilhtm.ini:13: warning: section [Index] again (first at line 4); its settings here are not read [duplicate-section]
)");
}

TEST_F(LintTest, BadUsage) {
    // A start file that does not exist, an unknown category name and a missing start argument are
    // all usage errors, exit status 2.
    EXPECT_EQ(lint({"samples/projects/nowhere.ini"}).status, 2);
    EXPECT_EQ(lint({"samples/projects/userguide/quilhtm.ini", "--category", "Nonsense"}).status, 2);
    EXPECT_EQ(lint({}).status, 2);
}

}  // namespace
}  // namespace dudaz::testing
