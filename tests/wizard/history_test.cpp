// Undo and redo through the dialog, headless: the Action page's "Undo last
// change" and "Redo" after a change made on the Finish page, the History
// page's list of the user's journal and its "Undo selected change", with the
// files compared byte for byte and every button's state checked.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "edit/journal.h"
#include "wizard/finish_driver.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

// The four ini files of the chain that a change can touch; chainBytes reads each one so that a
// whole-chain snapshot can be compared before and after Finish, Undo and Redo.
constexpr const char* kChainFiles[] = {changes::kStartPath, changes::kBPath, changes::kCPath,
                                       changes::kDPath};

// Every ini file of the chain, byte for byte.
std::map<std::string, std::string> chainBytes(const TempTree& tree) {
    // The map is keyed by path, so a failed comparison of two snapshots shows which file differs,
    // not just that one does.
    std::map<std::string, std::string> bytes;
    for (const char* path : kChainFiles)
        bytes[path] = tree.read(path);
    return bytes;
}

// The enabled state of the two journal buttons on the Action page, gathered so that one comparison
// checks both.
struct Buttons {
    bool undoLast;
    bool redo;
    friend bool operator==(const Buttons&, const Buttons&) = default;
};
// Lets gtest print a Buttons value in a failure message instead of its raw bytes.
std::ostream& operator<<(std::ostream& out, const Buttons& b) {
    return out << "{undo last " << b.undoLast << ", redo " << b.redo << "}";
}

// Every reading of the buttons also checks that the History page's Redo agrees with the Action
// page's.
Buttons buttonsOf(FakeSurface& s) {
    // The History page's Redo follows the Action page's.
    EXPECT_EQ(s.isEnabled(id::HistoryRedoButton), s.isEnabled(id::RedoButton));
    return {s.isEnabled(id::UndoLastButton), s.isEnabled(id::RedoButton)};
}

// What the user does to look at the History page: click its tab.
void showHistory(FinishDriver& d) {
    // The tab click is followed by the wizard's page-shown handler. Without it nothing would
    // refresh: ButtonsFollowTheJournalWhenThePageIsShown shows the buttons change only after that
    // call.
    d.s().clickTab(page::History);
    d.h->wizard.onPageShown(page::History);
}

std::string journalFolder(const FinishDriver& d) {
    // The journal lives under the user's home at state/dudaz/journal. Tests check that it is
    // absent, delete it, put a plain file in its place or list its entry files there.
    return (d.tree.userHome() / "state/dudaz/journal").string();
}

// ---- Every change of the shared table: Finish, undo, redo ---------------

class UndoRedoEveryChange : public ::testing::TestWithParam<ChangeCase> {};

// Traces the buttons through one change: an empty journal gives {false, false}, Finish gives
// {true, false}, Undo gives {false, true}, and Redo gives {true, false} again.
TEST_P(UndoRedoEveryChange, UndoGivesBackTheBytesAndRedoTheChangedOnes) {
    const ChangeCase& c = GetParam();
    FinishDriver d(c);
    const auto before = chainBytes(d.tree);
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{false, false})) << "an empty journal";
    d.prepare();
    // prepare stops with a fatal failure when a page does not open. The return ends the test
    // there, before shape and finish run on a half-prepared dialog.
    if (::testing::Test::HasFatalFailure()) return;
    d.shape();
    d.finish();
    // Everything after depends on the change having been made, so a wrong status stops the test.
    // The finish status is streamed to show why.
    ASSERT_EQ(d.s().text(id::ActionStatus), successMessage(c.action)) << d.finishStatus();
    d.expectFiles("after Finish");
    const auto after = chainBytes(d.tree);
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{true, false})) << "after Finish";

    EXPECT_TRUE(d.s().clickButton(id::UndoLastButton));
    EXPECT_EQ(d.s().text(id::ActionStatus), "Change undone.");
    EXPECT_EQ(chainBytes(d.tree), before) << "after Undo";
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{false, true})) << "after Undo";

    EXPECT_TRUE(d.s().clickButton(id::RedoButton));
    EXPECT_EQ(d.s().text(id::ActionStatus), "Change redone.");
    EXPECT_EQ(chainBytes(d.tree), after) << "after Redo";
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{true, false})) << "after Redo";
}

