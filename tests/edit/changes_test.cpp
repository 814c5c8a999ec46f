#include "edit/changes.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/profile_store.h"
#include "support/temp_tree.h"

namespace dudaz {
namespace {

using testing::TempTree;

// 2023-11-14 22:13:20 UTC; the tests run in UTC.
constexpr std::time_t kNow = 1700000000;
constexpr const char* kStamp = ";2023-11-14 22:13:20: ";

const char* const kSource =
    "; settings\n"
    "[Alpha]\n"
    "; about A\n"
    "A=1\n"
    "B=2\n"
    "\n"
    "[Beta]\n"
    "C=3\n";

const char* const kDestination =
    "; other settings\n"
    "[Other]\n"
    "X=1\n";

std::string stamped(const std::string& user, const std::string& rest) { return kStamp + user + rest; }

class ChangesTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }

    ChangeFile file(const std::string& name) const { return ChangeFile{name, dir.path(name), {}}; }
    std::string read(const std::string& name) const { return dir.read(name); }
    bool exists(const std::string& name) const { return dir.exists(name); }

    ChangeRequest request(ActionCode action, std::string section, std::string setting = {}) const {
        ChangeRequest r;
        r.action = action;
        r.section = std::move(section);
        r.setting = std::move(setting);
        r.file = file("src.ini");
        r.destination = file("dest.ini");
        return r;
    }

    TempTree dir;
    std::shared_ptr<ProfileStore> store = std::make_shared<ProfileStore>();
    ChangeSession session{store};
    HistoryOptions off;
    HistoryOptions on{true, "pat", kNow};
};

// ---------------------------------------------------------------------------
// History comments

TEST_F(ChangesTest, HistoryCommentLine) {
    HistoryOptions anonymous{true, "", kNow};
    struct Case {
        std::string verb, item;
        std::optional<std::string> fromName;
        std::string suffix;
        std::optional<std::string> word;
        HistoryOptions options;
        std::string expected;
    };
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
        std::optional<std::string_view> from, word;
        if (c.fromName) from = *c.fromName;
        if (c.word) word = *c.word;
        EXPECT_EQ(historyComment(c.verb, c.item, from, c.suffix, word, c.options), c.expected) << c.verb << c.item;
    }
}

TEST(ChangesSuccessMessages, EveryActionHasOneAndNoneHasNone) {
    EXPECT_EQ(successMessage(ActionCode::None), "");
    for (int n = 1; n <= actionCount; ++n)
        EXPECT_FALSE(successMessage(static_cast<ActionCode>(n)).empty()) << n;
    EXPECT_EQ(successMessage(ActionCode::MovSet), "Setting moved in selected section.");
    EXPECT_EQ(successMessage(ActionCode::MergeSect), "Duplicate sections merged in selected .ini file.");
}

// ---------------------------------------------------------------------------
// Every action, on small files: the whole files after the change, and the
// preview of the same change, which writes nothing and shows those bytes.

struct ActionCase {
    const char* title;
    std::function<void(ChangeRequest&)> fill;
    bool history;
    std::string source;               // the source file before
    std::string sourceAfter;          // and after
    std::string destinationAfter;     // empty: the destination is untouched
    std::string message;
    bool aliasAdded = false;
};

void PrintTo(const ActionCase& c, std::ostream* out) { *out << c.title; }

class EveryAction : public ChangesTest, public ::testing::WithParamInterface<ActionCase> {};

