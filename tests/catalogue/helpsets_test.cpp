/*
 * Checks how the loader fills section and setting records from help sets. It covers variable-key
 * types and values, fixed-key sets with their directives, help aliases with and without
 * CheckAlias, keys borrowed from a suffix, sets named through [FKSectionSets], enumerations shared
 * between settings, self-inclusion and malformed entries. Most tests append their own text to
 * kValues and load it through the CatalogueTest fixture. They then look records up with section()
 * and setting() and match warning lines in log exactly, including the W1: prefix and the indented
 * continuation lines.
 */
#include <gtest/gtest.h>

#include "catalogue/catalogue_fixture.h"

namespace dudaz::testing {
namespace {

// Setting-value and enumeration text that most tests put first. It gives help for the types Name,
// Text, Size and Colour, and an EnumAlign with two values. Size+ has its own entry but Text+ and
// Colour+ do not; the plus-fallback cases below depend on that difference.
const char* const kValues = R"([SettingValues]
Name=A name
Text=Any text
Size=A size
Size+=Sizes
Colour=A colour
[EnumHelp]
EnumAlign=Alignment
[EnumAlign]
Left=Flush left
Right=Flush right
[EnumHTMPropPara]
Bold=Bold paragraphs
[EnumHTMPropChar]
Italic=Italic characters
)";

// ---- variable keys

TEST_F(CatalogueTest, VariableKeysOfSectionsInEveryOrOneCategory) {
    // Tables is listed once with each of three prefix letters, and the single unprefixed
    // [VKSections] key Tables- must describe all three records. CSolo keeps its prefix. CNoBlank
    // has one word instead of two, CEmpty has none, and Zilch has no [SectionHelp] entry; each of
    // these three gives one warning.
    load(std::string(kValues) + R"([SectionHelp]
CTables=t
FTables=t
TTables=t
CSolo=s
FSolo=s
CNoBlank=n
CEmpty=e
[SuffixHelp]
FPara=p
[VKSections]
Tables-=Name Text
CSolo=Name Size
CNoBlank=Name
CEmpty=
Zilch=Name Text
)");
    // All three Tables records get the same descriptions. A keyKinds of 2 marks variable keys; the
    // fixed-key tests below expect 1, and sections left without keys expect 0.
    for (int category : {1, 4, 5}) {
        SectionInfo* s = section("Tables", category);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->keyKinds, 2) << category;
        EXPECT_EQ(s->vkType, "Name");
        EXPECT_EQ(s->vkTypeHelp, "A name");
        EXPECT_EQ(s->vkValue, "Text");
        EXPECT_EQ(s->vkValueHelp, "Any text");
    }
    EXPECT_EQ(section("Solo", 1)->vkValue, "Size");
    EXPECT_EQ(section("Solo", 4)->keyKinds, 0) << "a prefix letter limits the key to its category";
    EXPECT_EQ(section("NoBlank", 1)->keyKinds, 0);
    EXPECT_TRUE(log.has("W1: In [VKSections], cannot find type and value for section NoBlank"));
    EXPECT_TRUE(log.has("W1: In [VKSection], item CEmpty is missing types and values"));
    EXPECT_TRUE(log.has("W1: in [VKSection], item Zilch is not in [SectionHelp]"));
}

// One parameter row: the text written after CVar= in [VKSections], the vk fields and enum-set
// count the record should end up with, and the one warning expected.
struct VkCase {
    const char* value;
    const char* vkType;
    const char* vkTypeHelp;
    const char* vkValue;
    const char* vkValueHelp;
    bool multiple;
    int enumSets;
    const char* warning;  // "" for none; "{s}" stands for the section name
};

// GoogleTest calls this to name a parameter, so a failing row shows its value text instead of the
// struct's raw bytes.
void PrintTo(const VkCase& c, std::ostream* out) { *out << c.value; }

// Combines the fixture's load and look-up helpers with a VkCase parameter.
class VariableKeyValues : public CatalogueTest, public ::testing::WithParamInterface<VkCase> {};

