// The fake surface keeps the surface's event contract, which the page logic
// relies on: a programmatic list selection delivers one item-selected event,
// nothing else does.
#include <gtest/gtest.h>

#include "support/fake_surface.h"

namespace dudaz::testing {
namespace {

// Recorder keeps every event the surface delivers, in order, and answers each with answer; a test
// sets answer to false to veto a label edit.
struct Recorder {
    std::vector<UiEvent> seen;
    bool answer = true;
    void attach(FakeSurface& s) {
        // The sink captures this, so the Recorder must outlive any event the surface fires while
        // it is attached.
        s.setEventSink([this](const UiEvent& e) {
            seen.push_back(e);
            return answer;
        });
    }
};

TEST(FakeSurface, SelectingARowDeliversOneEventOnlyWhenItChanges) {
    FakeSurface s;
    Recorder r;
    r.attach(s);
    s.listAppendRow(id::SectionList, {"A", ""});
    s.listAppendRow(id::SectionList, {"B", ""});

    // Row 1 of two rows, with nothing selected before, is a change, so exactly one
    // ListItemSelected arrives, naming the list, its page and the row.
    s.listSelectRow(id::SectionList, 1);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0].kind, UiEventKind::ListItemSelected);
    EXPECT_EQ(r.seen[0].id, id::SectionList);
    EXPECT_EQ(r.seen[0].page, page::Section);
    EXPECT_EQ(r.seen[0].row, 1);

    s.listSelectRow(id::SectionList, 1);  // already selected
    s.listSelectRow(id::SectionList, 5);  // out of range
    // Neither a repeat of the selected row nor a row past the end (5 of two) fires, so the count
    // stays at 1.
    EXPECT_EQ(r.seen.size(), 1u);

    // Deselecting is silent itself; it only makes the next selection of row 1 a change again,
    // which gives the second event.
    s.listDeselect(id::SectionList);
    s.listSelectRow(id::SectionList, 1);
    EXPECT_EQ(r.seen.size(), 2u);

    // Clearing the rows drops the selection to -1 without an event.
    s.listClear(id::SectionList);
    EXPECT_EQ(s.listSelectedRow(id::SectionList), -1);
    EXPECT_EQ(r.seen.size(), 2u);
}

TEST(FakeSurface, OtherProgrammaticChangesAreSilent) {
    FakeSurface s;
    Recorder r;
    r.attach(s);
    // Each of these setters changes state in code, and none may reach the sink, unlike
    // listSelectRow.
    s.setText(id::NewSectionInput, "x");
    s.setChecked(id::BrowseRadio, true);
    s.choiceSelect(id::TypeChoice, 2);
    TreeItem root = s.treeAddItem(id::CategoryTree, NoTreeItem, "All", 0);
    s.treeSelect(id::CategoryTree, root);
    s.notebookSelect(page::Finish);
    s.setColour(id::SystemIniPicker, Rgb{1, 2, 3});
    EXPECT_TRUE(r.seen.empty());
}

TEST(FakeSurface, RadioGroupsKeepOneChecked) {
    FakeSurface s;
    // ProjectRadio and TypeRadio start checked, each in its own group; checking a radio unchecks
    // only the members of its group.
    EXPECT_TRUE(s.isChecked(id::ProjectRadio));
    s.setChecked(id::TemplateRadio, true);
    EXPECT_FALSE(s.isChecked(id::ProjectRadio));
    EXPECT_TRUE(s.isChecked(id::TemplateRadio));
    EXPECT_TRUE(s.isChecked(id::TypeRadio));  // another group

    // EditSetRadio and MergeSetRadio share a group, so checking the second unchecks the first.
    s.setChecked(id::EditSetRadio, true);
    s.setChecked(id::MergeSetRadio, true);
    EXPECT_FALSE(s.isChecked(id::EditSetRadio));
}

