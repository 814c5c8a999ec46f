// The Finish page through the fake surface: which controls each action
// shows, the value list and its editor, moves, and what "Finish action" does
// when the change cannot be made or is pressed again.
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "base/dclog.h"
#include "chain/category_files.h"
#include "wizard/finish_driver.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

// ---- which controls show

struct Arrangement {
    // One row of the table below: a case name and whether each group of Finish-page controls is
    // shown once prepare() has reached the page.
    const char* caseName;
    bool content;  // the section-content editor
    bool list;     // the Finish list
    bool value;    // the value editor and "Select value"
    bool move;     // "Move up" and "Move down"
    bool setting;  // the setting rows
    bool current;  // "Current value: "
    bool dest;     // "Destination ini: "
    bool newName;  // "New name: "
    bool review;   // "Review content before deletion:"
};

TEST(FinishArrangement, EachActionShowsWhatItsChangeNeeds) {
    const Arrangement table[] = {
        // case                          content list  value  move   setting current dest  newName review
        {"AddSectWithEditedContent", true, false, false, false, false, false, false, false, false},
        {"AddSetFromTheCatalogue", false, false, true, false, true, true, false, false, false},
        {"EditSect", true, false, false, false, false, false, false, false, false},
        {"EditSetFromTheEnumeration", false, true, true, false, true, true, false, false, false},
        {"EditSetTyped", false, false, true, false, true, true, false, false, false},
        {"DelSect", true, false, false, false, false, false, false, false, true},
        {"DelSet", false, false, false, false, true, true, false, false, false},
        {"RestSect", true, false, false, false, false, false, false, false, false},
        {"RestSet", false, false, false, false, true, false, false, false, false},
        {"RenSect", true, false, false, false, false, false, false, true, false},
        {"RenSet", false, false, false, false, true, false, false, true, false},
        {"MovSectUp", false, true, false, true, false, false, false, false, false},
        {"MovSetUpTwice", false, true, false, true, true, false, false, false, false},
        {"MovFSect", true, false, false, false, false, false, true, false, false},
        {"MovFSet", false, false, false, false, true, false, true, false, false},
        {"CopySet", false, false, false, false, true, false, true, false, false},
        {"MergeSect", true, false, false, false, false, false, false, false, false},
        {"MergeSet", false, true, true, false, true, true, false, false, false},
    };
    // Each row builds a fresh driver, and SCOPED_TRACE tags its failures with the case name.
    for (const Arrangement& a : table) {
        SCOPED_TRACE(a.caseName);
        FinishDriver d(changeCase(a.caseName));
        d.prepare();
        // A fatal failure in prepare ends the whole test, so the rows after it are not checked.
        if (HasFatalFailure()) return;
        FakeSurface& s = d.s();
        EXPECT_EQ(s.isShown(id::SectionContentInput), a.content);
        EXPECT_EQ(s.isShown(id::FinishList), a.list);
        EXPECT_EQ(s.isShown(id::NewValueInput), a.value);
        EXPECT_EQ(s.isShown(id::SelectValueButton), a.value);
        EXPECT_EQ(s.isShown(id::MoveUpButton), a.move);
        EXPECT_EQ(s.isShown(id::MoveDownButton), a.move);
        EXPECT_EQ(s.isShown(id::MovePrompt), a.move);
        EXPECT_EQ(s.isShown(id::FinishSettingText), a.setting);
        EXPECT_EQ(s.isShown(id::CurrentValueInput), a.current);
        EXPECT_EQ(s.isShown(id::DestIniText), a.dest);
        EXPECT_EQ(s.isShown(id::NewNameText), a.newName);
        EXPECT_EQ(s.isShown(id::ReviewPrompt), a.review);
        // The new-value prompt shows only with both the list and the value editor, as for
        // EditSetFromTheEnumeration and MergeSet.
        EXPECT_EQ(s.isShown(id::NewValuePrompt), a.list && a.value);
        // Never shown by any action.
        EXPECT_FALSE(s.isShown(id::SelectedNameLabel));
        EXPECT_FALSE(s.isShown(id::PurposeLabel));
        EXPECT_FALSE(s.isShown(id::NewNamePrompt));
        // moveMode follows the move buttons, and in move mode the Finish list's first heading is
        // "Name" rather than "Value".
        EXPECT_EQ(d.state().moveMode, a.move);
        EXPECT_EQ(s.columns(id::FinishList).front().heading, a.move ? "Name" : "Value");
    }
}

