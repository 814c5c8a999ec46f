#pragma once
// Help display. Every wizard page keeps a help alias ("IDH_" + name); the "?"
// buttons hand it to showHelp, which opens the user's guide at that topic:
// in the help book shown by the program itself, or in a web browser.
#include <string>

namespace dudaz {

class Catalogue;
struct ManagerSettings;

/// What shows a topic of the help book. The dialog implements it over the
/// toolkit's HTML help; tests record the calls.
class HelpViewer {
public:
    virtual ~HelpViewer();
    /// Shows `topic` (a page inside the book) of the book at `bookPath`.
    /// Returns false when the book or topic cannot be shown.
    virtual bool showTopic(const std::string& bookPath, const std::string& topic) = 0;
};

/// The browser used when the Browser setting is not set.
inline constexpr const char* defaultBrowserCommand = "xdg-open";

/// "IDH_" + the category's prefix letter + section, and "_" + setting when a
/// setting is given; blanks are kept. A letter of '\0' adds nothing.
/// Returns "" when the section is empty.
std::string composeHelpAlias(char categoryLetter, const std::string& section,
                             const std::string& setting = {});

/// Shows the topic of `alias`. With UseHTMLHelp on, the alias is looked up in
/// the catalogue's [HelpAlias] and its topic shown by `viewer` in the book
/// named by CHMPath (expanded on first use, then kept); a missing alias is
/// logged as a warning. With UseHTMLHelp off, the browser command (split into
/// words) is started without a shell, with HelpFile + alias as one argument;
/// %name% references are expanded in the command and in HelpFile, never in
/// the alias.
/// An empty alias shows nothing.
/// Returns false when nothing was shown or started.
bool showHelp(const std::string& alias, ManagerSettings& settings, const Catalogue& catalogue,
              HelpViewer* viewer);

}  // namespace dudaz