TEST_P(VariableKeyValues, TypeAndValueDescriptions) {
    const VkCase& c = GetParam();
    // Each row loads a catalogue with exactly one section, Var in category 1, whose [VKSections]
    // value is the row's text.
    load(std::string(kValues) +
         "[SectionHelp]\nCVar=v\n[SuffixHelp]\nFPara=p\n[VKSections]\nCVar=" + c.value + "\n");
    SectionInfo* s = section("Var", 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->vkType, c.vkType);
    EXPECT_EQ(s->vkTypeHelp, c.vkTypeHelp);
    EXPECT_EQ(s->vkValue, c.vkValue);
    EXPECT_EQ(s->vkValueHelp, c.vkValueHelp);
    EXPECT_EQ(s->vkValueMultiple, c.multiple);
    // The stored count and the length of the enumSets list must agree.
    EXPECT_EQ(s->enumSetCount, c.enumSets);
    EXPECT_EQ(static_cast<int>(s->enumSets.count()), c.enumSets);
    // Only lines that mention VK, plus or Enum are kept, so warnings about other parts of the
    // catalogue do not count. A row then expects exactly its one line, with the W1: prefix added,
    // or no line at all.
    std::vector<std::string> warnings;
    for (const std::string& line : log.lines())
        if (line.find("VK") != std::string::npos || line.find("plus") != std::string::npos ||
            line.find("Enum") != std::string::npos)
            warnings.push_back(line);
    if (*c.warning)
        EXPECT_EQ(warnings, std::vector<std::string>{std::string("W1: ") + c.warning});
    else
        EXPECT_TRUE(warnings.empty()) << warnings.front();
}

// Worked rows. Text+ has no [SettingValues] entry, so the value falls back to Text: the plus is
// stripped, the help is Text's, multiple stays set, and a warning is logged. Size+ has its own
// entry, so the plus is kept and "Sizes" is used without a warning. A special type or value with a
// star gets an empty help when it is known and a placeholder plus a warning when it is not.
// *E:HTMPropBoth yields two enumeration sets. Unknown names leave the help empty.
INSTANTIATE_TEST_SUITE_P(
    Values, VariableKeyValues,
    ::testing::Values(
        VkCase{"Name Text", "Name", "A name", "Text", "Any text", false, 0, ""},
        VkCase{"Name Text+", "Name", "A name", "Text", "Any text", true, 0, "Using plus fallback for Text+"},
        VkCase{"Name Size+", "Name", "A name", "Size+", "Sizes", true, 0, ""},
        VkCase{"*HTMProp E:Align", "*HTMProp", "", "E:Align", "Alignment", false, 1, ""},
        VkCase{"*Other Text", "*Other", "Special VK setting help needed here.", "Text", "Any text", false, 0,
               "In [VKSections], cannot process special type *Other for section Var"},
        VkCase{"Name *E:HTMPropBoth", "Name", "A name", "*E:HTMPropBoth", "", false, 2, ""},
        VkCase{"Name *Odd", "Name", "A name", "*Odd", "Special VK value help needed here.", false, 0,
               "In [VKSections], cannot process special value *Odd for section Var"},
        VkCase{"Bogus Text", "Bogus", "", "Text", "Any text", false, 0,
               "In [VKSections], cannot find type Bogus for section Var"},
        VkCase{"Name Bogus", "Name", "A name", "Bogus", "", false, 0,
               "In [VKSections], cannot find value Bogus for section Var"},
        VkCase{"Name E:Nope", "Name", "A name", "E:Nope", "", false, 0,
               "Enum section [EnumNope] not found for section Var"}));

// A *E:HTMProp value opens both property enumerations: the paragraph one first, then the character
// one. enumSet(n) and getName(n) are numbered from 1.
TEST_F(CatalogueTest, ParagraphAndCharacterPropertySets) {
    load(std::string(kValues) +
         "[SectionHelp]\nCVar=v\n[SuffixHelp]\nFPara=p\n[VKSections]\nCVar=*HTMProp *E:HTMProp\n");
    SectionInfo* s = section("Var", 1);
    ASSERT_EQ(s->enumSetCount, 2);
    EXPECT_EQ(s->firstEnumSet, cat.enumSet("EnumHTMPropPara"));
    EXPECT_EQ(s->enumSet(2), cat.enumSet("EnumHTMPropChar"));
    EXPECT_EQ(s->firstEnumSet->valueNames.getName(1), "Bold");
}

// ---- fixed keys

