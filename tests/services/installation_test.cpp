// Opening the installation for a run: the one sequence the dialog and
// dudazcli share.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <map>
#include <optional>
#include <string>

#include "base/dclog.h"
#include "base/platform.h"
#include "base/user_folders.h"
#include "catalogue/catalogue.h"
#include "services/install_root.h"
#include "services/manager_settings.h"
#include "support/temp_tree.h"

namespace dudaz {
namespace {

using testing::LineEnds;
using testing::TempTree;

// The manager settings lie outside the installation, so that they can be read
// while the installation is missing; they ask for a log beside them.
constexpr const char* kSettingsFile = "elsewhere/local_dudaz.ini";
// LogFileName=run.log in kSettings is a relative name, so the log is expected beside the settings
// file, in elsewhere/, not inside the installation.
constexpr const char* kLogFile = "elsewhere/run.log";
// The settings ask for a log, but whether one is opened still depends on request.withLog, as the
// WithoutLog rows show.
constexpr const char* kSettings =
    "; the first line is never a head or a key\n[Logging]\nUseLog=Yes\n"
    "LogFileName=run.log\n";
// The messages in the table below name this same file below <tree>/home, so a row that writes it
// puts the catalogue where the run looks for it.
constexpr const char* kCatalogueFile = "home/qlt/local/manager/local_qlt_settings.ini";
// kComplete holds [SectionHelp] with a key in it; kIncomplete stops after [Categories], and the
// IncompleteCatalogue rows expect it to be reported as a catalogue with no [SectionHelp].
constexpr const char* kComplete =
    "; the first line is never a head or a key\n[Categories]\n[SectionHelp]\nCHTMLOptions=General HTML "
    "options\n";
constexpr const char* kIncomplete = "; the first line is never a head or a key\n[Categories]\n";

// One row of the open table: the environment and request that go in, and the status and log file
// that are expected to come out.
struct OpenCase {
    const char* what;
    const char* home;       // tesselhome; "<tree>" stands for the test's folder
    const char* catalogue;  // the catalogue's text; null: there is none
    // Only the rows standing for dudazcli set needCatalogue; the dialog rows leave it false and go
    // on without a catalogue.
    bool needCatalogue;
    bool withLog;
    // Compared with the status message once <tree> is replaced; whether it is empty also decides
    // whether the status must be ok.
    const char* problem;  // "" when it opens
    bool logged;          // the problem is in the log file
    bool logOpened;       // the log file was made
};

// gtest calls this overload to print a parameter, so a failing row is shown by its name instead of
// as raw bytes.
void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.what; }

class OpenInstallation : public ::testing::TestWithParam<OpenCase> {
protected:
    // Every row gets the settings file with CRLF line ends. home/qlt/keep exists only so that
    // <tree>/home is a real folder in the rows that write no catalogue.
    void SetUp() override {
        tree.write(kSettingsFile, kSettings, LineEnds::CrLf);
        tree.write("home/qlt/keep", "");
    }
    // Closing the log here as well means that a row stopped early by a failed assertion does not
    // leave the log open for the next row.
    void TearDown() override { closeLog(); }
    // Replaces every "<tree>" (six characters) with the test's root, searching again from the
    // start after each replacement. For example, "<tree>/nowhere" becomes the root followed by
    // "/nowhere".
    std::string inTree(std::string text) const {
        for (std::size_t at; (at = text.find("<tree>")) != std::string::npos;)
            text.replace(at, 6, tree.root().string());
        return text;
    }
    TempTree tree;
    ScopedLogSink ownLog;
};

TEST_P(OpenInstallation, TakesItsStepsInOneOrderAndLogsTheMissingInstallation) {
    const OpenCase& c = GetParam();
    // A null catalogue text leaves the file missing; only the rows with needCatalogue set turn
    // that into a failure.
    if (c.catalogue) tree.write(kCatalogueFile, c.catalogue, LineEnds::CrLf);
    // No installation this user chose before is found: the user's folders are the test's.
    ScopedEnvironment env{{"tesselhome", inTree(c.home)},
                          {"XDG_CONFIG_HOME", tree.path("config")},
                          {"XDG_DATA_HOME", tree.path("data")},
                          {"XDG_STATE_HOME", tree.path("state")}};
    // Default settings are pointed at the file outside the installation, so they can be read even
    // when tesselhome names nothing.
    ManagerSettings settings;
    settings.path = tree.path(kSettingsFile);
    Catalogue catalogue;
    InstallationRequest request;
    request.needCatalogue = c.needCatalogue;
    request.withLog = c.withLog;

    // openInstallation runs the whole sequence in one call: it fills settings and catalogue, and
    // it returns the problem that ended the run as the status.
    const Status opened = openInstallation(settings, catalogue, request);
    // The log is closed before its file is checked, so the checks below see everything the run
    // wrote.
    closeLog();

    EXPECT_EQ(opened.message(), inTree(c.problem));
    // A row expects success exactly when its problem text is empty.
    EXPECT_EQ(opened.ok(), *c.problem == '\0');
    // Nothing else in the tree writes kLogFile, so its existence tells whether the run opened the
    // log.
    EXPECT_EQ(tree.exists(kLogFile), c.logOpened);
    const std::string log = tree.exists(kLogFile) ? tree.read(kLogFile) : std::string();
    // A logged problem must appear exactly once: the second search starts one character past the
    // first match and must fail, so a problem written twice fails the row.
    if (c.logged) {
        const std::size_t at = log.find(opened.message());
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(opened.message(), at + 1), std::string::npos) << "logged twice:\n" << log;
    } else if (!opened.ok()) {
        EXPECT_EQ(log.find(opened.message()), std::string::npos) << log;
    }
}

