#pragma once
// The twenty-one changes the manager makes, with what each needs from the
// section and setting lists.
#include <optional>
#include <string_view>

namespace dudaz {

enum class ActionCode {
    None = 0,
    AddSect = 1,
    AddVNSect = 2,
    AddSet = 3,
    AddVKSet = 4,
    AddBKSet = 5,
    EditSect = 6,
    EditSet = 7,
    DelSect = 8,
    DelSet = 9,
    RestSect = 10,
    RestSet = 11,
    RenSect = 12,
    RenSet = 13,
    MovSect = 14,
    MovSet = 15,
    MovFSect = 16,
    MovFSet = 17,
    CopySect = 18,
    CopySet = 19,
    MergeSect = 20,
    MergeSet = 21,
};

constexpr int actionCount = 21;

/// What an action asks of the section and setting lists.
struct ActionFlags {
    bool showAll = false;  // offer catalogue sections that are in no file
    bool addSetting = false;
    bool varNameOnly = false;
    bool fixedNameOnly = false;
    bool needVarKeys = false;
    bool restoreSections = false;
    bool restoreSettings = false;
    bool mergeSections = false;
    bool mergeSettings = false;
    bool needSettings = false;
    friend bool operator==(const ActionFlags&, const ActionFlags&) = default;
};

/// Which of the Section page's name boxes the action opens.
enum class NameBox { None, NewSection, Rename };

struct ActionInfo {
    ActionCode code;
    const char* name;   // as the command line spells it
    const char* label;  // radio button text; nullptr without a button
    const char* description;
    const char* helpId;
    ActionFlags flags;
    NameBox nameBox;
    bool usesSettingPage;
    const char* noSectionsMessage;  // when no section qualifies
};

/// The table entry of an action; nullptr for None and for codes out of range.
const ActionInfo* actionInfo(ActionCode code);
/// The action of a number; nullopt outside 0 .. 21.
std::optional<ActionCode> actionOfNumber(int number);
/// The action of a name (any case); nullopt when none has it.
std::optional<ActionCode> actionOfName(std::string_view name);

inline int actionNumber(ActionCode code) { return static_cast<int>(code); }

/// The description of a code, or what is shown for none and for an unknown one.
const char* actionDescription(int code);
/// The help id of a code, "IDH_Dummy" for none and for an unknown one.
const char* actionHelpId(int code);

}  // namespace dudaz