// One test for each case of the shared change table, named by caseName so that a failure names the
// action.
INSTANTIATE_TEST_SUITE_P(EveryAction, UndoRedoEveryChange, ::testing::ValuesIn(changes::changeCases()),
                         [](const auto& info) { return changes::caseName(info.param); });

// ---- The Action page ----------------------------------------------------

class UndoOnTheActionPage : public ::testing::Test {
protected:
    // Options/Encoding of b.ini becomes UTF-16.
    FinishDriver d{changeCase("EditSetTyped")};

    // The change the fixture is built for, carried from preparation through Finish. It asserts the
    // EditSet success text.
    void change() {
        d.prepare();
        // Because this is a helper, the assertion only leaves change(), which keeps shape and
        // finish from running after a failed prepare.
        ASSERT_FALSE(::testing::Test::HasFatalFailure());
        d.shape();
        d.finish();
        ASSERT_EQ(d.s().text(id::ActionStatus), std::string(successMessage(ActionCode::EditSet)))
            << d.finishStatus();
    }
};

// The journal folder must not exist before the first change, so the entry read back can only come
// from this Finish.
TEST_F(UndoOnTheActionPage, TheChangeIsRecordedInTheUsersJournal) {
    ASSERT_FALSE(fs::exists(journalFolder(d)));
    change();
    // A separate Journal on the same folder reads what the dialog wrote to disk.
    Journal journal(journalFolder(d));
    const std::vector<JournalEntry> entries = journal.entries();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].kind, JournalKind::Change);
    EXPECT_EQ(entries[0].action, "EditSet");
    EXPECT_EQ(entries[0].program, "dudaz");
    // The name is checked non-empty first, so the next check cannot pass with two empty names.
    EXPECT_FALSE(entries[0].user.empty());
    EXPECT_EQ(entries[0].user, currentLoginName());
    ASSERT_EQ(entries[0].files.size(), 1u);
    EXPECT_EQ(fs::path(entries[0].files[0].path).filename(), "b.ini");

    // The undo is recorded too, as the dialog's, so that it can be redone.
    d.s().clickButton(id::UndoLastButton);
    // The journal is read again after the undo. It now holds two entries, and the undo's `of`
    // names the change's id, which is what lets Redo find it.
    const std::vector<JournalEntry> after = journal.entries();
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[1].kind, JournalKind::Undo);
    EXPECT_EQ(after[1].of, entries[0].id);
    EXPECT_EQ(after[1].program, "dudaz");
    EXPECT_EQ(after[1].user, currentLoginName());
}

// The journal path is a plain file, so recording fails. The change is still written, the status is
// the success text plus an explanation of more than ten characters, and both buttons stay off
// because nothing can be undone.
TEST_F(UndoOnTheActionPage, AChangeThatCannotBeRecordedIsMadeAndSaysSo) {
    // A file where the journal's folder belongs: no entry can be written.
    fs::create_directories(d.tree.userHome() / "state/dudaz");
    std::ofstream(journalFolder(d)) << "no folder\n";
    d.prepare();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    d.shape();
    d.finish();
    const std::string success(successMessage(ActionCode::EditSet));
    const std::string status = d.s().text(id::ActionStatus);
    EXPECT_TRUE(status.starts_with(success + " ")) << status;
    EXPECT_GT(status.size(), success.size() + 10) << status;
    d.expectFiles("not recorded");
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{false, false}));
}

