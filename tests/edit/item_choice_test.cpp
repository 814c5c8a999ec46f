// Typed names, the choice of a file on the ini list and what each action
// asks of the chosen file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "edit/item_choice.h"
#include "edit/item_values.h"
#include "edit/names.h"
#include "edit/settings.h"

namespace dudaz::testing {
namespace {

struct NameCase {
    const char* typed;
    NameKind kind;
    bool acceptable;
    const char* name;  // after trimming, when acceptable
};

// Names are trimmed of blanks and tabs at both ends, so " Key " becomes "Key" and all-blank text
// is accepted as the empty name. A leading ';' is refused even behind blanks. Control characters
// such as 0x01, tab and 0x7f are refused inside a name. Section names refuse ']' but may hold '='
// or start with '['. Key names refuse '=', a leading '[' or '\\', yet may hold ']'.
TEST(TypedNames, AreTrimmedAndRefusedWhereTheReaderWouldMisreadThem) {
    const NameCase cases[] = {
        {"New", NameKind::Section, true, "New"},
        {" New", NameKind::Section, true, "New"},    // a leading blank makes a comment of the head
        {"Foo \t", NameKind::Section, true, "Foo"},  // never found again as Foo
        {"   ", NameKind::Section, true, ""},
        {";New", NameKind::Section, false, ""},  // born deleted
        {" ;New", NameKind::Section, false, ""},
        {"Ne]w", NameKind::Section, false, ""},
        {"A=B", NameKind::Section, true, "A=B"},
        {"[Key", NameKind::Section, true, "[Key"},
        {"Ne\x01w", NameKind::Section, false, ""},
        {"Key", NameKind::Key, true, "Key"},
        {" Key ", NameKind::Key, true, "Key"},
        {";Key", NameKind::Key, false, ""},
        {"Ke=y", NameKind::Key, false, ""},
        {"[Key", NameKind::Key, false, ""},
        {"\\Key", NameKind::Key, false, ""},
        {"Ke]y", NameKind::Key, true, "Ke]y"},
        {"Ke\ty", NameKind::Key, false, ""},
        {"Ke\x7fy", NameKind::Key, false, ""},
    };
    // The trimmed name is compared only for accepted rows, because nothing is asserted about the
    // name of a refused one. Quoting the typed text in the failure output makes leading and
    // trailing blanks visible.
    for (const NameCase& c : cases) {
        const NameCheck check = checkTypedName(c.typed, c.kind);
        EXPECT_EQ(check.acceptable, c.acceptable) << '"' << c.typed << '"';
        if (c.acceptable) {
            EXPECT_EQ(check.name, c.name) << '"' << c.typed << '"';
        }
    }
}

// One case for applySystemFileRule: the selected row (-1 for none), a system flag for each list
// row, whether system files are allowed, whether the choice is a copy source, and the row expected
// back.
struct RuleCase {
    const char* title;
    int selected;
    std::vector<bool> system;  // per list row, row 0 the internal default
    bool allow;
    bool copySource;
    int taken;
};

// Trace of the second case: row 1 is selected and rows 1 and 2 are system, so the choice moves
// down to row 3. When every row below is system, the choice stops on the last row even though it
// is system. Row 0 and -1 are treated as a start from row 1. Setting allow or copySource keeps a
// system row. With only row 0 present, the result is -1.
TEST(SystemFileRule, MovesTheChoiceDownOffSystemFiles) {
    const RuleCase cases[] = {
        {"an ordinary file stands", 1, {false, false, true}, false, false, 1},
        {"a system file moves down", 1, {false, true, true, false}, false, false, 3},
        {"only system files below: the last row", 1, {false, true, true}, false, false, 2},
        {"the last row stands even when system", 2, {false, false, true}, false, false, 2},
        {"allowed system files stand", 1, {false, true, false}, true, false, 1},
        {"a copy source may be a system file", 1, {false, true, false}, false, true, 1},
        {"the internal default takes row 1", 0, {false, false, false}, false, false, 1},
        {"the internal default skips system rows", 0, {false, true, false}, false, false, 2},
        {"no selection takes row 1", -1, {false, false}, false, false, 1},
        {"allowed: row 1 even when system", 0, {false, true, false}, true, false, 1},
        {"no file rows", 0, {false}, false, false, -1},
    };
    // The title is streamed so that a failure names the case that broke.
    for (const RuleCase& c : cases)
        EXPECT_EQ(applySystemFileRule(c.selected, c.system, c.allow, c.copySource), c.taken) << c.title;
}

// scopeText checks isSystem before comparing paths, and a non-empty scope comes before both.
// Otherwise the file path is compared with the start file path, case-sensitively, so "START.ini"
// and an empty start path give "Unknown".
TEST(ScopeText, NamesTheFilesPlaceInTheInstallation) {
    // tesselhome is set for this test so that "%tesselhome%" in the registry-style start path
    // expands to /opt/quillet and matches the file path.
    ScopedEnvironment env{{"tesselhome", "/opt/quillet"}};
    IniFileInfo file;
    file.path = "/opt/quillet/projects/start.ini";
    EXPECT_EQ(scopeText(file, "/opt/quillet/projects/start.ini"), "Current project only");
    // A start file from the registry keeps its environment reference.
    EXPECT_EQ(scopeText(file, "%tesselhome%/projects/start.ini"), "Current project only");
    EXPECT_EQ(scopeText(file, "/opt/quillet/projects/START.ini"), "Unknown");
    EXPECT_EQ(scopeText(file, ""), "Unknown");
    file.isSystem = true;
    EXPECT_EQ(scopeText(file, "/elsewhere.ini"), "System");
    file.scope = "Shared";
    EXPECT_EQ(scopeText(file, "/opt/quillet/projects/start.ini"), "Shared");
}

// Each of the three add codes is refined from the section's flags alone. Both key kinds give
// AddBKSet, variable keys alone give AddVKSet, and fixed keys alone or no flags give AddSet. A
// non-add action such as EditSet comes back unchanged.
TEST(AddSettingRefinement, FollowsTheSectionsKeyKinds) {
    SectionFlags both, variable, fixed;
    both.variableKeys = both.fixedKeys = true;
    variable.variableKeys = true;
    fixed.fixedKeys = true;
    for (ActionCode add : {ActionCode::AddSet, ActionCode::AddVKSet, ActionCode::AddBKSet}) {
        EXPECT_EQ(refineAddSetting(add, both), ActionCode::AddBKSet);
        EXPECT_EQ(refineAddSetting(add, variable), ActionCode::AddVKSet);
        EXPECT_EQ(refineAddSetting(add, fixed), ActionCode::AddSet);
        EXPECT_EQ(refineAddSetting(add, SectionFlags{}), ActionCode::AddSet);
    }
    EXPECT_EQ(refineAddSetting(ActionCode::EditSet, both), ActionCode::EditSet);
}

// One case for checkFileChoice: the action, whether the chosen file holds the item it works on,
// and the expected message, go-on flag and finish mode.
struct FileCase {
    ActionCode action;
    bool held;
    const char* message;
    bool goOn;
    FinishMode mode;
};

// Every name is filled in so that no case stops for a missing name. Delete, restore, rename, move
// and merge go on only when the item is held; otherwise they give a not-found message with
// FinishMode::None. The add and edit cases shown go on with held false. Moves go on with no
// message at all. ActionCode::None stops as not supported.
TEST(FileChoice, EachActionChecksTheChosenFile) {
    ChosenNames names;
    names.sectionInfoNamed = true;
    names.newSectionName = "NewSect";
    names.newSettingName = "NewKey";
    names.renamedSectionName = "Renamed";
    names.renamedSettingName = "RenamedKey";
    const FileCase cases[] = {
        {ActionCode::AddSect, false, "Adding fixed-name section in selected .ini file.", true,
         FinishMode::Content},
        {ActionCode::AddVNSect, false, "Adding variable-name section in selected .ini file.", true,
         FinishMode::Content},
        {ActionCode::AddSet, true, "Adding fixed-key setting to selected .ini file.", true,
         FinishMode::Value},
        {ActionCode::AddVKSet, false, "Adding variable-key setting to selected .ini file.", true,
         FinishMode::Value},
        {ActionCode::EditSect, false, "Editing full section in selected .ini file.", true,
         FinishMode::Content},
        {ActionCode::EditSet, false, "Changing value in selected .ini file.", true, FinishMode::Value},
        {ActionCode::DelSect, false, "Section.not found in selected .ini file.", false, FinishMode::None},
        {ActionCode::DelSect, true, "Deleting section from selected .ini file.", true, FinishMode::Content},
        {ActionCode::DelSet, false, "Setting.not found in selected .ini file.", false, FinishMode::None},
        {ActionCode::DelSet, true, "Deleting setting from selected .ini file.", true, FinishMode::Value},
        {ActionCode::RestSect, false, "Deleted section.not found in selected .ini file.", false,
         FinishMode::None},
        {ActionCode::RestSect, true, "Restoring deleted section in selected .ini file.", true,
         FinishMode::Content},
        {ActionCode::RestSet, false, "Deleted setting.not found in selected .ini file.", false,
         FinishMode::None},
        {ActionCode::RestSet, true, "Restoring deleted setting in selected .ini file.", true,
         FinishMode::Value},
        {ActionCode::RenSect, false, "Section.not found in selected .ini file.", false, FinishMode::None},
        {ActionCode::RenSect, true, "Renaming section in selected .ini file.", true, FinishMode::Content},
        {ActionCode::RenSet, false, "Setting.not found in selected .ini file.", false, FinishMode::None},
        {ActionCode::RenSet, true, "Renaming setting in selected .ini file.", true, FinishMode::Value},
        {ActionCode::MovSect, false, "Section.not found in selected .ini file.", false, FinishMode::None},
        {ActionCode::MovSect, true, nullptr, true, FinishMode::SectionMove},
        {ActionCode::MovSet, false, "Setting.not found in selected .ini file.", false, FinishMode::None},
        {ActionCode::MovSet, true, nullptr, true, FinishMode::SettingMove},
        {ActionCode::MergeSect, false, "Section.not found in selected .ini file.", false, FinishMode::None},
        {ActionCode::MergeSect, true, "Merging duplicated section in selected .ini file.", true,
         FinishMode::MergedContent},
        {ActionCode::MergeSet, false, "Setting.not found in selected .ini file.", false, FinishMode::None},
        {ActionCode::MergeSet, true, "Merging duplicated setting in selected .ini file.", true,
         FinishMode::MergeValues},
        {ActionCode::None, true, "Action not supported yet.", false, FinishMode::None},
    };
    // actionNumber labels each failure, with " held" added so the two rows for one action can be
    // told apart. A null expected message means the step must carry no message.
    for (const FileCase& c : cases) {
        const FileChoiceStep step = checkFileChoice(c.action, c.held, names);
        const int code = actionNumber(c.action);
        EXPECT_EQ(step.goOn, c.goOn) << code << (c.held ? " held" : "");
        EXPECT_EQ(step.mode, c.mode) << code;
        if (c.message) {
            EXPECT_STREQ(step.message, c.message) << code;
        } else {
            EXPECT_EQ(step.message, nullptr) << code;
        }
    }
}

// A default ChosenNames holds no names, so each action that needs a new name stops with its own
// message. The renames pass held as true so that the missing name, not a missing item, is what
// stops them.
TEST(FileChoice, MissingNamesStopTheActionsThatNeedThem) {
    const ChosenNames none;
    EXPECT_STREQ(checkFileChoice(ActionCode::AddSect, false, none).message,
                 "No new name for new fixed-name section.");
    EXPECT_STREQ(checkFileChoice(ActionCode::AddVNSect, false, none).message,
                 "No new name for new variable-name section.");
    EXPECT_STREQ(checkFileChoice(ActionCode::AddVKSet, false, none).message,
                 "No new name for new variable-key setting.");
    EXPECT_STREQ(checkFileChoice(ActionCode::RenSect, true, none).message,
                 "No new name for renamed section.");
    EXPECT_STREQ(checkFileChoice(ActionCode::RenSet, true, none).message, "No new name for renamed setting.");
}

// AddBKSet is reported as a fixed-key addition unless settingNameTyped marks the setting name as
// typed. In that case it is reported as a variable-key addition, still finishing on the value
// page.
TEST(FileChoice, AnAdditionOfEitherKeyKindIsTheKindOfItsName) {
    ChosenNames picked;
    picked.newSettingName = "Split";
    const FileChoiceStep fixed = checkFileChoice(ActionCode::AddBKSet, false, picked);
    EXPECT_TRUE(fixed.goOn);
    EXPECT_STREQ(fixed.message, "Adding fixed-key setting to selected .ini file.");

    ChosenNames typed = picked;
    typed.settingNameTyped = true;
    const FileChoiceStep variable = checkFileChoice(ActionCode::AddBKSet, false, typed);
    EXPECT_TRUE(variable.goOn);
    EXPECT_STREQ(variable.message, "Adding variable-key setting to selected .ini file.");
    EXPECT_EQ(variable.mode, FinishMode::Value);
}

// checkSectionForAction returns null when the section suits the action, and otherwise a message.
// AddSect needs a fixed-name section and RenSect a variable-name one. AddSet and AddBKSet refuse a
// macro, while EditSect accepts one.
TEST(SectionChoice, RefusesWhatTheActionCannotWorkOn) {
    SectionFlags variableName;
    variableName.variableName = true;
    SectionFlags fixedName;
    fixedName.fixedName = true;
    // Here a macro is a variable-name section flagged noKeysKnown.
    SectionFlags macro = variableName;
    macro.noKeysKnown = true;
    EXPECT_STREQ(checkSectionForAction(ActionCode::AddSect, variableName),
                 "Selected section is not fixed-name.");
    EXPECT_EQ(checkSectionForAction(ActionCode::AddSect, fixedName), nullptr);
    EXPECT_STREQ(checkSectionForAction(ActionCode::AddSet, macro), "Selected section is a macro.");
    EXPECT_STREQ(checkSectionForAction(ActionCode::AddBKSet, macro), "Selected section is a macro.");
    EXPECT_STREQ(checkSectionForAction(ActionCode::RenSect, fixedName),
                 "Selected section is not variable-name.");
    EXPECT_EQ(checkSectionForAction(ActionCode::EditSect, macro), nullptr);
    EXPECT_STREQ(checkSectionForAction(ActionCode::None, fixedName), "Action not selected yet.");
    // An ActionCode built by cast from a bare number gets the not-implemented message, unlike
    // None, which reports that no action is selected.
    EXPECT_STREQ(checkSectionForAction(static_cast<ActionCode>(22), fixedName),
                 "Action not implemented yet.");
}

// Empty outputs allow any letter. Otherwise the letter must appear in outputs, and a zero letter
// skips that filter. A '2' anywhere in outputs refuses every letter, zero included.
TEST(SettingOutputs, TwoIsNeverOfferedAndTheOutputLetterFilters) {
    SettingInfo s;
    EXPECT_TRUE(settingOutputsAllow(s, 'W'));
    s.outputs = "NW";
    EXPECT_TRUE(settingOutputsAllow(s, 'W'));
    EXPECT_FALSE(settingOutputsAllow(s, 'R'));
    EXPECT_TRUE(settingOutputsAllow(s, 0));
    s.outputs = "W2";
    EXPECT_FALSE(settingOutputsAllow(s, 'W'));
    EXPECT_FALSE(settingOutputsAllow(s, 0));
}

// What each change takes from the user: the value editor's text it writes, a
// value at all (a setting moved or copied to another file gets one there),
// or a section's whole text.
TEST(ActionInputs, EachChangeTakesWhatItsFinishPageOffers) {
    // writesTyped means the finish page writes the value editor's text. value means the action
    // takes a value at all, and sectionText means it takes a section's whole text.
    struct Row {
        ActionCode action;
        bool writesTyped, value, sectionText;
    };
    // MovFSet and CopySet take a value without writing typed text, and no row takes both a value
    // and section text.
    const Row rows[] = {
        {ActionCode::AddSect, false, false, true},  {ActionCode::AddVNSect, false, false, true},
        {ActionCode::AddSet, true, true, false},    {ActionCode::AddVKSet, true, true, false},
        {ActionCode::AddBKSet, true, true, false},  {ActionCode::EditSect, false, false, true},
        {ActionCode::EditSet, true, true, false},   {ActionCode::DelSect, false, false, true},
        {ActionCode::DelSet, false, false, false},  {ActionCode::RestSect, false, false, true},
        {ActionCode::RestSet, false, false, false}, {ActionCode::RenSect, false, false, true},
        {ActionCode::RenSet, false, false, false},  {ActionCode::MovSect, false, false, false},
        {ActionCode::MovSet, false, false, false},  {ActionCode::MovFSect, false, false, true},
        {ActionCode::MovFSet, false, true, false},  {ActionCode::CopySect, false, false, true},
        {ActionCode::CopySet, false, true, false},  {ActionCode::MergeSect, false, false, true},
        {ActionCode::MergeSet, true, true, false},
    };
    for (const Row& r : rows) {
        // SCOPED_TRACE adds the action's name from actionInfo to every failure inside this pass of
        // the loop.
        SCOPED_TRACE(actionInfo(r.action)->name);
        EXPECT_EQ(writesTypedValue(r.action), r.writesTyped);
        EXPECT_EQ(takesValue(r.action), r.value);
        EXPECT_EQ(takesSectionText(r.action), r.sectionText);
    }
    // ActionCode::None takes neither a value nor section text.
    EXPECT_FALSE(takesValue(ActionCode::None));
    EXPECT_FALSE(takesSectionText(ActionCode::None));
}

}  // namespace
}  // namespace dudaz::testing
