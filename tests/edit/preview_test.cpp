// The preview of a change: one diff per file the change would write, made by
// the session's own plan and updater on copies, so that it shows exactly the
// bytes apply then writes; and the refusal or "nothing to change" instead.
#include "edit/preview.h"

#include <gtest/gtest.h>

#include <sys/time.h>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/profile_store.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// A fixed clock, so the history comment the change writes has a known timestamp.
constexpr std::time_t kNow = 1700000000;  // 2023-11-14 22:13:20 UTC

// fill sets the action and its fields on a request that already names the src and dest files;
// history picks the on or off options.
struct PreviewCase {
    const char* name;
    std::string source;
    std::string destination;
    std::function<void(ChangeRequest&)> fill;
    bool history = false;
    // Files the preview names, in order: "src" and "dest".
    std::vector<std::string> files;
};

// Lets gtest print a case by its name instead of its bytes and std::function.
void PrintTo(const PreviewCase& c, std::ostream* out) { *out << c.name; }

// Built once, on first call, and handed to ValuesIn for the parameterised suite.
const std::vector<PreviewCase>& previewCases() {
    static const std::vector<PreviewCase> table = {
        {"EditSetWithHistory",
         "; s\n[A]\nK=1\nL=2\n",
         "; d\n",
         [](ChangeRequest& r) {
             r.action = ActionCode::EditSet;
             r.section = "A";
             r.setting = "K";
             r.value = "7";
             r.previousValue = "1";
         },
         true,
         {"src"}},
        {"CrLfFileKeepsItsLineEnds",
         "; s\r\n[A]\r\nK=1\r\n\r\n[B]\r\nM=3\r\n",
         "; d\n",
         [](ChangeRequest& r) {
             r.action = ActionCode::AddSet;
             r.section = "A";
             r.setting = "New";
             r.value = "x";
         },
         true,
         {"src"}},
        {"FileWithoutFinalLineFeed",
         "; s\n[A]\nK=1",
         "; d\n",
         [](ChangeRequest& r) {
             r.action = ActionCode::EditSet;
             r.section = "A";
             r.setting = "K";
             r.value = "2";
         },
         false,
         {"src"}},
        {"MoveBetweenFilesShowsBoth",
         "; s\n[A]\nK=1\n\n[B]\nM=3\n",
         "; d\n[Other]\nX=1\n",
         [](ChangeRequest& r) {
             // A move between files writes both of them, so this case lists "dest" before "src".
             r.action = ActionCode::MovFSect;
             r.section = "A";
             r.content = "[A]\nK=1\n";
             r.preparedContent = r.content;
         },
         true,
         {"dest", "src"}},
        {"CopySetWritesTheDestinationOnly",
         "; s\n[A]\nK=1\n",
         "; d\n[A]\nX=1\n",
         [](ChangeRequest& r) {
             // CopySet leaves the source as it was; only the destination, which already has an [A]
             // section, is written.
             r.action = ActionCode::CopySet;
             r.section = "A";
             r.setting = "K";
             r.value = "1";
         },
         false,
         {"dest"}},
    };
    return table;
}

class PreviewTest : public ::testing::Test {
protected:
    // Makes the file an hour old, as a file nobody is writing is: a preview
    // keeps what it read of such a file for the next one.
    void age(const std::string& name) const {
        // The access and modification times are both set back an hour; utimes takes them in that
        // order.
        const std::time_t hourAgo = std::time(nullptr) - 3600;
        const struct timeval times[2] = {{hourAgo, 0}, {hourAgo, 0}};
        ASSERT_EQ(::utimes(dir.path(name).c_str(), times), 0);
    }
    // UTC makes kNow format as 22:13:20 in the history comment the diff is expected to hold.
    void SetUp() override {
        ::setenv("TZ", "UTC", 1);
        ::tzset();
    }
    ChangeRequest request() const {
        ChangeRequest r;
        // Both files are named in every request, even when the action writes only one of them.
        r.file = ChangeFile{"src", dir.path("src.ini"), {}};
        r.destination = ChangeFile{"dest", dir.path("dest.ini"), {}};
        return r;
    }