TEST(FinishArrangement, ANewSectionIsAddedUnderTheAddLabelWithItsHeadAsText) {
    FinishDriver d(changeCase("AddVNSectAsPrepared"));
    d.prepare();
    if (HasFatalFailure()) return;
    EXPECT_TRUE(d.s().isShown({id::FinishAddContentLabel, page::Finish}));
    EXPECT_FALSE(d.s().isShown(id::EditContentLabel));
    // A new section's editor starts with its head line alone, and the current ini is the start
    // file.
    EXPECT_EQ(d.s().text(id::SectionContentInput), "\n[TableMap]\n");
    EXPECT_EQ(d.s().text(id::CurrentIniText), "start");
}

// ---- the value list and its editor

TEST(FinishValues, TheEnumerationIsListedWithTheFilesValuePreselectedAndInTheEditor) {
    FinishDriver d(changeCase("EditSetFromTheEnumeration"));
    d.prepare();
    if (HasFatalFailure()) return;
    FakeSurface& s = d.s();
    // Three rows of value and description; the file's value Right is row 2, so it is preselected,
    // copied into both editors, and kept as chosenValue and startRow.
    ASSERT_EQ(s.listRowCount(id::FinishList), 3);
    EXPECT_EQ(s.row(id::FinishList, 0), (std::vector<std::string>{"Left", "Flush left"}));
    EXPECT_EQ(s.listSelectedRow(id::FinishList), 2);
    EXPECT_EQ(s.text(id::CurrentValueInput), "Right");
    EXPECT_EQ(s.text(id::NewValueInput), "Right");
    EXPECT_EQ(d.state().chosenValue, "Right");
    EXPECT_EQ(d.state().startRow, 2);
}

TEST(FinishValues, FinishWithoutAClickKeepsTheFilesValue) {
    const ChangeCase& c = changeCase("EditSetFromTheEnumeration");
    FinishDriver d(c);
    d.prepare();
    if (HasFatalFailure()) return;
    d.finish();
    EXPECT_EQ(d.s().text(id::ActionStatus), "Setting edited in selected .ini file.");
    d.expectFilesUnchanged("after Finish without a click");
}

TEST(FinishValues, TheFirstClickOnARowIsTakenAtOnce) {
    FinishDriver d(changeCase("EditSetFromTheEnumeration"));
    d.prepare();
    if (HasFatalFailure()) return;
    // The first click is taken at once: its value goes to the editor and its row to finishRow.
    d.s().clickRow(id::FinishList, 0);
    EXPECT_EQ(d.s().text(id::NewValueInput), "Left");
    EXPECT_EQ(d.state().finishRow, 0);
    // A single-value type shows the last row picked.
    d.s().clickRow(id::FinishList, 1);
    EXPECT_EQ(d.s().text(id::NewValueInput), "Center");
}

TEST(FinishValues, AValueTheEnumerationLacksIsNotPreselectedAndAnEmptyEditorIsRefused) {
    // A copy of the table's case, so changing its setup leaves the shared table alone.
    ChangeCase c = changeCase("EditSetFromTheEnumeration");
    const std::string b = changes::kB;
    std::string odd = b;
    // 11 is the length of "Align=Right"; Justify is a value the enumeration lacks, and expected is
    // cleared because no change is to be written.
    odd.replace(odd.find("Align=Right"), 11, "Align=Justify");
    c.setup = {{changes::kBPath, odd}};
    c.expected = {};
    FinishDriver d(c);
    d.prepare();
    if (HasFatalFailure()) return;
    EXPECT_EQ(d.s().listSelectedRow(id::FinishList), -1);
    EXPECT_EQ(d.state().finishRow, -1);
    // The current value is what the file holds, for the history comment.
    EXPECT_EQ(d.s().text(id::CurrentValueInput), "Justify");
    EXPECT_EQ(d.s().text(id::NewValueInput), "");
    // Finish with an empty editor is refused with a prompt, stays on Finish and writes nothing.
    d.finish();
    EXPECT_EQ(d.finishStatus(), "Select value to use for this setting.");
    EXPECT_EQ(d.s().notebookPage(), page::Finish);
    d.expectFilesUnchanged();
    // The first click fills the editor, and Finish then writes it.
    d.s().clickRow(id::FinishList, 1);
    EXPECT_EQ(d.s().text(id::NewValueInput), "Center");
    d.finish();
    // After one click on row 1 a second Finish writes Align=Center into b.
    EXPECT_EQ(withoutCr(d.tree.read(changes::kBPath)).find("Align=Center\n") != std::string::npos, true);
}

