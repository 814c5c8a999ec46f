#include "services/manager_settings.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "base/dcirfile.h"
#include "base/dclog.h"
#include "base/platform.h"
#include "base/profile_store.h"
#include "base/user_files.h"
#include "chain/chain.h"

namespace dudaz {
namespace {

// Look-ups through the chain head: a key is taken only when its section is
// present and it is there; otherwise the value keeps its default.
class SettingsReader {
public:
    explicit SettingsReader(DCirfile& head) : head_(head) {}

    bool section(const char* name) { return head_.findSection(name); }

    void integer(const char* key, int& value) {
        if (head_.findKey(key)) value = static_cast<int>(clamp(head_.valueLong()));
    }
    void boolean(const char* key, bool& value) {
        if (head_.findKey(key)) value = head_.valueBool();
    }
    void text(const char* key, std::string& value) {
        if (head_.findKey(key))
            if (std::optional<std::string> v = head_.valueText()) value = std::move(*v);
    }
    void text(const char* key, std::optional<std::string>& value) {
        if (head_.findKey(key))
            if (std::optional<std::string> v = head_.valueText()) value = std::move(*v);
    }
    void path(const char* key, std::string& value) {
        if (head_.findKey(key))
            if (std::optional<std::string> v = head_.valuePath()) value = std::move(*v);
    }
    bool has(const char* key) { return head_.findKey(key); }
    long integer() const { return head_.valueLong(); }

private:
    // Keeps absurd numbers from overflowing an int before the range checks.
    static long clamp(long v) { return v < -1000000 ? -1000000 : (v > 1000000 ? 1000000 : v); }
    DCirfile& head_;
};

ProfileStore& storeOf(ManagerSettings& s) {
    if (!s.store) s.store = std::make_shared<ProfileStore>();
    return *s.store;
}

// A missing installation's file is no error here (the program never creates
// it; the caller says what was not saved); a file that could not be written
// or replaced is worth a line in the log. Changes whose write failed stay
// open and go out with the next write, unless another program changed the
// file: then the next write starts from the file as it is.
Status flushSettings(ProfileHandle& file) {
    const WriteResult result = file.write();
    if (result.ok()) return {};
    logMessage(1, 1, "Cannot update manager settings file ", result.target, ". ", describeWrite(result));
    if (result.outcome == WriteOutcome::ChangedOnDisk) file.forget();
    return result.problem();
}

// The first line of a user's new copy (the first line of an ini file is
// never a head or a key).
constexpr std::string_view kNewUserCopy =
    "; This user's own dudaz settings, read over the installation's.\r\n";

// The file every write goes to: the installation's file, or in a shared
// installation the user's copy, made with its folders on the first write.
std::string settingsTarget(const ManagerSettings& s) {
    return toOpenPath(expandEnvironment(s.places.shared ? s.places.settingsCopy() : s.path));
}

// The target open in the settings' store; the problem says why not, as a
// clause (the message of cannotSave gives the rest).
Result<ProfileHandle> openTarget(ManagerSettings& s, const std::string& target) {
    if (s.places.shared)
        if (const Status made = makeUserFile(target, kNewUserCopy); !made)
            return Problem{asClause(made.message()), target, 0, made.problem().error};
    ProfileHandle file = storeOf(s).open(target);
    if (file) return file;
    std::string why = whyUnreadable(target);
    if (why.empty()) why = "it is no ini file";
    return Problem{why, target, 0, 0};
}

// What could not be saved where, and why; written to the log unless it is
// there already.
Problem cannotSave(const std::string& what, const std::string& target, const std::string& why, int error,
                   bool logIt) {
    Problem problem{"Cannot save " + what + " in " + target + ": " + why + ".", target, 0, error};
    if (logIt) logMessage(1, 1, problem.message);
    return problem;
}

// Opens the file, makes the changes and writes it.
template <typename Changes>
Status writeSettings(ManagerSettings& s, const std::string& what, Changes&& changes) {
    const std::string target = settingsTarget(s);
    Result<ProfileHandle> file = openTarget(s, target);
    if (!file) return cannotSave(what, target, file.message(), file.problem().error, true);
    const bool updated = changes(*file);
    // Written even after a refused change, so that what was changed is written.
    if (const Status flushed = flushSettings(*file); !flushed)
        return cannotSave(what, target, asClause(flushed.message()), flushed.problem().error, false);
    if (!updated) return cannotSave(what, target, "the file refused the change", 0, true);
    return {};
}

// A whole number from 1 to `high`, as [Journal] takes it; none for
// anything else.
std::optional<std::uint64_t> journalNumber(const std::string& text, std::uint64_t high) {
    std::size_t begin = text.find_first_not_of(" \t");
    std::size_t end = text.find_last_not_of(" \t");
    if (begin == std::string::npos) return std::nullopt;
    std::uint64_t value = 0;
    for (std::size_t i = begin; i <= end; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + static_cast<std::uint64_t>(text[i] - '0');
        if (value > high) return std::nullopt;
    }
    if (value == 0) return std::nullopt;
    return value;
}

// [Journal]: each key that is there and good replaces its default; a bad one
// keeps the default and says so in the log.
void readJournalLimits(SettingsReader& r, JournalLimits& limits) {
    if (!r.section("Journal")) return;
    const JournalLimits defaults;
    std::optional<std::string> entries;
    std::optional<std::string> sizeMB;
    r.text("MaxEntries", entries);
    r.text("MaxSizeMB", sizeMB);
    if (entries) {
        if (const auto n = journalNumber(*entries, 1000000))
            limits.maxEntries = static_cast<std::size_t>(*n);
        else
            libraryLog(2, 1, "Manager settings: [Journal] MaxEntries=", *entries,
                       " is no whole number from 1 to 1000000; ", std::to_string(defaults.maxEntries),
                       " is used.");
    }
    if (sizeMB) {
        if (const auto n = journalNumber(*sizeMB, 1000000))
            limits.maxBytes = *n << 20;
        else
            libraryLog(2, 1, "Manager settings: [Journal] MaxSizeMB=", *sizeMB,
                       " is no whole number from 1 to 1000000; ", std::to_string(defaults.maxBytes >> 20),
                       " is used.");
    }
}

int inRangeOr(int value, int low, int high, int otherwise) {
    return value < low || value > high ? otherwise : value;
}

}  // namespace

bool readManagerSettings(ManagerSettings& s, bool childMode) {
    s.childMode = childMode;
    DCirfile installed(s.path);
    std::unique_ptr<DCirfile> copy;
    if (s.places.shared) {
        copy = std::make_unique<DCirfile>(s.places.settingsCopy());
        if (copy->errorState() != 0) copy.reset();
    }
    const bool installedRead = installed.errorState() == 0;
    if (!installedRead && !copy) return false;
    DCirfile& file = installedRead ? installed : *copy;
    // The user's copy is asked before the installation's file: a key it has wins.
    if (installedRead && copy) file.setNextReader(copy.get());
    DCirfile* head = buildChain(file, "Templates", "Configs", true);
    SettingsReader r(*head);

    const bool hasPlacement = r.section("Placement");
    if (hasPlacement) {
        r.integer("SizeX", s.sizeX);
        r.integer("SizeY", s.sizeY);
        r.integer("PosX", s.posX);
        r.integer("PosY", s.posY);
        if (r.has("SizeX") && s.sizeX < 500) s.sizeX = 500;
        if (r.has("SizeY") && s.sizeY < 750) s.sizeY = 750;
        s.posX = inRangeOr(s.posX, -1000, 3000, -1);
        s.posY = inRangeOr(s.posY, 1, 1000, -1);
    }

    if (r.section("Help")) {
        r.boolean("UseHTMLHelp", s.useHTMLHelp);
        r.text("CHMPath", s.chmPath);
    }

    if (r.section("Colors"))
        for (ColourKey key : allColourKeys)
            r.text(colourKeyName(key), s.colours[static_cast<int>(key)]);
    if (r.section("UserColors"))
        for (ColourKey key : allColourKeys) {
            bool chosen = s.colourSetByUser(key);
            r.boolean(colourKeyName(key), chosen);
            s.coloursSetByUser[static_cast<int>(key)] = chosen;
        }

    readJournalLimits(r, s.journalLimits);

    if (childMode) {
        s.useLog = false;
        s.allowSysIniSelect = false;
        if (r.section("Placement")) {
            if (r.has("ChildPosX")) {
                int x = static_cast<int>(r.integer());
                s.posX = inRangeOr(x, -3000, 3000, -1);
            } else if (s.posX != -1 && s.sizeX != -1) {
                // To the right of the parent's stored window; with nothing
                // stored the child keeps the library's default position.
                s.posX += s.sizeX;
            }
            if (r.has("ChildPosY")) {
                int y = static_cast<int>(r.integer());
                s.posY = inRangeOr(y, 1, 1000, -1);
            }
        }
        file.close();
        return true;
    }

    if (r.section("Logging")) {
        r.text("LogFileName", s.logFileNameAsSet);
        r.path("LogFileName", s.logFileName);
        r.boolean("UseLog", s.useLog);
        r.boolean("LogIniChains", s.logIniChains);
        r.boolean("AddIniHistory", s.addIniHistory);
        r.text("UserName", s.userName);
    }
    if (r.section("Preferences")) {
        r.boolean("AllowSysIniSelect", s.allowSysIniSelect);
        r.boolean("CheckAlias", s.checkAlias);
        r.boolean("GetAllInis", s.getAllInis);
    }
    if (r.section("Help")) {
        r.text("Browser", s.browser);
        r.text("HelpFile", s.helpFile);
        r.text("DefaultAlias", s.defaultAlias);
    }
    file.close();
    return true;
}

Status writeManagerSettings(ManagerSettings& s) {
    // The manager's own file never receives history comments.
    const std::string what =
        s.childMode ? "the child window's position" : "the window placement and preferences";
    return writeSettings(s, what, [&](ProfileHandle& file) {
        bool ok = true;
        auto put = [&](const char* section, const char* key, const std::string& value) {
            ok = succeeded(file.setValue(section, key, value)) && ok;
        };
        if (s.childMode) {
            put("Placement", "ChildPosX", std::to_string(s.posX));
            put("Placement", "ChildPosY", std::to_string(s.posY));
        } else {
            put("Status", "cmVersion", "1");
            put("Logging", "AddIniHistory", s.addIniHistory ? "Yes" : "No");
            put("Logging", "UserName", s.userName.value_or(""));
            put("Placement", "PosX", std::to_string(s.posX));
            put("Placement", "PosY", std::to_string(s.posY));
            put("Placement", "SizeX", std::to_string(s.sizeX));
            put("Placement", "SizeY", std::to_string(s.sizeY));
        }
        return ok;
    });
}

Status writeColourSetting(ManagerSettings& s, ColourKey key) {
    return writeSettings(s, std::string("the colour ") + colourKeyName(key), [&](ProfileHandle& file) {
        bool ok = succeeded(file.setValue("Colors", colourKeyName(key), s.colourValue(key)));
        if (s.colourSetByUser(key))
            ok = succeeded(file.setValue("UserColors", colourKeyName(key), "Yes")) && ok;
        return ok;
    });
}

bool saveManagerSettings(ManagerSettings& s, const WindowPlacement& initial, const WindowPlacement& current,
                         std::string* problem) {
    if (current.x != initial.x || current.y != initial.y) {
        s.posX = current.x;
        s.posY = current.y;
        s.dirty = true;
    }
    if (current.width != initial.width || current.height != initial.height) {
        s.sizeX = current.width;
        s.sizeY = current.height;
        s.dirty = true;
    }
    bool written = false;
    if (s.dirty) {
        const Status saved = writeManagerSettings(s);
        written = saved.ok();
        if (written)
            s.dirty = false;
        else if (problem)
            *problem = saved.message();
    }
    if (loggingOn()) closeLog();
    return written;
}

std::string logFilePath(const ManagerSettings& s) {
    if (!s.logFileNameAsSet) return s.places.defaultLogFile();
    const std::string& set = *s.logFileNameAsSet;
    if (s.places.shared && !s.places.folders.state.empty() && isRelativePath(set) && !isUrl(set))
        return s.places.folders.state + "/" + set;
    return s.logFileName;
}

}  // namespace dudaz