    TempTree dir;
    std::shared_ptr<ProfileStore> store = std::make_shared<ProfileStore>();
    ChangeSession session{store};
    HistoryOptions off;
    // "pat" is the name written into the history comment, as in "pat edited K".
    HistoryOptions on{true, "pat", kNow};
};

class EveryPreview : public PreviewTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(EveryPreview, ShowsTheDiffOfTheBytesApplyWrites) {
    const PreviewCase& c = GetParam();
    dir.write("src.ini", c.source);
    dir.write("dest.ini", c.destination);
    ChangeRequest r = request();
    c.fill(r);
    const HistoryOptions& history = c.history ? on : off;

    // The preview comes first; apply then runs the same request with the same history options, so
    // both see the same time.
    const ChangePreview preview = previewChange(session, r, history);
    ASSERT_EQ(preview.state, PreviewState::Changes) << preview.message;
    EXPECT_EQ(preview.message, "");
    // Both files still hold the bytes written before the preview.
    EXPECT_EQ(dir.read("src.ini"), c.source) << "a preview writes nothing";
    EXPECT_EQ(dir.read("dest.ini"), c.destination);

    const ChangeResult result = session.apply(r, history);
    ASSERT_TRUE(result.done()) << result.message;
    ASSERT_EQ(preview.files.size(), c.files.size());
    for (std::size_t i = 0; i < c.files.size(); ++i) {
        const FilePreview& file = preview.files[i];
        const std::string name = c.files[i] + ".ini";
        EXPECT_EQ(file.path, dir.path(name));
        const std::string before = c.files[i] == "src" ? c.source : c.destination;
        const std::string after = dir.read(name);
        // Each file the preview names was in fact changed by apply.
        ASSERT_NE(before, after) << name;
        // The diff is compared both as lines and as text, each against what apply left on disk.
        EXPECT_EQ(file.lines, unifiedDiffLines(file.path, before, after)) << name;
        EXPECT_EQ(file.text, unifiedDiff(file.path, before, after)) << name;
    }
}