TEST(FakeSurface, SharedIdentifiersAreKeptApartByPage) {
    FakeSurface s;
    // One control id on two pages names two controls, told apart by the {id, page} pair.
    s.setText({id::Status, page::Start}, "start");
    s.setText({id::Status, page::Finish}, "finish");
    EXPECT_EQ(s.text({id::Status, page::Start}), "start");
    EXPECT_EQ(s.text({id::Status, page::Finish}), "finish");
    EXPECT_FALSE(s.isShown({id::Shared10199, page::Finish}));
    EXPECT_TRUE(s.isShown({id::Shared10199, page::Section}));
}

TEST(FakeSurface, LabelEditBeginsWithAnEventAndEndsWithTheText) {
    FakeSurface s;
    Recorder r;
    r.attach(s);
    s.listAppendRow(id::FinishList, {"old", "purpose"});
    // Beginning an edit fires ListLabelEditBegun; the sink answers true, so row 0 becomes the
    // editing row.
    s.listBeginLabelEdit(id::FinishList, 0);
    ASSERT_EQ(r.seen.size(), 1u);
    EXPECT_EQ(r.seen[0].kind, UiEventKind::ListLabelEditBegun);
    EXPECT_EQ(s.editingRow(id::FinishList), 0);

    // Ending sends the text in ListLabelEditEnded and, when the sink accepts it, writes it into
    // column 0.
    s.endLabelEdit(id::FinishList, "new");
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[1].kind, UiEventKind::ListLabelEditEnded);
    EXPECT_EQ(r.seen[1].text, "new");
    EXPECT_EQ(s.listCellText(id::FinishList, 0, 0), "new");

    // A vetoed edit keeps the label.
    r.answer = false;
    // With the sink answering false the begin is vetoed and no row enters editing (-1).
    s.listBeginLabelEdit(id::FinishList, 0);
    EXPECT_EQ(s.editingRow(id::FinishList), -1);
    r.answer = true;
    s.listBeginLabelEdit(id::FinishList, 0);
    r.answer = false;
    // A veto of the end keeps the label written before, "new".
    s.endLabelEdit(id::FinishList, "vetoed");
    EXPECT_EQ(s.listCellText(id::FinishList, 0, 0), "new");
}

TEST(FakeSurface, TreeKeepsItemsDataAndSelection) {
    FakeSurface s;
    EXPECT_EQ(s.treeSelectedData(id::CategoryTree), std::nullopt);
    TreeItem root = s.treeAddItem(id::CategoryTree, NoTreeItem, "All", 0);
    TreeItem configs = s.treeAddItem(id::CategoryTree, root, "Configs", 1);
    // A parent that is no item of the tree (99) is refused with NoTreeItem, so the tree keeps two
    // nodes.
    EXPECT_EQ(s.treeAddItem(id::CategoryTree, 99, "orphan", 5), NoTreeItem);
    s.treeSelect(id::CategoryTree, configs);
    // The selected item's data is the value given when it was added, 1 for configs; before any
    // selection it is nullopt.
    EXPECT_EQ(s.treeSelectedData(id::CategoryTree), 1);
    ASSERT_EQ(s.treeNodes(id::CategoryTree).size(), 2u);
    EXPECT_EQ(s.treeNodes(id::CategoryTree)[1].parent, root);
}

TEST(FakeSurface, DirectoryTreeTellsFilesFromFolders) {
    FakeSurface s;
    Recorder r;
    r.attach(s);
    // A folder (false) sets dirPath and leaves dirFilePath empty; a file (true) sets dirFilePath;
    // each choice fires one event from DirTree on the Start page.
    s.chooseInDirTree("/tmp/project", false);
    EXPECT_EQ(s.dirPath(), "/tmp/project");
    EXPECT_EQ(s.dirFilePath(), "");
    s.chooseInDirTree("/tmp/project/quilhtm.ini", true);
    EXPECT_EQ(s.dirFilePath(), "/tmp/project/quilhtm.ini");
    ASSERT_EQ(r.seen.size(), 2u);
    EXPECT_EQ(r.seen[1].id, id::DirTree);
    EXPECT_EQ(r.seen[1].page, page::Start);
}

}  // namespace
}  // namespace dudaz::testing
