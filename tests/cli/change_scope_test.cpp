// A change reads the catalogue's records of the one section it is about
// when no log is written, and the whole catalogue when one is (the log
// tells what is found in every section): both give the same output, status
// and files.
#include <gtest/gtest.h>

#include "cli/cli_support.h"

namespace dudaz::testing {
namespace {

constexpr const char* kStart = "samples/projects/userguide/quilhtm.ini";
constexpr const char* kSettings = "qlt/local/manager/local_dudaz.ini";
constexpr const char* kLog = "qlt/local/manager/_cmlog.txt";

struct ScopeCase {
    const char* name;
    std::vector<std::string> args;  // after the action and the start file
    const char* action;
};

std::ostream& operator<<(std::ostream& out, const ScopeCase& c) { return out << c.name; }

// The sample installation with the log on (as shipped) or off.
void writeInstallation(const TempTree& tree, bool logged) {
    copySample(tree);
    if (logged) return;
    std::string settings = tree.read(kSettings);
    const std::size_t at = settings.find("UseLog=Yes");
    ASSERT_NE(at, std::string::npos);
    settings.replace(at, 10, "UseLog=No");
    tree.write(kSettings, settings);
}

// Every file of the installation but the settings (which differ) and the log.
std::map<std::string, std::string> filesOf(const TempTree& tree) {
    std::map<std::string, std::string> files = snapshot(tree.root());
    files.erase(kSettings);
    files.erase(kLog);
    return files;
}

class ChangeScopeTest : public ::testing::TestWithParam<ScopeCase> {};

TEST_P(ChangeScopeTest, WithTheLogOrWithoutTheChangeIsTheSame) {
    const ScopeCase& c = GetParam();
    TempTree logged, quiet;
    writeInstallation(logged, true);
    writeInstallation(quiet, false);
    auto argsIn = [&](const TempTree& tree) {
        std::vector<std::string> args = {c.action, tree.path(kStart)};
        args.insert(args.end(), c.args.begin(), c.args.end());
        args.push_back("--no-history");
        return args;
    };
    const CliRun everything = runCli(argsIn(logged), logged.root());
    const CliRun one = runCli(argsIn(quiet), quiet.root());
    EXPECT_EQ(one.status, everything.status);
    EXPECT_EQ(replaced(one.out, quiet.root().string(), "ROOT"),
              replaced(everything.out, logged.root().string(), "ROOT"));
    EXPECT_EQ(replaced(one.err, quiet.root().string(), "ROOT"),
              replaced(everything.err, logged.root().string(), "ROOT"));
    EXPECT_EQ(filesOf(quiet), filesOf(logged));
    // Only the installation with the log on wrote one (beside its settings).
    EXPECT_TRUE(std::filesystem::exists(logged.path(kLog)));
    EXPECT_FALSE(std::filesystem::exists(quiet.path(kLog)));
}

// Every action, changes that are made and changes that are refused, and a
// category other than Configs.
const ScopeCase kCases[] = {
    {"EditSet", {"-s", "Options", "-k", "SplitFiles", "-v", "Heading2"}, "EditSet"},
    {"EditSetSame", {"-s", "Options", "-k", "SplitFiles", "-v", "Heading1"}, "EditSet"},
    {"EditSetSystemFile", {"-s", "Options", "-k", "SplitFiles", "-v", "H", "-f", "htmlbase"}, "EditSet"},
    {"EditSetUnknownSection", {"-s", "Nope", "-k", "X", "-v", "1"}, "EditSet"},
    {"EditSetUnknownSetting", {"-s", "Options", "-k", "Nope", "-v", "1"}, "EditSet"},
    {"DelSect", {"-s", "Toc"}, "DelSect"},
    {"DelSet", {"-s", "Index", "-k", "Style"}, "DelSet"},
    {"RestSect", {"-s", "Glossary"}, "RestSect"},
    {"RestSectMarked", {"-s", ";Glossary"}, "RestSect"},
    {"RestSet", {"-s", "Navigation", "-k", "Breadcrumbs"}, "RestSet"},
    {"AddSect", {"-s", "CSSOptions"}, "AddSect"},
    {"AddVNSect", {"-s", "NewOne"}, "AddVNSect"},
    {"AddSet", {"-s", "Index", "-k", "Columns", "-v", "3"}, "AddSet"},
    {"AddVKSet", {"-s", "Conditions", "-k", "Draft", "-v", "Hide"}, "AddVKSet"},
    {"AddBKSet", {"-s", "Conditions", "-k", "Extra", "-v", "Show"}, "AddBKSet"},
    {"EditSect", {"-s", "Toc", "--content", "[Toc]\nLevels=3\n"}, "EditSect"},
    {"RenSect", {"-s", "Toc", "-n", "Toc2"}, "RenSect"},
    {"RenSet", {"-s", "Conditions", "-k", "Print", "-n", "Printed"}, "RenSet"},
    {"MovSect", {"-s", "Toc", "--move-by", "-2"}, "MovSect"},
    {"MovSet", {"-s", "Options", "-k", "Footnotes", "--move-by", "-1"}, "MovSet"},
    {"MovFSect", {"-s", "Toc", "-f", "quilhtm", "-d", "htmlsite"}, "MovFSect"},
    {"MovFSet", {"-s", "Options", "-k", "Footnotes", "-f", "quilhtm", "-d", "htmlsite"}, "MovFSet"},
    {"CopySect", {"-s", "Toc", "-f", "quilhtm", "-d", "htmlsite"}, "CopySect"},
    {"CopySet", {"-s", "Options", "-k", "SplitFiles", "-f", "quilhtm", "-d", "htmlsite"}, "CopySet"},
    {"MergeSect", {"-s", "Options"}, "MergeSect"},
    {"MergeSet", {"-s", "Options", "-k", "SplitFiles"}, "MergeSet"},
    {"ParaFormat", {"-c", "ParaCharFormats", "-s", "Note", "-k", "LeftIndent", "-v", "12pt"}, "EditSet"},
};

INSTANTIATE_TEST_SUITE_P(Actions, ChangeScopeTest, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace dudaz::testing
