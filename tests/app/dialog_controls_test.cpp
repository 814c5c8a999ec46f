// The main dialog as created: its pages, every control with its kind, label or
// initial text and initial state, and the states after the initialisation event.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/clrpicker.h>
#include <wx/dirctrl.h>
#include <wx/panel.h>
#include <wx/radiobut.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "app/config_mgr.h"
#include "app/report_views.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "wizard/ids.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

// The kinds of control that kindCheck can tell apart: each one names a wx class, or for the text
// kinds a set of style flags that must and must not be present on a wxTextCtrl.
enum class Kind {
    Label,
    ReadOnly,
    Input,
    Text,
    MultiInput,
    MultiReadOnly,
    Radio,
    Choice,
    Button,
    Check,
    List,
    Tree,
    Dir,
    Picker
};
// Bit flags for Expect::flags, combined with |; Hidden and Disabled are checked for every control,
// Checked only for radio buttons and check boxes, and GroupStart only for radio buttons.
enum : unsigned { Hidden = 1, Disabled = 2, Checked = 4, GroupStart = 8 };

// One expected control: page is the notebook page index, id its window id on that page, text what
// the control surface reports for it, and flags its initial state; the default 0 means shown,
// enabled, unchecked and not starting a group.
struct Expect {
    int page;
    int id;
    Kind kind;
    const char* text;
    unsigned flags = 0;
};

// The placeholder texts the summary fields show until a start file and a category are chosen.
constexpr const char* kNoStart = "Starting .ini configuration file not selected yet.";
constexpr const char* kNoCategory = "Category not selected yet.";

