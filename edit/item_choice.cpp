/*
 * Decides, for each action code, what the section and file pages show and whether a chosen section
 * or file lets the action go on. Text rows are found by a linear search over one table.
 * checkFileChoice turns the action, whether the file holds the item and the chosen names into a
 * step that carries the FinishMode prepareFinish works from. The predicates build on one another:
 * takesValue combines writesTypedValue, isBetweenFiles and isSectionAction, and the last one rests
 * on actionInfo.
 */
#include "edit/item_choice.h"

namespace dudaz {

namespace {

// These two refusals are shared by checkFileChoice and betweenFilesTexts, so the same missing item
// gives the same message on every page.
constexpr const char* sectionNotFound = "Section.not found in selected .ini file.";
constexpr const char* settingNotFound = "Setting.not found in selected .ini file.";

struct TextRow {
    ActionCode code;
    SectionActionTexts texts;
};

// Codes without a row get nullptr from sectionActionTexts. The two trailing flags stay false
// unless given: only AddVKSet and AddBKSet open the new-setting box, and only RenSet opens the
// rename box.
constexpr TextRow textTable[] = {
    {ActionCode::AddSect, {"Add selected section to one file.", "Choose file in which to add section."}},
    {ActionCode::AddVNSect,
     {"Add new variable-name section to one file.", "Choose file in which to add section."}},
    {ActionCode::AddSet,
     {"Add a fixed-key setting to selected section in one file.",
      "Choose fixed-key setting to add from above list.", false, false}},
    {ActionCode::AddVKSet,
     {"Add a variable-key setting to selected section in one file.",
      "Pick from list or enter name for new setting below.", true, false}},
    {ActionCode::AddBKSet,
     {"Add a fixed or variable-key setting to selected section in one file.",
      "Pick from list or enter name for new setting below.", true, false}},
    {ActionCode::EditSect,
     {"Edit full existing section in one file.", "Choose file in which to edit section."}},
    {ActionCode::EditSet,
     {"Edit a setting in selected section in one file.", "Choose setting to edit from above list."}},
    {ActionCode::DelSect,
     {"Delete selected section from one file.", "Choose file from which to delete section."}},
    {ActionCode::DelSet,
     {"Delete a setting from selected section in one file.", "Choose setting to delete from above list."}},
    {ActionCode::RestSect,
     {"Restore selected section in one file.", "Choose file in which to restore section."}},
    {ActionCode::RestSet,
     {"Restore a setting from selected section in one file.", "Choose setting to restore from above list."}},
    {ActionCode::RenSect,
     {"Rename a variable-name section in one file.", "Choose file in which to rename section."}},
    {ActionCode::RenSet,
     {"Rename a variable-key setting in selected section in one file.",
      "Choose setting to rename, and enter new name below.", false, true}},
    {ActionCode::MovSect,
     {"Move selected section within one file.", "Choose file in which to move section."}},
    {ActionCode::MovSet,
     {"Move a setting within the selected section in one file.",
      "Choose setting to move within its section from above list."}},
    {ActionCode::MovFSect,
     {"Move selected section from one file to another.", "Choose file from which to move section."}},
    {ActionCode::MovFSet,
     {"Move a setting from one file to another.", "Choose setting to move to another file from above list."}},
    {ActionCode::CopySect,
     {"Copy selected section from one file to another.", "Choose file from which to copy section."}},
    {ActionCode::CopySet,
     {"Copy a setting from one file to another.", "Choose setting to copy to another file from above list."}},
    {ActionCode::MergeSect,
     {"Merge duplicated sections in one file.", "Choose file in which to merge duplicated section."}},
    {ActionCode::MergeSet,
     {"Merge duplicated setting in selected section in one file.",
      "Choose setting to merge from above list."}},
};

}  // namespace

// Only the three add-setting codes are refined, and the result follows the flags alone. For
// example, AddSet on a section with both variableKeys and fixedKeys becomes AddBKSet; a section
// with neither flag gives AddSet.
ActionCode refineAddSetting(ActionCode action, const SectionFlags& f) {
    if (action != ActionCode::AddSet && action != ActionCode::AddVKSet && action != ActionCode::AddBKSet)
        return action;
    if (f.variableKeys && f.fixedKeys) return ActionCode::AddBKSet;
    if (f.variableKeys) return ActionCode::AddVKSet;
    return ActionCode::AddSet;
}

const SectionActionTexts* sectionActionTexts(ActionCode action) {
    // The first row whose code matches wins.
    for (const TextRow& row : textTable)
        if (row.code == action) return &row.texts;
    return nullptr;
}

const char* checkSectionForAction(ActionCode action, const SectionFlags& f) {
    // Zero means no action has been chosen yet; numbers below zero or above actionCount are
    // refused before the switch looks at the flags.
    const int code = actionNumber(action);
    if (code == 0) return "Action not selected yet.";
    if (code > actionCount || code < 0) return "Action not implemented yet.";
    switch (action) {
    case ActionCode::AddSect:
        return f.fixedName ? nullptr : "Selected section is not fixed-name.";
    case ActionCode::AddSet:
    case ActionCode::AddVKSet:
    case ActionCode::AddBKSet:
        // A section with no known keys refuses every kind of add-setting action.
        return f.noKeysKnown ? "Selected section is a macro." : nullptr;
    case ActionCode::RenSect:
        return f.variableName ? nullptr : "Selected section is not variable-name.";
    // All other actions pass here; their checks come with the file choice.
    default:
        return nullptr;
    }
}

bool isBetweenFiles(ActionCode a) {
    return a == ActionCode::MovFSect || a == ActionCode::MovFSet || a == ActionCode::CopySect ||
           a == ActionCode::CopySet;
}

bool isSectionAction(ActionCode a) {
    // A code without an ActionInfo is not taken as a section action.
    const ActionInfo* info = actionInfo(a);
    return info && !info->usesSettingPage;
}

bool writesTypedValue(ActionCode a) {
    switch (a) {
    case ActionCode::AddSet:
    case ActionCode::AddVKSet:
    case ActionCode::AddBKSet:
    case ActionCode::EditSet:
    case ActionCode::MergeSet:
        return true;
    default:
        return false;
    }
}

// A move or copy between files takes a value only when it is not a section action;
// writesTypedValue covers the actions that write the editor's text.
bool takesValue(ActionCode a) { return writesTypedValue(a) || (isBetweenFiles(a) && !isSectionAction(a)); }

// MovSect is excluded because the move within a file takes a position, not a text.
bool takesSectionText(ActionCode a) { return isSectionAction(a) && a != ActionCode::MovSect; }

FileChoiceStep checkFileChoice(ActionCode action, bool held, const ChosenNames& n) {
    // A stop never goes on and never prepares a page, so its mode is always None.
    auto stop = [](const char* message) { return FileChoiceStep{false, message, FinishMode::None, false}; };
    auto go = [](const char* message, FinishMode mode, bool addLabel = false) {
        return FileChoiceStep{true, message, mode, addLabel};
    };
    // An addition of either kind of key is the one its name says: a typed
    // name is a variable key, a picked one a fixed key.
    if (action == ActionCode::AddBKSet)
        action = n.settingNameTyped ? ActionCode::AddVKSet : ActionCode::AddSet;
    switch (action) {
    case ActionCode::AddSect:
        if (!n.sectionInfoNamed) return stop("No new name for new fixed-name section.");
        // Only AddSect, AddVNSect and EditSect ask for the content label.
        return go("Adding fixed-name section in selected .ini file.", FinishMode::Content, true);
    case ActionCode::AddVNSect:
        if (n.newSectionName.empty()) return stop("No new name for new variable-name section.");
        return go("Adding variable-name section in selected .ini file.", FinishMode::Content, true);
    case ActionCode::AddSet:
        // Adding and editing a setting do not check held, because the file may lack the setting.
        return go("Adding fixed-key setting to selected .ini file.", FinishMode::Value);
    case ActionCode::AddVKSet:
        if (n.newSettingName.empty()) return stop("No new name for new variable-key setting.");
        return go("Adding variable-key setting to selected .ini file.", FinishMode::Value);
    case ActionCode::EditSect:
        return go("Editing full section in selected .ini file.", FinishMode::Content, true);
    case ActionCode::EditSet:
        return go("Changing value in selected .ini file.", FinishMode::Value);
    case ActionCode::DelSect:
        // Deleting, restoring, renaming, moving and merging all need the item in the chosen file
        // before anything else is checked.
        if (!held) return stop(sectionNotFound);
        return go("Deleting section from selected .ini file.", FinishMode::Content);
    case ActionCode::DelSet:
        if (!held) return stop(settingNotFound);
        return go("Deleting setting from selected .ini file.", FinishMode::Value);
    case ActionCode::RestSect:
        if (!held) return stop("Deleted section.not found in selected .ini file.");
        return go("Restoring deleted section in selected .ini file.", FinishMode::Content);
    case ActionCode::RestSet:
        if (!held) return stop("Deleted setting.not found in selected .ini file.");
        return go("Restoring deleted setting in selected .ini file.", FinishMode::Value);
    case ActionCode::RenSect:
        if (!held) return stop(sectionNotFound);
        // held is tested first, so a file lacking the section reports it as not found even when no
        // new name was given.
        if (n.renamedSectionName.empty()) return stop("No new name for renamed section.");
        return go("Renaming section in selected .ini file.", FinishMode::Content);
    case ActionCode::RenSet:
        if (!held) return stop(settingNotFound);
        if (n.renamedSettingName.empty()) return stop("No new name for renamed setting.");
        return go("Renaming setting in selected .ini file.", FinishMode::Value);
    case ActionCode::MovSect:
        if (!held) return stop(sectionNotFound);
        // The moves pass nullptr, so the current status line stays.
        return go(nullptr, FinishMode::SectionMove);
    case ActionCode::MovSet:
        if (!held) return stop(settingNotFound);
        return go(nullptr, FinishMode::SettingMove);
    case ActionCode::MergeSect:
        if (!held) return stop(sectionNotFound);
        return go("Merging duplicated section in selected .ini file.", FinishMode::MergedContent);
    case ActionCode::MergeSet:
        if (!held) return stop(settingNotFound);
        return go("Merging duplicated setting in selected .ini file.", FinishMode::MergeValues);
    // Codes with no case here, such as the moves and copies between files, stop with this message.
    default:
        return stop("Action not supported yet.");
    }
}

const BetweenFilesTexts* betweenFilesTexts(ActionCode action) {
    // Static storage keeps the returned pointers valid after the call returns.
    static constexpr BetweenFilesTexts movFSect{
        sectionNotFound, "Section.already exists in destination .ini.",
        "Choose file to which to move section.", "Select destination ini for moved section."};
    static constexpr BetweenFilesTexts movFSet{settingNotFound, "Setting.already exists in destination .ini.",
                                               "Choose file to which to move setting.",
                                               "Select destination ini for moved setting."};
    static constexpr BetweenFilesTexts copySect{
        sectionNotFound, "Section.already exists in destination .ini.",
        "Choose file to which to copy section.", "Select destination ini for copied section."};
    static constexpr BetweenFilesTexts copySet{settingNotFound, "Setting.already exists in destination .ini.",
                                               "Choose file to which to copy setting.",
                                               "Select destination ini for copied setting."};
    switch (action) {
    case ActionCode::MovFSect:
        return &movFSect;
    case ActionCode::MovFSet:
        return &movFSet;
    case ActionCode::CopySect:
        return &copySect;
    case ActionCode::CopySet:
        return &copySet;
    default:
        return nullptr;
    }
}

}  // namespace dudaz
