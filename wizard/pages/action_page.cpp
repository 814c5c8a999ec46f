/*
 * Runs the Action page. setAction mirrors the chosen action into its flags, name boxes, help topic
 * and the later pages' action texts. applyAction loads the category's ini files and collects
 * section candidates into the wizard state. fillSectionList turns them into coloured Section rows
 * and selects one, and the list's selection event describes that row through describeSection. The
 * state's references into a load's records are cleared before page.load is replaced. Applying
 * closes every later page until the Section list opens again.
 */
#include "wizard/pages/action_page.h"

#include "base/nocase.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "edit/category_catalogue.h"
#include "edit/sections.h"
#include "services/help.h"
#include "services/manager_settings.h"
#include "wizard/ids.h"
#include "wizard/list_colours.h"

namespace dudaz {

namespace {

// fillSectionList reopens the Section page when it has rows to show.
void closeLaterPages(WizardState& st) {
    st.sectionOpen = st.settingOpen = st.iniFileOpen = st.finishOpen = false;
}

// Keeps the state's current page and the notebook in step; notebookSelect itself delivers no
// event.
void showPage(ActionPage& page, int index) {
    page.state.currentPage = index;
    page.surface.notebookSelect(index);
}

// The alias check box has a shared identifier, so it is addressed together with its page.
void enableNameBoxes(ActionPage& page, bool newName, bool rename, bool alias) {
    ControlSurface& s = page.surface;
    s.enable(id::NewSectionInput, newName);
    s.enable(id::RenameSectionInput, rename);
    s.enable({id::SectionAliasCheck, page::Section}, alias);
}

// Which files the category is made of; none for the content models and for
// a category of no known kind.
char fileLetter(const WizardState& st) {
    if (st.configsCategory) return 'C';
    if (st.macrosCategory) return 'M';
    if (st.languagesCategory) return 'L';
    if (st.formatsCategory) {
        // The mask's bits are tested in this order, so the lowest of the four that is set wins; a
        // formats mask with none of them falls through to 0.
        if (st.categoryMask & 16) return 'F';
        if (st.categoryMask & 32) return 'T';
        if (st.categoryMask & 64) return 'S';
        if (st.categoryMask & 128) return 'P';
    }
    return 0;
}

// Every pointer the wizard holds into the records of a load. Cleared before
// a new load replaces them, so that none can outlive its records.
void forgetFileRecords(WizardState& st) {
    st.sectionEntries.clear();
    st.currentEntryCount = 0;
    st.settingEntries.clear();
    st.iniRows.clear();
    st.selectedIni = {};
    st.sourceIni = {};
    st.destinationIni = {};
    st.fileSection = nullptr;
    st.fileSetting = nullptr;
}

// Maps a row's colour class to the colour it is drawn in; Default gives std::nullopt, the list's
// own text colour.
std::optional<Rgb> rowColour(const ManagerSettings& settings, RowColour colour, Rgb background) {
    switch (colour) {
    case RowColour::Invalid:
        return invalidListColour(background);
    case RowColour::AvailableSection:
        return listColour(settings, ColourKey::AvailableSection, background);
    case RowColour::VariableName:
        return listColour(settings, ColourKey::VariableNameKey, background);
    case RowColour::Default:
        break;
    }
    return std::nullopt;
}

// Gathers what collectSectionCandidates needs; an unset category name is passed as an empty
// string.
SectionQuery queryOf(const ActionPage& page) {
    const WizardState& st = page.state;
    SectionQuery q;
    q.categoryName = st.categoryName.value_or("");
    q.categoryDepth = st.categoryDepth;
    q.categoryByType = st.categoryByType;
    q.categoryTypeNumber = st.categoryTypeNumber;
    q.macrosCategory = st.macrosCategory;
    q.macroNamesCat = page.catalogue.internalVariable("MacroNamesCat");
    q.outputLetter = st.outputLetter;
    q.sectionCategory = st.sectionCategory;
    q.sectionPattern = st.sectionPattern;
    q.settingPattern = st.settingPattern;
    q.flags = st.selection.flags;
    return q;
}

}  // namespace

// With reset, the flags, duplicate marks, name boxes, status and action topic are dropped before
// the action is applied again. Without reset, they stay except where the action overwrites them.
void setAction(ActionPage& page, bool reset) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    st.actionOpen = true;
    showPage(page, page::Action);
    // History comments go with each change to the updater: none is pending.

