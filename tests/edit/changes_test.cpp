/*
 * Tests the engine that changes .ini-style files: ChangeSession's preview, previewOnce and apply,
 * plus the free functions historyComment and successMessage. Each test writes small files into a
 * TempTree and builds a ChangeRequest whose source is src.ini and whose destination is dest.ini.
 * It runs the request on a session that shares one ProfileStore with the test, then compares the
 * exact bytes on disk, the outcome, the message and the log lines. Parameterized suites run every
 * action to success and a table of refusals. Other tests cover writes left in a .new file until
 * the same request comes again, files changed by another program (detected through readAs
 * identities), repeated presses, logged failures and very long texts.
 */
#include "edit/changes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/file_io.h"
#include "base/profile_store.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// 2023-11-14 22:13:20 UTC; the tests run in UTC.
constexpr std::time_t kNow = 1700000000;
// The prefix that historyComment must produce for kNow under UTC: a semicolon that makes the line
// a comment, the time, a colon and a blank. The user and the text follow it, so every expected
// history line below is built on these exact characters.
constexpr const char* kStamp = ";2023-11-14 22:13:20: ";

// The source most cases start from: a top comment, [Alpha] with a comment above A, then B, a blank
// line, and [Beta]. Many expected outputs spell out these bytes, so any edit here has to be
// repeated in each of them.
const char* const kSource =
    "; settings\n"
    "[Alpha]\n"
    "; about A\n"
    "A=1\n"
    "B=2\n"
    "\n"
    "[Beta]\n"
    "C=3\n";

// It holds only [Other], with no Alpha or Beta. Moves and copies of Alpha or Beta into it must
// therefore write a new section head, while CopySet into Other needs no head.
const char* const kDestination =
    "; other settings\n"
    "[Other]\n"
    "X=1\n";

// Joins the stamp, the user and the text. The user is passed with its trailing blank: stamped("pat
// ", "added [Sect]") gives kStamp + "pat added [Sect]", and an empty user puts the text straight
// after the stamp.
std::string stamped(const std::string& user, const std::string& rest) { return kStamp + user + rest; }

// Each test gets a fresh temp directory, a store and a session built on that store. The two
// HistoryOptions are shared by the tests: off writes no history lines, on writes them as user
// "pat" at time kNow.
class ChangesTest : public ::testing::Test {
protected:
    // Without tzset the new TZ might not be used by the time formatting in the code under test. On
    // a machine in another zone the stamps would then differ from kStamp and every history
    // expectation would fail.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    // Builds a ChangeFile from the bare name (it appears in history texts such as to "dest.ini")
    // and the full path in the temp directory. The last member is left default, and some tests set
    // r.file.readAs later.
    ChangeFile file(const std::string& name) const { return ChangeFile{name, dir.path(name), {}}; }
    std::string read(const std::string& name) const { return dir.read(name); }
    bool exists(const std::string& name) const { return dir.exists(name); }

    // Every request aims at src.ini as the file and dest.ini as the destination. Callers fill in
    // value, content, positions and names as the action needs them.
    ChangeRequest request(ActionCode action, std::string section, std::string setting = {}) const {
        ChangeRequest r;
        r.action = action;
        r.section = std::move(section);
        r.setting = std::move(setting);
        r.file = file("src.ini");
        r.destination = file("dest.ini");
        return r;
    }

    // Members start in declaration order. store must stay above session, because session is built
    // from store; if the order were reversed the session would get a shared_ptr that is not yet
    // set.
    TempTree dir;
    // The test keeps its own handle on the store the session uses. That lets it check through
    // find(path).isOpen() whether a read of a file is still held, and lets it call forgetAll.
    std::shared_ptr<ProfileStore> store = std::make_shared<ProfileStore>();
    ChangeSession session{store};
    HistoryOptions off;
    // History enabled, user "pat", time kNow. With these the comment lines come out as
    // stamped("pat ", ...).
    HistoryOptions on{true, "pat", kNow};
};

// ---------------------------------------------------------------------------
// History comments

TEST_F(ChangesTest, HistoryCommentLine) {
    // The same as on but with an empty user, so the expected line has no name between the stamp
    // and the verb.
    HistoryOptions anonymous{true, "", kNow};
    // verb and item are joined as given. fromName, when present, is quoted after " from ", or
    // after the word in word when that is set. suffix is appended only when fromName is absent;
    // the row marked so below checks this.
    struct Case {
        std::string verb, item;
        std::optional<std::string> fromName;
        std::string suffix;
        std::optional<std::string> word;
        HistoryOptions options;
        std::string expected;
    };
    // Trace of the first row: "edited " + "Width" + " from " + "\"5\"" comes after the stamp and
    // "pat ". The second row shows that an empty fromName still writes from "", unlike nullopt,
    // which writes no from at all.
    const std::vector<Case> cases = {
        {"edited ", "Width", "5", "", std::nullopt, on, stamped("pat ", "edited Width from \"5\"")},
        {"edited ", "Width", "", "", std::nullopt, on, stamped("pat ", "edited Width from \"\"")},
        {"added [", "Sect", std::nullopt, "", std::nullopt, on, stamped("pat ", "added [Sect]")},
        {"added [", "Sect", std::nullopt, "", std::nullopt, anonymous, stamped("", "added [Sect]")},
        {"moved [", "Sect", std::nullopt, " up", std::nullopt, on, stamped("pat ", "moved [Sect] up")},
        {"moved ", "K", "b.ini", "", "to", on, stamped("pat ", "moved K to \"b.ini\"")},
        // A suffix only counts without a fromName.
        {"moved ", "K", "a.ini", " down", std::nullopt, on, stamped("pat ", "moved K from \"a.ini\"")},
        // Line breaks cannot leave the comment line.
        {"edited ", "K", "a\nb", "", std::nullopt, on, stamped("pat ", "edited K from \"a b\"")},
    };
    for (const Case& c : cases) {
        // string_view optionals point into the Case, which lives in cases for the whole call, so
        // the views stay valid.
        std::optional<std::string_view> from, word;
        if (c.fromName) from = *c.fromName;
        if (c.word) word = *c.word;
        // Streaming verb and item names the failing row, since the loop has no SCOPED_TRACE.
        EXPECT_EQ(historyComment(c.verb, c.item, from, c.suffix, word, c.options), c.expected)
            << c.verb << c.item;
    }
}

// None maps to an empty message. The loop assumes the action codes run without gaps from 1 to
// actionCount, and checks that each has a non-empty message.
TEST(ChangesSuccessMessages, EveryActionHasOneAndNoneHasNone) {
    EXPECT_EQ(successMessage(ActionCode::None), "");
    for (int n = 1; n <= actionCount; ++n)
        EXPECT_FALSE(successMessage(static_cast<ActionCode>(n)).empty()) << n;
    // Spot checks on the exact wording. The setting-level MovSet names the section, not the .ini
    // file, and MergeSect speaks of duplicate sections.
    EXPECT_EQ(successMessage(ActionCode::MovSet), "Setting moved in selected section.");
    EXPECT_EQ(successMessage(ActionCode::MergeSect), "Duplicate sections merged in selected .ini file.");
}

// ---------------------------------------------------------------------------
// Every action, on small files: the whole files after the change, and the
// preview of the same change, which writes nothing and shows those bytes.

