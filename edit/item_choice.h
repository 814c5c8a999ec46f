#pragma once
// The checks made when a section, a setting or a file is chosen for an
// action, with the texts the next page shows and how the Finish page is to
// be prepared.
#include <string>

#include "edit/actions.h"
#include "edit/sections.h"

namespace dudaz {

/// What the section choice means for an action: the check, the texts for
/// the next page and the Setting page's name boxes.
struct SectionActionTexts {
    const char* actionText = "";
    const char* prompt = "";
    bool newSettingBox = false;
    bool renameSettingBox = false;
};

/// The refined add-setting action for a section's key kinds: AddSet, or
/// AddVKSet (variable keys only) or AddBKSet (both kinds). Other actions stay.
ActionCode refineAddSetting(ActionCode action, const SectionFlags& flags);

/// The texts of an action; nullptr for none and for codes out of range.
const SectionActionTexts* sectionActionTexts(ActionCode action);

/// The refusal of a section choice for the action, or nullptr when it
/// passes. The new variable-name section and the renamed name are checked by
/// the page (they need the name boxes).
const char* checkSectionForAction(ActionCode action, const SectionFlags& flags);

/// How the Finish page is prepared.
enum class FinishMode {
    None,           // not prepared
    Content,        // a whole section
    MergedContent,  // a section with its duplicates merged
    Value,          // one setting value
    SectionMove,    // order of the sections in the file
    SettingMove,    // order of the settings in the section
    MergeValues,    // the values of a duplicated setting
    SingleValue,    // the value moved or copied to another file
};

/// What the names typed or chosen before the file are.
struct ChosenNames {
    bool sectionInfoNamed = false;  // the section has a catalogue record with a name
    std::string newSectionName;
    std::string newSettingName;
    bool settingNameTyped = false;  // the new setting's name was typed, not picked
    std::string renamedSectionName;
    std::string renamedSettingName;
};

/// The outcome of choosing a file for an action that works on one file.
struct FileChoiceStep {
    bool goOn = false;
    const char* message = nullptr;  // replaces the status line; nullptr keeps it
    FinishMode mode = FinishMode::None;
    bool addContentLabel = false;  // "Add content of this section to file:" when the file lacks it
};

/// The checks of a file choice for every action but the moves and copies
/// between files. held: the file holds the item.
FileChoiceStep checkFileChoice(ActionCode action, bool held, const ChosenNames& names);

/// Whether the action moves or copies between two files.
bool isBetweenFiles(ActionCode action);
bool isSectionAction(ActionCode action);
/// Whether the change writes the value editor's text as the setting's value.
bool writesTypedValue(ActionCode action);
/// Whether the change takes a value: one it writes, or the one a setting
/// moved or copied to another file is given there.
bool takesValue(ActionCode action);
/// Whether the change takes a section's whole text: every section action
/// but the move within a file, which takes a position.
bool takesSectionText(ActionCode action);

/// Texts of the two steps of a move or copy between files.
struct BetweenFilesTexts {
    const char* notInSource;    // the chosen source lacks the item
    const char* inDestination;  // the chosen destination holds it already
    const char* destinationPrompt;
    const char* destinationRequest;
};
const BetweenFilesTexts* betweenFilesTexts(ActionCode action);

}  // namespace dudaz
