// The Category and Action pages and the Section list they fill, driven
// through the fake surface on a small installation written by the test.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "chain/category_files.h"
#include "edit/actions.h"
#include "support/log_capture.h"
#include "wizard/pages/action_page.h"
#include "wizard/view_colours.h"
#include "wizard/wizard_harness.h"

namespace dudaz::testing {
namespace {

// kAvailable and kVariable below repeat these two colours. The rows these tests check are coloured
// from this [Colors] section.
constexpr const char* kSettings = R"(; manager settings
[Logging]
UseLog=No
[Colors]
AvailableSection=rgb(0,128,0)
VariableNameKey=rgb(0,0,255)
)";

// The tree test expects depth-1 categories under "All" and depth-2 ones under the entry before
// them, so Setup nests under Configs. Section keys carry a category letter before the name:
// COptions is listed as "Options". The file's ParaMap takes its help and its variable-name colour
// from the CMap suffix entries. COld- is not offered by AddSect, and CSpare, in no file, is
// offered in the available colour.
constexpr const char* kCatalogue = R"(; catalogue
[Categories]
Configs=1
Setup=2
Macros=1
MacroNames=2
ParaCharFormats=1
ContentModels=1
[SectionCats]
COptions=Configs Setup
CFonts=Configs
CHeads=Configs
[SettingValues]
Text=Any text
Name=A name
YesNo=Yes or no
[MacrosHelp]
Head=Macro at the head of each page
[SectionHelp]
COptions=General options
CFonts=Font mapping
CHeads=Heading options
CSpare=Never in a file
COld-=Deprecated
[SuffixHelp]
CMap=Maps of any kind
FPara=Paragraph formats
[VKSections]
CFonts=Name Text
[VKSuffixes]
CMap=Name Text
[COptionsSet]
Split=YesNo
Encoding=Text
[COptionsHelp]
Split=Split files
Encoding=Encoding of the output
[CHeadsSet]
Level=Text
[CHeadsHelp]
Level=Heading level
[CSpareSet]
Spare=Text
[CSpareHelp]
Spare=Spare
[FParaSet]
Font=Text
[FParaHelp]
Font=Font of the format
[COldSet]
Old=Text
[COldHelp]
Old=Old
)";

// [Templates] chains this start file to base.ini. [Unknown] is in no catalogue entry and is the
// invalid row in the EditSect listings. No listing expected by these tests includes [end].
constexpr const char* kStart = R"(; start
[Templates]
Configs=..\qlt\system\configs\base.ini
[Options]
Split=Yes
Encoding=UTF-8
[Fonts]
Arial=sans-serif
[ParaMap]
Body=p
[Unknown]
Key=1
[end]
X=1
)";

// Options also appears here, yet the section is listed once. Duplicates arise only when one file
// holds a section twice, as the duplicate tests arrange by appending to this file. "heads" is
// lower case, unlike the catalogue's CHeads.
constexpr const char* kBase = R"(; base
[Options]
Split=No
[heads]
Level=1
)";

// The red of invalid rows, darkened from pure red to read on the fake's white list.
const std::optional<Rgb> kRed = Rgb{238, 0, 0};
// The same values as AvailableSection and VariableNameKey in kSettings.
const std::optional<Rgb> kAvailable = Rgb{0, 128, 0};
const std::optional<Rgb> kVariable = Rgb{0, 0, 255};

class CategoryAndAction : public ::testing::Test {
protected:
    // Nothing is opened here. Tests that change the files call open() after rewriting them.
    void SetUp() override {
        tree.write(testing::kManagerSettingsFile, kSettings, LineEnds::CrLf);
        tree.write(testing::kCatalogueFile, kCatalogue, LineEnds::CrLf);
        tree.write(testing::kProjectsFile, "; projects\n", LineEnds::CrLf);
        tree.write("project/start.ini", kStart, LineEnds::CrLf);
        tree.write("qlt/system/configs/base.ini", kBase, LineEnds::CrLf);
    }

    // A new harness replaces any earlier one, so loops can call this once per pass. Its ASSERT
    // returns only from this helper, so a test goes on after a failed open.
    void open(const Options& options = {}) {
        h = std::make_unique<WizardHarness>(options);
        h->surface.selectRadio(id::BrowseRadio);
        h->surface.chooseInDirTree(tree.path("project/start.ini"), true);
        h->surface.clickButton(id::ApplyFileButton);
        ASSERT_EQ(h->surface.notebookPage(), page::Category);
    }

