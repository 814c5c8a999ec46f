// The Section, Setting and .ini File pages, driven through the fake surface
// from the Action page to the door of the Finish page, on a chain of four
// files: the start file (A), a project file (B) and two system files (C, D).
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "chain/category_files.h"
#include "wizard/wizard_harness.h"

namespace dudaz::testing {
namespace {

// Logging is off, and the colours that rowColour reports come from here. kSystem, kDefault and
// kAvailable below repeat the SystemIni, ProgramDefault and AvailableSetting values, so a change
// to either side must be made to both. open() appends extra sections to this text, so the colours
// stay in force.
constexpr const char* kSettings = R"(; manager settings
[Logging]
UseLog=No
[Colors]
AvailableSetting=rgb(0,128,0)
VariableNameKey=rgb(0,0,255)
ProgramDefault=rgb(128,0,128)
SystemIni=rgb(0,128,128)
)";

// The catalogue for the single category Configs. Fonts and Both are listed in VKSections, so
// adding a setting to them becomes AddVKSet and AddBKSet. Spare is in no file, yet its two keys
// are offered with the defaults one and two. Hidden is never offered because its outputs are 2.
// Encoding's ASCII shows up as the Internal default row. Scope b supplies the label "Shared by the
// projects".
constexpr const char* kCatalogue = R"(; catalogue
[Categories]
Configs=1
[Scopes]
b=Shared by the projects
[SectionHelp]
COptions=General options
CFonts=Font mapping
CBoth=Either kind of keys
CSpare=Never in a file
[SuffixHelp]
CMap=Maps of any kind
[VKSections]
CFonts=Name Text
CBoth=Name Text
[VKSuffixes]
CMap=Name Text
[COptionsSet]
Split=YesNo No
Encoding=Text ASCII
Hidden=Text
[COptionsOutputs]
Hidden=2
[COptionsHelp]
Split=Split files
Encoding=Encoding of the output
Hidden=Never offered
[CBothSet]
Fixed=Text
[CBothHelp]
Fixed=A fixed key
[CSpareSet]
Spare=Text one
Other=Text two
[CSpareHelp]
Spare=Spare key
Other=Other key
)";

// Start file A, the newest in the chain, which reaches b.ini through its Configs template. Its
// Split=Yes is the value the Setting list shows, even though c says No. Fonts and ParaMap serve as
// existing variable-name rows for the add, rename and move tests.
constexpr const char* kStartA = R"(; A
[Templates]
Configs=b.ini
[Options]
Split=Yes
[Fonts]
Arial=sans-serif
[ParaMap]
Body=p
)";

// B climbs out of project/ into the system configs folder by a relative path. Its Encoding=UTF-8
// is the effective value, since it is the newest file that sets Encoding. Both appears in no other
// file.
constexpr const char* kB = R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
[Both]
X=1
)";

// C is a system file that names d.ini relative to its own folder. Both of its Options keys are
// overridden by newer files: Encoding=latin1 by b and Split=No by a.
constexpr const char* kC = R"(; C
[Templates]
Configs=d.ini
[Options]
Encoding=latin1
Split=No
)";

// D, the oldest file, has no Options, so its Encoding cell reads "---". Its Fonts section makes it
// one of the two files listed with Fonts when a section is moved.
constexpr const char* kD = R"(; D
[Fonts]
Courier=monospace
)";

// These are optionals so that EXPECT_EQ can compare them directly with rowColour, which gives
// nullopt for a row without a colour.
const std::optional<Rgb> kSystem = Rgb{0, 128, 128};
const std::optional<Rgb> kDefault = Rgb{128, 0, 128};
const std::optional<Rgb> kAvailable = Rgb{0, 128, 0};

// One row of the .ini File list: the scope label, the file name without .ini (empty for the
// internal default), and the chosen item's value in that file, or "---" when the file lacks it.
// The defaulted == lets whole vectors of rows be compared.
struct Row {
    std::string scope, name, value;
    friend bool operator==(const Row&, const Row&) = default;
};
// Lets gtest print a Row readably in a failure message.
void PrintTo(const Row& r, std::ostream* out) { *out << r.scope << " | " << r.name << " | " << r.value; }

class ItemPages : public ::testing::Test {
protected:
    // Every file is written with CRLF ends. c and d go under qlt/system/configs so that b's
    // "..\qlt\..." path and c's bare d.ini both resolve, which gives a four-file chain.
    void SetUp() override {
        tree.write(testing::kManagerSettingsFile, kSettings, LineEnds::CrLf);
        tree.write(testing::kCatalogueFile, kCatalogue, LineEnds::CrLf);
        tree.write(testing::kProjectsFile, "; projects\n", LineEnds::CrLf);
        tree.write("project/start.ini", kStartA, LineEnds::CrLf);
        tree.write("project/b.ini", kB, LineEnds::CrLf);
        tree.write("qlt/system/configs/c.ini", kC, LineEnds::CrLf);
        tree.write("qlt/system/configs/d.ini", kD, LineEnds::CrLf);
    }

