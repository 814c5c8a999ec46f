// The Finish plan, on a catalogue and a chain of two files written by the
// tests: the chosen file (start.ini) and the file it names (later.ini).
#include "edit/finish.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "base/profile_store.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "edit/category_catalogue.h"
#include "support/log_capture.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// Catalogue for category 1 (Configs). Its C-prefixed sections (COptions, CFonts, CProps, CNotes,
// CHead) are found as Options, Fonts, Props, Notes and Head in that category. COptionsSet gives
// each fixed key a type and, after it, an optional default (Valign defaults to Center, Margin to
// 12pt). VKSections type the variable keys of a section. A trailing + marks a multiple value.
constexpr const char* kCatalogue = R"(; catalogue
[Categories]
Configs=1
[SettingValues]
Name=A name
Text=Any text
Size=A size
Path=A file path
formatname=A format name
[EnumHelp]
EnumAlign=Alignment
[EnumAlign]
Left=Flush left
Center=Centred
Right=Flush right
[EnumHTMPropPara]
Bold=Bold paragraphs
Indent=Indented paragraphs
[EnumHTMPropChar]
Italic=Italic characters
Small=Small characters
[ValueCats]
formatname=Formats ParaFormats
[FilePicker]
Path=F
[MacrosHelp]
Head=Text put at the start of every page
[SectionHelp]
COptions=General options
CFonts=Font mapping
CProps=Properties of formats
CNotes=Notes of any kind
CHead=Page heads
[VKSections]
CFonts=Name E:Align
CProps=*HTMProp *E:HTMProp
CNotes=Name Text
CHead=Name Text
[COptionsSet]
Align=E:Align
Valign=E:Align Center
Title=Text
Margin=Text 12pt
Width=Size
Help=Text
Template=formatname
Style=Path
Parts=Text+
Blocks=BldBlk+
[COptionsHelp]
Title=The title
Help=The help file
)";

// Shared setup for the Finish tests. SetUp loads the catalogue once. files or plainFile writes the
// chain and reloads it. source builds the FinishSource for an item, and prepare hands it to
// prepareFinish with the fixture's profile store.
class Finish : public ::testing::Test {
protected:
    void SetUp() override {
        const std::string path = tree.write("local_qlt_settings.ini", kCatalogue);
        ASSERT_TRUE(loadCatalogue(catalogue, path));
        loadCatalogueModel(catalogue, false);
        // Checks before any test runs that COptions is found under the name Options in category 1.
        // Every case below relies on that lookup.
        ASSERT_NE(catalogue.findSection("Options", 1), nullptr);
    }

    /// Writes the chosen file (which names the later one) and loads both.
    void files(const std::string& chosen, const std::string& later = "; later\n") {
        // The chosen file always opens with [Templates] Configs=later.ini, so the chain holds two
        // files. It also makes Templates the first section of every section move list.
        chosenPath = tree.write("project/start.ini", "; start\n[Templates]\nConfigs=later.ini\n" + chosen);
        laterPath = tree.write("project/later.ini", later);
        reload();
    }
    /// The chosen file as it is, without the chain head (for the round trips).
    void plainFile(const std::string& bytes) {
        // No chain head is added, so the bytes on disk are exactly those given and can be compared
        // after a write.
        chosenPath = tree.write("project/start.ini", bytes);
        reload();
    }
    void reload() {
        // Section and suffix categories both come from category 1, the number that [Categories]
        // gives Configs.
        CatalogueForCategory forLoad(catalogue, "Configs", catalogue.sectionCategory(1),
                                     catalogue.suffixCategory(1));
        CategoryRequest request;
        request.startFile = chosenPath;
        request.letter = 'C';
        // Each reload replaces the load, so a test that rewrites its files gets a load that
        // matches them.
        load = loadCategoryFiles(request, forLoad);
        ASSERT_FALSE(load->empty());
    }

    // file is an index into the load's category files, where 0 is the chosen file; at() fails on
    // an index past the chain.
    FinishSource source(ActionCode action, FinishMode mode, std::string section, std::string setting = "",
                        std::size_t file = 0) const {
        FinishSource s;
        s.action = action;
        s.mode = mode;
        s.section = std::move(section);
        s.setting = std::move(setting);
        s.file = load->categoryFiles().at(file);
        s.load = load.get();
        std::string_view name = s.section;
        // A deleted section is written with a leading ';'. The ';' is dropped for the catalogue
        // lookup only, so ";Options" still gets the Options information.
        if (!name.empty() && name.front() == ';') name.remove_prefix(1);
        s.sectionInfo = catalogue.findSection(name, 1);
        // The setting is looked up only when the section is known and a setting is named. Its name
        // is first turned into the section's setting number.
        if (s.sectionInfo && !s.setting.empty())
            s.settingInfo = s.sectionInfo->settings.find(s.sectionInfo->settingNames.getNumber(s.setting));
        return s;
    }
    // Passing the fixture's store lets a plan see changes that are held in the store but not yet
    // written.
    FinishPlan prepare(const FinishSource& s) { return prepareFinish(s, catalogue, store); }
    FinishPlan prepare(ActionCode action, FinishMode mode, std::string section, std::string setting = "") {
        return prepare(source(action, mode, std::move(section), std::move(setting)));
    }

