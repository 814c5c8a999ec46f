/*
 * Builds help aliases and shows one either through a HelpViewer in the help book or by starting
 * the browser command. Both paths write missing values into the caller's settings on the way, so
 * later calls reuse the expanded book path and the defaulted browser and help file.
 */
#include "services/help.h"

#include <cerrno>
#include <cstring>

#include "base/dclog.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "services/manager_settings.h"
#include "services/process.h"

namespace dudaz {

HelpViewer::~HelpViewer() = default;

// Example: ('W', "Setup", "Key") gives "IDH_WSetup_Key".
std::string composeHelpAlias(char categoryLetter, const std::string& section, const std::string& setting) {
    if (section.empty()) return {};
    std::string alias = "IDH_";
    if (categoryLetter != '\0') alias += categoryLetter;
    alias += section;
    if (!setting.empty()) {
        alias += '_';
        alias += setting;
    }
    return alias;
}

namespace {

bool showInBook(const std::string& alias, ManagerSettings& settings, const Catalogue& catalogue,
                HelpViewer* viewer) {
    // The book is opened as a file: either separator may have been written.
    if (!settings.expandedCHMPath) settings.expandedCHMPath = toOpenPath(expandEnvironment(settings.chmPath));
    // The alias is looked up before the viewer is checked, so an unknown alias is logged even when
    // there is no viewer.
    const std::optional<std::string> topic = catalogue.helpTopic(alias);
    if (!topic) {
        logMessage(2, 1, "Alias \"", alias, "\" not in [HelpAlias]");
        return false;
    }
    if (!viewer) return false;
    return viewer->showTopic(*settings.expandedCHMPath, *topic);
}

bool showInBrowser(const std::string& alias, ManagerSettings& settings) {
    if (!settings.browser || settings.browser->empty()) settings.browser = defaultBrowserCommand;
    if (settings.helpFile.empty()) settings.helpFile = ManagerSettings{}.helpFile;

    // The alias comes from section names in ini files: it is handed over as
    // part of one argument and never read by a shell.
    std::vector<std::string> argv = splitCommandWords(*settings.browser);
    // Words are expanded after splitting, so an expanded value that contains blanks stays one
    // argument.
    for (std::string& word : argv)
        word = expandEnvironment(word);
    // A command made only of blanks splits into no words.
    if (argv.empty()) argv.push_back(defaultBrowserCommand);
    // HelpFile and the alias are joined with nothing between them.
    argv.push_back(expandEnvironment(settings.helpFile) + alias);
    if (!startProgram(argv)) {
        logMessage(2, 1, "Cannot start the help browser ", argv.front(), ": ", std::strerror(errno));
        return false;
    }
    return true;
}

}  // namespace

bool showHelp(const std::string& alias, ManagerSettings& settings, const Catalogue& catalogue,
              HelpViewer* viewer) {
    if (alias.empty()) return false;
    if (settings.useHTMLHelp) return showInBook(alias, settings, catalogue, viewer);
    return showInBrowser(alias, settings);
}

}  // namespace dudaz
