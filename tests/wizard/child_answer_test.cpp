// A child manager answers its parent: activating an entry of the Section or
// Setting list writes the name to the result file and ends the modal loop.
#include <gtest/gtest.h>

#include "wizard_harness.h"

namespace dudaz::testing {
namespace {

// Relative path inside the temporary tree where the child manager's answer is expected; the tests
// read it back or check that it was never created.
constexpr const char* kResult = "qlt/local/manager/cmresult.txt";

class ChildAnswer : public ::testing::Test {
protected:
    // Each test starts from a fresh tree holding the manager settings file with CRLF line ends, so
    // every harness starts from the same settings.
    void SetUp() override { tree.write(kManagerSettingsFile, kQuietSettings, LineEnds::CrLf); }

    // Only the result path is set; the tests below treat a wizard built from these options as a
    // child that answers its parent through that file.
    static Options childOptions(const std::string& result) {
        Options o;
        o.result = result;
        return o;
    }

    TempTree tree{asInstallation};
};

// One parameter row: name becomes the test-name suffix, list is the control id to activate, and
// field is the pointer-to-member for the Selection string that the row's describe step would have
// filled.
struct ListCase {
    const char* name;
    int list;
    std::string Selection::*field;
};

class ChildAnswerLists : public ChildAnswer, public ::testing::WithParamInterface<ListCase> {};

TEST_P(ChildAnswerLists, ActivationWritesTheNameAndEndsTheLoop) {
    const ListCase& c = GetParam();
    // The stale two-line content must be replaced entirely, not appended to: the expected read is
    // the single chosen name with a CRLF ending.
    tree.write(kResult, "an answer left over from an earlier child\nsecond line\n", LineEnds::CrLf);
    // The result path is given in the %tesselhome% form with backslashes; reading kResult
    // afterwards shows it was expanded to the tree root before the write.
    WizardHarness h(childOptions("%tesselhome%\\qlt\\local\\manager\\cmresult.txt"));
    h.surface.listAppendRow(c.list, {"First", "", ""});
    h.surface.listAppendRow(c.list, {"Chosen Name", "", ""});
    // The name the row's describe step leaves behind.
    h.state().selection.*c.field = "Chosen Name";

    // A false return means the activation was consumed, matching the single endModal call with
    // code 0 checked below.
    EXPECT_FALSE(h.surface.activateRow(c.list, 1));  // consumed: the dialog closes
    EXPECT_EQ(tree.read(kResult), "Chosen Name\r\n");
    EXPECT_EQ(h.surface.endModalCalls(), 1);
    EXPECT_EQ(h.surface.modalCode(), 0);
    // No cmresult.new may be left beside the result file once the answer is written.
    EXPECT_FALSE(tree.exists("qlt/local/manager/cmresult.new"));
}

// The name lambda gives each instance a readable suffix, Section or Setting, taken from
// ListCase::name.
INSTANTIATE_TEST_SUITE_P(SectionAndSetting, ChildAnswerLists,
                         ::testing::Values(ListCase{"Section", id::SectionList, &Selection::section},
                                           ListCase{"Setting", id::SettingList, &Selection::setting}),
                         [](const auto& info) { return std::string(info.param.name); });

// A plain click only selects a row; without activation the loop keeps running and no result file
// appears.
TEST_F(ChildAnswer, SelectionAloneAnswersNothing) {
    WizardHarness h(childOptions(tree.path(kResult)));
    h.surface.listAppendRow(id::SectionList, {"Tables", ""});
    h.surface.listAppendRow(id::SectionList, {"Graphics", ""});
    h.surface.clickRow(id::SectionList, 1);
    EXPECT_FALSE(h.surface.modalEnded());
    EXPECT_FALSE(tree.exists(kResult));
}

// The missing folder makes the write fail, yet the loop still ends with code 0, and the write
// creates no folders on the way.
TEST_F(ChildAnswer, ResultFileThatCannotBeWrittenStillEndsTheLoop) {
    WizardHarness h(childOptions(tree.path("no/such/folder/cmresult.txt")));
    h.surface.listAppendRow(id::SettingList, {"Width", "", ""});
    h.state().selection.setting = "Width";
    EXPECT_FALSE(h.surface.activateRow(id::SettingList, 0));
    EXPECT_EQ(h.surface.endModalCalls(), 1);
    EXPECT_EQ(h.surface.modalCode(), 0);
    EXPECT_FALSE(tree.exists("no"));
}

// answerParent returns whether the write succeeded; even when it fails the modal loop is ended.
TEST_F(ChildAnswer, AnswerParentReportsTheOutcome) {
    WizardHarness good(childOptions(tree.path(kResult)));
    EXPECT_TRUE(good.wizard.answerParent("Body"));
    EXPECT_EQ(tree.read(kResult), "Body\r\n");

    WizardHarness bad(childOptions(tree.path("missing/cmresult.txt")));
    EXPECT_FALSE(bad.wizard.answerParent("Body"));
    EXPECT_TRUE(bad.surface.modalEnded());
}

// Activating rows of the Ini and Finish lists must neither end the loop nor write an answer;
// finishEntries is filled so the Finish row has an entry behind it.
TEST_F(ChildAnswer, OtherListsNeverAnswer) {
    WizardHarness h(childOptions(tree.path(kResult)));
    h.surface.listAppendRow(id::IniList, {"Local", "a.ini", "1"});
    h.surface.listAppendRow(id::FinishList, {"Yes", ""});
    h.surface.listAppendRow(id::FinishList, {"No", ""});
    h.state().finishEntries = {{"Yes", ""}, {"No", ""}};
    h.surface.activateRow(id::IniList, 0);
    h.surface.activateRow(id::FinishList, 1);
    EXPECT_FALSE(h.surface.modalEnded());
    EXPECT_FALSE(tree.exists(kResult));
}

}  // namespace
}  // namespace dudaz::testing