    static std::vector<std::string> values(const FinishPlan& plan) {
        std::vector<std::string> out;
        for (const FinishEntry& e : plan.entries)
            out.push_back(e.value);
        return out;
    }
    static std::vector<std::string> purposes(const FinishPlan& plan) {
        std::vector<std::string> out;
        for (const FinishEntry& e : plan.entries)
            out.push_back(e.purpose);
        return out;
    }

    TempTree tree{testing::asInstallation};
    LogCapture log;
    Catalogue catalogue;
    std::unique_ptr<CategoryLoad> load;
    ProfileStore store;
    std::string chosenPath;
    std::string laterPath;
};

using Texts = std::vector<std::string>;

// ---- the rule table: which rule a mode and the item give

struct RuleCase {
    const char* title;
    std::string file;
    ActionCode action;
    FinishMode mode;
    std::string section, setting;
    Texts values;
    std::string currentValue;
    // Row selected on the Finish page; the catalogue cases show -1 when no row is chosen.
    int finishRow;
    bool listMode;
    std::string editorValue;
};
// Lets gtest name each parameter by its title in failure output.
void PrintTo(const RuleCase& c, std::ostream* out) { *out << c.title; }

class FinishRules : public Finish, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(FinishRules, BuildEntriesCurrentValueAndSelection) {
    const RuleCase& c = GetParam();
    files(c.file);
    const FinishPlan plan = prepare(c.action, c.mode, c.section, c.setting);
    EXPECT_EQ(values(plan), c.values);
    EXPECT_EQ(plan.currentValue, c.currentValue);
    EXPECT_EQ(plan.finishRow, c.finishRow);
    EXPECT_EQ(plan.listMode, c.listMode);
    // Content mode is expected for exactly the two modes that produce section text, Content and
    // MergedContent.
    EXPECT_EQ(plan.contentMode, c.mode == FinishMode::Content || c.mode == FinishMode::MergedContent);
    EXPECT_EQ(plan.editorValue, c.editorValue);
    EXPECT_TRUE(plan.log.empty());
}

// Traced example, merged values: Right is listed first, and left differs from it in spelling. The
// third line, right, equals Right ignoring case and is dropped. Center, the only enumeration value
// not yet listed, comes last. The section move list starts with Templates from the chain head, so
// Fonts is row 2.
const RuleCase kRuleCases[] = {
    {"a misspelt fixed key keeps the file's value",
     "[Options]\nColr=red\n",
     ActionCode::EditSet,
     FinishMode::Value,
     "Options",
     "Colr",
     {"red"},
     "red",
     0,
     false,
     "red"},
    {"a whole section",
     "[Options]\nTitle=T\n",
     ActionCode::EditSect,
     FinishMode::Content,
     "Options",
     "",
     {"[Options]\nTitle=T\n"},
     "---",
     0,
     false,
     ""},
    {"merged values, the first one read first",
     "[Options]\nAlign=Right\nAlign=left\nAlign=right\n",
     ActionCode::MergeSet,
     FinishMode::MergeValues,
     "Options",
     "Align",
     {"Right", "left", "Center"},
     "Right",
     0,
     true,
     "Right"},
    {"sections to move",
     "[Options]\nTitle=T\n[Fonts]\nA=Left\n",
     ActionCode::MovSect,
     FinishMode::SectionMove,
     "Fonts",
     "",
     {"Templates", "Options", "Fonts"},
     "",
     2,
     true,
     ""},
    {"settings to move",
     "[Options]\nTitle=T\nWidth=3\n",
     ActionCode::MovSet,
     FinishMode::SettingMove,
     "Options",
     "Width",
     {"Title", "Width"},
     "",
     1,
     true,
     ""},
    {"a misspelt key still lists the settings to move",
     "[Options]\nColr=red\nTitle=T\n",
     ActionCode::MovSet,
     FinishMode::SettingMove,
     "Options",
     "Colr",
     {"Colr", "Title"},
     "",
     0,
     true,
     ""},
    {"one value moved to another file",
     "[Options]\nWidth=3\n",
     ActionCode::MovFSet,
     FinishMode::SingleValue,
     "Options",
     "Width",
     {"3"},
     "3",
     0,
     false,
     "3"},
    {"a value from the catalogue",
     "[Options]\nAlign=center\n",
     ActionCode::EditSet,
     FinishMode::Value,
     "Options",
     "Align",
     {"Left", "Center", "Right"},
     "Center",
     1,
     true,
     "Center"},
    {"sections and settings are found in any case",
     "[Options]\nTitle=Mine\n",
     ActionCode::EditSet,
     FinishMode::Value,
     "OPTIONS",
     "title",
     {"Mine"},
     "Mine",
     0,
     false,
     "Mine"},
    {"a setting moved finds its row in any case",
     "[Options]\nTitle=T\nWidth=5\n",
     ActionCode::MovSet,
     FinishMode::SettingMove,
     "options",
     "WIDTH",
     {"Title", "Width"},
     "",
     1,
     true,
     ""},
    {"no mode, no entries",
     "[Options]\nTitle=T\n",
     ActionCode::EditSet,
     FinishMode::None,
     "Options",
     "Title",
     {},
     "",
     0,
     false,
     ""},
};

INSTANTIATE_TEST_SUITE_P(Rules, FinishRules, ::testing::ValuesIn(kRuleCases));

// ---- values from the catalogue: the first line that applies