const char* const kFixed = R"([SectionHelp]
CHTMLOptions=Options
[SuffixHelp]
FPara=p
[CHTMLOptionsSet]
Title=Text
Width=Size+ V:Colour
Height=Colour+ V:Size
Margin=Text 12pt
Old-=Text
Align=E:Align
Special=*E:HTMPropX
Odd=*Weird
Bogus=Nothing
#include=CommonSet
#deprecated=OldSet
#use=UseSet
#bogus=X
#include=MissingSet
[CommonSet]
Shared=Text
[OldSet]
Ancient Key=Text
[UseSet]
Fresh=Text
[CHTMLOptionsHelp]
Title=The title
Shared=Shared help
[HTMLOptionsOutputs]
Title=H
W*=R
)";

// Settings come in set order: the set's own keys first, then the keys pulled in by #include,
// #deprecated and #use, in the order those directives appear. #bogus and the missing included set
// add nothing. The trailing dash of Old- is dropped from the key name and marks the setting as not
// current.
TEST_F(CatalogueTest, FixedKeySetWithDirectives) {
    load(std::string(kValues) + kFixed);
    SectionInfo* s = section("HTMLOptions", 1);
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->keyKinds, 1);
    // The set name is built from the prefix letter, the section name and a lowercase "set",
    // whatever the spelling in the file. The warnings below quote this built name.
    EXPECT_EQ(s->fkSetName, "CHTMLOptionsset");
    EXPECT_EQ(s->helpAlias, "IDH_CHTMLOptions") << "without CheckAlias the prefix letter stays";
    std::vector<std::string> names;
    for (int n = 1; n <= s->settingCount; ++n)
        names.emplace_back(s->setting(n)->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Title", "Width", "Height", "Margin", "Old", "Align",
                                               "Special", "Odd", "Bogus", "Shared", "Ancient Key", "Fresh"}));

    // Each part comes from a different place. Help comes from [CHTMLOptionsHelp], outputs from
    // [HTMLOptionsOutputs] (named without the prefix letter), the type help from [SettingValues],
    // and the alias from the section alias plus an underscore and the key.
    SettingInfo* title = setting(s, "Title");
    EXPECT_EQ(title->help, "The title");
    EXPECT_EQ(title->outputs, "H");
    EXPECT_EQ(title->typeHelp, "Any text");
    EXPECT_EQ(title->helpAlias, "IDH_CHTMLOptions_Title");
    EXPECT_TRUE(title->current);
    EXPECT_EQ(title->section, s);

    // Width=Size+ V:Colour: because Size+ has its own help, the type keeps its plus and the help
    // gains "(one or more)". The V: default is replaced by Colour's help, and the W* wildcard
    // supplies the outputs.
    SettingInfo* width = setting(s, "Width");
    EXPECT_EQ(width->outputs, "R") << "output keys use the reader's wildcards";
    EXPECT_EQ(width->type, "Size+");
    EXPECT_TRUE(width->multiple);
    EXPECT_EQ(width->typeHelp, "Sizes (one or more)");
    EXPECT_EQ(width->internalDefault, "A colour");

    // Colour+ has no entry, so the type falls back to Colour and logs the plus-fallback warning,
    // but the setting is still multiple.
    SettingInfo* height = setting(s, "Height");
    EXPECT_EQ(height->type, "Colour");
    EXPECT_TRUE(height->multiple);
    EXPECT_EQ(height->typeHelp, "A colour (one or more)");
    EXPECT_EQ(height->internalDefault, "A size");

    // A default that is not a V: reference is kept exactly as written.
    EXPECT_EQ(setting(s, "Margin")->internalDefault, "12pt");
    EXPECT_FALSE(setting(s, "Old")->current);
    // A known special type gets an empty help. An unknown one such as *Weird gets a placeholder
    // and a two-line warning.
    EXPECT_EQ(setting(s, "Special")->typeHelp, "");
    EXPECT_EQ(setting(s, "Odd")->typeHelp, "Special FK value help needed here.");
    EXPECT_EQ(setting(s, "Shared")->help, "Shared help");
    EXPECT_TRUE(setting(s, "Shared")->current);

    // Keys brought in by #deprecated and #use take their alias from their own set's name without
    // "Set" (Old, Use), with the space turned into an underscore. Whether they count as current
    // follows the directive: #deprecated keys do not, #use keys do.
    SettingInfo* ancient = setting(s, "Ancient Key");
    EXPECT_FALSE(ancient->current);
    EXPECT_EQ(ancient->helpAlias, "IDH_Old_Ancient_Key");
    SettingInfo* fresh = setting(s, "Fresh");
    EXPECT_TRUE(fresh->current);
    EXPECT_EQ(fresh->helpAlias, "IDH_Use_Fresh");

    // Align's type help is the [EnumHelp] text, and its enumeration holds both EnumAlign values.
    SettingInfo* align = setting(s, "Align");
    ASSERT_NE(align->firstEnumSet, nullptr);
    EXPECT_EQ(align->enumSetCount, 1);
    EXPECT_EQ(align->typeHelp, "Alignment");
    EXPECT_EQ(align->firstEnumSet->count, 2);
    EXPECT_EQ(align->firstEnumSet->valueHelps.getName(2), "Flush right");

    // A warning about a setting takes two lines; the second is indented by five spaces and names
    // the setting and the section.
    for (const char* line :
         {"W1: In [CHTMLOptionsset], cannot process special value *Weird",
          "     for setting Odd in section HTMLOptions",
          "W1: In [CHTMLOptionsset], cannot find value Nothing",
          "     for setting Bogus in section HTMLOptions", "W1: Using plus fallback for Colour+",
          "W1: Unknown directive #bogus in set CHTMLOptionsset"})
        EXPECT_TRUE(log.has(line)) << line;
    EXPECT_TRUE(log.has("W1: FK Section [FParaSet] not found")) << "a suffix without a set is reported";
    for (const std::string& line : log.lines()) {
        EXPECT_EQ(line.find("MissingSet"), std::string::npos) << "a missing included set is silent";
        EXPECT_EQ(line.find("alias"), std::string::npos) << "no alias checks without CheckAlias";
        EXPECT_EQ(line.find("HTMLOptions]"), std::string::npos) << line;
    }
}

