// The change session records what it writes in the journal.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>
#include <vector>

#include "base/content_hash.h"
#include "base/profile_store.h"
#include "edit/changes.h"
#include "edit/journal.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// The tests compare restored files with this text byte for byte, so a change here changes what
// every undo and every before() check expects.
const std::string kSource = "; settings\n[Alpha]\nA=1\nB=2\n\n[Beta]\nC=3\n";
const std::string kDestination = "; other settings\n[Other]\nX=1\n";

// Each test gets a fresh temporary tree holding src.ini and dest.ini, a journal folder path inside
// that tree, and a session that records into that journal.
class SessionJournal : public ::testing::Test {
protected:
    void SetUp() override {
        dir.write("src.ini", kSource);
        dir.write("dest.ini", kDestination);
        // The actor's time is 0, yet the first test below expects a positive time in the recorded
        // entry.
        session.setJournal(journal, JournalActor{"pat", "dudaz", 0});
    }
    // Every request names both files: "src" as the file acted on and "dest" as the destination, so
    // a move has somewhere to go; the third field of each ChangeFile is left empty.
    ChangeRequest request(ActionCode action, std::string section, std::string setting = {}) const {
        ChangeRequest r;
        r.action = action;
        r.section = std::move(section);
        r.setting = std::move(setting);
        r.file = ChangeFile{"src", dir.path("src.ini"), {}};
        r.destination = ChangeFile{"dest", dir.path("dest.ini"), {}};
        return r;
    }
    // previousValue is always "1", the value A has in kSource, whichever key is edited.
    ChangeRequest editSet(const std::string& key, const std::string& value) const {
        ChangeRequest r = request(ActionCode::EditSet, "Alpha", key);
        r.value = value;
        r.previousValue = "1";
        return r;
    }
    // Mode 0444 makes a write into the file fail, which stops a two-file change after its first
    // file; the result of chmod is not checked.
    void readOnly(const std::string& name, bool on) const {
        ::chmod(dir.path(name).c_str(), on ? 0444 : 0644);
    }
    // The bytes a file had before the change, from the entry and its bytes now.
    static std::string before(const JournalFile& f, const std::string& now) {
        return now.substr(0, f.prefix) + f.middleBefore + now.substr(now.size() - f.suffix);
    }

    TempTree dir;
    // The folder does not exist until something is recorded; the failed-recording test puts a
    // plain file at this path.
    std::shared_ptr<Journal> journal = std::make_shared<Journal>(dir.path("journal"));
    ChangeSession session{std::make_shared<ProfileStore>()};
    // Default-constructed options; the history test below relies on comments being off in them.
    HistoryOptions off;
};

TEST_F(SessionJournal, ADoneChangeIsRecordedWithBothSidesOfEveryFile) {
    ChangeRequest r = request(ActionCode::MovFSet, "Alpha", "B");
    r.value = "2";
    // Moves B from the [Alpha] section of src.ini to dest.ini; the request's value is B's value in
    // kSource.
    const ChangeResult done = session.apply(r, off);
    ASSERT_TRUE(done.done()) << done.message;
    const std::vector<JournalEntry> entries = journal->entries();
    ASSERT_EQ(entries.size(), 1u);
    const JournalEntry& e = entries[0];
    // The result carries the id the journal gave the entry, so a caller can point at it later.
    EXPECT_EQ(done.journalId, e.id);
    EXPECT_TRUE(done.journalWarning.empty());
    EXPECT_EQ(e.kind, JournalKind::Change);
    EXPECT_EQ(e.action, "MovFSet");
    EXPECT_EQ(e.section, "Alpha");
    EXPECT_EQ(e.setting, "B");
    EXPECT_EQ(e.user, "pat");
    EXPECT_EQ(e.program, "dudaz");
    // The comment's words though comments are off.
    EXPECT_EQ(e.history, "moved B from \"src\"");
    EXPECT_GT(e.time, 0);
    // The destination is written first.
    ASSERT_EQ(e.files.size(), 2u);
    EXPECT_EQ(e.files[0].path, dir.path("dest.ini"));
    EXPECT_EQ(e.files[1].path, dir.path("src.ini"));
    const std::string destNow = dir.read("dest.ini");
    const std::string srcNow = dir.read("src.ini");
    // Each file's after-hash matches what is on disk now, and before() rebuilds the exact original
    // bytes from today's bytes.
    EXPECT_EQ(e.files[0].hashAfter, contentHash(destNow));
    EXPECT_EQ(e.files[1].hashAfter, contentHash(srcNow));
    EXPECT_EQ(before(e.files[0], destNow), kDestination);
    EXPECT_EQ(before(e.files[1], srcNow), kSource);
}