// Read together, the rows show the order. For the dialog, a missing installation is still logged
// once, in the log the settings ask for. dudazcli stops before any log is made when the root is
// missing, and also when the catalogue file is missing. An incomplete catalogue fails dudazcli
// only after the log exists, and that problem is not written to it. The dialog succeeds without a
// catalogue, or with an incomplete one.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenInstallation,
    ::testing::Values(
        // The dialog goes on with what there is; the problem reaches the log
        // its settings ask for.
        OpenCase{"MissingForTheDialog", "<tree>/nowhere", kComplete, false, true,
                 "Installation not found: tesselhome names <tree>/nowhere, which is no folder.", true, true},
        OpenCase{"UnsetForTheDialog", "", kComplete, false, true,
                 "Installation not found: tesselhome is not set, there is none around the program, and none "
                 "was chosen before.",
                 true, true},
        OpenCase{"MissingWithoutLog", "<tree>/nowhere", kComplete, false, false,
                 "Installation not found: tesselhome names <tree>/nowhere, which is no folder.", false,
                 false},
        // dudazcli stops at once: nothing is read, no log is made.
        OpenCase{"MissingForTheCommandLine", "<tree>/nowhere", kComplete, true, true,
                 "Installation not found: tesselhome names <tree>/nowhere, which is no folder.", false,
                 false},
        OpenCase{"NoCatalogueForTheDialog", "<tree>/home", nullptr, false, true, "", false, true},
        OpenCase{"NoCatalogueForTheCommandLine", "<tree>/home", nullptr, true, true,
                 "Cannot open the settings catalogue <tree>/home/qlt/local/manager/local_qlt_settings.ini.",
                 false, false},
        OpenCase{"IncompleteCatalogueForTheDialog", "<tree>/home", kIncomplete, false, true, "", false, true},
        OpenCase{"IncompleteCatalogueForTheCommandLine", "<tree>/home", kIncomplete, true, true,
                 "The settings catalogue <tree>/home/qlt/local/manager/local_qlt_settings.ini has no "
                 "[SectionHelp].",
                 false, true},
        OpenCase{"Complete", "<tree>/home", kComplete, true, true, "", false, true},
        OpenCase{"CompleteWithoutLog", "<tree>/home", kComplete, true, false, "", false, false}),
    [](const auto& info) { return std::string(info.param.what); });

// The defaults for getAllInis and useLog are both true, so reading false for both proves the keys
// came from s.ini.
TEST(OpenInstallationSettings, ReadsTheSettingsItIsPointedAt) {
    TempTree tree;
    tree.write("home/qlt/local/manager/local_qlt_settings.ini", kComplete, LineEnds::CrLf);
    tree.write("s.ini", "; first\n[Preferences]\nGetAllInis=No\n[Logging]\nUseLog=No\n", LineEnds::CrLf);
    ScopedEnvironment env{{"tesselhome", tree.path("home")}, {"XDG_STATE_HOME", tree.path("state")}};
    ManagerSettings settings;
    settings.path = tree.path("s.ini");
    Catalogue catalogue;
    // With the default request the catalogue is still read, as catalogue.complete() shows below.
    ASSERT_TRUE(openInstallation(settings, catalogue, {}).ok());
    EXPECT_FALSE(settings.getAllInis);
    EXPECT_FALSE(settings.useLog);
    EXPECT_TRUE(catalogue.complete());
}

