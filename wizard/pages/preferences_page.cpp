/*
 * Keeps the Preferences page's controls and the manager settings in step. A fixed table ties each
 * colour key to its picker, its sample text and its contrast warning, and every lookup by key or
 * by picker identifier goes through that table. initPreferencesPage and showHistoryPreferences
 * fill the controls from the settings. The change handlers write back only when the control's
 * value differs from the setting, and they set a help topic as they go. A colour change is written
 * through writeColourSetting at once, while the history switch and the user name only set the
 * dirty flag.
 */
#include "wizard/pages/preferences_page.h"

#include "base/dclog.h"
#include "wizard/ids.h"
#include "wizard/list_colours.h"

namespace dudaz {
namespace {

// One row of the colour table: a key and the control identifiers of its picker, its sample text
// and its warning.
struct ColourControls {
    ColourKey key;
    int picker;
    int sample;
    int warning;
};

// controlsOf and colourKeyOfPicker search this table in order, so a key or picker listed twice
// resolves to its first row.
constexpr ColourControls colourControls[] = {
    {ColourKey::AvailableSection, id::AvailableSectionPicker, id::AvailableSectionSample,
     id::AvailableSectionWarning},
    {ColourKey::AvailableSetting, id::AvailableSettingPicker, id::AvailableSettingSample,
     id::AvailableSettingWarning},
    {ColourKey::VariableNameKey, id::VariableNameKeyPicker, id::VariableNameKeySample,
     id::VariableNameKeyWarning},
    {ColourKey::ProgramDefault, id::ProgramDefaultPicker, id::ProgramDefaultSample,
     id::ProgramDefaultWarning},
    {ColourKey::SystemIni, id::SystemIniPicker, id::SystemIniSample, id::SystemIniWarning},
};

const ColourControls& controlsOf(ColourKey key) {
    for (const ColourControls& c : colourControls)
        if (c.key == key) return c;
    // A key missing from the table falls back to the first row's controls instead of failing.
    return colourControls[0];
}

Rgb toRgb(Colour c) { return Rgb{c.red, c.green, c.blue}; }
Colour toColour(Rgb c) { return Colour{c.r, c.g, c.b}; }

// The warning beside the picker: shown while a colour the user chose reads
// poorly on the lists' background.
void showContrastWarning(ControlSurface& surface, const ManagerSettings& settings, const ColourControls& c) {
    // Every key is measured against the section list's background, whichever list uses the colour.
    const std::optional<double> poor =
        poorContrastOfUserColour(settings, c.key, surface.listBackground(id::SectionList));
    // The text is cleared when no poor contrast is reported, so a hidden warning keeps no stale
    // ratio.
    surface.setText(c.warning, poor ? contrastWarning(*poor) : std::string());
    surface.show(c.warning, poor.has_value());
}

}  // namespace

// Only picker identifiers match, so a sample or warning identifier also yields std::nullopt.
std::optional<ColourKey> colourKeyOfPicker(int identifier) {
    for (const ColourControls& c : colourControls)
        if (c.picker == identifier) return c.key;
    return std::nullopt;
}

int colourPickerId(ColourKey key) { return controlsOf(key).picker; }
int colourSampleId(ColourKey key) { return controlsOf(key).sample; }

void initPreferencesPage(ControlSurface& surface, const ManagerSettings& settings) {
    for (const ColourControls& c : colourControls) {
        const std::string& text = settings.colourValue(c.key);
        // parseColour is used here only to decide on the log line. The colour shown comes from
        // settings.colour, and the stored text is not touched.
        if (!parseColour(text))
            logMessage(2, 1, "Colors ", colourKeyName(c.key), " is not a colour: \"", text,
                       "\"; the built-in grey is shown.");
        const Rgb colour = toRgb(settings.colour(c.key));
        surface.setColour(c.picker, colour);
        surface.setForeground(c.sample, colour);
        showContrastWarning(surface, settings, c);
    }
}

void showHistoryPreferences(ControlSurface& surface, const ManagerSettings& settings) {
    surface.setChecked(id::HistoryCheck, settings.addIniHistory);
    if (settings.userName) surface.setText(id::UserNameInput, *settings.userName);
}

bool changeColour(ControlSurface& surface, ManagerSettings& settings, ColourKey key, std::string& helpTopic) {
    helpTopic = "IDH_ZTextColors";
    const ColourControls& c = controlsOf(key);
    const Rgb picked = surface.colour(c.picker);
    // Both sides go through colourText, so the comparison is made on one text form. An unchanged
    // picker gives equal texts, and nothing is shown or written.
    const std::string before = colourText(settings.colour(key));
    const std::string after = colourText(toColour(picked));
    if (before == after) return false;
    surface.setForeground(c.sample, picked);
    // colours and coloursSetByUser are indexed by the key's integer value.
    settings.colours[static_cast<int>(key)] = after;
    // From now on the lists use this colour exactly as chosen.
    settings.coloursSetByUser[static_cast<int>(key)] = true;
    showContrastWarning(surface, settings, c);
    // A colour that cannot be saved is still shown for this run; the page
    // says that it was not saved.
    const Status saved = writeColourSetting(settings, key);
    // A successful save clears the status, so an earlier failure message does not linger.
    surface.setText({id::Status, page::Preferences}, saved ? std::string() : saved.message());
    return true;
}

void changeHistorySwitch(ControlSurface& surface, ManagerSettings& settings, std::string& helpTopic) {
    const bool on = surface.isChecked(id::HistoryCheck);
    // Only a value that differs from the setting marks it dirty. Dirty is never cleared here, so
    // switching on and then off again still saves on close.
    if (on != settings.addIniHistory) {
        settings.addIniHistory = on;
        settings.dirty = true;
    }
    helpTopic = "IDH_ZAnnotate";
}

void changeUserName(ControlSurface& surface, ManagerSettings& settings, std::string& helpTopic) {
    std::string name = surface.text(id::UserNameInput);
    // The name is written into ini files (the settings file and every history
    // comment): a pasted line break must not start a line of its own there.
    for (char& ch : name)
        if (ch == '\r' || ch == '\n') ch = ' ';
    // An unset name compares as empty, so an empty field with no name set changes nothing.
    // Clearing a set name stores an empty name, not an unset one.
    if (name != settings.userName.value_or("")) {
        settings.userName = name;
        settings.dirty = true;
    }
    helpTopic = "IDH_ZAnnotate";
}

}  // namespace dudaz