    if (reset) {
        st.selection.flags = ActionFlags{};
        st.duplicateSectionsFound = st.duplicateSettingsFound = st.duplicatesReported = false;
        enableNameBoxes(page, false, false, false);
        s.setText(id::ActionStatus, "");
        page.topics.action.clear();
    }

    const int code = actionNumber(st.selection.action);
    if (const ActionInfo* info = actionInfo(st.selection.action)) {
        // The action's own flags replace whatever flags were there, reset or not.
        st.selection.flags = info->flags;
        switch (info->nameBox) {
        case NameBox::NewSection:
            enableNameBoxes(page, true, false, false);
            s.setText(id::NewSectionInput, "");
            break;
        case NameBox::Rename:
            // The alias check box is offered only for a formats category, and the alias choice is
            // cleared on every rename.
            enableNameBoxes(page, false, true, st.formatsCategory);
            s.setText(id::RenameSectionInput, "");
            if (st.formatsCategory) s.setChecked({id::SectionAliasCheck, page::Section}, false);
            st.selection.addFormatAlias = false;
            break;
        case NameBox::None:
            enableNameBoxes(page, false, false, false);
            break;
        }
    } else {
        enableNameBoxes(page, false, false, false);
    }

    // No action (or an unknown one) has no topic of its own: the page holds
    // the DefaultAlias setting.
    page.topics.action =
        actionInfo(st.selection.action) ? std::string(actionHelpId(code)) : page.settings.defaultAlias;
    const std::string description = actionDescription(code);
    // An empty description leaves the status line and the later pages' action texts as they were.
    if (!description.empty()) {
        s.setText(id::ActionStatus, description);
        for (int field :
             {id::SectionActionText, id::SettingActionText, id::IniActionText, id::FinishActionText})
            s.setText(field, description);
    }
}

void applyAction(ActionPage& page) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    // Later pages close first, so an apply that stops early leaves none of them open on old data.
    closeLaterPages(st);
    setAction(page, false);
    // With no action chosen nothing is loaded, and the previous load stays.
    if (st.selection.action == ActionCode::None) {
        s.setText(id::ActionStatus, "Action not selected yet.");
        return;
    }

    // The old records go only after nothing points into them any more.
    forgetFileRecords(st);
    // The list is emptied together with the records, so no row stands for an entry that is gone.
    s.listClear(id::SectionList);
    CategoryRequest request;
    request.startFile = page.startFile.value_or("");
    request.letter = fileLetter(st);
    request.getAllInis = page.settings.getAllInis;
    request.logIniChains = page.settings.logIniChains;
    const CatalogueForCategory catalogue(page.catalogue, st.categoryName.value_or(""), st.sectionCategory,
                                         st.suffixCategory);
    page.load = loadCategoryFiles(request, catalogue);

    s.setText(id::SectionStatus, "");
    SectionCandidates candidates = collectSectionCandidates(queryOf(page), *page.load);
    st.sectionEntries = std::move(candidates.entries);
    st.currentEntryCount = candidates.currentCount;
    // The duplicate marks accumulate across applies until a reset clears them.
    st.duplicateSectionsFound = st.duplicateSectionsFound || candidates.found.sections;
    st.duplicateSettingsFound = st.duplicateSettingsFound || candidates.found.settings;

    // Duplicates are reported once. The first apply that finds them switches to the matching merge
    // action and stops. The next apply clears the mark and goes on with the chosen action.
    // Sections are checked before settings, so with both duplicated MergeSect comes first.
    if (!st.duplicatesReported) {
        // setChecked delivers no event, so the radio button and the action are set together here.
        // setAction refreshes the page before the message replaces its description.
        auto stop = [&](ActionCode merge, int radio, const char* message) {
            st.selection.action = merge;
            s.setChecked(radio, true);
            setAction(page, false);
            s.setText(id::ActionStatus, message);
            st.duplicatesReported = true;
        };
        if (st.duplicateSectionsFound && st.selection.action != ActionCode::MergeSect) {
            stop(ActionCode::MergeSect, id::MergeSectRadio, "Duplicate sections found; Apply to fix.");
            return;
        }
        if (st.duplicateSettingsFound && st.selection.action != ActionCode::MergeSet) {
            stop(ActionCode::MergeSet, id::MergeSetRadio, "Duplicate settings found; Apply to fix.");
            return;
        }
    } else {
        st.duplicatesReported = false;
    }

    // The message replaces the action's description on the status line.
    if (page.load->empty()) {
        s.setText(id::ActionStatus, "No ini files found for the selected category.");
        return;
    }
    fillSectionList(page);
}