    // A category from the tree, by its display name.
    void pickInTree(const std::string& shown) {
        // The tree is used only with its radio checked, so that radio is selected first. Tree
        // items are numbered from 1 in node order, so node i is item i + 1.
        auto& s = h->surface;
        s.selectRadio(id::CategoryRadio);
        const auto& nodes = s.treeNodes(id::CategoryTree);
        for (std::size_t i = 0; i < nodes.size(); ++i)
            if (nodes[i].text == shown) {
                s.selectTreeItem(id::CategoryTree, static_cast<TreeItem>(i + 1));
                return;
            }
        ADD_FAILURE() << "no tree item " << shown;
    }

    // The usual path from the Category page to the Section list: apply the category, check one
    // action radio, then apply the action.
    void applyWith(int radio) {
        h->surface.clickButton(id::ApplySelectionsButton);
        h->surface.selectRadio(radio);
        h->surface.clickButton(id::ApplyActionButton);
    }

    std::vector<std::string> names() const {
        // The first column of each Section list row, in list order.
        std::vector<std::string> out;
        for (int r = 0; r < h->surface.listRowCount(id::SectionList); ++r)
            out.push_back(h->surface.listCellText(id::SectionList, r, 0));
        return out;
    }

    std::optional<Rgb> colourOf(const std::string& name) const {
        // Returns nullopt both for a row in the default colour and for a missing row. Only the
        // missing row also records a failure.
        for (int r = 0; r < h->surface.listRowCount(id::SectionList); ++r)
            if (h->surface.listCellText(id::SectionList, r, 0) == name)
                return h->surface.rowColour(id::SectionList, r);
        ADD_FAILURE() << "no row " << name;
        return std::nullopt;
    }

    // What the row's colour means, in words.
    std::string meaningOf(const std::string& name) const {
        // A missing row gives "(no row)" without a failure, so the comparison that follows reports
        // it.
        for (int r = 0; r < h->surface.listRowCount(id::SectionList); ++r)
            if (h->surface.listCellText(id::SectionList, r, 0) == name)
                return h->surface.listRowMeaning(id::SectionList, r);
        return "(no row)";
    }

    std::string purposeOf(const std::string& name) const {
        // Column 1 holds the purpose text, taken from the catalogue's help or the "No Help" text.
        for (int r = 0; r < h->surface.listRowCount(id::SectionList); ++r)
            if (h->surface.listCellText(id::SectionList, r, 0) == name)
                return h->surface.listCellText(id::SectionList, r, 1);
        return "(no row)";
    }

    // Every record the section entries point at belongs to the wizard's load.
    void expectEntriesInTheLoad() const {
        // The check compares pointers, not contents, so a record copied from an earlier load
        // fails. Entries with no file record are skipped.
        const CategoryLoad* load = h->wizard.categoryLoad();
        ASSERT_NE(load, nullptr);
        const auto& sections = load->currentSections();
        for (const SectionEntry& e : h->state().sectionEntries)
            if (e.fileRecord) {
                EXPECT_NE(std::find(sections.begin(), sections.end(), e.fileRecord), sections.end())
                    << e.name;
            }
    }

    TempTree tree{asInstallation};
    // Null until open() runs. Helpers that dereference h must only be called after open().
    std::unique_ptr<WizardHarness> h;
};

TEST_F(CategoryAndAction, TheTreeShowsTheCategoriesNestedWithDisplayNames) {
    // The seven nodes are "All" first, then the categories with spaced display names. The type
    // list holds only Configs, Macros and Content Models, and after open() the tree's selection is
    // the node shown as "Configs".
    open();
    const auto& nodes = h->surface.treeNodes(id::CategoryTree);
    ASSERT_EQ(nodes.size(), 7u);
    EXPECT_EQ(nodes[0].text, "All");
    auto parentOf = [&](const std::string& text) {
        for (const auto& n : nodes)
            if (n.text == text)
                return n.parent == NoTreeItem ? std::string("(none)") : nodes[n.parent - 1].text;
        return std::string("(missing)");
    };
    EXPECT_EQ(parentOf("Configs"), "All");
    EXPECT_EQ(parentOf("Setup"), "Configs");
    EXPECT_EQ(parentOf("Macro Names"), "Macros");
    EXPECT_EQ(parentOf("Para Char Formats"), "All");
    EXPECT_EQ(parentOf("Content Models"), "All");
    EXPECT_EQ(h->surface.choiceItems(id::TypeChoice),
              (std::vector<std::string>{"Configs", "Macros", "Content Models"}));
    EXPECT_EQ(nodes[h->surface.treeSelection(id::CategoryTree) - 1].text, "Configs");
}

