/*
 * Checks how sections are judged for the edit pages. sectionQualifies decides whether a section
 * may appear in an action's list and notes duplicates, and describeSectionEntry writes the
 * sentence about a section; the action table and the row colour words are looked up as well.
 * Records builds one baseline that qualifies: a Configs file section Options backed by a
 * fixed-name, fixed-key catalogue entry. Each parameterised case changes one or two fields through
 * its setUp lambda to test one rule. The tables run as gtest value-parameterised suites, with
 * PrintTo giving each case its title in failure output.
 */
#include "edit/sections.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "edit/actions.h"
#include "edit/settings.h"

namespace dudaz::testing {
namespace {

// Records built by hand: a catalogue section, a file section, a query.
struct Records {
    // Number 1, the number the type-list cases compare against.
    CategoryInfo configs;  // number 1
    // Number 3, given to an entry to place it in a macro category.
    CategoryInfo macros;   // number 3
    // As the description sentences show, entryKind 1 is fixed-name and 2 is variable-name;
    // keyKinds 1 is fixed keys, 2 is variable, 3 is both and 0 is none known.
    SectionInfo entry;     // fixed-name, fixed keys, in Configs
    IniFileInfo file;
    IniSectionInfo section;
    SectionQuery query;
    // False passes no file section, as for a section known only to the catalogue.
    bool useFile = true;
    // False leaves the section without a catalogue record, as for an unknown section or a macro.
    bool useEntry = true;

