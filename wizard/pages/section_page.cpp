/*
 * Handles "Apply section" on the Section page. applySection closes the later pages and builds a
 * SectionChoice from the selected list row and the typed names. chooseSection then decides the
 * selection; on failure only a message is shown in the section status. On success the state takes
 * the new selection, and control passes either to the .ini File page for section actions or to the
 * Setting page. Each page is reached through the SectionPage's factory functions, and an empty
 * factory stops the step there.
 */
#include "wizard/pages/section_page.h"

#include "catalogue/catalogue.h"
#include "edit/item_choice.h"
#include "edit/names.h"
#include "wizard/ids.h"
#include "wizard/selection_state.h"

namespace dudaz {

namespace {

// Only the message is written; the later pages closed by applySection stay closed.
void fail(SectionPage& page, const char* message) { page.surface.setText(id::SectionStatus, message); }

void showSectionPurpose(SectionPage& page) {
    const std::string& purpose = page.state.sectionPurpose;
    // An empty purpose leaves the three purpose texts as they were.
    if (purpose.empty()) return;
    for (int text : {id::SettingSectionPurposeText, id::IniSectionPurposeText, id::FinishSectionPurposeText})
        page.surface.setText(text, purpose);
}

void toIniFilePage(SectionPage& page, const SectionActionTexts& texts) {
    WizardState& st = page.state;
    showSectionPurpose(page);
    // A section action works on no single setting, so the later pages show "---" as the setting
    // and its value.
    st.selection.setting = "---";
    st.currentValue = "---";
    if (page.settingPage) {
        SettingPage settings = page.settingPage();
        showSettingPair(settings);
        showCurrentValue(settings);
    }
    // The .ini File list is entered with the source file to be picked first.
    st.pickingSource = true;
    if (!page.iniFilePage) return;
    IniFilePage ini = page.iniFilePage();
    prepareIniList(ini, true);
    page.surface.setText({id::Status, page::IniFile}, "");
    page.surface.setText(id::IniActionText, texts.actionText);
    page.surface.setText(id::IniHelpText, texts.prompt);
}

void toSettingPage(SectionPage& page, const SectionActionTexts& texts) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    showSectionPurpose(page);
    s.setText({id::Status, page::Setting}, "");
    s.setText(id::SettingActionText, texts.actionText);
    s.setText(id::SettingHelpText, texts.prompt);
    // Both name boxes and the remembered names are cleared, so a name typed for an earlier section
    // is not carried into this one.
    s.setText(id::NewSettingInput, "");
    s.setText(id::RenameSettingInput, "");
    st.selection.names.newSettingName.clear();
    st.selection.names.renamedSettingName.clear();
    st.selection.names.settingNameTyped = false;
    if (!page.settingPage) return;
    SettingPage settings = page.settingPage();
    // collectSettingEntries returns false when no category is loaded or when the section must be
    // in a file and is in none. The list is then left unfilled.
    if (collectSettingEntries(settings))
        fillSettingList(settings, std::nullopt, st.selection.sectionFlags.variableName);
}

}  // namespace

void applySection(SectionPage& page) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    // A new section choice makes the later pages out of date, so they are closed before the choice
    // is checked.
    st.settingOpen = st.iniFileOpen = st.finishOpen = false;
    st.selection.sectionFlags.inCurrentFiles = false;

    const int row = s.listSelectedRow(id::SectionList);
    // A row index of -1 or one past the entries counts as no row.
    const bool haveRow = row >= 0 && row < static_cast<int>(st.sectionEntries.size());
    SectionChoice choice;
    if (haveRow) {
        // The row the list shows as chosen, whatever the step says of it.
        const SectionEntry& entry = st.sectionEntries[row];
        choice.entry = &entry;
        // Rows below currentEntryCount count as current. With currentEntryCount 3, rows 0 to 2 are
        // current and row 3 is not.
        choice.current = row < st.currentEntryCount;
        st.sectionRow = row;
        st.sectionPurpose = s.listCellText(id::SectionList, row, 1);
        s.setText(id::SettingSectionText, entry.name);
    } else if (st.selection.action == ActionCode::AddVNSect) {
        st.sectionRow = -1;
        st.sectionPurpose.clear();
    }
    choice.typedNewName = s.text(id::NewSectionInput);
    choice.typedRename = s.text(id::RenameSectionInput);
    // The alias box counts only in the formats category.
    choice.formatAlias = st.formatsCategory && s.isChecked({id::SectionAliasCheck, page::Section});
    const Result<Selection> next = chooseSection(selectionOf(st, nullptr, {}), choice);
    if (!next) return fail(page, next.message().c_str());
    takeSelection(st, *next);
    if (st.selection.action == ActionCode::AddVNSect) {
        // A non-empty checked name means a usable name was typed.
        if (!checkTypedName(choice.typedNewName, NameKind::Section).name.empty()) {
            // A typed name won over a selected row.
            st.sectionRow = -1;
            st.sectionPurpose = "---";
        } else {
            s.setText(id::NewSectionInput, st.selection.section);
        }
    }
    s.setText(id::SettingSectionText, st.selection.section);

    const SectionActionTexts& texts = *sectionActionTexts(st.selection.action);
    if (isSectionAction(st.selection.action)) {
        toIniFilePage(page, texts);
        return;
    }
    // The Setting page's name boxes are enabled or disabled per action before toSettingPage clears
    // their text.
    s.enable(id::NewSettingInput, texts.newSettingBox);
    s.enable(id::RenameSettingInput, texts.renameSettingBox);
    toSettingPage(page, texts);
}

}  // namespace dudaz
