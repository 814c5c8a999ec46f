// The steps from one choice to the next and the change request made from a
// selection: every refusal with the message the program shows, and what a
// step that passes fixes.
#include "edit/selection.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/arena.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"

namespace dudaz {
namespace {

// Records built by hand: a fixed-name section with one fixed key, a
// variable-name section with variable keys, files of the chain.
struct Records {
    // Declared first so that it is destroyed last, after the SectionInfo records whose settings
    // lists are appended through it.
    Arena arena;
    CategoryInfo configs;
    SectionInfo options;  // fixed-name, fixed keys: Encoding
    // The one catalogue key, shared by options and both.
    SettingInfo encoding;
    // Named Map by the constructor; used wherever a variable-name section with variable keys is
    // needed.
    SectionInfo fonts;  // variable-name, variable keys
    // keyKinds 3, so chooseSection turns an AddSet on it into AddBKSet.
    SectionInfo both;   // fixed-name, fixed and variable keys: Encoding
    // Named start, in folder /p; the usual source file.
    IniFileInfo start;
    // Named b; used as a second file and as the destination.
    IniFileInfo shared;
    // Lies under a system folder and is marked isSystem, the flag checkSystemFile tests.
    IniFileInfo system;
    IniSectionInfo optionsRecord;

    Records() {
        configs.number = 1;
        encoding.name = "Encoding";
        options.name = "Options";
        options.category = &configs;
        options.entryKind = 1;
        options.keyKinds = 1;
        // One pointer appended, so Options offers Encoding only.
        options.settings.append(arena, &encoding, 1);
        fonts.name = "Map";
        fonts.category = &configs;
        fonts.entryKind = 2;
        fonts.keyKinds = 2;
        both.name = "Both";
        both.category = &configs;
        both.entryKind = 1;
        both.keyKinds = 3;
        both.settings.append(arena, &encoding, 1);
        start.name = "start";
        start.path = "/p/start.ini";
        shared.name = "b";
        shared.path = "/p/b.ini";
        system.name = "c";
        system.path = "/q/system/c.ini";
        system.isSystem = true;
        optionsRecord.name = "Options";
        optionsRecord.file = &start;
        optionsRecord.sectionInfo = &options;
    }

