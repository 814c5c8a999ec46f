// The event table: what each control event does to the controls, the wizard
// state and the help topics, and which events reach the page operations.
#include <gtest/gtest.h>

#include "wizard_harness.h"

namespace dudaz::testing {
namespace {

// The catalogue every test here reads. Only the aliases under [HelpAlias] resolve to a help page.
// The tests also expect topics such as IDH_ZBrowseStart, IDH_ZSettingMatch, IDH_ZRenameVNSection
// and IDH_ZAddVKSetting, which appear only as strings; those tests compare the topic and never
// press a "?" button for it.
constexpr const char* kCatalogue = R"(; the first line is never a head or a key
[StartingTemplates]
HTML Help=quilhtm.ini

[ProjectFormatNames]
HTML=quilhtm.ini

[OutputCodes]
HTML=H

[SectionHelp]
CTables=Table settings

[HelpAlias]
IDH_ZSelectProject=start.htm#project
IDH_ZSelectStart=start.htm#template
IDH_ZSelectCategory=category.htm
IDH_ZSectionMatch=category.htm#match
IDH_ZAddVNSection=section.htm#new
IDH_ZRenameVKSetting=setting.htm#rename
IDH_ZFinish=finish.htm
IDH_ZTextColors=preferences.htm#colors
IDH_ZAnnotate=preferences.htm#history
)";

// One active project, "Manual", numbered 1, with HTML output. HTML maps to quilhtm.ini under
// [ProjectFormatNames], and SetUp writes that file under projects/manual. The project-choice test
// expects this name in the start-file text.
constexpr const char* kProjects = R"(; the first line is never a head or a key
[Active]
Manual=1

[OutputType]
1=HTML

[OutputDir]
1=%tesselhome%\projects\manual
)";

// Each test gets a fresh temporary installation: manager settings, catalogue, project list and a
// start file, all written with CRLF line ends. Every test builds its WizardHarness after SetUp has
// run, so the harness sees these files.
class Bindings : public ::testing::Test {
protected:
    void SetUp() override {
        // Logging is off and HTML help is on. The "?" button tests expect the help book at
        // tree.path("qlt/usersguide/guide.htb"), so %tesselhome% in CHMPath must expand to the
        // temporary tree's root. The SystemIni colour written here, with no spaces, is overwritten
        // by the preferences test.
        tree.write(kManagerSettingsFile, R"(; the first line is never a head or a key
[Logging]
UseLog=No
[Help]
UseHTMLHelp=Yes
CHMPath=%tesselhome%\qlt\usersguide\guide.htb
[Colors]
SystemIni=rgb(96,96,96)
)",
                   LineEnds::CrLf);
        tree.write(kCatalogueFile, kCatalogue, LineEnds::CrLf);
        tree.write(kProjectsFile, kProjects, LineEnds::CrLf);
        tree.write("projects/manual/quilhtm.ini", "; start file\n[Options]\nOutput=H\n", LineEnds::CrLf);
    }
    // asInstallation lays the temporary tree out as an installation, which is why paths such as
    // "qlt/usersguide" and "projects/manual" resolve inside it.
    TempTree tree{asInstallation};
};

// ---- Start page ----------------------------------------------------------

struct StartRadioCase {
    // The radio to check, then the enabled state expected for the project choice, the template
    // choice and the folder tree, in that order.
    int radio;
    bool projects, templates, browse;
    const char* topic;
};

class StartRadios : public Bindings, public ::testing::WithParamInterface<StartRadioCase> {};

// For each start radio, exactly one of the three source controls ends up enabled, and the Start
// page's help topic follows the radio.
TEST_P(StartRadios, EnableTheirSourceAndSetTheTopic) {
    WizardHarness h;
    const StartRadioCase& c = GetParam();
    // Start from the opposite of what the radio sets, so each change shows.
    h.surface.enable(id::ProjectChoice, !c.projects);
    h.surface.enable(id::TemplateChoice, !c.templates);
    h.surface.enable(id::DirCtrl, !c.browse);
    EXPECT_TRUE(h.surface.selectRadio(c.radio));
    EXPECT_EQ(h.surface.isEnabled(id::ProjectChoice), c.projects);
    EXPECT_EQ(h.surface.isEnabled(id::TemplateChoice), c.templates);
    EXPECT_EQ(h.surface.isEnabled(id::DirCtrl), c.browse);
    EXPECT_EQ(h.wizard.topics().start, c.topic);
}