// Passing true as the second argument to load turns CheckAlias on. The prefixed alias is tried
// first and warned about when it is missing; then the bare alias is tried. HTMLOptions ends up
// with IDH_HTMLOptions because that one is listed. Nowhere matches neither form and keeps the bare
// one. Settings build their aliases on the section alias that was chosen.
TEST_F(CatalogueTest, HelpAliasesWithCheckAlias) {
    load(std::string(kValues) + R"([HelpAlias]
IDH_HTMLOptions=options.htm
IDH_HTMLOptions_Title=title.htm
[SectionHelp]
CHTMLOptions=Options
CNowhere=No alias at all
[SuffixHelp]
FPara=p
[CHTMLOptionsSet]
Title=Text
Body Text=Text
[CNowhereSet]
Key=Text
)",
         true);
    SectionInfo* s = section("HTMLOptions", 1);
    EXPECT_EQ(s->helpAlias, "IDH_HTMLOptions");
    EXPECT_EQ(setting(s, "Title")->helpAlias, "IDH_HTMLOptions_Title");
    EXPECT_EQ(setting(s, "Body Text")->helpAlias, "IDH_HTMLOptions_Body_Text");
    EXPECT_EQ(section("Nowhere", 1)->helpAlias, "IDH_Nowhere");
    // The list is compared in order and in full, so it also fixes the order of the checks: the
    // suffix first, then each section's prefixed and bare forms, and each section's settings after
    // the section itself.
    const std::vector<std::string> expected{
        "W1: Section alias \"IDH_FPara\" not in [HelpAlias]",
        "W1: Section alias \"IDH_Para\" not in [HelpAlias]",
        "W1: Section alias \"IDH_CHTMLOptions\" not in [HelpAlias]",
        "W1: Setting alias \"IDH_HTMLOptions_Body_Text\" not in [HelpAlias]",
        "W1: Section alias \"IDH_CNowhere\" not in [HelpAlias]",
        "W1: Section alias \"IDH_Nowhere\" not in [HelpAlias]",
        "W1: Setting alias \"IDH_Nowhere_Key\" not in [HelpAlias]",
    };
    std::vector<std::string> aliases;
    for (const std::string& line : log.lines())
        if (line.find("alias") != std::string::npos) aliases.push_back(line);
    EXPECT_EQ(aliases, expected);
}

// A section with neither a set nor variable keys ends with keyKinds 0. It logs one warning for the
// missing set and one for the missing help section, both under the built lowercase set name.
TEST_F(CatalogueTest, MissingSetAndHelpAreReported) {
    load(std::string(kValues) +
         "[SectionHelp]\nCLonely=l\n[SuffixHelp]\nFPara=p\n[FParaSet]\nA=Text\n[FParaHelp]\nA=a\n");
    EXPECT_EQ(section("Lonely", 1)->keyKinds, 0);
    EXPECT_TRUE(log.has("W1: FK Section [CLonelyset] not found"));
    EXPECT_TRUE(log.has("W1: In [CLonelyset], cannot find [CLonelyHelp]"));
}