struct TreeCase {
    // The node to pick by display name, then the name, letter, mask, depth and category topic that
    // applying it must set.
    const char* shown;
    const char* name;
    char letter;
    int mask;
    int depth;
    const char* topic;
};

TEST_F(CategoryAndAction, ACategoryFromTheTreeSetsItsKind) {
    open();
    const TreeCase cases[] = {
        {"All", "Configs", 'C', 1, 1, "IDH_ZConfigs"},
        {"Setup", "Setup", 'C', 1, 2, "IDH_ZConfigs"},
        {"Macro Names", "MacroNames", 'M', 8, 2, "IDH_ZMacros"},
        {"Para Char Formats", "ParaCharFormats", 'F', 16, 1, "IDH_ZParaCharFormats"},
    };
    // Every pick applies and moves on to the Action page. The next pass can still pick in the tree
    // because pickInTree works on the controls directly, whatever page is shown.
    for (const TreeCase& c : cases) {
        pickInTree(c.shown);
        h->surface.clickButton(id::ApplySelectionsButton);
        const WizardState& st = h->state();
        EXPECT_EQ(st.categoryName, c.name) << c.shown;
        EXPECT_EQ(st.categoryLetter, c.letter) << c.shown;
        EXPECT_EQ(st.categoryMask, c.mask) << c.shown;
        EXPECT_EQ(st.categoryDepth, c.depth) << c.shown;
        EXPECT_EQ(h->wizard.topics().category, c.topic) << c.shown;
        EXPECT_FALSE(st.categoryByType);
        EXPECT_EQ(h->surface.text({id::Status, page::Category}), "Category selected.");
        EXPECT_EQ(h->surface.notebookPage(), page::Action);
        EXPECT_TRUE(st.actionOpen);
        EXPECT_EQ(h->surface.text(id::ActionStatus), "Action not selected yet.");
    }
}

TEST_F(CategoryAndAction, TheVisibleSelectionWinsOverAKindPickedBefore) {
    open();
    // Index 1 of the type list is Macros. Applying later must read whichever control's radio is
    // checked, not the category recorded by an earlier event.
    h->surface.selectChoice(id::TypeChoice, 1);  // Macros
    EXPECT_EQ(h->state().categoryName, "Macros");
    // Switching to the tree, where Configs is selected, and applying.
    h->surface.selectRadio(id::CategoryRadio);
    h->surface.clickButton(id::ApplySelectionsButton);
    EXPECT_EQ(h->state().categoryName, "Configs");
    EXPECT_EQ(h->state().categoryLetter, 'C');
    EXPECT_FALSE(h->state().categoryByType);

    // And the other way round: the type list once its radio is checked.
    pickInTree("Setup");
    h->surface.selectRadio(id::TypeRadio);
    h->surface.clickButton(id::ApplySelectionsButton);
    EXPECT_EQ(h->state().categoryName, "Macros");
    EXPECT_TRUE(h->state().categoryByType);
    EXPECT_EQ(h->state().categoryTypeNumber, 3);
    EXPECT_EQ(h->surface.text(id::SectionCategoryText), "Macros");
}

