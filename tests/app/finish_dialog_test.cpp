// Changes made through the real dialog on a copy of the sample installation,
// from the Start page to "Finish action", with the files compared
// afterwards; and pictures of the Finish page in its content, list and move
// modes for a person to look at (<build>/shots/finish-*.png).
#include <gtest/gtest.h>

#include <string>

#include <wx/filename.h>
#include <wx/utils.h>

#include "app/config_mgr.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "support/read_file.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

// The file the edit and move tests change, relative to the copied installation; kSiteFile below is
// where the move test sends a setting.
constexpr const char* kStartFile = "samples/projects/userguide/quilhtm.ini";
constexpr const char* kSiteFile = "samples/config/htmlsite.ini";

// The text with the first occurrence of `from` replaced by `to`; a failure
// when the text lacks it.
std::string replaced(std::string text, const std::string& from, const std::string& to) {
    // When `from` is missing, the text comes back unchanged with a failure recorded, so the file
    // comparison that follows still runs and shows the whole difference.
    const auto at = text.find(from);
    if (at == std::string::npos) {
        ADD_FAILURE() << "no " << from;
        return text;
    }
    return text.replace(at, from.size(), to);
}

// Each helper picks a row and presses that page's apply button. section and setting return without
// acting when the notebook is on another page, so an action that skips one of those pages can call
// the helpers in the same order. iniFile and finish assert the page instead, and print the Status
// text of the page before.
class SampleFinish : public SampleDialogTest {
protected:
    void open() { ASSERT_NO_FATAL_FAILURE(openOnConfigs()); }

    void section(const std::string& name) {
        if (s().notebookPage() != page::Section) return;
        clickRow(id::SectionList, rowOf(id::SectionList, name, 0));
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplySectionButton, page::Section));
    }
    void setting(const std::string& name) {
        if (s().notebookPage() != page::Setting) return;
        clickRow(id::SettingList, rowOf(id::SettingList, name, 0));
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplySettingButton, page::Setting));
    }
    void iniFile(const std::string& name) {
        ASSERT_EQ(s().notebookPage(), page::IniFile) << s().text({id::Status, page::Setting});
        // The ini list is searched by its second column; the section and setting lists are
        // searched by their first.
        clickRow(id::IniList, rowOf(id::IniList, name, 1));
        send(uiEvent(UiEventKind::ButtonClicked, id::ApplyIniFileButton, page::IniFile));
    }
    void finish() {
        ASSERT_EQ(s().notebookPage(), page::Finish) << s().text({id::Status, page::IniFile});
        send(uiEvent(UiEventKind::ButtonClicked, id::FinishActionButton, page::Finish));
        // Lets the events that follow the button press run before the test checks the page and the
        // files.
        pump(2);
    }

    void shot(const std::string& name) {
        // Without the import tool no picture is taken and the test goes on. wxExecute with
        // wxEXEC_SYNC returns the tool's exit code, and 0 means the picture was written.
        if (!wxFileName::FileExists("/usr/bin/import")) return;
        const std::string shots = std::string(DUDAZ_BINARY_DIR) + "/shots";
        wxFileName::Mkdir(shots, wxS_DIR_DEFAULT, wxPATH_MKDIR_FULL);
        dialog_->Refresh();
        dialog_->Update();
        pump(10);
        const std::string file = shots + "/finish-" + name + ".png";
        const char* const argv[] = {"/usr/bin/import", "-window", "Quillet Configuration Manager",
                                    file.c_str(), nullptr};
        EXPECT_EQ(wxExecute(argv, wxEXEC_SYNC), 0);
    }

    // The sample files end their lines with CR LF; what the program adds ends
    // the same way (checked by crlfOnly), so the texts compare without CRs.
    std::string read(const char* relative) {
        const std::string text = tree_.read(relative);
        // A failure here names the file whose lines do not all end in CR LF.
        EXPECT_TRUE(crlfOnly(text)) << relative;
        return withoutCr(text);
    }
    static bool crlfOnly(const std::string& text) {
        for (std::size_t i = 0; i < text.size(); ++i)
            if (text[i] == '\n' && (i == 0 || text[i - 1] != '\r')) return false;
        return true;
    }
};