// The browse radio's topic is not in [HelpAlias]. It is only compared as a string here, so a "?"
// press on it would show nothing.
INSTANTIATE_TEST_SUITE_P(
    AllThree, StartRadios,
    ::testing::Values(StartRadioCase{id::ProjectRadio, true, false, false, "IDH_ZSelectProject"},
                      StartRadioCase{id::TemplateRadio, false, true, false, "IDH_ZSelectStart"},
                      StartRadioCase{id::BrowseRadio, false, false, true, "IDH_ZBrowseStart"}));

// A RadioSelected event whose checked flag is false must not be handled as a selection. The folder
// tree stays disabled, and the start topic keeps its empty initial value.
TEST_F(Bindings, RadioEventWhileUncheckedChangesNothing) {
    WizardHarness h;
    UiEvent e = uiEvent(UiEventKind::RadioSelected, id::BrowseRadio, page::Start);
    e.checked = false;
    h.surface.fire(e);
    EXPECT_FALSE(h.surface.isEnabled(id::DirCtrl));
    EXPECT_EQ(h.wizard.topics().start, "");
}

// Choosing the project fills the start file from the project's format. Apply then opens the
// Category page and marks it open in the state. The status control's id is shared by several
// pages, so its text is looked up by the pair of id and page.
TEST_F(Bindings, ProjectChoiceChoosesAndApplyFileOpensCategory) {
    WizardHarness h;
    h.surface.selectChoice(id::ProjectChoice, 1);
    ASSERT_TRUE(h.wizard.start().startFile.has_value());
    EXPECT_NE(h.surface.text(id::StartFileText).find("quilhtm.ini"), std::string::npos);

    EXPECT_TRUE(h.surface.clickButton(id::ApplyFileButton));
    EXPECT_TRUE(h.state().categoryOpen);
    EXPECT_EQ(h.surface.notebookPage(), page::Category);
    EXPECT_EQ(h.surface.text({id::Status, page::Start}), "Start file selected.");
}

// A folder picked in the tree is not a start file. Apply writes the request into the Start page's
// status, leaves the category closed and keeps the notebook on Start.
TEST_F(Bindings, ApplyFileWithAFolderAsksForAFile) {
    WizardHarness h;
    h.surface.selectRadio(id::BrowseRadio);
    h.surface.chooseInDirTree(tree.path("projects"), /*isFile=*/false);
    h.surface.clickButton(id::ApplyFileButton);
    EXPECT_EQ(h.surface.text({id::Status, page::Start}), "Select start file before proceeding.");
    EXPECT_FALSE(h.state().categoryOpen);
    EXPECT_EQ(h.surface.notebookPage(), page::Start);
}

// A file picked in the folder tree becomes the start file exactly as given, with no change to the
// path.
TEST_F(Bindings, FileChosenInTheFolderTreeIsTheStartFile) {
    WizardHarness h;
    h.surface.selectRadio(id::BrowseRadio);
    std::string file = tree.path("projects/manual/quilhtm.ini");
    h.surface.chooseInDirTree(file, /*isFile=*/true);
    ASSERT_TRUE(h.wizard.start().startFile.has_value());
    EXPECT_EQ(*h.wizard.start().startFile, file);
}

// ---- Category page -------------------------------------------------------

TEST_F(Bindings, CategoryRadiosSwapTypeListAndTree) {
    WizardHarness h;
    h.surface.selectRadio(id::CategoryRadio);
    EXPECT_FALSE(h.surface.isEnabled(id::TypeChoice));
    EXPECT_TRUE(h.surface.isEnabled(id::CategoryTree));
    EXPECT_FALSE(h.surface.isChecked(id::TypeRadio));
    h.surface.selectRadio(id::TypeRadio);
    EXPECT_TRUE(h.surface.isEnabled(id::TypeChoice));
    EXPECT_FALSE(h.surface.isEnabled(id::CategoryTree));
}

// The section box is tested with a text change and the setting box with Enter. The category topic
// switches between the two match topics as each box is used.
TEST_F(Bindings, MatchBoxesSetTheCategoryTopic) {
    WizardHarness h;
    h.surface.typeText(id::SectionMatchInput, "Tab*");
    EXPECT_EQ(h.wizard.topics().category, "IDH_ZSectionMatch");
    h.surface.pressEnter(id::SettingMatchInput);
    EXPECT_EQ(h.wizard.topics().category, "IDH_ZSettingMatch");
}