    // Applies the start file through the Browse radio and then the Category selections, so each
    // test begins at the Action step. A second call replaces the harness and starts again from
    // scratch.
    void open(const std::string& extraSettings = "", const Options& options = {}) {
        if (!extraSettings.empty())
            tree.write(testing::kManagerSettingsFile, kSettings + extraSettings, LineEnds::CrLf);
        h = std::make_unique<WizardHarness>(options);
        h->surface.selectRadio(id::BrowseRadio);
        h->surface.chooseInDirTree(tree.path("project/start.ini"), true);
        h->surface.clickButton(id::ApplyFileButton);
        ASSERT_EQ(h->surface.notebookPage(), page::Category);
        h->surface.clickButton(id::ApplySelectionsButton);
    }

    // Can be called again in the middle of a test to go back and apply a different action on the
    // same harness.
    void action(int radio) {
        h->surface.selectRadio(radio);
        h->surface.clickButton(id::ApplyActionButton);
    }

    // Gives the first row whose column equals name. When no row matches, it records a non-fatal
    // failure that names the missing row and gives -1.
    static int rowOf(testing::FakeSurface& s, Ctl list, const std::string& name, int column) {
        for (int r = 0; r < s.listRowCount(list); ++r)
            if (s.listCellText(list, r, column) == name) return r;
        ADD_FAILURE() << "no row " << name;
        return -1;
    }

    void section(const std::string& name) {
        const int row = rowOf(h->surface, id::SectionList, name, 0);
        h->surface.clickRow(id::SectionList, row);
        h->surface.clickButton(id::ApplySectionButton);
    }
    void setting(const std::string& name) {
        const int row = rowOf(h->surface, id::SettingList, name, 0);
        h->surface.clickRow(id::SettingList, row);
        h->surface.clickButton(id::ApplySettingButton);
    }
    // With the fixture's chain, the rows are 0 internal default, 1 d, 2 c, 3 b and 4 start: oldest
    // first, the start file last.
    void iniFile(int row) {
        h->surface.clickRow(id::IniList, row);
        h->surface.clickButton(id::ApplyIniFileButton);
    }

    std::vector<Row> iniRows() const {
        std::vector<Row> out;
        for (int r = 0; r < h->surface.listRowCount(id::IniList); ++r)
            out.push_back({h->surface.listCellText(id::IniList, r, 0),
                           h->surface.listCellText(id::IniList, r, 1),
                           h->surface.listCellText(id::IniList, r, 2)});
        return out;
    }
    std::vector<std::string> settingNames() const {
        std::vector<std::string> out;
        for (int r = 0; r < h->surface.listRowCount(id::SettingList); ++r)
            out.push_back(h->surface.listCellText(id::SettingList, r, 0));
        return out;
    }
    // Each page has its own Status control, addressed by the pair of the id and the page index.
    std::string status(int pageIndex) const { return h->surface.text({id::Status, pageIndex}); }
    std::string sectionStatus() const { return h->surface.text(id::SectionStatus); }
    // None means the .ini File page left nothing ready for the Finish page.
    FinishMode prepared() const { return h->state().preparedFinishMode; }

    TempTree tree{asInstallation};
    std::unique_ptr<WizardHarness> h;
};

