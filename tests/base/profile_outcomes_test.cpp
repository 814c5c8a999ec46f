// Every named operation of a file handle with every outcome it can give: the
// outcome, whether the file then needs a write, and the bytes written.
#include "base/profile_store.h"
#include "support/temp_tree.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

using namespace dudaz;
using dudaz::testing::TempTree;

namespace {

// The first line is never a head. [S] has a deleted setting, [;Old] is a
// deleted section, [T] holds a duplicate key.
constexpr const char* kBefore = "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n";

// One table row: its test name, the operation applied to an open handle of kBefore, and the
// outcome the operation must report.
struct OutcomeCase {
    const char* name;
    std::function<EditOutcome(ProfileHandle&)> change;
    EditOutcome outcome;
    // The file after the write; null: as before, and nothing is written.
    const char* after = nullptr;
};

// Gives gtest a readable parameter in its failure messages.
std::ostream& operator<<(std::ostream& out, const OutcomeCase& c) { return out << c.name; }

// Only Updated and Inserted leave the handle changed. Unchanged, NotFound and Refused keep the
// bytes, so write() must then report Unchanged.
bool needsWrite(EditOutcome outcome) {
    return outcome == EditOutcome::Updated || outcome == EditOutcome::Inserted;
}

class EditOutcomes : public ::testing::TestWithParam<OutcomeCase> {};

// Each row gets a fresh copy of kBefore in its own folder and store, so rows cannot affect one
// another.
TEST_P(EditOutcomes, OutcomeAndBytesWritten) {
    const OutcomeCase& c = GetParam();
    TempTree dir;
    const std::string path = dir.write("file.ini", kBefore);
    ProfileStore store;
    ProfileHandle file = store.open(path);
    ASSERT_TRUE(file.isOpen());
    const EditOutcome outcome = c.change(file);
    EXPECT_EQ(outcome, c.outcome) << outcomeName(outcome) << " instead of " << outcomeName(c.outcome);
    // succeeded() treats Unchanged as success; only NotFound and Refused count as failures.
    EXPECT_EQ(succeeded(outcome), c.outcome != EditOutcome::NotFound && c.outcome != EditOutcome::Refused);
    EXPECT_EQ(file.changed(), needsWrite(c.outcome));
    // write() is called for every row. Rows that need no write therefore also prove that writing
    // reports Unchanged and leaves kBefore intact.
    const WriteResult written = file.write();
    EXPECT_EQ(written.outcome, needsWrite(c.outcome) ? WriteOutcome::Written : WriteOutcome::Unchanged)
        << describeWrite(written);
    // The whole file is compared byte for byte, so comments, blank lines and the first line must
    // come through untouched.
    EXPECT_EQ(dir.read("file.ini"), c.after ? c.after : kBefore);
    // No temporary or ".new" file may remain beside the file, whatever the outcome.
    EXPECT_EQ(dir.list(), std::vector<std::string>{"file.ini"});
}

// A handle of a file that could not be read, or one the store forgot, changes nothing.
TEST_P(EditOutcomes, ClosedHandleRefuses) {
    const OutcomeCase& c = GetParam();
    TempTree dir;
    ProfileStore store;
    // Opening a file that does not exist gives a closed handle. The operation must not create the
    // file, as the last check shows.
    ProfileHandle missing = store.open(dir.path("none.ini"));
    EXPECT_EQ(c.change(missing), EditOutcome::Refused);
    const std::string path = dir.write("file.ini", kBefore);
    ProfileHandle forgotten = store.open(path);
    // forget() drops the file from the store and closes the handle. write() on it then fails
    // instead of reporting Unchanged.
    forgotten.forget();
    EXPECT_FALSE(forgotten.isOpen());
    EXPECT_EQ(c.change(forgotten), EditOutcome::Refused);
    EXPECT_EQ(forgotten.write().outcome, WriteOutcome::Failed);
    EXPECT_EQ(dir.read("file.ini"), kBefore);
    EXPECT_FALSE(dir.exists("none.ini"));
}

using E = EditOutcome;
using H = ProfileHandle;

// The rows show these rules. Names match regardless of case ("a" updates A, "t" deletes [T]).
// Deleting puts ";" before a section name and ";=" before a key, and deleting something absent
// inserts it as "C= " or as an empty section. Restoring takes only such a marked name. New keys go
// before the section's trailing blank line, and new sections go at the end after one blank line.
// appendLine puts its line right under the head. Section names with ']' or a line break, keys with
// '=' or '[', and values or lines with a line break are refused.
const OutcomeCase kCases[] = {
    // setValue
    {"SetValueUpdated", [](H& f) { return f.setValue("S", "a", "5"); }, E::Updated,
     "; f\n[S]\nA=5\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n"},
    {"SetValueInsertedKey", [](H& f) { return f.setValue("S", "C", "7"); }, E::Inserted,
     "; f\n[S]\nA=1\n;=D=0\nC=7\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n"},
    {"SetValueInsertedSection", [](H& f) { return f.setValue("New", "K", "1"); }, E::Inserted,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n\n[New]\nK=1\n"},
    {"SetValueRefusedKey", [](H& f) { return f.setValue("S", "A=B", "1"); }, E::Refused},
    {"SetValueRefusedValue", [](H& f) { return f.setValue("S", "A", "1\n[X]"); }, E::Refused},
    {"SetValueRefusedSection", [](H& f) { return f.setValue("New]", "K", "1"); }, E::Refused},
    // deleteSetting
    {"DeleteSettingUpdated", [](H& f) { return f.deleteSetting("S", "A"); }, E::Updated,
     "; f\n[S]\n;=A=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n"},
    {"DeleteSettingInsertedBlank", [](H& f) { return f.deleteSetting("S", "C"); }, E::Inserted,
     "; f\n[S]\nA=1\n;=D=0\nC= \n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n"},
    {"DeleteSettingRefused", [](H& f) { return f.deleteSetting("S", "[A"); }, E::Refused},
    // deleteSection
    {"DeleteSectionUpdated", [](H& f) { return f.deleteSection("t"); }, E::Updated,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[;T]\nB=2\nB=3\n"},
    {"DeleteSectionInsertedEmpty", [](H& f) { return f.deleteSection("New"); }, E::Inserted,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n\n[New]\n"},
    {"DeleteSectionRefused", [](H& f) { return f.deleteSection("A\nB"); }, E::Refused},
    // restoreSetting
    {"RestoreSettingUpdated", [](H& f) { return f.restoreSetting("S", ";=D"); }, E::Updated,
     "; f\n[S]\nA=1\nD=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n"},
    {"RestoreSettingNotFoundKey", [](H& f) { return f.restoreSetting("S", ";=Z"); }, E::NotFound},
    {"RestoreSettingNotFoundSection", [](H& f) { return f.restoreSetting("Z", ";=D"); }, E::NotFound},
    {"RestoreSettingRefusedUnmarked", [](H& f) { return f.restoreSetting("S", "A"); }, E::Refused},
    // restoreSection
    {"RestoreSectionUpdated", [](H& f) { return f.restoreSection(";Old"); }, E::Updated,
     "; f\n[S]\nA=1\n;=D=0\n\n[Old]\nX=1\n\n[T]\nB=2\nB=3\n"},
    {"RestoreSectionNotFound", [](H& f) { return f.restoreSection(";Gone"); }, E::NotFound},
    {"RestoreSectionRefusedUnmarked", [](H& f) { return f.restoreSection("S"); }, E::Refused},
    // renameSetting
    {"RenameSettingUpdated", [](H& f) { return f.renameSetting("S", "A", "AA"); }, E::Updated,
     "; f\n[S]\nAA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n"},
    {"RenameSettingNotFound", [](H& f) { return f.renameSetting("S", "Z", "AA"); }, E::NotFound},
    {"RenameSettingRefused", [](H& f) { return f.renameSetting("S", "A", "a=b"); }, E::Refused},
    // renameSection
    {"RenameSectionUpdated", [](H& f) { return f.renameSection("T", "U"); }, E::Updated,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[U]\nB=2\nB=3\n"},
    {"RenameSectionNotFound", [](H& f) { return f.renameSection("Z", "U"); }, E::NotFound},
    {"RenameSectionRefused", [](H& f) { return f.renameSection("T", "X]Y"); }, E::Refused},
    // addSection
    {"AddSectionInserted", [](H& f) { return f.addSection("New"); }, E::Inserted,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n\n[New]\n"},
    {"AddSectionUnchanged", [](H& f) { return f.addSection("s"); }, E::Unchanged},
    {"AddSectionUpdatedByItsComment", [](H& f) { return f.addSection("S", "; h"); }, E::Updated,
     "; f\n; h\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n"},
    {"AddSectionRefused", [](H& f) { return f.addSection("X]"); }, E::Refused},
    // replaceSection
    {"ReplaceSectionUpdated", [](H& f) { return f.replaceSection("T", "[T]\nC=1\n"); }, E::Updated,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nC=1\n"},
    {"ReplaceSectionInserted", [](H& f) { return f.replaceSection("New", "[New]\nK=1\n"); }, E::Inserted,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n\n[New]\nK=1\n"},
    {"ReplaceSectionRefused", [](H& f) { return f.replaceSection("X]Y", "[X]\n"); }, E::Refused},
    // moveSection
    {"MoveSectionUpdated", [](H& f) { return f.moveSection("T", 2, 0); }, E::Updated,
     "; f\n\n[T]\nB=2\nB=3\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n"},
    {"MoveSectionUnchanged", [](H& f) { return f.moveSection("T", 2, 2); }, E::Unchanged},
    {"MoveSectionNotFound", [](H& f) { return f.moveSection("Z", 0, 1); }, E::NotFound},
    {"MoveSectionRefusedPlace", [](H& f) { return f.moveSection("T", 0, 1); }, E::Refused},
    {"MoveSectionRefusedRange", [](H& f) { return f.moveSection("T", 2, 3); }, E::Refused},
    // moveSetting
    {"MoveSettingUpdated", [](H& f) { return f.moveSetting("T", "B", 0, 1); }, E::Updated,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=3\nB=2\n"},
    {"MoveSettingUnchanged", [](H& f) { return f.moveSetting("S", "A", 0, 0); }, E::Unchanged},
    {"MoveSettingNotFoundKey", [](H& f) { return f.moveSetting("S", "Z", 0, 1); }, E::NotFound},
    {"MoveSettingNotFoundSection", [](H& f) { return f.moveSetting("Z", "A", 0, 1); }, E::NotFound},
    {"MoveSettingRefused", [](H& f) { return f.moveSetting("S", "A", 1, 0); }, E::Refused},
    // appendLine
    {"AppendLineInserted", [](H& f) { return f.appendLine("S", "free"); }, E::Inserted,
     "; f\n[S]\nfree\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n"},
    {"AppendLineInsertedWithSection", [](H& f) { return f.appendLine("New", "free", "; h"); }, E::Inserted,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\nB=3\n\n[New]\n; h\nfree\n"},
    {"AppendLineRefused", [](H& f) { return f.appendLine("S", "a\nb"); }, E::Refused},
    // deleteDuplicates
    {"DeleteDuplicatesUpdated", [](H& f) { return f.deleteDuplicates("T", "b"); }, E::Updated,
     "; f\n[S]\nA=1\n;=D=0\n\n[;Old]\nX=1\n\n[T]\nB=2\n;=B=3\n"},
    {"DeleteDuplicatesUnchanged", [](H& f) { return f.deleteDuplicates("S", "A"); }, E::Unchanged},
    {"DeleteDuplicateSectionsUnchanged", [](H& f) { return f.deleteDuplicates("T", std::nullopt); },
     E::Unchanged},
    {"DeleteDuplicatesNotFound", [](H& f) { return f.deleteDuplicates("Z", "A"); }, E::NotFound},
};

// Positions in the move rows count every section or entry, deleted ones included. In
// moveSection("T", 2, 0), T sits at 2 after S and [;Old], and the blank line above [T] moves with
// it. A 'from' that does not hold the named entry, or a 'to' past the end, is refused. Row names
// become test names.
INSTANTIATE_TEST_SUITE_P(Table, EditOutcomes, ::testing::ValuesIn(kCases),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