// ---- Finding the installation

// The user's folders of a test: every base directory inside its tree.
XdgBase userBase(const TempTree& tree) {
    // The config, data and state bases all lie under xdg/ in the test's tree, so nothing a test
    // remembers reaches the real user's folders.
    return XdgBase{tree.path("xdg/config"), tree.path("xdg/data"), tree.path("xdg/state")};
}

// One row of the search table: the values of tesselhome, the program path and the remembered
// choice, and what findInstallation must return.
struct FindCase {
    const char* what;
    std::optional<const char*> tesselhome;  // nullopt: unset
    const char* program;                    // the running program; "<tree>" stands for the test's folder
    std::optional<const char*> lastChoice;  // remembered before the search; nullopt: nothing
    InstallationSource source;
    const char* root;        // what is found
    // Empty in every row except those where a remembered folder is missing or is a file.
    const char* goneChoice;  // with None: the remembered folder that is gone
};

void PrintTo(const FindCase& c, std::ostream* out) { *out << c.what; }

class FindInstallation : public ::testing::TestWithParam<FindCase> {
protected:
    // env/qlt and chosen/qlt serve as the tesselhome and remembered folders, tree/common/bin holds
    // the program for the ProgramTree rows, and a-file is a plain file for rows that name
    // something that is not a folder.
    void SetUp() override {
        tree.makeFolder("env/qlt");
        tree.makeFolder("tree/common/bin");
        tree.makeFolder("chosen/qlt");
        tree.write("a-file", "x");
    }
    std::string inTree(std::string text) const {
        for (std::size_t at; (at = text.find("<tree>")) != std::string::npos;)
            text.replace(at, 6, tree.root().string());
        return text;
    }
    TempTree tree;
};

TEST_P(FindInstallation, TakesTheFirstRuleThatGivesAnInstallation) {
    const FindCase& c = GetParam();
    const XdgBase base = userBase(tree);
    if (c.lastChoice) {
        // The choice is stored before the environment is set, through the same base that the
        // search later reads.
        ASSERT_TRUE(rememberInstallation(inTree(*c.lastChoice), base).ok());
    }
    std::map<std::string, std::string> vars;
    // An empty string is set as given rather than dropped; the rows expect the search to treat it
    // as unset.
    if (c.tesselhome) vars["tesselhome"] = inTree(*c.tesselhome);
    ScopedEnvironment env(vars);

    // Only the program path and the base are passed in; tesselhome comes from the environment set
    // above.
    const FoundInstallation found = findInstallation(inTree(c.program), base);
    EXPECT_EQ(found.source, c.source);
    EXPECT_EQ(found.root, inTree(c.root));
    EXPECT_EQ(found.goneChoice, inTree(c.goneChoice));
    // The search changes nothing.
    EXPECT_EQ(environmentValue("tesselhome"),
              vars.count("tesselhome") ? std::optional(vars["tesselhome"]) : std::nullopt);
}

// The rules apply in this order: tesselhome whenever it is set and non-empty, even to a file; then
// the tree around the program; then the last choice. A program at <tree>/tree/common/bin/dudaz
// gives the root <tree>/tree. A remembered choice that is missing or is a file gives None, with
// goneChoice set.
INSTANTIATE_TEST_SUITE_P(
    Table, FindInstallation,
    ::testing::Values(
        // tesselhome wins over every other rule, and is taken as it is set.
        FindCase{"Tesselhome", "<tree>/env", "<tree>/tree/common/bin/dudaz", "<tree>/chosen",
                 InstallationSource::Tesselhome, "<tree>/env", ""},
        FindCase{"TesselhomeNoFolder", "<tree>/a-file", "/usr/bin/dudaz", "<tree>/chosen",
                 InstallationSource::Tesselhome, "<tree>/a-file", ""},
        // Empty is as unset.
        FindCase{"TreeAroundTheProgram", "", "<tree>/tree/common/bin/dudaz", "<tree>/chosen",
                 InstallationSource::ProgramTree, "<tree>/tree", ""},
        FindCase{"TreeWithoutTesselhome", std::nullopt, "<tree>/tree/common/bin/dudazcli", std::nullopt,
                 InstallationSource::ProgramTree, "<tree>/tree", ""},
        FindCase{"LastChoice", std::nullopt, "/usr/bin/dudaz", "<tree>/chosen",
                 InstallationSource::LastChoice, "<tree>/chosen", ""},
        FindCase{"LastChoiceGone", std::nullopt, "/usr/bin/dudaz", "<tree>/gone", InstallationSource::None,
                 "", "<tree>/gone"},
        FindCase{"LastChoiceAFile", "", "/usr/bin/dudaz", "<tree>/a-file", InstallationSource::None, "",
                 "<tree>/a-file"},
        FindCase{"None", std::nullopt, "/usr/bin/dudaz", std::nullopt, InstallationSource::None, "", ""},
        FindCase{"NoProgramPath", std::nullopt, "", std::nullopt, InstallationSource::None, "", ""}),
    [](const auto& info) { return std::string(info.param.what); });