// Only the by-type flag is checked. A type choice sets it, and a tree selection or activation
// clears it, even with NoTreeItem as the item.
TEST_F(Bindings, TypeAndTreeChangesForgetTheCategory) {
    WizardHarness h;
    h.state().categoryName = "Macros";
    EXPECT_TRUE(h.surface.selectChoice(id::TypeChoice, 1));
    EXPECT_TRUE(h.state().categoryByType);

    // The tree is only in use with its radio button checked.
    h.surface.selectRadio(id::CategoryRadio);
    // The name is reset before the tree event so both handlers start from the same state.
    h.state().categoryName = "Macros";
    EXPECT_TRUE(h.surface.selectTreeItem(id::CategoryTree, NoTreeItem));
    EXPECT_FALSE(h.state().categoryByType);

    h.state().categoryByType = true;
    h.surface.activateTreeItem(id::CategoryTree, NoTreeItem);
    EXPECT_FALSE(h.state().categoryByType);
}

// While a PreselectionScope is alive, the type list and the tree report their events as unhandled
// (false, unlike the true earlier) and change neither the category name nor the by-type flag.
TEST_F(Bindings, TypeAndTreeDoNothingWhilePreselecting) {
    WizardHarness h;
    Wizard::PreselectionScope preselecting(h.wizard);
    h.state().categoryName = "Macros";
    h.state().categoryByType = false;
    EXPECT_FALSE(h.surface.selectChoice(id::TypeChoice, 1));
    EXPECT_EQ(h.state().categoryName, "Macros");
    EXPECT_FALSE(h.state().categoryByType);

    h.state().categoryByType = true;
    EXPECT_FALSE(h.surface.selectTreeItem(id::CategoryTree, NoTreeItem));
    EXPECT_FALSE(h.surface.activateTreeItem(id::CategoryTree, NoTreeItem));
    EXPECT_EQ(h.state().categoryName, "Macros");
    EXPECT_TRUE(h.state().categoryByType);
}

// Scopes nest. Destroying the inner scope leaves the flag set while the outer one lives, so each
// scope restores the value it found rather than clearing it.
TEST_F(Bindings, PreselectionScopeRestoresTheFlag) {
    WizardHarness h;
    EXPECT_FALSE(h.wizard.preselecting());
    {
        Wizard::PreselectionScope outer(h.wizard);
        {
            Wizard::PreselectionScope inner(h.wizard);
            EXPECT_TRUE(h.wizard.preselecting());
        }
        EXPECT_TRUE(h.wizard.preselecting());
    }
    EXPECT_FALSE(h.wizard.preselecting());
}

// ---- Action page ---------------------------------------------------------

// Which of the Section page's name boxes each action radio leaves enabled
// (1) or disabled (0), once the action is set.
struct ActionRadioCase {
    // The radio id, then the action number it must set (as returned by actionNumber).
    int radio;
    int action;
    int newName;
    int rename;
};

class ActionRadios : public Bindings, public ::testing::WithParamInterface<ActionRadioCase> {};

TEST_P(ActionRadios, SetTheActionAndTheNameBoxes) {
    const ActionRadioCase& c = GetParam();
    // Each case runs from both starting states of the name boxes, so every expected state is
    // reached by a change as well as from an identical state.
    for (bool before : {false, true}) {
        WizardHarness h;
        h.surface.enable(id::NewSectionInput, before);
        h.surface.enable(id::RenameSectionInput, before);
        // This text must be replaced by the action's description, whatever was shown before.
        h.surface.setText(id::ActionStatus, "Duplicate sections found; Apply to fix.");
        EXPECT_TRUE(h.surface.selectRadio(c.radio));
        EXPECT_EQ(actionNumber(h.state().selection.action), c.action);
        EXPECT_EQ(h.surface.isEnabled(id::NewSectionInput), c.newName == 1);
        EXPECT_EQ(h.surface.isEnabled(id::RenameSectionInput), c.rename == 1);
        // The old message gives way to the action's description.
        EXPECT_EQ(h.surface.text(id::ActionStatus), actionDescription(c.action));
    }
}