// The test opens the dialog as main() does not: initialised by hand, then
// shown, which sends the initialisation event a second time.
TEST_F(SampleFinish, PagesAreFilledOnceWhenTheDialogIsInitialisedAndShown) {
    REQUIRE_DISPLAY();
    open();
    // Exactly one "UserGuide" entry shows that the second initialisation event did not append the
    // projects again.
    int userGuide = 0;
    for (int i = 0; i < s().choiceCount(id::ProjectChoice); ++i)
        userGuide += s().choiceString(id::ProjectChoice, i) == "UserGuide";
    EXPECT_EQ(userGuide, 1);
}

TEST_F(SampleFinish, EditSetPicksAValueFromTheListAndWritesIt) {
    open();
    // open() asserts through ASSERT_NO_FATAL_FAILURE, which only leaves open() itself, so the test
    // must stop here on its own.
    if (HasFatalFailure()) return;
    const std::string before = read(kStartFile);
    action(id::EditSetRadio);
    section("Options");
    setting("Footnotes");
    iniFile("quilhtm");
    ASSERT_EQ(s().notebookPage(), page::Finish) << s().text({id::Status, page::IniFile});
    // In list mode the value input starts with the file's value, and a click on a row of the list
    // copies that row's text into it.
    ASSERT_TRUE(st().listMode);
    EXPECT_EQ(s().text(id::NewValueInput), "Popup");
    const int row = rowOf(id::FinishList, "EndOfTopic", 0);
    clickRow(id::FinishList, row);
    EXPECT_EQ(s().text(id::NewValueInput), "EndOfTopic");
    shot("list");
    finish();
    EXPECT_EQ(s().notebookPage(), page::Action) << s().text({id::Status, page::Finish});
    EXPECT_EQ(s().text(id::ActionStatus), "Setting edited in selected .ini file.");
    // The whole file is compared, so any change beyond the one line fails.
    EXPECT_EQ(read(kStartFile), replaced(before, "Footnotes=Popup\n", "Footnotes=EndOfTopic\n"));
}

TEST_F(SampleFinish, MovFSetMovesASettingToTheSiteFile) {
    open();
    if (HasFatalFailure()) return;
    const std::string start = read(kStartFile);
    const std::string site = read(kSiteFile);
    action(id::MovFSetRadio);
    section("HTMLOptions");
    setting("Title");
    iniFile("quilhtm");
    iniFile("htmlsite");
    ASSERT_EQ(s().notebookPage(), page::Finish) << s().text({id::Status, page::IniFile});
    EXPECT_TRUE(s().isShown(id::DestIniText));
    EXPECT_EQ(s().text(id::DestIniText), "htmlsite");
    finish();
    EXPECT_EQ(s().notebookPage(), page::Action) << s().text({id::Status, page::Finish});
    EXPECT_EQ(s().text(id::ActionStatus), "Setting moved to selected destination .ini file.");
    // The source line becomes ";=Title=…", and the site file gains the Title line right after its
    // MetaKeywords line.
    EXPECT_EQ(read(kStartFile),
              replaced(start, "\nTitle=Quillet User Guide\n", "\n;=Title=Quillet User Guide\n"));
    EXPECT_EQ(read(kSiteFile), replaced(site, "MetaKeywords=Quillet, documentation\n",
                                        "MetaKeywords=Quillet, documentation\nTitle=Quillet User Guide\n"));
}

TEST_F(SampleFinish, PicturesOfTheContentAndMoveModes) {
    open();
    if (HasFatalFailure()) return;
    action(id::EditSectRadio);
    section("Index");
    iniFile("quilhtm");
    ASSERT_EQ(s().notebookPage(), page::Finish) << s().text({id::Status, page::IniFile});
    EXPECT_TRUE(s().isShown(id::SectionContentInput));
    // The content must begin with the [Index] head or hold it at the start of a later line.
    EXPECT_EQ(s().text(id::SectionContentInput).rfind("[Index]", 0) == 0 ||
                  s().text(id::SectionContentInput).find("\n[Index]") != std::string::npos,
              true)
        << s().text(id::SectionContentInput);
    shot("content");

    // The second pass starts from a new action with the wizard's sectionOpen flag cleared by hand.
    st().sectionOpen = false;
    action(id::MovSetRadio);
    section("Navigation");
    setting("TopLink");
    iniFile("quilhtm");
    ASSERT_EQ(s().notebookPage(), page::Finish) << s().text({id::Status, page::IniFile});
    EXPECT_TRUE(s().isShown(id::MoveUpButton));
    // Move Up is pressed before the picture, so the picture shows the page after a move.
    send(uiEvent(UiEventKind::ButtonClicked, id::MoveUpButton, page::Finish));
    shot("move");
}

}  // namespace
}  // namespace dudaz::testing