TEST_F(CategoryAndAction, EditSetListsTheSectionsWithSettingsColouredAndDescribed) {
    // The listing follows the chain, start file first and then base's "heads", with Options once
    // though both files hold it. Templates and Unknown are absent here. Options keeps the default
    // colour, while ParaMap is blue and described by its suffix help.
    open();
    applyWith(id::EditSetRadio);
    EXPECT_EQ(names(), (std::vector<std::string>{"Options", "Fonts", "ParaMap", "heads"}));
    EXPECT_EQ(colourOf("Options"), std::nullopt);
    EXPECT_EQ(colourOf("ParaMap"), kVariable);
    EXPECT_EQ(meaningOf("Options"), "");
    EXPECT_EQ(meaningOf("ParaMap"), "variable name");
    EXPECT_EQ(purposeOf("Options"), "General options");
    EXPECT_EQ(purposeOf("ParaMap"), "Maps of any kind");
    EXPECT_EQ(h->surface.notebookPage(), page::Section);
    EXPECT_TRUE(h->state().sectionOpen);
    EXPECT_EQ(h->surface.text(id::SectionActionText), "Edit an existing setting in one section.");
    // The first row is selected and described through its selection event.
    EXPECT_EQ(h->surface.listSelectedRow(id::SectionList), 0);
    EXPECT_EQ(h->state().selection.section, "Options");
    EXPECT_EQ(h->state().sectionPurpose, "General options");
    EXPECT_EQ(h->surface.text(id::SectionHelpText),
              "Section is in current inis and is fixed-name with fixed keys ");
    EXPECT_EQ(h->wizard.topics().section, "IDH_COptions");

    h->surface.clickRow(id::SectionList, 2);
    EXPECT_EQ(h->state().selection.section, "ParaMap");
    EXPECT_TRUE(h->state().selection.sectionFlags.variableName);
    EXPECT_EQ(h->surface.text(id::SectionHelpText),
              "Section is in current inis and is variable-name with variable keys ");
}

TEST_F(CategoryAndAction, EditSectListsUnknownSectionsInRedButNeverEnd) {
    // EditSect adds Templates and Unknown to the EditSet listing. Unknown has no catalogue entry,
    // so it is red with the meaning "invalid" and the fallback purpose.
    open();
    applyWith(id::EditSectRadio);
    EXPECT_EQ(names(),
              (std::vector<std::string>{"Templates", "Options", "Fonts", "ParaMap", "Unknown", "heads"}));
    EXPECT_EQ(colourOf("Unknown"), kRed);
    EXPECT_EQ(meaningOf("Unknown"), "invalid");
    EXPECT_EQ(purposeOf("Unknown"), "No Help for this section");
    // The section chosen before is chosen again.
    h->surface.clickRow(id::SectionList, 3);
    h->surface.clickButton(id::ApplyActionButton);
    EXPECT_EQ(h->surface.listSelectedRow(id::SectionList), 3);
    EXPECT_EQ(h->state().selection.section, "ParaMap");
}

// Under a dark theme every row colour is made readable on the list, keeping
// its meaning; the colours the user chose are used as chosen.
TEST_F(CategoryAndAction, OnADarkListTheRowColoursReadAndUserColoursStay) {
    // Each pass rewrites the settings and opens a new harness. Only the second pass marks the
    // variable-name colour as chosen by the user.
    for (bool userSet : {false, true}) {
        std::string settings = kSettings;
        if (userSet) settings += "[UserColors]\nVariableNameKey=Yes\n";
        tree.write(testing::kManagerSettingsFile, settings, LineEnds::CrLf);
        open();
        const Rgb dark{45, 45, 45};
        h->surface.setListBackground(dark);
        applyWith(id::EditSectRadio);
        const std::optional<Rgb> unknown = colourOf("Unknown");
        const std::optional<Rgb> variable = colourOf("ParaMap");
        ASSERT_TRUE(unknown && variable);
        // The red row must reach a contrast of at least 4.5 on the dark list and stay red, with
        // red more than 80 above both other channels.
        EXPECT_GE(contrastRatio(*unknown, dark), 4.5);
        EXPECT_GT(unknown->r, std::max(unknown->g, unknown->b) + 80) << "still red";
        EXPECT_EQ(meaningOf("Unknown"), "invalid");
        EXPECT_EQ(meaningOf("ParaMap"), "variable name");
        if (userSet) {
            // A colour the user chose is used exactly as set, without the contrast check applied
            // in the else branch.
            EXPECT_EQ(variable, kVariable) << "the user's blue, as chosen";
        } else {
            EXPECT_GE(contrastRatio(*variable, dark), 4.5);
            EXPECT_GT(variable->b, std::max(variable->r, variable->g)) << "still blue";
        }
    }
}

