/*
 * Tests the journal of changes at every level: how one file's change is stored as an equal prefix
 * and suffix plus the two differing middles, how an entry is encoded and how damaged bytes are
 * refused, how the journal folder hands out ids and drops old entries under a count and a size
 * bound, and how historyState replays Change, Undo and Redo entries. The last part writes real
 * files through undoChange and redoChange. It checks that a file changed by someone else is
 * refused, that a dry run writes nothing, and that a failed second write puts the first file back.
 * It also checks that links and file modes survive. A closing test covers readWholeFile.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/content_hash.h"
#include "base/file_io.h"
#include "edit/journal.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

// ---- The file record -------------------------------------------------------

struct SpanCase {
    // Used as the generated test's name, so it must be a valid identifier.
    const char* name;
    std::string before;
    std::string after;
    // The expected length of the equal start that journalFile keeps out of both middles.
    std::uint64_t prefix;
    std::uint64_t suffix;
};

// Each SpanCase runs as its own named test.
class JournalFileSpan : public ::testing::TestWithParam<SpanCase> {};

// The record keeps the widest equal start and end, and both sides come back
// from the other side's bytes with the middle put back.
TEST_P(JournalFileSpan, KeepsOnlyTheDifferingMiddle) {
    const SpanCase& c = GetParam();
    // The path is only stored; the spans depend on the two byte strings alone.
    const JournalFile f = journalFile("/x/a.ini", c.before, c.after);
    EXPECT_EQ(f.prefix, c.prefix);
    EXPECT_EQ(f.suffix, c.suffix);
    EXPECT_EQ(f.sizeBefore, c.before.size());
    EXPECT_EQ(f.sizeAfter, c.after.size());
    EXPECT_EQ(f.hashBefore, contentHash(c.before));
    EXPECT_EQ(f.hashAfter, contentHash(c.after));
    const std::size_t p = f.prefix;
    const std::size_t s = f.suffix;
    // Rebuilds the bytes before the change from the bytes after it: the kept prefix and suffix of
    // "after" with middleBefore between them.
    EXPECT_EQ(c.after.substr(0, p) + f.middleBefore + c.after.substr(c.after.size() - s), c.before);
    EXPECT_EQ(c.before.substr(0, p) + f.middleAfter + c.before.substr(c.before.size() - s), c.after);
}

// Worked example for the LongWords case: the shared start is the 100 'a's plus "\n[S]\nK=" (107
// bytes), and the shared end is "\n" plus the 100 'z's (101 bytes), since "1" and "22" differ.
const std::string kLong = std::string(100, 'a') + "\n[S]\nK=1\n" + std::string(100, 'z');

// In Equal the whole text is prefix, leaving suffix 0; in OneByte "K=1\n" to "K=2\n" shares "K="
// and "\n"; in Inserted "ab" to "axb" has an empty middle before and "x" after.
INSTANTIATE_TEST_SUITE_P(
    Cases, JournalFileSpan,
    ::testing::Values(SpanCase{"Equal", "abc", "abc", 3, 0}, SpanCase{"BothEmpty", "", "", 0, 0},
                      SpanCase{"FromEmpty", "", "new\n", 0, 0}, SpanCase{"ToEmpty", "old\n", "", 0, 0},
                      SpanCase{"OneByte", "K=1\n", "K=2\n", 2, 1}, SpanCase{"Inserted", "ab", "axb", 1, 1},
                      // The suffix never overlaps the prefix: "aa" -> "aaa" is "aa" + "a".
                      SpanCase{"Repeated", "aa", "aaa", 2, 0}, SpanCase{"Deleted", "axxb", "ab", 1, 1},
                      SpanCase{"LongWords", kLong,
                               std::string(100, 'a') + "\n[S]\nK=22\n" + std::string(100, 'z'), 107, 101},
                      SpanCase{"AllDifferent", "12345678901234567", "abcdefghijklmnopq", 0, 0}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

// ---- Encoding and decoding ----------------------------------------------------

JournalEntry sampleEntry(JournalKind kind = JournalKind::Change, std::uint64_t of = 0) {
    JournalEntry e;
    e.id = 7;
    e.kind = kind;
    e.of = of;
    e.time = 1700000000;
    e.user = "ann";
    e.program = "dudazcli";
    e.action = "MovFSet";
    e.section = "Options";
    e.setting = "Split";
    e.history = "moved Split from \"b\"";
    // The CRLF line ends must survive the round trip unchanged.
    e.files.push_back(journalFile("/p/b.ini", "; B\r\n[Options]\r\nSplit=No\r\n", "; B\r\n[Options]\r\n"));
    // The explicit lengths keep the NUL and 0xff bytes inside the strings; a plain string literal
    // would stop at the NUL.
    e.files.push_back(journalFile("/p/c.ini", std::string("; C\n\0\xff[Options]\n", 15),
                                  std::string("; C\n\0\xff[Options]\nSplit=No\n", 24)));
    return e;
}

// Covers each kind, an Undo and a Redo carrying an of, and an entry with empty texts and no file
// record.
TEST(JournalEncoding, EveryKindComesBackEqual) {
    for (const JournalEntry& e :
         {sampleEntry(), sampleEntry(JournalKind::Undo, 3), sampleEntry(JournalKind::Redo, 4), [] {
              // Only the id is set, because a zero id is refused by the decoder (see NoId).
              JournalEntry bare;  // empty texts, no file
              bare.id = 1;
              return bare;
          }()}) {
        // The encoded bytes go straight back through the decoder, and the result must equal the
        // entry field for field.
        const Result<JournalEntry> back = decodeJournalEntry(encodeJournalEntry(e));
        ASSERT_TRUE(back.ok()) << back.message();
        EXPECT_EQ(*back, e);
    }
}

// The last 8 bytes are the check sum of the rest: recomputed, so that a
// field's own check is what rejects the bytes.
std::string sealed(std::string bytes) {
    // The sum is the content hash of everything but the last 8 bytes, stored least significant
    // byte first.
    const std::uint64_t sum = contentHash(std::string_view(bytes).substr(0, bytes.size() - 8));
    for (int i = 0; i < 8; ++i)
        bytes[bytes.size() - 8 + static_cast<std::size_t>(i)] = static_cast<char>((sum >> (8 * i)) & 0xff);
    return bytes;
}

// Writes v least significant byte first over the 8 bytes at `at`, the way the encoding stores its
// 64-bit numbers.
std::string withU64At(std::string bytes, std::size_t at, std::uint64_t v) {
    for (int i = 0; i < 8; ++i)
        bytes[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    return bytes;
}

// Offsets in the encoding of sampleEntry(): header 20 bytes, then id (8),
// kind (1), of (8), time (8), then the length of the user name.
constexpr std::size_t kBody = 20;
// kKindAt is 28, kOfAt 29 and kUserLengthAt 45, past the 8-byte of and the 8-byte time.
constexpr std::size_t kKindAt = kBody + 8;
constexpr std::size_t kOfAt = kKindAt + 1;
constexpr std::size_t kUserLengthAt = kOfAt + 16;

struct DamageCase {
    const char* name;
    // Takes the bytes of a good entry and returns a damaged copy.
    std::function<std::string(std::string)> damage;
    const char* why;  // a piece of the problem's message
};

class JournalDecoder : public ::testing::TestWithParam<DamageCase> {};

// Each case must change the bytes, be refused, and name its own reason in the message.
TEST_P(JournalDecoder, RejectsDamagedBytes) {
    const std::string good = encodeJournalEntry(sampleEntry());
    ASSERT_TRUE(decodeJournalEntry(good).ok());
    const std::string bad = GetParam().damage(good);
    // Guards against a damage function that leaves the bytes as they were, which would prove
    // nothing.
    ASSERT_NE(bad, good);
    const Result<JournalEntry> decoded = decodeJournalEntry(bad);
    ASSERT_FALSE(decoded.ok());
    EXPECT_NE(decoded.message().find(GetParam().why), std::string::npos) << decoded.message();
}

// Each of the six texts is an 8-byte length followed by its bytes, starting at kUserLengthAt; for
// example the user "ann" takes 8 + 3 = 11 bytes.
const std::size_t kFirstFileCountAt = [] {
    // The file count follows the six texts.
    const JournalEntry e = sampleEntry();
    std::size_t at = kUserLengthAt;
    for (const std::string* t : {&e.user, &e.program, &e.action, &e.section, &e.setting, &e.history})
        at += 8 + t->size();
    return at;
}();

INSTANTIATE_TEST_SUITE_P(
    Table, JournalDecoder,
    ::testing::Values(
        DamageCase{"Empty", [](std::string) { return std::string(); }, "not one this program wrote"},
        DamageCase{"OtherMagic", [](std::string b) { return sealed("dudazJNX" + b.substr(8)); },
                   "not one this program wrote"},
        DamageCase{"TextFile", [](std::string) { return std::string("[Options]\nSplit=No\n"); },
                   "not one this program wrote"},
        DamageCase{"LaterVersion",
                   [](std::string b) {
                       // Byte 8, right after the magic, holds the version.
                       b[8] = 2;
                       return sealed(b);
                   },
                   "version 2"},
        DamageCase{"CutAtTheEnd", [](std::string b) { return b.substr(0, b.size() - 1); }, "cut short"},
        DamageCase{"CutInTheMiddle", [](std::string b) { return b.substr(0, b.size() / 2); }, "cut short"},
        DamageCase{"ByteAppended", [](std::string b) { return b + "x"; }, "too long"},
        DamageCase{"FlippedByte",
                   [](std::string b) {
                       // Not resealed: flipping one bit in the middle leaves the stored sum wrong,
                       // and that is what is reported.
                       b[b.size() / 2] = static_cast<char>(b[b.size() / 2] ^ 0x10);
                       return b;
                   },
                   "check sum"},
        DamageCase{"UnknownKind",
                   [](std::string b) {
                       // Resealed, so the kind byte alone is wrong.
                       b[kKindAt] = 9;
                       return sealed(b);
                   },
                   "unknown kind"},
        DamageCase{"NoId", [](std::string b) { return sealed(withU64At(b, kBody, 0)); }, "no id"},
        DamageCase{"ChangeThatReverts", [](std::string b) { return sealed(withU64At(b, kOfAt, 3)); },
                   "names an entry it reverts"},
        // A claimed length far beyond the bytes: refused before anything is allocated.
        DamageCase{"HugeTextLength",
                   [](std::string b) { return sealed(withU64At(b, kUserLengthAt, 1ull << 62)); },
                   "runs past its end"},
        DamageCase{"TextLengthOneTooMany",
                   [](std::string b) {
                       // The user name "ann" claims 4 bytes: every later field shifts by one.
                       return sealed(withU64At(b, kUserLengthAt, 4));
                   },
                   "damaged"},
        DamageCase{"HugeFileCount",
                   [](std::string b) {
                       // The count is 4 bytes wide; all 0xff claims far more files than the bytes
                       // could hold.
                       for (int i = 0; i < 4; ++i)
                           b[kFirstFileCountAt + static_cast<std::size_t>(i)] = '\xff';
                       return sealed(b);
                   },
                   "runs past its end"},
        DamageCase{"FewerFilesThanBytes",
                   [](std::string b) {
                       // Sets the low byte to 1, so one of the sample's two files is read and the
                       // second file's bytes are left over.
                       b[kFirstFileCountAt] = 1;
                       return sealed(b);
                   },
                   "bytes after its last field"},
        DamageCase{"PrefixBeyondTheSize",
                   [](std::string b) {
                       // The first file's prefix: after its path (length and "/p/b.ini") and four numbers.
                       const std::size_t at = kFirstFileCountAt + 4 + 8 + 8 + 4 * 8;
                       // A prefix of 1000 bytes is longer than either side of the first file.
                       return sealed(withU64At(b, at, 1000));
                   },
                   "do not add up"}),
    [](const ::testing::TestParamInfo<DamageCase>& info) { return info.param.name; });

// No cut and no changed byte of a valid entry is ever taken for an entry.
TEST(JournalEncoding, NoCutOrFlipIsAccepted) {
    const std::string good = encodeJournalEntry(sampleEntry());
    // Every prefix of the encoding, from 0 bytes to one byte short, is refused.
    for (std::size_t n = 0; n < good.size(); ++n)
        EXPECT_FALSE(decodeJournalEntry(std::string_view(good).substr(0, n)).ok()) << "cut at " << n;
    for (std::size_t i = 0; i < good.size(); ++i) {
        std::string bad = good;
        // Flips the lowest bit of every byte in turn, magic, lengths and check sum included.
        bad[i] = static_cast<char>(bad[i] ^ 0x01);
        EXPECT_FALSE(decodeJournalEntry(bad).ok()) << "byte " << i;
    }
}

// ---- The journal folder -----------------------------------------------------

JournalEntry changeOf(std::string action, std::vector<JournalFile> files = {}) {
    JournalEntry e;
    e.action = std::move(action);
    e.user = "ann";
    e.program = "dudaz";
    e.files = std::move(files);
    return e;
}

std::vector<std::uint64_t> idsOf(const std::vector<JournalEntry>& entries) {
    std::vector<std::uint64_t> ids;
    for (const JournalEntry& e : entries)
        ids.push_back(e.id);
    return ids;
}

// The folder sits two levels below the temporary tree and is not created in advance.
class JournalFolder : public ::testing::Test {
protected:
    std::string folder() const { return tree.path("state/journal"); }
    TempTree tree;
};

TEST_F(JournalFolder, RecordsWithAscendingIdsInAPrivateFolder) {
    Journal journal(folder());
    // Reading before anything is recorded gives no entries and, as the test's comment says, no
    // problem.
    EXPECT_TRUE(journal.entries().empty());  // no folder yet: no entries, no problem
    std::vector<JournalEntry> written;
    for (const char* action : {"EditSet", "DelSect", "AddSet"}) {
        JournalEntry e = changeOf(action, {journalFile("/x/a.ini", "1", action)});
        const Result<std::uint64_t> id = journal.record(e);
        ASSERT_TRUE(id.ok()) << id.message();
        // The assigned id is copied into the entry so that it can be compared with what the
        // journal returns.
        e.id = *id;
        written.push_back(e);
    }
    std::vector<std::string> problems;
    // The entries come back in ascending id order, equal to what was recorded.
    EXPECT_EQ(journal.entries(&problems), written);
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(idsOf(written), (std::vector<std::uint64_t>{1, 2, 3}));
    struct stat st {};
    ASSERT_EQ(::stat(folder().c_str(), &st), 0);
    // The folder is created with mode 0700, so only its owner can read or enter it.
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    // Nothing but the entries is left in the folder.
    EXPECT_EQ(tree.list("state/journal"), (std::vector<std::string>{"1.entry", "2.entry", "3.entry"}));
}

TEST_F(JournalFolder, TheNextIdFollowsTheHighestEvenAfterDrops) {
    Journal journal(folder());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(journal.record(changeOf("EditSet")).ok());
    // Removes the highest and the lowest entry, leaving only entry 2.
    fs::remove(folder() + "/3.entry");
    fs::remove(folder() + "/1.entry");
    const Result<std::uint64_t> id = journal.record(changeOf("EditSet"));
    ASSERT_TRUE(id.ok());
    // The next id is one past the highest entry left, so id 3 is handed out a second time once
    // entry 3 is gone.
    EXPECT_EQ(*id, 3u);  // 2 is the highest left
    EXPECT_EQ(idsOf(journal.entries()), (std::vector<std::uint64_t>{2, 3}));
}

// Processes recording at the same moment never take one id twice and never
// lose an entry.
TEST_F(JournalFolder, ProcessesRecordingAtOnceGetUniqueIds) {
    constexpr int kProcesses = 4;
    constexpr int kEach = 25;
    std::vector<pid_t> children;
    for (int p = 0; p < kProcesses; ++p) {
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The bounds are set well above 100 entries, so no drop can hide a lost or duplicated
            // id.
            Journal journal(folder(), JournalLimits{1000, 1ull << 30});
            int failures = 0;
            for (int i = 0; i < kEach; ++i)
                if (!journal.record(changeOf("P" + std::to_string(p))).ok()) ++failures;
            ::_exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    for (pid_t child : children) {
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }
    std::vector<std::string> problems;
    const std::vector<JournalEntry> entries = Journal(folder()).entries(&problems);
    EXPECT_TRUE(problems.empty()) << problems.front();
    std::vector<std::uint64_t> expected;
    // Ids 1 to 100 must all be present with no gap, and none may appear twice.
    for (std::uint64_t id = 1; id <= kProcesses * kEach; ++id)
        expected.push_back(id);
    EXPECT_EQ(idsOf(entries), expected);
    // Each process's 25 entries are all there, so no record overwrote another process's file.
    for (int p = 0; p < kProcesses; ++p)
        EXPECT_EQ(std::count_if(entries.begin(), entries.end(),
                                [&](const JournalEntry& e) { return e.action == "P" + std::to_string(p); }),
                  kEach);
}

TEST_F(JournalFolder, TheCountBoundDropsTheOldest) {
    // At most three entries; the size bound is high enough not to matter.
    Journal journal(folder(), JournalLimits{3, 1ull << 30});
    for (int i = 0; i < 5; ++i)
        ASSERT_TRUE(journal.record(changeOf("EditSet")).ok());
    EXPECT_EQ(idsOf(journal.entries()), (std::vector<std::uint64_t>{3, 4, 5}));
}

TEST_F(JournalFolder, TheSizeBoundDropsTheOldestButNeverTheNewEntry) {
    const std::string kilobyte(1024, 'k');
    const auto sized = [&](int kb) {
        std::string text;
        for (int i = 0; i < kb; ++i)
            text += kilobyte;
        return changeOf("EditSect", {journalFile("/x/a.ini", "", text)});
    };
    // The bound is two and a half such entries, so two fit and a third pushes out the oldest.
    const std::uint64_t entrySize = encodeJournalEntry(sized(3)).size();
    Journal journal(folder(), JournalLimits{100, 2 * entrySize + entrySize / 2});
    for (int i = 0; i < 4; ++i)
        ASSERT_TRUE(journal.record(sized(3)).ok());
    EXPECT_EQ(idsOf(journal.entries()), (std::vector<std::uint64_t>{3, 4}));
    // An entry larger than the whole bound stays, alone.
    ASSERT_TRUE(journal.record(sized(20)).ok());
    EXPECT_EQ(idsOf(journal.entries()), (std::vector<std::uint64_t>{5}));
}

// Entries smaller than their share of the size bound (maxBytes / maxEntries)
// are summed at every 16th record only: the total stays within 16 shares
// over the bound, and the oldest goes at the latest with the 16th.
TEST_F(JournalFolder, SmallEntriesAreSummedAtEverySixteenth) {
    const JournalLimits limits{50, 10 * 1024};
    // Here a share is 10240 / 50 = 204 bytes (integer division); the test requires a bare change
    // to fit in one.
    const std::uint64_t share = limits.maxBytes / limits.maxEntries;
    const JournalEntry small = changeOf("EditSet");
    ASSERT_LE(encodeJournalEntry(small).size(), share);
    Journal journal(folder(), limits);
    // The first entry holds about 9000 bytes, most of the bound, so the summing pass must drop it.
    ASSERT_TRUE(
        journal.record(changeOf("EditSect", {journalFile("/x/a.ini", "", std::string(9000, 'x'))})).ok());
    const auto total = [&] {
        std::uint64_t sum = 0;
        for (const auto& e : fs::directory_iterator(folder()))
            sum += e.file_size();
        return sum;
    };
    for (std::uint64_t id = 2; id <= 16; ++id) {
        ASSERT_TRUE(journal.record(small).ok());
        // Between sums the folder may exceed the bound, but by no more than 16 shares (3264 bytes
        // here).
        EXPECT_LE(total(), limits.maxBytes + 16 * share) << id;
    }
    const std::vector<JournalEntry> kept = journal.entries();
    ASSERT_FALSE(kept.empty());
    EXPECT_EQ(kept.front().id, 2u);  // the large first entry went
    // Once the 16th record is summed, the total is back within the bound.
    EXPECT_LE(total(), limits.maxBytes);
}

TEST_F(JournalFolder, DamagedEntriesAreSkippedAndNamed) {
    Journal journal(folder());
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(journal.record(changeOf("EditSet")).ok());
    const std::string second = tree.read("state/journal/2.entry");
    // Entry 2 is cut in half, as if the writer were stopped partway.
    tree.write("state/journal/2.entry", second.substr(0, second.size() / 2));  // cut while written
    // 4.entry decodes, but the id inside is 1, so it does not match its file name.
    tree.write("state/journal/4.entry", tree.read("state/journal/1.entry"));   // holds entry 1
    tree.write("state/journal/notes.txt", "not an entry");
    tree.write("state/journal/.entry.dudaz-abcdef", "a temporary file");
    std::vector<std::string> problems;
    // Neither the cut file nor the misnamed copy is returned, and the files that do not end in
    // .entry are left out without a problem.
    EXPECT_EQ(idsOf(journal.entries(&problems)), (std::vector<std::uint64_t>{1, 3}));
    ASSERT_EQ(problems.size(), 2u);
    // Problems come in file order and name the full path of each skipped file.
    EXPECT_NE(problems[0].find(folder() + "/2.entry skipped"), std::string::npos) << problems[0];
    EXPECT_NE(problems[1].find(folder() + "/4.entry skipped: it holds entry 1"), std::string::npos)
        << problems[1];
}

TEST_F(JournalFolder, ARecordThatCannotBeWrittenSaysWhy) {
    // A plain file where the folder should be means the folder can be neither made nor read.
    tree.write("state/journal", "a file where the folder should be");
    Journal journal(folder());
    const Result<std::uint64_t> id = journal.record(changeOf("EditSet"));
    ASSERT_FALSE(id.ok());
    EXPECT_NE(id.message().find(folder()), std::string::npos) << id.message();
    // Reading it says so too, once.
    std::vector<std::string> problems;
    EXPECT_TRUE(journal.entries(&problems).empty());
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("The journal " + folder() + " cannot be read"), std::string::npos)
        << problems[0];
}

// ---- The history model ----------------------------------------------------

struct Step {
    JournalKind kind;
    std::uint64_t of;
};

struct HistoryCase {
    const char* name;
    // Step i gets id i + 1; an Undo or Redo step's of is the id of the entry it reverts.
    std::vector<Step> steps;  // ids 1, 2, ...
    std::optional<std::uint64_t> undoable;
    std::optional<std::uint64_t> redoable;
    // One flag per entry, in id order: whether that entry's effect is undone.
    std::vector<bool> undone;
};

class HistoryModel : public ::testing::TestWithParam<HistoryCase> {};

TEST_P(HistoryModel, ReplaysUndoAndRedo) {
    const HistoryCase& c = GetParam();
    std::vector<JournalEntry> entries;
    for (std::size_t i = 0; i < c.steps.size(); ++i) {
        JournalEntry e;
        e.id = i + 1;
        e.kind = c.steps[i].kind;
        e.of = c.steps[i].of;
        entries.push_back(e);
    }
    // Given in any order: the ids say which came first.
    std::reverse(entries.begin(), entries.end());
    const HistoryState state = historyState(entries);
    EXPECT_EQ(state.undoable, c.undoable);
    EXPECT_EQ(state.redoable, c.redoable);
    std::vector<bool> undone;
    std::vector<std::uint64_t> order;
    for (const HistoryState::Row& row : state.rows) {
        undone.push_back(row.undone);
        order.push_back(row.entry.id);
    }
    EXPECT_EQ(undone, c.undone);
    // The rows come back in ascending id order, however the input was ordered.
    EXPECT_TRUE(std::is_sorted(order.begin(), order.end()));
}

// Short names keep the cases in the table below on one line each.
constexpr JournalKind C = JournalKind::Change;
constexpr JournalKind U = JournalKind::Undo;
constexpr JournalKind R = JournalKind::Redo;

// In UndoTheLatest, undoing change 2 leaves change 1 as the next to undo, and the Undo entry 3 is
// what a redo reverts. In UndoThenRedo, Redo 3 becomes the undoable entry, and nothing is shown as
// undone.
INSTANTIATE_TEST_SUITE_P(
    Table, HistoryModel,
    ::testing::Values(
        HistoryCase{"Empty", {}, std::nullopt, std::nullopt, {}},
        HistoryCase{"TwoChanges", {{C, 0}, {C, 0}}, 2, std::nullopt, {false, false}},
        HistoryCase{"UndoTheLatest", {{C, 0}, {C, 0}, {U, 2}}, 1, 3, {false, true, false}},
        HistoryCase{
            "UndoBoth", {{C, 0}, {C, 0}, {U, 2}, {U, 1}}, std::nullopt, 4, {true, true, false, false}},
        HistoryCase{"UndoThenRedo", {{C, 0}, {U, 1}, {R, 2}}, 3, std::nullopt, {false, false, false}},
        HistoryCase{
            "RedoUndoneAgain", {{C, 0}, {U, 1}, {R, 2}, {U, 3}}, std::nullopt, 4, {true, false, true, false}},
        // A new change keeps the redo list.
        HistoryCase{"ChangeAfterUndo", {{C, 0}, {U, 1}, {C, 0}}, 3, 2, {true, false, false}},
        HistoryCase{"UndoAnOlderChange", {{C, 0}, {C, 0}, {U, 1}}, 2, 3, {true, false, false}},
        // Entries whose originals the bound dropped still count.
        HistoryCase{"UndoOfADroppedChange", {{U, 99}}, std::nullopt, 1, {false}}),
    [](const ::testing::TestParamInfo<HistoryCase>& info) { return info.param.name; });

// ---- Undo and redo on files ---------------------------------------------------

class UndoRedo : public ::testing::Test {
protected:
    void SetUp() override {
        // The write returns the absolute path, which journal records and undo messages then name.
        a = tree.write("p/a.ini", aBefore);
        b = tree.write("p/b.ini", bBefore);
    }
    // Changes the files as a change would and records it.
    std::uint64_t change(std::vector<std::pair<std::string, std::string>> writes,
                         std::string action = "EditSet") {
        JournalEntry e = changeOf(std::move(action));
        for (const auto& [path, bytes] : writes) {
            // The record is made from the bytes on disk before the plain write replaces them.
            e.files.push_back(journalFile(path, readFile(path), bytes));
            // The tree takes paths relative to its root.
            tree.write(fs::relative(path, tree.root()).string(), bytes);
        }
        const Result<std::uint64_t> id = journal.record(e);
        EXPECT_TRUE(id.ok());
        // A failed record is reported by the EXPECT and returns 0, which is not a valid id.
        return id.ok() ? *id : 0;
    }
    std::string read(const std::string& path) const { return readFile(path); }
    std::size_t entryCount() const { return journal.entries().size(); }

    TempTree tree;
    Journal journal{tree.path("state/journal")};
    // The actor's time, unlike the session's 0, is stored as the undo entry's time.
    const JournalActor actor{"bob", "dudazcli", 1800000000};
    const std::string aBefore = "; A\n[Options]\nSplit=Yes\n";
    const std::string aAfter = "; A\n[Options]\nSplit=No\n";
    const std::string bBefore = "; B\n[Fonts]\nCourier=mono\n";
    const std::string bAfter = "; B\n[Fonts]\nCourier=mono\nArial=sans\n";
    std::string a;
    std::string b;
};

TEST_F(UndoRedo, UndoAndRedoTheLatestChange) {
    const std::uint64_t id = change({{a, aAfter}, {b, bAfter}});
    const RevertResult undone = undoChange(journal, std::nullopt, actor);
    ASSERT_TRUE(undone.done) << undone.message;
    EXPECT_EQ(undone.message, "Change undone.");
    EXPECT_EQ(undone.entryId, id);
    // The files are written in the order the change recorded them.
    EXPECT_EQ(undone.writtenFiles, (std::vector<std::string>{a, b}));
    EXPECT_EQ(read(a), aBefore);
    EXPECT_EQ(read(b), bBefore);
    // The undo is journaled: by whom, of what.
    const std::vector<JournalEntry> entries = journal.entries();
    ASSERT_EQ(entries.size(), 2u);
    // recordedId is the new Undo entry, and entryId is the change it reverted.
    EXPECT_EQ(entries[1].id, undone.recordedId);
    EXPECT_EQ(entries[1].kind, JournalKind::Undo);
    EXPECT_EQ(entries[1].of, id);
    EXPECT_EQ(entries[1].user, "bob");
    EXPECT_EQ(entries[1].time, 1800000000);
    EXPECT_EQ(entries[1].action, "EditSet");

    const RevertResult redone = redoChange(journal, actor);
    ASSERT_TRUE(redone.done) << redone.message;
    EXPECT_EQ(redone.message, "Change redone.");
    // A redo reverts the Undo entry, not the original change.
    EXPECT_EQ(redone.entryId, undone.recordedId);
    EXPECT_EQ(read(a), aAfter);
    EXPECT_EQ(read(b), bAfter);
    const HistoryState state = historyState(journal.entries());
    // After the redo, the Redo entry is what an undo would revert next.
    EXPECT_EQ(state.undoable, redone.recordedId);
    EXPECT_EQ(state.redoable, std::nullopt);
    // And undone again, through the Redo that brought it back.
    const RevertResult again = undoChange(journal, id, actor);
    ASSERT_TRUE(again.done) << again.message;
    EXPECT_EQ(again.entryId, redone.recordedId);
    EXPECT_EQ(read(a), aBefore);
}

TEST_F(UndoRedo, AnyChangeStillInEffectCanBeUndone) {
    const std::uint64_t first = change({{a, aAfter}});
    change({{b, bAfter}});
    // The older change is undone by id while the later change, in another file, stays.
    const RevertResult undone = undoChange(journal, first, actor);
    ASSERT_TRUE(undone.done) << undone.message;
    EXPECT_EQ(read(a), aBefore);
    EXPECT_EQ(read(b), bAfter);
}

TEST_F(UndoRedo, NothingToDoAndUnknownIds) {
    EXPECT_EQ(undoChange(journal, std::nullopt, actor).message, "No change to undo.");
    EXPECT_EQ(redoChange(journal, actor).message, "No change to redo.");
    const std::uint64_t id = change({{a, aAfter}});
    // An id never recorded is refused with its number named.
    EXPECT_EQ(undoChange(journal, 42, actor).message, "No change 42 in the journal.");
    ASSERT_TRUE(undoChange(journal, id, actor).done);
    const RevertResult twice = undoChange(journal, id, actor);
    EXPECT_FALSE(twice.done);
    EXPECT_EQ(twice.message, "Change 1 is undone already.");
    EXPECT_EQ(undoChange(journal, std::nullopt, actor).message, "No change to undo.");
    // Id 2 is the Undo entry; undoing it is refused, since that is what a redo does.
    EXPECT_FALSE(undoChange(journal, 2, actor).done);  // an undo is redone, not undone
    EXPECT_EQ(read(a), aBefore);
    // Only the change and its one undo are recorded; refused requests add nothing.
    EXPECT_EQ(entryCount(), 2u);
}

// A file another program changed after the change: undoing would lose that
// change, so nothing is written and the file is named.
TEST_F(UndoRedo, AFileChangedSinceRefusesAndNamesIt) {
    change({{a, aAfter}, {b, bAfter}});
    struct Later {
        const char* name;
        std::function<void()> edit;
    };
    // The same size as bAfter, so only the contents, not the length, show the later edit.
    const std::string bEdited = "; B\n[Fonts]\nCourier=mono\nArial=serif\n";  // the same size
    const Later laters[] = {
        {"edited", [&] { tree.write("p/b.ini", bEdited); }},
        {"grown", [&] { tree.write("p/b.ini", bAfter + "X=1\n"); }},
        {"removed", [&] { fs::remove(b); }},
    };
    for (const Later& later : laters) {
        SCOPED_TRACE(later.name);
        // Each round starts from the bytes the change left, then applies its own later edit.
        tree.write("p/b.ini", bAfter);
        later.edit();
        const std::string bNow = read(b);
        for (bool dryRun : {false, true}) {
            // A dry run is refused the same way and shows no preview.
            const RevertResult r = undoChange(journal, std::nullopt, actor, dryRun);
            EXPECT_FALSE(r.done);
            EXPECT_EQ(r.message, "Not undone: " + b + " was changed since; undoing would lose that change.");
            EXPECT_TRUE(r.previews.empty());
        }
        // The check covers every file before any is written, so a.ini keeps its changed bytes.
        EXPECT_EQ(read(a), aAfter);  // the first file is not touched either
        EXPECT_EQ(read(b), bNow);
        EXPECT_EQ(entryCount(), 1u);
    }
}

TEST_F(UndoRedo, ARedoAfterTheFileChangedIsRefused) {
    change({{a, aAfter}});
    ASSERT_TRUE(undoChange(journal, std::nullopt, actor).done);
    // A later edit to the file after the undo, which the redo would overwrite.
    tree.write("p/a.ini", "; A\n[Options]\nSplit=Maybe\n");
    const RevertResult r = redoChange(journal, actor);
    EXPECT_FALSE(r.done);
    EXPECT_EQ(r.message, "Not redone: " + a + " was changed since; redoing would lose that change.");
    EXPECT_EQ(read(a), "; A\n[Options]\nSplit=Maybe\n");
}

TEST_F(UndoRedo, DryRunShowsBothSidesAndWritesNothing) {
    change({{a, aAfter}, {b, bAfter}});
    // The fourth argument asks for a dry run.
    const RevertResult r = undoChange(journal, std::nullopt, actor, true);
    ASSERT_TRUE(r.done) << r.message;
    // Nothing is recorded, so no id is given.
    EXPECT_EQ(r.recordedId, 0u);
    ASSERT_EQ(r.previews.size(), 2u);
    EXPECT_EQ(r.previews[0].path, a);
    // before is what the file holds now, and after is what the undo would write.
    EXPECT_EQ(r.previews[0].before, aAfter);
    EXPECT_EQ(r.previews[0].after, aBefore);
    EXPECT_EQ(r.previews[1].before, bAfter);
    EXPECT_EQ(r.previews[1].after, bBefore);
    EXPECT_EQ(read(a), aAfter);
    EXPECT_EQ(read(b), bAfter);
    EXPECT_EQ(entryCount(), 1u);
}

// A change over two files is undone in both or in neither: when the second
// file cannot be replaced, the first gets its bytes back.
TEST_F(UndoRedo, ASecondWriteThatFailsPutsTheFirstBack) {
    change({{a, aAfter}, {b, bAfter}}, "MovFSet");
    const auto listing = [&] { return tree.list("p"); };
    const std::vector<std::string> filesBefore = listing();
    {
        const std::string target = b;
        // Only the rename hook is given: it fails with EBUSY when the target is b and passes every
        // other rename to ::rename.
        ScopedFileSystemCalls failing({{}, {}, [target](const char* from, const char* to) {
                                           if (target == to) {
                                               errno = EBUSY;
                                               return -1;
                                           }
                                           return ::rename(from, to);
                                       }});
        const RevertResult r = undoChange(journal, std::nullopt, actor);
        EXPECT_FALSE(r.done);
        // The message names the file and the system's text for the error, and says every file was
        // restored.
        EXPECT_EQ(r.message, "Not undone: " + b + " could not be written (" + std::strerror(EBUSY) +
                                 "); every file is as it was.");
        EXPECT_EQ(r.recordedId, 0u);
    }
    EXPECT_EQ(read(a), aAfter);
    EXPECT_EQ(read(b), bAfter);
    // The listing matches, so the temporary file meant for b was removed.
    EXPECT_EQ(listing(), filesBefore);  // no temporary file is left
    EXPECT_EQ(entryCount(), 1u);
    // Once the file can be written again, the undo goes through.
    EXPECT_TRUE(undoChange(journal, std::nullopt, actor).done);
    EXPECT_EQ(read(a), aBefore);
    EXPECT_EQ(read(b), bBefore);
}

TEST_F(UndoRedo, ARedoThatFailsHalfwayPutsTheFirstBack) {
    change({{a, aAfter}, {b, bAfter}});
    ASSERT_TRUE(undoChange(journal, std::nullopt, actor).done);
    const std::string target = b;
    // The write hook forwards to ::write; the rename hook fails with EROFS only when the target is
    // b.
    ScopedFileSystemCalls failing(
        {[](int fd, const void* data, std::size_t size) -> ssize_t { return ::write(fd, data, size); },
         {},
         [target](const char* from, const char* to) {
             if (target == to) {
                 errno = EROFS;
                 return -1;
             }
             return ::rename(from, to);
         }});
    const RevertResult r = redoChange(journal, actor);
    EXPECT_EQ(r.message, "Not redone: " + b + " could not be written (" + std::strerror(EROFS) +
                             "); every file is as it was.");
    // a.ini was already written by the redo, and is put back to its undone bytes when b fails.
    EXPECT_EQ(read(a), aBefore);
    EXPECT_EQ(read(b), bBefore);
}

// The safe replacement keeps a link a link and the file's mode.
TEST_F(UndoRedo, UndoKeepsLinksAndMode) {
    // The real file gets mode 0640, and p/c.ini is made a symbolic link to it.
    const std::string real = tree.write("real/c.ini", "; C\n[S]\nK=1\n");
    ::chmod(real.c_str(), 0640);
    const std::string link = tree.path("p/c.ini");
    fs::create_symlink(real, link);
    change({{link, "; C\n[S]\nK=2\n"}});
    // change() wrote through the link's path with a plain write: it is a link still.
    ASSERT_TRUE(fs::is_symlink(link));
    ASSERT_TRUE(undoChange(journal, std::nullopt, actor).done);
    EXPECT_TRUE(fs::is_symlink(link));
    // The undo wrote into the link's target, not over the link.
    EXPECT_EQ(read(real), "; C\n[S]\nK=1\n");
    struct stat st {};
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The target keeps its 0640 mode after being replaced.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// A journal entry cut in the middle (the program killed while writing it)
// is skipped with a message; the earlier entries still undo.
TEST_F(UndoRedo, ACutEntryIsSkippedAndEarlierOnesStillUndo) {
    change({{a, aAfter}});
    // Entry 2 is encoded by hand and written 20 bytes short, as a record cut off midway would be.
    const std::string entry = encodeJournalEntry([&] {
        JournalEntry e = changeOf("EditSet", {journalFile(b, bBefore, bAfter)});
        e.id = 2;
        return e;
    }());
    tree.write("state/journal/2.entry", entry.substr(0, entry.size() - 20));
    const RevertResult r = undoChange(journal, std::nullopt, actor);
    ASSERT_TRUE(r.done) << r.message;
    // The cut entry 2 is skipped, so the latest readable change, 1, is undone.
    EXPECT_EQ(r.entryId, 1u);
    ASSERT_EQ(r.skipped.size(), 1u);
    EXPECT_NE(r.skipped[0].find("2.entry skipped"), std::string::npos) << r.skipped[0];
    EXPECT_EQ(read(a), aBefore);
    // The next entry gets an id past the damaged one.
    EXPECT_EQ(r.recordedId, 3u);
}

}  // namespace
}  // namespace dudaz::testing

namespace dudaz::testing {
namespace {

TEST(ReadWholeFile, ReadsEveryByteOrSaysWhy) {
    TempTree dir;
    std::string bigger(200000, 'x');
    // A NUL far into the file checks that reading does not stop at the first zero byte.
    bigger[123456] = '\0';
    for (const std::string& bytes : {std::string(), std::string("one line\n"), bigger}) {
        const std::string path = dir.write("f.ini", bytes);
        // Starting from "stale" checks that the string is replaced, not appended to.
        std::string read = "stale";
        EXPECT_EQ(readWholeFile(path, read), 0);
        EXPECT_EQ(read, bytes);
    }
    std::string read;
    // On failure the function returns the error number instead of 0.
    EXPECT_EQ(readWholeFile(dir.path("missing.ini"), read), ENOENT);
    dir.makeFolder("folder");
    // A folder is refused with EISDIR rather than read as empty.
    EXPECT_EQ(readWholeFile(dir.path("folder"), read), EISDIR);
}

}  // namespace
}  // namespace dudaz::testing
