#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "cli/cli_support.h"

namespace dudaz::testing {
namespace {

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override { copySample(tree); }
    CliRun search(std::vector<std::string> args) {
        args.insert(args.begin(), "search");
        CliRun run = runCli(args, tree.root(), {}, tree.root() / "samples/projects/userguide");
        run.out = replaced(run.out, tree.root().string(), "<root>");
        return run;
    }
    TempTree tree;
};

// The first result of a query on the sample's catalogue and the user
// guide's chain: the ranking (exact name, name prefix, a word of the name,
// help text), the chain's items before the catalogue's, variable-name
// sections met by their fixed part, and the action that fits.
TEST_F(SearchTest, FirstResultOfEachQuery) {
    struct Case {
        std::vector<std::string> words;
        std::string category, section, setting, match, action;
        bool inChain;
    };
    const std::vector<Case> cases = {
        // A word of a setting's name, in a section of the chain.
        {{"split"}, "Configs", "Options", "SplitFiles", "name prefix", "EditSet", true},
        // Two words that spell the name together, typed in another case.
        {{"SPLIT", "files"}, "Configs", "Options", "SplitFiles", "exact name", "EditSet", true},
        // An exact section name beats the sections it is a word of.
        {{"options"}, "Configs", "Options", "", "exact name", "EditSect", true},
        // A word inside a longer name ("CSSOptions" has "Options" only as its second word).
        {{"css"}, "Configs", "CSSOptions", "", "name prefix", "EditSect", true},
        // Only the catalogue knows the section: add it.
        {{"glossary"}, "Configs", "Glossary", "", "exact name", "AddSect", false},
        // A variable-name section of the files is met by its fixed part.
        {{"macro"}, "Macros", "ReleaseMacro", "", "exact name", "EditSect", true},
        // A variable-name section the files lack: add one with a name of your own.
        {{"window"}, "Configs", "Window", "", "exact name", "AddVNSect", false},
        // Only the help text has the word.
        // Words of a name and of its help text, the worse one ranks.
        {{"secondary", "windows"},
         "Configs",
         "WinHelpOptions",
         "UseSecondaryWindows",
         "word of the name",
         "AddSet",
         false},
        // Only the help text has the words.
        {{"viewer", "caption"}, "Configs", "HelpOptions", "HelpTitle", "help text", "AddSet", false},
    };
    for (const Case& c : cases) {
        std::vector<std::string> args = {"quilhtm.ini"};
        args.insert(args.end(), c.words.begin(), c.words.end());
        args.push_back("--json");
        const CliRun run = search(args);
        const std::string what = c.words.front();
        ASSERT_EQ(run.status, 0) << what << ": " << run.err;
        const nlohmann::json j = nlohmann::json::parse(run.out);
        ASSERT_FALSE(j["results"].empty()) << what;
        const nlohmann::json& first = j["results"][0];
        EXPECT_EQ(first["category"], c.category) << what;
        EXPECT_EQ(first["section"], c.section) << what;
        EXPECT_EQ(first["setting"], c.setting) << what;
        EXPECT_EQ(first["match"], c.match) << what;
        EXPECT_EQ(first["action"], c.action) << what;
        EXPECT_EQ(first["inChain"], c.inChain) << what;
        EXPECT_EQ(first["where"].is_null(), !c.inChain) << what;
    }
}

// Results come best match first, whatever their category.
TEST_F(SearchTest, ResultsAreOrderedByMatch) {
    const CliRun run = search({"quilhtm.ini", "heading", "--limit", "0", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    const std::vector<std::string> order = {"exact name", "name prefix", "word of the name",
                                            "part of the name", "help text"};
    std::size_t last = 0;
    ASSERT_GT(j["results"].size(), 2u);
    for (const nlohmann::json& r : j["results"]) {
        const auto at = std::find(order.begin(), order.end(), r["match"].get<std::string>()) - order.begin();
        EXPECT_GE(static_cast<std::size_t>(at), last) << r.dump();
        last = static_cast<std::size_t>(at);
    }
}

TEST_F(SearchTest, TextNamesWinnerOrNotSet) {
    const CliRun run = search({"quilhtm.ini", "SplitFiles", "--limit", "1"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, R"(1. Configs [Options] SplitFiles  (in the chain, EditSet)
   Purpose: Where the output is split into separate files.
   Now: <root>/samples/projects/userguide/quilhtm.ini:17 = Heading2
)");
    const CliRun absent = search({"quilhtm.ini", "glossary", "--limit", "1"});
    EXPECT_EQ(absent.status, 0) << absent.err;
    EXPECT_NE(absent.out.find("(catalogue only, AddSect)"), std::string::npos) << absent.out;
    EXPECT_NE(absent.out.find("Now: not set"), std::string::npos) << absent.out;
}

TEST_F(SearchTest, JsonShape) {
    const CliRun run = search({"quilhtm.ini", "split", "--category", "Configs", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_EQ(j["start"], "<root>/samples/projects/userguide/quilhtm.ini");
    EXPECT_EQ(j["query"], "split");
    ASSERT_TRUE(j["results"].is_array());
    for (const nlohmann::json& r : j["results"]) {
        for (const char* key :
             {"category", "categoryLetter", "section", "setting", "purpose", "match", "action"})
            EXPECT_TRUE(r[key].is_string()) << key << " in " << r.dump();
        EXPECT_EQ(r["category"], "Configs");
        EXPECT_TRUE(r["inChain"].is_boolean());
        EXPECT_TRUE(r["variableName"].is_boolean());
        if (r["inChain"].get<bool>()) {
            ASSERT_TRUE(r["where"].is_object()) << r.dump();
            EXPECT_TRUE(r["where"]["path"].is_string());
            EXPECT_TRUE(r["where"]["line"].is_number_integer());
        } else {
            EXPECT_TRUE(r["where"].is_null()) << r.dump();
        }
    }
    const nlohmann::json& first = j["results"][0];
    EXPECT_EQ(first["where"]["line"], 17);
    EXPECT_EQ(first["where"]["value"], "Heading2");
    EXPECT_EQ(first["where"]["name"], "quilhtm");
}

TEST_F(SearchTest, CategoryLimitsTheResults) {
    const CliRun run = search({"quilhtm.ini", "heading1", "--category", "F", "--json"});
    ASSERT_EQ(run.status, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    ASSERT_FALSE(j["results"].empty());
    for (const nlohmann::json& r : j["results"])
        EXPECT_EQ(r["categoryLetter"], "F") << r.dump();
}

TEST_F(SearchTest, NothingFoundAndBadUsage) {
    const CliRun none = search({"quilhtm.ini", "nosuchwordanywhere"});
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.out, "");
    EXPECT_NE(none.err.find("matches \"nosuchwordanywhere\""), std::string::npos) << none.err;

    struct Case {
        std::vector<std::string> args;
        std::string message;
    };
    const std::vector<Case> bad = {
        {{"quilhtm.ini"}, "WORDS"},
        {{"quilhtm.ini", " "}, "at least one word"},
        {{"quilhtm.ini", "split", "--category", "NoSuchCategory"}, "NoSuchCategory"},
        {{"missing.ini", "split"}, "missing.ini"},
        {{"quilhtm.ini", "split", "--limit", "many"}, "--limit"},
    };
    for (const Case& c : bad) {
        const CliRun run = search(c.args);
        EXPECT_EQ(run.status, 2) << c.message << ": " << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_EQ(run.out, "") << c.message;
    }
}

}  // namespace
}  // namespace dudaz::testing