// Encoding is set in b and c. It is listed once, with b's value, and its help comes from the
// catalogue.
TEST_F(ItemPages, EditSetShowsTheSettingAcrossTheChainNewestFirst) {
    open();
    action(id::EditSetRadio);
    section("Options");
    ASSERT_EQ(h->surface.notebookPage(), page::Setting);
    EXPECT_EQ(sectionStatus(), "Section selected.");
    EXPECT_EQ(h->surface.text(id::SettingActionText), "Edit a setting in selected section in one file.");
    // Nothing is preselected: the page asks for a pick.
    EXPECT_EQ(h->surface.text(id::SettingHelpText), "Choose setting to edit from above list.");
    EXPECT_EQ(h->surface.listSelectedRow(id::SettingList), -1);
    // Each key once, from the first file that has it.
    EXPECT_EQ(settingNames(), (std::vector<std::string>{"Split", "Encoding"}));
    EXPECT_EQ(h->surface.listCellText(id::SettingList, 0, 1), "Yes");
    EXPECT_EQ(h->surface.listCellText(id::SettingList, 1, 2), "Encoding of the output");

    setting("Encoding");
    ASSERT_EQ(h->surface.notebookPage(), page::IniFile);
    const std::string start = tree.path("project/start.ini");
    // The chain is shown from the internal default to the start file. A cell reads "---" when that
    // file lacks the key, as d and start do here.
    EXPECT_EQ(iniRows(), (std::vector<Row>{{"Internal default", "", "ASCII"},
                                           {"System", "d", "---"},
                                           {"System", "c", "latin1"},
                                           {"Shared by the projects", "b", "UTF-8"},
                                           {"Current project only", "start", "---"}}));
    EXPECT_EQ(h->surface.rowColour(id::IniList, 0), kDefault);
    EXPECT_EQ(h->surface.rowColour(id::IniList, 1), kSystem);
    EXPECT_EQ(h->surface.rowColour(id::IniList, 3), std::nullopt);
    // The system file's colour in words; the other rows say nothing.
    EXPECT_EQ(h->surface.listRowMeaning(id::IniList, 1), "system file");
    EXPECT_EQ(h->surface.listRowMeaning(id::IniList, 0), "");
    EXPECT_EQ(h->surface.listRowMeaning(id::IniList, 3), "");
    EXPECT_EQ(h->surface.text(id::IniSettingText), "Encoding=UTF-8");
    EXPECT_EQ(h->surface.text(id::IniEffectiveText), "UTF-8");
    EXPECT_EQ(h->surface.text(id::IniSettingPurposeText), "Encoding of the output");
    EXPECT_EQ(h->surface.text(id::IniHelpText), "Choose file in which to edit setting.");
    EXPECT_TRUE(h->surface.isShown(id::IniEffectiveText));
    // With nothing chosen before, the last row (the start file) is preselected.
    EXPECT_EQ(h->surface.listSelectedRow(id::IniList), 4);

    // b holds Encoding, so the edit is of a value in that file. lastIniName remembers b, and a
    // later visit preselects it.
    iniFile(3);
    EXPECT_EQ(status(page::IniFile), "Changing value in selected .ini file.");
    EXPECT_EQ(prepared(), FinishMode::Value);
    EXPECT_EQ(h->state().selectedIni.iniName, "b");
    EXPECT_TRUE(h->state().itemInFile);
    EXPECT_EQ(h->state().lastIniName, "b");
}

// Choosing d, a system file, carries the choice down past c, which is also a system file, to b in
// row 3. The status names the file taken.
TEST_F(ItemPages, SystemFilesAreLeftForTheNextFileBelow) {
    open();
    action(id::EditSetRadio);
    section("Options");
    setting("Encoding");
    iniFile(1);  // d, a system file; c below it is one too
    EXPECT_EQ(h->surface.listSelectedRow(id::IniList), 3);
    EXPECT_EQ(h->state().selectedIni.iniName, "b");
    EXPECT_EQ(status(page::IniFile), "Changing value in selected .ini file. File taken: b.");

    // The internal default is no file: row 1, then the same rule.
    h->surface.clickButton(id::ApplySettingButton);
    iniFile(0);
    EXPECT_EQ(h->state().selectedIni.iniName, "b");
    EXPECT_EQ(prepared(), FinishMode::Value);

    // Once chosen, the file is preselected again.
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_EQ(h->surface.listSelectedRow(id::IniList), 3);
}

// With AllowSysIniSelect=Yes, c is taken as chosen, and the status has no "File taken" part.
TEST_F(ItemPages, SystemFilesMayBeChosenWhenTheSettingAllowsIt) {
    open("[Preferences]\nAllowSysIniSelect=Yes\n");
    ASSERT_TRUE(h->wizard.settings().allowSysIniSelect);
    action(id::EditSetRadio);
    section("Options");
    setting("Encoding");
    iniFile(2);
    EXPECT_EQ(h->state().selectedIni.iniName, "c");
    EXPECT_EQ(status(page::IniFile), "Changing value in selected .ini file.");
}

// A copy first asks for a source and then for a destination. The source may be a system file, but
// the destination may not be one, and it must lack the setting.
TEST_F(ItemPages, ACopyMayComeFromASystemFileButNotGoToOne) {
    open();
    action(id::CopySetRadio);
    section("Options");
    setting("Encoding");
    iniFile(2);  // c, system: allowed as the source of a copy
    EXPECT_EQ(h->state().sourceIni.iniName, "c");
    EXPECT_FALSE(h->state().pickingSource);
    EXPECT_EQ(status(page::IniFile), "Select destination ini for copied setting.");
    EXPECT_EQ(h->surface.text(id::IniHelpText), "Choose file to which to copy setting.");
    EXPECT_FALSE(h->state().finishOpen);
    EXPECT_EQ(prepared(), FinishMode::None);

    // d is a system file: the choice moves to b, which holds the setting.
    iniFile(1);
    EXPECT_EQ(status(page::IniFile), "Setting.already exists in destination .ini. File taken: b.");
    EXPECT_EQ(prepared(), FinishMode::None);

    // Once the destination is accepted, the list selection and selectedIni go back to the source c
    // and its value latin1.
    iniFile(4);  // the start file lacks it
    EXPECT_EQ(h->state().destinationIni.iniName, "start");
    EXPECT_EQ(h->state().selectedIni.iniName, "c");
    EXPECT_EQ(h->state().selectedIni.value, "latin1");
    EXPECT_EQ(h->surface.listSelectedRow(id::IniList), 2);
    EXPECT_EQ(h->surface.text(id::DestIniText), "start");
    EXPECT_EQ(prepared(), FinishMode::SingleValue);
}