TEST(FinishValues, ARowEditedInPlaceBecomesTheValue) {
    FinishDriver d(changeCase("EditSetFromTheEnumeration"));
    d.prepare();
    if (HasFatalFailure()) return;
    FakeSurface& s = d.s();
    // Beginning an edit of row 1 marks the Finish page as label-editing; ending it with "Middle"
    // puts that text into both the row and the editor.
    s.listBeginLabelEdit(id::FinishList, 1);
    EXPECT_TRUE(d.h->wizard.finishEditing().labelEditing);
    s.endLabelEdit(id::FinishList, "Middle");
    EXPECT_EQ(s.text(id::NewValueInput), "Middle");
    EXPECT_EQ(s.listCellText(id::FinishList, 1, 0), "Middle");
    // A cancelled edit keeps what was chosen.
    s.listBeginLabelEdit(id::FinishList, 0);
    // The third argument cancels the edit, so the editor keeps "Middle" and Finish writes it.
    s.endLabelEdit(id::FinishList, "", true);
    EXPECT_EQ(s.text(id::NewValueInput), "Middle");
    d.finish();
    EXPECT_NE(withoutCr(d.tree.read(changes::kBPath)).find("\nAlign=Middle\n"), std::string::npos);
}

TEST(FinishValues, SelectValueIsOfferedForAValueTypeWithAPickerButNotInAChild) {
    const ChangeCase& c = changeCase("EditSetTyped");
    // Runs twice: once as the parent, and once as a child given a result file, where Select value
    // must be disabled.
    for (const bool child : {false, true}) {
        SCOPED_TRACE(child ? "child" : "parent");
        FinishDriver d(c);
        // The catalogue gains a [ValueCats] entry mapping Text to Configs before the new harness
        // reads it.
        d.tree.write(changes::kCataloguePath,
                     std::string(changes::kCatalogue) + "[ValueCats]\nText=Configs\n");
        Options options;
        if (child) options.result = d.tree.path("result.txt");
        // Replaces the harness the constructor built, so the rewritten catalogue and the options
        // apply; the constructor's opening steps are then repeated by hand.
        d.h = std::make_unique<WizardHarness>(options);
        d.s().selectRadio(id::BrowseRadio);
        d.s().chooseInDirTree(d.tree.path(changes::kStartPath), true);
        d.s().clickButton(id::ApplyFileButton);
        d.s().clickButton(id::ApplySelectionsButton);
        d.prepare();
        if (HasFatalFailure()) return;
        EXPECT_EQ(d.s().isEnabled(id::SelectValueButton), !child);
        // Without a name picked the editor keeps its text.
        d.s().clickButton(id::SelectValueButton);
        EXPECT_EQ(d.s().text(id::NewValueInput), "UTF-8");
    }
}

TEST(FinishValues, MergeSetWithoutAValueAsksForOne) {
    const ChangeCase& c = changeCase("MergeSet");
    FinishDriver d(c);
    d.prepare();
    if (HasFatalFailure()) return;
    // Each distinct value once, the first one read first.
    ASSERT_GE(d.s().listRowCount(id::FinishList), 2);
    // The values read from the chain, in reading order: "1" first, then "2".
    EXPECT_EQ(d.s().listCellText(id::FinishList, 0, 0), "1");
    EXPECT_EQ(d.s().listCellText(id::FinishList, 1, 0), "2");
    // Clearing the editor leaves no value, so Finish must ask for one and write nothing.
    d.s().setText(id::NewValueInput, "");
    d.finish();
    EXPECT_EQ(d.finishStatus(), "Select value to use for this setting.");
    EXPECT_EQ(d.s().notebookPage(), page::Finish);
    d.expectFilesUnchanged();
}