struct ActionCase {
    // Printed by PrintTo as the parameter's name in failure output.
    const char* title;
    // Sets the action and its fields on a request that starts as None with an empty section.
    std::function<void(ChangeRequest&)> fill;
    // Chooses between the fixture's on and off history options.
    bool history;
    std::string source;            // the source file before
    std::string sourceAfter;       // and after
    std::string destinationAfter;  // empty: the destination is untouched
    std::string message;
    // Only the RenSect row that asks for a format alias expects true.
    bool aliasAdded = false;
};

// GoogleTest finds this overload by argument-dependent lookup, so a failing case is shown by its
// title rather than as raw bytes.
void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.title; }

// Joins the fixture with the ActionCase parameter, so each row gets its own directory, store and
// session.
class EveryAction : public ChangesTest, public ::testing::WithParamInterface<ActionCase> {};

// The order matters. The preview and the preview made once run first, on the untouched files, then
// apply. All three read the same starting bytes, so the preview's after bytes can be compared with
// what apply writes.
TEST_P(EveryAction, WritesTheWholeChangeAndPreviewsTheSameBytes) {
    const ActionCase& c = GetParam();
    dir.write("src.ini", c.source);
    dir.write("dest.ini", kDestination);
    // The fill function overwrites the action and the section, so None and the empty section here
    // are only defaults.
    ChangeRequest r = request(ActionCode::None, "");
    c.fill(r);
    const HistoryOptions& history = c.history ? on : off;

    const ChangeResult preview = session.preview(r, history);
    ASSERT_EQ(preview.outcome, ChangeOutcome::Done) << preview.message;
    EXPECT_EQ(read("src.ini"), c.source) << "a preview writes nothing";
    EXPECT_EQ(read("dest.ini"), kDestination);
    // A preview must not leave the source open in the shared store. If it did, the later apply
    // could work from the preview's read instead of the file.
    EXPECT_FALSE(store->find(r.file.path).isOpen());
    // A preview made once tells the same, with the same bytes.
    const ChangeResult once = session.previewOnce(r, history);
    EXPECT_EQ(once.outcome, preview.outcome);
    EXPECT_EQ(once.message, preview.message);
    EXPECT_EQ(once.log, preview.log);
    EXPECT_EQ(once.formatAliasAdded, preview.formatAliasAdded);
    // ASSERT rather than EXPECT: the indexed loop below would read past the end if the sizes
    // differed.
    ASSERT_EQ(once.previews.size(), preview.previews.size());
    for (std::size_t i = 0; i < once.previews.size(); ++i) {
        EXPECT_EQ(once.previews[i].path, preview.previews[i].path);
        EXPECT_EQ(once.previews[i].before, preview.previews[i].before);
        EXPECT_EQ(once.previews[i].after, preview.previews[i].after);
    }
    EXPECT_EQ(read("src.ini"), c.source) << "a preview made once writes nothing";
    EXPECT_FALSE(store->find(r.file.path).isOpen());

    const ChangeResult result = session.apply(r, history);
    ASSERT_EQ(result.outcome, ChangeOutcome::Done) << result.message;
    EXPECT_EQ(result.message, c.message);
    // A successful change adds no log lines. Log lines appear only for failures and for notes such
    // as a completed earlier write.
    EXPECT_TRUE(result.log.empty());
    EXPECT_EQ(result.formatAliasAdded, c.aliasAdded);
    EXPECT_EQ(read("src.ini"), c.sourceAfter);
    // An empty destinationAfter in the table means the destination must still hold kDestination
    // byte for byte.
    const std::string destinationAfter = c.destinationAfter.empty() ? kDestination : c.destinationAfter;
    EXPECT_EQ(read("dest.ini"), destinationAfter);
    // After success nothing is waiting: there is no pending file and no .new file beside either
    // input.
    EXPECT_EQ(session.pendingFile(), "");
    EXPECT_FALSE(exists("src.new"));
    EXPECT_FALSE(exists("dest.new"));

    // The preview names exactly the files written, with their bytes.
    std::vector<std::string> previewed;
    // Each preview entry must be either the source or the destination. Any other path fails the
    // EXPECT_EQ on the destination path.
    for (const auto& p : preview.previews) {
        previewed.push_back(p.path);
        if (p.path == r.file.path) {
            EXPECT_EQ(p.before, c.source);
            EXPECT_EQ(p.after, c.sourceAfter);
        } else {
            EXPECT_EQ(p.path, r.destination.path);
            EXPECT_EQ(p.before, kDestination);
            EXPECT_EQ(p.after, destinationAfter);
        }
    }
    // The written files and the previewed ones are compared as sets after sorting, because the
    // order of writing may differ from the preview's order. MovFSet, for one, writes the
    // destination first.
    std::sort(previewed.begin(), previewed.end());
    std::vector<std::string> written = result.writtenFiles;
    std::sort(written.begin(), written.end());
    EXPECT_EQ(previewed, written);
}

// [Alpha] appears twice, split by [Beta]. The MergeSect row merges the second copy into the first.
const std::string kMerged =
    "; settings\n"
    "[Alpha]\n"
    "A=1\n"
    "\n"
    "[Beta]\n"
    "C=3\n"
    "\n"
    "[Alpha]\n"
    "B=2\n";

// The deleted forms used by the restore cases: a setting marked by ";=" before its key, and a
// section by "[;" in its head.
const std::string kDeleted =
    "; settings\n"
    "[Alpha]\n"
    "A=1\n"
    ";=B=2\n"
    "\n"
    "[;Beta]\n"
    "C=3\n";

