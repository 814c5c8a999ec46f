// The journal end to end: every change of the shared table recorded,
// previewed, undone and redone; dudazcli history, undo and redo.
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <memory>
#include <regex>

#include <nlohmann/json.hpp>

#include "base/profile_store.h"
#include "cli/cli_support.h"
#include "cli/context.h"
#include "edit/changes.h"
#include "edit/journal.h"
#include "edit/selection.h"
#include "support/change_cases.h"

namespace dudaz::testing {
namespace {

using changes::ChangeCase;

// Every ini file of the case's chain with its bytes now.
std::map<std::string, std::string> chainFiles(const TempTree& tree, const ChangeCase& c) {
    // Keyed by absolute path, the same form as ChangeResult::Preview::path, so before.at(p.path)
    // below finds each previewed file.
    std::map<std::string, std::string> files;
    // The case's chain is taken as the set of files that expectedFiles names, read as they are
    // now.
    for (const auto& [path, text] : changes::expectedFiles(c))
        files[tree.path(path)] = tree.read(path);
    return files;
}

// A case's change prepared the way dudazcli prepares it, made through one
// session that records into the tree's journal.
class ChangeTableJournal : public ::testing::TestWithParam<ChangeCase> {
protected:
    // Follows the steps of the command line: find the start file, choose the category, load it,
    // resolve the case's file names, then prepare the change. Each failure is recorded with
    // EXPECT, and an empty ChangeRequest is returned so the test still goes on.
    ChangeRequest prepare(ChangeSession& session) {
        const ChangeCase& c = GetParam();
        const Result<StartFile> start = startRun(tree.path(changes::kStartPath), installation, false, {});
        EXPECT_TRUE(start.ok()) << start.message();
        if (!start) return {};
        // An empty category name is passed here.
        const Result<CategoryChoice> category = chooseCategory(*installation.catalogue, "");
        EXPECT_TRUE(category.ok());
        if (!category) return {};
        // choice and load are members rather than locals because the context's load pointer and
        // the catalogueRecord lambda refer to them.
        choice = *category;
        load = loadCategory(installation, choice, *start);
        NamedChange change;
        change.action = c.action;
        change.section = c.section;
        change.setting = c.setting;
        change.newName = c.newName;
        // Files are matched by name among the loaded category's files; a name with no match leaves
        // file or destination at its default.
        for (const IniFileInfo* f : load->categoryFiles()) {
            if (f->name == c.file) change.file = f;
            if (f->name == c.destination) change.destination = f;
        }
        // As in the command-line tests, a null value or content leaves the typed field unset.
        if (c.value) change.typed.value = c.value;
        if (c.content) change.typed.content = c.content;
        change.moveBy = c.moveBy;
        ChangeContext context;
        context.startFile = start->path;
        context.load = load.get();
        context.categoryLetter = choice.letter;
        context.sectionCategory = choice.sections;
        context.catalogue = installation.catalogue.get();
        // The session may touch system files only as far as the installation's own settings allow.
        context.allowSystemFiles = installation.settings.allowSysIniSelect;
        context.catalogueRecord = [&](std::string_view section) {
            return sectionInfoOf(installation, choice, *load, section);
        };
        // Prepared against the profile store of the same session that later previews and applies.
        const Result<PreparedChange> prepared = prepareNamedChange(change, context, session.store());
        EXPECT_TRUE(prepared.ok()) << prepared.message();
        return prepared ? prepared->request : ChangeRequest{};
    }