// For a move, the source must hold the key and the destination must lack it. b holds Encoding and
// start does not, so only b as source and start as destination reach SingleValue.
TEST_F(ItemPages, AMoveBetweenFilesNeedsTheItemInTheSourceAndNotInTheDestination) {
    open();
    action(id::MovFSetRadio);
    section("Options");
    setting("Encoding");
    iniFile(4);  // the start file lacks it
    EXPECT_EQ(status(page::IniFile), "Setting.not found in selected .ini file.");
    EXPECT_TRUE(h->state().pickingSource);
    iniFile(3);
    EXPECT_EQ(status(page::IniFile), "Select destination ini for moved setting.");
    iniFile(3);
    EXPECT_EQ(status(page::IniFile), "Setting.already exists in destination .ini.");
    iniFile(4);
    EXPECT_EQ(prepared(), FinishMode::SingleValue);
    EXPECT_EQ(h->state().sourceIni.iniName, "b");
    EXPECT_EQ(h->state().destinationIni.iniName, "start");
}

// A section action skips the Setting page, and the setting is set to "---". The value column shows
// the section name in each file that has it, here d and start.
TEST_F(ItemPages, SectionActionsGoStraightToTheFilesWithTheSectionInEach) {
    open();
    action(id::MovFSectRadio);
    section("Fonts");
    ASSERT_EQ(h->surface.notebookPage(), page::IniFile);
    EXPECT_EQ(sectionStatus(), "Section to process selected.");
    EXPECT_EQ(h->surface.text(id::IniActionText), "Move selected section from one file to another.");
    EXPECT_EQ(h->surface.text(id::IniHelpText), "Choose file from which to move section.");
    EXPECT_FALSE(h->surface.isShown(id::IniEffectiveText));
    EXPECT_EQ(h->state().selection.setting, "---");
    EXPECT_EQ(iniRows(), (std::vector<Row>{{"Internal default", "", "Not applicable for sections"},
                                           {"System", "d", "Fonts"},
                                           {"System", "c", "---"},
                                           {"Shared by the projects", "b", "---"},
                                           {"Current project only", "start", "Fonts"}}));
    iniFile(4);
    EXPECT_EQ(status(page::IniFile), "Select destination ini for moved section.");
    iniFile(3);
    EXPECT_EQ(prepared(), FinishMode::Content);
    EXPECT_EQ(h->state().selectedIni.iniName, "start");
}

// One section-action case: the radio to apply, the section, the .ini row to choose, the expected
// status (nullptr when it is not checked) and the expected finish mode.
struct SectionActionCase {
    int radio;
    const char* section;
    int row;
    const char* message;
    FinishMode mode;
};

TEST_F(ItemPages, EachSectionActionReachesTheFinishPageOrSaysWhyNot) {
    open();
    const SectionActionCase cases[] = {
        {id::EditSectRadio, "Options", 3, "Editing full section in selected .ini file.", FinishMode::Content},
        {id::DelSectRadio, "Options", 3, "Deleting section from selected .ini file.", FinishMode::Content},
        {id::DelSectRadio, "Both", 4, "Section.not found in selected .ini file.", FinishMode::None},
        {id::MovSectRadio, "Options", 4, nullptr, FinishMode::SectionMove},
        {id::AddSectRadio, "Spare", 4, "Adding fixed-name section in selected .ini file.",
         FinishMode::Content},
    };
    // The mode and the status are reset before each case, so a value left over from the case
    // before cannot make it pass. Only b has Both, so deleting Both from start (row 4) is refused.
    for (const SectionActionCase& c : cases) {
        h->state().preparedFinishMode = FinishMode::None;
        h->surface.setText({id::Status, page::IniFile}, "(before)");
        action(c.radio);
        section(c.section);
        ASSERT_EQ(h->surface.notebookPage(), page::IniFile) << c.section;
        iniFile(c.row);
        EXPECT_EQ(prepared(), c.mode) << c.radio << ' ' << c.section;
        if (c.message) {
            EXPECT_EQ(status(page::IniFile), c.message) << c.radio;
        }
    }
    // A new section's content label asks to add it.
    EXPECT_TRUE(h->state().selection.addContentLabel);
    EXPECT_EQ(h->state().selection.section, "Spare");
}