// Each row gives title, fill, history flag, source before, source after, destination after,
// message and alias flag. When content equals preparedContent the proposed text was left unedited;
// rows where they differ test an edited text.
const ActionCase kActionCases[] = {
    {"AddSect, text as proposed: only the empty section",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddSect;
         r.section = "Gamma";
         // With history off, the new section is appended after one blank line at the end of the
         // file, with no stamp line.
         r.content = r.preparedContent = "[Gamma]\n";
     },
     false, kSource, std::string(kSource) + "\n[Gamma]\n", "", "Section added in selected .ini file."},
    {"AddSect with an edited text, history on",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddSect;
         r.section = "Gamma";
         r.preparedContent = "[Gamma]\n";
         // The edited text, including G=1, is written as given. With history on, the stamp line
         // goes between the blank line and the head.
         r.content = "[Gamma]\nG=1\n";
     },
     true, kSource, std::string(kSource) + "\n" + stamped("pat ", "added [Gamma]") + "\n[Gamma]\nG=1\n", "",
     "Section added in selected .ini file."},
    {"AddVNSect",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddVNSect;
         r.section = "Macro1";
         r.content = r.preparedContent = "[Macro1]\n";
     },
     true, kSource, std::string(kSource) + "\n" + stamped("pat ", "added [Macro1]") + "\n[Macro1]\n", "",
     "Section added in selected .ini file."},
    {"AddSet, history off",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddSet;
         r.section = "Beta";
         r.setting = "D";
         // Beta is the last section, so D=4 lands at the file's end, right after C=3.
         r.value = "4";
     },
     false, kSource, std::string(kSource) + "D=4\n", "", "Setting added in selected .ini file."},
    {"AddVKSet, history on",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddVKSet;
         r.section = "Beta";
         r.setting = "Var1";
         // A value holding a blank is written as it stands. The stamp goes on its own line above
         // the new key.
         r.value = "x y";
     },
     true, kSource, std::string(kSource) + stamped("pat ", "added Var1") + "\nVar1=x y\n", "",
     "Setting added in selected .ini file."},
    {"AddBKSet with \"---\" writes one blank",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddBKSet;
         r.section = "Beta";
         r.setting = "Blk";
         // The value "---" becomes a single blank after the equals sign, as in Blk= followed by
         // the line end.
         r.value = "---";
     },
     false, kSource, std::string(kSource) + "Blk= \n", "", "Setting added in selected .ini file."},
    {"EditSect keeps comments of the new text",
     [](ChangeRequest& r) {
         r.action = ActionCode::EditSect;
         r.section = "Beta";
         // The prepared text starts with the blank line that precedes [Beta] in kSource. The new
         // text keeps that blank, adds a comment and changes C.
         r.preparedContent = "\n[Beta]\nC=3\n";
         r.content = "\n[Beta]\n; why\nC=4\n";
     },
     false, kSource, "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n[Beta]\n; why\nC=4\n", "",
     "Section edited in selected .ini file."},
    {"EditSet with the previous value in the comment; the key's case does not matter",
     [](ChangeRequest& r) {
         r.action = ActionCode::EditSet;
         // The lowercase section and key still match Alpha and A. The history line quotes the key
         // as given ("a"), while the file keeps its own case in A=5.
         r.section = "alpha";
         r.setting = "a";
         r.value = "5";
         // previousValue supplies the quoted "1" in edited a from "1".
         r.previousValue = "1";
     },
     true, kSource,
     "; settings\n[Alpha]\n; about A\n" + stamped("pat ", "edited a from \"1\"") +
         "\nA=5\nB=2\n\n[Beta]\nC=3\n",
     "", "Setting edited in selected .ini file."},
    {"DelSect with the text untouched only marks it",
     [](ChangeRequest& r) {
         r.action = ActionCode::DelSect;
         r.section = "Beta";
         // An unedited text only gets its head changed to [;Beta]. The stamp goes after the blank
         // line, right above the head.
         r.content = r.preparedContent = "\n[Beta]\nC=3\n";
     },
     true, kSource,
     "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n" + stamped("pat ", "deleted [Beta]") + "\n[;Beta]\nC=3\n",
     "", "Section deleted from selected .ini file."},
    {"DelSect with an edited text replaces it, then marks it",
     [](ChangeRequest& r) {
         r.action = ActionCode::DelSect;
         r.section = "Beta";
         r.preparedContent = "\n[Beta]\nC=3\n";
         // The edited text C=33 replaces the section first, then the head is marked, so the file
         // ends with [;Beta] and C=33.
         r.content = "\n[Beta]\nC=33\n";
     },
     false, kSource, "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n[;Beta]\nC=33\n", "",
     "Section deleted from selected .ini file."},
    {"DelSet",
     [](ChangeRequest& r) {
         r.action = ActionCode::DelSet;
         r.section = "Alpha";
         // The setting line is kept but prefixed with ";=", giving ;=B=2.
         r.setting = "B";
     },
     false, kSource, "; settings\n[Alpha]\n; about A\nA=1\n;=B=2\n\n[Beta]\nC=3\n", "",
     "Setting deleted from selected .ini file."},
    {"RestSect",
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSect;
         // A deleted section is named in its marked form. The history line quotes [;Beta], and the
         // file gets [Beta] back.
         r.section = ";Beta";
         r.content = r.preparedContent = "\n[;Beta]\nC=3\n";
     },
     true, kDeleted,
     "; settings\n[Alpha]\nA=1\n;=B=2\n\n" + stamped("pat ", "restored [;Beta]") + "\n[Beta]\nC=3\n", "",
     "Section restored in selected .ini file."},
    {"RestSect with an edited text still marked in its head",
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSect;
         r.section = ";Beta";
         r.preparedContent = "\n[;Beta]\nC=3\n";
         // The edited text still carries the marked head [;Beta]. The restore clears the mark and
         // keeps C=4.
         r.content = "\n[;Beta]\nC=4\n";
     },
     false, kDeleted, "; settings\n[Alpha]\nA=1\n;=B=2\n\n[Beta]\nC=4\n", "",
     "Section restored in selected .ini file."},
    {"RestSet",
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSet;
         r.section = "Alpha";
         // The marked key ";=B" is turned back into B=2 in place.
         r.setting = ";=B";
     },
     false, kDeleted, "; settings\n[Alpha]\nA=1\nB=2\n\n[;Beta]\nC=3\n", "",
     "Setting restored in selected .ini file."},
    {"RenSect with the old name added to [FormatAliases]",
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSect;
         r.section = "Beta";
         r.newName = "Gamma";
         r.content = r.preparedContent = "\n[Beta]\nC=3\n";
         // Besides the renamed head, a new [FormatAliases] section is appended at the end with
         // Beta=Gamma. It carries the same history line as the rename, and the result reports
         // formatAliasAdded.
         r.addFormatAlias = true;
     },
     true, kSource,
     "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n" + stamped("pat ", "renamed [Gamma] from \"Beta\"") +
         "\n[Gamma]\nC=3\n\n[FormatAliases]\n" + stamped("pat ", "renamed [Gamma] from \"Beta\"") +
         "\nBeta=Gamma\n",
     "", "Section renamed in selected .ini file.", true},
    {"RenSect with the new name already in the text's head",
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSect;
         r.section = "Beta";
         r.newName = "Gamma";
         r.preparedContent = "\n[Beta]\nC=3\n";
         // The edited text already carries the new head [Gamma], and it is accepted and written as
         // given.
         r.content = "\n[Gamma]\nC=4\n";
     },
     false, kSource, "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n[Gamma]\nC=4\n", "",
     "Section renamed in selected .ini file."},
    {"RenSet",
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSet;
         r.section = "Alpha";
         r.setting = "B";
         // The key is renamed in place with its value kept. The history line reads renamed Bee
         // from "B".
         r.newName = "Bee";
     },
     true, kSource,
     "; settings\n[Alpha]\n; about A\nA=1\n" + stamped("pat ", "renamed Bee from \"B\"") +
         "\nBee=2\n\n[Beta]\nC=3\n",
     "", "Setting renamed in selected .ini file."},
    {"MovSect up",
     [](ChangeRequest& r) {
         r.action = ActionCode::MovSect;
         r.section = "Beta";
         // Positions count sections: Beta at index 1 goes to index 0. The blank line that came
         // before [Beta] moves with it, so it now follows the top comment, and [Alpha] follows C=3
         // with no blank between them.
         r.fromPosition = 1;
         r.toPosition = 0;
     },
     true, kSource,
     "; settings\n\n" + stamped("pat ", "moved [Beta] up") + "\n[Beta]\nC=3\n[Alpha]\n; about A\nA=1\nB=2\n",
     "", "Section moved in selected .ini file."},
    {"MovSet down",
     [](ChangeRequest& r) {
         r.action = ActionCode::MovSet;
         r.section = "Alpha";
         r.setting = "A";
         r.fromPosition = 0;
         // Positions count settings within Alpha. The comment above A moves with it, so the
         // section ends up as B=2, then the comment, then A=1.
         r.toPosition = 1;
     },
     false, kSource, "; settings\n[Alpha]\nB=2\n; about A\nA=1\n\n[Beta]\nC=3\n", "",
     "Setting moved in selected section."},
    {"MovFSect: into the destination, then marked deleted in the source",
     [](ChangeRequest& r) {
         r.action = ActionCode::MovFSect;
         r.section = "Beta";
         // The history lines use the bare file names, not the paths. The source line says to
         // "dest.ini", the destination line says from "src.ini", and the source copy is marked
         // [;Beta].
         r.content = r.preparedContent = "\n[Beta]\nC=3\n";
     },
     true, kSource,
     "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n" + stamped("pat ", "moved [Beta] to \"dest.ini\"") +
         "\n[;Beta]\nC=3\n",
     std::string(kDestination) + "\n" + stamped("pat ", "moved [Beta] from \"src.ini\"") + "\n[Beta]\nC=3\n",
     "Section moved to selected destination .ini file."},
    {"MovFSet",
     [](ChangeRequest& r) {
         r.action = ActionCode::MovFSet;
         r.section = "Alpha";
         r.setting = "B";
         // The destination has no [Alpha], so a head is appended after a blank line. The stamp
         // goes below that head and above B=2; in the source, B becomes ;=B=2.
         r.value = "2";
     },
     true, kSource,
     "; settings\n[Alpha]\n; about A\nA=1\n" + stamped("pat ", "moved B to \"dest.ini\"") +
         "\n;=B=2\n\n[Beta]\nC=3\n",
     std::string(kDestination) + "\n[Alpha]\n" + stamped("pat ", "moved B from \"src.ini\"") + "\nB=2\n",
     "Setting moved to selected destination .ini file."},
    {"CopySect",
     [](ChangeRequest& r) {
         r.action = ActionCode::CopySect;
         r.section = "Beta";
         // The source is left byte for byte the same. In the destination the copy is recorded with
         // the verb edited and from "src.ini".
         r.content = r.preparedContent = "\n[Beta]\nC=3\n";
     },
     true, kSource, kSource,
     std::string(kDestination) + "\n" + stamped("pat ", "edited [Beta] from \"src.ini\"") + "\n[Beta]\nC=3\n",
     "Section copied to selected destination .ini file."},
    {"CopySet into a section the destination has",
     [](ChangeRequest& r) {
         r.action = ActionCode::CopySet;
         r.section = "Other";
         r.setting = "Y";
         // The destination already has [Other], so Y=2 is appended inside it with no new head.
         r.value = "2";
     },
     false, "; settings\n[Other]\nY=2\n", "; settings\n[Other]\nY=2\n", std::string(kDestination) + "Y=2\n",
     "Setting copied to selected destination .ini file."},
    {"MergeSect",
     [](ChangeRequest& r) {
         r.action = ActionCode::MergeSect;
         r.section = "Alpha";
         r.preparedContent = "[Alpha]\nA=1\n\n;[Alpha]\nB=2\n";
         // The first [Alpha] is replaced by the merged content under a merged duplicates stamp.
         // The later duplicate is marked [;Alpha] under its own deleted duplicate stamp and keeps
         // its lines.
         r.content = "[Alpha]\nA=1\nB=2\n";
     },
     true, kMerged,
     "; settings\n" + stamped("pat ", "merged duplicates of [Alpha]") +
         "\n[Alpha]\nA=1\nB=2\n\n[Beta]\nC=3\n\n" + stamped("pat ", "deleted duplicate [Alpha]") +
         "\n[;Alpha]\nB=2\n",
     "", "Duplicate sections merged in selected .ini file."},
    {"MergeSet",
     [](ChangeRequest& r) {
         r.action = ActionCode::MergeSet;
         r.section = "Alpha";
         r.setting = "A";
         r.value = "7";
         // The first A takes the chosen value 7, with an edited merged stamp that quotes
         // previousValue. The later duplicate A=3 is marked ;=A=3 under a deleted duplicate stamp.
         r.previousValue = "1";
     },
     true, "; settings\n[Alpha]\nA=1\nB=2\nA=3\n",
     "; settings\n[Alpha]\n" + stamped("pat ", "edited merged A from \"1\"") + "\nA=7\nB=2\n" +
         stamped("pat ", "deleted duplicate A") + "\n;=A=3\n",
     "", "Duplicate settings merged in selected section."},
};