TEST_F(CategoryAndAction, AddSectOffersCurrentCatalogueSectionsOnceUnderTheSameSpelling) {
    // AddSect lists the category's three sections from the files first (currentEntryCount 3), then
    // the catalogue sections missing from them, in the available colour. Row 4 is Spare, which is
    // in no current file.
    open();
    applyWith(id::AddSectRadio);
    // "heads" in a file and "Heads" in the catalogue differ in spelling;
    // the deprecated section is not offered.
    EXPECT_EQ(names(), (std::vector<std::string>{"Options", "Fonts", "heads", "Heads", "Spare"}));
    EXPECT_EQ(h->state().currentEntryCount, 3);
    EXPECT_EQ(colourOf("Spare"), kAvailable);
    EXPECT_EQ(meaningOf("Spare"), "not in the files");
    EXPECT_EQ(meaningOf("Options"), "");
    EXPECT_EQ(purposeOf("Spare"), "Never in a file");
    h->surface.clickRow(id::SectionList, 4);
    EXPECT_FALSE(h->state().selection.sectionFlags.inCurrentFiles);
    EXPECT_EQ(h->surface.text(id::SectionHelpText),
              "Section is not in any current inis and is fixed-name with fixed keys ");
}

TEST_F(CategoryAndAction, AChangedPatternBoxTakesEffectAtTheNextApply) {
    // The pattern box is read at each apply. Clearing it gives no section pattern, and the empty
    // setting box gives no setting pattern.
    open();
    h->surface.typeText(id::SectionMatchInput, "F*");
    h->surface.clickButton(id::ApplySelectionsButton);
    EXPECT_EQ(h->state().sectionPattern, "F*");
    h->surface.typeText(id::SectionMatchInput, "");
    h->surface.clickButton(id::ApplySelectionsButton);
    EXPECT_EQ(h->state().sectionPattern, std::nullopt);
    EXPECT_EQ(h->state().settingPattern, std::nullopt);

    // A pattern the command line gave is shown in its box and kept.
    h->state().sectionPattern = "Opt*";
    {
        // While preselecting, apply writes the state's pattern into the box and keeps it, instead
        // of reading the box.
        Wizard::PreselectionScope preselecting(h->wizard);
        h->surface.clickButton(id::ApplySelectionsButton);
    }
    EXPECT_EQ(h->surface.text(id::SectionMatchInput), "Opt*");
    EXPECT_EQ(h->state().sectionPattern, "Opt*");
}

struct PatternCase {
    // Section pattern, setting pattern, and the names the EditSect listing must show.
    const char* section;
    const char* setting;
    std::vector<std::string> listed;
};

TEST_F(CategoryAndAction, PatternsFilterAndFallBackToAllWhenTheyMatchNothing) {
    // Patterns that match nothing give the full list, and setting names match regardless of case
    // ("enc*" finds Encoding). With "*s" and "Body", Body is a key only in ParaMap, which "*s"
    // excludes, so the listing falls back to the sections ending in "s". Unknown does not end in
    // "s" and is left out.
    const PatternCase cases[] = {
        {"", "", {"Templates", "Options", "Fonts", "ParaMap", "Unknown", "heads"}},
        {"*o*", "", {"Options", "Fonts", "Unknown"}},
        {"Zz*", "", {"Templates", "Options", "Fonts", "ParaMap", "Unknown", "heads"}},
        {"", "enc*", {"Options"}},
        {"", "Nothing", {"Templates", "Options", "Fonts", "ParaMap", "Unknown", "heads"}},
        {"*s", "Level", {"heads"}},
        // A setting in none of the named sections: the names alone.
        {"*s", "Body", {"Templates", "Options", "Fonts", "heads"}},
    };
    for (const PatternCase& c : cases) {
        open();
        h->surface.typeText(id::SectionMatchInput, c.section);
        h->surface.typeText(id::SettingMatchInput, c.setting);
        applyWith(id::EditSectRadio);
        EXPECT_EQ(names(), c.listed) << c.section << " / " << c.setting;
    }
}