struct CatalogueCase {
    const char* title;
    std::string file;
    std::string section, setting;
    // Value the chain gives the item; it is used when the chosen file lacks the key (the Help case
    // gives guide.chm).
    std::string effectiveValue;
    Texts values;
    Texts purposes;
    std::string currentValue;
    std::string valueHelp;
    int finishRow;
    std::string editorValue;
};
void PrintTo(const CatalogueCase& c, std::ostream* out) { *out << c.title; }

class CatalogueValues : public Finish, public ::testing::WithParamInterface<CatalogueCase> {};

TEST_P(CatalogueValues, OfferTheValuesAndHelpOfTheFirstLineThatApplies) {
    const CatalogueCase& c = GetParam();
    files(c.file);
    FinishSource s = source(ActionCode::EditSet, FinishMode::Value, c.section, c.setting);
    s.effectiveValue = c.effectiveValue;
    const FinishPlan plan = prepare(s);
    EXPECT_EQ(values(plan), c.values);
    EXPECT_EQ(purposes(plan), c.purposes);
    EXPECT_EQ(plan.currentValue, c.currentValue);
    EXPECT_EQ(plan.valueHelp, c.valueHelp);
    EXPECT_EQ(plan.finishRow, c.finishRow);
    EXPECT_EQ(plan.editorValue, c.editorValue);
    EXPECT_FALSE(plan.incorrectFixedKey);
}

// Values of EnumAlign in catalogue order, so a value's row here is its finishRow (Left 0, Center
// 1, Right 2).
const Texts kAlign{"Left", "Center", "Right"};
const Texts kAlignHelp{"Flush left", "Centred", "Flush right"};

// Traced examples: RIGHT matches Right ignoring case, giving row 2. diagonal matches nothing: row
// -1, current value diagonal, editor value empty. Valign is absent but has the default Center,
// giving row 1. Align has no default, so Left is shown but nothing is chosen. charSize begins with
// char in any case, so the character properties are offered. An unknown section gets "---" as its
// help.
const CatalogueCase kCatalogueCases[] = {
    {"the setting's enumeration, the file's value chosen", "[Options]\nAlign=RIGHT\n", "Options", "Align", "",
     kAlign, kAlignHelp, "Right", "Alignment", 2, "Right"},
    {"a value outside the enumeration chooses nothing and stays the current value",
     "[Options]\nAlign=diagonal\n", "Options", "Align", "", kAlign, kAlignHelp, "diagonal", "Alignment", -1,
     ""},
    {"without the setting the default is chosen", "[Options]\nTitle=T\n", "Options", "Valign", "", kAlign,
     kAlignHelp, "Center", "Alignment", 1, "Center"},
    {"without the setting or a default the first value shows, nothing chosen", "[Options]\nTitle=T\n",
     "Options", "Align", "", kAlign, kAlignHelp, "Left", "Alignment", -1, ""},
    {"the setting's help with the file's value",
     "[Options]\nTitle=Report\n",
     "Options",
     "Title",
     "",
     {"Report"},
     {"The title"},
     "Report",
     "The title",
     0,
     "Report"},
    {"the setting's help, absent: its default",
     "[Options]\nWidth=1\n",
     "Options",
     "Title",
     "",
     {""},
     {"The title"},
     "",
     "The title",
     0,
     ""},
    {"a help key the file lacks takes the effective value",
     "[Options]\nWidth=1\n",
     "Options",
     "Help",
     "guide.chm",
     {"guide.chm"},
     {"The help file"},
     "guide.chm",
     "The help file",
     0,
     "guide.chm"},
    {"the type's help with the internal default",
     "[Options]\nWidth=1\n",
     "Options",
     "Margin",
     "",
     {"12pt"},
     {"Any text"},
     "12pt",
     "Any text",
     0,
     "12pt"},
    {"the type's help with the file's value",
     "[Options]\nWidth=7\n",
     "Options",
     "Width",
     "",
     {"7"},
     {"A size"},
     "7",
     "A size",
     0,
     "7"},
    {"the section's enumeration for variable keys", "[Fonts]\nArial=center\n", "Fonts", "Arial", "", kAlign,
     kAlignHelp, "Center", "Alignment", 1, "Center"},
    {"a new variable key chooses nothing", "[Fonts]\nArial=center\n", "Fonts", "Courier", "", kAlign,
     kAlignHelp, "Left", "Alignment", -1, ""},
    {"a variable key's value outside the enumeration stays the current value", "[Fonts]\nArial=wide\n",
     "Fonts", "Arial", "", kAlign, kAlignHelp, "wide", "Alignment", -1, ""},
    {"a property value outside both sets stays the current value",
     "[Props]\nSpace=huge\n",
     "Props",
     "Space",
     "",
     {"Bold", "Indent"},
     {"Bold paragraphs", "Indented paragraphs"},
     "huge",
     "---",
     -1,
     ""},
    {"paragraph properties for most keys",
     "[Props]\nSpace=indent\n",
     "Props",
     "Space",
     "",
     {"Bold", "Indent"},
     {"Bold paragraphs", "Indented paragraphs"},
     "Indent",
     "Indented paragraphs",
     1,
     "Indent"},
    {"character properties for keys beginning with Char",
     "[Props]\ncharSize=small\n",
     "Props",
     "charSize",
     "",
     {"Italic", "Small"},
     {"Italic characters", "Small characters"},
     "Small",
     "Small characters",
     1,
     "Small"},
    {"the section's value help",
     "[Notes]\nFirst=one note\n",
     "Notes",
     "First",
     "",
     {"one note"},
     {"Any text"},
     "one note",
     "Any text",
     0,
     "one note"},
    {"the section's value help for a new key",
     "[Notes]\nFirst=one note\n",
     "Notes",
     "Second",
     "",
     {"---"},
     {"Any text"},
     "---",
     "Any text",
     0,
     "---"},
    {"a section the catalogue does not know",
     "[Misc]\nK=v\n",
     "Misc",
     "K",
     "",
     {"v"},
     {"---"},
     "v",
     "---",
     0,
     "v"},
};