TEST(FinishValues, HistoryCommentsNameTheUserAndThePreviousValue) {
    const ChangeCase& c = changeCase("EditSetTyped");
    // History on with user Ann: the regex wants a timestamped comment naming the old value just
    // above the new line.
    FinishDriver d(c, "AddIniHistory=Yes\nUserName=Ann\n");
    d.prepare();
    if (HasFatalFailure()) return;
    d.shape();
    d.finish();
    EXPECT_EQ(d.s().text(id::ActionStatus), "Setting edited in selected .ini file.");
    const std::string b = withoutCr(d.tree.read(changes::kBPath));
    const std::regex line(
        ";\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d: Ann edited Encoding from \"UTF-8\"\\n"
        "Encoding=UTF-16\\n");
    EXPECT_TRUE(std::regex_search(b, line)) << b;
}

TEST(FinishValues, ANewPlanWithoutRecordsLeavesNoneOfThePreviousPlan) {
    FinishDriver d(changeCase("EditSetTyped"));
    d.prepare();
    if (HasFatalFailure()) return;
    // File b holds [Options] Encoding.
    ASSERT_NE(d.state().fileSection, nullptr);
    ASSERT_NE(d.state().fileSetting, nullptr);
    EXPECT_EQ(d.state().fileSection->file->name, "b");
    // The start file has [Options] but no Encoding: its plan finds the
    // section and no setting.
    const int row = d.rowOf(id::IniList, "start", 1);
    ASSERT_GE(row, 0);
    d.s().clickRow(id::IniList, row);
    d.s().clickButton(id::ApplyIniFileButton);
    ASSERT_EQ(d.s().notebookPage(), page::Finish) << d.s().text({id::Status, page::IniFile});
    ASSERT_NE(d.state().fileSection, nullptr);
    EXPECT_EQ(d.state().fileSection->file->name, "start");
    EXPECT_EQ(d.state().fileSetting, nullptr);
}

// ---- moves

std::vector<std::string> firstColumn(FakeSurface& s) {
    // Column 0 of every Finish-list row, top to bottom.
    std::vector<std::string> out;
    for (int r = 0; r < s.listRowCount(id::FinishList); ++r)
        out.push_back(s.listCellText(id::FinishList, r, 0));
    return out;
}

TEST(FinishMoves, TheButtonsMoveTheEntryAndTheSelectionStaysOnIt) {
    FinishDriver d(changeCase("MovSetUpTwice"));
    d.prepare();
    if (HasFatalFailure()) return;
    FakeSurface& s = d.s();
    // MovSetUpTwice opens with Split, the entry to move, selected at the bottom, row 2.
    EXPECT_EQ(firstColumn(s), (std::vector<std::string>{"Encoding", "Align", "Split"}));
    EXPECT_EQ(s.listSelectedRow(id::FinishList), 2);
    // The last row cannot go down.
    s.clickButton(id::MoveDownButton);
    EXPECT_EQ(firstColumn(s), (std::vector<std::string>{"Encoding", "Align", "Split"}));
    s.clickButton(id::MoveUpButton);
    EXPECT_EQ(firstColumn(s), (std::vector<std::string>{"Encoding", "Split", "Align"}));
    EXPECT_EQ(s.listSelectedRow(id::FinishList), 1);
    // The description in column 1 moves along with its row.
    EXPECT_EQ(s.listCellText(id::FinishList, 1, 1), "Split files");
    // A click on another row puts the selection back on the moved entry.
    s.clickRow(id::FinishList, 0);
    EXPECT_EQ(s.listSelectedRow(id::FinishList), 1);
    EXPECT_EQ(d.state().finishRow, 1);
    s.clickButton(id::MoveUpButton);
    // A second Move up at the top changes nothing; finishRow is 0 while startRow keeps the entry's
    // first position, 2.
    s.clickButton(id::MoveUpButton);  // already at the top
    EXPECT_EQ(firstColumn(s), (std::vector<std::string>{"Split", "Encoding", "Align"}));
    EXPECT_EQ(d.state().finishRow, 0);
    EXPECT_EQ(d.state().startRow, 2);
}