    // A list row for a section from the catalogue alone: with no file section it is not current.
    SectionCandidate row(const SectionInfo& info) const { return {std::string(info.name), nullptr, &info}; }
};

// Runs the first step from an empty Selection. A refusal is reported as a test failure and an
// empty Selection returned, so the caller goes on without crashing.
Selection selectionFor(ActionCode action) {
    Result<Selection> s = chooseAction(Selection{}, action);
    EXPECT_TRUE(s.ok()) << s.message();
    return s ? *s : Selection{};
}

TEST(ChooseAction, RefusesNoActionAndTakesTheTableFlags) {
    // No action, and a code past the table, are refused with the page's texts.
    EXPECT_EQ(chooseAction({}, ActionCode::None).message(), "Action not selected yet.");
    EXPECT_EQ(chooseAction({}, static_cast<ActionCode>(actionCount + 1)).message(),
              "Action not implemented yet.");
    const Result<Selection> add = chooseAction({}, ActionCode::AddSect);
    ASSERT_TRUE(add.ok());
    EXPECT_EQ(add->action, ActionCode::AddSect);
    // A passing step copies the action's flags from the table.
    EXPECT_EQ(add->flags, actionInfo(ActionCode::AddSect)->flags);
}

// A section step: the action, the row (none, the fixed-name Options, the
// variable-name Map, or a row without a catalogue record), the typed names.
enum class Row { None, Options, Map, Unknown, Both };

// One section step: the expected refusal text, or else the section and action taken.
struct SectionCase {
    const char* title;
    ActionCode action;
    Row row;
    const char* typedNew;
    const char* typedRename;
    // When true, AddSet becomes AddVKSet or AddBKSet according to the section's key kinds; when
    // false the action given is kept.
    bool refine;
    const char* refusal;  // nullptr: passes
    const char* section;  // the section name taken
    ActionCode taken;     // the action after the step
};

void PrintTo(const SectionCase& c, std::ostream* out) { *out << c.title; }

class SectionStep : public ::testing::TestWithParam<SectionCase> {};

TEST_P(SectionStep, TakesTheSectionOrRefusesWithThePagesMessage) {
    const SectionCase& c = GetParam();
    Records r;
    // No file section and no catalogue record, so AddSet reads this row as a macro and refuses it.
    SectionCandidate unknown{"Mystery", nullptr, nullptr};
    SectionCandidate row;
    switch (c.row) {
    case Row::Options:
        row = r.row(r.options);
        break;
    case Row::Map:
        row = r.row(r.fonts);
        break;
    case Row::Both:
        row = r.row(r.both);
        break;
    case Row::Unknown:
        row = unknown;
        break;
    case Row::None:
        break;
    }
    SectionChoice choice;
    // The pointer to the local row is only needed during chooseSection.
    choice.entry = c.row == Row::None ? nullptr : &row;
    choice.typedNewName = c.typedNew;
    choice.typedRename = c.typedRename;
    // Always asked for, so that a rename can be checked to keep it as addFormatAlias.
    choice.formatAlias = true;
    choice.refineAddition = c.refine;
    const Result<Selection> s = chooseSection(selectionFor(c.action), choice);
    if (c.refusal) {
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.message(), c.refusal);
        return;
    }
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(s->section, c.section);
    EXPECT_EQ(s->action, c.taken);
    // A new section's name is also kept in names.newSectionName, trimmed, so "  Mine " gives Mine.
    if (c.action == ActionCode::AddVNSect) {
        EXPECT_EQ(s->names.newSectionName, c.section);
    }
    // A rename keeps the old name as the section and puts the typed name apart, in
    // names.renamedSectionName.
    if (c.action == ActionCode::RenSect) {
        EXPECT_EQ(s->names.renamedSectionName, "NewName");
        EXPECT_TRUE(s->addFormatAlias);
    }
}

// Typed names for new or renamed sections are trimmed first. A blank name is refused with a
// message for each action, and a leading ; or a ] is unacceptable.
const SectionCase kSectionCases[] = {
    {"no row", ActionCode::EditSect, Row::None, "", "", true, "Select section before proceeding.", "",
     ActionCode::None},
    {"a fixed-name section to add", ActionCode::AddSect, Row::Options, "", "", true, nullptr, "Options",
     ActionCode::AddSect},
    {"a variable-name section is no fixed-name one", ActionCode::AddSect, Row::Map, "", "", true,
     "Selected section is not fixed-name.", "", ActionCode::None},
    {"settings are not added to a macro", ActionCode::AddSet, Row::Unknown, "", "", true,
     "Selected section is a macro.", "", ActionCode::None},
    {"an addition to variable keys is AddVKSet", ActionCode::AddSet, Row::Map, "", "", true, nullptr, "Map",
     ActionCode::AddVKSet},
    {"an addition to both kinds is AddBKSet", ActionCode::AddSet, Row::Both, "", "", true, nullptr, "Both",
     ActionCode::AddBKSet},
    {"a named addition stays as named", ActionCode::AddVKSet, Row::Options, "", "", false, nullptr, "Options",
     ActionCode::AddVKSet},
    {"a typed new section name wins over the row", ActionCode::AddVNSect, Row::Options, "  Mine ", "", true,
     nullptr, "Mine", ActionCode::AddVNSect},
    {"a new section typed without a row", ActionCode::AddVNSect, Row::None, "Mine", "", true, nullptr, "Mine",
     ActionCode::AddVNSect},
    {"a new section's row name", ActionCode::AddVNSect, Row::Map, "", "", true, nullptr, "Map",
     ActionCode::AddVNSect},
    {"a new section named by a fixed-name row", ActionCode::AddVNSect, Row::Options, "", "", true,
     "Selected section is not variable-name.", "", ActionCode::None},
    {"a new section without a name", ActionCode::AddVNSect, Row::None, "   ", "", true,
     "Name needed for new section.", "", ActionCode::None},
    {"a new section born deleted", ActionCode::AddVNSect, Row::None, ";Mine", "", true,
     "Name contains unacceptable characters.", "", ActionCode::None},
    {"a rename of a variable-name section", ActionCode::RenSect, Row::Map, "", "NewName", true, nullptr,
     "Map", ActionCode::RenSect},
    {"a fixed-name section is not renamed", ActionCode::RenSect, Row::Options, "", "NewName", true,
     "Selected section is not variable-name.", "", ActionCode::None},
    {"a renamed name with a ]", ActionCode::RenSect, Row::Map, "", "a]b", true,
     "Name contains unacceptable characters.", "", ActionCode::None},
    {"a rename without a name", ActionCode::RenSect, Row::Map, "", " ", true,
     "Name needed for renamed section.", "", ActionCode::None},
};

INSTANTIATE_TEST_SUITE_P(Table, SectionStep, ::testing::ValuesIn(kSectionCases));

// The lookup counts its calls; with no file in the selection, each of the three requests below
// asks the catalogue.
TEST(SectionNamed, TakesTheFilesRecordElseTheCataloguesWhenTheActionOffersIt) {
    Records r;
    int asked = 0;
    // Returns a lookup that always answers the given record; asked is shared by reference across
    // all lookups.
    const auto catalogue = [&](const SectionInfo* answer) {
        return [&asked, answer](std::string_view) {
            ++asked;
            return answer;
        };
    };
    // An unknown name gets the same refusal as a section the action may not take from the
    // catalogue.
    EXPECT_EQ(sectionNamed(selectionFor(ActionCode::AddSect), "Nowhere", catalogue(nullptr)).message(),
              "Section not in current files.");
    // EditSect offers no catalogue section.
    EXPECT_EQ(sectionNamed(selectionFor(ActionCode::EditSect), "Options", catalogue(&r.options)).message(),
              "Section not in current files.");
    const Result<NamedSection> found =
        sectionNamed(selectionFor(ActionCode::AddSect), "Options", catalogue(&r.options));
    ASSERT_TRUE(found.ok()) << found.message();
    // Found in the catalogue, not in the files, so it is not current.
    EXPECT_FALSE(found->current);
    EXPECT_EQ(found->entry.catalogueRecord, &r.options);
    // All three calls asked, EditSect included, even though it then refuses.
    EXPECT_EQ(asked, 3);
}

// A setting step after the section Options (fixed key Encoding) or Map
// (variable keys).
struct SettingCase {
    const char* title;
    ActionCode action;
    bool fixedKeys;        // Options, else Map
    const char* row;       // nullptr: no row picked
    const char* typedNew;  // the new name box
    const char* typedRename;
    // nullptr: passes.
    const char* refusal;
    const char* setting;  // taken
    bool typed;           // the new name was typed
    bool known;           // the catalogue knows the setting
};

void PrintTo(const SettingCase& c, std::ostream* out) { *out << c.title; }

class SettingStep : public ::testing::TestWithParam<SettingCase> {};

// Runs the section step for Options when fixedKeys is true, else for Map.
Selection afterSection(Records& r, ActionCode action, bool fixedKeys) {
    SectionCandidate row = r.row(fixedKeys ? r.options : r.both);
    if (!fixedKeys) row = r.row(r.fonts);
    SectionChoice choice;
    choice.entry = &row;
    // False keeps the action as given, so an AddSet test stays AddSet.
    choice.refineAddition = false;
    Result<Selection> s = chooseSection(selectionFor(action), choice);
    EXPECT_TRUE(s.ok()) << s.message();
    return s ? *s : Selection{};
}

TEST_P(SettingStep, TakesTheSettingOrRefusesWithThePagesMessage) {
    const SettingCase& c = GetParam();
    Records r;
    // A null row name becomes empty; the middle field is fixed, and no catalogue record is given.
    SettingCandidate row{c.row ? c.row : "", "x", nullptr};
    SettingChoice choice;
    // Null when no row is picked; a row with an empty name is refused the same way.
    choice.row = c.row ? &row : nullptr;
    choice.typedNewName = c.typedNew;
    choice.typedRename = c.typedRename;
    const Result<Selection> s = chooseSetting(afterSection(r, c.action, c.fixedKeys), choice);
    if (c.refusal) {
        ASSERT_FALSE(s.ok());
        EXPECT_EQ(s.message(), c.refusal);
        return;
    }
    ASSERT_TRUE(s.ok()) << s.message();
    EXPECT_EQ(s->setting, c.setting);
    // Set only when the name came from the new name box.
    EXPECT_EQ(s->names.settingNameTyped, c.typed);
    // Only Encoding under Options has a catalogue record here.
    EXPECT_EQ(s->settingInfo != nullptr, c.known);
    if (c.action == ActionCode::RenSet) {
        EXPECT_EQ(s->names.renamedSettingName, "Renamed");
    }
}

// A typed new name is trimmed and beats the row. = and a leading ; are unacceptable, and a rename
// needs a row to take its old name from.
const SettingCase kSettingCases[] = {
    {"a row", ActionCode::EditSet, true, "Encoding", "", "", nullptr, "Encoding", false, true},
    {"no row", ActionCode::EditSet, true, nullptr, "", "", "Select setting before proceeding.", "", false,
     false},
    {"a row without a name", ActionCode::EditSet, true, "", "", "", "Select setting before proceeding.", "",
     false, false},
    {"a typed name wins over the row", ActionCode::AddVKSet, false, "Arial", " Verdana ", "", nullptr,
     "Verdana", true, false},
    {"the row's name when none is typed", ActionCode::AddVKSet, false, "Arial", "", "", nullptr, "Arial",
     false, false},
    {"a new setting without a name", ActionCode::AddVKSet, false, nullptr, "  ", "",
     "Name needed for new setting.", "", false, false},
    {"a new setting with an =", ActionCode::AddBKSet, true, nullptr, "A=B", "",
     "Name contains unacceptable characters.", "", false, false},
    {"a rename without a row", ActionCode::RenSet, false, nullptr, "", "Renamed",
     "Select setting to rename from list.", "", false, false},
    {"a rename without a name", ActionCode::RenSet, false, "Arial", "", " ",
     "Name needed for renamed setting.", "", false, false},
    {"a renamed name born deleted", ActionCode::RenSet, false, "Arial", "", ";Renamed",
     "Name contains unacceptable characters.", "", false, false},
    {"a rename", ActionCode::RenSet, false, "Arial", "", "Renamed", nullptr, "Arial", false, false},
};

INSTANTIATE_TEST_SUITE_P(Table, SettingStep, ::testing::ValuesIn(kSettingCases));

// dudazcli names the setting: the same step, the names mapped as the pages
// would take them.
struct NamedSettingCase {
    const char* title;
    ActionCode action;
    bool fixedKeys;
    const char* name;
    const char* refusal;
    const char* setting;
    bool typed;
};

// chooseSettingNamed takes one name and decides whether it stands for a list row or for a typed
// key.
TEST(ChooseSettingNamed, MapsTheNameToARowOrATypedKey) {
    // For fixed keys, a known key is picked and an unknown one refused after the blank and
    // character checks. Variable keys are always typed. With both kinds, a known key is picked and
    // an unknown one typed. For restoring, Split, ;Split and ;=Split all become ;=Split.
    const NamedSettingCase cases[] = {
        {"a fixed key to add", ActionCode::AddSet, true, "Encoding", nullptr, "Encoding", false},
        {"a key the catalogue does not know", ActionCode::AddSet, true, "Other",
         "No such setting in the catalogue for this section.", "", false},
        {"an unknown key is checked first", ActionCode::AddSet, true, ";Other",
         "Name contains unacceptable characters.", "", false},
        {"an unknown key without a name", ActionCode::AddSet, true, " ", "Name needed for new setting.", "",
         false},
        {"a variable key is always typed", ActionCode::AddVKSet, false, "Arial", nullptr, "Arial", true},
        {"a known key of both kinds is picked", ActionCode::AddBKSet, true, "Encoding", nullptr, "Encoding",
         false},
        {"an unknown key of both kinds is typed", ActionCode::AddBKSet, true, "Width", nullptr, "Width",
         true},
        {"a deleted setting without its mark", ActionCode::RestSet, true, "Split", nullptr, ";=Split", false},
        {"a deleted setting with ;", ActionCode::RestSet, true, ";Split", nullptr, ";=Split", false},
        {"a deleted setting with ;=", ActionCode::RestSet, true, ";=Split", nullptr, ";=Split", false},
    };
    for (const NamedSettingCase& c : cases) {
        Records r;
        Selection section = afterSection(r, c.action, c.fixedKeys);
        // The section step never yields Both here, so the AddBKSet cases point the selection at it
        // directly, where Encoding is known and Width is not.
        if (c.action == ActionCode::AddBKSet) section.sectionInfo = &r.both;
        const Result<Selection> s = chooseSettingNamed(section, c.name, "");
        if (c.refusal) {
            // A case that passes by mistake shows passed instead of an empty message.
            EXPECT_EQ(s.ok() ? std::string("passed") : s.message(), c.refusal) << c.title;
            continue;
        }
        ASSERT_TRUE(s.ok()) << c.title << ": " << s.message();
        EXPECT_EQ(s->setting, c.setting) << c.title;
        EXPECT_EQ(s->names.settingNameTyped, c.typed) << c.title;
    }
}

// Only an editing step on a setting is refused when no file has the item.
TEST(CheckItemKnown, RefusesASettingNoFileHasUnlessAddedOrTyped) {
    Records r;
    ItemValues unknown;
    ItemValues known;
    known.known = true;
    Selection edit = afterSection(r, ActionCode::EditSet, true);
    edit.setting = "Nothing";
    // EditSet is refused when known is false and passes when it is true.
    EXPECT_EQ(checkItemKnown(edit, unknown).message(), "No such setting in current .ini files.");
    EXPECT_TRUE(checkItemKnown(edit, known).ok());
    // Additions, typed names and section actions pass without a known item.
    EXPECT_TRUE(checkItemKnown(afterSection(r, ActionCode::AddSet, true), unknown).ok());
    Selection typed = afterSection(r, ActionCode::AddVKSet, false);
    typed.names.settingNameTyped = true;
    EXPECT_TRUE(checkItemKnown(typed, unknown).ok());
    EXPECT_TRUE(checkItemKnown(afterSection(r, ActionCode::EditSect, true), unknown).ok());
}

TEST(CheckSystemFile, RefusesASystemFileUnlessAllowedOrCopiedFrom) {
    Records r;
    // Refused only when both flags are false and the file is a system file; the message names the
    // file as c.
    EXPECT_EQ(checkSystemFile(r.system, false, false).message(),
              "File c is a system file; AllowSysIniSelect is off in the manager settings.");
    EXPECT_TRUE(checkSystemFile(r.system, true, false).ok());
    EXPECT_TRUE(checkSystemFile(r.system, false, true).ok());
    // A file not marked as system passes with both flags off.
    EXPECT_TRUE(checkSystemFile(r.start, false, false).ok());
}

struct FileCase {
    const char* title;
    ActionCode action;
    // The file already holds the section or setting.
    bool held;
    const char* refusal;
    const char* message;  // the .ini File page's status on success
    FinishMode mode;
    bool addContentLabel;
};

TEST(ChooseFile, ChecksWhatTheActionAsksOfTheFile) {
    const FileCase cases[] = {
        {"a section to delete is not there", ActionCode::DelSect, false,
         "Section.not found in selected .ini file.", nullptr, FinishMode::None, false},
        {"a section to delete", ActionCode::DelSect, true, nullptr,
         "Deleting section from selected .ini file.", FinishMode::Content, false},
        {"a section to add where it is not", ActionCode::AddSect, false, nullptr,
         "Adding fixed-name section in selected .ini file.", FinishMode::Content, true},
        {"a section to add where it is", ActionCode::AddSect, true, nullptr,
         "Adding fixed-name section in selected .ini file.", FinishMode::Content, false},
        {"a move", ActionCode::MovSect, true, nullptr, nullptr, FinishMode::SectionMove, false},
    };
    // DelSect needs the section in the file. AddSect passes either way but asks for the content
    // label only when the file lacks the section, and a move gets SectionMove with no status
    // message.
    for (const FileCase& c : cases) {
        Records r;
        Selection s = afterSection(r, c.action, true);
        // Typed in lower case. AddSect takes Options, the catalogue's spelling, while other
        // actions keep options.
        s.section = "options";  // as typed; an addition takes the catalogue's spelling
        const Result<FileChosen> f = chooseFile(s, &r.start, c.held);
        if (c.refusal) {
            EXPECT_EQ(f.ok() ? std::string("passed") : f.message(), c.refusal) << c.title;
            continue;
        }
        ASSERT_TRUE(f.ok()) << c.title << ": " << f.message();
        // A null message is compared as empty text.
        EXPECT_STREQ(f->message ? f->message : "", c.message ? c.message : "") << c.title;
        EXPECT_EQ(f->selection.mode, c.mode) << c.title;
        EXPECT_EQ(f->selection.addContentLabel, c.addContentLabel) << c.title;
        EXPECT_EQ(f->selection.file, &r.start) << c.title;
        EXPECT_EQ(f->selection.section, c.action == ActionCode::AddSect ? "Options" : "options") << c.title;
    }
    Records r;
    // A null file is refused.
    EXPECT_EQ(chooseFile(afterSection(r, ActionCode::EditSect, true), nullptr, true).message(),
              "Cannot find selected .ini file.");
}

TEST(ChooseFile, TakesTheTypedNameOfANewSetting) {
    Records r;
    Result<Selection> s =
        chooseSetting(afterSection(r, ActionCode::AddVKSet, false), {nullptr, "Verdana", ""});
    ASSERT_TRUE(s.ok()) << s.message();
    const Result<FileChosen> f = chooseFile(*s, &r.shared, false);
    ASSERT_TRUE(f.ok()) << f.message();
    // The typed name carries through to the file step, which then finishes with a value.
    EXPECT_EQ(f->selection.setting, "Verdana");
    EXPECT_EQ(f->selection.mode, FinishMode::Value);
}

TEST(BetweenFiles, TheSourceHoldsTheItemAndTheDestinationDoesNot) {
    Records r;
    const Selection copy = afterSection(r, ActionCode::CopySect, true);
    // The source has to hold the section.
    EXPECT_EQ(chooseSource(copy, &r.start, false).message(), "Section.not found in selected .ini file.");
    const Result<Selection> source = chooseSource(copy, &r.start, true);
    ASSERT_TRUE(source.ok()) << source.message();
    // The destination has to lack it.
    EXPECT_EQ(chooseDestination(*source, &r.shared, true).message(),
              "Section.already exists in destination .ini.");
    // The source file itself is refused as destination, even though held is false.
    EXPECT_EQ(chooseDestination(*source, &r.start, false).message(),
              "Section.already exists in destination .ini.");
    const Result<Selection> both = chooseDestination(*source, &r.shared, false);
    ASSERT_TRUE(both.ok()) << both.message();
    // Both files are kept: file is the source and destination is the other.
    EXPECT_EQ(both->file, &r.start);
    EXPECT_EQ(both->destination, &r.shared);
    EXPECT_EQ(both->mode, FinishMode::Content);
    // A setting-level move gets the same checks, with Setting in the messages.
    const Selection move = afterSection(r, ActionCode::MovFSet, true);
    EXPECT_EQ(chooseSource(move, &r.start, false).message(), "Setting.not found in selected .ini file.");
    EXPECT_EQ(chooseDestination(*chooseSource(move, &r.start, true), &r.shared, true).message(),
              "Setting.already exists in destination .ini.");
}

TEST(MoveRowsBy, RefusesNoMoveAndAMovePastTheEnds) {
    FinishPlan plan;
    // Two rows at file positions 3 and 7; the item to move is row 0.
    plan.entries = {{"A", ""}, {"B", ""}};
    plan.positions = {3, 7};
    plan.finishRow = 0;
    // A move of 0 rows is refused.
    EXPECT_EQ(moveRowsBy(plan, 0).message(), "Item not moved.");
    // From row 0, +2 goes past the end and -1 before the start; the message counts rows from 1.
    EXPECT_EQ(moveRowsBy(plan, 2).message(), "Cannot move the item 2 rows: it is row 1 of 2.");
    EXPECT_EQ(moveRowsBy(plan, -1).message(), "Cannot move the item -1 rows: it is row 1 of 2.");
    const Result<MoveRows> down = moveRowsBy(plan, 1);
    ASSERT_TRUE(down.ok());
    // Row indexes are returned, not file positions.
    EXPECT_EQ(down->from, 0);
    EXPECT_EQ(down->to, 1);
}

TEST(MakeChangeRequest, TakesTheSelectionThePlanAndWhatWasTyped) {
    Records r;
    Selection s = afterSection(r, ActionCode::EditSet, true);
    s.setting = "Encoding";
    s.file = &r.shared;
    FinishPlan plan;
    plan.entries = {{"UTF-8", ""}};
    plan.currentValue = "UTF-8";
    // The proposed value, and the previous one from the plan.
    Result<ChangeRequest> request = makeChangeRequest(s, plan, {});
    ASSERT_TRUE(request.ok()) << request.message();
    EXPECT_EQ(request->value, "UTF-8");
    EXPECT_EQ(request->previousValue, "UTF-8");
    // The file is named by the IniFileInfo's name and path, and the third field stays empty.
    EXPECT_EQ(request->file, (ChangeFile{"b", "/p/b.ini", {}}));
    // A typed value.
    FinishInput typed;
    typed.value = "UTF-16";
    // A typed value replaces the proposed one, while section and setting come from the selection.
    request = makeChangeRequest(s, plan, typed);
    ASSERT_TRUE(request.ok());
    EXPECT_EQ(request->value, "UTF-16");
    EXPECT_EQ(request->section, "Options");
    EXPECT_EQ(request->setting, "Encoding");
    // An editor left empty is no value; an empty value given on purpose is one.
    typed.value = "";
    // An empty typed value counts as a value unless emptyValueIsNoChoice says the editor was
    // merely left empty.
    EXPECT_TRUE(makeChangeRequest(s, plan, typed).ok());
    typed.emptyValueIsNoChoice = true;
    EXPECT_EQ(makeChangeRequest(s, plan, typed).message(), "Select value to use for this setting.");
    // A merge needs a value picked.
    Selection merge = afterSection(r, ActionCode::MergeSet, true);
    FinishPlan list = plan;
    // In list mode a merge has no value until editorValue picks one of the entries.
    list.listMode = true;
    list.entries.push_back({"UTF-16", ""});
    EXPECT_EQ(makeChangeRequest(merge, list, {}).message(), "Select value to use for this setting.");
    list.editorValue = "UTF-16";
    EXPECT_EQ(makeChangeRequest(merge, list, {})->value, "UTF-16");
}

TEST(MakeChangeRequest, MovesRenamesAndRestores) {
    Records r;
    FinishPlan plan;
    plan.entries = {{"A", ""}, {"B", ""}, {"C", ""}};
    // Row indexes map to these file positions, so row 0 is position 2 and row 2 is position 9.
    plan.positions = {2, 4, 9};
    FinishInput moved;
    moved.fromRow = 0;
    moved.toRow = 2;
    const Result<ChangeRequest> move =
        makeChangeRequest(afterSection(r, ActionCode::MovSet, true), plan, moved);
    ASSERT_TRUE(move.ok());
    EXPECT_EQ(move->fromPosition, 2u);
    EXPECT_EQ(move->toPosition, 9u);

    Selection rename = afterSection(r, ActionCode::RenSet, false);
    rename.setting = "Arial";
    rename.names.renamedSettingName = "Helvetica";
    // The new name comes from names.renamedSettingName.
    EXPECT_EQ(makeChangeRequest(rename, plan, {})->newName, "Helvetica");

    Selection restore = afterSection(r, ActionCode::RestSet, true);
    restore.setting = ";Split";
    // The restore mark is written as ;= even when it is given as ;.
    EXPECT_EQ(makeChangeRequest(restore, plan, {})->setting, ";=Split");

    Selection content = afterSection(r, ActionCode::EditSect, true);
    FinishPlan text;
    text.contentMode = true;
    text.entries = {{"[Options]\nA=1\n", ""}};
    text.preparedContent = "[Options]\nA=1\n";
    // With no edited content, the prepared content is sent.
    EXPECT_EQ(makeChangeRequest(content, text, {})->content, "[Options]\nA=1\n");
    FinishInput edited;
    edited.content = "[Options]\nA=2\n";
    const Result<ChangeRequest> edit = makeChangeRequest(content, text, edited);
    // Edited content is sent, with the prepared content kept alongside it.
    EXPECT_EQ(edit->content, "[Options]\nA=2\n");
    EXPECT_EQ(edit->preparedContent, "[Options]\nA=1\n");
}

TEST(HistoryOptions, TheSettingsUnlessAsked) {
    // The arguments are the settings' switch, an asked switch, the settings' user, an asked user,
    // and the time. nullopt leaves the settings' value, and the time passes through.
    const HistoryOptions fromSettings = historyOptions(true, std::nullopt, "me", std::nullopt, 5);
    EXPECT_TRUE(fromSettings.on);
    EXPECT_EQ(fromSettings.user, "me");
    EXPECT_EQ(fromSettings.now, 5);
    // Asked values override both the switch and the user.
    const HistoryOptions asked = historyOptions(true, false, "me", std::string("ci"), 5);
    EXPECT_FALSE(asked.on);
    EXPECT_EQ(asked.user, "ci");
}

}  // namespace
}  // namespace dudaz