INSTANTIATE_TEST_SUITE_P(Lines, CatalogueValues, ::testing::ValuesIn(kCatalogueCases));

// Colr is not a fixed key of COptionsSet. The plan marks it as incorrect and offers only the
// file's value, red, in the list, as current value and in the editor.
TEST_F(Finish, AMisspeltFixedKeyShowsTheFileValueEverywhere) {
    files("[Options]\nTitle=T\nColr=red\n");
    const FinishPlan plan = prepare(ActionCode::EditSet, FinishMode::Value, "Options", "Colr");
    EXPECT_TRUE(plan.incorrectFixedKey);
    ASSERT_EQ(plan.entries.size(), 1u);
    EXPECT_EQ(plan.entries[0].value, "red");
    EXPECT_EQ(plan.currentValue, "red");
    EXPECT_EQ(plan.editorValue, "red");
    ASSERT_NE(plan.fileSetting, nullptr);
    EXPECT_EQ(plan.fileSetting->name, "Colr");
}

// The records of the chosen file are found ignoring case; merges take only
// a duplicated section or setting.
TEST_F(Finish, FindsTheItemOfTheChosenFile) {
    // The file spells the section and key in lower case, while the plan asks for them in upper
    // case.
    files("[options]\nwidth=1\nTitle=T\nTitle=U\n");
    FinishPlan plan = prepare(ActionCode::EditSet, FinishMode::Value, "OPTIONS", "WIDTH");
    ASSERT_NE(plan.fileSection, nullptr);
    ASSERT_NE(plan.fileSetting, nullptr);
    EXPECT_EQ(plan.fileSetting->value, "1");

    plan = prepare(ActionCode::MergeSet, FinishMode::MergeValues, "Options", "title");
    ASSERT_NE(plan.fileSection, nullptr);
    ASSERT_NE(plan.fileSetting, nullptr);
    // Title appears twice in the chosen file, so the merge finds it; width appears once, so the
    // merge below finds nothing.
    EXPECT_TRUE(plan.fileSetting->duplicated);
    plan = prepare(ActionCode::MergeSet, FinishMode::MergeValues, "Options", "width");
    EXPECT_EQ(plan.fileSetting, nullptr) << "a merge needs a duplicated setting";
    plan = prepare(ActionCode::MergeSect, FinishMode::MergedContent, "Options");
    EXPECT_EQ(plan.fileSection, nullptr) << "a merge needs a duplicated section";

    // Content mode works on the whole section, so a named setting is not looked up.
    plan = prepare(ActionCode::EditSect, FinishMode::Content, "Options", "Title");
    EXPECT_NE(plan.fileSection, nullptr);
    EXPECT_EQ(plan.fileSetting, nullptr) << "no setting in content mode";
}

// ---- merge values

TEST_F(Finish, MergeValuesListEachValueOnceThenTheRestOfTheEnumeration) {
    // Traced: the list holds right, Left and "  odd" in file order. RIGHT and left repeat earlier
    // values ignoring case and are dropped. Center, the one enumeration value not yet listed,
    // follows. Only values from the enumeration get its help; "  odd" gets "---".
    files("[Options]\nAlign= right\nAlign=Left\nAlign=RIGHT\nAlign=  odd\nAlign=left\n");
    const FinishPlan plan = prepare(ActionCode::MergeSet, FinishMode::MergeValues, "Options", "Align");
    EXPECT_EQ(values(plan), (Texts{"right", "Left", "  odd", "Center"}));
    EXPECT_EQ(purposes(plan), (Texts{"Flush right", "Flush left", "---", "Centred"}));
    EXPECT_EQ(plan.currentValue, "right");
    EXPECT_EQ(plan.valueHelp, "---");
    EXPECT_EQ(plan.finishRow, 0);
    EXPECT_EQ(plan.editorValue, "right");
}

TEST_F(Finish, MergeValuesOfAFileThatCannotBeReadOfferTheEnumerationAndLogTheRead) {
    files("[Options]\nAlign=Right\nAlign=Left\n");
    // The file is removed after the chain was loaded, so the read inside prepareFinish fails.
    std::filesystem::remove(chosenPath);
    const FinishPlan plan = prepare(ActionCode::MergeSet, FinishMode::MergeValues, "Options", "Align");
    EXPECT_EQ(values(plan), kAlign);
    EXPECT_EQ(plan.currentValue, "");
    // The failure is logged as two lines, the second carrying the path of the file.
    EXPECT_EQ(plan.log, (std::vector<LogLine>{{1, "Failed to read [Options] for all settings Align"},
                                              {0, " in file " + chosenPath}}));
}