// There are nineteen radios, with action numbers 1 to 21 skipping 4 and 5. Only AddVNSect enables
// the new-section box and only RenSect enables the rename-section box. RenSet leaves the
// rename-section box disabled, since that box belongs to sections.
INSTANTIATE_TEST_SUITE_P(
    AllNineteen, ActionRadios,
    ::testing::Values(
        ActionRadioCase{id::AddSectRadio, 1, 0, 0}, ActionRadioCase{id::AddVNSectRadio, 2, 1, 0},
        ActionRadioCase{id::AddSetRadio, 3, 0, 0}, ActionRadioCase{id::EditSectRadio, 6, 0, 0},
        ActionRadioCase{id::EditSetRadio, 7, 0, 0}, ActionRadioCase{id::DelSectRadio, 8, 0, 0},
        ActionRadioCase{id::DelSetRadio, 9, 0, 0}, ActionRadioCase{id::RestSectRadio, 10, 0, 0},
        ActionRadioCase{id::RestSetRadio, 11, 0, 0}, ActionRadioCase{id::RenSectRadio, 12, 0, 1},
        ActionRadioCase{id::RenSetRadio, 13, 0, 0}, ActionRadioCase{id::MovSectRadio, 14, 0, 0},
        ActionRadioCase{id::MovSetRadio, 15, 0, 0}, ActionRadioCase{id::MovFSectRadio, 16, 0, 0},
        ActionRadioCase{id::MovFSetRadio, 17, 0, 0}, ActionRadioCase{id::CopySectRadio, 18, 0, 0},
        ActionRadioCase{id::CopySetRadio, 19, 0, 0}, ActionRadioCase{id::MergeSectRadio, 20, 0, 0},
        ActionRadioCase{id::MergeSetRadio, 21, 0, 0}));

// An unchecked radio event leaves the action chosen earlier, here EditSet, in place.
TEST_F(Bindings, ActionRadioUncheckedKeepsTheAction) {
    WizardHarness h;
    h.state().selection.action = ActionCode::EditSet;
    UiEvent e = uiEvent(UiEventKind::RadioSelected, id::DelSectRadio, page::Action);
    e.checked = false;
    h.surface.fire(e);
    EXPECT_EQ(h.state().selection.action, ActionCode::EditSet);
}

// ---- Section and Setting pages -----------------------------------------

TEST_F(Bindings, TypingANewSectionNameDropsTheListSelection) {
    // Two rows are added, and the second (row 1) is selected in the list and in the state. Typing
    // a new name must then clear both to -1, so a typed name and a list row are never chosen
    // together.
    WizardHarness h;
    h.surface.listAppendRow(id::SectionList, {"Tables", "Table settings"});
    h.surface.listAppendRow(id::SectionList, {"Graphics", "Graphics settings"});
    h.surface.clickRow(id::SectionList, 1);
    // The state's row is set to match the click, so the later -1 shows the typing handler cleared
    // it.
    h.state().sectionRow = 1;

    h.surface.typeText(id::NewSectionInput, "MyTable");
    EXPECT_EQ(h.surface.listSelectedRow(id::SectionList), -1);
    EXPECT_EQ(h.state().sectionRow, -1);
    EXPECT_EQ(h.wizard.topics().section, "IDH_ZAddVNSection");

    // Enter in the rename box switches the Section topic to the rename topic, just as typing
    // switched it to the add topic.
    h.surface.pressEnter(id::RenameSectionInput);
    EXPECT_EQ(h.wizard.topics().section, "IDH_ZRenameVNSection");
}

// This is the Setting page's mirror of the Section test, with the events swapped: Enter in the
// new-name box clears the row, and typing in the rename box sets the rename topic.
TEST_F(Bindings, TypingANewSettingNameDropsTheListSelection) {
    WizardHarness h;
    h.surface.listAppendRow(id::SettingList, {"Width", "10", "Column width"});
    h.surface.clickRow(id::SettingList, 0);
    h.state().settingRow = 0;

    h.surface.pressEnter(id::NewSettingInput);
    EXPECT_EQ(h.surface.listSelectedRow(id::SettingList), -1);
    EXPECT_EQ(h.state().settingRow, -1);
    EXPECT_EQ(h.wizard.topics().setting, "IDH_ZAddVKSetting");

    h.surface.typeText(id::RenameSettingInput, "Height");
    EXPECT_EQ(h.wizard.topics().setting, "IDH_ZRenameVKSetting");
}

// The harness has default options, so it does not run as a child manager. Activating a row is
// handled, but the modal loop keeps running and no cmresult.txt is written.
TEST_F(Bindings, ListActivationOutsideChildModeEndsNothing) {
    WizardHarness h;
    h.surface.listAppendRow(id::SectionList, {"Tables", ""});
    h.state().selection.section = "Tables";
    EXPECT_TRUE(h.surface.activateRow(id::SectionList, 0));
    EXPECT_FALSE(h.surface.modalEnded());
    EXPECT_FALSE(tree.exists("qlt/local/manager/cmresult.txt"));
}

