#include "wizard/pages/section_page.h"

#include "catalogue/catalogue.h"
#include "edit/item_choice.h"
#include "edit/names.h"
#include "wizard/ids.h"

namespace dudaz {

namespace {

void fail(SectionPage& page, const char* message) { page.surface.setText(id::SectionStatus, message); }

// The key and name flags of the chosen section, from its catalogue record.
void setKeyFlags(WizardState& st) {
    SectionFlags& f = st.sectionFlags;
    const SectionInfo* info = st.sectionInfo;
    const int kinds = info ? info->keyKinds : 0;
    f.fixedKeys = kinds == 1 || kinds == 3;
    f.variableKeys = kinds == 2 || kinds == 3;
    f.variableName = !info || info->entryKind == 2;
    f.fixedName = info && info->entryKind == 1;
    f.noKeysKnown = f.variableName && (st.categoryLetter == 'M' || (!f.fixedKeys && !f.variableKeys));
}

// A new variable-name section: the typed name, or the selected
// variable-name row's. Returns the refusal, nullptr when it passes.
const char* checkNewSection(SectionPage& page, bool haveRow) {
    WizardState& st = page.state;
    const NameCheck typed = checkTypedName(page.surface.text(id::NewSectionInput), NameKind::Section);
    if (!typed.acceptable) return unacceptableNameMessage;
    if (!typed.name.empty()) {
        // A typed name wins over a selected row.
        st.newSectionName = typed.name;
        st.currentSection = typed.name;
        st.sectionRow = -1;
        st.sectionPurpose = "---";
        st.sectionInfo = nullptr;
        setKeyFlags(st);
        return nullptr;
    }
    st.newSectionName.clear();
    if (!haveRow) return "Name needed for new section.";
    if (!st.sectionFlags.variableName) return "Selected section is not variable-name.";
    if (st.currentSection.empty()) return "Name needed for new section.";
    st.newSectionName = st.currentSection;
    page.surface.setText(id::NewSectionInput, st.currentSection);
    return nullptr;
}

const char* checkRenamedSection(SectionPage& page) {
    WizardState& st = page.state;
    if (!st.sectionFlags.variableName) return "Selected section is not variable-name.";
    const NameCheck typed = checkTypedName(page.surface.text(id::RenameSectionInput), NameKind::Section);
    if (!typed.acceptable) return unacceptableNameMessage;
    if (typed.name.empty()) return "Name needed for renamed section.";
    st.renamedSectionName = typed.name;
    st.addFormatAlias = st.formatsCategory && page.surface.isChecked({id::SectionAliasCheck, page::Section});
    return nullptr;
}

void showSectionPurpose(SectionPage& page) {
    const std::string& purpose = page.state.sectionPurpose;
    if (purpose.empty()) return;
    for (int text : {id::SettingSectionPurposeText, id::IniSectionPurposeText, id::FinishSectionPurposeText})
        page.surface.setText(text, purpose);
}

void toIniFilePage(SectionPage& page, const SectionActionTexts& texts) {
    WizardState& st = page.state;
    showSectionPurpose(page);
    st.currentSetting = "---";
    st.currentValue = "---";
    if (page.settingPage) {
        SettingPage settings = page.settingPage();
        showSettingPair(settings);
        showCurrentValue(settings);
    }
    st.pickingSource = true;
    if (!page.iniFilePage) return;
    IniFilePage ini = page.iniFilePage();
    prepareIniList(ini, true, false);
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
    s.setText(id::NewSettingInput, "");
    s.setText(id::RenameSettingInput, "");
    st.newSettingName.clear();
    st.renamedSettingName.clear();
    st.settingNameTyped = false;
    if (!page.settingPage) return;
    SettingPage settings = page.settingPage();
    if (collectSettingEntries(settings))
        fillSettingList(settings, std::nullopt, st.sectionFlags.variableName);
}

}  // namespace

void applySection(SectionPage& page) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    st.settingOpen = st.iniFileOpen = st.finishOpen = false;
    st.sectionFlags.inCurrentFiles = false;

    const int row = s.listSelectedRow(id::SectionList);
    const bool haveRow = row >= 0 && row < static_cast<int>(st.sectionEntries.size());
    if (!haveRow) {
        if (st.action != ActionCode::AddVNSect) {
            fail(page, "Select section before proceeding.");
            return;
        }
        st.currentSection.clear();
        st.sectionRow = -1;
        st.sectionInfo = nullptr;
        st.sectionPurpose.clear();
    } else {
        const SectionEntry& entry = st.sectionEntries[row];
        const bool current = row < st.currentEntryCount;
        st.currentSection = entry.name;
        st.sectionRow = row;
        s.setText(id::SettingSectionText, entry.name);
        const SectionDescription d =
            describeSectionEntry(entry, current, st.flags.showAll, st.sectionCategory);
        st.sectionInfo = findSectionInfo(entry, current, st.sectionCategory);
        st.sectionPurpose = s.listCellText(id::SectionList, row, 1);
        st.sectionFlags = d.flags;
        st.sectionFlags.inCurrentFiles = false;
    }
    setKeyFlags(st);

    st.action = refineAddSetting(st.action, st.sectionFlags);
    const char* refusal = checkSectionForAction(st.action, st.sectionFlags);
    if (!refusal && st.action == ActionCode::AddVNSect) refusal = checkNewSection(page, haveRow);
    if (!refusal && st.action == ActionCode::RenSect) refusal = checkRenamedSection(page);
    if (refusal) {
        fail(page, refusal);
        return;
    }
    s.setText(id::SettingSectionText, st.currentSection);

    const SectionActionTexts& texts = *sectionActionTexts(st.action);
    if (st.action == ActionCode::AddSet || st.action == ActionCode::AddBKSet) st.flags.addSetting = true;
    if (st.action == ActionCode::AddVKSet) st.flags.addSetting = false;
    if (isSectionAction(st.action)) {
        toIniFilePage(page, texts);
        return;
    }
    s.enable(id::NewSettingInput, texts.newSettingBox);
    s.enable(id::RenameSettingInput, texts.renameSettingBox);
    toSettingPage(page, texts);
}

}  // namespace dudaz
