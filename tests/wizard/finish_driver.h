/*
 * Writes a change case's installation into a temporary tree, starts a WizardHarness and walks its
 * fake surface page by page. The constructor opens the start file and applies the category
 * selections; prepare() then passes the Action, Section, Setting and IniFile pages up to Finish,
 * shape() makes the case's edit there and finish() presses the button. Tests read the tree back
 * with expectFiles or expectFilesUnchanged. The driver holds a reference to its ChangeCase, so the
 * case must outlive it, and a test may replace h before prepare(), since s() and state() reach the
 * surface and state through h.
 */
#pragma once
// Drives the wizard through the fake surface from the Start page to the
// Finish page for a case of the shared change table, and presses "Finish
// action".
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "edit/changes.h"
#include "support/change_cases.h"
#include "wizard/wizard_harness.h"

namespace dudaz::testing {

using changes::ChangeCase;

// The two key-set adds share AddSetRadio; any other action is matched against ActionRadios by its
// number, and 0 is returned when none matches.
inline int radioOf(ActionCode action) {
    switch (action) {
    case ActionCode::AddVKSet:
    case ActionCode::AddBKSet:
        return id::AddSetRadio;  // the Section page refines AddSet
    default:
        break;
    }
    for (const auto& r : id::ActionRadios)
        if (r.action == actionNumber(action)) return r.id;
    return 0;
}

class FinishDriver {
public:
    // extraSettings: keys of the manager settings' [Logging] section.
    explicit FinishDriver(const ChangeCase& c, const std::string& extraSettings = "") : case_(c) {
        // The case's files are written before the harness is made, so the wizard reads them on its
        // first page.
        changes::writeChangeInstallation(tree, c);
        // Non-empty extra settings replace the manager settings file with a [Logging] section of
        // UseLog=No plus the given keys, e.g. "AddIniHistory=Yes\nUserName=Ann\n".
        if (!extraSettings.empty())
            tree.write(changes::kManagerSettingsPath,
                       "; manager settings\n[Logging]\nUseLog=No\n" + extraSettings);
        h = std::make_unique<WizardHarness>();
        s().selectRadio(id::BrowseRadio);
        s().chooseInDirTree(tree.path(changes::kStartPath), true);
        s().clickButton(id::ApplyFileButton);
        // A non-fatal check, so the constructor still applies the selections when the file did not
        // open on Category.
        EXPECT_EQ(s().notebookPage(), page::Category);
        s().clickButton(id::ApplySelectionsButton);
    }

    FakeSurface& s() { return h->surface; }
    WizardState& state() { return h->state(); }

    /// Applies the case's action, choosing section, setting and files, and
    /// stops on the Finish page (a failure when it does not get there).
    void prepare() {
        const ChangeCase& c = case_;
        applyAction();
        // An ASSERT in a void member returns only from prepare(); callers check HasFatalFailure
        // before going on.
        ASSERT_TRUE(state().sectionOpen) << c.name << ": " << s().text(id::ActionStatus);
        if (s().notebookPage() == page::Section) chooseSection();
        // Section actions never choose a setting; other actions do so only when the Setting page
        // is shown.
        if (!isSectionAction(c.action) && s().notebookPage() == page::Setting) chooseSetting();
        ASSERT_EQ(s().notebookPage(), page::IniFile) << c.name << ": " << s().text(id::SectionStatus) << " / "
                                                     << s().text({id::Status, page::Setting});
        chooseFile(c.file);
        // destination is a C string; a non-empty one names a second ini file, picked after the
        // first.
        if (*c.destination) chooseFile(c.destination);
        ASSERT_EQ(s().notebookPage(), page::Finish)
            << c.name << ": " << s().text({id::Status, page::IniFile});
    }

    void applyAction() {
        s().selectRadio(radioOf(case_.action));
        s().clickButton(id::ApplyActionButton);
        // The first apply that meets duplicates only reports them.
        if (!state().sectionOpen && s().text(id::ActionStatus).find("uplicate") != std::string::npos) {
            s().selectRadio(radioOf(case_.action));
            s().clickButton(id::ApplyActionButton);
        }
    }

