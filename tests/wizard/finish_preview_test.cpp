// The Finish page's preview through the fake surface: for every change of
// the shared table it shows, byte for byte, the diff of the files Finish then
// writes; it follows typing once the pause timer runs out, and a picked row
// or a move at once; a refused change shows the refusal, a change that
// changes nothing says so.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "base/dclog.h"
#include "edit/diff.h"
#include "edit/preview.h"
#include "wizard/finish_driver.h"
#include "wizard/pages/finish_page.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

const char* const kChainFiles[] = {changes::kStartPath, changes::kBPath, changes::kCPath, changes::kDPath};

std::vector<ViewLine> shown(FinishDriver& d) { return d.s().viewLines(id::PreviewView); }

std::vector<ViewLine> note(std::string_view text) {
    return {ViewLine{ViewLineKind::Note, std::string(text)}};
}

ViewLineKind kindOf(DiffLineKind kind) {
    switch (kind) {
    case DiffLineKind::FileHeader:
        return ViewLineKind::FileHeader;
    case DiffLineKind::HunkHeader:
        return ViewLineKind::HunkHeader;
    case DiffLineKind::Context:
        return ViewLineKind::Context;
    case DiffLineKind::Added:
        return ViewLineKind::Added;
    case DiffLineKind::Removed:
        return ViewLineKind::Removed;
    case DiffLineKind::NoNewline:
        return ViewLineKind::Note;
    }
    return ViewLineKind::Plain;
}

// The view's lines cut at each file's "--- " header, by the path it names.
std::map<std::string, std::vector<ViewLine>> byFile(const std::vector<ViewLine>& lines) {
    std::map<std::string, std::vector<ViewLine>> files;
    std::vector<ViewLine>* current = nullptr;
    for (const ViewLine& line : lines) {
        if (line.kind == ViewLineKind::FileHeader && line.text.starts_with("--- "))
            current = &files[line.text.substr(4)];
        if (current) current->push_back(line);
    }
    return files;
}

// Types the case's change on the Finish page the way a user makes it: moves
// with the buttons, a value picked in the list, text typed and left for the
// preview's pause to run out.
void shapeByHand(FinishDriver& d, const ChangeCase& c) {
    for (int i = 0; i < std::abs(c.moveBy); ++i)
        d.s().clickButton(c.moveBy < 0 ? id::MoveUpButton : id::MoveDownButton);
    if (c.content) {
        d.s().typeText(id::SectionContentInput, c.content);
        EXPECT_TRUE(d.s().fireTimer(id::PreviewTimer)) << c.name;
    }
    if (c.value) {
        const int row = d.s().isShown(id::FinishList) ? d.rowOf(id::FinishList, c.value, 0, false) : -1;
        if (row >= 0) {
            d.s().clickRow(id::FinishList, row);
        } else {
            d.s().typeText(id::NewValueInput, c.value);
            EXPECT_TRUE(d.s().fireTimer(id::PreviewTimer)) << c.name;
        }
    }
}

class FinishPreview : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(FinishPreview, ShowsTheDiffOfWhatFinishWrites) {
    const ChangeCase& c = GetParam();
    FinishDriver d(c);
    d.prepare();
    if (::testing::Test::HasFatalFailure()) return;
    shapeByHand(d, c);
    const std::vector<ViewLine> preview = shown(d);
    std::map<std::string, std::string> before;
    for (const char* path : kChainFiles)
        before[path] = d.tree.read(path);

    d.finish();
    ASSERT_EQ(d.s().notebookPage(), page::Action) << c.name << ": " << d.finishStatus();
    d.expectFiles();

    std::map<std::string, std::vector<ViewLine>> previewed = byFile(preview);
    std::size_t changed = 0;
    for (const char* path : kChainFiles) {
        const std::string after = d.tree.read(path);
        if (after == before[path]) continue;
        ++changed;
        // The file as the preview names it.
        auto it = previewed.begin();
        while (it != previewed.end() && !fs::equivalent(it->first, d.tree.path(path)))
            ++it;
        ASSERT_NE(it, previewed.end()) << c.name << ": " << path << " is written but not previewed";
        std::vector<ViewLine> expected;
        for (const DiffLine& line : unifiedDiffLines(it->first, before[path], after))
            expected.push_back(ViewLine{kindOf(line.kind), line.text});
        EXPECT_EQ(it->second, expected) << c.name << ": " << path;
    }
    EXPECT_EQ(previewed.size(), changed) << c.name;
    if (changed == 0) {
        EXPECT_EQ(preview, note(kNothingToChange)) << c.name;
    }
}

INSTANTIATE_TEST_SUITE_P(EveryAction, FinishPreview, ::testing::ValuesIn(changes::changeCases()),
                         [](const auto& info) { return changes::caseName(info.param); });