// Summary rows repeat on pages 1 to 6.
std::vector<Expect> summaryRows() {
    // The ids of one page's summary pairs, each a label id and a text-field id: start file,
    // category, action, section, section purpose, setting and setting purpose; a label id of 0
    // means the page has no such pairs.
    struct Row {
        int page, startL, startT, catL, catT, actL, actT;
        const char* action;
        int sectL, sectT, sPurL, sPurT, setL, setT, tPurL, tPurT;
    };
    // Each page shows more of the summary than the one before it: Category and Action show only
    // the start file, Section adds category and action, Setting adds the section, and .ini File
    // and Finish add the setting too; the action placeholder differs from page to page.
    const Row rows[] = {
        {page::Category, 10075, 10076, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
        {page::Action, 10169, 10170, 0, 0, 0, 0, nullptr, 0, 0, 0, 0, 0, 0, 0, 0},
        {page::Section, 10077, 10078, 10180, 10181, 10193, 10194, "Section action not selected yet", 0, 0, 0,
         0, 0, 0, 0, 0},
        {page::Setting, 10079, 10080, 10182, 10183, 10159, 10160, "Setting action not selected yet", 10037,
         10036, 10122, 10123, 0, 0, 0, 0},
        {page::IniFile, 10081, 10082, 10195, 10196, 10163, 10164, "File action not selected yet", 10044,
         10045, 10120, 10121, 10038, 10039, 10117, 10118},
        {page::Finish, 10088, 10089, 10197, 10198, 10165, 10166, "Action not selected yet", 10090, 10091,
         10034, 10119, 10092, 10093, 10114, 10113},
    };
    std::vector<Expect> out;
    // Each row becomes 2, 6, 10 or 14 expectations; e.g. the .ini File row has all four groups,
    // giving 14.
    for (const Row& r : rows) {
        out.push_back({r.page, r.startL, Kind::Label, "Selected start file: "});
        out.push_back({r.page, r.startT, Kind::ReadOnly, kNoStart});
        // The category label id decides both the category pair and the action pair, which always
        // appear together.
        if (r.catL) {
            out.push_back({r.page, r.catL, Kind::Label, "Selected category: "});
            out.push_back({r.page, r.catT, Kind::ReadOnly, kNoCategory});
            out.push_back({r.page, r.actL, Kind::Label, "Current action:"});
            out.push_back({r.page, r.actT, Kind::ReadOnly, r.action});
        }
        // The section label id decides the section pair and the section purpose pair together.
        if (r.sectL) {
            out.push_back({r.page, r.sectL, Kind::Label, "Current section: "});
            out.push_back({r.page, r.sectT, Kind::ReadOnly, "[CurrentSection]"});
            out.push_back({r.page, r.sPurL, Kind::Label, "Section purpose:"});
            out.push_back({r.page, r.sPurT, Kind::ReadOnly, "Help for current section"});
        }
        // The setting label id decides the setting pair and the setting purpose pair together.
        if (r.setL) {
            out.push_back({r.page, r.setL, Kind::Label, "Current setting: "});
            out.push_back({r.page, r.setT, Kind::ReadOnly, "Current setting"});
            out.push_back({r.page, r.tPurL, Kind::Label, "Setting purpose:"});
            out.push_back({r.page, r.tPurT, Kind::ReadOnly, "Help for current setting"});
        }
    }
    return out;
}

// Every other control, page by page, as the dialog creates it.
const std::vector<Expect> kControls = {
    // Start
    {page::Start, 10067, Kind::Label, "Select starting .ini configuration file to use: "},
    {page::Start, 10064, Kind::Radio, "Select project: ", Checked | GroupStart},
    {page::Start, 10055, Kind::Choice, "Current projects:"},
    {page::Start, 10065, Kind::Radio, "Or start template: "},
    {page::Start, 10063, Kind::Choice, "Start templates for: "},
    {page::Start, 10070, Kind::Radio, "Or browse for starting ini: "},
    {page::Start, 10086, Kind::Dir, "", Disabled},
    {page::Start, 10003, Kind::Label, "Selected  start file is: "},
    {page::Start, 10002, Kind::ReadOnly, kNoStart},
    // Shown when no installation is found.
    {page::Start, 10205, Kind::MultiReadOnly, "", Hidden},
    {page::Start, 10203, Kind::Button, "Choose installation...", Hidden},
    {page::Start, 10204, Kind::Button, "Use the sample installation", Hidden},
    {page::Start, 10017, Kind::ReadOnly, ""},
    {page::Start, 10022, Kind::Button, "Apply file"},
    {page::Start, 10006, Kind::Button, "?"},
    // Category
    {page::Category, 10201, Kind::Radio, "Select type of .ini file to configure:", Checked | GroupStart},
    {page::Category, 10202, Kind::Choice, "Configuration"},
    {page::Category, 10200, Kind::Radio, "Select category:"},
    {page::Category, 10056, Kind::Tree, "", Disabled},
    {page::Category, 10144, Kind::Label,
     "Match section and/or setting (wildcards OK, leave empty for all in category): "},
    {page::Category, 10058, Kind::Label, "Section matches: "},
    {page::Category, 10016, Kind::Input, ""},
    {page::Category, 10059, Kind::Label, "Setting matches:"},
    {page::Category, 10057, Kind::Input, ""},
    {page::Category, 10143, Kind::Label,
     "NOTE: If no matching sections or settings are found to show, \n"
     "all that are appropriate for the selected action will be shown."},
    {page::Category, 10017, Kind::ReadOnly, ""},
    {page::Category, 10069, Kind::Button, "Apply selections"},
    {page::Category, 10018, Kind::Button, "?"},
    // Action
    {page::Action, 10192, Kind::Label, "Select action to be performed:"},
    {page::Action, 10110, Kind::Label, "ADD new item:"},
    {page::Action, 10027, Kind::Radio, "Add new fixed-name section to file", GroupStart},
    {page::Action, 10029, Kind::Radio, "Add new variable-name section to file"},
    {page::Action, 10156, Kind::Radio, "Add new setting to section"},
    {page::Action, 10111, Kind::Label, "EDIT existing item:"},
    {page::Action, 10025, Kind::Radio, "Edit full section content"},
    {page::Action, 10053, Kind::Radio, "Edit one setting in section"},
    {page::Action, 10154, Kind::Label, "DELETE existing item:"},
    {page::Action, 10051, Kind::Radio, "Delete section from one file"},
    {page::Action, 10157, Kind::Radio, "Delete setting from one section"},
    {page::Action, 10109, Kind::Label, "RESTORE deleted item:"},
    {page::Action, 10112, Kind::Radio, "Restore deleted section in one file"},
    {page::Action, 10139, Kind::Radio, "Restore deleted setting in one section"},
    {page::Action, 10155, Kind::Label, "RENAME existing item:"},
    {page::Action, 10035, Kind::Radio, "Rename variable-name section in one file"},
    {page::Action, 10158, Kind::Radio, "Rename variable-key setting in one section"},
    {page::Action, 10026, Kind::Label, "MOVE existing item:"},
    {page::Action, 10185, Kind::Radio, "Move section within one file"},
    {page::Action, 10188, Kind::Radio, "Move section between files"},
    {page::Action, 10190, Kind::Radio, "Move setting within one section"},
    {page::Action, 10191, Kind::Radio, "Move setting between files"},
    {page::Action, 10013, Kind::Label, "COPY existing item:"},
    {page::Action, 10032, Kind::Radio, "Copy section between files"},
    {page::Action, 10050, Kind::Radio, "Copy setting between files"},
    {page::Action, 10145, Kind::Label, "MERGE duplicate items:"},
    {page::Action, 10146, Kind::Radio, "Merge duplicate sections in one file"},
    {page::Action, 10147, Kind::Radio, "Merge duplicate settings in one section"},
    {page::Action, 10023, Kind::ReadOnly, ""},
    {page::Action, 10150, Kind::Button, "Apply action"},
    {page::Action, 10171, Kind::Button, "?"},
    // Section
    {page::Section, 10009, Kind::Label, "Select section for action:"},
    {page::Section, 10085, Kind::List, ""},
    {page::Section, 10105, Kind::ReadOnly, "Section help text"},
    {page::Section, 10184, Kind::Label, "For variable-name sections only:"},
    {page::Section, 10186, Kind::Label, "Name for new section: "},
    {page::Section, 10187, Kind::Input, "Name for new variable-name section", Disabled},
    {page::Section, 10189, Kind::Label, "Rename section: "},
    {page::Section, 10028, Kind::Input, "New name for selected variable-name section", Disabled},
    {page::Section, 10199, Kind::Check, "Add old name to [FormatAliases]"},
    {page::Section, 10172, Kind::ReadOnly, ""},
    {page::Section, 10173, Kind::Button, "Apply section"},
    {page::Section, 10174, Kind::Button, "?"},
    // Setting
    {page::Setting, 10012, Kind::Label, "Select setting for action:"},
    {page::Setting, 10083, Kind::List, ""},
    {page::Setting, 10030, Kind::ReadOnly, "Setting help text, or variable-key section help"},
    {page::Setting, 10052, Kind::Label, "For variable-key settings only:"},
    {page::Setting, 10179, Kind::Button, "Select setting"},
    {page::Setting, 10161, Kind::Label, "Name for new setting: "},
    {page::Setting, 10031, Kind::Input, "Name for new variable-key setting", Disabled},
    {page::Setting, 10162, Kind::Label, "Rename setting: "},
    {page::Setting, 10033, Kind::Input, "New name for selected variable-key setting", Disabled},
    {page::Setting, 10017, Kind::ReadOnly, ""},
    {page::Setting, 10024, Kind::Button, "Apply setting"},
    {page::Setting, 10151, Kind::Button, "?"},
    // .ini File
    {page::IniFile, 10015, Kind::Label, "Select ini to change for this action:"},
    {page::IniFile, 10004, Kind::List, ""},
    {page::IniFile, 10167, Kind::ReadOnly, "ini-file help text"},
    {page::IniFile, 10020, Kind::Label, "Effective value: "},
    {page::IniFile, 10021, Kind::ReadOnly, "Effective value from above settings"},
    {page::IniFile, 10017, Kind::ReadOnly, ""},
    {page::IniFile, 10019, Kind::Button, "Apply ini file"},
    {page::IniFile, 10152, Kind::Button, "?"},
    // Finish
    {page::Finish, 10102, Kind::Label, "Current ini file: "},
    {page::Finish, 10103, Kind::ReadOnly, "Current ini to edit"},
    {page::Finish, 10060, Kind::Label, "Destination ini: ", Hidden},
    {page::Finish, 10061, Kind::ReadOnly, "Destination ini for move or copy", Hidden},
    {page::Finish, 10005, Kind::Label, "New name:       ", Hidden},
    {page::Finish, 10007, Kind::Text, "New name for renamed section or setting", Hidden},
    {page::Finish, 10149, Kind::Label, "Selected name: ", Hidden},
    {page::Finish, 10100, Kind::Label, "Current value: "},
    {page::Finish, 10101, Kind::Input, "Current value"},
    {page::Finish, 10116, Kind::Label, "Value purpose: "},
    {page::Finish, 10175, Kind::Label, "Purpose: ", Hidden},
    {page::Finish, 10178, Kind::Button, "Select value"},
    {page::Finish, 10115, Kind::MultiReadOnly, "Help for current value"},
    {page::Finish, 10094, Kind::Label, "Select new value for this setting to change in selected .ini:"},
    {page::Finish, 10177, Kind::Label,
     "Select new name for this setting to change in selected .ini:", Hidden},
    {page::Finish, 10108, Kind::Label, "Review content before deletion:", Hidden},
    {page::Finish, 10107, Kind::Label, "Move selected item up or down to desired position:", Hidden},
    {page::Finish, 10095, Kind::List, ""},
    {page::Finish, 10199, Kind::Label, "Add content of this section to file:", Hidden},
    {page::Finish, 10048, Kind::Label, "Edit content of this section:", Hidden},
    {page::Finish, 10049, Kind::MultiInput, "", Hidden},
    {page::Finish, 10073, Kind::Label, "Edit value for this setting to use in selected .ini:"},
    {page::Finish, 10098, Kind::Input, ""},
    {page::Finish, 10096, Kind::Label, "Effective value: "},
    {page::Finish, 10097, Kind::ReadOnly, "Effective value from all inis with this setting"},
    {page::Finish, 10104, Kind::Button, "Move up", Hidden},
    {page::Finish, 10106, Kind::Button, "Move down", Hidden},
    {page::Finish, 10017, Kind::ReadOnly, ""},
    {page::Finish, 10099, Kind::Button, "Finish action"},
    {page::Finish, 10153, Kind::Button, "?"},
    // Preferences
    {page::Preferences, 10124, Kind::Label, "Select colors to use for:"},
    {page::Preferences, 10010, Kind::Label, " Available fixed-name sections:"},
    {page::Preferences, 10126, Kind::ReadOnly,
     "Use this color for available fixed-name sections not in current files: "},
    {page::Preferences, 10125, Kind::Picker, ""},
    {page::Preferences, 10133, Kind::Label, " Available fixed-key settings:"},
    {page::Preferences, 10131, Kind::ReadOnly,
     "Use this color for available fixed-key settings not in current files: "},
    {page::Preferences, 10132, Kind::Picker, ""},
    {page::Preferences, 10136, Kind::Label, " Variable names and keys:"},
    {page::Preferences, 10137, Kind::ReadOnly,
     "Use this color for variable-name sections and variable-key settings: "},
    {page::Preferences, 10138, Kind::Picker, ""},
    {page::Preferences, 10134, Kind::Label, " Internal defaults:"},
    {page::Preferences, 10127, Kind::ReadOnly,
     "Use this color for program default values in the ini-file panel:"},
    {page::Preferences, 10128, Kind::Picker, ""},
    {page::Preferences, 10135, Kind::Label, " System ini files:"},
    {page::Preferences, 10129, Kind::ReadOnly,
     "Use this color for system-file values in the ini-file panel:\n"},
    {page::Preferences, 10130, Kind::Picker, ""},
    {page::Preferences, 10142, Kind::Check, "Include history comments for all ini-file changes"},
    {page::Preferences, 10140, Kind::Label, "User name for history comments: "},
    {page::Preferences, 10141, Kind::Input, ""},
    {page::Preferences, 10176, Kind::Button, "?"},
    // Undo and redo on the Action page, and the History page
    {page::Action, 10220, Kind::Button, "Undo last change"},
    {page::Action, 10221, Kind::Button, "Redo"},
    {page::History, 10223, Kind::Label, "Changes recorded in the journal, newest first:"},
    {page::History, 10224, Kind::List, ""},
    {page::History, 10227, Kind::ReadOnly, ""},
    {page::History, 10225, Kind::Button, "Undo selected change"},
    {page::History, 10226, Kind::Button, "Redo"},
};

// Returns an empty string when w is of the expected kind and a message otherwise, so the EXPECT_EQ
// against "" shows the message on failure.
std::string kindCheck(wxWindow* w, Kind kind) {
    auto* text = dynamic_cast<wxTextCtrl*>(w);
    // True only for a text control that has every style bit in on and none in off; with on = 0 the
    // first test always holds, so Text means a plain text control with none of the three flags.
    auto styled = [&](long on, long off) {
        return text && (text->GetWindowStyle() & on) == on && !(text->GetWindowStyle() & off);
    };
    bool ok = false;
    switch (kind) {
    case Kind::Label:
        ok = dynamic_cast<wxStaticText*>(w) != nullptr;
        break;
    case Kind::ReadOnly:
        // A read-only field must be single-line; the other flags are not checked.
        ok = styled(wxTE_READONLY, wxTE_MULTILINE);
        break;
    case Kind::Input:
        // An input field reacts to Enter and is neither read-only nor multi-line.
        ok = styled(wxTE_PROCESS_ENTER, wxTE_READONLY | wxTE_MULTILINE);
        break;
    case Kind::Text:
        ok = styled(0, wxTE_PROCESS_ENTER | wxTE_READONLY | wxTE_MULTILINE);
        break;
    case Kind::MultiInput:
        ok = styled(wxTE_MULTILINE | wxTE_PROCESS_ENTER, wxTE_READONLY);
        break;
    case Kind::MultiReadOnly:
        // With off = 0, MultiReadOnly places no limit on the other style bits.
        ok = styled(wxTE_MULTILINE | wxTE_READONLY, 0);
        break;
    case Kind::Radio:
        ok = dynamic_cast<wxRadioButton*>(w) != nullptr;
        break;
    case Kind::Choice:
        ok = dynamic_cast<wxChoice*>(w) != nullptr;
        break;
    case Kind::Button:
        ok = dynamic_cast<wxButton*>(w) != nullptr;
        break;
    case Kind::Check:
        ok = dynamic_cast<wxCheckBox*>(w) != nullptr;
        break;
    case Kind::List: {
        // A report: columns under headings, one row selected at most.
        auto* list = dynamic_cast<app::ReportList*>(w);
        // A ReportList counts as a list only if it shows headings and allows a single selection.
        ok = list && !list->HasFlag(wxDV_NO_HEADER) && !list->HasFlag(wxDV_MULTIPLE);
        break;
    }
    case Kind::Tree:
        ok = dynamic_cast<app::CategoryTree*>(w) != nullptr;
        break;
    case Kind::Dir:
        ok = dynamic_cast<wxGenericDirCtrl*>(w) != nullptr;
        break;
    case Kind::Picker:
        ok = dynamic_cast<wxColourPickerCtrl*>(w) != nullptr;
        break;
    }
    return ok ? std::string() : "wrong kind of control";
}

class DialogControls : public ::testing::Test {
protected:
    // Every test in this fixture builds the real dialog, so a display is needed before anything is
    // created.
    void SetUp() override {
        REQUIRE_DISPLAY();
        // A tree with no files at all: the dialog must still open.
        useAsInstallation(tree_);
        // Default Options mean no start file and no child mode; the dialog refers to catalogue_
        // rather than owning it.
        dialog_ = new ConfigMgr(Options{}, catalogue_);
    }
    void TearDown() override {
        // Destroy only schedules the deletion of a top-level window; pump(1) runs the event loop
        // so that the deletion happens before the fixture's members go away.
        if (dialog_) dialog_->Destroy();
        pump(1);
        // Deleted by now, while the catalogue it refers to still lives.
        if (dialog_) {
            // dialog_ still holds the old address here; it is only compared, never dereferenced,
            // to confirm nothing is left waiting for destruction.
            EXPECT_FALSE(wxTheApp->IsScheduledForDestruction(dialog_));
        }
    }

    // Members are destroyed in reverse order, so the tree used as the installation outlives the
    // catalogue.
    TempTree tree_;
    Catalogue catalogue_;          // the dialog's; TearDown has the dialog deleted first
    ConfigMgr* dialog_ = nullptr;  // a top-level window: wx deletes it after Destroy()
};

TEST_F(DialogControls, NotebookHoldsItsPagesInOrder) {
    wxBookCtrlBase* book = dialog_->GetBookCtrl();
    ASSERT_NE(book, nullptr);
    // The page index in the notebook is the value of the page constant, so page::Start is index 0
    // and page::History is index 8.
    const struct {
        const char* title;
        int panel;
    } pages[] = {
        {"Start", 10001},   {"Category", 10068},    {"Action", 10168},
        {"Section", 10008}, {"Setting", 10011},     {".ini File", 10014},
        {"Finish", 10087},  {"Preferences", 10040}, {"History", 10222},
    };
    // Exactly nine pages, none more.
    ASSERT_EQ(book->GetPageCount(), std::size(pages));
    for (size_t i = 0; i < std::size(pages); ++i) {
        SCOPED_TRACE(pages[i].title);
        EXPECT_EQ(book->GetPageText(i), pages[i].title);
        EXPECT_EQ(book->GetPage(i)->GetId(), pages[i].panel);
        EXPECT_TRUE(book->GetPage(i)->HasFlag(wxSUNKEN_BORDER));
        EXPECT_TRUE(book->GetPage(i)->HasFlag(wxTAB_TRAVERSAL));
    }
    // The dialog opens on the Start page.
    EXPECT_EQ(book->GetSelection(), page::Start);
}

TEST_F(DialogControls, DialogHasItsFixedCreationParameters) {
    // The dialog keeps its fixed id, title and name, may be resized and minimised but not
    // maximised, and has no parent window.
    EXPECT_EQ(dialog_->GetId(), 10000);
    EXPECT_EQ(dialog_->GetTitle(), "Quillet Configuration Manager");
    EXPECT_EQ(dialog_->GetName(), "dialog");
    EXPECT_TRUE(dialog_->HasFlag(wxRESIZE_BORDER));
    EXPECT_TRUE(dialog_->HasFlag(wxMINIMIZE_BOX));
    EXPECT_FALSE(dialog_->HasFlag(wxMAXIMIZE_BOX));
    // wxWS_EX_BLOCK_EVENTS keeps command events from the dialog's controls from travelling on to
    // any parent window.
    EXPECT_TRUE(dialog_->HasExtraStyle(wxWS_EX_BLOCK_EVENTS));
    EXPECT_EQ(dialog_->GetParent(), nullptr);
}

TEST_F(DialogControls, EveryControlHasItsKindTextAndInitialState) {
    // The summary rows come first, then every other control, page by page.
    std::vector<Expect> all = summaryRows();
    all.insert(all.end(), kControls.begin(), kControls.end());
    ControlSurface& s = dialog_->surface();
    for (const Expect& e : all) {
        SCOPED_TRACE("page " + std::to_string(e.page) + " id " + std::to_string(e.id));
        // Lookups take the page as well as the id because ids repeat across pages: 10017 is a
        // read-only field on five pages, and 10199 is a check box on Section but a label on
        // Finish.
        wxWindow* w = dialog_->controls().find(e.page, e.id);
        ASSERT_NE(w, nullptr) << "control missing";
        EXPECT_EQ(w->GetId(), e.id);
        EXPECT_EQ(kindCheck(w, e.kind), "");
        // Every control sits on its own page's panel.
        EXPECT_EQ(w->GetParent(), dialog_->GetBookCtrl()->GetPage(e.page));
        // Text goes through the control surface, the same path the wizard code uses, rather than
        // through the wx control's own getters.
        EXPECT_EQ(s.text({e.id, e.page}), e.text);
        EXPECT_EQ(w->IsShown(), !(e.flags & Hidden));
        // IsThisEnabled reports the control's own state and ignores whether a parent window is
        // disabled.
        EXPECT_EQ(w->IsThisEnabled(), !(e.flags & Disabled));
        if (e.kind == Kind::Radio || e.kind == Kind::Check) {
            EXPECT_EQ(s.isChecked({e.id, e.page}), (e.flags & Checked) != 0);
        }
        if (e.kind == Kind::Radio) {
            // Only the first radio button of each group carries wxRB_GROUP.
            EXPECT_EQ(w->HasFlag(wxRB_GROUP), (e.flags & GroupStart) != 0);
        }
    }
}

TEST_F(DialogControls, FixedSizesAndTheNoteFont) {
    // Minimum sizes asked for when the controls are created; -1 means that dimension is not
    // checked.
    const struct {
        int page, id, width, height;
    } sizes[] = {
        {page::Category, id::TypeChoice, 150, -1},  {page::Category, id::CategoryTree, 300, 250},
        {page::Section, id::SectionList, 100, 300}, {page::Setting, id::SettingList, 100, 240},
        {page::IniFile, id::IniList, 300, 260},     {page::Finish, id::FinishList, 300, 200},
        {page::Finish, id::ValueHelpText, -1, 50},  {page::Start, id::DirCtrl, 100, 100},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.id);
        wxWindow* w = dialog_->controls().find(s.page, s.id);
        ASSERT_NE(w, nullptr);
        // The layout may widen a control, never make it smaller than asked.
        const wxSize min = w->GetMinSize();
        if (s.width != -1) {
            // Each minimum is a lower bound only, since the layout may make a control larger than
            // asked.
            EXPECT_GE(min.x, s.width);
        }
        if (s.height != -1) {
            EXPECT_GE(min.y, s.height);
        }
    }
    auto* note = dialog_->controls().get<wxStaticText>(page::Category, id::MatchNote);
    ASSERT_NE(note, nullptr);
    // The matching note on the Category page uses a 9-point Swiss font.
    EXPECT_EQ(note->GetFont().GetPointSize(), 9);
    EXPECT_EQ(note->GetFont().GetFamily(), wxFONTFAMILY_SWISS);

    auto* tree = dialog_->controls().get<app::CategoryTree>(page::Category, id::CategoryTree);
    ASSERT_NE(tree, nullptr);
    // The category tree allows a single selection only.
    EXPECT_FALSE(tree->HasFlag(wxDV_MULTIPLE));
    {
        // The root is hidden: its children are the tree's top level, with
        // buttons to open them when they have children of their own.
        ControlSurface& s = dialog_->surface();
        // Three items in a chain, root to top to below, so that top has a child of its own.
        const TreeItem root = s.treeAddItem(id::CategoryTree, NoTreeItem, "All", 1);
        const TreeItem top = s.treeAddItem(id::CategoryTree, root, "Configs", 2);
        const TreeItem below = s.treeAddItem(id::CategoryTree, top, "Formats", 3);
        ASSERT_NE(below, NoTreeItem);
        wxDataViewItemArray shown;
        // An empty wxDataViewItem asks the model for its top level, which must hold only top, not
        // the root added above.
        tree->GetModel()->GetChildren(wxDataViewItem(), shown);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(tree->handleOf(shown[0]), top);
        // top counts as a container because below hangs under it.
        EXPECT_TRUE(tree->GetModel()->IsContainer(shown[0]));
#ifdef __WXGTK__
        // On GTK, the underlying tree view must show the buttons that open items with children.
        EXPECT_TRUE(gtk_tree_view_get_show_expanders(GTK_TREE_VIEW(tree->GtkGetTreeView())));
#endif
        // The three items are cleared again so the tree is left empty.
        s.treeClear(id::CategoryTree);
    }
    auto* finish = dialog_->controls().get<app::ReportList>(page::Finish, id::FinishList);
    ASSERT_NE(finish, nullptr);
    // Labels in the Finish list can be edited in place.
    EXPECT_TRUE(finish->editsLabels());
    // The directory control's own tree carries the library's fixed id.
    wxWindow* dirTree = dialog_->controls().find(page::Start, id::DirTree);
    ASSERT_NE(dirTree, nullptr);
    EXPECT_EQ(dirTree->GetId(), 7000);
}