// findInstallation takes tesselhome without checking it; checkInstallationRoot turns the result
// into a status whose message depends on which rule failed.
TEST(InstallationProblem, SaysWhatWasTriedOrNamesTheFolderThatIsNone) {
    TempTree tree;
    tree.write("a-file", "x");
    {
        ScopedEnvironment env{{"tesselhome", tree.path("a-file")}};
        const FoundInstallation found = findInstallation("/usr/bin/dudaz", userBase(tree));
        // Today's message: tesselhome names what is no folder.
        EXPECT_EQ(checkInstallationRoot(found).message(), "Installation not found: tesselhome names " +
                                                              tree.path("a-file") + ", which is no folder.");
        // While tesselhome is set, even to a file, noInstallationFound gives false.
        EXPECT_FALSE(noInstallationFound());
    }
    // This environment is made after the first one has gone out of scope, so tesselhome is now set
    // but empty, which counts as unset.
    ScopedEnvironment env{{"tesselhome", ""}};
    EXPECT_TRUE(noInstallationFound());
    EXPECT_EQ(checkInstallationRoot(findInstallation("/usr/bin/dudaz", userBase(tree))).message(),
              "Installation not found: tesselhome is not set, there is none around the program, and none was "
              "chosen before.");
    // Remembering a path that does not exist still succeeds; the search then reports it as gone,
    // and the message names it.
    ASSERT_TRUE(rememberInstallation(tree.path("gone"), userBase(tree)).ok());
    EXPECT_EQ(checkInstallationRoot(findInstallation("/usr/bin/dudaz", userBase(tree))).message(),
              "Installation not found: tesselhome is not set, there is none around the program, and the one "
              "chosen before, " +
                  tree.path("gone") + ", is no folder any more.");
}

