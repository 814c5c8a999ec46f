/*
 * Tests the preferences page against a settings file written into a temporary installation and a
 * fake surface that records what the page shows. The fixture writes the file, reads it into
 * ManagerSettings, opens a log and then fills the page, so each test starts from the loaded
 * colours, history switch and user name. Colour changes go through pick, which sets a picker on
 * the surface and hands its key to changeColour; these write the file at once. History and
 * user-name changes only mark the settings dirty until saveManagerSettings runs. Contrast warnings
 * are checked per picker against the list background the surface reports.
 */
#include <gtest/gtest.h>

#include "base/dclog.h"
#include "services/manager_settings.h"
#include "support/read_file.h"
#include "support/temp_tree.h"
#include "support/fake_surface.h"
#include "wizard/ids.h"
#include "wizard/pages/preferences_page.h"

namespace dudaz::testing {
namespace {

// Relative path inside the temporary installation; readManagerSettings gets no path, so the tests
// expect it to find this file there.
constexpr const char* kFile = "qlt/local/manager/local_dudaz.ini";
// Colour values in several spellings: lower- and upper-case rgb(), hex, a name, and text that is
// no colour. The picker table below gives what each is shown as, e.g. #102030 as {16, 32, 48}.
constexpr const char* kSettings = R"(; manager settings
[Colors]
AvailableSection=rgb(96,96,96)
AvailableSetting=#102030
VariableNameKey=Medium Sea Green
ProgramDefault=not a colour
SystemIni=RGB(1, 2, 3)
[Logging]
AddIniHistory=Yes
UserName=Pat
)";

class PreferencesTest : public ::testing::Test {
protected:
    // The order matters: the settings must be loaded before initPreferencesPage and
    // showHistoryPreferences read them. An ASSERT failure here ends SetUp and the test body is
    // skipped.
    void SetUp() override {
        tree.write(kFile, kSettings);
        ASSERT_TRUE(readManagerSettings(settings, false));
        ASSERT_TRUE(openLog(LogSettings{true, tree.path("prefs.log")}));
        initPreferencesPage(surface, settings);
        showHistoryPreferences(surface, settings);
    }
    // Closes the log before reading it, so every line written so far is in the file; nothing is
    // logged afterwards in the same test.
    std::string log() {
        closeLog();
        return tree.read("prefs.log");
    }
    // The id must belong to a colour picker, because the optional from colourKeyOfPicker is
    // dereferenced without a check. The tests read changeColour's result as whether the file was
    // written, and topic receives the help topic the change names.
    bool pick(int picker, Rgb colour) {
        surface.setColour(picker, colour);
        return changeColour(surface, settings, *colourKeyOfPicker(picker), topic);
    }