// ---- the section text: the chosen file, a later file, a new section

struct ContentCase {
    const char* title;
    ActionCode action;
    FinishMode mode;
    std::string chosen, later;
    std::string section;
    std::string expected;
};
void PrintTo(const ContentCase& c, std::ostream* out) { *out << c.title; }

class SectionContent : public Finish, public ::testing::WithParamInterface<ContentCase> {};

// Each case checks that the single entry and preparedContent hold the same text, and that nothing
// is logged.
TEST_P(SectionContent, ComesFromTheNearestFileThatHasIt) {
    const ContentCase& c = GetParam();
    files(c.chosen, c.later);
    const FinishPlan plan = prepare(c.action, c.mode, c.section);
    ASSERT_EQ(plan.entries.size(), 1u);
    EXPECT_EQ(plan.entries[0].value, c.expected);
    EXPECT_EQ(plan.preparedContent, c.expected);
    EXPECT_TRUE(plan.contentMode);
    EXPECT_FALSE(plan.listMode);
    EXPECT_TRUE(plan.log.empty());
}

// Traced: the chosen file's section keeps the blank line above its head and its trailing comment.
// A later file's [OPTIONS] comes back as [Options]. A restore takes only the chosen file's deleted
// section, renamed without its ';'. A merge joins the duplicates, with each later head commented
// out by ';'.
const ContentCase kContentCases[] = {
    {"the chosen file's section", ActionCode::EditSect, FinishMode::Content, "\n[Options]\nTitle=A ; mine\n",
     "; later\n[Options]\nTitle=B\n", "options", "\n[Options]\nTitle=A ; mine\n"},
    {"a later file's section when the chosen file lacks it", ActionCode::EditSect, FinishMode::Content,
     "[Fonts]\nA=Left\n", "; later\n[Misc]\nX=1\n[OPTIONS]\nTitle=B\n", "Options", "[Options]\nTitle=B\n"},
    {"a new section starts as its head", ActionCode::AddSect, FinishMode::Content, "[Fonts]\nA=Left\n",
     "; later\n[Misc]\nX=1\n", "Options", "\n[Options]\n"},
    {"a new variable-name section starts as its head", ActionCode::AddVNSect, FinishMode::Content, "",
     "; later\n", "MyMacro", "\n[MyMacro]\n"},
    {"nothing to restore from later files", ActionCode::RestSect, FinishMode::Content, "[Fonts]\nA=Left\n",
     "; later\n[;Options]\nTitle=B\n", ";Options", ""},
    {"a deleted section restored shows its name", ActionCode::RestSect, FinishMode::Content,
     "[;Options]\nTitle=A\n", "; later\n", ";Options", "[Options]\nTitle=A\n"},
    {"no text anywhere", ActionCode::DelSect, FinishMode::Content, "[Fonts]\nA=Left\n", "; later\n",
     "Options", ""},
    {"every section of a merge, later heads inactive", ActionCode::MergeSect, FinishMode::MergedContent,
     "[Options]\nTitle=A\n[Fonts]\nA=Left\n[OPTIONS]\nWidth=2\n", "; later\n", "Options",
     "[Options]\nTitle=A\n;[Options]\nWidth=2\n"},
};

INSTANTIATE_TEST_SUITE_P(Texts, SectionContent, ::testing::ValuesIn(kContentCases));

// The section's purpose comes from MacrosHelp. Templates has no help line, so it gets "---".
TEST_F(Finish, SectionContentPurposeIsTheMacroHelp) {
    files("[Head]\nLine=<b>\n");
    FinishPlan plan = prepare(ActionCode::EditSect, FinishMode::Content, "Head");
    ASSERT_EQ(plan.entries.size(), 1u);
    EXPECT_EQ(plan.entries[0].purpose, "Text put at the start of every page");
    EXPECT_EQ(plan.valueHelp, "Text put at the start of every page");
    EXPECT_EQ(plan.currentValue, "---");
    plan = prepare(ActionCode::EditSect, FinishMode::Content, "Templates");
    EXPECT_EQ(plan.entries[0].purpose, "---");
}

TEST_F(Finish, AFailedReadIsLoggedAndALaterFileStillGivesTheText) {
    files("[Fonts]\nA=Left\n", "; later\n[Options]\nTitle=B\n");
    // The chosen file disappears after loading; its failed read is logged once, and the later file
    // in the chain still supplies [Options].
    std::filesystem::remove(chosenPath);
    const FinishPlan plan = prepare(ActionCode::EditSect, FinishMode::Content, "Options");
    EXPECT_EQ(plan.preparedContent, "[Options]\nTitle=B\n");
    EXPECT_EQ(plan.log, (std::vector<LogLine>{{1, "Failed to read [Options] in file " + chosenPath}}));
}

TEST_F(Finish, ReadingLeavesNoFileOpenThatWasNotOpen) {
    files("[Fonts]\nA=Left\n", "; later\n[Options]\nTitle=B\n");
    // The test opens the chosen file in the store and leaves the change unwritten, so the plan
    // must read through the store to show it.
    ASSERT_TRUE(succeeded(store.open(chosenPath).setValue("Fonts", "B", "Right")));
    FinishPlan plan = prepare(ActionCode::EditSect, FinishMode::Content, "Fonts");
    EXPECT_EQ(plan.preparedContent, "[Fonts]\nA=Left\nB=Right\n") << "a change waiting for its write shows";
    plan = prepare(ActionCode::EditSect, FinishMode::Content, "Options");
    EXPECT_EQ(plan.preparedContent, "[Options]\nTitle=B\n");
    // The chosen file stays open because the test opened it. The later file was only read by
    // prepareFinish and must not be left open.
    EXPECT_TRUE(store.find(chosenPath).isOpen());
    EXPECT_FALSE(store.find(laterPath).isOpen());
}