TEST_F(UndoOnTheActionPage, UndoClosesThePagesOfTheOldRecordsAndTheNextChangeReadsAfresh) {
    // The bytes of b.ini before any change, which the undo must give back exactly.
    const std::string original = d.tree.read(changes::kBPath);
    change();
    // The next change is prepared up to the Finish page...
    d.prepare();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(d.s().text(id::CurrentValueInput), "UTF-16");
    ASSERT_TRUE(d.state().finishOpen);
    // ... when the user turns back to the Action page and undoes the first.
    d.s().clickTab(page::Action);
    d.h->wizard.onPageShown(page::Action);
    d.s().clickButton(id::UndoLastButton);
    EXPECT_EQ(d.s().text(id::ActionStatus), "Change undone.");
    EXPECT_EQ(d.tree.read(changes::kBPath), original);
    // Undo closes every page that was opened on the old file contents. The test checks each flag,
    // because a page left open would still show UTF-16.
    EXPECT_FALSE(d.state().sectionOpen);
    EXPECT_FALSE(d.state().settingOpen);
    EXPECT_FALSE(d.state().iniFileOpen);
    EXPECT_FALSE(d.state().finishOpen);
    // The names stay; applying the action again shows the value undone.
    EXPECT_EQ(d.state().selection.section, "Options");
    d.prepare();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    EXPECT_EQ(d.s().text(id::CurrentValueInput), "UTF-8");
    d.shape();
    d.finish();
    EXPECT_EQ(d.s().text(id::ActionStatus), std::string(successMessage(ActionCode::EditSet)));
    d.expectFiles("changed again");
}

// A hand edit after the change makes b.ini differ from what the journal recorded. The undo is
// refused with a message naming the file, and the hand edit is kept.
TEST_F(UndoOnTheActionPage, AFileChangedByAnotherProgramIsNotUndoneAndNamed) {
    change();
    const std::string edited = "; B edited by hand\n[Options]\nEncoding=UTF-32\n";
    d.tree.write(changes::kBPath, edited);
    d.s().clickButton(id::UndoLastButton);
    const std::string status = d.s().text(id::ActionStatus);
    EXPECT_TRUE(status.starts_with("Not undone: ")) << status;
    EXPECT_TRUE(status.ends_with("b.ini was changed since; undoing would lose that change.")) << status;
    EXPECT_EQ(d.tree.read(changes::kBPath), edited);
    // The change is still the one to undo; there is nothing to redo.
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{true, false}));
    showHistory(d);
    ASSERT_EQ(d.s().listRowCount(id::HistoryList), 1);
    // Column 4 is State. An empty cell means the change was not marked as undone.
    EXPECT_EQ(d.s().listCellText(id::HistoryList, 0, 4), "");
}

TEST_F(UndoOnTheActionPage, NothingToUndoOrRedoSaysSo) {
    // A journal emptied behind the dialog's back: the buttons were enabled.
    change();
    // The journal is removed while the buttons are still enabled from the change, so the click
    // reaches an empty journal.
    fs::remove_all(journalFolder(d));
    d.s().clickButton(id::UndoLastButton);
    EXPECT_EQ(d.s().text(id::ActionStatus), "No change to undo.");
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{false, false}));
    // Redo is off after the failed undo, as checked just above. It is enabled by hand so that the
    // click reaches the dialog's answer for an empty journal.
    d.s().enable(id::RedoButton);
    d.s().clickButton(id::RedoButton);
    EXPECT_EQ(d.s().text(id::ActionStatus), "No change to redo.");
    d.expectFiles("nothing undone");
}

// An entry written straight to the journal stands for a change by another program. The buttons
// pick it up only when the Action page is shown, and the undo restores the bytes from before that
// program's change.
TEST_F(UndoOnTheActionPage, ButtonsFollowTheJournalWhenThePageIsShown) {
    // A change recorded by another program (dudazcli) while the dialog is open.
    const std::string path = d.tree.path(changes::kBPath);
    const std::string before = d.tree.read(changes::kBPath);
    const std::string after = before + "[Extra]\nKey=1\n";
    d.tree.write(changes::kBPath, after);
    JournalEntry entry;
    entry.kind = JournalKind::Change;
    entry.time = 1700000000;
    entry.user = "someone";
    entry.program = "dudazcli";
    entry.action = "AddSect";
    entry.section = "Extra";
    // journalFile records the file's path with its contents before and after. Undo compares the
    // file with the after text and writes back the before text.
    entry.files.push_back(journalFile(path, before, after));
    Journal other(journalFolder(d));
    ASSERT_TRUE(other.record(entry));
    // Recording alone does not refresh the dialog.
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{false, false})) << "not shown yet";

    d.s().clickTab(page::Action);
    d.h->wizard.onPageShown(page::Action);
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{true, false}));
    d.s().clickButton(id::UndoLastButton);
    EXPECT_EQ(d.s().text(id::ActionStatus), "Change undone.");
    EXPECT_EQ(d.tree.read(changes::kBPath), before);
}

