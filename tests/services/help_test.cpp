/*
 * Tests how help is shown. composeHelpAlias builds an IDH_ alias from a letter, a section and a
 * setting. showHelp either looks the alias up in the catalogue's [HelpAlias] and passes the book
 * path and topic to a HelpViewer, or, when useHTMLHelp is false, starts a browser with helpFile
 * plus the alias as a single argument. The fixture loads a small catalogue and logs to help.log. A
 * shell script stands in for the browser and records its arguments, which recordedArgs waits for.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <sys/stat.h>
#include <thread>

#include "base/dclog.h"
#include "catalogue/catalogue.h"
#include "services/help.h"
#include "services/manager_settings.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// ---- composeHelpAlias ------------------------------------------------------

struct AliasCase {
    // '\0' means no letter, giving "IDH_Tables_Width".
    char letter;
    const char* section;
    const char* setting;
    const char* expected;
};

class ComposeHelpAlias : public ::testing::TestWithParam<AliasCase> {};

TEST_P(ComposeHelpAlias, Composes) {
    const AliasCase& c = GetParam();
    EXPECT_EQ(composeHelpAlias(c.letter, c.section, c.setting), c.expected);
}

// An empty setting drops the "_" and what follows. An empty section gives an empty alias even when
// a setting is given. Spaces are kept as written.
INSTANTIATE_TEST_SUITE_P(Table, ComposeHelpAlias,
                         ::testing::Values(AliasCase{'C', "Tables", "Width", "IDH_CTables_Width"},
                                           AliasCase{'C', "Tables", "", "IDH_CTables"},
                                           AliasCase{'F', "Para Formats", "Space Above",
                                                     "IDH_FPara Formats_Space Above"},
                                           AliasCase{'M', "", "Width", ""},
                                           AliasCase{'\0', "Tables", "Width", "IDH_Tables_Width"}));

// ---- showHelp ----------------------------------------------------------------

class RecordingViewer : public HelpViewer {
public:
    // Always reports success, so a false result from showHelp comes from its own checks.
    bool showTopic(const std::string& bookPath, const std::string& topic) override {
        shown.emplace_back(bookPath, topic);
        return true;
    }
    std::vector<std::pair<std::string, std::string>> shown;
};

// CTables has a [HelpAlias] entry; IDH_ZAnnotate exists only in [HelpAlias].
constexpr const char* kCatalogue = R"(; catalogue
[SectionHelp]
CTables=Table settings
[HelpAlias]
IDH_CTables=sections/tables.htm
IDH_ZAnnotate=pages/annotate.htm
)";

// The browser stand-in: writes each argument it gets on a line of its own to
// argv.txt beside itself, through a temporary name so that the file appears
// complete.
constexpr const char* kRecorder = R"(#!/bin/sh
dir=$(dirname "$0")
: > "$dir/argv.tmp"
for a in "$@"; do printf '%s\n' "$a" >> "$dir/argv.tmp"; done
mv "$dir/argv.tmp" "$dir/argv.txt"
)";

class ShowHelpTest : public ::testing::Test {
protected:
    // %tesselhome% in chmPath expands to the tree root, as the test at 335 shows by expecting
    // tree.path("qlt/usersguide/guide.htb").
    void SetUp() override {
        tree.write("cat.ini", kCatalogue);
        ASSERT_TRUE(loadCatalogue(catalogue, tree.path("cat.ini")));
        loadCatalogueModel(catalogue, false);
        ASSERT_TRUE(openLog(LogSettings{true, tree.path("help.log")}));
        settings.chmPath = "%tesselhome%/qlt/usersguide/guide.htb";
    }
    // Closes the log before reading it, so call it only after the showHelp calls under test.
    std::string log() {
        closeLog();
        return tree.read("help.log");
    }
    // Mode 0755 lets the script be started as a program.
    void installRecorder() {
        tree.write("bin/browser", kRecorder);
        ::chmod(tree.path("bin/browser").c_str(), 0755);
    }
    // The arguments the stand-in browser got, once it has finished.
    std::vector<std::string> recordedArgs() {
        // The browser runs apart from the test, so this polls every 10 ms for up to 30 s. argv.txt
        // appears only through mv, so once it exists it is complete.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!tree.exists("bin/argv.txt") && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> args;
        std::string text = tree.read("bin/argv.txt");
        std::size_t start = 0;
        // Splits at each '\n'; since the script ends every argument with one, nothing is lost
        // after the last newline.
        for (std::size_t nl; (nl = text.find('\n', start)) != std::string::npos; start = nl + 1)
            args.push_back(text.substr(start, nl - start));
        return args;
    }

    TempTree tree{asInstallation, {{"GUIDE", "/guide"}}};
    ScopedLogSink ownLog;  // the catalogue's messages and the help's go to help.log
    Catalogue catalogue;
    ManagerSettings settings;
    RecordingViewer viewer;
};

TEST_F(ShowHelpTest, KnownAliasOpensItsTopicInTheBook) {
    EXPECT_TRUE(showHelp("IDH_CTables", settings, catalogue, &viewer));
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0].first, tree.path("qlt/usersguide/guide.htb"));
    EXPECT_EQ(viewer.shown[0].second, "sections/tables.htm");
}

// The second call, after chmPath has changed, still opens the first expanded path.
TEST_F(ShowHelpTest, BookPathIsExpandedOnceAndKept) {
    EXPECT_TRUE(showHelp("IDH_CTables", settings, catalogue, &viewer));
    settings.chmPath = "/elsewhere/book.htb";
    EXPECT_TRUE(showHelp("IDH_ZAnnotate", settings, catalogue, &viewer));
    ASSERT_EQ(viewer.shown.size(), 2u);
    EXPECT_EQ(viewer.shown[1].first, tree.path("qlt/usersguide/guide.htb"));
}

// Backslashes in chmPath become forward slashes, giving the same file as at 335.
TEST_F(ShowHelpTest, BookPathWithBackslashesOpensAsAFile) {
    settings.chmPath = "%tesselhome%\\qlt\\usersguide\\guide.htb";
    EXPECT_TRUE(showHelp("IDH_CTables", settings, catalogue, &viewer));
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0].first, tree.path("qlt/usersguide/guide.htb"));
}

// A reference to an unset variable is left in the path as written.
TEST_F(ShowHelpTest, UnsetVariableInTheBookPathIsKeptAsWritten) {
    settings.chmPath = "%nosuchvariable%/guide.htb";
    EXPECT_TRUE(showHelp("IDH_CTables", settings, catalogue, &viewer));
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0].first, "%nosuchvariable%/guide.htb");
}

TEST_F(ShowHelpTest, MissingAliasIsLoggedAndShowsNothing) {
    EXPECT_FALSE(showHelp("IDH_CNoSuch", settings, catalogue, &viewer));
    EXPECT_TRUE(viewer.shown.empty());
    EXPECT_NE(log().find("W1: Alias \"IDH_CNoSuch\" not in [HelpAlias]"), std::string::npos);
}

// An empty alias returns false on both the viewer and the browser route, and logs no W1.
TEST_F(ShowHelpTest, EmptyAliasDoesNothing) {
    EXPECT_FALSE(showHelp("", settings, catalogue, &viewer));
    settings.useHTMLHelp = false;
    installRecorder();
    settings.browser = tree.path("bin/browser");
    EXPECT_FALSE(showHelp("", settings, catalogue, &viewer));
    EXPECT_TRUE(viewer.shown.empty());
    EXPECT_EQ(log().find("W1"), std::string::npos);
}

// The quoted program path is the program and "--new-window" an extra argument. helpFile is
// expanded, then the alias is appended to it as one argument. The browser route needs no
// [HelpAlias] entry and never uses the viewer.
TEST_F(ShowHelpTest, BrowserGetsHelpFileAndAliasAsOneArgument) {
    installRecorder();
    settings.useHTMLHelp = false;
    settings.browser = "\"" + tree.path("bin/browser") + "\" --new-window";
    settings.helpFile = "file://%GUIDE%/index.htm#";
    // Not in [HelpAlias]: the browser does not need it there.
    ASSERT_TRUE(showHelp("IDH_CNotInTheBook", settings, catalogue, &viewer));
    EXPECT_EQ(recordedArgs(),
              (std::vector<std::string>{"--new-window", "file:///guide/index.htm#IDH_CNotInTheBook"}));
    EXPECT_TRUE(viewer.shown.empty());
}

// The alias holds shell syntax and a %GUIDE% reference.
TEST_F(ShowHelpTest, ShellTextInTheAliasRunsNothing) {
    installRecorder();
    settings.useHTMLHelp = false;
    settings.browser = tree.path("bin/browser");
    settings.helpFile = "page.htm#";
    const std::string victim = tree.path("pwned");
    const std::string alias =
        "IDH_X; touch " + victim + " $(touch " + victim + ") `touch " + victim + "` %GUIDE%";
    ASSERT_TRUE(showHelp(alias, settings, catalogue, &viewer));
    // The alias arrives whole, references in it untouched, and no shell ran it.
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"page.htm#" + alias}));
    EXPECT_FALSE(tree.exists("pwned"));
}

// A browser that cannot be started makes showHelp return false and logs the failure.
TEST_F(ShowHelpTest, BrowserThatCannotStartIsLogged) {
    settings.useHTMLHelp = false;
    settings.browser = tree.path("bin/no-such-browser");
    EXPECT_FALSE(showHelp("IDH_CTables", settings, catalogue, &viewer));
    EXPECT_NE(log().find("Cannot start the help browser"), std::string::npos);
}

TEST_F(ShowHelpTest, NoBrowserSetTakesTheDesktopDefaultForTheRun) {
    // A stand-in xdg-open first on the PATH, so that no real browser opens.
    tree.write("bin/xdg-open", kRecorder);
    ::chmod(tree.path("bin/xdg-open").c_str(), 0755);
    // The old PATH is kept, as "" if it was unset, and put back right after showHelp.
    const char* oldPath = std::getenv("PATH");
    const std::string saved = oldPath ? oldPath : "";
    ::setenv("PATH", (tree.path("bin") + ":" + saved).c_str(), 1);
    settings.useHTMLHelp = false;
    settings.browser.reset();
    settings.helpFile = "file://%GUIDE%/_ugquillet.htm#";
    const bool started = showHelp("IDH_CTables", settings, catalogue, &viewer);
    ::setenv("PATH", saved.c_str(), 1);
    ASSERT_TRUE(started);
    // With no browser set, showHelp stores "xdg-open" in settings.browser.
    EXPECT_EQ(settings.browser, "xdg-open");
    EXPECT_EQ(recordedArgs(), (std::vector<std::string>{"file:///guide/_ugquillet.htm#IDH_CTables"}));
}

}  // namespace
}  // namespace dudaz::testing