TEST_F(CategoryAndAction, DuplicatesStopTheFirstApplyOnceWithTheMergeAction) {
    // base.ini now holds [Options] twice. The first apply switches the action to MergeSect, checks
    // its radio, reports the duplicates, empties the list and keeps the Section page closed.
    tree.write("qlt/system/configs/base.ini", std::string(kBase) + "[Options]\nSplit=Again\n",
               LineEnds::CrLf);
    open();
    applyWith(id::EditSetRadio);
    EXPECT_EQ(h->surface.text(id::ActionStatus), "Duplicate sections found; Apply to fix.");
    EXPECT_EQ(h->state().selection.action, ActionCode::MergeSect);
    EXPECT_TRUE(h->surface.isChecked(id::MergeSectRadio));
    EXPECT_FALSE(h->surface.isChecked(id::EditSetRadio));
    EXPECT_FALSE(h->state().sectionOpen);
    EXPECT_EQ(h->surface.notebookPage(), page::Action);
    EXPECT_EQ(h->surface.listRowCount(id::SectionList), 0);
    expectEntriesInTheLoad();
    // A click on the emptied list finds nothing to describe.
    h->surface.fire(uiEvent(UiEventKind::ListItemSelected, id::SectionList, page::Section, 0));

    // The second press lists the duplicated sections for merging.
    h->surface.clickButton(id::ApplyActionButton);
    EXPECT_EQ(names(), (std::vector<std::string>{"Options"}));
    EXPECT_EQ(h->state().selection.section, "Options");
    // The one section goes on at once, to the files that hold it twice.
    EXPECT_EQ(h->surface.notebookPage(), page::IniFile);
    EXPECT_TRUE(h->state().iniFileOpen);
    expectEntriesInTheLoad();
}

TEST_F(CategoryAndAction, ANewLoadLeavesNoPointerIntoTheRecordsItReplaces) {
    // The state fields set below all point into the first load or derive from it. Applying again
    // builds a new load and must clear each of them, so none dangles.
    open();
    applyWith(id::EditSectRadio);
    const CategoryLoad* first = h->wizard.categoryLoad();
    ASSERT_NE(first, nullptr);
    // What the later pages keep of the first load.
    WizardState& st = h->state();
    const IniSectionInfo* section = first->currentSections().front();
    st.fileSection = section;
    st.fileSetting = first->currentSettings().front();
    st.settingEntries.push_back({"Split", "Yes", first->currentSettings().front()});
    st.iniRows.push_back({"Yes", "Project", "start", section->file});
    st.selectedIni.file = st.sourceIni.file = st.destinationIni.file = section->file;

    h->surface.clickButton(id::ApplyActionButton);
    EXPECT_NE(h->wizard.categoryLoad(), first);
    EXPECT_EQ(st.fileSection, nullptr);
    EXPECT_EQ(st.fileSetting, nullptr);
    EXPECT_TRUE(st.settingEntries.empty());
    EXPECT_TRUE(st.iniRows.empty());
    EXPECT_EQ(st.selectedIni.file, nullptr);
    EXPECT_EQ(st.sourceIni.file, nullptr);
    EXPECT_EQ(st.destinationIni.file, nullptr);
    expectEntriesInTheLoad();
}

TEST_F(CategoryAndAction, DuplicateSettingsSwitchToMergeSet) {
    // The appended line lands in [heads], base's last section, giving it Level twice. The action
    // switches to MergeSet, and its apply lists heads alone.
    tree.write("qlt/system/configs/base.ini", std::string(kBase) + "Level=2\n", LineEnds::CrLf);
    open();
    applyWith(id::EditSectRadio);
    EXPECT_EQ(h->surface.text(id::ActionStatus), "Duplicate settings found; Apply to fix.");
    EXPECT_EQ(h->state().selection.action, ActionCode::MergeSet);
    h->surface.clickButton(id::ApplyActionButton);
    EXPECT_EQ(names(), (std::vector<std::string>{"heads"}));
}

// The Action page's help topic when no action has one of its own: the
// [Help] DefaultAlias setting, which a child manager does not read.
struct DefaultAliasCase {
    const char* name;
    const char* helpSection;  // appended to the manager settings
    bool child;
    const char* topic;
};
// Gives each case its name in gtest's failure output.
void PrintTo(const DefaultAliasCase& c, std::ostream* os) { *os << c.name; }

class ActionTopicWithoutAnAction : public CategoryAndAction,
                                   public ::testing::WithParamInterface<DefaultAliasCase> {};