// ---- The History page ---------------------------------------------------

class HistoryPageTest : public UndoOnTheActionPage {
protected:
    // A second change, on the start file: Options/Split becomes No.
    void changeStartFile() {
        // Makes a second EditSet by walking Action, Section, Setting, IniFile and Finish as a user
        // would. Each page assertion stops the helper when an Apply stays on its page, and the
        // status is streamed to show why.
        FakeSurface& s = d.s();
        s.selectRadio(id::EditSetRadio);
        s.clickButton(id::ApplyActionButton);
        ASSERT_EQ(s.notebookPage(), page::Section) << s.text(id::ActionStatus);
        // Rows are found by their text, so the walk does not depend on list order.
        s.clickRow(id::SectionList, d.rowOf(id::SectionList, "Options", 0));
        s.clickButton(id::ApplySectionButton);
        ASSERT_EQ(s.notebookPage(), page::Setting);
        s.clickRow(id::SettingList, d.rowOf(id::SettingList, "Split", 0));
        s.clickButton(id::ApplySettingButton);
        ASSERT_EQ(s.notebookPage(), page::IniFile);
        s.clickRow(id::IniList, d.rowOf(id::IniList, "start", 1));
        s.clickButton(id::ApplyIniFileButton);
        ASSERT_EQ(s.notebookPage(), page::Finish) << s.text({id::Status, page::IniFile});
        s.setText(id::NewValueInput, "No");
        d.finish();
        ASSERT_EQ(s.text(id::ActionStatus), std::string(successMessage(ActionCode::EditSet)))
            << d.finishStatus();
    }
    // The cells of one History row, in the column order Time, Change, Item, Files, State.
    std::vector<std::string> row(int r) { return d.s().row(id::HistoryList, r); }
};

// Checks the empty list's text and headings first. Then, after two changes, row 0 is the newer
// change to start.ini and row 1 is the older one to b.ini.
TEST_F(HistoryPageTest, ListsEveryEntryNewestFirst) {
    showHistory(d);
    EXPECT_EQ(d.s().listRowCount(id::HistoryList), 0);
    EXPECT_EQ(d.s().text(id::HistoryStatus), "No change recorded yet.");
    EXPECT_FALSE(d.s().isEnabled(id::UndoSelectedButton));
    const std::vector<ListColumn> columns = d.s().columns(id::HistoryList);
    ASSERT_EQ(columns.size(), 5u);
    for (std::size_t i = 0; i < columns.size(); ++i)
        EXPECT_EQ(columns[i].heading,
                  (std::vector<std::string>{"Time", "Change", "Item", "Files", "State"}[i]));

    change();
    changeStartFile();
    // Refreshed after each change, without being shown again.
    ASSERT_EQ(d.s().listRowCount(id::HistoryList), 2);
    EXPECT_EQ(d.s().text(id::HistoryStatus), "");
    EXPECT_EQ(row(0)[1], "Edit one setting in section");
    EXPECT_EQ(row(0)[2], "Options/Split");
    EXPECT_EQ(row(0)[3], "start.ini");
    EXPECT_EQ(row(0)[4], "");
    EXPECT_EQ(row(1)[2], "Options/Encoding");
    EXPECT_EQ(row(1)[3], "b.ini");
    // The time column is shown to the minute, as four-digit year, month, day, hour and minute.
    const std::regex minute(R"(\d{4}-\d\d-\d\d \d\d:\d\d)");
    for (int r = 0; r < 2; ++r)
        EXPECT_TRUE(std::regex_match(row(r)[0], minute)) << row(r)[0];
}

