// What a child manager hands back and how a file pick becomes a value: the
// result file read once and removed, and the file picker's flags.
#include <gtest/gtest.h>

#include <set>

#include "services/child_result.h"
#include "services/file_picker.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// ---- the result file ----

struct AnswerCase {
    const char* name;
    std::optional<std::string> content;  // nullopt: no file
    std::optional<std::string> answer;
};

class ChildAnswerFile : public ::testing::TestWithParam<AnswerCase> {};

// Each row writes the given text, if any, as cmresult.txt, then takeChildAnswer must return the
// expected answer and leave no file behind, even in the NoFile row where none was ever written.
TEST_P(ChildAnswerFile, ReadsTheFirstLineAndRemovesTheFile) {
    const AnswerCase& c = GetParam();
    TempTree dir;
    const std::string path = dir.path("cmresult.txt");
    if (c.content) dir.write("cmresult.txt", *c.content);
    EXPECT_EQ(takeChildAnswer(path), c.answer);
    EXPECT_FALSE(dir.exists("cmresult.txt"));
}

// Only the first line counts, with its CR LF removed and inner blanks kept. An empty file and an
// empty first line both give nullopt, like a missing file: in EmptyFirstLine the "Body" on line
// two is never used.
INSTANTIATE_TEST_SUITE_P(Table, ChildAnswerFile,
                         ::testing::Values(AnswerCase{"CrLf", "Heading1\r\n", "Heading1"},
                                           AnswerCase{"NoLineEnd", "Body", "Body"},
                                           AnswerCase{"OnlyTheFirstLine", "Note\r\nsecond\r\n", "Note"},
                                           AnswerCase{"BlanksKept", "Table Title\r\n", "Table Title"},
                                           AnswerCase{"NoFile", std::nullopt, std::nullopt},
                                           AnswerCase{"EmptyFile", "", std::nullopt},
                                           AnswerCase{"EmptyFirstLine", "\r\nBody\r\n", std::nullopt}),
                         [](const auto& info) { return std::string(info.param.name); });

// rfind(prefix, 0) == 0 checks that each path starts with the manager folder plus "cmresult-". The
// set must end with five entries, so no two of the five calls may return the same path.
TEST(ResultPath, EveryCallHasItsOwnFileInTheManagerFolder) {
    TempTree tree{testing::asInstallation};
    tree.makeFolder("qlt/local/manager");
    std::set<std::string> paths;
    for (int i = 0; i < 5; ++i) {
        const std::string path = freshResultPath();
        EXPECT_EQ(path.rfind(tree.path("qlt/local/manager/cmresult-"), 0), 0u) << path;
        paths.insert(path);
    }
    EXPECT_EQ(paths.size(), 5u);
}

// With no manager folder in the installation, the path must fall outside the tree root and hold no
// '%', so no unexpanded variable reference is left in it.
TEST(ResultPath, WithoutAnInstallationTheTemporaryFolderServes) {
    TempTree tree{testing::asInstallation};  // no qlt/local/manager in it
    const std::string path = freshResultPath();
    EXPECT_EQ(path.find('%'), std::string::npos);
    EXPECT_EQ(path.rfind(tree.root().string(), 0), std::string::npos) << path;
}

// clearResultFile reports true both when it deletes a leftover file and when there is nothing to
// delete.
TEST(ResultPath, ClearingRemovesALeftoverAndToleratesNone) {
    TempTree dir;
    const std::string path = dir.write("cmresult.txt", "Stale\r\n");
    EXPECT_TRUE(clearResultFile(path));
    EXPECT_FALSE(dir.exists("cmresult.txt"));
    EXPECT_TRUE(clearResultFile(path));  // nothing there: nothing to do
}

// ---- the file picker ----

struct ShapeCase {
    // Letters such as P, B, X, S and W. In these rows P, B and X pick the parts of the path kept,
    // and S and W leave the value unchanged.
    const char* flags;
    const char* path;
    const char* value;
};

class PickedPath : public ::testing::TestWithParam<ShapeCase> {};

// The streamed message names the flags and path of a failing row.
TEST_P(PickedPath, IsShapedByTheFlags) {
    EXPECT_EQ(shapePickedPath(GetParam().path, GetParam().flags), GetParam().value)
        << "flags " << GetParam().flags << ", path " << GetParam().path;
}

// For "/a/b.ini", P keeps the folder "/a", B the base "b" and X the extension "ini". PB joins them
// as "/a/b", and BX keeps the dot as "b.ini". Flags with none of P, B or X return the path
// unchanged. The root folder stays "/" rather than empty, and backslash paths keep their
// backslashes.
INSTANTIATE_TEST_SUITE_P(
    Table, PickedPath,
    ::testing::Values(ShapeCase{"PBX", "/a/b.ini", "/a/b.ini"}, ShapeCase{"PB", "/a/b.ini", "/a/b"},
                      ShapeCase{"BX", "/a/b.ini", "b.ini"}, ShapeCase{"B", "/a/b.ini", "b"},
                      ShapeCase{"X", "/a/b.ini", "ini"}, ShapeCase{"P", "/a/b.ini", "/a"},
                      ShapeCase{"", "/a/b.ini", "/a/b.ini"}, ShapeCase{"W", "/a/b.ini", "/a/b.ini"},
                      // The letters count wherever they stand among the others.
                      ShapeCase{"SBX", "/a/b.ini", "b.ini"}, ShapeCase{"WBX", "/a/b.css", "b.css"},
                      ShapeCase{"SP", "/a/b/c.book", "/a/b"},
                      // Split at the last dot; a name without one has no extension.
                      ShapeCase{"B", "/a/b.c.ini", "b.c"}, ShapeCase{"X", "/a/b.c.ini", "ini"},
                      ShapeCase{"B", "/a/README", "README"}, ShapeCase{"X", "/a/README", ""},
                      ShapeCase{"PB", "/a/README", "/a/README"},
                      // A dot in a folder name is not the file's.
                      ShapeCase{"B", "/a.d/file", "file"}, ShapeCase{"PB", "/a.d/file", "/a.d/file"},
                      // The root folder and the other separator.
                      ShapeCase{"P", "/b.ini", "/"}, ShapeCase{"PB", "/b.ini", "/b"},
                      ShapeCase{"PB", "C:\\a\\b.ini", "C:\\a\\b"}, ShapeCase{"P", "C:\\a\\b.ini", "C:\\a"}));

// The folder follows the flags: with S it is the first folder, even beside W; with P or W but no S
// it is the second folder; with none of these it is empty. mustExist holds only with S or P and no
// W. The caller's filter is always followed by the all-files filter.
TEST(FilePickerDialog, FlagsChooseTheFolderAndTheExistenceRule) {
    const std::optional<std::string> filter = "Ini files (*.ini)|*.ini";
    const struct {
        const char* flags;
        const char* folder;
        bool mustExist;
    } cases[] = {
        {"SBX", "/src", true}, {"PBX", "/out", true}, {"WBX", "/out", false},
        {"SW", "/src", false}, {"", "", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.flags);
        const FileDialogRequest r = filePickerDialog(c.flags, filter, "/src", "/out");
        EXPECT_EQ(r.title, "Select file for setting:");
        EXPECT_EQ(r.folder, c.folder);
        EXPECT_EQ(r.mustExist, c.mustExist);
        EXPECT_EQ(r.filters, "Ini files (*.ini)|*.ini|All files (*.*)|*");
    }
    // Without a filter, only the all-files entry remains.
    EXPECT_EQ(filePickerDialog("X", std::nullopt, "/src", "/out").filters, "All files (*.*)|*");
}

}  // namespace
}  // namespace dudaz::testing