// Before any choice is made there is no value, though the file path is already fixed at <config
// base>/dudaz/dudaz.ini.
TEST(InstallationChoice, IsRememberedInTheUsersConfigFolder) {
    TempTree tree;
    const XdgBase base = userBase(tree);
    EXPECT_EQ(installationChoiceFile(base), tree.path("xdg/config/dudaz/dudaz.ini"));
    EXPECT_EQ(lastChosenInstallation(base), std::nullopt);

    // The file and its folders are made on the first choice, the folder for
    // this user only.
    ASSERT_TRUE(rememberInstallation("/opt/first", base).ok());
    EXPECT_EQ(lastChosenInstallation(base), "/opt/first");
    // st is zero-filled, and the mask keeps only the permission bits so they can be compared with
    // 0700.
    struct stat st {};
    ASSERT_EQ(::stat(tree.path("xdg/config/dudaz").c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u);

    // A later choice replaces it; what else the file holds stays.
    const std::string more = tree.read("xdg/config/dudaz/dudaz.ini") + "[Other]\nKey=kept\n";
    tree.write("xdg/config/dudaz/dudaz.ini", more);
    // A path with blanks in it is stored and read back whole.
    ASSERT_TRUE(rememberInstallation("/srv/with blanks/second", base).ok());
    EXPECT_EQ(lastChosenInstallation(base), "/srv/with blanks/second");
    const std::string text = tree.read("xdg/config/dudaz/dudaz.ini");
    EXPECT_NE(text.find("[Other]\nKey=kept\n"), std::string::npos) << text;
    // The first choice is replaced in the file, not kept beside the second.
    EXPECT_EQ(text.find("/opt/first"), std::string::npos) << text;
}

TEST(InstallationChoice, AnEmptyOrMissingKeyIsNoChoiceAndAnUnwritableFolderIsAProblem) {
    TempTree tree;
    const XdgBase base = userBase(tree);
    // An empty Last= and a Last key under another section both read as no choice, so only Last in
    // [Installation] counts.
    tree.write("xdg/config/dudaz/dudaz.ini", "; mine\n[Installation]\nLast=\n");
    EXPECT_EQ(lastChosenInstallation(base), std::nullopt);
    tree.write("xdg/config/dudaz/dudaz.ini", "; mine\n[Elsewhere]\nLast=/opt/x\n");
    EXPECT_EQ(lastChosenInstallation(base), std::nullopt);

    // The config base is a file: nothing can be made below it.
    TempTree other;
    // With xdg/config a plain file, no folder can be made below it; the status fails with a
    // message naming the config base, and nothing is remembered.
    other.write("xdg/config", "not a folder");
    const Status remembered = rememberInstallation("/opt/x", userBase(other));
    EXPECT_FALSE(remembered.ok());
    EXPECT_NE(remembered.message().find(other.path("xdg/config")), std::string::npos) << remembered.message();
    EXPECT_EQ(lastChosenInstallation(userBase(other)), std::nullopt);
}

// ensureInstallationRoot runs the search for this process and, when the last choice is found, sets
// tesselhome to it.
TEST(InstallationChoice, TheSearchOfARunSetsTesselhomeToWhatTheLastChoiceGives) {
    TempTree tree;
    tree.makeFolder("chosen/qlt/local/manager");
    tree.write("chosen/" + std::string(installationCatalogueFile), kComplete, LineEnds::CrLf);
    ScopedEnvironment env{{"XDG_CONFIG_HOME", tree.path("xdg/config")},
                          {"XDG_DATA_HOME", tree.path("xdg/data")},
                          {"XDG_STATE_HOME", tree.path("xdg/state")}};
    // This test program lies in no installation tree.
    EXPECT_EQ(ensureInstallationRoot().source, InstallationSource::None);
    // When nothing is found, tesselhome stays unset.
    EXPECT_EQ(environmentValue("tesselhome"), std::nullopt);

    // xdgBase() reads the XDG variables set above, so the choice goes to the tree's config folder,
    // where ensureInstallationRoot looks.
    ASSERT_TRUE(rememberInstallation(tree.path("chosen"), xdgBase()).ok());
    const FoundInstallation found = ensureInstallationRoot();
    EXPECT_EQ(found.source, InstallationSource::LastChoice);
    EXPECT_EQ(environmentValue("tesselhome"), tree.path("chosen"));
    // The installation opens from there.
    ManagerSettings settings;
    // No settings file exists at this path, yet the open succeeds, so missing manager settings do
    // not stop it.
    settings.path = tree.path("no-settings.ini");
    Catalogue catalogue;
    EXPECT_TRUE(openInstallation(settings, catalogue, {}).ok());
    EXPECT_TRUE(catalogue.complete());
}

// isInstallation is true only for a folder that holds the catalogue as a file. An empty folder, a
// missing folder, a folder whose catalogue path is itself a folder, and the empty path all give
// false.
TEST(InstallationFolder, HoldsTheCatalogue) {
    TempTree tree;
    tree.write(std::string("good/") + installationCatalogueFile, kComplete);
    tree.makeFolder("empty");
    tree.makeFolder(std::string("folder-for-file/") + installationCatalogueFile);
    EXPECT_TRUE(isInstallation(tree.path("good")));
    EXPECT_FALSE(isInstallation(tree.path("empty")));
    EXPECT_FALSE(isInstallation(tree.path("missing")));
    EXPECT_FALSE(isInstallation(tree.path("folder-for-file")));
    EXPECT_FALSE(isInstallation(""));
}

// packagedSample maps <prefix>/bin/dudaz to <prefix>/share/dudaz/sample and returns it only when
// that folder exists. The opt/ prefix has no such folder here, and the relative and empty program
// paths also give "".
TEST(InstallationFolder, ThePackagedSampleLiesBesideTheProgram) {
    TempTree tree;
    tree.makeFolder("usr/bin");
    tree.makeFolder("usr/share/dudaz/sample");
    EXPECT_EQ(packagedSample(tree.path("usr/bin/dudaz")), tree.path("usr/share/dudaz/sample"));
    EXPECT_EQ(packagedSample(tree.path("opt/bin/dudaz")), "");
    EXPECT_EQ(packagedSample("usr/bin/dudaz"), "");
    EXPECT_EQ(packagedSample(""), "");
}

}  // namespace
}  // namespace dudaz