INSTANTIATE_TEST_SUITE_P(Changes, EveryAction, ::testing::ValuesIn(kActionCases));

// ---------------------------------------------------------------------------
// Writes that fail, and the press that completes them

class PendingWrites : public ChangesTest {
protected:
    // The base SetUp must run first so that TZ is UTC; then both files are written fresh for each
    // test.
    void SetUp() override {
        ChangesTest::SetUp();
        dir.write("src.ini", kSource);
        dir.write("dest.ini", kDestination);
    }
    // As root too: the updater does not replace a file without write permission.
    void readOnly(const std::string& name, bool on) const {
        ::chmod(dir.path(name).c_str(), on ? 0444 : 0644);
    }
    // An EditSet in [Alpha] for the given key. These tests run it with history off, so the
    // expected files carry no stamps.
    ChangeRequest editSet(const std::string& key, const std::string& value) const {
        ChangeRequest r = request(ActionCode::EditSet, "Alpha", key);
        r.value = value;
        return r;
    }
    // The full path, because log messages and pendingFile name files by path, not by bare name.
    std::string src() const { return dir.path("src.ini"); }
};

TEST_F(PendingWrites, ReadOnlyFileKeepsTheChangeInNewUntilTheSamePressCompletesIt) {
    // The complete result of the edit. It must appear in src.new while the source is read-only,
    // and in src.ini once the write completes.
    const std::string expected = "; settings\n[Alpha]\n; about A\nA=5\nB=2\n\n[Beta]\nC=3\n";
    const ChangeRequest r = editSet("A", "5");
    readOnly("src.ini", true);
    const ChangeResult failed = session.apply(r, off);
    // A source that cannot be replaced gives WritePending. The level 1 log line names the file and
    // the level 2 line gives the system's reason; src.ini is unchanged and the session records the
    // path as pending.
    EXPECT_EQ(failed.outcome, ChangeOutcome::WritePending);
    EXPECT_EQ(failed.message, "File not updated, changes in .new.");
    EXPECT_EQ(failed.log,
              (std::vector<LogLine>{{1, "Failed to update file " + src() + ", file .new left with changes."},
                                    {2, "The file could not be replaced: Permission denied."}}));
    EXPECT_EQ(read("src.ini"), kSource);
    EXPECT_EQ(read("src.new"), expected);
    EXPECT_EQ(session.pendingFile(), src());

    // Still read-only: the same answer, nothing lost.
    EXPECT_EQ(session.apply(r, off).outcome, ChangeOutcome::WritePending);
    EXPECT_EQ(read("src.new"), expected);

    readOnly("src.ini", false);
    // Once the file is writable, the same request moves the waiting .new content into place
    // instead of editing again, and clears the pending state.
    const ChangeResult done = session.apply(r, off);
    EXPECT_EQ(done.outcome, ChangeOutcome::Done);
    EXPECT_EQ(done.message, "Setting edited in selected .ini file.");
    EXPECT_EQ(read("src.ini"), expected);
    EXPECT_FALSE(exists("src.new"));
    EXPECT_EQ(session.pendingFile(), "");
}