// Undoes the older of two changes while the newer, to a different file, stays. Then redoes it from
// the History page.
TEST_F(HistoryPageTest, UndoesAChosenOlderChange) {
    const auto before = chainBytes(d.tree);
    change();
    const std::string bChanged = d.tree.read(changes::kBPath);
    changeStartFile();
    const std::string startChanged = d.tree.read(changes::kStartPath);
    showHistory(d);
    ASSERT_EQ(d.s().listRowCount(id::HistoryList), 2);
    EXPECT_FALSE(d.s().isEnabled(id::UndoSelectedButton)) << "no row selected";

    // Row 1 is the older entry because the list is newest first.
    d.s().clickRow(id::HistoryList, 1);  // the older change, to b.ini
    EXPECT_TRUE(d.s().isEnabled(id::UndoSelectedButton));
    d.s().clickButton(id::UndoSelectedButton);
    EXPECT_EQ(d.s().text(id::HistoryStatus), "Change undone.");
    EXPECT_EQ(d.tree.read(changes::kBPath), before.at(changes::kBPath));
    EXPECT_EQ(d.tree.read(changes::kStartPath), startChanged);

    // The undo is the newest entry; the older change is marked and selected still.
    ASSERT_EQ(d.s().listRowCount(id::HistoryList), 3);
    EXPECT_EQ(row(0)[1], "Undo of Edit one setting in section");
    EXPECT_EQ(row(0)[3], "b.ini");
    EXPECT_EQ(row(2)[2], "Options/Encoding");
    EXPECT_EQ(row(2)[4], "undone");
    EXPECT_EQ(row(1)[4], "");
    EXPECT_EQ(d.s().listSelectedRow(id::HistoryList), 2);
    EXPECT_FALSE(d.s().isEnabled(id::UndoSelectedButton)) << "undone already";
    d.s().clickRow(id::HistoryList, 0);
    EXPECT_FALSE(d.s().isEnabled(id::UndoSelectedButton)) << "an undo is redone, not undone";
    d.s().clickRow(id::HistoryList, 1);
    EXPECT_TRUE(d.s().isEnabled(id::UndoSelectedButton));

    // Redo on the History page brings the older change back.
    EXPECT_TRUE(d.s().isEnabled(id::HistoryRedoButton));
    d.s().clickButton(id::HistoryRedoButton);
    EXPECT_EQ(d.s().text(id::HistoryStatus), "Change redone.");
    EXPECT_EQ(d.tree.read(changes::kBPath), bChanged);
    EXPECT_EQ(d.tree.read(changes::kStartPath), startChanged);
    // Four rows: redo, undo, start.ini change, b.ini change. With the redo as the newest change,
    // Undo Last is on and Redo is off.
    ASSERT_EQ(d.s().listRowCount(id::HistoryList), 4);
    EXPECT_EQ(row(0)[1], "Redo of Edit one setting in section");
    EXPECT_EQ(row(1)[4], "");
    EXPECT_FALSE(d.s().isEnabled(id::HistoryRedoButton));
    // The last change undoable is the redo, as the Action page says too.
    EXPECT_EQ(buttonsOf(d.s()), (Buttons{true, false}));
}

// Two changes to b.ini, the second setting UTF-32. Undoing the first would lose the second, so it
// is refused, and neither the file nor the list changes.
TEST_F(HistoryPageTest, AnOlderChangeWhoseFileChangedSinceIsRefused) {
    change();
    // A second change to the same file, then the first is chosen.
    d.prepare();
    ASSERT_FALSE(::testing::Test::HasFatalFailure());
    d.s().setText(id::NewValueInput, "UTF-32");
    d.finish();
    ASSERT_EQ(d.s().text(id::ActionStatus), std::string(successMessage(ActionCode::EditSet)));
    const std::string latest = d.tree.read(changes::kBPath);
    showHistory(d);
    ASSERT_EQ(d.s().listRowCount(id::HistoryList), 2);
    d.s().clickRow(id::HistoryList, 1);
    d.s().clickButton(id::UndoSelectedButton);
    const std::string status = d.s().text(id::HistoryStatus);
    EXPECT_TRUE(status.starts_with("Not undone: ")) << status;
    EXPECT_NE(status.find("b.ini was changed since"), std::string::npos) << status;
    EXPECT_EQ(d.tree.read(changes::kBPath), latest);
    EXPECT_EQ(d.s().listRowCount(id::HistoryList), 2);
}

