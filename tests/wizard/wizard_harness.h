#pragma once
// A wizard driven through the fake surface, on a temporary installation
// (support/temp_tree.h).
//
//   TempTree tree{asInstallation};         // %tesselhome% -> a fresh folder
//   tree.write("qlt/system/projects.ini", R"(...)", LineEnds::CrLf);
//   WizardHarness h;                       // construct, attach, initialise
//   h.surface.clickButton(id::ApplyFileButton);
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "base/dclog.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "services/help.h"
#include "support/fake_surface.h"
#include "support/read_file.h"
#include "support/temp_tree.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz::testing {

// The files a wizard reads at construction, as small as they can be.
inline constexpr const char* kManagerSettingsFile = "qlt/local/manager/local_dudaz.ini";
inline constexpr const char* kCatalogueFile = "qlt/local/manager/local_qlt_settings.ini";
inline constexpr const char* kProjectsFile = "qlt/system/projects.ini";

inline constexpr const char* kQuietSettings = R"(; the first line is never a head or a key
[Logging]
UseLog=No
)";

// A catalogue with what the Start page needs: two start templates, their
// project formats, an output code and the help topics of the Start and
// Preferences pages.
inline constexpr const char* kStartPageCatalogue = R"(; catalogue
[StartingTemplates]
HTML output=quilhtm.ini
RTF output=quilrtf.ini
[ProjectFormatNames]
HTML=quilhtm.ini
RTF=quilrtf.ini
[OutputCodes]
HTML=Nav
[SectionHelp]
CSetup=Setup of the converter
[HelpAlias]
IDH_ZSelectStart=pages/start.htm
IDH_ZTextColors=pages/colours.htm
IDH_ZAnnotate=pages/annotate.htm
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
// An installation the user cannot write is asked for with InstallationUse::Shared
// (the tests may run as root, who can write every folder).
struct WizardHarness {
    explicit WizardHarness(const Options& options = {}, bool initialise = true,
                           InstallationUse use = InstallationUse::Decide) {
        wizard.setInstallationUse(use);
        wizard.construct(options);
        wizard.attach(surface);
        wizard.setHelpViewer(&help);
        if (initialise) wizard.onInitDialog();
    }
    WizardState& state() { return wizard.state(); }

    // The wizard's log (opened by construct as the settings say) is the
    // harness's own and goes with it.
    ScopedLogSink ownLog;
    Catalogue catalogue;
    Wizard wizard{catalogue};
    FakeSurface surface;
    RecordingHelpViewer help;
};

}  // namespace dudaz::testing