// ---- Finish page ---------------------------------------------------------

TEST_F(Bindings, SingleFinishEntryIsEditedInPlace) {
    // With exactly one finish entry, activating its row opens the in-place editor on row 0.
    // Activation sets labelEditing, records row 0 and clears the "old" label to "".
    WizardHarness h;
    h.state().finishEntries = {{"Yes", "Turns it on"}};
    h.surface.listAppendRow(id::FinishList, {"Yes", "Turns it on"});
    h.wizard.finishEditing().editedLabel = "old";

    h.surface.activateRow(id::FinishList, 0);
    EXPECT_EQ(h.surface.editingRow(id::FinishList), 0);
    EXPECT_TRUE(h.wizard.finishEditing().labelEditing);
    EXPECT_EQ(h.wizard.finishEditing().editedRow, 0);
    EXPECT_EQ(h.wizard.finishEditing().editedLabel, "");

    // Ending the edit stores the typed label and stops editing. The cell keeps "Maybe" on the
    // surface.
    EXPECT_TRUE(h.surface.endLabelEdit(id::FinishList, "Maybe"));
    EXPECT_FALSE(h.wizard.finishEditing().labelEditing);
    EXPECT_EQ(h.wizard.finishEditing().editedLabel, "Maybe");
    EXPECT_EQ(h.surface.listCellText(id::FinishList, 0, 0), "Maybe");  // the editor keeps its text
}

// The label is set after activation because activation clears it. A cancelled edit must leave that
// label and the cell's original "Yes" untouched.
TEST_F(Bindings, CancelledEditKeepsTheLastLabel) {
    WizardHarness h;
    h.state().finishEntries = {{"Yes", ""}};
    h.surface.listAppendRow(id::FinishList, {"Yes", ""});
    h.surface.activateRow(id::FinishList, 0);
    h.wizard.finishEditing().editedLabel = "Typed before";
    h.surface.endLabelEdit(id::FinishList, "", /*cancelled=*/true);
    EXPECT_FALSE(h.wizard.finishEditing().labelEditing);
    EXPECT_EQ(h.wizard.finishEditing().editedLabel, "Typed before");
    EXPECT_EQ(h.surface.listCellText(id::FinishList, 0, 0), "Yes");
}

// With two entries, activating a row starts no edit. No label-edit event is even raised on the
// list.
TEST_F(Bindings, SeveralFinishEntriesAreNotEditedInPlace) {
    WizardHarness h;
    h.state().finishEntries = {{"Yes", ""}, {"No", ""}};
    h.surface.listAppendRow(id::FinishList, {"Yes", ""});
    h.surface.listAppendRow(id::FinishList, {"No", ""});
    h.surface.activateRow(id::FinishList, 1);
    EXPECT_EQ(h.surface.editingRow(id::FinishList), -1);
    EXPECT_FALSE(h.wizard.finishEditing().labelEditing);
    EXPECT_EQ(h.surface.eventCount(UiEventKind::ListLabelEditBegun, id::FinishList), 0);
}

// ---- Preferences page ----------------------------------------------------

TEST_F(Bindings, PreferencesEventsReachTheSettings) {
    // A check click sets addIniHistory and marks the settings dirty. The user-name box is copied
    // into the settings as typed.
    WizardHarness h;
    h.surface.clickCheck(id::HistoryCheck);
    EXPECT_TRUE(h.wizard.settings().addIniHistory);
    EXPECT_TRUE(h.wizard.settings().dirty);
    EXPECT_EQ(h.wizard.topics().preferences, "IDH_ZAnnotate");

    h.surface.typeText(id::UserNameInput, "Grace");
    EXPECT_EQ(h.wizard.settings().userName, "Grace");

    // A picked colour is stored as "rgb(1, 2, 3)", with spaces after the commas, unlike the form
    // SetUp wrote. It also recolours the sample and switches the topic.
    h.surface.pickColour(id::SystemIniPicker, Rgb{1, 2, 3});
    EXPECT_EQ(h.wizard.settings().colourValue(ColourKey::SystemIni), "rgb(1, 2, 3)");
    EXPECT_EQ(h.surface.foreground(id::SystemIniSample), (Rgb{1, 2, 3}));
    EXPECT_EQ(h.wizard.topics().preferences, "IDH_ZTextColors");
    // A colour is written at once.
    EXPECT_NE(tree.read(kManagerSettingsFile).find("SystemIni=rgb(1, 2, 3)"), std::string::npos);
}