TEST_F(SessionJournal, NothingIsRecordedWithoutAJournalOrAWrite) {
    // This session has no journal set, so the change is made but its result carries id 0.
    ChangeSession plain{std::make_shared<ProfileStore>()};
    const ChangeResult unrecorded = plain.apply(editSet("A", "5"), off);
    ASSERT_TRUE(unrecorded.done());
    EXPECT_EQ(unrecorded.journalId, 0u);
    // The same value again: done, no byte changed, nothing recorded.
    const ChangeResult same = session.apply(editSet("A", "5"), off);
    ASSERT_TRUE(same.done()) << same.message;
    EXPECT_EQ(same.journalId, 0u);
    // Refused: nothing recorded.
    const ChangeResult refused = session.apply(request(ActionCode::DelSect, "Gamma"), off);
    EXPECT_FALSE(refused.done());
    EXPECT_EQ(refused.journalId, 0u);
    EXPECT_TRUE(journal->entries().empty());
}

// A change whose write failed and that is completed by the same request
// later keeps the bytes from before its first attempt.
TEST_F(SessionJournal, AResumedChangeKeepsTheBytesOfItsFirstAttempt) {
    ChangeRequest r = request(ActionCode::MovFSet, "Alpha", "B");
    r.value = "2";
    // dest.ini is written first, so making only src.ini read-only leaves the change half done.
    readOnly("src.ini", true);  // the destination is written, the source waits
    ASSERT_EQ(session.apply(r, off).outcome, ChangeOutcome::WritePending);
    // A change still pending is not recorded, even though one of its files has been written.
    EXPECT_TRUE(journal->entries().empty());
    ASSERT_NE(dir.read("dest.ini"), kDestination);
    readOnly("src.ini", false);
    // The same request, once src.ini is writable again, completes the change.
    const ChangeResult done = session.apply(r, off);
    ASSERT_TRUE(done.done()) << done.message;
    const std::vector<JournalEntry> entries = journal->entries();
    ASSERT_EQ(entries.size(), 1u);
    ASSERT_EQ(entries[0].files.size(), 2u);
    // The destination's before-bytes are those from before the first attempt, not the bytes that
    // attempt left behind.
    EXPECT_EQ(before(entries[0].files[0], dir.read("dest.ini")), kDestination);
    EXPECT_EQ(before(entries[0].files[1], dir.read("src.ini")), kSource);
    // And it undoes to the files as they were before the first attempt.
    const RevertResult undone = undoChange(*journal, std::nullopt, JournalActor{"pat", "dudaz", 0});
    ASSERT_TRUE(undone.done) << undone.message;
    EXPECT_EQ(dir.read("src.ini"), kSource);
    EXPECT_EQ(dir.read("dest.ini"), kDestination);
}

TEST_F(SessionJournal, AFailedRecordingWarnsAndTheChangeStaysDone) {
    // A plain file at the journal's path makes recording fail.
    dir.write("journal", "a file where the journal's folder should be");
    const ChangeResult done = session.apply(editSet("A", "5"), off);
    EXPECT_EQ(done.outcome, ChangeOutcome::Done);
    EXPECT_EQ(done.message, "Setting edited in selected .ini file.");
    EXPECT_EQ(done.journalId, 0u);
    ASSERT_FALSE(done.journalWarning.empty());
    EXPECT_NE(done.journalWarning.find("not recorded in the journal"), std::string::npos)
        << done.journalWarning;
    ASSERT_FALSE(done.log.empty());
    // The warning is also appended as the last log line, at level 2.
    EXPECT_EQ(done.log.back(), (LogLine{2, done.journalWarning}));
    // The edit stays written although it could not be recorded.
    EXPECT_EQ(dir.read("src.ini"), "; settings\n[Alpha]\nA=5\nB=2\n\n[Beta]\nC=3\n");
}

TEST_F(SessionJournal, EveryChangeOfASessionIsItsOwnEntry) {
    // Two changes to the same file produce two entries, and undoing the later one first keeps the
    // earlier edit.
    ASSERT_TRUE(session.apply(editSet("A", "5"), off).done());
    ASSERT_TRUE(session.apply(editSet("B", "6"), off).done());
    ASSERT_EQ(journal->entries().size(), 2u);
    ASSERT_TRUE(undoChange(*journal, std::nullopt, JournalActor{}).done);
    EXPECT_EQ(dir.read("src.ini"), "; settings\n[Alpha]\nA=5\nB=2\n\n[Beta]\nC=3\n");
    ASSERT_TRUE(undoChange(*journal, std::nullopt, JournalActor{}).done);
    EXPECT_EQ(dir.read("src.ini"), kSource);
}

}  // namespace
}  // namespace dudaz::testing