TEST_F(DialogControls, ActionPageHasNineteenButtonsInOneGroupNoneChecked) {
    // InitDialog sends the initialisation event, which sets the states the checks below rely on.
    dialog_->InitDialog();
    auto visibleRadios = [&] {
        std::vector<wxRadioButton*> out;
        // Only the radio buttons that are shown on the Action page panel, in the order the panel
        // holds its children.
        for (wxWindow* child : dialog_->GetBookCtrl()->GetPage(page::Action)->GetChildren())
            if (auto* radio = dynamic_cast<wxRadioButton*>(child); radio && radio->IsShown())
                out.push_back(radio);
        return out;
    };
    const auto radios = visibleRadios();
    // The 19 are the Action radio buttons listed in kControls, none of which is hidden.
    ASSERT_EQ(radios.size(), 19u);
    for (wxRadioButton* radio : radios) {
        EXPECT_FALSE(radio->GetValue()) << radio->GetLabel();
        // All in the group the first one starts.
        EXPECT_EQ(radio->GetFirstInGroup(), radios.front());
    }

    // Checking one unchecks the others; unchecking it leaves none checked.
    ControlSurface& s = dialog_->surface();
    s.setChecked(id::MovFSetRadio, true);
    // Checking a second button of the same group clears the first.
    s.setChecked(id::EditSetRadio, true);
    EXPECT_FALSE(s.isChecked(id::MovFSetRadio));
    EXPECT_TRUE(s.isChecked(id::EditSetRadio));
    // Unchecking the checked button through the surface leaves the whole group with nothing
    // checked, the same state as straight after initialisation.
    s.setChecked(id::EditSetRadio, false);
    for (wxRadioButton* radio : radios)
        EXPECT_FALSE(radio->GetValue()) << radio->GetLabel();
}