// ---- whole texts of any length

TEST_F(Finish, LongSectionsAndValuesAreNeverCut) {
    // Adds 47-character lines until the body reaches at least 20,000 characters, so the section is
    // far longer than any short buffer.
    std::string body;
    for (int i = 0; body.size() < 20000; ++i)
        body += "Key" + std::to_string(i) + "=" + std::string(40, 'x') + "\n";
    const std::string longValue(20000, 'v');
    files("[Notes]\n" + body + "[Options]\nTitle=" + longValue + "\nTitle=short\n");
    FinishPlan plan = prepare(ActionCode::EditSect, FinishMode::Content, "Notes");
    EXPECT_EQ(plan.preparedContent, "[Notes]\n" + body);
    plan = prepare(ActionCode::MergeSet, FinishMode::MergeValues, "Options", "Title");
    EXPECT_EQ(values(plan), (Texts{longValue, "short"}));
}

// ---- round trip: the text as prepared, put back, leaves the file as it was

struct RoundTripCase {
    const char* title;
    std::string file;
    std::string section;
};
void PrintTo(const RoundTripCase& c, std::ostream* out) { *out << c.title; }

class RoundTrip : public Finish, public ::testing::WithParamInterface<RoundTripCase> {};

// The prepared text is put back with replaceSection and written. Only when the bytes read back
// match the original is the text a faithful copy of the section.
TEST_P(RoundTrip, PreparedTextPutBackLeavesTheFileByteForByte) {
    const RoundTripCase& c = GetParam();
    plainFile(c.file);
    const FinishPlan plan = prepare(ActionCode::EditSect, FinishMode::Content, c.section);
    ASSERT_FALSE(plan.preparedContent.empty());
    ProfileHandle file = store.open(chosenPath);
    ASSERT_TRUE(succeeded(file.replaceSection(c.section, plan.preparedContent)));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(testing::readFile(chosenPath), c.file);
}

// CR LF lines, spaces around '=', trailing comments, and a blank line before the next section. The
// loop runs until the text reaches 21,000 characters, before [B] is added.
std::string longSection() {
    std::string text = "; start\r\n[A]\r\nK=1\r\n\r\n[Options]\r\n";
    for (int i = 0; text.size() < 21000; ++i)
        text += "Key" + std::to_string(i) + " = " + std::string(50, 'y') + " ; note\r\n";
    return text + "\r\n[B]\r\nZ=1\r\n";
}

// Each case puts a different kind of line around or inside the section: blank lines, comments,
// text after the head, or the section being first.
const RoundTripCase kRoundTripCases[] = {
    {"blank line before the head, CR LF",
     "; start\r\n[A]\r\nK=1\r\n\r\n[Options]\r\nTitle=T ; c\r\n; note\r\n"
     "Width = 2\r\n\r\n[B]\r\nZ=3\r\n",
     "Options"},
    {"no blank line before the head", "; start\n[A]\nK=1\n[Options] rest\nTitle=T\n\n\n[B]\n", "options"},
    {"the first section", "; start\n[Options]\nTitle=T\n", "Options"},
    {"comments above the head and between settings",
     "; start\n[A]\nK=1\n\n; about it\n[Options]\nTitle=1\n\n; about Width\nWidth=2\n\n\n\n[B]\n", "Options"},
    {"lines trailing the settings",
     "; start\n[A]\nK=1\n; below K\n[Options]\nTitle=1\n; below\n\n; above B\n[B]\n", "Options"},
    {"blank lines inside", "; start\n[Options]\n\n\nTitle=1\n\n", "Options"},
    {"a section of 20,000 characters", longSection(), "Options"},
};

INSTANTIATE_TEST_SUITE_P(Files, RoundTrip, ::testing::ValuesIn(kRoundTripCases));

// ---- move positions: list rows mapped to the updater's own count

struct MoveCase {
    const char* title;
    std::string file;
    FinishMode mode;
    std::string section, setting;
    Texts listed;
    int from, to;  // list rows
    std::string after;
};
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.title; }

class MovePositions : public Finish, public ::testing::WithParamInterface<MoveCase> {};

// The list rows differ from the updater's own count. plan.positions maps each row to the position
// moveSection or moveSetting expects, so the test moves with mapped positions and compares the
// written file.
TEST_P(MovePositions, MoveTheEntryWhereTheListShowsIt) {
    const MoveCase& c = GetParam();
    plainFile(c.file);
    const ActionCode action = c.mode == FinishMode::SectionMove ? ActionCode::MovSect : ActionCode::MovSet;
    const FinishPlan plan = prepare(action, c.mode, c.section, c.setting);
    EXPECT_EQ(values(plan), c.listed);
    ASSERT_EQ(plan.positions.size(), plan.entries.size());
    EXPECT_EQ(plan.finishRow, c.from);
    // at() fails the test if a row has no mapped position.
    const std::size_t from = plan.positions.at(static_cast<std::size_t>(c.from));
    const std::size_t to = plan.positions.at(static_cast<std::size_t>(c.to));
    ProfileHandle file = store.open(chosenPath);
    const EditOutcome moved = c.mode == FinishMode::SectionMove
                                  ? file.moveSection(c.section, from, to)
                                  : file.moveSetting(c.section, c.setting, from, to);
    ASSERT_TRUE(succeeded(moved));
    ASSERT_TRUE(file.write().ok());
    EXPECT_EQ(testing::readFile(chosenPath), c.after);
}