TEST_F(PendingWrites, AnotherChangeFirstGetsTheWaitingWriteDoneOrIsRefused) {
    // A separate session on the same store starts with nothing pending, so the pending state here
    // belongs only to it.
    ChangeSession fresh(store);
    readOnly("src.ini", true);
    ASSERT_EQ(fresh.apply(editSet("A", "5"), off).outcome, ChangeOutcome::WritePending);

    // A different request while a write is pending is refused with WritePending, and its message
    // names the pending path. It is not folded into the waiting .new file.
    const ChangeResult refused = fresh.apply(editSet("B", "6"), off);
    EXPECT_EQ(refused.outcome, ChangeOutcome::WritePending);
    EXPECT_NE(refused.message.find(src()), std::string::npos) << refused.message;
    EXPECT_EQ(read("src.ini"), kSource);
    EXPECT_EQ(read("src.new"), "; settings\n[Alpha]\n; about A\nA=5\nB=2\n\n[Beta]\nC=3\n")
        << "the refused change is not applied to the waiting one";

    readOnly("src.ini", false);
    // Once the file is writable, the different request first completes the waiting write and then
    // makes its own edit, so the file holds both A=5 and B=6.
    const ChangeResult done = fresh.apply(editSet("B", "6"), off);
    EXPECT_EQ(done.outcome, ChangeOutcome::Done);
    EXPECT_EQ(done.message, "Setting edited in selected .ini file.");
    EXPECT_EQ(read("src.ini"), "; settings\n[Alpha]\n; about A\nA=5\nB=6\n\n[Beta]\nC=3\n");
    EXPECT_EQ(fresh.pendingFile(), "");
}

TEST_F(PendingWrites, AMoveBetweenFilesIsCompletedWhicheverFileFailed) {
    const std::string sourceAfter = "; settings\n[Alpha]\n; about A\nA=1\n;=B=2\n\n[Beta]\nC=3\n";
    const std::string destinationAfter = std::string(kDestination) + "\n[Alpha]\nB=2\n";
    // The move is run twice, once with each file read-only. Both files are rewritten at the top of
    // each pass, and the session is reused because the completed write leaves nothing pending.
    for (const char* failing : {"src.ini", "dest.ini"}) {
        SCOPED_TRACE(failing);
        dir.write("src.ini", kSource);
        dir.write("dest.ini", kDestination);
        ChangeRequest r = request(ActionCode::MovFSet, "Alpha", "B");
        r.value = "2";
        // The file written by the first step is not taken for one changed by another program.
        r.file.readAs = identityOf(dir.path("src.ini"));
        r.destination.readAs = identityOf(dir.path("dest.ini"));
        readOnly(failing, true);
        EXPECT_EQ(session.apply(r, off).outcome, ChangeOutcome::WritePending);
        EXPECT_EQ(session.pendingFile(), dir.path(failing));
        // The destination is written first; the source keeps the setting until then.
        EXPECT_EQ(read("src.ini"), kSource);
        // With the source read-only the destination already holds B. With the destination
        // read-only neither file has changed yet.
        EXPECT_EQ(read("dest.ini"), std::string(failing) == "src.ini" ? destinationAfter : kDestination);

        readOnly(failing, false);
        const ChangeResult done = session.apply(r, off);
        EXPECT_EQ(done.outcome, ChangeOutcome::Done) << done.message;
        EXPECT_EQ(read("src.ini"), sourceAfter);
        EXPECT_EQ(read("dest.ini"), destinationAfter);
        EXPECT_FALSE(exists("src.new"));
        EXPECT_FALSE(exists("dest.new"));
    }
}

TEST_F(PendingWrites, AnotherChangeAfterAHalfMoveLeavesTheItemInBothFiles) {
    ChangeRequest move = request(ActionCode::MovFSet, "Alpha", "B");
    move.value = "2";
    // The move's first step, the destination write, is left pending. The file is made writable
    // again before a different request comes.
    readOnly("dest.ini", true);
    ASSERT_EQ(session.apply(move, off).outcome, ChangeOutcome::WritePending);
    readOnly("dest.ini", false);

    const ChangeResult other = session.apply(editSet("A", "5"), off);
    EXPECT_EQ(other.outcome, ChangeOutcome::Done) << other.message;
    // The different request completes the pending destination write but does not run the move's
    // later steps. It logs a level 2 note saying so, and then applies its own edit.
    EXPECT_EQ(other.log, (std::vector<LogLine>{{2, "The earlier change to " + dir.path("dest.ini") +
                                                       " was written; its later steps were not run."}}));
    EXPECT_EQ(read("dest.ini"), std::string(kDestination) + "\n[Alpha]\nB=2\n");
    // B=2 is still active in the source, so after the half move B is in both files.
    EXPECT_EQ(read("src.ini"), "; settings\n[Alpha]\n; about A\nA=5\nB=2\n\n[Beta]\nC=3\n");
}

TEST_F(PendingWrites, ChangesDroppedFromTheStoreAreMadeAgainByTheSamePress) {
    const ChangeRequest r = editSet("A", "5");
    readOnly("src.ini", true);
    ASSERT_EQ(session.apply(r, off).outcome, ChangeOutcome::WritePending);
    readOnly("src.ini", false);
    // forgetAll drops whatever the store held for the pending change. The same request must still
    // complete, by making the change again from the file on disk.
    store->forgetAll();
    const ChangeResult done = session.apply(r, off);
    EXPECT_EQ(done.outcome, ChangeOutcome::Done) << done.message;
    EXPECT_EQ(read("src.ini"), "; settings\n[Alpha]\n; about A\nA=5\nB=2\n\n[Beta]\nC=3\n");
    EXPECT_FALSE(exists("src.new")) << "the .new file of the dropped changes is not left behind";
}

// ---------------------------------------------------------------------------
// Changes refused before anything is written

struct RefusalCase {
    // Shown by PrintTo as the parameter's name in failure output.
    const char* title;
    std::string file;
    std::function<void(ChangeRequest&)> fill;
    // Matched with find, so a fragment of the message is enough.
    std::string message;  // the whole message, or a part of it
};

void PrintTo(const RefusalCase& c, std::ostream* out) { *out << c.title; }

class Refusals : public ChangesTest, public ::testing::WithParamInterface<RefusalCase> {};

// Each request runs three ways on the same session. All three must refuse with the message,
// produce no previews and write nothing, and at the end the directory holds only the two input
// files: no .new or other files.
TEST_P(Refusals, WriteNothingAndSayWhy) {
    const RefusalCase& c = GetParam();
    dir.write("src.ini", c.file);
    dir.write("dest.ini", kDestination);
    // The fill function overwrites the action and the section, so None and the empty section here
    // are only defaults.
    ChangeRequest r = request(ActionCode::None, "");
    c.fill(r);
    for (const int way : {0, 1, 2}) {  // preview, preview made once, apply
        const ChangeResult result = way == 0   ? session.preview(r, on)
                                    : way == 1 ? session.previewOnce(r, on)
                                               : session.apply(r, on);
        EXPECT_EQ(result.outcome, ChangeOutcome::Refused) << result.message;
        EXPECT_NE(result.message.find(c.message), std::string::npos) << result.message;
        EXPECT_TRUE(result.previews.empty());
        EXPECT_TRUE(result.writtenFiles.empty());
    }
    EXPECT_EQ(read("src.ini"), c.file);
    EXPECT_EQ(read("dest.ini"), kDestination);
    EXPECT_EQ(dir.list(), (std::vector<std::string>{"dest.ini", "src.ini"}));
}

// It holds an active and a deleted B in [Alpha], and an active and a deleted Beta. Restoring
// either deleted one would collide with the active one.
const char* const kBoth = "; settings\n[Alpha]\nB=1\n;=B=2\n\n[Beta]\nC=1\n\n[;Beta]\nC=3\n";