TEST_P(ActionTopicWithoutAnAction, IsTheDefaultAlias) {
    const DefaultAliasCase& c = GetParam();
    // Unlike the other writes, this one uses the default line ends. options.result set to a path
    // makes the harness a child manager, which does not read DefaultAlias.
    tree.write(testing::kManagerSettingsFile, std::string(kSettings) + c.helpSection);
    Options options;
    if (c.child) options.result = tree.path("result.txt");
    open(options);
    h->surface.clickButton(id::ApplySelectionsButton);
    EXPECT_EQ(h->surface.text(id::ActionStatus), "Action not selected yet.");
    // With no action chosen, the topic comes from DefaultAlias, or is IDH_Dummy when the alias is
    // unset or the manager is a child.
    EXPECT_EQ(h->wizard.topics().action, c.topic);
    // An action's own topic is not replaced.
    h->surface.selectRadio(id::EditSetRadio);
    EXPECT_EQ(h->wizard.topics().action, actionHelpId(actionNumber(ActionCode::EditSet)));
}

// Test names come from each case's name field.
INSTANTIATE_TEST_SUITE_P(
    Settings, ActionTopicWithoutAnAction,
    ::testing::Values(DefaultAliasCase{"Set", "[Help]\nDefaultAlias=IDH_ZNoAction\n", false, "IDH_ZNoAction"},
                      DefaultAliasCase{"NotSet", "", false, "IDH_Dummy"},
                      DefaultAliasCase{"ChildIgnoresIt", "[Help]\nDefaultAlias=IDH_ZNoAction\n", true,
                                       "IDH_Dummy"}),
    [](const ::testing::TestParamInfo<DefaultAliasCase>& info) { return std::string(info.param.name); });

// "Apply section" for a list of one row, counted.
struct Jump {
    // Counts the calls to applySection. Running applyAction on a copy of the action page whose
    // applySection is replaced shows whether a one-row list goes on to the section without running
    // the real step.
    int applied = 0;
    void applyAction(WizardHarness& h) {
        ActionPage page = h.wizard.actionPage();
        page.applySection = [this] { ++applied; };
        dudaz::applyAction(page);
    }
};

TEST_F(CategoryAndAction, ASingleRowGoesOnToTheSectionAtOnce) {
    // The pattern "ParaMap" leaves one row, so EditSet goes on once and selects it.
    open();
    h->surface.typeText(id::SectionMatchInput, "ParaMap");
    h->surface.clickButton(id::ApplySelectionsButton);
    h->surface.selectRadio(id::EditSetRadio);
    Jump jump;
    jump.applyAction(*h);
    EXPECT_EQ(names(), (std::vector<std::string>{"ParaMap"}));
    EXPECT_EQ(jump.applied, 1);
    EXPECT_EQ(h->state().selection.section, "ParaMap");

    // Not for a rename, where a new name must be typed.
    h->surface.selectRadio(id::RenSectRadio);
    jump.applyAction(*h);
    EXPECT_EQ(names(), (std::vector<std::string>{"ParaMap"}));
    EXPECT_EQ(jump.applied, 1);
    EXPECT_TRUE(h->surface.isEnabled(id::RenameSectionInput));
}

TEST_F(CategoryAndAction, AChildManagerNeverGoesOnByItself) {
    // As a child manager, the same single row does not go on. The notebook stays on the Section
    // page.
    Options options;
    options.result = tree.path("result.txt");
    open(options);
    h->surface.typeText(id::SectionMatchInput, "ParaMap");
    h->surface.clickButton(id::ApplySelectionsButton);
    h->surface.selectRadio(id::EditSetRadio);
    Jump jump;
    jump.applyAction(*h);
    EXPECT_EQ(names(), (std::vector<std::string>{"ParaMap"}));
    EXPECT_EQ(jump.applied, 0);
    EXPECT_EQ(h->surface.notebookPage(), page::Section);
}

TEST_F(CategoryAndAction, StatusMessagesWhenNothingCanBeListed) {
    // Applying with no action radio checked gives the "not selected" status. RestSect finds no
    // deleted sections and leaves the Section page closed.
    open();
    h->surface.clickButton(id::ApplySelectionsButton);
    h->surface.clickButton(id::ApplyActionButton);
    EXPECT_EQ(h->surface.text(id::ActionStatus), "Action not selected yet.");

    h->surface.selectRadio(id::RestSectRadio);
    h->surface.clickButton(id::ApplyActionButton);
    EXPECT_EQ(h->surface.text(id::ActionStatus), "No deleted sections found to restore.");
    EXPECT_FALSE(h->state().sectionOpen);

    // No Formats reference in the chain.
    pickInTree("Para Char Formats");
    applyWith(id::EditSetRadio);
    EXPECT_EQ(h->surface.text(id::ActionStatus), "No ini files found for the selected category.");
    EXPECT_FALSE(h->state().sectionOpen);
}

