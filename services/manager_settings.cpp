#include "services/manager_settings.h"

#include "base/dcirfile.h"
#include "base/dclog.h"
#include "base/profile_store.h"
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

// A missing file is no error (the program never creates it); a file that
// could not be written or replaced is worth a line in the log. Changes whose
// write failed stay open and go out with the next write, unless another
// program changed the file: then the next write starts from the file as it is.
bool flushSettings(ProfileHandle& file) {
    if (!file) return false;
    const WriteResult result = file.write();
    if (result.ok()) return true;
    logMessage(1, 1, "Cannot update manager settings file ", result.target, ". ", describeWrite(result));
    if (result.outcome == WriteOutcome::ChangedOnDisk) file.forget();
    return false;
}

int inRangeOr(int value, int low, int high, int otherwise) {
    return value < low || value > high ? otherwise : value;
}

}  // namespace

bool readManagerSettings(ManagerSettings& s, bool childMode) {
    s.childMode = childMode;
    DCirfile file(s.path);
    if (file.errorState() != 0) return false;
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

bool writeManagerSettings(ManagerSettings& s) {
    // The manager's own file never receives history comments.
    ProfileHandle file = storeOf(s).open(s.path);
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
    // Flushed even after a failed update, so that what was changed is written.
    const bool flushed = flushSettings(file);
    return ok && flushed;
}

bool writeColourSetting(ManagerSettings& s, ColourKey key) {
    ProfileHandle file = storeOf(s).open(s.path);
    const bool updated = succeeded(file.setValue("Colors", colourKeyName(key), s.colourValue(key)));
    const bool flushed = flushSettings(file);
    return updated && flushed;
}

bool saveManagerSettings(ManagerSettings& s, const WindowPlacement& initial, const WindowPlacement& current) {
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
        written = writeManagerSettings(s);
        if (written) s.dirty = false;
    }
    if (loggingOn()) closeLog();
    return written;
}

}  // namespace dudaz
