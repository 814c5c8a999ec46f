// The list colours in the real dialog, on a copy of the sample installation:
// the page logic chooses them against the background the real list has
// under the theme (light, or GTK_THEME=Adwaita:dark as the second CTest
// entry runs it), so that the shipped colours and the red of invalid rows
// read there, and each coloured row says its colour in words.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/report_views.h"

#include "app/config_mgr.h"
#include "catalogue/catalogue.h"
#include "gui_support.h"
#include "wizard/ids.h"
#include "wizard/list_colours.h"
#include "wizard/view_colours.h"
#include "wizard/wizard.h"

namespace dudaz::testing {
namespace {

using app::ConfigMgr;

bool darkTheme() {
    const char* gtkTheme = std::getenv("GTK_THEME");
    return gtkTheme && std::string(gtkTheme).find("dark") != std::string::npos;
}

class ListColoursOnTheTheme : public SampleDialogTest {
protected:
    void open() {
        ASSERT_NO_FATAL_FAILURE(openOnConfigs());
        action(id::EditSetRadio);
    }

    // The text colour the real list draws a row in.
    Rgb rowColour(int page, int list, int row) {
        auto* control = dialog_->controls().get<app::ReportList>(page, list);
        EXPECT_NE(control, nullptr);
        if (!control) return {};
        const wxColour c = control->rowColour(row);
        return Rgb{c.Red(), c.Green(), c.Blue()};
    }

    static std::string text(Rgb c) {
        return std::to_string(c.r) + "," + std::to_string(c.g) + "," + std::to_string(c.b);
    }
};

TEST_F(ListColoursOnTheTheme, ShippedColoursAndTheInvalidRedReadOnTheRealListBackground) {
    open();
    const ManagerSettings& settings = dialog_->wizard().settings();

    // [Index] of the sample has a key the catalogue does not know: invalid.
    const Rgb sectionBackground = s().listBackground(id::SectionList);
    EXPECT_EQ(isDarkBackground(sectionBackground), darkTheme()) << text(sectionBackground);
    const int index = rowOf(id::SectionList, "Index", 0);
    ASSERT_GE(index, 0);
    EXPECT_EQ(s().listRowMeaning(id::SectionList, index), "invalid");
    const Rgb red = rowColour(page::Section, id::SectionList, index);
    EXPECT_EQ(red, invalidListColour(sectionBackground));
    EXPECT_GE(contrastRatio(red, sectionBackground), 4.5) << text(red) << " on " << text(sectionBackground);
    EXPECT_GT(red.r, std::max(red.g, red.b) + 80) << text(red);

    // On to the .ini File list of [Options] SplitFiles: the internal default
    // and the system files in the shipped colours, made readable.
    s().listSelectRow(id::SectionList, rowOf(id::SectionList, "Options", 0));
    pump(1);
    send(uiEvent(UiEventKind::ButtonClicked, id::ApplySectionButton, page::Section));
    ASSERT_EQ(s().notebookPage(), page::Setting);
    s().listSelectRow(id::SettingList, rowOf(id::SettingList, "SplitFiles", 0));
    pump(1);
    send(uiEvent(UiEventKind::ButtonClicked, id::ApplySettingButton, page::Setting));
    ASSERT_EQ(s().notebookPage(), page::IniFile);

    const Rgb background = s().listBackground(id::IniList);
    EXPECT_EQ(isDarkBackground(background), darkTheme()) << text(background);
    ASSERT_FALSE(settings.colourSetByUser(ColourKey::ProgramDefault));
    const Rgb defaultColour = rowColour(page::IniFile, id::IniList, 0);
    EXPECT_EQ(defaultColour, listColour(settings, ColourKey::ProgramDefault, background));
    EXPECT_GE(contrastRatio(defaultColour, background), 4.5)
        << text(defaultColour) << " on " << text(background);
    int systemRows = 0;
    for (int row = 1; row < s().listRowCount(id::IniList); ++row) {
        if (s().listCellText(id::IniList, row, 0) != "System") {
            EXPECT_EQ(s().listRowMeaning(id::IniList, row), "") << row;
            continue;
        }
        ++systemRows;
        EXPECT_EQ(s().listRowMeaning(id::IniList, row), "system file") << row;
        const Rgb colour = rowColour(page::IniFile, id::IniList, row);
        EXPECT_EQ(colour, listColour(settings, ColourKey::SystemIni, background));
        EXPECT_GE(contrastRatio(colour, background), 4.5) << text(colour) << " on " << text(background);
    }
    EXPECT_GT(systemRows, 0);
    if (darkTheme()) {
        // The shipped green would not read on the dark list: it was made lighter.
        EXPECT_NE(defaultColour, (Rgb{0, 128, 0}));
    }
}

}  // namespace
}  // namespace dudaz::testing
