// What explain gathers about an item across the chain, as data.
#include "edit/explain.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/open_texts.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// Fixture over a copy of the sample tree laid out as an installation. Each test explains items of
// the userguide start file, quilhtm.ini, whose path is fixed in SetUp.
class EditExplain : public ::testing::Test {
protected:
    void SetUp() override {
        tree.copySample();
        start = tree.path("samples/projects/userguide/quilhtm.ini");
    }
    // Runs the four steps in the order they depend on each other: start the run, choose the
    // category (default letter "C"), load that category from the started file for the section,
    // then explain the key. Each call builds its own Installation, so no cached state carries over
    // from an earlier call.
    Explanation explain(const std::string& section, const std::string& key, const char* category = "C") {
        installations.push_back(std::make_unique<Installation>());
        Installation& installation = *installations.back();
        const Result<StartFile> started = startRun(start, installation, false, FixedKeys::OnDemand);
        EXPECT_TRUE(started.ok()) << started.message();
        // A failed step is recorded as a test failure and a default Explanation is returned, so
        // the next step never reads a failed Result.
        if (!started) return {};
        const Result<CategoryChoice> choice = chooseCategory(*installation.catalogue, category);
        EXPECT_TRUE(choice.ok());
        if (!choice) return {};
        // The load is kept in the fixture, not in a local, so it and its installation last until
        // the test ends, after explainItem has run.
        loads.push_back(loadCategory(installation, *choice, *started, section));
        return explainItem(installation, *choice, *loads.back(), *started, section, key);
    }

    TempTree tree{asInstallation};
    std::string start;
    std::vector<std::unique_ptr<Installation>> installations;
    std::vector<std::unique_ptr<CategoryLoad>> loads;
};

// Expected outcome of one item. winner is an index into names, or -1 when no file holds the item.
// hidden lists indexes of other files that also hold it. internalDefault keeps nullopt (none at
// all) apart from "" (an empty default).
struct ExplainCase {
    const char* section;
    const char* key;
    Explanation::Outcome outcome;
    std::vector<std::string> names;  // files in precedence order
    int winner;
    int winnerLine;
    const char* winnerValue;
    std::vector<std::size_t> hidden;
    std::optional<std::string> internalDefault;
    const char* type;
    std::vector<std::string> allowed;
    const char* outputs;
};

TEST_F(EditExplain, ItemsAcrossTheChain) {
    using O = Explanation::Outcome;
    // Precedence order: the start file first, then the files it leads to. So index 0, quilhtm,
    // wins whenever it holds the item.
    const std::vector<std::string> chain = {"quilhtm", "htmlsite", "htmlbase", "quilbase"};
    const ExplainCase cases[] = {
        {"Templates",
         "Configs",
         O::Explained,
         chain,
         0,
         5,
         "..\\..\\config\\htmlsite.ini",
         {1, 2},
         "",
         "IniFile",
         {},
         ""},
        {"Options",
         "SplitFiles",
         O::Explained,
         chain,
         0,
         17,
         "Heading2",
         {3},
         "Heading1",
         "E:SplitLevel",
         {"None", "Heading1", "Heading2", "Topic"},
         "NXCJEU"},
        {"Nope", "Nada", O::Unknown, {}, -1, 0, "", {}, std::nullopt, "", {}, ""},
        {"Options", "Nothing", O::NoSetting, {}, -1, 0, "", {}, std::nullopt, "", {}, ""},
    };
    // Every case goes through explain, so every case gets a fresh run and installation.
    for (const ExplainCase& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        const Explanation e = explain(c.section, c.key);
        EXPECT_EQ(e.outcome, c.outcome);
        EXPECT_EQ(e.item(), "[" + std::string(c.section) + "] " + c.key);
        EXPECT_FALSE(e.sectionMode());
        std::vector<std::string> names;
        for (const Explanation::File& f : e.files)
            names.push_back(f.name);
        EXPECT_EQ(names, c.names);
        EXPECT_EQ(e.winner, c.winner);
        // Only a winning file has a line and value to check. Line numbers are those of the item in
        // quilhtm.ini: 5 for Configs, 17 for SplitFiles.
        if (c.winner >= 0) {
            ASSERT_LT(static_cast<std::size_t>(c.winner), e.files.size());
            const Explanation::File& w = e.files[static_cast<std::size_t>(c.winner)];
            EXPECT_TRUE(w.held);
            EXPECT_EQ(w.line, c.winnerLine);
            EXPECT_EQ(w.value, c.winnerValue);
        }
        EXPECT_EQ(e.hidden, c.hidden);
        // A hidden value is one that a file further down the chain also sets, so every hidden
        // index must point at a file that holds the item.
        for (std::size_t i : e.hidden)
            EXPECT_TRUE(e.files[i].held);
        EXPECT_EQ(e.internalDefault, c.internalDefault);
        EXPECT_EQ(e.type, c.type);
        std::vector<std::string> allowed;
        for (const Explanation::Allowed& a : e.allowed) {
            allowed.push_back(a.value);
            EXPECT_FALSE(a.help.empty()) << a.value;
        }
        EXPECT_EQ(allowed, c.allowed);
        EXPECT_EQ(e.outputs, c.outputs);
        // Only explained items carry an output code and help text. Unknown and NoSetting outcomes
        // leave files, type and allowed values empty.
        if (c.outcome == O::Explained) {
            EXPECT_EQ(e.outputCode, 'N');
            EXPECT_FALSE(e.help.empty());
        }
    }
}

// An empty key asks about the section itself. Then no value can be hidden or allowed, and there is
// no type.
TEST_F(EditExplain, ASectionHasNoHiddenValuesNorAllowedOnes) {
    const Explanation e = explain("Options", "");
    EXPECT_EQ(e.outcome, Explanation::Outcome::Explained);
    EXPECT_TRUE(e.sectionMode());
    EXPECT_EQ(e.item(), "[Options]");
    ASSERT_GE(e.winner, 0);
    EXPECT_EQ(e.files[static_cast<std::size_t>(e.winner)].name, "quilhtm");
    EXPECT_TRUE(e.hidden.empty());
    EXPECT_TRUE(e.allowed.empty());
    EXPECT_EQ(e.type, "");
}

// The text open in an editor is what explain sees.
TEST_F(EditExplain, OpenTextOfTheStartFile) {
    // Text as on disk; the change below is made only in memory.
    std::string text = tree.read("samples/projects/userguide/quilhtm.ini");
    const std::size_t at = text.find("SplitFiles=Heading2");
    ASSERT_NE(at, std::string::npos);
    text.replace(at, 19, "SplitFiles=Topic");
    OpenTexts texts;
    texts.set(start, std::make_shared<const std::string>(text));
    // While the scope lives, explain reads the start file from these open texts and not from disk,
    // which is why it reports Topic.
    const ScopedOpenTexts scope(texts);
    const Explanation e = explain("Options", "SplitFiles");
    ASSERT_EQ(e.winner, 0);
    EXPECT_EQ(e.files[0].value, "Topic");
    EXPECT_EQ(e.files[0].line, 17);
}

}  // namespace
}  // namespace dudaz::testing