const RefusalCase kRefusals[] = {
    {"a section left at its row", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::MovSect;
         r.section = "Beta";
         // Equal from and to positions are refused before the file is touched.
         r.fromPosition = r.toPosition = 1;
     },
     "Item not moved."},
    {"a setting left at its row", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::MovSet;
         r.section = "Alpha";
         r.setting = "B";
         r.fromPosition = r.toPosition = 1;
     },
     "Item not moved."},
    {"MergeSet without a value", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::MergeSet;
         r.section = "Alpha";
         // MergeSet with no value set is refused with a prompt to choose one.
         r.setting = "A";
     },
     "Select value to use for this setting."},
    {"no action", kSource, [](ChangeRequest&) {}, "Action not implemented yet."},
    {"a section text without its head", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::EditSect;
         r.section = "Beta";
         // A section text must start with its head line; a text that is only a setting is refused.
         r.content = "C=4\n";
     },
     "must begin with its head line [Beta]"},
    {"a setting before the head", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::EditSect;
         r.section = "Beta";
         // The head appears, but after a setting, and that is refused with the same message.
         r.content = "C=4\n[Beta]\n";
     },
     "must begin with its head line [Beta]"},
    {"another section's head first", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::MergeSect;
         r.section = "Beta";
         // The first head in this text is [Alpha], not the requested [Beta], so the text is
         // refused even though [Beta] comes later.
         r.content = "; note\n[Alpha]\n[Beta]\nC=4\n";
     },
     "must begin with its head line [Beta]"},
    {"an empty section text", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::EditSect;
         r.section = "Beta";
         // The prepared text is set but content is left empty, and the empty content is what gets
         // refused.
         r.preparedContent = "[Beta]\nC=3\n";
     },
     "The text of section [Beta] is empty"},
    {"a blank section text", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSect;
         r.section = "Beta";
         r.newName = "Gamma";
         // A text of only blanks and line ends counts as empty.
         r.content = " \r\n\n";
     },
     "is empty"},
    {"a rename onto an active section", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSect;
         r.section = "Beta";
         // ALPHA matches the existing Alpha regardless of case. The message quotes the new name as
         // given.
         r.newName = "ALPHA";
         r.content = r.preparedContent = "[Beta]\nC=3\n";
     },
     "Section name [ALPHA] is already in use"},
    {"a rename onto an active setting", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSet;
         r.section = "Alpha";
         r.setting = "B";
         // a collides with the existing A in Alpha regardless of case.
         r.newName = "a";
     },
     "Setting name a is already in use"},
    {"restoring a setting whose key is active", kBoth,
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSet;
         r.section = "Alpha";
         // Restoring ;=B would make a second active B next to B=1.
         r.setting = ";=B";
     },
     "Setting name B is already in use"},
    {"restoring a section while it is active", kBoth,
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSect;
         r.section = ";Beta";
         // The message names the restored form [Beta], which is already active.
         r.content = r.preparedContent = "[;Beta]\nC=3\n";
     },
     "Section name [Beta] is already in use"},
    {"restoring a section with an edited text while it is active", kBoth,
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSect;
         r.section = ";Beta";
         r.preparedContent = "[;Beta]\nC=3\n";
         // An edited text whose head is already [Beta] is still refused, because [Beta] is active.
         r.content = "[Beta]\nC=4\n";
     },
     "Section name [Beta] is already in use"},
    {"a new variable section onto an active one", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::AddVNSect;
         // beta collides with the existing Beta regardless of case.
         r.section = "beta";
         r.content = r.preparedContent = "[beta]\n";
     },
     "Section name [beta] is already in use"},
    {"deleting a section no longer there", kDeleted,
     [](ChangeRequest& r) {
         // kDeleted holds only [;Beta], so there is no active Beta to delete.
         r.action = ActionCode::DelSect;
         r.section = "Beta";
         r.content = r.preparedContent = "[Beta]\nC=3\n";
     },
     "Section [Beta] is not in file"},
    {"deleting a setting no longer there", kDeleted,
     [](ChangeRequest& r) {
         r.action = ActionCode::DelSet;
         // kDeleted holds only ;=B in Alpha, so there is no active B to delete.
         r.section = "Alpha";
         r.setting = "B";
     },
     "Setting B of [Alpha] is not in file"},
    {"restoring a section no longer deleted", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSect;
         // No content is given. The refusal reports that kSource has no deleted Beta.
         r.section = ";Beta";
     },
     "Section [Beta] is not deleted in file"},
    {"restoring a setting no longer deleted", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSet;
         r.section = "Alpha";
         // kSource holds B active, not deleted, so there is nothing to restore.
         r.setting = ";=B";
     },
     "Setting B of [Alpha] is not deleted in file"},
    {"a rename to a name with a line break", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSect;
         r.section = "Beta";
         // A name with a line break would split the head across two lines, so it is refused.
         r.newName = "Ga\nmma";
         r.content = r.preparedContent = "\n[Beta]\nC=3\n";
     },
     "cannot be used: it holds a line break"},
    {"a rename to a section name with \"]\"", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSect;
         r.section = "Beta";
         // A "]" inside a name would end the section head early.
         r.newName = "A]B";
         r.content = r.preparedContent = "\n[Beta]\nC=3\n";
     },
     "cannot hold \"]\""},
    {"a rename to a setting name with \"=\"", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSet;
         r.section = "Alpha";
         r.setting = "B";
         // An "=" inside a key would be read as the start of the value.
         r.newName = "B=C";
     },
     "cannot hold \"=\""},
    {"a new section named like a deleted one", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::AddVNSect;
         // A leading semicolon is the deleted mark, so a new section may not be named that way.
         r.section = ";Gamma";
         r.content = r.preparedContent = "[;Gamma]\n";
     },
     "marks a deleted item"},
    {"renaming a missing setting", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSet;
         r.section = "Alpha";
         r.setting = "Q";
         // Q is not in Alpha, so there is no setting to rename.
         r.newName = "R";
     },
     "Setting Q of [Alpha] is not in file"},
    {"renaming a missing section: its text would add it", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSect;
         r.section = "Nowhere";
         r.newName = "Gamma";
         // The text's own head names the missing section, so writing it would add the section
         // rather than rename it; the request is refused instead.
         r.content = r.preparedContent = "[Nowhere]\n";
     },
     "Section [Nowhere] is not in file"},
    {"moving a missing section", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::MovFSect;
         r.section = "Gamma";
         // There is no Gamma in kSource to move.
         r.content = r.preparedContent = "[Gamma]\n";
     },
     "Section [Gamma] is not in file"},
    {"moving a missing setting", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::MovFSet;
         r.section = "Alpha";
         r.setting = "Q";
         // There is no Q in Alpha to move.
         r.value = "1";
     },
     "Setting Q of [Alpha] is not in file"},
    {"a move onto the file itself", kSource,
     [](ChangeRequest& r) {
         r.action = ActionCode::MovFSect;
         r.section = "Beta";
         r.content = r.preparedContent = "[Beta]\nC=3\n";
         // A destination equal to the source is refused.
         r.destination = r.file;
     },
     "The destination is the chosen .ini file itself"},
};

INSTANTIATE_TEST_SUITE_P(Changes, Refusals, ::testing::ValuesIn(kRefusals));