// Traced: [End] and [end] are left out of the section lists. Moving C from row 2 to row 1 writes
// A, C, B, End. The deleted ;=D and the second A each take a row of the setting list, so C from
// row 3 to row 0 goes above all three.
const MoveCase kMoveCases[] = {
    {"a setting moved down past an empty value",
     "; f\n[S]\nA=1\nB=2\nX=\nC=3\n",
     FinishMode::SettingMove,
     "S",
     "B",
     {"A", "B", "X", "C"},
     1,
     2,
     "; f\n[S]\nA=1\nX=\nB=2\nC=3\n"},
    {"a setting moved down to the end",
     "; f\n[S]\nA=1\nB=2\nX=\nC=3\n",
     FinishMode::SettingMove,
     "S",
     "B",
     {"A", "B", "X", "C"},
     1,
     3,
     "; f\n[S]\nA=1\nX=\nC=3\nB=2\n"},
    {"a setting moved up past a deleted one and a duplicate",
     "; f\n[S]\nA=1\n;=D=0\nA=2\nC=3\n",
     FinishMode::SettingMove,
     "S",
     "C",
     {"A", ";=D", "A", "C"},
     3,
     0,
     "; f\n[S]\nC=3\nA=1\n;=D=0\nA=2\n"},
    {"a section moved up past an end section",
     "; f\n[A]\n[End]\n[B]\n[C]\n",
     FinishMode::SectionMove,
     "C",
     "",
     {"A", "B", "C"},
     2,
     1,
     "; f\n[A]\n[C]\n[B]\n[End]\n"},
    {"a section moved to the top",
     "; f\n[A]\n[end]\n[B]\n[C]\n",
     FinishMode::SectionMove,
     "C",
     "",
     {"A", "B", "C"},
     2,
     0,
     "; f\n[C]\n[A]\n[B]\n[end]\n"},
    {"a section moved down past a deleted one",
     "; f\n[A]\n[;Gone]\n[B]\n",
     FinishMode::SectionMove,
     "A",
     "",
     {"A", ";Gone", "B"},
     0,
     2,
     "; f\n[;Gone]\n[B]\n[A]\n"},
};

INSTANTIATE_TEST_SUITE_P(Lists, MovePositions, ::testing::ValuesIn(kMoveCases));

TEST_F(Finish, AMoveListOfAFileThatCannotBeReadIsEmptyAndLogged) {
    files("[Options]\nTitle=T\nWidth=1\n");
    // Removed after loading, so the move lists must be built from a failed read.
    std::filesystem::remove(chosenPath);
    FinishPlan plan = prepare(ActionCode::MovSet, FinishMode::SettingMove, "Options", "Title");
    EXPECT_TRUE(plan.entries.empty());
    EXPECT_TRUE(plan.positions.empty());
    EXPECT_EQ(plan.log, (std::vector<LogLine>{{1, "Failed to read [Options] in file " + chosenPath}}));
    plan = prepare(ActionCode::MovSect, FinishMode::SectionMove, "Options");
    EXPECT_TRUE(plan.entries.empty());
    // The section move list logs its failed read too, as a single line.
    EXPECT_EQ(plan.log.size(), 1u);
}

TEST_F(Finish, MoveListsGiveThePurposes) {
    files("[Options]\nTitle=T\nColr=red\n[Fonts]\nA=Left\n[Misc]\n");
    FinishPlan plan = prepare(ActionCode::MovSect, FinishMode::SectionMove, "Fonts");
    // Templates and Misc have no SectionHelp line, so they get "---"; Options and Fonts get their
    // catalogue help.
    EXPECT_EQ(purposes(plan), (Texts{"---", "General options", "Font mapping", "---"}));
    plan = prepare(ActionCode::MovSet, FinishMode::SettingMove, "Options", "Title");
    EXPECT_EQ(purposes(plan), (Texts{"The title", "---"}));
    // Moves only reorder entries and carry no value, so the editor stays empty even with the
    // setting Title chosen.
    EXPECT_EQ(plan.editorValue, "") << "a move has no value to write";
}

// ---- the value editor and what is offered

