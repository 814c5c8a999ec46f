/*
 * Drives the Setting page. collectSettingEntries rebuilds the state's setting entries from the
 * loaded category files, and fillSettingList shows them with a colour per row and may go straight
 * on through applySetting. describeSetting follows the list's selection, and applySetting turns
 * the chosen or typed setting into the new selection before preparing the .ini File page.
 * showSettingPair and showCurrentValue copy the setting and its value to the .ini File and Finish
 * pages. All of them share the page's WizardState, and the lastFileSettingRow set during
 * collection is what later calls use to tell rows from the files apart from added rows.
 */
#include "wizard/pages/setting_page.h"

#include "base/nocase.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "edit/names.h"
#include "edit/settings.h"
#include "services/help.h"
#include "services/manager_settings.h"
#include "wizard/ids.h"
#include "wizard/list_colours.h"
#include "wizard/selection_state.h"

namespace dudaz {

namespace {

// Default returns no colour, so such rows keep the list's own text colour. The other kinds are
// resolved against the list background.
std::optional<Rgb> rowColour(const ManagerSettings& settings, SettingColour colour, Rgb background) {
    switch (colour) {
    case SettingColour::Invalid:
        return invalidListColour(background);
    case SettingColour::AvailableSetting:
        return listColour(settings, ColourKey::AvailableSetting, background);
    case SettingColour::VariableKey:
        return listColour(settings, ColourKey::VariableNameKey, background);
    case SettingColour::Default:
        break;
    }
    return std::nullopt;
}

void fail(SettingPage& page, const char* message) {
    page.surface.setText({id::Status, page::Setting}, message);
}

// These are the two add actions whose setting name is typed into the new-name box.
bool takesNewName(ActionCode a) { return a == ActionCode::AddVKSet || a == ActionCode::AddBKSet; }

// currentPage and the notebook tab are set together so that both agree.
void showPage(SettingPage& page) {
    page.state.currentPage = page::Setting;
    page.surface.notebookSelect(page::Setting);
}

}  // namespace

bool collectSettingEntries(SettingPage& page) {
    WizardState& st = page.state;
    st.settingEntries.clear();
    st.lastFileSettingRow = -1;
    // With no category loaded, the entries stay empty and false is returned without a message.
    if (!page.load) return false;
    SettingQuery q;
    q.section = st.selection.section;
    q.sectionInfo = st.selection.sectionInfo;
    q.addSetting = st.selection.flags.addSetting;
    q.restoreSettings = st.selection.flags.restoreSettings;
    q.mergeSettings = st.selection.flags.mergeSettings;
    q.outputLetter = st.outputLetter;
    q.variableKeys = st.selection.sectionFlags.variableKeys;
    q.variableName = st.selection.sectionFlags.variableName;
    SettingCandidates found = collectSettingCandidates(q, *page.load);
    // The message goes to the Section page, because the wizard stays there when this fails.
    if (found.sectionNotInFiles) {
        page.surface.setText(id::SectionStatus, "Section not in current files.");
        return false;
    }
    st.settingEntries = std::move(found.entries);
    // Entries past lastFileRow are rows added for addSetting; describeSetting uses this to tell
    // them from rows found in the files.
    st.lastFileSettingRow = found.lastFileRow;
    return true;
}

void fillSettingList(SettingPage& page, const std::optional<std::string>& preselect, bool variableName) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    s.listClear(id::SettingList);
    st.selection.settingInfo = nullptr;
    const SectionInfo* info = st.selection.sectionInfo;
    // An empty list is refused only for a known section whose keyKinds is 0 or 1 and which is not
    // a variable-name section. Any other empty list still opens the page.
    if (st.settingEntries.empty() && info && (info->keyKinds == 0 || info->keyKinds == 1) && !variableName) {
        s.setText(id::SectionStatus, "No suitable settings found in section.");
        st.settingOpen = false;
        return;
    }
    s.setText(id::SectionStatus, "Section selected.");
    st.settingOpen = true;
    s.setText({id::Status, page::Setting}, "");