TEST_F(ChangesTest, ASecondPressAfterADeleteOrRestoreChangesNothing) {
    dir.write("src.ini", kSource);
    // The request names the lowercase key and section. The history lines below show the names as
    // given, while the matches ignore case.
    ChangeRequest delSet = request(ActionCode::DelSet, "Alpha", "b");
    ChangeRequest delSect = request(ActionCode::DelSect, "beta");
    delSect.content = delSect.preparedContent = "\n[Beta]\nC=3\n";
    ChangeRequest restSet = request(ActionCode::RestSet, "Alpha", ";=B");
    ChangeRequest restSect = request(ActionCode::RestSect, ";Beta");
    // The four requests run in turn on the same file. Each restore undoes the delete just before
    // it, and every request is applied twice.
    for (ChangeRequest* r : {&delSet, &delSect, &restSet, &restSect}) {
        SCOPED_TRACE(actionNumber(r->action));
        // As read when the action was applied: our own write does not count
        // as another program's change.
        r->file.readAs = identityOf(dir.path("src.ini"));
        const ChangeResult first = session.apply(*r, on);
        ASSERT_EQ(first.outcome, ChangeOutcome::Done) << first.message;
        const std::string after = read("src.ini");
        const ChangeResult second = session.apply(*r, on);
        // Once the state a request expects is gone, the second press is refused with a message
        // containing "any more", and the file is left as the first press wrote it.
        EXPECT_EQ(second.outcome, ChangeOutcome::Refused);
        EXPECT_NE(second.message.find("any more"), std::string::npos) << second.message;
        EXPECT_EQ(read("src.ini"), after);
    }
    // Each comment stays above what it changed.
    EXPECT_EQ(read("src.ini"), "; settings\n[Alpha]\n; about A\nA=1\n" + stamped("pat ", "deleted b") + "\n" +
                                   stamped("pat ", "restored ;=B") + "\nB=2\n\n" +
                                   stamped("pat ", "deleted [beta]") + "\n" +
                                   stamped("pat ", "restored [;Beta]") + "\n[Beta]\nC=3\n");
}

TEST_F(ChangesTest, ASecondPressAfterAMoveOrRenameChangesNothing) {
    // Each request runs on the files the one before left. Only the first pass writes fresh files,
    // and readAs is not set, so each apply reads the files as they are.
    ChangeRequest movFSet = request(ActionCode::MovFSet, "Alpha", "B");
    movFSet.value = "2";
    ChangeRequest movFSect = request(ActionCode::MovFSect, "Beta");
    movFSect.content = movFSect.preparedContent = "\n[Beta]\nC=3\n";
    ChangeRequest renSect = request(ActionCode::RenSect, "Alpha");
    renSect.newName = "First";
    // The text matches [Alpha] as left by the earlier MovFSet, with B already marked deleted.
    renSect.content = renSect.preparedContent = "[Alpha]\n; about A\nA=1\n;=B=2\n";
    // Refers to the section by the name the previous rename gave it.
    ChangeRequest renSet = request(ActionCode::RenSet, "First", "A");
    renSet.newName = "AA";
    for (ChangeRequest* r : {&movFSet, &movFSect, &renSect, &renSet}) {
        SCOPED_TRACE(actionNumber(r->action));
        if (r == &movFSet) {
            dir.write("src.ini", kSource);
            dir.write("dest.ini", kDestination);
        }
        const ChangeResult first = session.apply(*r, off);
        ASSERT_EQ(first.outcome, ChangeOutcome::Done) << first.message;
        const std::string source = read("src.ini");
        const std::string destination = read("dest.ini");
        const ChangeResult second = session.apply(*r, off);
        EXPECT_EQ(second.outcome, ChangeOutcome::Refused);
        EXPECT_NE(second.message.find("any more"), std::string::npos) << second.message;
        EXPECT_EQ(read("src.ini"), source);
        EXPECT_EQ(read("dest.ini"), destination);
    }
    // After all four: Alpha is renamed First, A is renamed AA, B is marked moved away, and Beta is
    // marked [;Beta].
    EXPECT_EQ(read("src.ini"), "; settings\n[First]\n; about A\nAA=1\n;=B=2\n\n[;Beta]\nC=3\n");
}

TEST_F(ChangesTest, AFileChangedByAnotherProgramIsNotOverwritten) {
    const std::string path = dir.write("src.ini", kSource);
    ChangeRequest r = request(ActionCode::EditSet, "Alpha", "A");
    r.value = "5";
    // The identity is taken before the other program writes, so it goes stale once the file is
    // rewritten.
    r.file.readAs = identityOf(path);
    // Opening the file in the store stands for the read a caller makes before applying. That read
    // is also stale after the rewrite.
    ASSERT_TRUE(store->open(path).sectionText("Alpha").has_value());  // as the Finish page reads it
    const std::string other = "; settings\n[Alpha]\nA=1\nNew=yes\n";
    dir.write("src.ini", other);

    // The stale identity makes the apply refuse with a prompt to apply the action again. It leaves
    // the other program's bytes and closes the store entry so the next read is fresh.
    const ChangeResult refused = session.apply(r, off);
    EXPECT_EQ(refused.outcome, ChangeOutcome::Refused);
    EXPECT_NE(refused.message.find("apply the action again"), std::string::npos) << refused.message;
    EXPECT_EQ(read("src.ini"), other);
    EXPECT_FALSE(store->find(path).isOpen()) << "the next read sees the file as it is";
    // A preview with the same stale identity is refused too.
    EXPECT_EQ(session.preview(r, off).outcome, ChangeOutcome::Refused);

    // A fresh identity makes the same request apply to the file as it is now, so New=yes is kept.
    r.file.readAs = identityOf(path);
    ASSERT_EQ(session.apply(r, off).outcome, ChangeOutcome::Done);
    EXPECT_EQ(read("src.ini"), "; settings\n[Alpha]\nA=5\nNew=yes\n");
}

TEST_F(ChangesTest, AFileChangedWhileItIsWrittenIsNotReplaced) {
    const std::string path = dir.write("src.ini", kSource);
    const std::string other = "; settings\n[Alpha]\nA=1\nNew=yes\n";
    ChangeRequest r = request(ActionCode::EditSet, "Alpha", "A");
    r.value = "5";
    r.file.readAs = identityOf(path);
    bool interrupted = false;
    ChangeResult result;
    {
        // Another program writes the file while the change is being saved.
        ScopedFileSystemCalls during({[&](int fd, const void* data, std::size_t size) -> ssize_t {
                                          if (!interrupted) {
                                              interrupted = true;
                                              testing::writeFile(path, other);
                                          }
                                          return ::write(fd, data, size);
                                      },
                                      {},
                                      {}});
        // The hooks apply only inside this block. The result is copied out so it can be checked
        // after the scope ends.
        result = session.apply(r, off);
    }
    ASSERT_TRUE(interrupted);
    // The change made during the save is noticed. The outcome is Failed, the other program's bytes
    // stay, nothing waits to be written over them, and the store entry is closed.
    EXPECT_EQ(result.outcome, ChangeOutcome::Failed);
    EXPECT_NE(result.message.find("apply the action again"), std::string::npos) << result.message;
    EXPECT_EQ(read("src.ini"), other);
    EXPECT_EQ(session.pendingFile(), "") << "nothing waits to overwrite the other program's change";
    EXPECT_FALSE(store->find(path).isOpen());
}