    /// Makes the case's change on the Finish page: moves, content, value.
    void shape() {
        const ChangeCase& c = case_;
        // The sign of moveBy picks the button and its size the count: -2 presses Move up twice.
        for (int i = 0; i < std::abs(c.moveBy); ++i)
            s().clickButton(c.moveBy < 0 ? id::MoveUpButton : id::MoveDownButton);
        if (c.content) s().setText(id::SectionContentInput, c.content);
        if (c.value) {
            // A value that is a row of a shown Finish list is clicked; otherwise it is typed into
            // the value editor.
            const int row = s().isShown(id::FinishList) ? rowOf(id::FinishList, c.value, 0, false) : -1;
            if (row >= 0)
                s().clickRow(id::FinishList, row);
            else
                s().setText(id::NewValueInput, c.value);
        }
    }

    void finish() { s().clickButton(id::FinishActionButton); }

    // Returns the first row whose cell in column equals text; with required false a miss gives -1
    // without a failure.
    int rowOf(Ctl list, const std::string& text, int column, bool required = true) {
        for (int r = 0; r < s().listRowCount(list); ++r)
            if (s().listCellText(list, r, column) == text) return r;
        if (required) ADD_FAILURE() << case_.name << ": no row " << text;
        return -1;
    }

    /// Compares every ini file of the chain with the case's expectation.
    void expectFiles(const std::string& when = "") {
        for (const auto& [path, text] : changes::expectedFiles(case_))
            EXPECT_EQ(withoutCr(tree.read(path)), text) << case_.name << ' ' << when << ": " << path;
    }
    void expectFilesUnchanged(const std::string& when = "") {
        for (const auto& [path, text] : changes::initialFiles(case_)) {
            // Only .ini files whose path holds no "manager" are compared with their initial text.
            if (path.ends_with(".ini") && path.find("manager") == std::string::npos) {
                EXPECT_EQ(withoutCr(tree.read(path)), text) << case_.name << ' ' << when << ": " << path;
            }
        }
    }

    std::string finishStatus() { return s().text({id::Status, page::Finish}); }

    TempTree tree{asInstallation};
    std::unique_ptr<WizardHarness> h;

private:
    void chooseSection() {
        const ChangeCase& c = case_;
        if (c.action == ActionCode::AddVNSect) {
            s().setText(id::NewSectionInput, c.section);
        } else {
            const int row = rowOf(id::SectionList, c.section, 0);
            if (row >= 0) s().clickRow(id::SectionList, row);
        }
        if (c.action == ActionCode::RenSect) s().setText(id::RenameSectionInput, c.newName);
        s().clickButton(id::ApplySectionButton);
    }

    void chooseSetting() {
        const ChangeCase& c = case_;
        if (c.action == ActionCode::AddVKSet || c.action == ActionCode::AddBKSet) {
            s().setText(id::NewSettingInput, c.setting);
        } else {
            const int row = rowOf(id::SettingList, c.setting, 0);
            if (row >= 0) s().clickRow(id::SettingList, row);
        }
        if (c.action == ActionCode::RenSet) s().setText(id::RenameSettingInput, c.newName);
        s().clickButton(id::ApplySettingButton);
    }

    void chooseFile(const std::string& iniName) {
        // The ini list is matched on column 1; a missing name has already been reported by rowOf,
        // so nothing is clicked.
        const int row = rowOf(id::IniList, iniName, 1);
        if (row < 0) return;
        s().clickRow(id::IniList, row);
        s().clickButton(id::ApplyIniFileButton);
    }

    const ChangeCase& case_;
};

inline const ChangeCase& changeCase(const std::string& name) {
    for (const ChangeCase& c : changes::changeCases())
        if (name == c.name) return c;
    // An unknown name fails the test but still returns the table's first case, so callers always
    // get a reference.
    ADD_FAILURE() << "no change case " << name;
    return changes::changeCases().front();
}

}  // namespace dudaz::testing