    TempTree tree{asInstallation};
    ScopedLogSink ownLog;
    ManagerSettings settings;
    FakeSurface surface;
    // Help topic set by the change handlers; the tests compare it after each call.
    std::string topic;
};

// picker and sample are control ids, key is the ColourKey they belong to, and shown is the colour
// expected on both.
struct PickerCase {
    int picker;
    int sample;
    ColourKey key;
    Rgb shown;
};

class PickerColours : public PreferencesTest, public ::testing::WithParamInterface<PickerCase> {};

TEST_P(PickerColours, PickerAndSampleShowTheKeysColour) {
    const PickerCase& c = GetParam();
    // The mapping is checked both ways, picker to key and key to picker, and the sample shows the
    // colour as its text colour.
    EXPECT_EQ(colourKeyOfPicker(c.picker), c.key);
    EXPECT_EQ(colourPickerId(c.key), c.picker);
    EXPECT_EQ(colourSampleId(c.key), c.sample);
    EXPECT_EQ(surface.colour(c.picker), c.shown);
    EXPECT_EQ(surface.foreground(c.sample), c.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PickerColours,
    ::testing::Values(PickerCase{10125, 10126, ColourKey::AvailableSection, Rgb{96, 96, 96}},
                      PickerCase{10132, 10131, ColourKey::AvailableSetting, Rgb{16, 32, 48}},
                      PickerCase{10138, 10137, ColourKey::VariableNameKey, Rgb{66, 111, 66}},
                      // Not a colour: the built-in grey is shown.
                      PickerCase{10128, 10127, ColourKey::ProgramDefault, Rgb{96, 96, 96}},
                      PickerCase{10130, 10129, ColourKey::SystemIni, Rgb{1, 2, 3}}));

TEST_F(PreferencesTest, OtherControlsAreNoPickers) {
    EXPECT_FALSE(colourKeyOfPicker(id::HistoryCheck).has_value());
    EXPECT_FALSE(colourKeyOfPicker(id::AvailableSectionSample).has_value());
}

TEST_F(PreferencesTest, UnreadableColourIsLoggedAndKept) {
    // The unreadable value is kept in the settings exactly as written, and the log line quotes it.
    EXPECT_EQ(settings.colourValue(ColourKey::ProgramDefault), "not a colour");
    EXPECT_NE(log().find("W1: Colors ProgramDefault is not a colour: \"not a colour\""), std::string::npos);
}

TEST_F(PreferencesTest, HistorySwitchAndUserNameAreShown) {
    EXPECT_TRUE(surface.isChecked(id::HistoryCheck));
    EXPECT_EQ(surface.text(id::UserNameInput), "Pat");
}

// Settings with no values leave the switch unchecked but do not clear text already typed into the
// name field.
TEST_F(PreferencesTest, NoUserNameLeavesTheFieldAlone) {
    ManagerSettings none;
    FakeSurface other;
    other.setText(id::UserNameInput, "typed before");
    showHistoryPreferences(other, none);
    EXPECT_FALSE(other.isChecked(id::HistoryCheck));
    EXPECT_EQ(other.text(id::UserNameInput), "typed before");
}

TEST_F(PreferencesTest, SameColourAgainWritesNothing) {
    // Picking the colour already shown returns false and leaves the file unchanged byte for byte,
    // including the original spelling RGB(1, 2, 3). The help topic is set all the same.
    EXPECT_FALSE(pick(id::AvailableSectionPicker, Rgb{96, 96, 96}));
    EXPECT_FALSE(pick(id::SystemIniPicker, Rgb{1, 2, 3}));
    EXPECT_EQ(topic, "IDH_ZTextColors");
    EXPECT_EQ(tree.read(kFile), kSettings);
    EXPECT_EQ(settings.colourValue(ColourKey::SystemIni), "RGB(1, 2, 3)");
}

TEST_F(PreferencesTest, NewColourIsWrittenAtOnce) {
    EXPECT_TRUE(pick(id::VariableNameKeyPicker, Rgb{200, 100, 0}));
    EXPECT_EQ(topic, "IDH_ZTextColors");
    EXPECT_EQ(surface.foreground(id::VariableNameKeySample), (Rgb{200, 100, 0}));
    EXPECT_EQ(settings.colourValue(ColourKey::VariableNameKey), "rgb(200, 100, 0)");
    // 32 is the length of "VariableNameKey=Medium Sea Green": 16 for the key and '=', 16 for the
    // value. kSettings ends with a newline, so the appended [UserColors] section follows an empty
    // line.
    std::string expected = kSettings;
    expected.replace(expected.find("VariableNameKey=Medium Sea Green"), 32,
                     "VariableNameKey=rgb(200, 100, 0)");
    // The colour is marked as the user's own choice.
    expected += "\n[UserColors]\nVariableNameKey=Yes\n";
    // withoutCr makes the comparison ignore whichever line ends the file is written with.
    EXPECT_EQ(withoutCr(tree.read(kFile)), expected);
    EXPECT_TRUE(settings.colourSetByUser(ColourKey::VariableNameKey));
    EXPECT_FALSE(settings.colourSetByUser(ColourKey::SystemIni));

    // Closing without other changes writes nothing more, and the colour stays.
    const WindowPlacement same{};
    // The colour was saved when it was picked, so the settings are not dirty; a save on close
    // returns false and leaves the file as it is.
    EXPECT_FALSE(saveManagerSettings(settings, same, same));
    EXPECT_EQ(withoutCr(tree.read(kFile)), expected);
}

TEST_F(PreferencesTest, HistorySwitchToggledTwiceStillSavesOnClose) {
    std::string anotherTopic;
    // Switching off and back on ends at the loaded value, yet dirty stays set, so closing still
    // saves.
    surface.setChecked(id::HistoryCheck, false);
    changeHistorySwitch(surface, settings, anotherTopic);
    EXPECT_FALSE(settings.addIniHistory);
    surface.setChecked(id::HistoryCheck, true);
    changeHistorySwitch(surface, settings, anotherTopic);
    EXPECT_TRUE(settings.addIniHistory);
    EXPECT_EQ(anotherTopic, "IDH_ZAnnotate");
    EXPECT_TRUE(settings.dirty);

    const WindowPlacement same{};
    EXPECT_TRUE(saveManagerSettings(settings, same, same));
    EXPECT_NE(withoutCr(tree.read(kFile)).find("AddIniHistory=Yes\n"), std::string::npos);
    // The save also writes cmVersion=1, which the loaded file did not contain.
    EXPECT_NE(tree.read(kFile).find("cmVersion=1"), std::string::npos);
}

TEST_F(PreferencesTest, ClickWithoutChangeIsNotDirty) {
    // The checkbox still shows the loaded Yes, so the handler finds no change; topic is set
    // regardless.
    changeHistorySwitch(surface, settings, topic);
    EXPECT_FALSE(settings.dirty);
    EXPECT_EQ(topic, "IDH_ZAnnotate");
}

TEST_F(PreferencesTest, UserNameTypedIsSavedOnClose) {
    // Only the path is copied, so the name starts absent and the save goes to the same file.
    ManagerSettings fresh;
    fresh.path = settings.path;
    ASSERT_FALSE(fresh.userName.has_value());
    surface.setText(id::UserNameInput, "Robin Example");
    changeUserName(surface, fresh, topic);
    EXPECT_EQ(fresh.userName, "Robin Example");
    EXPECT_TRUE(fresh.dirty);
    EXPECT_EQ(topic, "IDH_ZAnnotate");
    const WindowPlacement same{};
    EXPECT_TRUE(saveManagerSettings(fresh, same, same));
    EXPECT_NE(withoutCr(tree.read(kFile)).find("UserName=Robin Example\n"), std::string::npos);
}

TEST_F(PreferencesTest, UnchangedOrEmptyNames) {
    changeUserName(surface, settings, topic);  // "Pat" again, as Enter after no change
    EXPECT_FALSE(settings.dirty);

    // An empty field compared with an absent name counts as no change: nothing is marked dirty and
    // the name stays absent.
    ManagerSettings none;
    surface.setText(id::UserNameInput, "");
    changeUserName(surface, none, topic);  // none compares as empty
    EXPECT_FALSE(none.dirty);
    EXPECT_FALSE(none.userName.has_value());
}

TEST_F(PreferencesTest, LineBreaksNeverReachTheFile) {
    // Each \r and each \n becomes a space, so "\r\n" turns into two spaces. Left as line breaks,
    // the text would start a [Templates] section in the saved file.
    surface.setText(id::UserNameInput, "Pat\r\n[Templates]\nConfigs=evil.ini");
    changeUserName(surface, settings, topic);
    EXPECT_EQ(settings.userName, "Pat  [Templates] Configs=evil.ini");
    const WindowPlacement same{};
    ASSERT_TRUE(saveManagerSettings(settings, same, same));
    const std::string text = withoutCr(tree.read(kFile));
    EXPECT_EQ(text.find("\n[Templates]"), std::string::npos) << text;
    EXPECT_NE(text.find("UserName=Pat  [Templates] Configs=evil.ini\n"), std::string::npos) << text;
}

// ---- The contrast warning beside each picker -------------------------------

constexpr int kWarnings[] = {id::AvailableSectionWarning, id::AvailableSettingWarning,
                             id::VariableNameKeyWarning, id::ProgramDefaultWarning, id::SystemIniWarning};

TEST_F(PreferencesTest, ColoursNotChosenByTheUserShowNoWarningHoweverPoor) {
    // SystemIni rgb(1, 2, 3) would hardly read on a dark list, but it is not
    // the user's choice: the lists make it readable, and no warning shows.
    for (Rgb back : {Rgb{255, 255, 255}, Rgb{30, 30, 30}}) {
        // initPreferencesPage runs again after each background change, so the warnings are worked
        // out against that background.
        surface.setListBackground(back);
        initPreferencesPage(surface, settings);
        for (int warning : kWarnings) {
            EXPECT_FALSE(surface.isShown(warning)) << warning;
            EXPECT_EQ(surface.text(warning), "") << warning;
        }
    }
}

// warning holds the exact text expected beside the AvailableSetting picker.
struct WarningCase {
    const char* what;
    Rgb background;
    Rgb picked;
    const char* warning;  // nullptr: none shown
};

void PrintTo(const WarningCase& c, std::ostream* out) { *out << c.what; }

class ContrastWarnings : public PreferencesTest, public ::testing::WithParamInterface<WarningCase> {};

TEST_P(ContrastWarnings, FollowTheChosenColourOnTheListBackground) {
    const WarningCase& c = GetParam();
    // The background is set before the pick so that the warning is measured against it.
    surface.setListBackground(c.background);
    ASSERT_TRUE(pick(id::AvailableSettingPicker, c.picked));
    // The colour is used as chosen, with or without the warning.
    EXPECT_EQ(surface.foreground(id::AvailableSettingSample), c.picked);
    EXPECT_EQ(surface.isShown(id::AvailableSettingWarning), c.warning != nullptr);
    EXPECT_EQ(surface.text(id::AvailableSettingWarning), c.warning ? c.warning : "");
    // Only the changed picker's warning may show; the other colours are not marked as the user's.
    for (int other : kWarnings)
        if (other != id::AvailableSettingWarning) {
            EXPECT_FALSE(surface.isShown(other)) << other;
        }

    // After a restart the colour is still the user's, and so is the warning.
    ManagerSettings again;
    // Reading the file again shows the user mark was written together with the colour, and a fresh
    // page on the same background shows the same warning.
    ASSERT_TRUE(readManagerSettings(again, false));
    EXPECT_TRUE(again.colourSetByUser(ColourKey::AvailableSetting));
    FakeSurface restarted;
    restarted.setListBackground(c.background);
    initPreferencesPage(restarted, again);
    EXPECT_EQ(restarted.isShown(id::AvailableSettingWarning), c.warning != nullptr);
    EXPECT_EQ(restarted.text(id::AvailableSettingWarning), c.warning ? c.warning : "");
}

INSTANTIATE_TEST_SUITE_P(
    Table, ContrastWarnings,
    ::testing::Values(
        WarningCase{"yellow on white", {255, 255, 255}, {255, 255, 0}, "Hard to read on this theme (1.0:1)"},
        WarningCase{"pure red on white", {255, 255, 255}, {255, 0, 0}, "Hard to read on this theme (3.9:1)"},
        WarningCase{"dark blue on white", {255, 255, 255}, {0, 0, 139}, nullptr},
        WarningCase{"dark blue on dark", {45, 45, 45}, {0, 0, 139}, "Hard to read on this theme (1.1:1)"},
        WarningCase{"yellow on dark", {45, 45, 45}, {255, 255, 0}, nullptr}));

TEST_F(PreferencesTest, APoorColourReplacedByAGoodOneHidesItsWarning) {
    // ProgramDefault starts as text that is no colour. The first pick warns on the surface's list
    // background; the second reads well enough that the warning is hidden and its text cleared.
    ASSERT_TRUE(pick(id::ProgramDefaultPicker, Rgb{250, 250, 200}));
    EXPECT_TRUE(surface.isShown(id::ProgramDefaultWarning));
    ASSERT_TRUE(pick(id::ProgramDefaultPicker, Rgb{0, 90, 0}));
    EXPECT_FALSE(surface.isShown(id::ProgramDefaultWarning));
    EXPECT_EQ(surface.text(id::ProgramDefaultWarning), "");
}

}  // namespace
}  // namespace dudaz::testing
