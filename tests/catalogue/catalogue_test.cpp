/*
 * Tests how loadCatalogue and loadCatalogueModel turn a catalogue text into the model: numbered
 * header lists, internal variables with defaults, categories and prefix letters, and section and
 * suffix records. They also cover side lookups, the FilePicker split, replacement checks, missing
 * sections, chained files and an unopenable file. Each test writes a small text through the
 * CatalogueTest fixture, then checks the model and the exact log lines.
 */
#include "catalogue/catalogue.h"

#include <gtest/gtest.h>

#include "base/platform.h"
#include "catalogue/catalogue_fixture.h"

namespace dudaz::testing {
namespace {

using ::dudaz::testing::TempTree;

// The least [SectionHelp] and [SuffixHelp] that tests append when those sections are not what they
// check.
const char* const kMinimal = R"([SectionHelp]
CHTMLOptions=General HTML options
[SuffixHelp]
FPara=Paragraph formats
)";

// Each list keeps keys and values numbered from 1 in file order, e.g. startingTemplateFiles 2 is
// rtf_start.ini, and getNumber finds "word" as key 2 regardless of case.
TEST_F(CatalogueTest, HeaderListsAreNumberedKeysAndValues) {
    load(std::string(R"([StartingTemplates]
HTML start=html_start.ini
RTF start=rtf_start.ini
[ProjectFormatNames]
HTML=html.ini
[OutputCodes]
HTML=H
Word=W8
)") + kMinimal);
    EXPECT_EQ(name(cat.startingTemplates, 1), "HTML start");
    EXPECT_EQ(name(cat.startingTemplateFiles, 2), "rtf_start.ini");
    EXPECT_EQ(cat.startingTemplates.count(), 2u);
    EXPECT_EQ(name(cat.projectFormatFiles, 1), "html.ini");
    EXPECT_EQ(cat.outputCodeNames.getNumber("word"), 2);
    EXPECT_EQ(name(cat.outputCodes, 2), "W8");
    EXPECT_TRUE(cat.complete());
    // The model is complete, yet the file is no longer open.
    EXPECT_FALSE(cat.opened()) << "the file is closed once the model is read";
}

TEST_F(CatalogueTest, InternalVariablesKeepDefaultsUnlessReplaced) {
    // MacrosSect and ConfigsCat are replaced, even by an empty value; ContentModelsCat and
    // FixedMacroSectionsCat keep their defaults, and an unknown name gives "".
    load(std::string("[InternalVariables]\nMacrosSect=MyMacros\nConfigsCat=\n") + kMinimal);
    EXPECT_EQ(cat.internalVariable("MacrosSect"), "MyMacros");
    EXPECT_EQ(cat.internalVariable("ConfigsCat"), "") << "an empty value is taken as written";
    EXPECT_EQ(cat.internalVariable("ContentModelsCat"), "ContentModels");
    EXPECT_EQ(cat.internalVariable("FixedMacroSectionsCat"), "FixedMacroSections");
    EXPECT_EQ(cat.internalVariable("NoSuchVariable"), "");
}

TEST_F(CatalogueTest, CategoriesWithDepthsAndPrefixes) {
    load(std::string("[Categories]\nConfigs=1\nHTML=2\nLanguages=1\n") + kMinimal);
    EXPECT_EQ(name(cat.categoryNames, 2), "HTML");
    EXPECT_EQ(cat.categoryDepths.getValue(1), 1);
    EXPECT_EQ(cat.categoryDepths.getValue(2), 2);
    EXPECT_EQ(cat.categoryDepths.getValue(3), 1);
    // The prefix letters map to categories: F is category 4 while f is none, and category 9 has
    // the letter X.
    EXPECT_EQ(cat.categoryOfLetter('F'), 4);
    EXPECT_EQ(cat.categoryOfLetter('f'), 0) << "prefix letters are case-sensitive";
    EXPECT_EQ(cat.letterOfCategory(9), 'X');
    // Section and suffix records exist for categories 1 to 10, none beyond, and a suffix record is
    // never the section record of the same number.
    for (int n = 1; n <= 10; ++n) {
        ASSERT_NE(cat.sectionCategory(n), nullptr);
        EXPECT_EQ(cat.sectionCategory(n)->number, n);
        EXPECT_NE(cat.suffixCategory(n), cat.sectionCategory(n));
    }
    EXPECT_EQ(cat.sectionCategory(11), nullptr);
}

// A trailing hyphen marks a section as not current, a lower-case prefix letter is warned about, a
// repeated key keeps its first value, and SectionCats or SectionOutputs entries reach the named
// sections.
TEST_F(CatalogueTest, SectionHelpBuildsRecordsPerCategory) {
    load(R"([SectionCats]
Tables=Configs
CTables=Configs, Macros
[SectionHelp]
CHTMLOptions-=Old options
CTables=Config tables
FTables=Format tables
CTables=Second copy
cLower=no category
[SuffixHelp]
FPara=Paragraph formats
[SectionOutputs]
CTables=HR
)");
    // CHTMLOptions- gives HTMLOptions in category 1, not current, entry kind 1.
    SectionInfo* options = section("HTMLOptions", 1);
    ASSERT_NE(options, nullptr);
    EXPECT_FALSE(options->current);
    EXPECT_EQ(options->entryKind, 1);
    EXPECT_EQ(options->help, "Old options");

    const DCitemlist<SectionInfo>* tables = cat.sectionsNamed("tables");
    ASSERT_NE(tables, nullptr);
    ASSERT_EQ(tables->count(), 2u);
    EXPECT_EQ(tables->itemAt(1)->category->number, 1);
    EXPECT_EQ(tables->itemAt(2)->category->number, 4);
    // Tables exists in two categories, C (1) and F (4); the second CTables line is a duplicate
    // only within category 1.
    EXPECT_EQ(tables->itemAt(1)->help, "Config tables") << "the first of two duplicates is kept";
    EXPECT_EQ(cat.sectionNameIndex.count(), 2u);
    // Two names are indexed, HTMLOptions and Tables, so Tables is number 2.
    EXPECT_EQ(cat.sectionNameIndex.getNumber("Tables"), 2);

    // Words with the prefix letter win over those without.
    ASSERT_TRUE(tables->itemAt(1)->categories);
    EXPECT_EQ(*tables->itemAt(1)->categories, (std::vector<std::string>{"Configs", "Macros"}));
    ASSERT_TRUE(tables->itemAt(2)->categories);
    EXPECT_EQ(*tables->itemAt(2)->categories, (std::vector<std::string>{"Configs"}));
    EXPECT_FALSE(options->categories);

    // "CTables" in SectionOutputs reaches every section named Tables.
    EXPECT_EQ(tables->itemAt(1)->outputs, "HR");
    EXPECT_EQ(tables->itemAt(2)->outputs, "HR");
    EXPECT_FALSE(options->outputs);

    // Category 1 holds HTMLOptions and Tables, and its entry 2 is the same record that
    // sectionsNamed gives first.
    CategoryInfo* configs = cat.sectionCategory(1);
    EXPECT_EQ(configs->count, 2);
    EXPECT_EQ(configs->names.getNumber("Tables"), 2);
    EXPECT_EQ(configs->entry(2), tables->itemAt(1));

    // Each problem is logged as a W1 warning naming the section's key as written.
    EXPECT_TRUE(log.has("W1: In [SectionHelp], duplicate for section CTables"));
    EXPECT_TRUE(log.has("W1: In [SectionHelp], category prefix missing for section cLower"));
}

TEST_F(CatalogueTest, SuffixHelpRecordsWithCategoriesOutputsAndVariableKeys) {
    load(R"([SettingValues]
Name=A name
Text=Any text
[SuffixCats]
Para=Configs
[SectionHelp]
CHTMLOptions=Options
[SuffixHelp]
FPara=Paragraph formats
FChar-=Character formats
FPara=Repeated suffix
[SuffixOutputs]
Para=H
[VKSuffixes]
FChar=Name Text
)");
    // Category 4 holds Para, Char and the second Para: suffix records are appended without a
    // duplicate check.
    CategoryInfo* formats = cat.suffixCategory(4);
    ASSERT_EQ(formats->count, 3) << "a repeated suffix is not detected";
    SectionInfo* para = formats->entry(1);
    EXPECT_EQ(para->name, "Para");
    EXPECT_EQ(para->entryKind, 2);
    EXPECT_EQ(para->outputs, "H");
    ASSERT_TRUE(para->categories);
    EXPECT_EQ(para->categories->front(), "Configs");
    SectionInfo* chr = formats->entry(2);
    EXPECT_FALSE(chr->current);
    // Listed in [VKSuffixes], Char takes key kind 2 and the first word, Name, as its type, with
    // the type and value help read from [SettingValues].
    EXPECT_EQ(chr->keyKinds, 2);
    EXPECT_EQ(chr->vkType, "Name");
    EXPECT_EQ(chr->vkTypeHelp, "A name");
    EXPECT_EQ(chr->vkValueHelp, "Any text");
    // "BodyChar" ends in Char, entry 2 of the category.
    EXPECT_EQ(formats->names.getNumberBySuffix("BodyChar"), 2);
    // Para is only a suffix, so the section name index does not hold it.
    EXPECT_EQ(cat.sectionNameIndex.getNumber("Para"), 0) << "suffixes are not section names";
}

TEST_F(CatalogueTest, SideListsAndLookups) {
    load(std::string(R"([ValueCats]
FormatName=ParaCharFormats FormatAliases
[SettingValues]
Colour+=Colours
[MacrosHelp]
Macros=Macro section
[EnumHelp]
EnumAlign=Alignment
[HelpAlias]
IDH_HTMLOptions=options.htm
[Scopes]
html_start=Project
common=Shared
)") + kMinimal);
    // valueCat, helpTopic and scope ignore case; settingValueHelp keeps the plus sign as part of
    // the key, so "Colour" finds nothing.
    EXPECT_EQ(cat.valueCat("formatname"), "ParaCharFormats FormatAliases");
    EXPECT_EQ(cat.settingValueHelp("Colour+"), "Colours");
    EXPECT_FALSE(cat.settingValueHelp("Colour"));
    EXPECT_EQ(name(cat.macrosHelpTexts, 1), "Macro section");
    EXPECT_EQ(cat.enumHelp("EnumAlign"), "Alignment");
    EXPECT_EQ(cat.helpTopic("idh_htmloptions"), "options.htm");
    EXPECT_FALSE(cat.helpTopic("IDH_Nothing"));
    EXPECT_EQ(cat.scope("Common"), "Shared");
    EXPECT_EQ(cat.scopeNames.getNumber("common"), 2);
}

// One FilePicker value with the flags and filter it must split into.
struct PickerCase {
    const char* value;
    const char* flags;
    const char* filter;  // nullptr: none
};

// Lets gtest name a failing parameter by its value in quotes.
void PrintTo(const PickerCase& c, std::ostream* out) { *out << '"' << c.value << '"'; }

class FilePickerSplit : public CatalogueTest, public ::testing::WithParamInterface<PickerCase> {};

// "PB Ini files…" splits at the blank after PB; "S " keeps its blank in the flags and has no
// filter, nothing following it; "  x" gives the flags " x" and no filter.
TEST_P(FilePickerSplit, SplitsFlagsAndFilterAtTheFirstBlankAfterTheFirstCharacter) {
    const PickerCase& c = GetParam();
    load(std::string("[FilePicker]\nPath=") + c.value + "\n" + kMinimal);
    EXPECT_EQ(name(cat.filePickerNames, 1), "Path");
    EXPECT_EQ(name(cat.filePickerFlags, 1), c.flags);
    if (c.filter)
        EXPECT_EQ(name(cat.filePickerFilters, 1), c.filter);
    else
        EXPECT_FALSE(cat.filePickerFilters.getName(1));
}

INSTANTIATE_TEST_SUITE_P(
    Values, FilePickerSplit,
    ::testing::Values(PickerCase{"S", "S", nullptr},
                      PickerCase{"PB Ini files (*.ini)|*.ini", "PB", "Ini files (*.ini)|*.ini"},
                      PickerCase{"S ", "S ", nullptr}, PickerCase{"  x", " x", nullptr}));

TEST_F(CatalogueTest, ReplacementsAreChecked) {
    load(R"([SectionHelp]
CNew=New section
[SectionReplacements]
Old=New
Older=Old
Gone=Nowhere
[SuffixHelp]
FPara=Paragraph formats
)");
    // All three replacements are kept; only Gone, whose target Nowhere is neither a section nor a
    // replacement, is warned about.
    EXPECT_EQ(cat.replacementNames.count(), 3u);
    EXPECT_TRUE(log.has("W1: Replacement section Nowhere not found."));
    // Old is not a section, but it is itself replaced by New, so no line reports it as not found.
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("Replacement section Old"), std::string::npos) << line;
}

TEST_F(CatalogueTest, MissingSectionsAreReported) {
    // A missing [Categories] is an E1 error and a missing [SuffixHelp] a single W1 warning, yet
    // sections load and the model counts as complete.
    load("[SectionHelp]\nCHTMLOptions=Options\n");
    EXPECT_TRUE(log.has("E1: [Categories] section is missing altogether"));
    EXPECT_EQ(log.countOf("W1: SuffixHelp section is missing altogether"), 1u);
    EXPECT_NE(section("HTMLOptions", 1), nullptr) << "sections load without suffixes";
    EXPECT_TRUE(cat.complete());
}

TEST_F(CatalogueTest, WithoutSectionHelpLoadingStops) {
    // The log holds only the two-line warning; [Categories], read before the stop, keeps its
    // entry, while [Scopes] stays empty.
    load("[Categories]\nConfigs=1\n[Scopes]\na=b\n");
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"W1: [SectionHelp] section is missing altogether!",
                                        "    Cannot load section and setting info without it."}));
    EXPECT_EQ(cat.categoryNames.count(), 1u) << "what was read so far stays";
    EXPECT_EQ(cat.scopeNames.count(), 0u);
    EXPECT_FALSE(cat.complete());
    EXPECT_NE(cat.sectionCategory(1), nullptr);
}