// The newer entry file is cut to half its size. The list skips it with a message, and the older
// entry still undoes, giving back b.ini as the tree started.
TEST_F(HistoryPageTest, ADamagedEntryIsSkippedAndSaid) {
    change();
    changeStartFile();
    // The newer entry cut in the middle, as a crash while writing would leave it.
    std::vector<fs::path> files;
    for (const auto& e : fs::directory_iterator(journalFolder(d)))
        if (e.is_regular_file()) files.push_back(e.path());
    ASSERT_EQ(files.size(), 2u);
    // Sorted by name, which by the ids in the names puts the newer entry last.
    std::sort(files.begin(), files.end());  // ascending ids
    fs::resize_file(files.back(), fs::file_size(files.back()) / 2);

    showHistory(d);
    ASSERT_EQ(d.s().listRowCount(id::HistoryList), 1);
    EXPECT_EQ(row(0)[3], "b.ini");
    EXPECT_TRUE(d.s().text(id::HistoryStatus).starts_with("A damaged journal entry was skipped"))
        << d.s().text(id::HistoryStatus);
    // The earlier entry still undoes.
    d.s().clickRow(id::HistoryList, 0);
    d.s().clickButton(id::UndoSelectedButton);
    // Only the start of the status is checked, because text about the damaged entry may follow it.
    EXPECT_TRUE(d.s().text(id::HistoryStatus).starts_with("Change undone.")) << d.s().text(id::HistoryStatus);
    EXPECT_EQ(d.tree.read(changes::kBPath), changes::kB);
}

}  // namespace
}  // namespace dudaz::testing

namespace dudaz::testing {
namespace {

// ---- The texts of a History row -----------------------------------------

struct RowTextCase {
    // kind through paths build the entry; change, item and files are the texts the three history
    // functions must give for it.
    JournalKind kind;
    const char* action;
    const char* section;
    const char* setting;
    std::vector<std::string> paths;
    const char* change;
    const char* item;
    const char* files;
};

class HistoryRowTexts : public ::testing::TestWithParam<RowTextCase> {};

// The bytes passed to journalFile do not matter here, because only the texts are compared.
TEST_P(HistoryRowTexts, NameTheActionTheItemAndTheFiles) {
    const RowTextCase& c = GetParam();
    JournalEntry e;
    e.kind = c.kind;
    e.action = c.action;
    e.section = c.section;
    e.setting = c.setting;
    for (const std::string& path : c.paths)
        e.files.push_back(journalFile(path, "a", "b"));
    EXPECT_EQ(historyChangeText(e), c.change);
    EXPECT_EQ(historyItemText(e), c.item);
    EXPECT_EQ(historyFilesText(e), c.files);
}

// Undo and Redo prefix the action's description. An empty setting leaves the section alone as the
// item. Two files are joined with a comma. A lower-case "delset" still finds its description, and
// a backslash path is cut to its file name. An unknown action is shown as it stands, and no files
// give an empty text.
INSTANTIATE_TEST_SUITE_P(
    Kinds, HistoryRowTexts,
    ::testing::Values(RowTextCase{JournalKind::Change,
                                  "EditSet",
                                  "Options",
                                  "Split",
                                  {"/p/start.ini"},
                                  "Edit one setting in section",
                                  "Options/Split",
                                  "start.ini"},
                      // No button of its own: the description the Action page shows.
                      RowTextCase{JournalKind::Change,
                                  "AddVKSet",
                                  "Fonts",
                                  "Arial",
                                  {"/p/b.ini"},
                                  "Add a new setting to one section",
                                  "Fonts/Arial",
                                  "b.ini"},
                      RowTextCase{JournalKind::Undo,
                                  "MovFSect",
                                  "Layout",
                                  "",
                                  {"/p/b.ini", "/q/c.ini"},
                                  "Undo of Move section between files",
                                  "Layout",
                                  "b.ini, c.ini"},
                      RowTextCase{JournalKind::Redo,
                                  "delset",
                                  "Options",
                                  "Align",
                                  {"C:\\x\\d.ini"},
                                  "Redo of Delete setting from one section",
                                  "Options/Align",
                                  "d.ini"},
                      // A name this program does not know (a newer one wrote it) is shown as it is.
                      RowTextCase{JournalKind::Change, "Frobnicate", "S", "", {}, "Frobnicate", "S", ""}));

}  // namespace
}  // namespace dudaz::testing