// FBodyPara has no set of its own, so it takes the keys and help of FParaSet, which belongs to the
// suffix Para (entry 1 of suffix category 4). No FK Section warning is logged. fkSetName is still
// the name built for the section.
TEST_F(CatalogueTest, SectionBorrowsSettingsAndHelpFromItsSuffix) {
    load(std::string(kValues) + R"([SectionHelp]
FBodyPara=Body paragraphs
[SuffixHelp]
FPara=Paragraph formats
[FParaSet]
Font=Text
Size=E:Align
[FParaHelp]
Font=Font help
)");
    SectionInfo* body = section("BodyPara", 4);
    ASSERT_NE(body, nullptr);
    ASSERT_EQ(body->settingCount, 2);
    EXPECT_EQ(body->keyKinds, 1);
    EXPECT_EQ(body->fkSetName, "FBodyParaset");
    SettingInfo* font = setting(body, "Font");
    EXPECT_EQ(font->section, body);
    EXPECT_EQ(font->help, "Font help");
    SectionInfo* para = cat.suffixCategory(4)->entry(1);
    // Each setting points back to the borrowing record rather than to Para, so the two records
    // cannot share setting objects.
    EXPECT_NE(font, setting(para, "Font")) << "copies, not the suffix's records";
    EXPECT_EQ(setting(body, "Size")->firstEnumSet, cat.enumSet("EnumAlign"));
    for (const std::string& line : log.lines())
        EXPECT_EQ(line.find("FK Section"), std::string::npos) << line;
}

// [FKSectionSets] supplies the set name exactly as written. The help comes from the same name with
// Set replaced by Help, and the alias is the set name without Set, which gives IDH_CShared instead
// of IDH_CHTMLOptions.
TEST_F(CatalogueTest, SetNamedThroughFKSectionSets) {
    load(std::string(kValues) + R"([SectionHelp]
CHTMLOptions=Options
[SuffixHelp]
FPara=p
[FKSectionSets]
HTMLOptions=CSharedSet
[CSharedSet]
Key=Text
[CSharedHelp]
Key=Shared key help
)");
    SectionInfo* s = section("HTMLOptions", 1);
    EXPECT_EQ(s->fkSetName, "CSharedSet");
    EXPECT_EQ(s->helpAlias, "IDH_CShared");
    ASSERT_EQ(s->settingCount, 1);
    EXPECT_EQ(setting(s, "Key")->help, "Shared key help");
}

// EnumAlign is read once and the same object serves both settings. EnumNope is never recorded, so
// the index holds only EnumAlign and EnumListed, while each setting that names EnumNope logs its
// own warning followed by an "in FK section" line.
TEST_F(CatalogueTest, EnumerationsAreSharedAndReadOnce) {
    load(std::string(kValues) + R"([SectionHelp]
CA=a
CB=b
[SuffixHelp]
FPara=p
[CASet]
One=E:Align
Two=E:Nope
[CBSet]
Three=E:Align
Four=E:Nope
Five=E:Listed+
[EnumListed]
#include=EnumAlign
Centre=Centred
#weird=value
)");
    SettingInfo* one = setting(section("A", 1), "One");
    SettingInfo* three = setting(section("B", 1), "Three");
    EXPECT_EQ(one->firstEnumSet, three->firstEnumSet);
    EXPECT_EQ(cat.enumSetIndex.count(), 2u);
    EXPECT_EQ(log.countOf("W1: Enum section [EnumNope] not found for setting Two"), 1u);
    EXPECT_EQ(log.countOf("W1: Enum section [EnumNope] not found for setting Four"), 1u);
    EXPECT_TRUE(log.has("     in FK section A"));

    // EnumListed's #include places EnumAlign's two values before Centre, so the count is 3 and
    // Centre is at position 3. With no [EnumHelp] entry, a multiple setting gets only the "One or
    // more of: " lead-in.
    SettingInfo* five = setting(section("B", 1), "Five");
    ASSERT_NE(five->firstEnumSet, nullptr);
    EXPECT_EQ(five->firstEnumSet->name, "EnumListed");
    EXPECT_EQ(five->firstEnumSet->count, 3);
    EXPECT_EQ(five->firstEnumSet->valueNames.getName(3), "Centre");
    EXPECT_EQ(five->typeHelp, "One or more of: ");
    EXPECT_TRUE(log.has("W1: Unknown directive value in set EnumListed"));
}