TEST_P(EveryAction, WritesTheWholeChangeAndPreviewsTheSameBytes) {
    const ActionCase& c = GetParam();
    dir.write("src.ini", c.source);
    dir.write("dest.ini", kDestination);
    ChangeRequest r = request(ActionCode::None, "");
    c.fill(r);
    const HistoryOptions& history = c.history ? on : off;

    const ChangeResult preview = session.preview(r, history);
    ASSERT_EQ(preview.outcome, ChangeOutcome::Done) << preview.message;
    EXPECT_EQ(read("src.ini"), c.source) << "a preview writes nothing";
    EXPECT_EQ(read("dest.ini"), kDestination);
    EXPECT_FALSE(store->isOpen(r.file.path));

    const ChangeResult result = session.apply(r, history);
    ASSERT_EQ(result.outcome, ChangeOutcome::Done) << result.message;
    EXPECT_EQ(result.message, c.message);
    EXPECT_TRUE(result.log.empty());
    EXPECT_EQ(result.formatAliasAdded, c.aliasAdded);
    EXPECT_EQ(read("src.ini"), c.sourceAfter);
    const std::string destinationAfter = c.destinationAfter.empty() ? kDestination : c.destinationAfter;
    EXPECT_EQ(read("dest.ini"), destinationAfter);
    EXPECT_EQ(session.pendingFile(), "");
    EXPECT_FALSE(exists("src.new"));
    EXPECT_FALSE(exists("dest.new"));

    // The preview names exactly the files written, with their bytes.
    std::vector<std::string> previewed;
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
    std::sort(previewed.begin(), previewed.end());
    std::vector<std::string> written = result.writtenFiles;
    std::sort(written.begin(), written.end());
    EXPECT_EQ(previewed, written);
}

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

const std::string kDeleted =
    "; settings\n"
    "[Alpha]\n"
    "A=1\n"
    ";=B=2\n"
    "\n"
    "[;Beta]\n"
    "C=3\n";