// Without entries, except for AddVNSect, the Section page stays closed and the action's own
// message, if it has one, is shown.
void fillSectionList(ActionPage& page, const std::optional<std::string>& preselect) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    s.listClear(id::SectionList);
    const ActionInfo* info = actionInfo(st.selection.action);
    if (st.sectionEntries.empty() && st.selection.action != ActionCode::AddVNSect) {
        if (info && info->noSectionsMessage) s.setText(id::ActionStatus, info->noSectionsMessage);
        st.sectionOpen = false;
        return;
    }

    st.sectionOpen = true;
    // Cleared so that no flags from an earlier section survive until a row is described.
    st.selection.sectionFlags = {};
    // An explicit preselect wins over the section chosen before. The match ignores case and takes
    // the first matching row.
    std::string wanted = preselect.value_or(st.selection.section);
    int preselected = -1;
    // The colours are worked out once for the list's background.
    const Rgb background = s.listBackground(id::SectionList);
    // The array is indexed by the RowColour value, so its order must match that of the enum.
    const std::optional<Rgb> colours[] = {rowColour(page.settings, RowColour::Default, background),
                                          rowColour(page.settings, RowColour::Invalid, background),
                                          rowColour(page.settings, RowColour::AvailableSection, background),
                                          rowColour(page.settings, RowColour::VariableName, background)};
    for (std::size_t i = 0; i < st.sectionEntries.size(); ++i) {
        const SectionEntry& e = st.sectionEntries[i];
        // The first currentEntryCount entries are the current ones; their colour and purpose are
        // worked out differently from the rest.
        const bool current = static_cast<int>(i) < st.currentEntryCount;
        const RowColour colour = sectionColour(e, current);
        const int row =
            s.listAppendRow(id::SectionList, {e.name, sectionPurpose(e, current, st.sectionCategory)},
                            colours[static_cast<int>(colour)]);
        // Default rows get no meaning, just as they get no colour.
        if (colour != RowColour::Default)
            s.listSetRowMeaning(id::SectionList, row, sectionColourMeaning(colour));
        if (preselected < 0 && !wanted.empty() && sameNoCase(e.name, wanted)) preselected = row;
    }
    s.setText(id::SectionHelpText, "");

    // For AddVNSect with no match, nothing is selected and the chosen section is cleared.
    // Otherwise row 0 stands in when no row matched.
    if (preselected < 0 && st.selection.action == ActionCode::AddVNSect) {
        st.selection.section.clear();
        st.sectionRow = -1;
    } else {
        const int row = preselected < 0 ? 0 : preselected;
        // Selecting the row describes it, through the list's selection event.
        s.listSelectRow(id::SectionList, row);
        s.listEnsureVisible(id::SectionList, row);
    }
    s.setText(id::SectionStatus, "");

    // A single row is taken at once, except in child mode and for AddVNSect and RenSect;
    // applySection may be unset, and then the row is only selected.
    const bool goOn = s.listRowCount(id::SectionList) == 1 && !page.childMode &&
                      st.selection.action != ActionCode::AddVNSect &&
                      st.selection.action != ActionCode::RenSect;
    if (goOn) s.listSelectRow(id::SectionList, 0);
    showPage(page, page::Section);
    if (goOn && page.applySection) page.applySection();
}

void describeSection(ActionPage& page, int row) {
    WizardState& st = page.state;
    // Rows outside the entries are ignored, so an event for a row the entries do not have changes
    // nothing.
    if (row < 0 || row >= static_cast<int>(st.sectionEntries.size())) return;
    const SectionEntry& entry = st.sectionEntries[row];
    const bool current = row < st.currentEntryCount;
    st.selection.section = entry.name;
    st.sectionRow = row;
    const SectionDescription d =
        describeSectionEntry(entry, current, st.selection.flags.showAll, st.sectionCategory);
    st.selection.sectionInfo = d.sectionInfo;
    // The purpose is read back from the list's second column, where fillSectionList wrote it.
    st.sectionPurpose = page.surface.listCellText(id::SectionList, row, 1);
    st.selection.sectionFlags = d.flags;
    // The section's help topic is built from the category letter and the chosen section name.
    page.topics.section = composeHelpAlias(st.categoryLetter, st.selection.section);
    page.surface.setText(id::SectionHelpText, d.sentence);
}

}  // namespace dudaz
