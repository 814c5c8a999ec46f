// The search above the notebook, on a copy of the sample installation: what
// it lists for the words typed, where a chosen result carries the wizard
// (the same page the command-line preselection reaches for the same
// choices), where the focus goes, and when the index is built.
#include <gtest/gtest.h>

#include "wizard/search_field.h"
#include "wizard_harness.h"

namespace dudaz::testing {
namespace {

class SearchField : public ::testing::Test {
protected:
    void SetUp() override {
        tree.copySample();
        tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf);
    }
    std::string userGuide() const { return tree.path("samples/projects/userguide/quilhtm.ini"); }
    // The dialog opened on the user guide's start file, on the Category page.
    Options startOnly() const {
        Options o;
        o.start = userGuide();
        return o;
    }
    // The row of the results list that shows the section and setting; -1 when none does.
    static int rowOf(const FakeSurface& s, const std::string& section, const std::string& setting) {
        for (int row = 0; row < s.listRowCount(id::SearchResults); ++row)
            if (s.listCellText(id::SearchResults, row, 1) == section &&
                s.listCellText(id::SearchResults, row, 2) == setting)
                return row;
        return -1;
    }

    TempTree tree{asInstallation};
};

TEST_F(SearchField, ChosenResultCarriesTheWizardWhereThePreselectionGoes) {
    const struct {
        const char* typed;
        const char* section;
        const char* setting;
        int page;
        const char* category;
        ActionCode action;
        const char* ini;  // the file chosen on the .ini File page; "" when none is yet
        int focus;
    } cases[] = {
        // In the files: edited, on the Finish page, in the file that sets it now.
        {"note leftindent", "Note", "LeftIndent", page::Finish, "ParaCharFormats", ActionCode::EditSet,
         "ugformats", id::NewValueInput},
        {"split files", "Options", "SplitFiles", page::Finish, "Configs", ActionCode::EditSet, "quilhtm",
         id::NewValueInput},
        {"toc levels", "Toc", "Levels", page::Finish, "Configs", ActionCode::EditSet, "quilhtm",
         id::NewValueInput},
        {"note", "Note", "", page::Finish, "ParaCharFormats", ActionCode::EditSect, "ugformats",
         id::SectionContentInput},
        // A macro section is listed by the macro names category.
        {"releasemacro", "ReleaseMacro", "", page::Finish, "MacroNames", ActionCode::EditSect, "ugmacros",
         id::SectionContentInput},
        // Known to the catalogue only: added, on the page that chooses the file.
        {"defaultpara leftindent", "DefaultPara", "LeftIndent", page::IniFile, "ParaCharFormats",
         ActionCode::AddSet, "", id::IniList},
        {"glossary", "Glossary", "", page::IniFile, "Configs", ActionCode::AddSect, "", id::IniList},
        // A new variable-name section is named on the Section page.
        {"font", "Font", "", page::Section, "Subformats", ActionCode::AddVNSect, "", id::NewSectionInput},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        WizardHarness h(startOnly());
        h.surface.typeText(id::SearchInput, c.typed);
        const int row = rowOf(h.surface, c.section, c.setting);
        ASSERT_GE(row, 0);
        const SearchResult result = h.wizard.search().results()[static_cast<std::size_t>(row)];
        EXPECT_EQ(result.action, c.action);
        EXPECT_FALSE(h.surface.activateRow(id::SearchResults, row));

        const WizardState& st = h.state();
        EXPECT_EQ(st.currentPage, c.page);
        EXPECT_EQ(h.surface.notebookPage(), c.page);
        EXPECT_EQ(st.categoryName.value_or(""), c.category);
        EXPECT_EQ(st.selection.action, c.action);
        if (c.action == ActionCode::AddVNSect) {
            // The name typed ends with the fixed part the field starts with.
            EXPECT_EQ(h.surface.text(id::NewSectionInput), c.section);
            EXPECT_TRUE(h.surface.isEnabled(id::NewSectionInput));
        } else {
            EXPECT_EQ(st.selection.section, c.section);
        }
        EXPECT_EQ(h.surface.text(id::SearchStatus).rfind("Cannot reach", 0), std::string::npos)
            << h.surface.text(id::SearchStatus);
        if (*c.setting) {
            EXPECT_EQ(st.selection.setting, c.setting);
        }
        EXPECT_EQ(st.selectedIni.iniName, c.ini);
        EXPECT_EQ(h.surface.focused().first, c.focus);
        EXPECT_FALSE(h.surface.isShown(id::SearchResults));
        EXPECT_EQ(h.surface.listRowCount(id::SearchResults), 0);
        EXPECT_FALSE(h.wizard.preselecting());
        if (c.page == page::Finish && *c.setting) {
            EXPECT_EQ(h.surface.text(id::FinishSettingText),
                      std::string(c.setting) + "=" + result.where->value);
            // The value field holds the value the file gives it now.
            ASSERT_TRUE(result.where.has_value());
            EXPECT_EQ(h.surface.text(id::NewValueInput), result.where->value);
        }

        // The command line names the same choices and ends on the same page.
        Options o = startOnly();
        o.category = c.category;
        o.action = actionInfo(c.action)->name;
        if (c.action != ActionCode::AddVNSect) o.section = c.section;
        o.setting = c.setting;
        o.iniSource = c.ini;
        WizardHarness preselected(o);
        EXPECT_EQ(preselected.state().currentPage, st.currentPage);
        EXPECT_EQ(preselected.state().selection.action, st.selection.action);
        EXPECT_EQ(preselected.state().selectedIni.iniName, st.selectedIni.iniName);
        EXPECT_EQ(preselected.state().preparedFinishMode, st.preparedFinishMode);
        if (c.action != ActionCode::AddVNSect) {
            EXPECT_EQ(preselected.state().selection.section, c.section);
        }
    }
}

TEST_F(SearchField, RowsTellCategorySectionSettingPurposeAndWhereItIsSet) {
    WizardHarness h(startOnly());
    const std::vector<ListColumn> columns = h.surface.columns(id::SearchResults);
    ASSERT_EQ(columns.size(), 5u);
    EXPECT_EQ(columns[0].heading, "Category");
    EXPECT_EQ(columns[4].heading, "Set in");
    EXPECT_FALSE(h.surface.isShown(id::SearchResults));

    h.surface.typeText(id::SearchInput, "leftindent");
    EXPECT_TRUE(h.surface.isShown(id::SearchResults));
    const int set = rowOf(h.surface, "Note", "LeftIndent");
    ASSERT_GE(set, 0);
    EXPECT_EQ(h.surface.row(id::SearchResults, set),
              (std::vector<std::string>{"ParaCharFormats", "Note", "LeftIndent", "Indent of the left edge.",
                                        "ugformats.ini: 12"}));
    const int notSet = rowOf(h.surface, "DefaultPara", "LeftIndent");
    ASSERT_GE(notSet, 0);
    EXPECT_EQ(h.surface.listCellText(id::SearchResults, notSet, 4), "not set");
    // Set items first: every row after the first "not set" is not set either.
    for (int row = notSet; row < h.surface.listRowCount(id::SearchResults); ++row)
        EXPECT_EQ(h.surface.listCellText(id::SearchResults, row, 4), "not set");
    EXPECT_EQ(h.surface.text(id::SearchStatus),
              std::to_string(h.surface.listRowCount(id::SearchResults)) + " matches.");

    // A section shows the file alone; a single match says so.
    h.surface.typeText(id::SearchInput, "split files");
    ASSERT_EQ(h.surface.listRowCount(id::SearchResults), 1);
    EXPECT_EQ(h.surface.listCellText(id::SearchResults, 0, 4), "quilhtm.ini: Heading2");
    EXPECT_EQ(h.surface.text(id::SearchStatus), "1 match.");
    h.surface.typeText(id::SearchInput, "glossary");
    const int section = rowOf(h.surface, "Glossary", "");
    ASSERT_GE(section, 0);
    EXPECT_EQ(h.surface.listCellText(id::SearchResults, section, 4), "not set");
    h.surface.typeText(id::SearchInput, "note");
    const int inFile = rowOf(h.surface, "Note", "");
    ASSERT_GE(inFile, 0);
    EXPECT_EQ(h.surface.listCellText(id::SearchResults, inFile, 4), "ugformats.ini");

    // Many matches: the list shows the first ones and says there are more.
    h.surface.typeText(id::SearchInput, "e");
    EXPECT_EQ(h.surface.listRowCount(id::SearchResults), static_cast<int>(searchListLimit));
    EXPECT_EQ(h.surface.text(id::SearchStatus), "The first 50 matches; more words narrow them.");
}

TEST_F(SearchField, NothingFoundOrEmptiedHidesTheList) {
    WizardHarness h(startOnly());
    h.surface.typeText(id::SearchInput, "note");
    ASSERT_TRUE(h.surface.isShown(id::SearchResults));
    h.surface.typeText(id::SearchInput, "note zzqx");
    EXPECT_FALSE(h.surface.isShown(id::SearchResults));
    EXPECT_EQ(h.surface.listRowCount(id::SearchResults), 0);
    EXPECT_EQ(h.surface.text(id::SearchStatus), "No match for \"note zzqx\".");
    // Enter with nothing found goes nowhere.
    EXPECT_FALSE(h.surface.pressEnter(id::SearchInput));
    EXPECT_EQ(h.state().currentPage, page::Category);

    h.surface.typeText(id::SearchInput, "note");
    ASSERT_TRUE(h.surface.isShown(id::SearchResults));
    h.surface.typeText(id::SearchInput, "  ");
    EXPECT_FALSE(h.surface.isShown(id::SearchResults));
    EXPECT_EQ(h.surface.text(id::SearchStatus), "");
}

TEST_F(SearchField, WithoutAStartFileItSaysSo) {
    WizardHarness h;
    h.surface.typeText(id::SearchInput, "note");
    EXPECT_EQ(h.surface.text(id::SearchStatus), searchNeedsStartFile);
    EXPECT_FALSE(h.surface.isShown(id::SearchResults));
    EXPECT_EQ(h.wizard.search().builds(), 0);
    EXPECT_FALSE(h.surface.pressEnter(id::SearchInput));
    EXPECT_EQ(h.state().currentPage, page::Start);

    // A start file chosen but not applied is not searched either.
    h.surface.selectRadio(id::BrowseRadio);
    h.surface.chooseInDirTree(userGuide(), true);
    h.surface.typeText(id::SearchInput, "note");
    EXPECT_EQ(h.surface.text(id::SearchStatus), searchNeedsStartFile);
    h.surface.clickButton(id::ApplyFileButton);
    h.surface.typeText(id::SearchInput, "note");
    EXPECT_TRUE(h.surface.isShown(id::SearchResults));
    EXPECT_EQ(h.wizard.search().builds(), 1);
}

TEST_F(SearchField, IndexIsBuiltInAPauseAfterTheStartFileIsApplied) {
    WizardHarness h(startOnly());
    // Not while the start file is applied: in the pause after it.
    EXPECT_EQ(h.wizard.search().builds(), 0);
    ASSERT_EQ(h.surface.timerDelay(id::SearchIndexTimer), std::optional<int>(searchIndexDelay));
    EXPECT_TRUE(h.surface.fireTimer(id::SearchIndexTimer));
    EXPECT_EQ(h.wizard.search().builds(), 1);
    // No keystroke builds it again.
    for (const char* typed : {"n", "no", "not", "note"})
        h.surface.typeText(id::SearchInput, typed);
    EXPECT_EQ(h.wizard.search().builds(), 1);
    EXPECT_TRUE(h.surface.isShown(id::SearchResults));

    // After a change written, the same: built in the pause after it.
    h.surface.typeText(id::SearchInput, "split files");
    h.surface.pressEnter(id::SearchInput);
    ASSERT_EQ(h.state().currentPage, page::Finish);
    h.surface.typeText(id::NewValueInput, "Heading1");
    h.surface.clickButton(id::FinishActionButton);
    ASSERT_NE(tree.read("samples/projects/userguide/quilhtm.ini").find("SplitFiles=Heading1"),
              std::string::npos);
    EXPECT_EQ(h.wizard.search().builds(), 1);
    EXPECT_TRUE(h.surface.fireTimer(id::SearchIndexTimer));
    EXPECT_EQ(h.wizard.search().builds(), 2);
    h.surface.typeText(id::SearchInput, "split files");
    EXPECT_EQ(h.wizard.search().builds(), 2);
    EXPECT_EQ(h.surface.listCellText(id::SearchResults, 0, 4), "quilhtm.ini: Heading1");

    // Without a start file the pause builds nothing.
    WizardHarness none;
    EXPECT_TRUE(none.surface.fireTimer(id::SearchIndexTimer));
    EXPECT_EQ(none.wizard.search().builds(), 0);
}

TEST_F(SearchField, IndexIsBuiltOncePerStartFileAndAgainAfterAChange) {
    // Typed before the pause ran out: the first search builds it.
    WizardHarness h(startOnly());
    EXPECT_EQ(h.wizard.search().builds(), 0);
    std::vector<int> counts;
    for (const char* typed : {"l", "le", "lef", "left", "lefti", "leftindent"}) {
        h.surface.typeText(id::SearchInput, typed);
        counts.push_back(h.surface.listRowCount(id::SearchResults));
    }
    EXPECT_EQ(h.wizard.search().builds(), 1);
    EXPECT_GT(counts.front(), counts.back());  // every keystroke queried afresh

    // Choosing a result and searching again uses the same index.
    h.surface.pressEnter(id::SearchInput);
    h.surface.typeText(id::SearchInput, "note leftindent");
    EXPECT_EQ(h.wizard.search().builds(), 1);

    // A change written: the next search reads the files again and shows it.
    h.surface.pressEnter(id::SearchInput);
    ASSERT_EQ(h.state().currentPage, page::Finish);
    h.surface.typeText(id::NewValueInput, "14");
    h.surface.typeText(id::SearchInput, "note");
    ASSERT_TRUE(h.surface.isShown(id::SearchResults));
    h.surface.clickButton(id::FinishActionButton);
    // What was listed came from the files before the change.
    EXPECT_FALSE(h.surface.isShown(id::SearchResults));
    EXPECT_TRUE(h.wizard.search().results().empty());
    ASSERT_NE(tree.read("samples/projects/userguide/formats/ugformats.ini").find("LeftIndent=14"),
              std::string::npos);
    h.surface.typeText(id::SearchInput, "note leftindent");
    EXPECT_EQ(h.wizard.search().builds(), 2);
    const int row = rowOf(h.surface, "Note", "LeftIndent");
    ASSERT_GE(row, 0);
    EXPECT_EQ(h.surface.listCellText(id::SearchResults, row, 4), "ugformats.ini: 14");
    h.surface.typeText(id::SearchInput, "note left");
    EXPECT_EQ(h.wizard.search().builds(), 2);

    // Another start file applied: what was listed goes, and it has its own index.
    ASSERT_TRUE(h.surface.isShown(id::SearchResults));
    h.surface.clickTab(page::Start);
    h.surface.selectRadio(id::BrowseRadio);
    h.surface.chooseInDirTree(tree.path("samples/projects/refmanual/quilrtf.ini"), true);
    h.surface.clickButton(id::ApplyFileButton);
    EXPECT_FALSE(h.surface.isShown(id::SearchResults));
    EXPECT_TRUE(h.wizard.search().results().empty());
    h.surface.typeText(id::SearchInput, "note left");
    EXPECT_EQ(h.wizard.search().builds(), 3);
}

TEST_F(SearchField, KeysOfTheFieldAndTheList) {
    WizardHarness h(startOnly());
    // Ctrl+F from any page puts the focus in the field.
    h.surface.clickTab(page::Preferences);
    EXPECT_FALSE(h.surface.clickButton(id::SearchShortcut));
    EXPECT_EQ(h.surface.focused().first, id::SearchInput);

    // Nothing listed: Escape and Down keep their usual meaning.
    EXPECT_TRUE(h.surface.pressKey(id::SearchInput, "Escape"));
    EXPECT_TRUE(h.surface.pressKey(id::SearchInput, "Down"));

    h.surface.typeText(id::SearchInput, "leftindent");
    ASSERT_GT(h.surface.listRowCount(id::SearchResults), 2);
    // Down goes to the list and selects its first row.
    EXPECT_FALSE(h.surface.pressKey(id::SearchInput, "Down"));
    EXPECT_EQ(h.surface.focused().first, id::SearchResults);
    EXPECT_EQ(h.surface.listSelectedRow(id::SearchResults), 0);
    // Escape hides the list and returns to the field, which keeps its text.
    EXPECT_FALSE(h.surface.pressKey(id::SearchResults, "Escape"));
    EXPECT_FALSE(h.surface.isShown(id::SearchResults));
    EXPECT_EQ(h.surface.focused().first, id::SearchInput);
    EXPECT_EQ(h.surface.text(id::SearchInput), "leftindent");
    EXPECT_EQ(h.state().currentPage, page::Category);
    // Ctrl+F shows what the field holds again.
    h.surface.clickButton(id::SearchShortcut);
    EXPECT_TRUE(h.surface.isShown(id::SearchResults));

    // Enter takes the selected row, else the first.
    h.surface.clickRow(id::SearchResults, 2);
    const SearchResult third = h.wizard.search().results()[2];
    EXPECT_FALSE(h.surface.pressEnter(id::SearchInput));
    EXPECT_EQ(h.state().selection.section, third.section);
    EXPECT_EQ(h.state().selection.setting, third.setting);
    EXPECT_EQ(h.surface.text(id::SearchStatus),
              "Edit one setting in section: [" + third.section + "] " + third.setting + ".");

    h.surface.typeText(id::SearchInput, "leftindent");
    const SearchResult first = h.wizard.search().results()[0];
    ASSERT_NE(first.section, third.section);
    h.surface.pressEnter(id::SearchInput);
    EXPECT_EQ(h.state().selection.section, first.section);
}

TEST_F(SearchField, ResultThePagesDoNotOfferIsSaid) {
    // The catalogue knows [XMLOptions], but an HTML start file's Section
    // list does not offer it.
    WizardHarness h(startOnly());
    h.surface.typeText(id::SearchInput, "xmloptions");
    const int row = rowOf(h.surface, "XMLOptions", "");
    ASSERT_GE(row, 0);
    h.surface.activateRow(id::SearchResults, row);
    EXPECT_EQ(h.state().currentPage, page::Section);
    EXPECT_EQ(h.surface.text(id::SearchStatus),
              "Cannot reach [XMLOptions]: the wizard stopped on the Section page.");
}

TEST_F(SearchField, NothingIsChosenWhileAChildManagerAnswers) {
    WizardHarness h(startOnly());
    h.surface.typeText(id::SearchInput, "note leftindent");
    ASSERT_TRUE(h.surface.isShown(id::SearchResults));
    h.wizard.childLink().waiting = true;
    h.surface.pressEnter(id::SearchInput);
    h.surface.activateRow(id::SearchResults, 0);
    EXPECT_EQ(h.state().currentPage, page::Category);
    EXPECT_EQ(h.surface.text(id::SearchStatus), "Waiting for the other manager to answer.");
    EXPECT_TRUE(h.surface.isShown(id::SearchResults));
    h.wizard.childLink().waiting = false;
    h.surface.activateRow(id::SearchResults, 0);
    EXPECT_EQ(h.state().currentPage, page::Finish);
}

TEST_F(SearchField, MatchBoxesAreEmptiedOnTheWay) {
    // A pattern typed on the Category page would hide the section.
    WizardHarness h(startOnly());
    h.surface.typeText(id::SectionMatchInput, "Head*");
    h.surface.typeText(id::SearchInput, "note leftindent");
    h.surface.pressEnter(id::SearchInput);
    EXPECT_EQ(h.state().currentPage, page::Finish);
    EXPECT_EQ(h.surface.text(id::SectionMatchInput), "");
    EXPECT_FALSE(h.state().sectionPattern.has_value());
}

}  // namespace
}  // namespace dudaz::testing