TEST_F(Finish, PropertySectionsOfferCharacterValuesForCharKeysAndLeaveTheCatalogueAlone) {
    // Props has two enumeration sets from *E:HTMProp: set 1 for paragraphs, set 2 for characters.
    // A key beginning with Char in any case gets set 2; "Cha" is too short and gets set 1.
    // firstEnumSet must be unchanged afterwards.
    const SectionInfo* props = catalogue.findSection("Props", 1);
    ASSERT_NE(props, nullptr);
    ASSERT_EQ(props->enumSetCount, 2);
    const EnumSetInfo* first = props->firstEnumSet;
    EXPECT_EQ(offeredValues(props, nullptr, "CharFont"), props->enumSet(2));
    EXPECT_EQ(offeredValues(props, nullptr, "charfont"), props->enumSet(2));
    EXPECT_EQ(offeredValues(props, nullptr, "Space"), props->enumSet(1));
    EXPECT_EQ(offeredValues(props, nullptr, "Cha"), props->enumSet(1));
    EXPECT_EQ(props->firstEnumSet, first);
    EXPECT_EQ(props->firstEnumSet->name, "EnumHTMPropPara");

    const SectionInfo* options = catalogue.findSection("Options", 1);
    const auto setting = [&](const char* name) {
        return options->settings.find(options->settingNames.getNumber(name));
    };
    // A fixed key takes its own enumeration; a variable key of Fonts takes the section's. Title
    // and an unknown section get nullptr.
    EXPECT_EQ(offeredValues(options, setting("Align"), "Align"), catalogue.enumSet("EnumAlign"));
    EXPECT_EQ(offeredValues(options, setting("Title"), "Title"), nullptr);
    EXPECT_EQ(offeredValues(catalogue.findSection("Fonts", 1), nullptr, "Any"),
              catalogue.enumSet("EnumAlign"));
    EXPECT_EQ(offeredValues(nullptr, nullptr, "Any"), nullptr);
}

TEST_F(Finish, ValueTypesAndTheirSeparators) {
    const SectionInfo* options = catalogue.findSection("Options", 1);
    const auto setting = [&](const char* name) {
        return options->settings.find(options->settingNames.getNumber(name));
    };
    // Parts is Text+, a multiple value joined by a space. Blocks is BldBlk+, which joins with no
    // separator.
    ValueType t = valueTypeOf(options, setting("Parts"));
    EXPECT_EQ(t.type, "Text");
    EXPECT_TRUE(t.multiple);
    EXPECT_EQ(t.separator, " ");
    t = valueTypeOf(options, setting("Blocks"));
    EXPECT_TRUE(t.multiple);
    EXPECT_EQ(t.separator, "");
    t = valueTypeOf(catalogue.findSection("Notes", 1), nullptr);
    EXPECT_EQ(t.type, "Text");
    EXPECT_FALSE(t.multiple);
    // With no section and no setting, the type is empty and single.
    t = valueTypeOf(nullptr, nullptr);
    EXPECT_EQ(t.type, "");
    EXPECT_FALSE(t.multiple);
}

struct EditorCase {
    const char* editor;
    const char* value;
    bool multiple;
    const char* separator;
    const char* expected;
};

TEST(ValueEditor, AddsAValueByTheType) {
    // Empty or "---" editors are replaced. A single value replaces the editor's text, even with an
    // empty value. A multiple value is appended with its separator unless the editor already holds
    // it as a whole item: "xa" does not hold "x", so x is appended.
    const EditorCase cases[] = {
        {"", "a", true, " ", "a"},
        {"---", "a", true, " ", "a"},
        {"x", "a", true, " ", "x a"},
        {"x y", "a", true, " ", "x y a"},
        {"<P>", "<B>", true, "", "<P><B>"},
        {"x", "a", false, " ", "a"},
        {"---", "a", false, " ", "a"},
        {"x", "", false, " ", ""},
        // A value the editor holds already is not added again.
        {"x y", "x", true, " ", "x y"},
        {"x y", "y", true, " ", "x y"},
        {"xa y", "x", true, " ", "xa y x"},
        {"<P><B>", "<B>", true, "", "<P><B>"},
        {"---", "---", true, " ", "---"},
    };
    for (const EditorCase& c : cases) {
        ValueType type;
        type.multiple = c.multiple;
        type.separator = c.separator;
        EXPECT_EQ(addToValueEditor(c.editor, c.value, type), c.expected)
            << '"' << c.editor << "\" + \"" << c.value << '"';
    }
}

TEST_F(Finish, SelectValueNeedsATypeThatCanBePicked) {
    files("[Options]\nTemplate=Body\nStyle=a.css\nTitle=T\n[Notes]\nA=1\n");
    // Template is a formatname (listed in ValueCats) and Style a Path (listed in FilePicker), so
    // both can be picked. Title is plain Text, a Notes key has no such type, and content mode has
    // no value at all.
    EXPECT_TRUE(prepare(ActionCode::EditSet, FinishMode::Value, "Options", "Template").valuePickable);
    EXPECT_TRUE(prepare(ActionCode::EditSet, FinishMode::Value, "Options", "Style").valuePickable);
    EXPECT_FALSE(prepare(ActionCode::EditSet, FinishMode::Value, "Options", "Title").valuePickable);
    EXPECT_FALSE(prepare(ActionCode::EditSet, FinishMode::Value, "Notes", "A").valuePickable);
    EXPECT_FALSE(prepare(ActionCode::EditSect, FinishMode::Content, "Options").valuePickable);
}

TEST_F(Finish, NoChosenFileGivesNoEntries) {
    files("[Options]\nTitle=T\n");
    FinishSource s = source(ActionCode::EditSet, FinishMode::Value, "Options", "Title");
    // With the chosen file cleared, the plan has nothing to read and must give no entries.
    s.file = nullptr;
    EXPECT_TRUE(prepare(s).entries.empty());
}

}  // namespace
}  // namespace dudaz::testing