TEST(FinishPreviewFollows, TypingShowsTheNewValueOnceThePauseRunsOut) {
    FinishDriver d(changeCase("EditSetTyped"));
    d.prepare();
    if (::testing::Test::HasFatalFailure()) return;
    // The page opens with the file's own value: nothing to change.
    EXPECT_EQ(shown(d), note(kNothingToChange));
    EXPECT_FALSE(d.s().timerDelay(id::PreviewTimer));

    d.s().typeText(id::NewValueInput, "UTF-3");
    EXPECT_EQ(d.s().timerDelay(id::PreviewTimer), kPreviewPauseMs);
    // Each key starts the pause again; until it runs out the view stays.
    d.s().typeText(id::NewValueInput, "UTF-32");
    EXPECT_EQ(d.s().timerDelay(id::PreviewTimer), kPreviewPauseMs);
    EXPECT_EQ(shown(d), note(kNothingToChange));

    ASSERT_TRUE(d.s().fireTimer(id::PreviewTimer));
    const std::string view = d.s().text(id::PreviewView);
    EXPECT_NE(view.find("\n-Encoding=UTF-8\n+Encoding=UTF-32\n"), std::string::npos) << view;
    EXPECT_FALSE(d.s().fireTimer(id::PreviewTimer)) << "one preview per pause";

    // Typing the file's value again: nothing to change.
    d.s().typeText(id::NewValueInput, "UTF-8");
    ASSERT_TRUE(d.s().fireTimer(id::PreviewTimer));
    EXPECT_EQ(shown(d), note(kNothingToChange));
}

TEST(FinishPreviewFollows, APickedRowIsShownAtOnce) {
    FinishDriver d(changeCase("EditSetFromTheEnumeration"));
    d.prepare();
    if (::testing::Test::HasFatalFailure()) return;
    const std::vector<ViewLine> first = shown(d);
    ASSERT_FALSE(first.empty());
    const int selected = d.s().listSelectedRow(id::FinishList);
    const int other = selected == 0 ? 1 : 0;
    const std::string value = d.s().listCellText(id::FinishList, other, 0);
    d.s().clickRow(id::FinishList, other);
    EXPECT_FALSE(d.s().timerDelay(id::PreviewTimer));
    const std::string view = d.s().text(id::PreviewView);
    EXPECT_NE(view.find("\n+Align=" + value + "\n"), std::string::npos) << view;
}

TEST(FinishPreviewFollows, AMoveIsShownAtOnce) {
    FinishDriver d(changeCase("MovSectUp"));
    d.prepare();
    if (::testing::Test::HasFatalFailure()) return;
    EXPECT_EQ(shown(d), note("Item not moved."));
    d.s().clickButton(id::MoveUpButton);
    const std::vector<ViewLine> lines = shown(d);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.front().kind, ViewLineKind::FileHeader);
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const ViewLine& l) { return l.kind == ViewLineKind::Added; }));
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(),
                            [](const ViewLine& l) { return l.kind == ViewLineKind::Removed; }));
}

TEST(FinishPreviewFollows, ARefusedChangeShowsTheRefusalFinishGives) {
    FinishDriver d(changeCase("EditSect"));
    d.prepare();
    if (::testing::Test::HasFatalFailure()) return;
    d.s().typeText(id::SectionContentInput, "Levels=3\n");
    ASSERT_TRUE(d.s().fireTimer(id::PreviewTimer));
    const std::vector<ViewLine> refusal = shown(d);
    ASSERT_EQ(refusal.size(), 1u);
    EXPECT_EQ(refusal.front().kind, ViewLineKind::Note);
    EXPECT_NE(refusal.front().text.find("must begin with its head line"), std::string::npos)
        << refusal.front().text;
    d.finish();
    EXPECT_EQ(d.finishStatus(), refusal.front().text);
    d.expectFilesUnchanged();
}

// The history comment gives the time of the preview the user saw, so that
// Finish writes the very bytes shown even when the clock moved on meanwhile.
TEST(FinishPreviewFollows, FinishWritesTheHistoryCommentThePreviewShows) {
    std::time_t now = 1700000000;
    ScopedLogClock clock([&now] { return now; });
    FinishDriver d(changeCase("EditSetTyped"), "AddIniHistory=Yes\nUserName=Ann\n");
    d.prepare();
    if (::testing::Test::HasFatalFailure()) return;
    d.s().typeText(id::NewValueInput, "UTF-16");
    ASSERT_TRUE(d.s().fireTimer(id::PreviewTimer));
    std::string comment;
    for (const ViewLine& line : shown(d))
        if (line.kind == ViewLineKind::Added && line.text.starts_with("+;")) comment = line.text.substr(1);
    ASSERT_FALSE(comment.empty()) << d.s().text(id::PreviewView);
    EXPECT_NE(comment.find("Ann edited Encoding"), std::string::npos) << comment;

    now += 90;  // the user looks at the preview for a minute and a half
    d.finish();
    ASSERT_EQ(d.s().notebookPage(), page::Action) << d.finishStatus();
    const std::string b = withoutCr(d.tree.read(changes::kBPath));
    EXPECT_NE(b.find(comment + "\nEncoding=UTF-16\n"), std::string::npos) << b;
}

// Finish closes the page: a pause that runs out afterwards shows nothing new.
TEST(FinishPreviewFollows, NoPreviewIsMadeAfterFinish) {
    FinishDriver d(changeCase("EditSetTyped"));
    d.prepare();
    if (::testing::Test::HasFatalFailure()) return;
    d.s().typeText(id::NewValueInput, "UTF-16");
    d.finish();
    ASSERT_EQ(d.s().notebookPage(), page::Action) << d.finishStatus();
    EXPECT_FALSE(d.s().fireTimer(id::PreviewTimer));
    const std::vector<ViewLine> after = shown(d);
    d.s().fire(uiEvent(UiEventKind::TimerElapsed, id::PreviewTimer));
    EXPECT_EQ(shown(d), after);
}

}  // namespace
}  // namespace dudaz::testing