// "One or more" is the user's, not the shared enumeration's: the first
// user to read it must not decide what the others show.
TEST_F(CatalogueTest, EachUserOfASharedEnumerationGetsItsOwnHelp) {
    // The catalogue is loaded twice with the single and multiple users in opposite orders. Each
    // setting's help must come out the same either way: a bare E:Listed gives "", and E:Listed+
    // gives only the lead-in.
    for (const char* first : {"Single", "Several"}) {
        SCOPED_TRACE(first);
        const bool singleFirst = std::string_view(first) == "Single";
        const std::string single = "Single=E:Align\nBare=E:Listed\n";
        const std::string several = "Several=E:Align+\nBareSeveral=E:Listed+\n";
        Catalogue fresh;
        const std::string path =
            dir.write("order.ini", "; catalogue\n" + std::string(kValues) +
                                       "[EnumListed]\nA=a\n[SectionHelp]\nCS=s\n[SuffixHelp]\n"
                                       "FPara=p\n[CSSet]\n" +
                                       (singleFirst ? single + several : several + single));
        ASSERT_TRUE(loadCatalogue(fresh, path));
        loadCatalogueModel(fresh, false);
        const SectionInfo* s = fresh.findSection("S", 1);
        ASSERT_NE(s, nullptr);
        auto help = [&](const char* key) { return std::string(setting(s, key)->typeHelp); };
        EXPECT_EQ(help("Single"), "Alignment");
        EXPECT_EQ(help("Several"), "Alignment (one or more)");
        EXPECT_EQ(help("Bare"), "");
        EXPECT_EQ(help("BareSeveral"), "One or more of: ");
        EXPECT_EQ(setting(s, "Single")->firstEnumSet, setting(s, "Several")->firstEnumSet);
    }
}

// A set or enumeration that includes itself is read once, with a warning, so Loop keeps its single
// key and EnumLoop its single value.
TEST_F(CatalogueTest, SelfIncludingSetsAndEnumerationsEnd) {
    load(std::string(kValues) + R"([SectionHelp]
CLoop=l
[SuffixHelp]
FPara=p
[CLoopSet]
#include=CLoopSet
Six=E:Loop
[EnumLoop]
#include=EnumLoop
Only=Once
)");
    SectionInfo* s = section("Loop", 1);
    ASSERT_EQ(s->settingCount, 1);
    ASSERT_NE(setting(s, "Six")->firstEnumSet, nullptr);
    EXPECT_EQ(setting(s, "Six")->firstEnumSet->count, 1);
    EXPECT_TRUE(log.has("W1: Set CLoopSet includes itself; directive ignored"));
    EXPECT_TRUE(log.has("W1: Enumeration EnumLoop includes itself; directive ignored"));
}

// Malformed entries: a prefix with no name, a dash with no name, a suffix with no category, and a
// set name that does not end in Set. K=E: with nothing after the colon resolves to the enumeration
// named Enum. Leading spaces before E:Align leave the type empty and keep the whole text as the
// default. The VK key "-" is reported with an empty name, hence the two spaces in the expected
// line.
TEST_F(CatalogueTest, OddEntriesLoadWithoutHarm) {
    load(std::string(kValues) + R"([SectionHelp]
C=no name
X-=
CShort=s
[SuffixHelp]
F=no suffix name
Q=no category
[FKSectionSets]
Short=ab
[VKSections]
-=Name Text
C=Name
[ab]
#include=
#use=x
K=E:
L=  E:Align
[Enum]
#include=Enum
V=v
)");
    SectionInfo* shortSection = section("Short", 1);
    ASSERT_NE(shortSection, nullptr);
    EXPECT_EQ(shortSection->fkSetName, "ab");
    EXPECT_EQ(shortSection->settingCount, 2);
    EXPECT_EQ(setting(shortSection, "K")->firstEnumSet, cat.enumSet("Enum"));
    EXPECT_EQ(setting(shortSection, "L")->type, "");
    EXPECT_EQ(setting(shortSection, "L")->internalDefault, "E:Align");
    EXPECT_TRUE(log.has("W1: In [SuffixHelp], category prefix missing for suffix Q"));
    EXPECT_TRUE(log.has("W1: in [VKSection], item  is not in [SectionHelp]"));
}

}  // namespace
}  // namespace dudaz::testing