TEST(FinishMoves, AnEntryLeftInPlaceIsNotMoved) {
    const ChangeCase& c = changeCase("MovSectUp");
    FinishDriver d(c);
    d.prepare();
    if (HasFatalFailure()) return;
    // Up then down returns the entry to its start row, so Finish reports "Item not moved." and
    // stays on the page.
    d.s().clickButton(id::MoveUpButton);
    d.s().clickButton(id::MoveDownButton);
    d.finish();
    EXPECT_EQ(d.finishStatus(), "Item not moved.");
    EXPECT_EQ(d.s().notebookPage(), page::Finish);
    d.expectFilesUnchanged();
}

// ---- failures and a second press

TEST(FinishFailures, AFileThatCannotBeReplacedKeepsTheChangeInNewUntilTheNextPress) {
    const ChangeCase& c = changeCase("EditSetTyped");
    FinishDriver d(c);
    d.prepare();
    if (HasFatalFailure()) return;
    d.shape();
    const fs::path b = d.tree.root() / changes::kBPath;
    // Taking every write permission from b makes its replacement fail, so Finish leaves the
    // changes in b.new and stays on the page.
    fs::permissions(b, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
    d.finish();
    EXPECT_EQ(d.finishStatus(), "File not updated, changes in .new.");
    EXPECT_EQ(d.s().notebookPage(), page::Finish);
    EXPECT_TRUE(d.tree.exists("project/b.new")) << "the changes wait beside the file";
    d.expectFilesUnchanged("while the file cannot be replaced");

    // With owner write back, the next press writes b and no .new file is left in project.
    fs::permissions(b, fs::perms::owner_write, fs::perm_options::add);
    d.finish();
    EXPECT_EQ(d.s().notebookPage(), page::Action) << d.finishStatus();
    EXPECT_EQ(d.s().text(id::ActionStatus), "Setting edited in selected .ini file.");
    d.expectFiles("after the second press");
    for (const std::string& name : d.tree.list("project"))
        EXPECT_FALSE(name.ends_with(".new")) << name;
}

TEST(FinishFailures, ASecondPressAfterASuccessChangesNothingAndTheActionPreparesAgain) {
    // After a successful delete every open flag is cleared; a second press changes no file and
    // keeps the success message.
    for (const char* name : {"DelSet", "DelSect"}) {
        SCOPED_TRACE(name);
        const ChangeCase& c = changeCase(name);
        FinishDriver d(c);
        d.prepare();
        if (HasFatalFailure()) return;
        d.finish();
        ASSERT_EQ(d.s().notebookPage(), page::Action);
        EXPECT_FALSE(d.state().sectionOpen);
        EXPECT_FALSE(d.state().iniFileOpen);
        EXPECT_FALSE(d.state().finishOpen);
        d.finish();
        d.expectFiles("after a second press");
        EXPECT_EQ(d.s().text(id::ActionStatus), successMessage(c.action));
    }
}

TEST(FinishFailures, AfterASuccessTheActionOffersTheSameSectionAgain) {
    FinishDriver d(changeCase("EditSetTyped"));
    d.prepare();
    if (HasFatalFailure()) return;
    d.shape();
    d.finish();
    ASSERT_EQ(d.s().notebookPage(), page::Action);
    // After a success, applying the same action reopens Section with Options selected again.
    d.applyAction();
    ASSERT_TRUE(d.state().sectionOpen);
    const int selected = d.s().listSelectedRow(id::SectionList);
    EXPECT_EQ(d.s().listCellText(id::SectionList, selected, 0), "Options");
}

TEST(FinishFailures, AFileChangedSinceItWasReadIsNotOverwritten) {
    const ChangeCase& c = changeCase("EditSetTyped");
    FinishDriver d(c);
    d.prepare();
    if (HasFatalFailure()) return;
    d.shape();
    // b is rewritten between prepare and finish; Finish refuses, stays on the page with a status,
    // and b keeps the rewritten text.
    const std::string other = std::string(changes::kB) + "[Other]\nK=1\n";
    d.tree.write(changes::kBPath, other);
    d.finish();
    EXPECT_EQ(d.s().notebookPage(), page::Finish);
    EXPECT_NE(d.finishStatus(), "");
    EXPECT_EQ(withoutCr(d.tree.read(changes::kBPath)), other);
}

}  // namespace
}  // namespace dudaz::testing