    TempTree tree{asInstallation};
    Installation installation;
    CategoryChoice choice;
    std::unique_ptr<CategoryLoad> load;
};

// What the preview shows is byte for byte what the change writes; undo
// gives every file its bytes back, redo the changed ones again.
TEST_P(ChangeTableJournal, PreviewEqualsTheWriteAndUndoRedoRestoreEveryByte) {
    const ChangeCase& c = GetParam();
    changes::writeChangeInstallation(tree, c);
    const auto journal = std::make_shared<Journal>(Journal::defaultFolder());
    ChangeSession session(std::make_shared<ProfileStore>());
    // Each entry the session writes records the user "ci" and the program "dudazcli".
    session.setJournal(journal, JournalActor{"ci", "dudazcli", 0});
    const ChangeRequest request = prepare(session);
    // The same options object, with one time stamp, goes to both preview and apply.
    const HistoryOptions history{false, "", std::time(nullptr)};

    // Taken after preparation and before preview and apply, as the reference for both the
    // preview's left sides and the undo.
    const std::map<std::string, std::string> before = chainFiles(tree, c);
    const ChangeResult preview = session.preview(request, history);
    ASSERT_TRUE(preview.done()) << preview.message;
    const ChangeResult result = session.apply(request, history);
    ASSERT_TRUE(result.done()) << result.message;
    const std::map<std::string, std::string> after = chainFiles(tree, c);
    // First the write itself must match the table, as in the command-line test.
    for (const auto& [path, text] : changes::expectedFiles(c))
        ASSERT_EQ(after.at(tree.path(path)), text) << path;

    // Every file the preview shows, with both sides as they were and are;
    // every file that changed is shown.
    std::map<std::string, std::string> shown;
    // Each previewed file must show as its left side the bytes from before and as its right side
    // the bytes now on disk.
    for (const ChangeResult::Preview& p : preview.previews) {
        EXPECT_EQ(p.before, before.at(p.path)) << p.path;
        EXPECT_EQ(p.after, after.at(p.path)) << p.path;
        shown[p.path] = p.after;
    }
    // The converse check: a file that changed but has no preview fails.
    for (const auto& [path, text] : after)
        if (text != before.at(path)) {
            EXPECT_TRUE(shown.count(path)) << path << " changed but is not shown";
        }

    // A journal id of 0 would mean the change was not recorded.
    ASSERT_NE(result.journalId, 0u);
    // std::nullopt asks for the latest entry, which must be the one just applied.
    const RevertResult undone = undoChange(*journal, std::nullopt, JournalActor{"ci", "dudazcli", 0});
    ASSERT_TRUE(undone.done) << undone.message;
    EXPECT_EQ(undone.entryId, result.journalId);
    // Undo restores every file of the chain, including any the change did not touch.
    EXPECT_EQ(chainFiles(tree, c), before);

    const RevertResult redone = redoChange(*journal, JournalActor{"ci", "dudazcli", 0});
    ASSERT_TRUE(redone.done) << redone.message;
    // Redo brings back exactly the bytes the apply wrote.
    EXPECT_EQ(chainFiles(tree, c), after);
}

INSTANTIATE_TEST_SUITE_P(Table, ChangeTableJournal, ::testing::ValuesIn(changes::changeCases()),
                         [](const ::testing::TestParamInfo<ChangeCase>& info) { return info.param.name; });

// ---- dudazcli history, undo, redo --------------------------------------------

class HistoryCli : public ::testing::Test {
protected:
    void SetUp() override {
        for (const auto& [path, text] : changes::initialFiles(ChangeCase{}))
            tree.write(path, text);
        initial = snapshot(tree.root());
    }
    // dudazcli with the tree's own state folder, so that the journal is the tree's.
    CliRun run(const std::vector<std::string>& args) {
        // runProgram instead of runCli: each tree gets its own state folder, so each test starts
        // with an empty journal. USER sets the recorded user name, and TZ=UTC fixes the time zone
        // of the printed times.
        return runProgram(DUDAZCLI_PATH, args,
                          {{"tesselhome", tree.root().string()},
                           {"XDG_STATE_HOME", (tree.userHome() / "state").string()},
                           {"USER", "ann"},
                           {"TZ", "UTC"}},
                          tree.root());
    }
    // Sets b's Encoding; each successful call adds one change entry to the journal.
    CliRun editEncoding(const std::string& value) {
        return run({"EditSet", tree.path(changes::kStartPath), "--section", "Options", "--setting",
                    "Encoding", "--value", value, "--file", "b"});
    }
    std::string b() const { return tree.read(changes::kBPath); }
    std::string bPath() const { return tree.path(changes::kBPath); }

