/*
 * Holds the fixed table of the twenty-one actions, one ActionInfo each, and answers lookups by
 * code, by number and by case-insensitive name. actionDescription and actionHelpId take a plain
 * int and give separate fallback texts for 0 and for numbers outside the table. Every lookup by
 * code indexes the table at code minus one, so the table's order must follow the enum.
 */
#include "edit/actions.h"

#include <array>

#include "base/nocase.h"
#include "base/platform.h"

namespace dudaz {

namespace {

using A = ActionCode;

// Builds an ActionFlags from a list of pointers to its bool members, each set to true. For
// example, flags(true, {&ActionFlags::needSettings}) gives showAll and needSettings true and every
// other flag false.
constexpr ActionFlags flags(bool showAll, std::initializer_list<bool ActionFlags::*> on) {
    ActionFlags f;
    f.showAll = showAll;
    for (bool ActionFlags::*member : on)
        f.*member = true;
    return f;
}

// These three messages are shared by several entries below, one per group of actions.
constexpr const char* addSetMessage = "No sections found where settings can be added or edited.";
constexpr const char* moveSectMessage = "No sections found to move or copy.";
constexpr const char* moveSetMessage = "No sections found where settings can be moved or copied.";

// Entry n-1 must hold code n: actionInfo, actionDescription and actionHelpId index by code minus
// one. Fields follow ActionInfo's order: code, name, label, description, help id, flags, name box,
// whether the setting page is used, and the no-sections message. AddVKSet and AddBKSet have a null
// label, so they have no radio button.
const std::array<ActionInfo, actionCount> kActions{{
    {A::AddSect, "AddSect", "Add new fixed-name section to file", "Add a new fixed-name section to one file.",
     "IDH_ZAddFNSection", flags(true, {&ActionFlags::fixedNameOnly, &ActionFlags::needSettings}),
     NameBox::None, false, "No fixed-name sections found that can be added."},
    {A::AddVNSect, "AddVNSect", "Add new variable-name section to file",
     "Add a new variable-name section to one file.", "IDH_ZAddVNSection",
     flags(false, {&ActionFlags::varNameOnly}), NameBox::NewSection, false, nullptr},
    {A::AddSet, "AddSet", "Add new setting to section", "Add a new setting to one section.",
     "IDH_ZAddSetting", flags(true, {&ActionFlags::addSetting, &ActionFlags::needSettings}), NameBox::None,
     true, addSetMessage},
    {A::AddVKSet, "AddVKSet", nullptr, "Add a new setting to one section.", "IDH_ZAddSetting",
     flags(true, {&ActionFlags::addSetting, &ActionFlags::needSettings}), NameBox::None, true, addSetMessage},
    {A::AddBKSet, "AddBKSet", nullptr, "Add a new setting to one section.", "IDH_ZAddSetting",
     flags(true, {&ActionFlags::addSetting, &ActionFlags::needSettings}), NameBox::None, true, addSetMessage},
    {A::EditSect, "EditSect", "Edit full section content", "Edit a full existing section in one file.",
     "IDH_ZEditSection", flags(false, {}), NameBox::None, false, "No sections found to edit."},
    {A::EditSet, "EditSet", "Edit one setting in section", "Edit an existing setting in one section.",
     "IDH_ZEditSetting", flags(false, {&ActionFlags::needSettings}), NameBox::None, true, addSetMessage},
    {A::DelSect, "DelSect", "Delete section from one file", "Delete an existing section from one file.",
     "IDH_ZDeleteSection", flags(false, {}), NameBox::None, false, "No sections found to delete."},
    {A::DelSet, "DelSet", "Delete setting from one section", "Delete an existing setting in one section.",
     "IDH_ZDeleteSetting", flags(false, {&ActionFlags::needSettings}), NameBox::None, true,
     "No sections found where settings can be deleted."},
    {A::RestSect, "RestSect", "Restore deleted section in one file", "Restore a deleted section in one file.",
     "IDH_ZRestoreSection", flags(false, {&ActionFlags::restoreSections}), NameBox::None, false,
     "No deleted sections found to restore."},
    {A::RestSet, "RestSet", "Restore deleted setting in one section",
     "Restore a deleted setting in one section.", "IDH_ZRestoreSetting",
     flags(false, {&ActionFlags::restoreSettings, &ActionFlags::needSettings}), NameBox::None, true,
     "No sections found where deleted settings can be restored."},
    {A::RenSect, "RenSect", "Rename variable-name section in one file",
     "Rename an existing variable-name section in one file.", "IDH_ZRenameVNSection",
     flags(false, {&ActionFlags::varNameOnly}), NameBox::Rename, false,
     "No variable-name sections found to rename."},
    {A::RenSet, "RenSet", "Rename variable-key setting in one section",
     "Rename an existing variable-key setting in one section.", "IDH_ZRenameVKSetting",
     flags(false, {&ActionFlags::needVarKeys, &ActionFlags::needSettings}), NameBox::None, true,
     "No sections found where variable-name settings can be renamed."},
    {A::MovSect, "MovSect", "Move section within one file", "Move an existing section within one file.",
     "IDH_ZMoveSectionWithin", flags(false, {}), NameBox::None, false, moveSectMessage},
    {A::MovSet, "MovSet", "Move setting within one section", "Move an existing setting within one section.",
     "IDH_ZMoveSettingWithin", flags(false, {&ActionFlags::needSettings}), NameBox::None, true,
     moveSetMessage},
    {A::MovFSect, "MovFSect", "Move section between files", "Move an existing section between two files.",
     "IDH_ZMoveSectionBetween", flags(false, {}), NameBox::None, false, moveSectMessage},
    {A::MovFSet, "MovFSet", "Move setting between files", "Move an existing setting between two files.",
     "IDH_ZMoveSettingBetween", flags(false, {&ActionFlags::needSettings}), NameBox::None, true,
     moveSetMessage},
    {A::CopySect, "CopySect", "Copy section between files",
     "Copy an existing section from one file to another.", "IDH_ZCopySection", flags(false, {}),
     NameBox::None, false, moveSectMessage},
    {A::CopySet, "CopySet", "Copy setting between files",
     "Copy an existing setting from one file to another.", "IDH_ZCopySetting",
     flags(false, {&ActionFlags::needSettings}), NameBox::None, true, moveSetMessage},
    {A::MergeSect, "MergeSect", "Merge duplicate sections in one file",
     "Merge duplicated sections in one file.", "IDH_ZMergeSections",
     flags(false, {&ActionFlags::mergeSections}), NameBox::None, false,
     "No duplicated sections found to merge."},
    {A::MergeSet, "MergeSet", "Merge duplicate settings in one section",
     "Merge duplicated settings in one section.", "IDH_ZMergeSettings",
     flags(false, {&ActionFlags::mergeSettings, &ActionFlags::needSettings}), NameBox::None, true,
     "No sections found where settings are duplicated."},
}};

}  // namespace

const ActionInfo* actionInfo(ActionCode code) {
    const int n = static_cast<int>(code);
    // Code 7 gives kActions[6], EditSet. None (0), and any value cast from outside 1..21, gives
    // nullptr.
    return n >= 1 && n <= actionCount ? &kActions[n - 1] : nullptr;
}

std::optional<ActionCode> actionOfNumber(int number) {
    // 0 is accepted and gives ActionCode::None, which has no table entry.
    if (number < 0 || number > actionCount) return std::nullopt;
    return static_cast<ActionCode>(number);
}

std::optional<ActionCode> actionOfName(std::string_view name) {
    // A linear, case-insensitive scan, so "editset" finds EditSet. None is not in the table and is
    // never returned.
    for (const ActionInfo& a : kActions)
        if (sameNoCase(a.name, name)) return a.code;
    return std::nullopt;
}

const char* actionDescription(int code) {
    // 0 and out-of-range codes get different texts.
    if (code == 0) return "Action not selected yet.";
    if (code < 0 || code > actionCount) return "Action not implemented yet.";
    return kActions[code - 1].description;
}

const char* actionHelpId(int code) {
    // 0 and out-of-range codes both get "IDH_Dummy".
    if (code <= 0 || code > actionCount) return "IDH_Dummy";
    return kActions[code - 1].helpId;
}

}  // namespace dudaz