TEST_F(CatalogueTest, ChainedCatalogueFilesEarlierFileWins) {
    // [Templates] chains more.ini; the first file's CFoo wins, its copy in the second is warned as
    // a duplicate, and CBar still comes from the second file.
    dir.write("more.ini", R"(; second file
[SectionHelp]
CFoo=From the second file
CBar=Only in the second
)");
    load(R"([Templates]
Configs=more.ini
[SectionHelp]
CFoo=From the first file
[SuffixHelp]
FPara=Paragraph formats
)");
    EXPECT_EQ(section("Foo", 1)->help, "From the first file");
    EXPECT_EQ(section("Bar", 1)->help, "Only in the second");
    EXPECT_TRUE(log.has("W1: In [SectionHelp], duplicate for section CFoo"));
}

TEST(CatalogueOpen, UnopenableCatalogueGivesAnEmptyModel) {
    LogCapture log;
    TempTree dir;
    Catalogue cat;
    // A missing file logs the one E1 line below, and loadCatalogueModel still leaves empty lists,
    // empty category records and default internal variables.
    EXPECT_FALSE(loadCatalogue(cat, dir.path("missing.ini")));
    loadCatalogueModel(cat, true);
    EXPECT_FALSE(cat.opened());
    EXPECT_FALSE(cat.complete());
    EXPECT_EQ(cat.startingTemplates.count(), 0u);
    EXPECT_EQ(cat.sectionNameIndex.count(), 0u);
    ASSERT_NE(cat.sectionCategory(3), nullptr);
    EXPECT_EQ(cat.sectionCategory(3)->count, 0);
    EXPECT_EQ(cat.internalVariable("MacrosCat"), "Macros");
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"E1: Cannot read the settings catalogue " + dir.path("missing.ini") +
                                        "; starting with an empty catalogue."}));
}

TEST(CatalogueOpen, EnvironmentReferenceInThePath) {
    LogCapture log;
    TempTree dir;
    dir.write("qlt/local/manager/local_qlt_settings.ini", std::string("; c\n") + kMinimal);
    // defaultCataloguePath refers to tesselhome, so setting it to the temporary root makes the
    // catalogue written under qlt/local/manager the one loaded.
    ScopedEnvironment env({{"tesselhome", dir.root().string()}});
    Catalogue cat;
    ASSERT_TRUE(loadCatalogue(cat, defaultCataloguePath()));
    loadCatalogueModel(cat, false);
    EXPECT_NE(cat.findSection("HTMLOptions", 1), nullptr);
}

}  // namespace
}  // namespace dudaz::testing
