/*
 * Runs the .ini File page. It gathers the chosen setting's or section's values across the
 * category's files into WizardState::iniRows and lists them under an "Internal default" row.
 * prepareIniList fills iniRows and calls fillIniList, which draws the list, sets the help topic
 * and preselects a row. applyIniFile reads the selected row back through rowAt, applies the
 * system-file rule and records the choice in the wizard state. Moves and copies between files need
 * two passes, first the source and then the destination, switched by WizardState::pickingSource;
 * each successful choice ends in the prepareFinishPage callback.
 */
#include "wizard/pages/inifile_page.h"

#include "catalogue/catalogue.h"
#include "edit/item_values.h"
#include "services/help.h"
#include "services/manager_settings.h"
#include "edit/settings.h"
#include "wizard/ids.h"
#include "wizard/list_colours.h"
#include "wizard/selection_state.h"

namespace dudaz {

namespace {

void status(IniFilePage& page, const std::string& text) {
    page.surface.setText({id::Status, page::IniFile}, text);
}

int fileRowCount(const WizardState& st) { return static_cast<int>(st.iniRows.size()); }

// The ini row behind a list row (1 .. n); the list shows them newest first.
const IniRow* rowAt(const WizardState& st, int listRow) {
    // List row 0 is the "Internal default" row, so list rows 1..n map backwards onto iniRows. With
    // n = 3, list row 1 is iniRows[2] and list row 3 is iniRows[0]. Row 0, or any row past n,
    // gives nullptr.
    const int n = fileRowCount(st);
    if (listRow < 1 || listRow > n) return nullptr;
    return &st.iniRows[n - listRow];
}

void showPage(IniFilePage& page) {
    page.state.currentPage = page::IniFile;
    page.surface.notebookSelect(page::IniFile);
}

void showSettingRows(ControlSurface& s, bool on) {
    for (int c : {id::IniSettingLabel, id::IniSettingText, id::IniSettingPurposeLabel,
                  id::IniSettingPurposeText, id::IniEffectiveLabel, id::IniEffectiveText})
        s.show(c, on);
}

bool isHeld(const IniRow& row) { return row.value != absentValue; }

// The first file of the load with exactly this name.
const IniFileInfo* fileNamed(const CategoryLoad* load, const std::string& name) {
    if (!load) return nullptr;
    for (const IniFileInfo* f : load->categoryFiles())
        if (f->name == name) return f;
    return nullptr;
}

// The source step of a move or copy between files, then the destination.
void chooseBetweenFiles(IniFilePage& page, int row, const IniRow& chosen, const std::string& moved) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    const BetweenFilesTexts& texts = *betweenFilesTexts(st.selection.action);
    const bool sectionMode =
        st.selection.action == ActionCode::MovFSect || st.selection.action == ActionCode::CopySect;
    const IniChoice choice{row, chosen.iniName, chosen.value, st.selectedIni.file};
    // First pass: the picked file is checked as a source. On success it is kept, pickingSource is
    // cleared and the list is refilled, so the preselection now aims at the destination.
    if (st.pickingSource) {
        status(page, "");
        const Result<Selection> source =
            chooseSource(selectionOf(st, page.load, {}), choice.file, isHeld(chosen));
        // A refusal leaves pickingSource set, so the next choice is again taken as the source.
        if (!source) return status(page, source.message() + moved);
        st.sourceIni = choice;
        st.pickingSource = false;
        fillIniList(page, sectionMode);
        s.setText(id::IniHelpText, "");
        s.setText(id::IniHelpText, texts.destinationPrompt);
        status(page, texts.destinationRequest + moved);
        return;
    }
    status(page, "");
    // Second pass: the destination is checked against a selection whose file is the source kept
    // from the first pass, not the row just picked.
    Selection fromSource = selectionOf(st, page.load, {});
    fromSource.file = st.sourceIni.file;
    const Result<Selection> destination = chooseDestination(fromSource, choice.file, isHeld(chosen));
    if (!destination) return status(page, destination.message() + moved);
    st.destinationIni = choice;
    // What the Finish page prepares comes from the source.
    s.listSelectRow(id::IniList, st.sourceIni.row);
    st.iniRow = st.sourceIni.row;
    st.lastIniName = st.sourceIni.iniName;
    st.selectedIni = st.sourceIni;
    // An empty source value, or absentValue, counts as the item not being in the file.
    st.itemInFile = !st.sourceIni.value.empty() && st.sourceIni.value != absentValue;
    s.setText(id::DestIniText,
              st.destinationIni.file ? st.destinationIni.file->name : st.destinationIni.iniName);
    // substr(1) drops the leading space that the note carries so it can be appended to another
    // message.
    if (!moved.empty()) status(page, moved.substr(1));
    if (page.prepareFinishPage)
        page.prepareFinishPage(sectionMode ? FinishMode::Content : FinishMode::SingleValue);
}

}  // namespace

