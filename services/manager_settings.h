#pragma once
// The manager's own settings file: window placement, help display, the list
// colours, logging, history comments and a few switches. It is read once at
// start-up; colours changed on the Preferences page are written at once, the
// rest when the dialog closes and only when something changed. The program
// never creates the file: while it is missing, every write is dropped.
#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "base/journal_limits.h"
#include "base/result.h"
#include "services/user_places.h"

namespace dudaz {

class ProfileStore;

/// The built-in path of the manager settings file.
inline constexpr const char* defaultManagerSettingsPath = "%tesselhome%/qlt/local/manager/local_dudaz.ini";

/// A colour as red, green and blue, each 0..255.
struct Colour {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

/// The five colour keys of [Colors], in the order the Preferences page uses.
enum class ColourKey { AvailableSection, AvailableSetting, VariableNameKey, ProgramDefault, SystemIni };
inline constexpr std::array<ColourKey, 5> allColourKeys = {
    ColourKey::AvailableSection, ColourKey::AvailableSetting, ColourKey::VariableNameKey,
    ColourKey::ProgramDefault, ColourKey::SystemIni};

/// The key name in [Colors] ("AvailableSection" ...).
const char* colourKeyName(ColourKey key);

/// Reads a colour text in one of three forms: "rgb(r, g, b)" (any case, blanks
/// optional, numbers clipped to 0..255), "#RRGGBB", or a colour name of the
/// GUI library's colour database (any case; "GRAY" reads as "GREY").
/// Returns std::nullopt for a text in none of these forms.
std::optional<Colour> parseColour(std::string_view text);

/// The colour as the program writes it: "rgb(r, g, b)".
std::string colourText(Colour colour);

/// The fixed red of invalid list items.
inline constexpr Colour invalidItemColour{255, 0, 0};

/// A window's position and size; -1 stands for the library default.
struct WindowPlacement {
    int x = -1;
    int y = -1;
    int width = -1;
    int height = -1;
    friend bool operator==(const WindowPlacement&, const WindowPlacement&) = default;
};

/// One value per key of the manager settings file, with the built-in
/// defaults, plus what the run keeps about the file.
struct ManagerSettings {
    // The file itself; tests point it elsewhere. %name% references are
    // expanded when it is opened.
    std::string path = defaultManagerSettingsPath;
    // Set by readManagerSettings; decides what is read and what is written.
    bool childMode = false;
    // Own or shared installation, and this user's folders for it: decided
    // when the installation is opened (openInstallation); a default value is
    // an own installation.
    UserPlaces places;
    // Placement, the history switch or the user name changed during the run.
    bool dirty = false;
    // The open settings file: a change whose write failed stays here and goes
    // out with the next write. Made on the first write; copies share it.
    std::shared_ptr<ProfileStore> store;

    // [Placement]
    int sizeX = -1;
    int sizeY = -1;
    int posX = -1;
    int posY = -1;

    // [Help]
    bool useHTMLHelp = true;
    // The user's guide as an HTML help book (the program shows it itself).
    std::string chmPath = "%tesselhome%/qlt/usersguide/ugquillet.htb";
    std::optional<std::string> browser;  // none: the desktop's default browser
    std::string helpFile = "file://%tesselhome%/qlt/usersguide/_ugquillet.htm#";
    std::string defaultAlias = "IDH_Dummy";

    // [Colors], indexed by ColourKey; the texts as read (any of the three forms).
    std::array<std::string, 5> colours = {"rgb(96,96,96)", "rgb(96,96,96)", "rgb(96,96,96)", "rgb(96,96,96)",
                                          "rgb(96,96,96)"};
    // [UserColors], indexed by ColourKey: Yes for a colour the user chose on
    // the Preferences page, which the lists use exactly as chosen. Any other
    // colour (built in, shipped with the installation, or from a file that
    // has no [UserColors]) is made readable on the list's background.
    std::array<bool, 5> coloursSetByUser = {};

    // [Logging]
    std::string logFileName = "_cmlog.txt";
    // LogFileName as the file gives it; none when the settings name no log.
    std::optional<std::string> logFileNameAsSet;
    bool useLog = true;
    bool logIniChains = true;
    bool addIniHistory = false;
    std::optional<std::string> userName;  // none is distinct from empty

    // [Preferences]
    bool allowSysIniSelect = false;
    bool checkAlias = false;
    bool getAllInis = true;

    // [Journal]: how many changes the journal of changes keeps (MaxEntries)
    // and how large all its entries may be together (MaxSizeMB).
    JournalLimits journalLimits;

    // The expanded CHMPath, worked out on the first help shown and kept.
    std::optional<std::string> expandedCHMPath;

    /// The text of a colour key.
    const std::string& colourValue(ColourKey key) const { return colours[static_cast<int>(key)]; }
    /// Whether the user chose the colour of a key on the Preferences page.
    bool colourSetByUser(ColourKey key) const { return coloursSetByUser[static_cast<int>(key)]; }
    /// The colour of a key; the built-in grey when its text is in none of the
    /// accepted forms.
    Colour colour(ColourKey key) const;
};

/// Fills `settings` from the file at settings.path and its [Templates] Configs
/// chain; in a shared installation (settings.places) the user's copy is read
/// over it, so that a key the copy has wins. In child mode only placement (with the child's position), help
/// display and colours are read, and logging and system-file selection are
/// switched off. Out-of-range placement values are replaced silently.
/// Returns false when no file can be read; every key then keeps its default.
bool readManagerSettings(ManagerSettings& settings, bool childMode);

/// The close-time save: takes the dialog's final placement, compares it with
/// the placement it was created with, and writes the file when the placement
/// or a preference changed. Closes the log when logging is on.
/// Returns true when the file was written; false when nothing needed writing
/// or the write failed (logged; the reason also in `problem` when given).
bool saveManagerSettings(ManagerSettings& settings, const WindowPlacement& initial,
                         const WindowPlacement& current, std::string* problem = nullptr);

/// Writes placement, the history switch, the user name and the file version
/// (in child mode only ChildPosX and ChildPosY), without history comments.
/// Returns the problem, also written to the log, when the file could not be
/// written (the installation's file is never created; the user's copy is).
Status writeManagerSettings(ManagerSettings& settings);

/// Writes one colour key at once: [Colors] key := text, and, for a colour
/// the user chose, [UserColors] key := Yes.
/// Returns the problem, also written to the log, when it could not be written.
Status writeColourSetting(ManagerSettings& settings, ColourKey key);

/// The log file the settings ask for: LogFileName as set (made absolute
/// against the folder of the file that sets it; in a shared installation a
/// relative name lies in the user's state folder), or, when the settings
/// name none, _cmlog.txt in the user's state folder.
std::string logFilePath(const ManagerSettings& settings);

}  // namespace dudaz