// ---- "?" buttons -------------------------------------------------------

struct HelpCase {
    // The button, a pointer to the HelpTopics member that button reads, the alias to store there
    // and the help page it must resolve to.
    int button;
    std::string HelpTopics::*topic;
    const char* alias;
    const char* shown;
};

class HelpButtons : public Bindings, public ::testing::WithParamInterface<HelpCase> {};

// The alias is stored through the member pointer before the click. Exactly one show must follow,
// with the resolved page and the book from CHMPath.
TEST_P(HelpButtons, ShowTheirPagesTopic) {
    WizardHarness h;
    const HelpCase& c = GetParam();
    h.wizard.topics().*c.topic = c.alias;
    EXPECT_TRUE(h.surface.clickButton(c.button));
    ASSERT_EQ(h.help.shown.size(), 1u);
    EXPECT_EQ(h.help.shown[0].topic, c.shown);
    EXPECT_EQ(h.help.shown[0].book, tree.path("qlt/usersguide/guide.htb"));
}

// The ini-file and finish buttons both read the iniFile topic. Any alias listed in [HelpAlias]
// works for any page, which is why the Action case can use a category alias.
INSTANTIATE_TEST_SUITE_P(
    EveryPage, HelpButtons,
    ::testing::Values(
        HelpCase{id::StartHelpButton, &HelpTopics::start, "IDH_ZSelectStart", "start.htm#template"},
        HelpCase{id::CategoryHelpButton, &HelpTopics::category, "IDH_ZSectionMatch", "category.htm#match"},
        HelpCase{id::ActionHelpButton, &HelpTopics::action, "IDH_ZSelectCategory", "category.htm"},
        HelpCase{id::SectionHelpButton, &HelpTopics::section, "IDH_ZAddVNSection", "section.htm#new"},
        HelpCase{id::SettingHelpButton, &HelpTopics::setting, "IDH_ZRenameVKSetting", "setting.htm#rename"},
        HelpCase{id::IniHelpButton, &HelpTopics::iniFile, "IDH_ZFinish", "finish.htm"},
        HelpCase{id::FinishHelpButton, &HelpTopics::iniFile, "IDH_ZFinish", "finish.htm"},
        HelpCase{id::PreferencesHelpButton, &HelpTopics::preferences, "IDH_ZAnnotate",
                 "preferences.htm#history"}));

// The single empty() check covers both clicks. An empty topic and an alias missing from
// [HelpAlias] each show nothing.
TEST_F(Bindings, EmptyOrUnknownTopicShowsNothing) {
    WizardHarness h;
    h.surface.clickButton(id::SectionHelpButton);  // no section yet: empty topic
    h.wizard.topics().setting = "IDH_CNoSuchAlias";
    h.surface.clickButton(id::SettingHelpButton);
    EXPECT_TRUE(h.help.shown.empty());
}

// The template radio sets the start topic to IDH_ZSelectStart. Entering the Start panel then
// replaces it, and the help shown is start.htm#project, the page of IDH_ZSelectProject.
TEST_F(Bindings, PageEntryTopicIsTheOneShown) {
    WizardHarness h;
    h.surface.selectRadio(id::TemplateRadio);
    h.wizard.onPageEnter(id::StartPanel);
    h.surface.clickButton(id::StartHelpButton);
    ASSERT_EQ(h.help.shown.size(), 1u);
    EXPECT_EQ(h.help.shown[0].topic, "start.htm#project");
}

// ---- Controls without handlers ----------------------------------------

TEST_F(Bindings, SharedIdentifiersAndLabelsPassEventsOn) {
    // The state is copied before the events so the action and current page can be compared
    // afterwards.
    WizardHarness h;
    WizardState before = h.state();
    // A shared id on the Section page, a status text change on Finish and a click on a label are
    // each passed on (fire returns true). None of them alters the action or the page, or shows
    // help.
    EXPECT_TRUE(h.surface.fire(uiEvent(UiEventKind::CheckClicked, id::Shared10199, page::Section)));
    EXPECT_TRUE(h.surface.fire(uiEvent(UiEventKind::TextChanged, id::Status, page::Finish)));
    EXPECT_TRUE(h.surface.fire(uiEvent(UiEventKind::ButtonClicked, id::StartFileLabel)));
    EXPECT_EQ(h.state().selection.action, before.selection.action);
    EXPECT_EQ(h.state().currentPage, before.currentPage);
    EXPECT_TRUE(h.help.shown.empty());
}

}  // namespace
}  // namespace dudaz::testing