void prepareIniList(IniFilePage& page, bool sectionMode) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    s.setText(id::IniSectionText, st.selection.section);
    s.setText(id::FinishSectionText, st.selection.section);

    // An unset startFile becomes an empty name. Without a load, values stays empty and
    // checkItemKnown judges that.
    const Selection chosen = selectionOf(st, page.load, page.startFile.value_or(""));
    ItemValues values;
    if (page.load)
        values = itemValuesAcrossChain(*page.load, itemQueryOf(chosen), chosen.startFile,
                                       st.selection.settingInfo);
    // When the item is not known, the message goes to the Setting page and iniRows keeps its
    // previous contents.
    if (const Status known = checkItemKnown(chosen, values); !known) {
        s.setText({id::Status, page::Setting}, known.message());
        return;
    }

    s.setText(id::IniSettingPurposeText, "");
    s.setText(id::FinishSettingPurposeText, "");
    showSettingRows(s, !sectionMode);
    // Both purpose texts were just cleared and are filled only for a setting with non-empty help,
    // so a section, or a setting without help, shows none.
    if (!sectionMode && st.selection.settingInfo && !st.selection.settingInfo->help.empty()) {
        s.setText(id::IniSettingPurposeText, std::string(st.selection.settingInfo->help));
        s.setText(id::FinishSettingPurposeText, std::string(st.selection.settingInfo->help));
    }

    st.iniRows.clear();
    for (const FileValue& f : values.files)
        st.iniRows.push_back({f.value, f.scope, f.iniName, f.file});
    fillIniList(page, sectionMode);
}

void fillIniList(IniFilePage& page, bool sectionMode) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    s.listClear(id::IniList);
    const int n = fileRowCount(st);
    if (!sectionMode) {
        if (n == 0) {
            // With no files, the message says either that no setting was picked yet (settingRow is
            // -1 while the list has entries) or that no file suits it. The list is left empty and
            // iniFileOpen is false.
            const bool unpicked = st.settingRow == -1 && !st.settingEntries.empty();
            s.setText({id::Status, page::Setting},
                      unpicked ? "Select setting before proceeding."
                               : "Cannot find any ini files suitable for this setting.");
            st.iniFileOpen = false;
            return;
        }
        // The help topic found on the Setting page is reused. Otherwise it is composed from the
        // category letter, the section and the setting, using the typed new name when the section
        // has variable keys and a name was typed.
        if (!page.topics.setting.empty()) {
            page.topics.iniFile = page.topics.setting;
        } else {
            s.setText({id::Status, page::Setting}, "Setting selected.");
            const bool typedKey =
                st.selection.sectionFlags.variableKeys && !st.selection.names.newSettingName.empty();
            page.topics.iniFile =
                composeHelpAlias(st.categoryLetter, st.selection.section,
                                 typedKey ? st.selection.names.newSettingName : st.selection.setting);
        }
    } else {
        s.setText(id::SectionStatus, "Section to process selected.");
        page.topics.iniFile = composeHelpAlias(st.categoryLetter, st.selection.section);
    }

    st.iniFileOpen = true;
    std::string defaultValue;
    if (sectionMode)
        defaultValue = "Not applicable for sections";
    else if (st.selection.settingInfo)
        defaultValue = std::string(st.selection.settingInfo->internalDefault);
    const Rgb background = s.listBackground(id::IniList);
    s.listAppendRow(id::IniList, {"Internal default", "", defaultValue},
                    listColour(page.settings, ColourKey::ProgramDefault, background));
    const Rgb systemColour = listColour(page.settings, ColourKey::SystemIni, background);
    // System files get their own colour and the systemFileMeaning tag; other rows keep the list's
    // colour.
    for (int row = 1; row <= n; ++row) {
        const IniRow& r = *rowAt(st, row);
        const bool system = r.file && r.file->isSystem;
        const int listRow = s.listAppendRow(id::IniList, {r.scope, r.iniName, r.value},
                                            system ? std::optional<Rgb>(systemColour) : std::nullopt);
        if (system) s.listSetRowMeaning(id::IniList, listRow, systemFileMeaning);
    }

    const int code = actionNumber(st.selection.action);
    // While a source is being picked under action numbers 16 to 19, the source's name is sought.
    // Otherwise the destination's name is sought, and when that is empty, the last chosen name.
    std::string wanted =
        st.pickingSource && code >= 16 && code <= 19 ? st.sourceIni.iniName : st.destinationIni.iniName;
    if (wanted.empty()) wanted = st.lastIniName;
    std::vector<std::string> names;
    for (const IniRow& r : st.iniRows)
        names.push_back(r.iniName);
    const IniPreselection preselected = preselectIniRow(names, wanted);
    // lastIniName changes only when the wanted name matched a row.
    if (preselected.matched) st.lastIniName = wanted;
    const int selected = preselected.row;
    s.listSelectRow(id::IniList, selected);
    s.listEnsureVisible(id::IniList, selected);
    st.iniRow = selected;
    status(page, "");
    showPage(page);
}