TEST_F(CategoryAndAction, AddVNSectOpensAnEmptyListForATypedName) {
    // The start file holds only [Options]. AddVNSect still opens the Section page, with an empty
    // list, no selected row and an empty, enabled new-name box.
    tree.write("project/start.ini", "; start\n[Options]\nSplit=Yes\n", LineEnds::CrLf);
    open();
    applyWith(id::AddVNSectRadio);
    EXPECT_EQ(h->surface.listRowCount(id::SectionList), 0);
    EXPECT_TRUE(h->state().sectionOpen);
    EXPECT_EQ(h->surface.notebookPage(), page::Section);
    EXPECT_EQ(h->state().sectionRow, -1);
    EXPECT_TRUE(h->surface.isEnabled(id::NewSectionInput));
    EXPECT_EQ(h->surface.text(id::NewSectionInput), "");
}

TEST_F(CategoryAndAction, AnUnknownKeyInAFixedKeySectionMarksItRed) {
    // Bogus is not one of COptions' keys, so Options turns red and its help text says it has
    // invalid settings. The log names the key and section, then the file on a line indented four
    // spaces. The ";Note" comment line is not reported.
    tree.write("project/start.ini", "; start\n[Options]\nSplit=Yes\nBogus=1\n;Note=kept\n", LineEnds::CrLf);
    open();
    LogCapture log;
    applyWith(id::EditSectRadio);
    EXPECT_EQ(names(), (std::vector<std::string>{"Options"}));
    EXPECT_EQ(colourOf("Options"), kRed);
    EXPECT_EQ(meaningOf("Options"), "invalid");
    EXPECT_EQ(h->surface.text(id::SectionHelpText),
              "Section is in current inis and is fixed-name with fixed keys and has invalid settings ");
    EXPECT_TRUE(log.has("E1: Incorrect fixed setting name \"Bogus\" in [Options]"));
    EXPECT_TRUE(log.has("    in file " + tree.path("project/start.ini")));
    EXPECT_EQ(log.countOf("E1: Incorrect fixed setting name \";Note\" in [Options]"), 0u);
}

TEST_F(CategoryAndAction, FormatFilesTakeTheParaSuffixAndTheirOwnHelpAndCategories) {
    // The chain now reaches formats.ini through Formats=. A help= line in a section overrides the
    // suffix help, and [Hidden] names a different category, so it is left out of the listing.
    tree.write("project/start.ini", "; start\n[Templates]\nFormats=formats.ini\n", LineEnds::CrLf);
    tree.write("project/formats.ini", R"(; formats
[Body]
Font=Serif
[Heading]
help=Headings of every level
Font=Sans
[Hidden]
category=TableFormats
Font=Mono
)",
               LineEnds::CrLf);
    open();
    pickInTree("Para Char Formats");
    applyWith(id::EditSetRadio);
    // [Hidden] says it belongs to another category.
    EXPECT_EQ(names(), (std::vector<std::string>{"Body", "Heading"}));
    EXPECT_EQ(purposeOf("Body"), "Paragraph formats");
    EXPECT_EQ(purposeOf("Heading"), "Headings of every level");
    EXPECT_EQ(colourOf("Body"), kVariable);
}

TEST_F(CategoryAndAction, EachLoaderListsTheSameSections) {
    // The same listing and two category files, start.ini and base.ini, are expected with
    // GetAllInis set to Yes and to No.
    for (bool all : {true, false}) {
        tree.write(testing::kManagerSettingsFile,
                   std::string(kSettings) + "[Preferences]\nGetAllInis=" + (all ? "Yes" : "No") + "\n",
                   LineEnds::CrLf);
        open();
        applyWith(id::EditSetRadio);
        EXPECT_EQ(names(), (std::vector<std::string>{"Options", "Fonts", "ParaMap", "heads"})) << all;
        ASSERT_NE(h->wizard.categoryLoad(), nullptr);
        EXPECT_EQ(h->wizard.categoryLoad()->categoryFiles().size(), 2u);
    }
}

}  // namespace
}  // namespace dudaz::testing