TEST_F(DialogControls, InitialisationSetsThePageStatesAndListColumns) {
    dialog_->InitDialog();
    ControlSurface& s = dialog_->surface();
    // The Project radio button starts checked, so after initialisation its choice is enabled while
    // the template choice and the directory control are not.
    EXPECT_TRUE(s.isEnabled(id::ProjectChoice));
    EXPECT_FALSE(s.isEnabled(id::TemplateChoice));
    EXPECT_FALSE(s.isEnabled(id::DirCtrl));
    // Likewise on the Category page: the type radio button is checked, so the type choice is
    // enabled and the category tree is not.
    EXPECT_TRUE(s.isChecked(id::TypeRadio));
    EXPECT_FALSE(s.isChecked(id::CategoryRadio));
    EXPECT_TRUE(s.isEnabled(id::TypeChoice));
    EXPECT_FALSE(s.isEnabled(id::CategoryTree));

    // Headings expected for each report list once the dialog has been initialised.
    const struct {
        int page, id;
        std::vector<std::string> headings;
    } lists[] = {
        {page::Section, id::SectionList, {"Name", "Purpose"}},
        {page::Setting, id::SettingList, {"Name", "Value", "Purpose"}},
        {page::IniFile, id::IniList, {"Scope", "Ini Name", "Value"}},
        {page::Finish, id::FinishList, {"Value", "Purpose"}},
        {page::History, id::HistoryList, {"Time", "Change", "Item", "Files", "State"}},
    };
    for (const auto& l : lists) {
        SCOPED_TRACE(l.id);
        auto* list = dialog_->controls().get<app::ReportList>(l.page, l.id);
        ASSERT_NE(list, nullptr);
        // The column count must match before the headings are compared one by one.
        ASSERT_EQ(list->columnCount(), static_cast<int>(l.headings.size()));
        for (int c = 0; c < list->columnCount(); ++c)
            EXPECT_EQ(list->heading(c).utf8_string(), l.headings[c]);
    }
    // With no start file chosen, the summary rows keep their first texts.
    for (const Expect& e : summaryRows())
        EXPECT_EQ(s.text({e.id, e.page}), e.text) << e.id;
}

}  // namespace
}  // namespace dudaz::testing