    // An explicit preselect wins over the current setting. The nullopt passed from the Section
    // page therefore preselects the setting remembered in the selection.
    const std::string wanted = preselect.value_or(st.selection.setting);
    int preselected = -1;
    // The colours are worked out once for the list's background.
    const Rgb background = s.listBackground(id::SettingList);
    // The array is indexed by SettingColour's integer value, so its order has to follow the enum:
    // Default, AvailableSetting, VariableKey, Invalid.
    const std::optional<Rgb> colours[] = {
        rowColour(page.settings, SettingColour::Default, background),
        rowColour(page.settings, SettingColour::AvailableSetting, background),
        rowColour(page.settings, SettingColour::VariableKey, background),
        rowColour(page.settings, SettingColour::Invalid, background)};
    for (std::size_t i = 0; i < st.settingEntries.size(); ++i) {
        const SettingEntry& e = st.settingEntries[i];
        const int row = static_cast<int>(i);
        const SettingColour colour =
            settingColour(e, row, st.lastFileSettingRow, st.selection.flags.addSetting);
        s.listAppendRow(id::SettingList, {e.name, e.value, settingPurpose(info, e.name)},
                        colours[static_cast<int>(colour)]);
        // Only coloured rows carry a meaning text.
        if (colour != SettingColour::Default)
            s.listSetRowMeaning(id::SettingList, row, settingColourMeaning(colour));
        // Only the first case-insensitive match is taken, so a duplicate name later in the list is
        // never preselected.
        if (preselected < 0 && !wanted.empty() && sameNoCase(e.name, wanted)) preselected = row;
    }
    const int rows = static_cast<int>(st.settingEntries.size());
    // A single row is selected whatever its name.
    if (rows == 1) preselected = 0;
    if (preselected >= 0) {
        // Selecting the row describes it, through the list's selection event.
        s.listSelectRow(id::SettingList, preselected);
        s.listEnsureVisible(id::SettingList, preselected);
    } else {
        // With nothing selected, settingRow is reset so that showCurrentValue does not use a row
        // from an earlier list.
        st.settingRow = -1;
    }

    const bool boxOpen = s.isEnabled(id::NewSettingInput) || s.isEnabled(id::RenameSettingInput);
    // "Select setting" needs an open name box, no child mode, and a section key type known to the
    // catalogue's value categories.
    const bool typeKnown = info && !info->vkType.empty() && page.catalogue.valueCat(info->vkType).has_value();
    s.enable(id::SelectSettingButton, boxOpen && !page.childMode && typeKnown);

    showPage(page);
    // A lone row is applied at once, except in child mode, for the two add actions that take a
    // typed name, and for RenSet. For example, RenSet with one row still waits for the new name.
    const bool goOn = rows == 1 && !page.childMode && !takesNewName(st.selection.action) &&
                      st.selection.action != ActionCode::RenSet;
    if (goOn) applySetting(page);
}

void describeSetting(SettingPage& page, int row) {
    WizardState& st = page.state;
    if (row < 0 || row >= static_cast<int>(st.settingEntries.size())) return;
    st.selection.setting = st.settingEntries[row].name;
    st.settingRow = row;
    // A row counts as from the files unless settings are being added and it lies past
    // lastFileSettingRow. With lastFileSettingRow 2, row 3 is an added row.
    const bool fromFiles = !(st.selection.flags.addSetting && row > st.lastFileSettingRow);
    // For the two add actions, a typed new name, when there is one, is what the help topic is
    // built from.
    const std::string& helpName =
        takesNewName(st.selection.action) && !st.selection.names.newSettingName.empty()
            ? st.selection.names.newSettingName
            : st.selection.setting;
    if (helpName.empty()) return;
    // Only sections with keyKinds 1 get a help alias for each setting; other sections reuse the
    // section topic.
    page.topics.setting = st.selection.sectionInfo && st.selection.sectionInfo->keyKinds == 1
                              ? composeHelpAlias(st.categoryLetter, st.selection.section, helpName)
                              : page.topics.section;
    page.surface.setText(id::SettingHelpText, describeSettingPrompt(st.selection.action, fromFiles));
}