void applyIniFile(IniFilePage& page) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    const int n = fileRowCount(st);
    int row = s.listSelectedRow(id::IniList);
    // The Finish page counts as closed from here until a choice is prepared again.
    st.finishOpen = false;

    // Index 0 stands for the Internal default row and stays false, so the indices line up with
    // list rows 1..n.
    std::vector<bool> rowIsSystem(static_cast<std::size_t>(n) + 1, false);
    for (int r = 1; r <= n; ++r)
        rowIsSystem[r] = rowAt(st, r)->file && rowAt(st, r)->file->isSystem;
    const bool copySource = st.pickingSource && (st.selection.action == ActionCode::CopySect ||
                                                 st.selection.action == ActionCode::CopySet);
    // applySystemFileRule may return a row other than the selected one. Only a result of 1 or more
    // that differs from the selection counts as a move and reselects that row.
    const int taken = applySystemFileRule(row, rowIsSystem, page.settings.allowSysIniSelect, copySource);
    const bool moved = taken != row && taken >= 1;
    if (moved) {
        row = taken;
        s.listSelectRow(id::IniList, row);
    }

    const IniRow* chosen = rowAt(st, row);
    // Row 0 (the Internal default) and an empty selection both end here, because rowAt gives
    // nullptr for them.
    if (!chosen || chosen->iniName.empty()) return status(page, "Select .ini file before proceeding.");
    st.iniRow = row;
    st.lastIniName = chosen->iniName;
    st.selectedIni.row = row;
    st.selectedIni.iniName = chosen->iniName;
    st.selectedIni.value = chosen->value;
    st.itemInFile = !chosen->value.empty() && chosen->value != absentValue;
    st.selectedIni.file = fileNamed(page.load, chosen->iniName);
    // The file is found by name among the load's category files. A name that matches none of them
    // stops the choice here.
    if (!st.selectedIni.file) return status(page, "Cannot find selected .ini file.");

    // When the choice moved off the row the user picked, say which file it is.
    const std::string movedNote = moved ? " File taken: " + chosen->iniName + "." : std::string();
    st.selection.addContentLabel = false;
    // Moves and copies between files take their own two-step path and never reach chooseFile.
    if (isBetweenFiles(st.selection.action)) return chooseBetweenFiles(page, row, *chosen, movedNote);

    const Result<FileChosen> step =
        chooseFile(selectionOf(st, page.load, {}), st.selectedIni.file, isHeld(*chosen));
    if (!step) return status(page, step.message() + movedNote);
    // A successful step may still carry a message. Without one, only a moved choice is reported,
    // minus the note's leading space.
    if (step->message)
        status(page, step->message + movedNote);
    else if (moved)
        status(page, movedNote.substr(1));
    takeSelection(st, step->selection);
    // The rename actions show the proposed new name that the step put into the selection.
    if (st.selection.action == ActionCode::RenSect)
        s.setText(id::NewNameText, st.selection.names.renamedSectionName);
    if (st.selection.action == ActionCode::RenSet)
        s.setText(id::NewNameText, st.selection.names.renamedSettingName);
    if (page.prepareFinishPage) page.prepareFinishPage(step->selection.mode);
}

}  // namespace dudaz