TEST_F(ChangesTest, AFreshChangeReadsTheFileAgain) {
    const std::string path = dir.write("src.ini", kSource);
    // The store holds an old read of the file, which the rewrite below makes stale.
    ASSERT_TRUE(store->open(path).sectionText("Alpha").has_value());
    dir.write("src.ini", "; settings\n[Alpha]\nA=1\nNew=yes\n");
    ChangeRequest r = request(ActionCode::EditSet, "Alpha", "A");
    r.value = "5";
    // With no readAs set, the apply reads the file again instead of using the stored read, so
    // New=yes is kept alongside A=5.
    ASSERT_EQ(session.apply(r, off).outcome, ChangeOutcome::Done);
    EXPECT_EQ(read("src.ini"), "; settings\n[Alpha]\nA=5\nNew=yes\n");
}

// ---------------------------------------------------------------------------
// Operations that fail

TEST_F(ChangesTest, AFailedOperationLogsWhyAndStops) {
    struct Case {
        const char* title;
        std::function<void(ChangeRequest&)> fill;
        // The first text is logged at level 1 and the optional second one at level 0.
        std::vector<std::string> lines;  // error, then its continuation
    };
    // The full path that the expected log lines quote.
    const std::string P = dir.path("src.ini");
    const std::vector<Case> cases = {
        {"update in a missing file",
         [&](ChangeRequest& r) {
             r.action = ActionCode::EditSet;
             r.setting = "A";
             r.value = "5";
             // The file does not exist, so the update fails. The log quotes the section, the file
             // path and the key = value pair.
             r.file = file("missing.ini");
         },
         {"Failed to update [Alpha] in file " + dir.path("missing.ini"), "for setting A = 5"}},
        {"delete in a missing file",
         [&](ChangeRequest& r) {
             r.action = ActionCode::DelSet;
             r.setting = "A";
             // A delete has no value, so the continuation line reads NULL in place of one.
             r.file = file("missing.ini");
         },
         {"Failed to update [Alpha] in file " + dir.path("missing.ini"), "for setting A = NULL"}},
        {"a setting moved from a wrong row: no blank before \"in [\"",
         [](ChangeRequest& r) {
             r.action = ActionCode::MovSet;
             r.setting = "A";
             // A sits at row 0, so moving it from row 1 fails. The expected log keeps the exact
             // text the code writes, with the key joined straight to "in [".
             r.fromPosition = 1;
             r.toPosition = 0;
         },
         {"Failed to move Ain [Alpha]", "in file " + P}},
        {"a section moved from a wrong row",
         [](ChangeRequest& r) {
             r.action = ActionCode::MovSect;
             // Alpha is the section at index 0, so a move from index 1 fails.
             r.fromPosition = 1;
             r.toPosition = 0;
         },
         {"Failed to move [Alpha] in file " + P}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title);
        // Each row starts again from kSource, since a row would otherwise see what the one before
        // left.
        dir.write("src.ini", kSource);
        // Every row works in [Alpha]; the fill only sets the action and the fields it needs.
        ChangeRequest r = request(ActionCode::None, "Alpha");
        c.fill(r);
        const ChangeResult result = session.apply(r, off);
        EXPECT_EQ(result.outcome, ChangeOutcome::Failed);
        EXPECT_EQ(result.message, "Could not update .ini file.");
        // Builds the expected log: the first text at level 1, then the continuation at level 0
        // when the row has one.
        std::vector<LogLine> expected{{1, c.lines[0]}};
        if (c.lines.size() > 1) expected.push_back({0, c.lines[1]});
        EXPECT_EQ(result.log, expected);
        EXPECT_EQ(read("src.ini"), kSource);
        EXPECT_EQ(session.pendingFile(), "");
    }
}

TEST_F(ChangesTest, AFailedFormatAliasDoesNotFailTheRename) {
    // The section name holds "=", which cannot be written as the key of an alias line.
    dir.write("src.ini", "; settings\n[Be=ta]\nC=3\n");
    ChangeRequest r = request(ActionCode::RenSect, "Be=ta");
    r.newName = "Gamma";
    r.content = r.preparedContent = "[Be=ta]\nC=3\n";
    r.addFormatAlias = true;
    const ChangeResult result = session.apply(r, off);
    // The rename still succeeds. The alias failure is only logged, with the level 1 and level 0
    // lines, formatAliasAdded stays false and no [FormatAliases] section is written.
    EXPECT_EQ(result.outcome, ChangeOutcome::Done);
    EXPECT_FALSE(result.formatAliasAdded);
    EXPECT_EQ(result.log,
              (std::vector<LogLine>{{1, "Failed to update [FormatAliases] in file " + dir.path("src.ini")},
                                    {0, "for setting Be=ta = Gamma"}}));
    EXPECT_EQ(read("src.ini"), "; settings\n[Gamma]\nC=3\n");
}

// Texts of any length come back whole: no line or section is cut.
TEST_F(ChangesTest, LongSectionsKeepEveryByte) {
    std::string body;
    // One 6000-character value, so a single line is already long.
    body += "Long=" + std::string(6000, 'x') + "\n";
    // Adds 40-character values whose letter cycles through a to z by index, until the body reaches
    // 20000 bytes.
    for (int i = 0; body.size() < 20000; ++i)
        body += "Key" + std::to_string(i) + "=" + std::string(40, static_cast<char>('a' + i % 26)) + "\n";
    const std::string text = "\n[Big]\n" + body;
    // Guards the size the test depends on, in case the loop above is changed.
    ASSERT_GT(text.size(), 20000u);
    // The blank line before [Big] makes the prepared text "\n[Big]\n" plus the body match the
    // file's section exactly.
    const std::string file = "; big\n\n[Big]\n" + body;
    struct Case {
        ActionCode action;
        std::string source;       // expected source afterwards
        std::string destination;  // expected destination afterwards
    };
    // The expected files for each action. MovFSect marks the source copy [;Big] with the body as
    // it was and writes the edited text to the destination. CopySect leaves the source as it was.
    const std::vector<Case> cases = {
        {ActionCode::EditSect, "; big\n\n[Big]\n" + body + "Added=1\n", kDestination},
        {ActionCode::RenSect, "; big\n\n[Huge]\n" + body + "Added=1\n", kDestination},
        {ActionCode::MovFSect, "; big\n\n[;Big]\n" + body,
         std::string(kDestination) + "\n[Big]\n" + body + "Added=1\n"},
        {ActionCode::CopySect, file, std::string(kDestination) + "\n[Big]\n" + body + "Added=1\n"},
        {ActionCode::MergeSect, "; big\n\n[Big]\n" + body + "Added=1\n", kDestination},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(actionNumber(c.action));
        dir.write("src.ini", file);
        dir.write("dest.ini", kDestination);
        // Every action gets the same fields, and newName matters for RenSect here. The content
        // adds Added=1 so that the written text can be told from the original.
        ChangeRequest r = request(c.action, "Big");
        r.preparedContent = text;
        r.content = "\n[Big]\n" + body + "Added=1\n";
        r.newName = "Huge";
        // Each action is applied with history off, so the expected files carry no stamp lines.
        ASSERT_EQ(session.apply(r, off).outcome, ChangeOutcome::Done);
        EXPECT_EQ(read("src.ini"), c.source);
        EXPECT_EQ(read("dest.ini"), c.destination);
    }
}

}  // namespace
}  // namespace dudaz::testing