// Encoding is in b (row 3) and not in start (row 4). Each action succeeds on b and is refused on
// start.
TEST_F(ItemPages, EachSettingActionReachesTheFinishPageOrSaysWhyNot) {
    open();
    struct Case {
        int radio;
        int row;
        const char* message;
        FinishMode mode;
    };
    const Case cases[] = {
        {id::DelSetRadio, 3, "Deleting setting from selected .ini file.", FinishMode::Value},
        {id::DelSetRadio, 4, "Setting.not found in selected .ini file.", FinishMode::None},
        {id::MovSetRadio, 3, nullptr, FinishMode::SettingMove},
        {id::MovSetRadio, 4, "Setting.not found in selected .ini file.", FinishMode::None},
    };
    for (const Case& c : cases) {
        h->state().preparedFinishMode = FinishMode::None;
        action(c.radio);
        section("Options");
        setting("Encoding");
        ASSERT_EQ(h->surface.notebookPage(), page::IniFile) << c.radio;
        iniFile(c.row);
        EXPECT_EQ(prepared(), c.mode) << c.radio << " row " << c.row;
        if (c.message) {
            EXPECT_EQ(status(page::IniFile), c.message) << c.radio;
        }
    }
}

TEST_F(ItemPages, DeletedAndDuplicatedItemsAreRestoredAndMergedInTheirFile) {
    // b now holds a deleted key (";=Encoding=old"), a deleted section [;Fonts], the key X twice
    // and the section Both twice. These make items for the restore and merge actions to find.
    tree.write("project/b.ini",
               "; B\n[Templates]\nConfigs=..\\qlt\\system\\configs\\c.ini\n"
               "[Options]\n;=Encoding=old\nSplit=No\n[;Fonts]\nA=b\n"
               "[Both]\nX=1\nX=2\n[Both]\nY=1\n",
               LineEnds::CrLf);
    open();
    struct Case {
        int radio;
        const char* section;
        const char* setting;  // nullptr for a section action
        int row;
        const char* message;
        FinishMode mode;
    };
    const Case cases[] = {
        {id::RestSetRadio, "Options", ";Encoding", 3, "Restoring deleted setting in selected .ini file.",
         FinishMode::Value},
        {id::RestSectRadio, ";Fonts", nullptr, 3, "Restoring deleted section in selected .ini file.",
         FinishMode::Content},
        {id::RestSectRadio, ";Fonts", nullptr, 4, "Deleted section.not found in selected .ini file.",
         FinishMode::None},
        {id::MergeSectRadio, "Both", nullptr, 3, "Merging duplicated section in selected .ini file.",
         FinishMode::MergedContent},
        {id::MergeSetRadio, "Both", "X", 3, "Merging duplicated setting in selected .ini file.",
         FinishMode::MergeValues},
        {id::CopySectRadio, "Both", nullptr, 3, "Select destination ini for copied section.",
         FinishMode::None},
    };
    for (const Case& c : cases) {
        h->state().preparedFinishMode = FinishMode::None;
        action(c.radio);
        // When the action status mentions a duplicate, the same radio is applied once more. The
        // assertion that follows requires the Section page to be open either way.
        if (h->surface.text(id::ActionStatus).find("Duplicate") != std::string::npos) {
            h->surface.selectRadio(c.radio);
            h->surface.clickButton(id::ApplyActionButton);
        }
        ASSERT_TRUE(h->state().sectionOpen) << c.radio << ' ' << h->surface.text(id::ActionStatus);
        section(c.section);
        // The Setting page is visited only if the wizard stopped there, since a section with a
        // single setting may go straight on.
        if (c.setting && h->surface.notebookPage() == page::Setting) setting(c.setting);
        ASSERT_EQ(h->surface.notebookPage(), page::IniFile) << c.radio << ' ' << status(page::Setting);
        iniFile(c.row);
        EXPECT_EQ(prepared(), c.mode) << c.radio << " row " << c.row;
        EXPECT_EQ(status(page::IniFile), c.message) << c.radio;
    }
    // The merge lists the duplicated key once, with its duplicate flag.
    action(id::MergeSetRadio);
    // Applied a second time when the first apply stopped on the duplicate notice and left the
    // action unchanged.
    if (h->state().selection.action != ActionCode::MergeSet) action(id::MergeSetRadio);
    section("Both");
    // The two X lines in b's first Both give a single entry, whose record carries the duplicated
    // flag.
    ASSERT_EQ(h->state().settingEntries.size(), 1u);
    ASSERT_NE(h->state().settingEntries[0].record, nullptr);
    EXPECT_TRUE(h->state().settingEntries[0].record->duplicated);
}