void applySetting(SettingPage& page) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    // Applying a setting closes the later pages and restarts the file choice at the source.
    st.iniFileOpen = st.finishOpen = false;
    st.pickingSource = true;
    int row = s.listSelectedRow(id::SettingList);
    // A row past the entries counts as no row, and -1 stays -1.
    if (row >= static_cast<int>(st.settingEntries.size())) row = -1;

    SettingChoice choice;
    choice.row = row >= 0 ? &st.settingEntries[row] : nullptr;
    // Typed names are read only for the actions that use them, so text left in another box is
    // ignored.
    if (takesNewName(st.selection.action)) choice.typedNewName = s.text(id::NewSettingInput);
    if (st.selection.action == ActionCode::RenSet) choice.typedRename = s.text(id::RenameSettingInput);
    const Result<Selection> next = chooseSetting(selectionOf(st, page.load, {}), choice);
    if (!next) return fail(page, next.message().c_str());
    takeSelection(st, *next);
    // A new setting's typed name wins over the row; with none typed the
    // row's name fills the box.
    const bool newNameTyped = takesNewName(st.selection.action) && st.selection.names.settingNameTyped;
    if (takesNewName(st.selection.action) && !newNameTyped)
        s.setText(id::NewSettingInput, st.selection.names.newSettingName);
    // A typed new name is not the row's setting, so its value shows as "---" and no row is
    // remembered.
    if (row >= 0 && !newNameTyped) {
        st.settingRow = row;
        st.currentValue = st.settingEntries[row].value;
    } else {
        st.settingRow = -1;
        st.currentValue = "---";
    }
    showSettingPair(page);
    showCurrentValue(page);

    s.setText(id::IniHelpText, "");
    // The help text is cleared first, so an action with no prompt leaves it empty.
    if (const char* prompt = chooseFileForSettingPrompt(st.selection.action))
        s.setText(id::IniHelpText, prompt);
    if (!page.iniFilePage) return;
    IniFilePage ini = page.iniFilePage();
    prepareIniList(ini, false);
}

void showSettingPair(SettingPage& page) {
    const WizardState& st = page.state;
    // A setting Width with the value 800 shows as "Width=800" on both pages.
    const std::string pair = st.selection.setting + "=" + st.currentValue;
    page.surface.setText(id::IniSettingText, pair);
    page.surface.setText(id::FinishSettingText, pair);
}

void showCurrentValue(SettingPage& page) {
    WizardState& st = page.state;
    const int row = st.settingRow;
    // A valid settingRow refreshes currentValue from its entry and writes it back into the list's
    // value column. Otherwise the existing currentValue is shown as it is.
    if (row >= 0 && row < static_cast<int>(st.settingEntries.size())) {
        st.currentValue = st.settingEntries[row].value;
        page.surface.listSetCellText(id::SettingList, row, 1, st.currentValue);
    }
    page.surface.setText(id::IniEffectiveText, st.currentValue);
    page.surface.setText(id::FinishEffectiveText, st.currentValue);
}

void pickSettingName(SettingPage& page) {
    const SectionInfo* info = page.state.selection.sectionInfo;
    // Nothing happens without a section, a variable-key type or a name picker, and a cancelled
    // pick (nullopt) changes nothing.
    if (!info || info->vkType.empty() || !page.pickName) return;
    const std::optional<std::string> name = page.pickName(info->vkType);
    if (!name) return;
    ControlSurface& s = page.surface;
    // The new-name box takes precedence when both boxes are enabled.
    if (s.isEnabled(id::NewSettingInput))
        s.setText(id::NewSettingInput, *name);
    else if (s.isEnabled(id::RenameSettingInput))
        s.setText(id::RenameSettingInput, *name);
}

}  // namespace dudaz
