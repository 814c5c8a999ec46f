// Opening the installation for a run: the one sequence the dialog and
// dudazcli share.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/dclog.h"
#include "base/platform.h"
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
constexpr const char* kLogFile = "elsewhere/run.log";
constexpr const char* kSettings =
    "; the first line is never a head or a key\n[Logging]\nUseLog=Yes\n"
    "LogFileName=run.log\n";
constexpr const char* kCatalogueFile = "home/qlt/local/manager/local_qlt_settings.ini";
constexpr const char* kComplete =
    "; the first line is never a head or a key\n[Categories]\n[SectionHelp]\nCHTMLOptions=General HTML "
    "options\n";
constexpr const char* kIncomplete = "; the first line is never a head or a key\n[Categories]\n";

struct OpenCase {
    const char* what;
    const char* home;       // tesselhome; "<tree>" stands for the test's folder
    const char* catalogue;  // the catalogue's text; null: there is none
    bool needCatalogue;
    bool withLog;
    const char* problem;  // "" when it opens
    bool logged;          // the problem is in the log file
    bool logOpened;       // the log file was made
};

void PrintTo(const OpenCase& c, std::ostream* out) { *out << c.what; }

class OpenInstallation : public ::testing::TestWithParam<OpenCase> {
protected:
    void SetUp() override {
        tree.write(kSettingsFile, kSettings, LineEnds::CrLf);
        tree.write("home/qlt/keep", "");
    }
    void TearDown() override { closeLog(); }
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
    if (c.catalogue) tree.write(kCatalogueFile, c.catalogue, LineEnds::CrLf);
    ScopedEnvironment env{{"tesselhome", inTree(c.home)}};
    ManagerSettings settings;
    settings.path = tree.path(kSettingsFile);
    Catalogue catalogue;
    InstallationRequest request;
    request.needCatalogue = c.needCatalogue;
    request.withLog = c.withLog;

    const Status opened = openInstallation(settings, catalogue, request);
    closeLog();

    EXPECT_EQ(opened.message(), inTree(c.problem));
    EXPECT_EQ(opened.ok(), *c.problem == '\0');
    EXPECT_EQ(tree.exists(kLogFile), c.logOpened);
    const std::string log = tree.exists(kLogFile) ? tree.read(kLogFile) : std::string();
    if (c.logged) {
        const std::size_t at = log.find(opened.message());
        ASSERT_NE(at, std::string::npos) << log;
        EXPECT_EQ(log.find(opened.message(), at + 1), std::string::npos) << "logged twice:\n" << log;
    } else if (!opened.ok()) {
        EXPECT_EQ(log.find(opened.message()), std::string::npos) << log;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, OpenInstallation,
    ::testing::Values(
        // The dialog goes on with what there is; the problem reaches the log
        // its settings ask for.
        OpenCase{"MissingForTheDialog", "<tree>/nowhere", kComplete, false, true,
                 "Installation not found: tesselhome names <tree>/nowhere, which is no folder.", true, true},
        OpenCase{"UnsetForTheDialog", "", kComplete, false, true,
                 "Installation not found: tesselhome is not set.", true, true},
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

TEST(OpenInstallationSettings, ReadsTheSettingsItIsPointedAt) {
    TempTree tree;
    tree.write("home/qlt/local/manager/local_qlt_settings.ini", kComplete, LineEnds::CrLf);
    tree.write("s.ini", "; first\n[Preferences]\nGetAllInis=No\n[Logging]\nUseLog=No\n", LineEnds::CrLf);
    ScopedEnvironment env{{"tesselhome", tree.path("home")}};
    ManagerSettings settings;
    settings.path = tree.path("s.ini");
    Catalogue catalogue;
    ASSERT_TRUE(openInstallation(settings, catalogue, {}).ok());
    EXPECT_FALSE(settings.getAllInis);
    EXPECT_FALSE(settings.useLog);
    EXPECT_TRUE(catalogue.complete());
}

}  // namespace
}  // namespace dudaz