// For a new variable-name section, the name comes from the typed box, or else from a picked
// variable-name row. With neither, the apply is refused.
TEST_F(ItemPages, ANewVariableNameSectionIsTypedOrTakenFromAVariableNameRow) {
    open();
    action(id::AddVNSectRadio);
    // No row and no name.
    h->surface.clickButton(id::ApplySectionButton);
    EXPECT_EQ(sectionStatus(), "Name needed for new section.");

    // A variable-name row: its name is used and written into the box.
    section("ParaMap");
    EXPECT_EQ(h->surface.text(id::NewSectionInput), "ParaMap");
    ASSERT_EQ(h->surface.notebookPage(), page::IniFile);

    // A typed name wins over the row, trimmed.
    h->surface.clickRow(id::SectionList, rowOf(h->surface, id::SectionList, "ParaMap", 0));
    h->surface.typeText(id::NewSectionInput, "  TableMap ");
    h->surface.clickButton(id::ApplySectionButton);
    EXPECT_EQ(h->state().selection.names.newSectionName, "TableMap");
    EXPECT_EQ(h->state().sectionPurpose, "---");
    iniFile(4);
    EXPECT_EQ(status(page::IniFile), "Adding variable-name section in selected .ini file.");
    EXPECT_EQ(h->state().selection.section, "TableMap");
    EXPECT_EQ(prepared(), FinishMode::Content);
}

TEST_F(ItemPages, TypedSectionNamesTheReaderWouldMisreadAreRefused) {
    open();
    action(id::AddVNSectRadio);
    // A name that starts with ';', or contains ']' or a tab, is refused, and the .ini File page
    // stays closed.
    for (const char* bad : {";New", "Ne]w", "Ne\tw"}) {
        h->surface.typeText(id::NewSectionInput, bad);
        h->surface.clickButton(id::ApplySectionButton);
        EXPECT_EQ(sectionStatus(), "Name contains unacceptable characters.") << bad;
        EXPECT_FALSE(h->state().iniFileOpen) << bad;
    }
    // A rename needs a name typed into its own box. The same character check applies, and the name
    // is trimmed.
    action(id::RenSectRadio);
    section("ParaMap");
    EXPECT_EQ(sectionStatus(), "Name needed for renamed section.");
    h->surface.typeText(id::RenameSectionInput, ";Gone");
    h->surface.clickButton(id::ApplySectionButton);
    EXPECT_EQ(sectionStatus(), "Name contains unacceptable characters.");
    h->surface.typeText(id::RenameSectionInput, " CharMap ");
    h->surface.clickButton(id::ApplySectionButton);
    EXPECT_EQ(h->state().selection.names.renamedSectionName, "CharMap");
    EXPECT_FALSE(h->state().selection.addFormatAlias);  // not a formats category
    iniFile(4);
    EXPECT_EQ(status(page::IniFile), "Renaming section in selected .ini file.");
    EXPECT_EQ(h->surface.text(id::NewNameText), "CharMap");
    EXPECT_EQ(prepared(), FinishMode::Content);
}

// The action stored depends on the section's keys. Options has fixed keys and stays AddSet, Fonts
// is in VKSections and becomes AddVKSet, and Both has keys of both kinds and becomes AddBKSet. The
// AddSet radio stays checked in every case.
TEST_F(ItemPages, AddSetBecomesTheKindOfTheSectionsKeys) {
    open();
    action(id::AddSetRadio);
    section("Options");
    EXPECT_EQ(h->state().selection.action, ActionCode::AddSet);
    EXPECT_TRUE(h->surface.isChecked(id::AddSetRadio));
    // The file keys, then the catalogue's others; never one whose outputs name 2.
    EXPECT_EQ(settingNames(), (std::vector<std::string>{"Split", "Encoding"}));

    action(id::AddSetRadio);
    section("Fonts");
    EXPECT_EQ(h->state().selection.action, ActionCode::AddVKSet);
    EXPECT_EQ(h->surface.text(id::SettingActionText),
              "Add a variable-key setting to selected section in one file.");
    EXPECT_TRUE(h->surface.isEnabled(id::NewSettingInput));
    EXPECT_FALSE(h->surface.isEnabled(id::RenameSettingInput));
    // One row, but a name may be typed: the page waits.
    EXPECT_EQ(h->surface.notebookPage(), page::Setting);

    action(id::AddSetRadio);
    section("Both");
    EXPECT_EQ(h->state().selection.action, ActionCode::AddBKSet);
    // X comes from b. Fixed is known only to the catalogue, so it takes the AvailableSetting
    // colour and says "not in the files".
    EXPECT_EQ(settingNames(), (std::vector<std::string>{"X", "Fixed"}));
    EXPECT_EQ(h->surface.rowColour(id::SettingList, 1), kAvailable);
    EXPECT_EQ(h->surface.listRowMeaning(id::SettingList, 1), "not in the files");
    EXPECT_EQ(h->surface.listRowMeaning(id::SettingList, 0), "variable name");
    EXPECT_TRUE(h->surface.isChecked(id::AddSetRadio));
}