    TempTree tree{asInstallation};
    std::map<std::string, std::string> initial;
};

TEST_F(HistoryCli, AnEmptyJournal) {
    // With no entries, history prints one line; its JSON form has an empty list and a null
    // "undoable".
    const CliRun text = run({"history"});
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, "No change in the journal.\n");
    const CliRun json = run({"history", "--json"});
    EXPECT_EQ(json.status, 0);
    const auto parsed = nlohmann::json::parse(json.out);
    EXPECT_TRUE(parsed["entries"].empty());
    EXPECT_TRUE(parsed["undoable"].is_null());
    EXPECT_EQ(run({"undo"}).err, "dudazcli: No change to undo.\n");
    // Redoing with nothing undone is a refusal, status 1.
    const CliRun redo = run({"redo"});
    EXPECT_EQ(redo.status, 1);
    EXPECT_EQ(redo.err, "dudazcli: No change to redo.\n");
}

TEST_F(HistoryCli, ActionsAreListedAndUndoneAndRedone) {
    // Two changes, so the journal holds entries 1 and 2.
    ASSERT_EQ(editEncoding("UTF-16").status, 0);
    const std::string changed = b();
    ASSERT_EQ(
        run({"DelSect", tree.path(changes::kStartPath), "--section", "Fonts", "--file", "start"}).status, 0);

    const CliRun listed = run({"history"});
    EXPECT_EQ(listed.status, 0) << listed.err;
    // id, local time, kind, action, item, files
    const std::string minute = "[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}";
    // Ids are right-aligned in four columns; the time pattern only fixes the format, since the
    // minute varies. regex_match requires the whole output to be exactly these two rows.
    const std::regex rows("   1  " + minute + "  change  EditSet    Options/Encoding  b.ini\n" + "   2  " +
                          minute + "  change  DelSect    Fonts  start.ini\n");
    EXPECT_TRUE(std::regex_match(listed.out, rows)) << listed.out;

    // The latest first: the start file comes back, b stays changed.
    const CliRun undo = run({"undo"});
    // Without a number, undo takes the latest change, the section deletion, so only the start file
    // is written.
    EXPECT_EQ(undo.status, 0) << undo.err;
    EXPECT_EQ(undo.out, "Change undone.\n  written: " + tree.path(changes::kStartPath) + "\n");
    EXPECT_EQ(tree.read(changes::kStartPath), initial.at(changes::kStartPath));
    EXPECT_EQ(b(), changed);

    // Then change 1 by its number.
    EXPECT_EQ(run({"undo", "1"}).status, 0);
    // Once change 1 is undone too, the whole tree is back to its initial bytes.
    EXPECT_EQ(snapshot(tree.root()), initial);
    const CliRun again = run({"undo", "1"});
    // Undoing an entry that is already undone is refused with status 1.
    EXPECT_EQ(again.status, 1);
    EXPECT_EQ(again.err, "dudazcli: Change 1 is undone already.\n");

    const CliRun json = run({"history", "--json"});
    ASSERT_EQ(json.status, 0);
    const auto parsed = nlohmann::json::parse(json.out);
    // Four entries: the two changes and the two undos, since each undo is journaled as an entry of
    // its own.
    ASSERT_EQ(parsed["entries"].size(), 4u);
    const auto& first = parsed["entries"][0];
    EXPECT_EQ(first["id"], 1);
    EXPECT_EQ(first["kind"], "change");
    // "of" is null for a change; for an undo entry it names the entry undone, so entry 4 has "of"
    // 1.
    EXPECT_TRUE(first["of"].is_null());
    EXPECT_EQ(first["user"], "ann");
    EXPECT_EQ(first["program"], "dudazcli");
    EXPECT_EQ(first["action"], "EditSet");
    EXPECT_EQ(first["section"], "Options");
    EXPECT_EQ(first["setting"], "Encoding");
    EXPECT_EQ(first["history"], "edited Encoding from \"UTF-8\"");
    EXPECT_EQ(first["files"][0]["path"], bPath());
    EXPECT_EQ(first["undone"], true);
    EXPECT_EQ(parsed["entries"][3]["kind"], "undo");
    EXPECT_EQ(parsed["entries"][3]["of"], 1);
    // Nothing is left to undo; "redoable" names the latest undo entry, 4.
    EXPECT_TRUE(parsed["undoable"].is_null());
    EXPECT_EQ(parsed["redoable"], 4);
    // The text listing marks an undone change with a trailing "undone".
    EXPECT_NE(run({"history"}).out.find("Options/Encoding  b.ini  undone\n"), std::string::npos);

    // A dry run shows the diff and writes nothing; then the redo.
    const CliRun dry = run({"redo", "--dry-run"});
    EXPECT_EQ(dry.status, 0) << dry.err;
    // The redo's preview is the same diff the original edit of Encoding produced.
    EXPECT_EQ(dry.out, "--- " + bPath() + "\n+++ " + bPath() + R"(
@@ -2,7 +2,7 @@
 [Templates]
 Configs=..\qlt\system\configs\c.ini
 [Options]
-Encoding=UTF-8
+Encoding=UTF-16
 Align=Right
 Split=No
 [Layout]
)");
    // The dry run leaves the tree at its initial bytes.
    EXPECT_EQ(snapshot(tree.root()), initial);
    const CliRun redo = run({"redo"});
    EXPECT_EQ(redo.status, 0) << redo.err;
    // Only change 1 is redone, so only b is written; the deletion from the start file stays
    // undone.
    EXPECT_EQ(redo.out, "Change redone.\n  written: " + bPath() + "\n");
    EXPECT_EQ(b(), changed);
}

TEST_F(HistoryCli, UndoIsRefusedWhenAFileChangedSince) {
    ASSERT_EQ(editEncoding("UTF-16").status, 0);
    // An outside edit to b after the journaled change.
    const std::string theirs = replaced(b(), "Split=No", "Split=Yes");
    tree.write(changes::kBPath, theirs);
    // Both the dry run and the real undo detect the outside edit, refuse with status 1, print
    // nothing on standard output and leave b as the user wrote it.
    for (const bool dryRun : {true, false}) {
        const CliRun undo = dryRun ? run({"undo", "--dry-run"}) : run({"undo"});
        EXPECT_EQ(undo.status, 1);
        EXPECT_EQ(undo.out, "");
        EXPECT_EQ(undo.err, "dudazcli: Not undone: " + bPath() +
                                " was changed since; undoing would lose that change.\n");
        EXPECT_EQ(b(), theirs);
    }
}

TEST_F(HistoryCli, BadUsage) {
    // Rejected as usage errors: not a number, zero, a negative number, a fraction, and a number
    // too large for 64 bits.
    for (const char* id : {"x", "0", "-1", "1.5", "99999999999999999999999"}) {
        const CliRun undo = run({"undo", id});
        EXPECT_EQ(undo.status, 2) << id;
        EXPECT_NE(undo.err.find("change number"), std::string::npos) << id << ": " << undo.err;
    }
    // A well-formed number with no entry is a refusal, status 1, not bad usage.
    EXPECT_EQ(run({"undo", "7"}).err, "dudazcli: No change 7 in the journal.\n");
    EXPECT_EQ(run({"undo", "7"}).status, 1);
    // history takes no argument and redo takes no number, so both are usage errors.
    EXPECT_EQ(run({"history", "extra"}).status, 2);
    EXPECT_EQ(run({"redo", "3"}).status, 2);
}

TEST_F(HistoryCli, ACutEntryIsReportedAndSkipped) {
    ASSERT_EQ(editEncoding("UTF-16").status, 0);
    ASSERT_EQ(editEncoding("UTF-32").status, 0);
    // The journal lies under the tree's own state folder, the one run() passes as XDG_STATE_HOME,
    // with one "<id>.entry" file per entry.
    const std::string journal = "state/dudaz/journal/";
    const std::filesystem::path second = tree.userHome() / (journal + "2.entry");
    const std::string bytes = readFile(second);
    {
        // Cut to half its bytes, so the entry can no longer be read as a whole.
        std::ofstream cut(second, std::ios::binary | std::ios::trunc);
        cut << bytes.substr(0, bytes.size() / 2);
    }
    // history still exits with 0: it lists entry 1, leaves out entry 2 and names the skipped file
    // on standard error.
    const CliRun listed = run({"history"});
    EXPECT_EQ(listed.status, 0);
    EXPECT_NE(listed.out.find("   1  "), std::string::npos);
    EXPECT_EQ(listed.out.find("   2  "), std::string::npos);
    EXPECT_NE(listed.err.find("2.entry skipped"), std::string::npos) << listed.err;
    // Change 1 cannot be undone: change 2 (unrecorded now) changed the file since.
    const CliRun undo = run({"undo"});
    // The latest readable entry is 1, but b now holds change 2's UTF-32, so the undo is refused as
    // for an outside edit.
    EXPECT_EQ(undo.status, 1);
    EXPECT_NE(undo.err.find("Not undone: " + bPath() + " was changed since"), std::string::npos) << undo.err;
}

TEST_F(HistoryCli, TheActionsRecordIntoTheBoundFromTheManagerSettings) {
    // A [Journal] MaxEntries of 2 is added to the manager settings before any change is made.
    tree.write(changes::kManagerSettingsPath,
               std::string(changes::kManagerSettings) + "[Journal]\nMaxEntries=2\n");
    for (const char* value : {"A", "B", "C"})
        ASSERT_EQ(editEncoding(value).status, 0);
    // After three changes only the newest two remain, ids 2 and 3; entry 1 was dropped.
    const auto parsed = nlohmann::json::parse(run({"history", "--json"}).out);
    ASSERT_EQ(parsed["entries"].size(), 2u);
    EXPECT_EQ(parsed["entries"][0]["id"], 2);
    EXPECT_EQ(parsed["entries"][1]["id"], 3);
}

}  // namespace
}  // namespace dudaz::testing
