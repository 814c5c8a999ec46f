#pragma once
// A temporary installation tree and a wizard driven through the fake surface.
//
//   InstallTree tree;                      // %tesselhome% -> a fresh folder
//   tree.write("qlt/system/projects.ini", R"(...)");
//   WizardHarness h(tree);                 // construct, attach, initialise
//   h.surface.clickButton(id::ApplyFileButton);
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "base/dclog.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "services/help.h"
#include "support/fake_surface.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz::testing {

// A folder that %tesselhome% names for the life of the object, removed
// afterwards.
class InstallTree {
public:
    InstallTree()
        : root_(makeRoot()), env_({{"tesselhome", root_.string()}}) {}
    ~InstallTree() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    InstallTree(const InstallTree&) = delete;
    InstallTree& operator=(const InstallTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::filesystem::path path(const std::string& relative) const { return root_ / relative; }

    // Writes a file below the root (folders created), lines ending CR LF as
    // the program's own files do.
    void write(const std::string& relative, const std::string& text) const {
        std::filesystem::path p = path(relative);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        for (char c : text) {
            if (c == '\n') out << '\r';
            out << c;
        }
    }
    // The whole content of a file below the root; "" when it does not exist.
    std::string read(const std::string& relative) const { return readFile(path(relative)); }
    bool exists(const std::string& relative) const { return std::filesystem::exists(path(relative)); }

    static std::string readFile(const std::filesystem::path& p) {
        std::ifstream in(p, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }

private:
    static std::filesystem::path makeRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dudaz-wizard-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
        return pattern;
    }

    std::filesystem::path root_;
    ScopedEnvironment env_;
};

// The files a wizard reads at construction, as small as they can be.
inline constexpr const char* kManagerSettingsFile = "qlt/local/manager/local_dudaz.ini";
inline constexpr const char* kCatalogueFile = "qlt/local/manager/local_qlt_settings.ini";
inline constexpr const char* kProjectsFile = "qlt/system/projects.ini";

inline constexpr const char* kQuietSettings = R"(; the first line is never a head or a key
[Logging]
UseLog=No
)";

// Records what the "?" buttons ask the help book to show.
class RecordingHelpViewer : public HelpViewer {
public:
    bool showTopic(const std::string& bookPath, const std::string& topic) override {
        shown.push_back({bookPath, topic});
        return true;
    }
    struct Shown {
        std::string book;
        std::string topic;
    };
    std::vector<Shown> shown;
};

// A wizard on its own catalogue, attached to a fake surface. By default it is
// constructed and initialised at once; pass initialise = false to do it by
// hand.
struct WizardHarness {
    explicit WizardHarness(const Options& options = {}, bool initialise = true) {
        resetLogState();
        wizard.construct(options);
        wizard.attach(surface);
        wizard.setHelpViewer(&help);
        if (initialise) wizard.onInitDialog();
    }
    ~WizardHarness() { closeLog(); }

    WizardState& state() { return wizard.state(); }

    Catalogue catalogue;
    Wizard wizard{catalogue};
    FakeSurface surface;
    RecordingHelpViewer help;
};

}  // namespace dudaz::testing