// No file has Spare, so both of its keys come from the catalogue, each with the default after its
// type word: Spare gets one and Other gets two.
TEST_F(ItemPages, AddSetOnASectionInNoFileOffersTheCatalogueKeysWithDefaults) {
    open();
    action(id::AddSetRadio);
    section("Spare");
    ASSERT_EQ(h->surface.notebookPage(), page::Setting);
    EXPECT_EQ(settingNames(), (std::vector<std::string>{"Spare", "Other"}));
    EXPECT_EQ(h->surface.listCellText(id::SettingList, 0, 1), "one");
    EXPECT_EQ(h->surface.rowColour(id::SettingList, 0), kAvailable);
    EXPECT_EQ(h->surface.listRowMeaning(id::SettingList, 0), "not in the files");
    h->surface.clickRow(id::SettingList, 1);
    EXPECT_EQ(h->surface.text(id::SettingHelpText), "Apply to choose file in which to add setting.");
    setting("Other");
    ASSERT_EQ(h->surface.notebookPage(), page::IniFile);
    const std::vector<Row> rows = iniRows();
    ASSERT_EQ(rows.size(), 5u);
    // Only the internal default row holds Other's default, two. Every file row reads "---".
    EXPECT_EQ(rows.front(), (Row{"Internal default", "", "two"}));
    for (std::size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(rows[i].value, "---") << rows[i].name;
    iniFile(4);
    EXPECT_EQ(status(page::IniFile), "Adding fixed-key setting to selected .ini file.");
    EXPECT_EQ(prepared(), FinishMode::Value);
}

TEST_F(ItemPages, AnAdditionOfEitherKindTakesATypedNameAsAVariableKey) {
    open();
    action(id::AddSetRadio);
    section("Both");
    // '=' in a typed key name is refused, and the .ini File page stays closed.
    h->surface.typeText(id::NewSettingInput, "Bad=Key");
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_EQ(status(page::Setting), "Name contains unacceptable characters.");
    EXPECT_FALSE(h->state().iniFileOpen);

    // A typed name wins over the row picked before.
    h->surface.clickRow(id::SettingList, 1);
    h->surface.setText(id::NewSettingInput, " NewKey ");
    h->surface.clickButton(id::ApplySettingButton);
    ASSERT_EQ(h->surface.notebookPage(), page::IniFile);
    EXPECT_EQ(h->state().selection.setting, "NewKey");
    EXPECT_EQ(h->surface.text(id::IniSettingText), "NewKey=---");
    iniFile(4);
    EXPECT_EQ(status(page::IniFile), "Adding variable-key setting to selected .ini file.");
    EXPECT_EQ(prepared(), FinishMode::Value);

    // A picked row is a fixed key: its name goes into the box.
    h->surface.setText(id::NewSettingInput, "");
    h->surface.clickRow(id::SettingList, rowOf(h->surface, id::SettingList, "Fixed", 0));
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_EQ(h->surface.text(id::NewSettingInput), "Fixed");
    iniFile(4);
    EXPECT_EQ(status(page::IniFile), "Adding fixed-key setting to selected .ini file.");
}

// Each apply that lacks something is refused with its own message. For a rename, the row is needed
// first, then a name, then acceptable characters.
TEST_F(ItemPages, SettingRefusalsSayWhatIsMissing) {
    open();
    action(id::AddSetRadio);
    section("Fonts");  // AddVKSet: the one row does not go on
    h->surface.listDeselect(id::SettingList);
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_EQ(status(page::Setting), "Name needed for new setting.");

    action(id::RenSetRadio);
    section("Fonts");
    h->surface.listDeselect(id::SettingList);
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_EQ(status(page::Setting), "Select setting to rename from list.");
    h->surface.clickRow(id::SettingList, 0);
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_EQ(status(page::Setting), "Name needed for renamed setting.");
    h->surface.setText(id::RenameSettingInput, "[Bad");
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_EQ(status(page::Setting), "Name contains unacceptable characters.");
    h->surface.setText(id::RenameSettingInput, "Helvetica");
    h->surface.clickButton(id::ApplySettingButton);
    iniFile(4);
    EXPECT_EQ(status(page::IniFile), "Renaming setting in selected .ini file.");
    EXPECT_EQ(h->surface.text(id::NewNameText), "Helvetica");

    action(id::EditSetRadio);
    section("Options");
    h->surface.listDeselect(id::SettingList);
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_EQ(status(page::Setting), "Select setting before proceeding.");
    EXPECT_FALSE(h->state().iniFileOpen);
}

TEST_F(ItemPages, ASettingInNoFileIsRefusedUnlessItIsBeingAdded) {
    open();
    action(id::EditSetRadio);
    section("Options");
    // A row whose key no loaded file holds (the files changed under the list).
    h->state().settingEntries[1].name = "Nowhere";
    h->state().settingEntries[1].record = nullptr;
    h->surface.clickRow(id::SettingList, 1);
    h->surface.clickButton(id::ApplySettingButton);
    EXPECT_EQ(status(page::Setting), "No such setting in current .ini files.");
    EXPECT_FALSE(h->state().iniFileOpen);
    EXPECT_EQ(h->surface.notebookPage(), page::Setting);
}

TEST_F(ItemPages, ASectionWithoutKeysHasNoSettingToEdit) {
    // An empty Spare section in b gives EditSet no key to list. The Setting page is not opened,
    // and the wizard stays on the Section page.
    tree.write("project/b.ini", std::string(kB) + "[Spare]\n", LineEnds::CrLf);
    open();
    action(id::EditSetRadio);
    section("Spare");
    EXPECT_EQ(sectionStatus(), "No suitable settings found in section.");
    EXPECT_FALSE(h->state().settingOpen);
    EXPECT_EQ(h->surface.notebookPage(), page::Section);
}

TEST_F(ItemPages, ASectionActionRefusalStaysOnTheSectionPage) {
    open();
    action(id::EditSectRadio);
    h->surface.listDeselect(id::SectionList);
    h->surface.clickButton(id::ApplySectionButton);
    EXPECT_EQ(sectionStatus(), "Select section before proceeding.");
    EXPECT_FALSE(h->state().iniFileOpen);
    EXPECT_EQ(h->surface.notebookPage(), page::Section);
}

TEST_F(ItemPages, ASingleSettingGoesOnAtOnceForEditButNotForRename) {
    // The chain is cut down so that Options has only Split and Fonts has only Arial.
    tree.write("project/b.ini", "; B\n[Templates]\nConfigs=..\\qlt\\system\\configs\\c.ini\n",
               LineEnds::CrLf);
    tree.write("qlt/system/configs/c.ini", "; C\n[Templates]\nConfigs=d.ini\n", LineEnds::CrLf);
    tree.write("qlt/system/configs/d.ini", "; D\n", LineEnds::CrLf);
    tree.write("project/start.ini",
               "; A\n[Templates]\nConfigs=b.ini\n[Options]\nSplit=Yes\n[Fonts]\nArial=x\n", LineEnds::CrLf);
    open();
    // With a single setting, an edit goes on to the .ini File page by itself, and that setting is
    // selected.
    action(id::EditSetRadio);
    section("Options");
    EXPECT_EQ(h->surface.notebookPage(), page::IniFile);
    EXPECT_EQ(h->state().selection.setting, "Split");

    // A rename still waits on the Setting page, with the one row already selected.
    action(id::RenSetRadio);
    section("Fonts");
    EXPECT_EQ(h->surface.notebookPage(), page::Setting);
    EXPECT_EQ(h->surface.listSelectedRow(id::SettingList), 0);

    // A child manager waits for the user to pick the one setting.
    Options child;
    child.result = tree.path("result.txt");
    open("", child);
    action(id::EditSetRadio);
    section("Options");
    EXPECT_EQ(h->surface.notebookPage(), page::Setting);
    EXPECT_EQ(h->state().selection.setting, "Split");
    EXPECT_FALSE(h->state().iniFileOpen);
    EXPECT_FALSE(h->surface.isEnabled(id::SelectSettingButton));
}

TEST_F(ItemPages, SelectSettingIsOfferedForAKnownKeyTypeAndChangesNothingWithoutAName) {
    std::string catalogue = kCatalogue;
    // [ValueCats] names Configs [Fonts], so Fonts keys have a known type. This enables
    // SelectSettingButton for a variable-key addition, but not for an edit.
    catalogue += "[ValueCats]\nName=Configs [Fonts]\n";
    tree.write(testing::kCatalogueFile, catalogue, LineEnds::CrLf);
    open();
    action(id::AddSetRadio);
    section("Fonts");
    ASSERT_EQ(h->state().selection.action, ActionCode::AddVKSet);
    EXPECT_TRUE(h->surface.isEnabled(id::SelectSettingButton));
    h->surface.setText(id::NewSettingInput, "Typed");
    // The click leaves the typed name in the box unchanged.
    h->surface.clickButton(id::SelectSettingButton);
    EXPECT_EQ(h->surface.text(id::NewSettingInput), "Typed");

    action(id::EditSetRadio);
    section("Fonts");
    EXPECT_FALSE(h->surface.isEnabled(id::SelectSettingButton));
}

}  // namespace
}  // namespace dudaz::testing
