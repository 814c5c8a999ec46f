// The dialog's event table: which control event runs which page operation.
// Handlers are thin; each answers whether the toolkit should go on with its
// default processing of the event (true unless the event is consumed).
#include <optional>

#include "catalogue/catalogue.h"
#include "services/help.h"
#include "wizard/pages/child_manager.h"
#include "wizard/ids.h"
#include "wizard/pages/finish_page.h"
#include "wizard/pages/preferences_page.h"
#include "wizard/pages/start_page.h"
#include "wizard/search_field.h"
#include "wizard/wizard.h"

namespace dudaz {

namespace {

using K = UiEventKind;

// TextChanged and TextEnter both count, so a help topic is set by typing as well as by pressing
// Enter.
bool isText(const UiEvent& e) { return e.kind == K::TextChanged || e.kind == K::TextEnter; }
bool isClick(const UiEvent& e) { return e.kind == K::ButtonClicked; }
// Only the radio that becomes checked passes. An event with checked false is ignored, so a handler
// acts once per choice.
bool radioChecked(const UiEvent& e) { return e.kind == K::RadioSelected && e.checked; }

// Linear search of id::ActionRadios for the action code of a radio identifier. 0 means the
// identifier is not an action radio, so no action can use code 0. onEvent uses it to route events
// and onActionEvent to read the code.
int actionOfRadio(int identifier) {
    for (const auto& r : id::ActionRadios) {
        if (r.id == identifier) return r.action;
    }
    return 0;
}

}  // namespace

// Routes each control event to one page handler and returns that handler's answer: true lets the
// toolkit go on with its default processing, false consumes the event. The checks run in this
// order: DirTree, the shared identifiers, the action radio table, then the undo and search ranges,
// all before the switch. Identifiers caught by these checks need no case label.
bool Wizard::onEvent(const UiEvent& e) {
    // Nothing can be done before the controls exist.
    if (!surface_) return true;
    // While a child manager runs, nothing may apply a page or start a second
    // pick: the answer would land on a page that has moved on.
    if (childLink_.waiting && heldWhileWaiting(e)) return false;
    if (e.id == id::DirTree) return onStartEvent(e);
    // These identifiers are reused on several pages, so the identifier alone cannot tell which
    // handler is meant; the toolkit keeps the event.
    if (e.id == id::Status || e.id == id::Shared10199) return true;  // shared ids have no handler
    if (actionOfRadio(e.id) != 0) return onActionEvent(e);
    // The undo range goes to onHistoryEvent. The search range goes to onSearchEvent, a free
    // function that receives the wizard itself.
    if (e.id >= id::FirstUndoId && e.id <= id::LastUndoId) return onHistoryEvent(e);
    if (e.id >= id::FirstSearchId && e.id <= id::LastSearchId) return onSearchEvent(*this, e);
    switch (e.id) {
    case id::ProjectRadio:
    case id::TemplateRadio:
    case id::BrowseRadio:
    case id::ProjectChoice:
    case id::TemplateChoice:
    case id::ApplyFileButton:
    case id::StartHelpButton:
    case id::ChooseInstallationButton:
    case id::UseSampleButton:
        return onStartEvent(e);
    case id::TypeRadio:
    case id::CategoryRadio:
    case id::TypeChoice:
    case id::CategoryTree:
    case id::SectionMatchInput:
    case id::SettingMatchInput:
    case id::ApplySelectionsButton:
    case id::CategoryHelpButton:
        return onCategoryEvent(e);
    case id::ApplyActionButton:
    case id::ActionHelpButton:
        return onActionEvent(e);
    case id::SectionList:
    case id::NewSectionInput:
    case id::RenameSectionInput:
    case id::ApplySectionButton:
    case id::SectionHelpButton:
        return onSectionEvent(e);
    case id::SettingList:
    case id::SelectSettingButton:
    case id::NewSettingInput:
    case id::RenameSettingInput:
    case id::ApplySettingButton:
    case id::SettingHelpButton:
        return onSettingEvent(e);
    case id::IniList:
    case id::ApplyIniFileButton:
    case id::IniHelpButton:
        return onIniFileEvent(e);
    case id::FinishList:
    case id::SelectValueButton:
    case id::MoveUpButton:
    case id::MoveDownButton:
    case id::FinishActionButton:
    case id::FinishHelpButton:
        return onFinishEvent(e);
    // The finish page's two text boxes and its preview timer go to the same handler as the cases
    // above.
    case id::NewValueInput:
    case id::SectionContentInput:
    case id::PreviewTimer:
        return onFinishEvent(e);
    // Every other identifier, the colour pickers included, goes to onPreferencesEvent. It ignores
    // identifiers it does not know and returns true.
    default:
        return onPreferencesEvent(e);
    }
}

// The three radios choose where the start file comes from. A change in either choice box, or a new
// selection in the directory tree, reads the start file again, and the apply button commits it.
// Always returns true.
bool Wizard::onStartEvent(const UiEvent& e) {
    ControlSurface& s = *surface_;
    // chooseStartFile reads the current controls into start_. It runs on every source change and
    // again just before applying.
    auto choose = [&] { chooseStartFile(s, start_, projects_, catalogue_); };
    // Enables only the control for the chosen source and records the help topic that Help then
    // opens.
    auto radio = [&](bool projects, bool templates, bool browse, const char* topic) {
        s.enable(id::ProjectChoice, projects);
        s.enable(id::TemplateChoice, templates);
        s.enable(id::DirCtrl, browse);
        topics_.start = topic;
    };
    switch (e.id) {
    case id::ProjectRadio:
        if (radioChecked(e)) radio(true, false, false, "IDH_ZSelectProject");
        break;
    case id::TemplateRadio:
        if (radioChecked(e)) radio(false, true, false, "IDH_ZSelectStart");
        break;
    case id::BrowseRadio:
        if (radioChecked(e)) radio(false, false, true, "IDH_ZBrowseStart");
        break;
    case id::ProjectChoice:
    case id::TemplateChoice:
        if (e.kind == K::ChoiceChanged) choose();
        break;
    case id::DirTree:
        if (e.kind == K::TreeSelChanged) choose();
        break;
    case id::ApplyFileButton:
        if (isClick(e)) {
            // Reading the controls again here makes the applied file follow the controls as they
            // stand at the click.
            choose();
            // What the search listed came from the start file before.
            searchFilesChanged(*this);
            applyStartFile(s, state_, start_, catalogue_);
        }
        break;
    case id::StartHelpButton:
        if (isClick(e)) help(topics_.start);
        break;
    case id::ChooseInstallationButton:
        if (isClick(e)) chooseInstallationFolder();
        break;
    case id::UseSampleButton:
        // A refusal is on the status line.
        if (isClick(e) && !packagedSample_.empty()) static_cast<void>(useInstallation(packagedSample_));
        break;
    default:
        break;
    }
    return true;
}

// The two radios enable either the type choice or the category tree, never both. A change in the
// enabled control clears the chosen category name, records whether the choice was by type, and
// selects again. Returns false only while preselecting_ is set.
bool Wizard::onCategoryEvent(const UiEvent& e) {
    ControlSurface& s = *surface_;
    switch (e.id) {
    case id::TypeRadio:
        if (radioChecked(e)) {
            s.enable(id::TypeChoice, true);
            s.enable(id::CategoryTree, false);
        }
        break;
    case id::CategoryRadio:
        if (radioChecked(e)) {
            s.enable(id::TypeChoice, false);
            s.enable(id::CategoryTree, true);
        }
        break;
    case id::TypeChoice:
        if (e.kind == K::ChoiceChanged) {
            // The preselection makes its own selections and applies them once.
            if (preselecting_) return false;
            state_.categoryName.reset();
            state_.categoryByType = true;
            CategoryPage page = categoryPage();
            selectCategoryByType(page);
        }
        break;
    case id::CategoryTree:
        if (e.kind == K::TreeSelChanged || e.kind == K::TreeItemActivated) {
            if (preselecting_) return false;
            state_.categoryName.reset();
            state_.categoryByType = false;
            CategoryPage page = categoryPage();
            selectCategoryFromTree(page);
        }
        break;
    case id::SectionMatchInput:
        // The help topic follows the match box that was typed in last.
        if (isText(e)) topics_.category = "IDH_ZSectionMatch";
        break;
    case id::SettingMatchInput:
        if (isText(e)) topics_.category = "IDH_ZSettingMatch";
        break;
    case id::ApplySelectionsButton:
        if (isClick(e)) {
            CategoryPage page = categoryPage();
            // setAction(true) runs on the Action page only when applySelections reports success.
            if (applySelections(page)) {
                ActionPage actions = actionPage();
                setAction(actions, true);
            }
        }
        break;
    case id::CategoryHelpButton:
        if (isClick(e)) help(topics_.category);
        break;
    default:
        break;
    }
    return true;
}

// A checked action radio stores its code in state_.selection, clears the status line and calls
// setAction with false. The apply and help buttons are tested one after the other, not as
// alternatives.
bool Wizard::onActionEvent(const UiEvent& e) {
    ControlSurface& s = *surface_;
    if (int code = actionOfRadio(e.id); code != 0) {
        if (!radioChecked(e)) return true;
        state_.selection.action = static_cast<ActionCode>(code);
        // Which of the Section page's two name boxes the action needs;
        // setAction then settles both from the action table.
        std::optional<bool> newName, rename;
        // For codes not listed, both optionals stay empty and neither box's enabled state changes
        // here.
        switch (code) {
        case 1:   // AddSect
        case 6:   // EditSect
        case 8:   // DelSect
        case 14:  // MovSect
        case 16:  // MovFSect
            newName = false;
            rename = false;
            break;
        case 2:  // AddVNSect
            newName = true;
            rename = false;
            break;
        case 12:  // RenSect
            newName = false;
            rename = true;
            break;
        default:
            break;
        }
        if (newName) s.enable(id::NewSectionInput, *newName);
        if (rename) s.enable(id::RenameSectionInput, *rename);
        s.setText(id::ActionStatus, "");
        ActionPage page = actionPage();
        setAction(page, false);
        return true;
    }
    if (e.id == id::ApplyActionButton && isClick(e)) {
        ActionPage page = actionPage();
        applyAction(page);
    }
    if (e.id == id::ActionHelpButton && isClick(e)) help(topics_.action);
    return true;
}

// Selecting a row describes it. Activating a row describes it too; then, in a child manager, it
// answers the parent with the section in state_.selection and consumes the event. Outside a child
// manager it applies the section, as the apply button does.
bool Wizard::onSectionEvent(const UiEvent& e) {
    ControlSurface& s = *surface_;
    switch (e.id) {
    case id::SectionList:
        if (e.kind == K::ListItemSelected) {
            ActionPage page = actionPage();
            describeSection(page, e.row);
        } else if (e.kind == K::ListItemActivated) {
            ActionPage page = actionPage();
            describeSection(page, e.row);
            if (childMode_) {
                answerParent(state_.selection.section);
                return false;
            }
            SectionPage sections = sectionPage();
            applySection(sections);
        }
        break;
    case id::NewSectionInput:
        if (isText(e)) {
            // A typed name replaces any section picked in the list.
            s.listDeselect(id::SectionList);
            // Resetting the row to -1 together with the list's own selection keeps state_ and the
            // list in agreement.
            state_.sectionRow = -1;
            topics_.section = "IDH_ZAddVNSection";
        }
        break;
    case id::RenameSectionInput:
        if (isText(e)) topics_.section = "IDH_ZRenameVNSection";
        break;
    case id::ApplySectionButton:
        if (isClick(e)) {
            SectionPage page = sectionPage();
            applySection(page);
        }
        break;
    case id::SectionHelpButton:
        if (isClick(e)) help(topics_.section);
        break;
    default:
        break;
    }
    return true;
}

// Follows the section page's pattern: selecting describes, and activating describes and then
// either answers the parent or applies. The same page view serves both steps.
bool Wizard::onSettingEvent(const UiEvent& e) {
    ControlSurface& s = *surface_;
    switch (e.id) {
    case id::SettingList:
        if (e.kind == K::ListItemSelected) {
            SettingPage page = settingPage();
            describeSetting(page, e.row);
        } else if (e.kind == K::ListItemActivated) {
            SettingPage page = settingPage();
            describeSetting(page, e.row);
            if (childMode_) {
                answerParent(state_.selection.setting);
                return false;
            }
            applySetting(page);
        }
        break;
    case id::SelectSettingButton:
        // A child manager never starts a child of its own.
        if (isClick(e) && !childMode_) {
            SettingPage page = settingPage();
            pickSettingName(page);
        }
        break;
    case id::NewSettingInput:
        if (isText(e)) {
            s.listDeselect(id::SettingList);
            // As on the section page, typing a new name drops the list selection and sets
            // settingRow to -1.
            state_.settingRow = -1;
            topics_.setting = "IDH_ZAddVKSetting";
        }
        break;
    case id::RenameSettingInput:
        if (isText(e)) topics_.setting = "IDH_ZRenameVKSetting";
        break;
    case id::ApplySettingButton:
        if (isClick(e)) {
            SettingPage page = settingPage();
            applySetting(page);
        }
        break;
    case id::SettingHelpButton:
        if (isClick(e)) help(topics_.setting);
        break;
    default:
        break;
    }
    return true;
}

// Activating a list row applies the ini file only while state_.iniFileOpen is set. The apply
// button applies it in every case.
bool Wizard::onIniFileEvent(const UiEvent& e) {
    switch (e.id) {
    case id::IniList:
        if (e.kind == K::ListItemActivated && state_.iniFileOpen) {
            IniFilePage page = iniFilePage();
            applyIniFile(page);
        }
        break;
    case id::ApplyIniFileButton:
        if (isClick(e)) {
            IniFilePage page = iniFilePage();
            applyIniFile(page);
        }
        break;
    case id::IniHelpButton:
        if (isClick(e)) help(topics_.iniFile);
        break;
    default:
        break;
    }
    return true;
}

// One FinishPage view is built before the switch and shared by every branch, including events no
// branch handles.
bool Wizard::onFinishEvent(const UiEvent& e) {
    ControlSurface& s = *surface_;
    FinishPage page = finishPage();
    switch (e.id) {
    case id::FinishList:
        switch (e.kind) {
        case K::ListItemSelected:
            finishRowSelected(page, e.row);
            break;
        case K::ListItemActivated:
            // With exactly one entry, activating it starts an edit of its label instead of picking
            // it. editedRow and a cleared editedLabel are stored before the toolkit reports that
            // the edit has begun.
            if (state_.finishEntries.size() == 1) {
                // A single entry is edited in place rather than picked.
                finishEditing_.editedRow = e.row;
                finishEditing_.editedLabel.clear();
                s.listBeginLabelEdit(id::FinishList, e.row);
            } else {
                finishRowSelected(page, e.row);
            }
            break;
        case K::ListLabelEditBegun:
            // labelEditing stays true from the toolkit's begin event to its end event, whether or
            // not the edit was cancelled.
            finishEditing_.labelEditing = true;
            finishEditing_.editedRow = e.row;
            break;
        case K::ListLabelEditEnded:
            finishEditing_.labelEditing = false;
            // A cancelled edit carries no new text: the value chosen before
            // stays rather than being replaced by an empty one.
            if (!e.editCancelled) {
                finishEditing_.editedLabel = e.text;
                finishEditEnded(page);
            }
            break;
        default:
            break;
        }
        break;
    case id::SelectValueButton:
        // A child manager never starts the value picker, just as it never starts the setting
        // picker.
        if (isClick(e) && !childMode_) pickFinishValue(page);
        break;
    case id::MoveUpButton:
        if (isClick(e)) finishMoveUp(page);
        break;
    case id::MoveDownButton:
        if (isClick(e)) finishMoveDown(page);
        break;
    case id::FinishActionButton:
        if (isClick(e)) finishAction(page);
        break;
    case id::FinishHelpButton:
        if (isClick(e)) help(topics_.iniFile);
        break;
    case id::NewValueInput:
    case id::SectionContentInput:
        // Only TextChanged is handled here; TextEnter in these boxes changes nothing.
        if (e.kind == K::TextChanged) finishTextEdited(page);
        break;
    case id::PreviewTimer:
        // Each timer event refreshes the preview of the pending change.
        if (e.kind == K::TimerElapsed) previewFinishChange(page);
        break;
    default:
        break;
    }
    return true;
}

// Colour pickers are matched first through colourKeyOfPicker. Any event from a picker returns
// true, but only ColourChanged changes the setting. The history switch, the user name and the help
// button follow, and each change handler is passed topics_.preferences.
bool Wizard::onPreferencesEvent(const UiEvent& e) {
    ControlSurface& s = *surface_;
    if (auto key = colourKeyOfPicker(e.id)) {
        if (e.kind == K::ColourChanged) changeColour(s, settings_, *key, topics_.preferences);
        return true;
    }
    switch (e.id) {
    case id::HistoryCheck:
        if (e.kind == K::CheckClicked) changeHistorySwitch(s, settings_, topics_.preferences);
        break;
    case id::UserNameInput:
        if (isText(e)) changeUserName(s, settings_, topics_.preferences);
        break;
    case id::PreferencesHelpButton:
        if (isClick(e)) help(topics_.preferences);
        break;
    default:
        break;
    }
    return true;
}

// Serves the undo and redo buttons of both the Action page and the History page. The two redo
// buttons call the same redoLastUndo and differ only in the status identifier they pass. Selecting
// and activating a history row both pass the row to historyRowSelected.
bool Wizard::onHistoryEvent(const UiEvent& e) {
    HistoryPage page = historyPage();
    switch (e.id) {
    case id::UndoLastButton:
        if (isClick(e)) undoLastChange(page);
        break;
    case id::RedoButton:
        if (isClick(e)) redoLastUndo(page, id::ActionStatus);
        break;
    case id::UndoSelectedButton:
        if (isClick(e)) undoSelectedChange(page);
        break;
    case id::HistoryRedoButton:
        if (isClick(e)) redoLastUndo(page, id::HistoryStatus);
        break;
    case id::HistoryList:
        if (e.kind == K::ListItemSelected || e.kind == K::ListItemActivated) historyRowSelected(page, e.row);
        break;
    default:
        break;
    }
    return true;
}

}  // namespace dudaz