const ActionCase kActionCases[] = {
    {"AddSect, text as proposed: only the empty section",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddSect;
         r.section = "Gamma";
         r.content = r.preparedContent = "[Gamma]\n";
     },
     false, kSource, std::string(kSource) + "\n[Gamma]\n", "", "Section added in selected .ini file."},
    {"AddSect with an edited text, history on",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddSect;
         r.section = "Gamma";
         r.preparedContent = "[Gamma]\n";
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
         r.value = "4";
     },
     false, kSource, std::string(kSource) + "D=4\n", "", "Setting added in selected .ini file."},
    {"AddVKSet, history on",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddVKSet;
         r.section = "Beta";
         r.setting = "Var1";
         r.value = "x y";
     },
     true, kSource, std::string(kSource) + stamped("pat ", "added Var1") + "\nVar1=x y\n", "",
     "Setting added in selected .ini file."},
    {"AddBKSet with \"---\" writes one blank",
     [](ChangeRequest& r) {
         r.action = ActionCode::AddBKSet;
         r.section = "Beta";
         r.setting = "Blk";
         r.value = "---";
     },
     false, kSource, std::string(kSource) + "Blk= \n", "", "Setting added in selected .ini file."},
    {"EditSect keeps comments of the new text",
     [](ChangeRequest& r) {
         r.action = ActionCode::EditSect;
         r.section = "Beta";
         r.preparedContent = "\n[Beta]\nC=3\n";
         r.content = "\n[Beta]\n; why\nC=4\n";
     },
     false, kSource,
     "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n[Beta]\n; why\nC=4\n", "",
     "Section edited in selected .ini file."},
    {"EditSet with the previous value in the comment; the key's case does not matter",
     [](ChangeRequest& r) {
         r.action = ActionCode::EditSet;
         r.section = "alpha";
         r.setting = "a";
         r.value = "5";
         r.previousValue = "1";
     },
     true, kSource,
     "; settings\n[Alpha]\n; about A\n" + stamped("pat ", "edited a from \"1\"") + "\nA=5\nB=2\n\n[Beta]\nC=3\n",
     "", "Setting edited in selected .ini file."},
    {"DelSect with the text untouched only marks it",
     [](ChangeRequest& r) {
         r.action = ActionCode::DelSect;
         r.section = "Beta";
         r.content = r.preparedContent = "\n[Beta]\nC=3\n";
     },
     true, kSource,
     "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n" + stamped("pat ", "deleted [Beta]") + "\n[;Beta]\nC=3\n", "",
     "Section deleted from selected .ini file."},
    {"DelSect with an edited text replaces it, then marks it",
     [](ChangeRequest& r) {
         r.action = ActionCode::DelSect;
         r.section = "Beta";
         r.preparedContent = "\n[Beta]\nC=3\n";
         r.content = "\n[Beta]\nC=33\n";
     },
     false, kSource, "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n[;Beta]\nC=33\n", "",
     "Section deleted from selected .ini file."},
    {"DelSet",
     [](ChangeRequest& r) {
         r.action = ActionCode::DelSet;
         r.section = "Alpha";
         r.setting = "B";
     },
     false, kSource, "; settings\n[Alpha]\n; about A\nA=1\n;=B=2\n\n[Beta]\nC=3\n", "",
     "Setting deleted from selected .ini file."},
    {"RestSect",
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSect;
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
         r.content = "\n[;Beta]\nC=4\n";
     },
     false, kDeleted, "; settings\n[Alpha]\nA=1\n;=B=2\n\n[Beta]\nC=4\n", "",
     "Section restored in selected .ini file."},
    {"RestSet",
     [](ChangeRequest& r) {
         r.action = ActionCode::RestSet;
         r.section = "Alpha";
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
         r.addFormatAlias = true;
     },
     true, kSource,
     "; settings\n[Alpha]\n; about A\nA=1\nB=2\n\n" + stamped("pat ", "renamed [Gamma] from \"Beta\"") +
         "\n[Gamma]\nC=3\n\n[FormatAliases]\n" + stamped("pat ", "renamed [Gamma] from \"Beta\"") +
         "\nBeta=Gamma\n",
     "", "Section renamed in selected .ini file.", true},
    {"RenSet",
     [](ChangeRequest& r) {
         r.action = ActionCode::RenSet;
         r.section = "Alpha";
         r.setting = "B";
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
         r.fromPosition = 1;
         r.toPosition = 0;
     },
     true, kSource,
     "; settings\n\n" + stamped("pat ", "moved [Beta] up") + "\n[Beta]\nC=3\n[Alpha]\n; about A\nA=1\nB=2\n", "",
     "Section moved in selected .ini file."},
    {"MovSet down",
     [](ChangeRequest& r) {
         r.action = ActionCode::MovSet;
         r.section = "Alpha";
         r.setting = "A";
         r.fromPosition = 0;
         r.toPosition = 1;
     },
     false, kSource, "; settings\n[Alpha]\nB=2\n; about A\nA=1\n\n[Beta]\nC=3\n", "",
     "Setting moved in selected section."},
    {"MovFSect: into the destination, then marked deleted in the source",
     [](ChangeRequest& r) {
         r.action = ActionCode::MovFSect;
         r.section = "Beta";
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
         r.value = "2";
     },
     false, "; settings\n[Other]\nY=2\n", "; settings\n[Other]\nY=2\n", std::string(kDestination) + "Y=2\n",
     "Setting copied to selected destination .ini file."},
    {"MergeSect",
     [](ChangeRequest& r) {
         r.action = ActionCode::MergeSect;
         r.section = "Alpha";
         r.preparedContent = "[Alpha]\nA=1\n\n;[Alpha]\nB=2\n";
         r.content = "[Alpha]\nA=1\nB=2\n";
     },
     true, kMerged,
     // The updater puts an empty line before a head the text gives without one.
     "; settings\n\n" + stamped("pat ", "merged duplicates of [Alpha]") + "\n[Alpha]\nA=1\nB=2\n\n[Beta]\nC=3\n\n" +
         stamped("pat ", "deleted duplicate [Alpha]") + "\n[;Alpha]\nB=2\n",
     "", "Duplicate sections merged in selected .ini file."},
    {"MergeSet",
     [](ChangeRequest& r) {
         r.action = ActionCode::MergeSet;
         r.section = "Alpha";
         r.setting = "A";
         r.value = "7";
         r.previousValue = "1";
     },
     true, "; settings\n[Alpha]\nA=1\nB=2\nA=3\n",
     "; settings\n[Alpha]\n" + stamped("pat ", "edited merged A from \"1\"") + "\nA=7\nB=2\n" +
         stamped("pat ", "deleted duplicate A") + "\n;=A=3\n",
     "", "Duplicate settings merged in selected section."},
};

INSTANTIATE_TEST_SUITE_P(Changes, EveryAction, ::testing::ValuesIn(kActionCases));

}  // namespace
}  // namespace dudaz