    Records() {
        configs.number = 1;
        macros.number = 3;
        entry.name = "Options";
        entry.category = &configs;
        entry.entryKind = 1;
        entry.keyKinds = 1;
        // A configuration file, where an unknown section has no settings, unlike one in a format
        // file.
        file.categoryNumber = filekind::Configs;
        section.name = "Options";
        section.file = &file;
        query.categoryName = "Configs";
        // The query starts at category Configs with no flags set, so the baseline qualifies.
        query.macroNamesCat = "MacroNames";
    }
    bool qualifies(DuplicatesFound& found) {
        // Relinked on every call so that a setUp clearing useEntry after construction is honoured.
        section.sectionInfo = useEntry ? &entry : nullptr;
        return sectionQualifies(query, useFile ? &section : nullptr, useEntry ? &entry : nullptr, found);
    }
};

struct QualifyCase {
    const char* title;
    std::function<void(Records&)> setUp;
    bool qualifies;
};

// gtest prints parameters on failure; this shows the case title instead of the raw bytes it prints
// for a struct it cannot print.
void PrintTo(const QualifyCase& c, std::ostream* out) { *out << c.title; }

class Qualification : public ::testing::TestWithParam<QualifyCase> {};

TEST_P(Qualification, DecidesWhatAnActionCanListAndNotesDuplicates) {
    Records r;
    // Each case starts from a fresh baseline and alters it.
    GetParam().setUp(r);
    DuplicatesFound found;
    EXPECT_EQ(r.qualifies(found), GetParam().qualifies);
}

const QualifyCase kQualifyCases[] = {
    {"an ordinary section", [](Records&) {}, true},
    {"end in any case", [](Records& r) { r.section.name = "END"; }, false},
    {"a catalogue section named end",
     [](Records& r) {
         // With no file section the name comes from the catalogue entry, and End is still refused,
         // as END is above.
         r.useFile = false;
         r.entry.name = "End";
     },
     false},
    {"a deleted section is only for restoring", [](Records& r) { r.section.name = ";Options"; }, false},
    {"restoring takes deleted sections",
     [](Records& r) {
         // A leading ; marks a deleted section, which only a restoring action lists.
         r.section.name = ";Options";
         r.query.flags.restoreSections = true;
     },
     true},
    {"restoring skips live sections", [](Records& r) { r.query.flags.restoreSections = true; }, false},
    {"merging sections needs a duplicate", [](Records& r) { r.query.flags.mergeSections = true; }, false},
    {"merging sections takes a duplicate",
     [](Records& r) {
         r.query.flags.mergeSections = true;
         // Merging sections lists only a section marked as duplicated.
         r.section.duplicated = true;
     },
     true},
    {"merging settings needs duplicated keys", [](Records& r) { r.query.flags.mergeSettings = true; }, false},
    {"another output",
     [](Records& r) {
         r.entry.outputs = "N";
         // outputs lists output letters. W is not among N, so the section is left out, while NW
         // below keeps it, and with no letter asked N passes.
         r.query.outputLetter = 'W';
     },
     false},
    {"its output",
     [](Records& r) {
         r.entry.outputs = "NW";
         r.query.outputLetter = 'W';
     },
     true},
    {"output unknown", [](Records& r) { r.entry.outputs = "N"; }, true},
    {"a single digit is no output list",
     [](Records& r) {
         // A lone digit is not read as output letters, so asking for W does not exclude the
         // section.
         r.entry.outputs = "1";
         r.query.outputLetter = 'W';
     },
     true},
    {"output 2 is never offered", [](Records& r) { r.entry.outputs = "2"; }, false},
    {"fixed name where a variable one is wanted", [](Records& r) { r.query.flags.varNameOnly = true; },
     false},
    {"suffix where a fixed name is wanted",
     [](Records& r) {
         // entryKind 2 is a variable-name entry, refused where only fixed names are wanted.
         r.entry.entryKind = 2;
         r.query.flags.fixedNameOnly = true;
     },
     false},
    {"fixed keys only where variable keys are wanted", [](Records& r) { r.query.flags.needVarKeys = true; },
     false},
    {"no keys known where settings are needed",
     [](Records& r) {
         r.entry.keyKinds = 0;
         // keyKinds 0 means no keys known, so there are no settings to offer.
         r.query.flags.needSettings = true;
     },
     false},
    {"a macro suffix has no settings",
     [](Records& r) {
         r.entry.category = &r.macros;
         r.entry.entryKind = 2;
         // In the macro category a variable-name entry with variable keys offers no settings,
         // while the fixed one below does.
         r.entry.keyKinds = 2;
         r.query.flags.needSettings = true;
     },
     false},
    {"a fixed macro section has settings",
     [](Records& r) {
         r.entry.category = &r.macros;
         r.query.flags.needSettings = true;
     },
     true},
    {"unknown section of a configuration file has no settings",
     [](Records& r) {
         r.useEntry = false;
         r.query.flags.needSettings = true;
     },
     false},
    {"unknown section of a format file has settings",
     [](Records& r) {
         r.useEntry = false;
         // The same unknown section qualifies for settings once its file is a format file.
         r.file.categoryNumber = filekind::Formats;
         r.query.flags.needSettings = true;
     },
     true},
    {"type list: another category",
     [](Records& r) {
         r.query.categoryByType = true;
         // By type list the category number must match: configs is 1, so 3 is refused and 1 is
         // accepted.
         r.query.categoryTypeNumber = 3;
     },
     false},
    {"type list: its category",
     [](Records& r) {
         r.query.categoryByType = true;
         r.query.categoryTypeNumber = 1;
     },
     true},
    {"tree: the file's own categories rule",
     [](Records& r) {
         r.entry.categories = {{"Configs"}};
         // The file section's own category list overrides the catalogue entry's.
         r.section.categories = {{"Other"}};
     },
     false},
    {"tree: the category in any case",
     [](Records& r) {
         // The category name matches the entry's list without regard to case.
         r.entry.categories = {{"CONFIGS", "Setup"}};
     },
     true},
    {"subcategory: invalid in this ini",
     [](Records& r) {
         r.query.categoryName = "Setup";
         // Depth 2 makes Setup a subcategory. A section marked invalid in this file is left out
         // even when it is listed under Setup.
         r.query.categoryDepth = 2;
         r.entry.categories = {{"Setup"}};
         r.section.invalid = true;
     },
     false},
    {"subcategory: listed under it",
     [](Records& r) {
         r.query.categoryName = "Setup";
         r.query.categoryDepth = 2;
         r.entry.categories = {{"Setup"}};
     },
     true},
    {"subcategory: no category list and no macro",
     [](Records& r) {
         r.query.categoryName = "Setup";
         // A subcategory takes a section only through its category list, or as a macro under the
         // macro names category.
         r.query.categoryDepth = 2;
     },
     false},
    {"subcategory: a macro outside the macro names",
     [](Records& r) {
         r.query.categoryName = "Setup";
         r.query.categoryDepth = 2;
         r.section.isMacro = true;
     },
     false},
    {"macro names take macros",
     [](Records& r) {
         r.query.categoryName = "macronames";
         r.query.categoryDepth = 2;
         r.query.macrosCategory = true;
         r.useEntry = false;
         // Lower-case macronames, with the query's macro names category spelled MacroNames and the
         // macros flag set, lets in a macro that has no catalogue record.
         r.section.isMacro = true;
     },
     true},
    {"subcategory: a catalogue section alone",
     [](Records& r) {
         r.query.categoryName = "Setup";
         r.query.categoryDepth = 2;
         // A catalogue section with no file section qualifies under a subcategory even without a
         // category list.
         r.useFile = false;
     },
     true},
    {"macros from the tree: no macro sections",
     [](Records& r) {
         r.query.macrosCategory = true;
         // Macros asked for from the tree refuse macro sections, while the same request by type
         // list, below, takes them.
         r.section.isMacro = true;
     },
     false},
    {"macros from the type list: macro sections",
     [](Records& r) {
         r.query.macrosCategory = true;
         r.query.categoryByType = true;
         r.query.categoryTypeNumber = 3;
         r.useEntry = false;
         r.section.isMacro = true;
     },
     true},
};

INSTANTIATE_TEST_SUITE_P(Rules, Qualification, ::testing::ValuesIn(kQualifyCases));

TEST(QualificationFindings, DuplicatesOfAQualifyingSectionAreNotedUnlessMerged) {
    Records r;
    // Both duplicate marks are set on a section that otherwise qualifies.
    r.section.duplicated = true;
    r.section.hasDuplicateSettings = true;
    DuplicatesFound found;
    ASSERT_TRUE(r.qualifies(found));
    EXPECT_TRUE(found.sections);
    EXPECT_TRUE(found.settings);

    // Merging sections stops duplicate sections from being noted but still notes duplicate
    // settings. A fresh DuplicatesFound keeps the earlier flags from carrying over.
    r.query.flags.mergeSections = true;
    DuplicatesFound merging;
    ASSERT_TRUE(r.qualifies(merging));
    EXPECT_FALSE(merging.sections);
    EXPECT_TRUE(merging.settings);

    // A section that does not qualify notes nothing.
    Records ended;
    // end in lower case fails, so its duplicate mark is not noted.
    ended.section.name = "end";
    ended.section.duplicated = true;
    DuplicatesFound none;
    EXPECT_FALSE(ended.qualifies(none));
    EXPECT_FALSE(none.sections);
}

struct SentenceCase {
    const char* title;
    std::function<void(Records&)> setUp;
    // True describes the file section; false describes the catalogue record alone.
    bool current;
    const char* sentence;
};

void PrintTo(const SentenceCase& c, std::ostream* out) { *out << c.title; }

class Description : public ::testing::TestWithParam<SentenceCase> {};

TEST_P(Description, SaysWhatTheSectionIs) {
    Records r;
    GetParam().setUp(r);
    r.section.sectionInfo = r.useEntry ? &r.entry : nullptr;
    // The candidate carries either the file section or the catalogue record, never both, to match
    // current.
    SectionCandidate entry{r.section.name, GetParam().current ? &r.section : nullptr,
                           GetParam().current ? nullptr : &r.entry};
    // The two flags say whether the section is in the current files; no extra record is passed.
    const SectionDescription d =
        describeSectionEntry(entry, GetParam().current, !GetParam().current, nullptr);
    // Compared whole, trailing space included.
    EXPECT_EQ(d.sentence, GetParam().sentence);
}

const SentenceCase kSentences[] = {
    {"fixed-name with fixed keys", [](Records&) {}, true,
     "Section is in current inis and is fixed-name with fixed keys "},
    {"catalogue only", [](Records& r) { r.entry.keyKinds = 3; }, false,
     "Section is not in any current inis and is fixed-name with both fixed and variable keys "},
    {"variable-name",
     [](Records& r) {
         r.entry.entryKind = 2;
         // Kinds 2 and 2 give variable-name with variable keys.
         r.entry.keyKinds = 2;
     },
     true, "Section is in current inis and is variable-name with variable keys "},
    {"a macro", [](Records& r) { r.useEntry = false; }, true, "Section is in current inis and is a macro "},
    {"unknown with settings but no help",
     [](Records& r) {
         r.useEntry = false;
         r.section.settingCount = 2;
         r.section.invalid = true;
     },
     true, "Section is in current inis and and is invalid in this ini "},
    {"deleted, duplicated, invalid settings",
     [](Records& r) {
         r.section.name = ";Options";
         r.section.duplicated = true;
         // Each mark adds its clause after the kind, in the order deleted, duplicate, invalid
         // settings.
         r.section.hasInvalidSettings = true;
     },
     true,
     "Section is in current inis and is fixed-name with fixed keys and is deleted and has a duplicate and "
     "has "
     "invalid settings "},
};

INSTANTIATE_TEST_SUITE_P(Sentences, Description, ::testing::ValuesIn(kSentences));

TEST(ActionTable, NamesLabelsAndMessages) {
    int labelled = 0;
    // Action codes run from 1 to actionCount; each must map back to its number and, through its
    // name, to its code.
    for (int n = 1; n <= actionCount; ++n) {
        const ActionInfo* info = actionInfo(static_cast<ActionCode>(n));
        ASSERT_NE(info, nullptr) << n;
        EXPECT_EQ(actionNumber(info->code), n);
        EXPECT_EQ(actionOfName(info->name), info->code);
        // Adds 1 for each action whose label is set.
        labelled += info->label != nullptr;
        // Every action but AddVNSect says why it has no sections.
        EXPECT_EQ(info->noSectionsMessage == nullptr, info->code == ActionCode::AddVNSect) << info->name;
    }
    EXPECT_EQ(labelled, 19);
    // Name lookup ignores case but needs the whole name, so Merge matches nothing.
    EXPECT_EQ(actionOfName("mergeset"), ActionCode::MergeSet);
    EXPECT_EQ(actionOfName("Merge"), std::nullopt);
    EXPECT_EQ(actionInfo(ActionCode::None), nullptr);
    // By number, 0 means no action chosen yet, and 22 gets the not-implemented text and the dummy
    // help id.
    EXPECT_STREQ(actionDescription(0), "Action not selected yet.");
    EXPECT_STREQ(actionDescription(22), "Action not implemented yet.");
    EXPECT_STREQ(actionHelpId(22), "IDH_Dummy");
    EXPECT_STREQ(actionDescription(5), "Add a new setting to one section.");
    // Spot checks of the table's flags and name box kind.
    EXPECT_TRUE(actionInfo(ActionCode::AddSect)->flags.showAll);
    EXPECT_TRUE(actionInfo(ActionCode::RenSet)->flags.needVarKeys);
    EXPECT_EQ(actionInfo(ActionCode::RenSect)->nameBox, NameBox::Rename);
}

// Each row colour of the Section and Setting lists is told in words, the
// same words for the same meaning in both lists; the default colour says
// nothing.
TEST(RowColourWords, NameWhatEachColourMeans) {
    const std::pair<RowColour, const char*> sections[] = {{RowColour::Default, ""},
                                                          {RowColour::Invalid, "invalid"},
                                                          {RowColour::AvailableSection, "not in the files"},
                                                          {RowColour::VariableName, "variable name"}};
    for (const auto& [colour, words] : sections)
        EXPECT_STREQ(sectionColourMeaning(colour), words) << static_cast<int>(colour);
    const std::pair<SettingColour, const char*> settings[] = {
        {SettingColour::Default, ""},
        {SettingColour::Invalid, "invalid"},
        {SettingColour::AvailableSetting, "not in the files"},
        {SettingColour::VariableKey, "variable name"}};
    for (const auto& [colour, words] : settings)
        EXPECT_STREQ(settingColourMeaning(colour), words) << static_cast<int>(colour);
    // System files get their own word, apart from the row colours.
    EXPECT_STREQ(systemFileMeaning, "system file");
}

}  // namespace
}  // namespace dudaz::testing