// Tests are named after the cases, e.g. Changes/EveryPreview.MoveBetweenFilesShowsBoth.
INSTANTIATE_TEST_SUITE_P(Changes, EveryPreview, ::testing::ValuesIn(previewCases()),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(PreviewTest, TheHistoryCommentAndLineEndsAreInTheDiff) {
    dir.write("src.ini", "; s\r\n[A]\r\nK=1\r\n");
    ChangeRequest r = request();
    r.action = ActionCode::EditSet;
    r.section = "A";
    r.setting = "K";
    r.value = "2";
    r.previousValue = "1";
    const ChangePreview preview = previewChange(session, r, on);
    ASSERT_EQ(preview.files.size(), 1u);
    const std::string path = dir.path("src.ini");
    // The diff's own header lines end in LF, while the file's lines keep their CR LF; three lines
    // become four because the history comment is added above the edited K.
    EXPECT_EQ(preview.files.front().text, "--- " + path + "\n+++ " + path +
                                              "\n@@ -1,3 +1,4 @@\n ; s\r\n [A]\r\n-K=1\r\n"
                                              "+;2023-11-14 22:13:20: pat edited K from \"1\"\r\n+K=2\r\n");
}

TEST_F(PreviewTest, AChangeThatChangesNothingSaysSo) {
    const std::string text = "; s\n[A]\nK=1\n";
    dir.write("src.ini", text);
    ChangeRequest r = request();
    r.action = ActionCode::EditSet;
    r.section = "A";
    r.setting = "K";
    // K already holds "1", so the request changes no byte.
    r.value = "1";
    const ChangePreview preview = previewChange(session, r, off);
    EXPECT_EQ(preview.state, PreviewState::NothingToChange);
    EXPECT_EQ(preview.message, "Nothing to change: the files already hold this.");
    // No diff is given when nothing changes, and the file is left untouched.
    EXPECT_TRUE(preview.files.empty());
    EXPECT_EQ(dir.read("src.ini"), text);
}

TEST_F(PreviewTest, ARefusedChangeGivesTheRefusalApplyGives) {
    const std::string text = "; s\n[A]\nK=1\n";
    dir.write("src.ini", text);
    ChangeRequest r = request();
    // Deleting a setting that [A] does not have is refused.
    r.action = ActionCode::DelSet;
    r.section = "A";
    r.setting = "Gone";
    const ChangePreview preview = previewChange(session, r, off);
    EXPECT_EQ(preview.state, PreviewState::Refused);
    EXPECT_TRUE(preview.files.empty());
    const ChangeResult result = session.apply(r, off);
    EXPECT_EQ(result.outcome, ChangeOutcome::Refused);
    // The preview gives word for word the message that apply gives, and it names the missing
    // setting.
    EXPECT_EQ(preview.message, result.message);
    EXPECT_NE(preview.message.find("Gone"), std::string::npos) << preview.message;
    EXPECT_EQ(dir.read("src.ini"), text);
}

// Previews one after another (the keystrokes of one value) start each from
// the file as it is on disk, never from what an earlier preview changed.
TEST_F(PreviewTest, EachPreviewStartsFromTheFileOnDisk) {
    const std::string text = "; s\n[A]\nK=1\nL=2\n";
    dir.write("src.ini", text);
    // Aged, so the preview keeps what it read of the file for the next preview.
    age("src.ini");
    ChangeRequest first = request();
    first.action = ActionCode::EditSet;
    first.section = "A";
    first.setting = "K";
    first.value = "7";
    ChangeRequest second = first;
    second.setting = "L";
    second.value = "9";
    ASSERT_EQ(previewChange(session, first, off).state, PreviewState::Changes);
    const ChangePreview preview = previewChange(session, second, off);
    ASSERT_EQ(preview.files.size(), 1u);
    const std::string path = dir.path("src.ini");
    // The second preview changes only L; K keeps the 1 it has on disk, not the 7 of the first
    // preview.
    EXPECT_EQ(preview.files.front().text, unifiedDiff(path, text, "; s\n[A]\nK=1\nL=9\n"));
    // The first change again: as on disk, not as the second left it.
    EXPECT_EQ(previewChange(session, first, off).files.front().text,
              unifiedDiff(path, text, "; s\n[A]\nK=7\nL=2\n"));
}

// A file another program rewrote since the last preview is read again: the
// preview never shows bytes the file no longer holds.
TEST_F(PreviewTest, AFileRewrittenSinceTheLastPreviewIsReadAgain) {
    dir.write("src.ini", "; s\n[A]\nK=1\n");
    age("src.ini");
    ChangeRequest r = request();
    r.action = ActionCode::EditSet;
    r.section = "A";
    r.setting = "K";
    r.value = "7";
    ASSERT_EQ(previewChange(session, r, off).state, PreviewState::Changes);
    // Two previews of the aged file, so the second is made from what the first one kept.
    ASSERT_EQ(previewChange(session, r, off).state, PreviewState::Changes);

    const std::string path = dir.path("src.ini");
    const std::string rewritten = "; s\n[A]\nK=1\nM=3\n";
    dir.write("src.ini.tmp", rewritten);
    // Replaced through a rename, as another program might save it.
    ASSERT_EQ(std::rename(dir.path("src.ini.tmp").c_str(), path.c_str()), 0);
    ChangePreview preview = previewChange(session, r, off);
    ASSERT_EQ(preview.files.size(), 1u);
    EXPECT_EQ(preview.files.front().text, unifiedDiff(path, rewritten, "; s\n[A]\nK=7\nM=3\n"));

    // Rewritten in place, as long as before and within the same moment as
    // the rename: read again all the same.
    const std::string inPlace = "; s\n[A]\nK=1\nM=4\n";
    // Written with the same length as the renamed text, so the length alone cannot show the
    // change.
    dir.write("src.ini", inPlace);
    preview = previewChange(session, r, off);
    ASSERT_EQ(preview.files.size(), 1u);
    EXPECT_EQ(preview.files.front().text, unifiedDiff(path, inPlace, "; s\n[A]\nK=7\nM=4\n"));

    // Made the value the change writes: nothing to change.
    dir.write("src.ini", "; s\n[A]\nK=7\nM=4\n");
    // Once the file on disk holds K=7, the same request has nothing left to change.
    EXPECT_EQ(previewChange(session, r, off).state, PreviewState::NothingToChange);
}

}  // namespace
}  // namespace dudaz::testing
