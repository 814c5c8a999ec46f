// A catalogue that reads each section's fixed keys when first asked for them
// must answer exactly as one that read them all at load: same settings, types,
// helps, outputs, aliases and enumerations, whatever directives, borrowing
// or shared enumerations the sets use.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

// Writes a record's enumerations as text: the first set, then each set in `more`, each with its
// name, its help and every value name paired with the help stored under that value's number, "-"
// standing for a missing name or help. The count is printed as given rather than counted, so both
// catalogues must also agree on it.
void describeEnums(std::ostream& out, const EnumSetInfo* first, const DCitemlist<EnumSetInfo>& more,
                   int count) {
    out << " enums " << count << ":";
    auto one = [&](const EnumSetInfo* e) {
        // A record with no first set, or a null entry, adds nothing beyond the count.
        if (!e) return;
        out << " " << e->name << "(" << e->help << ")";
        for (const DCnamelist::Entry* v = e->valueNames.first(); v; v = v->next())
            out << " " << v->name.value_or("-") << "=" << e->valueHelps.getName(v->number).value_or("-");
    };
    one(first);
    for (const EnumSetInfo* e : more.items())
        one(e);
}

// Everything a user of a section record can see, as text.
std::string describe(const Catalogue& c, const SectionInfo* asked) {
    // Printing from the record that withFixedKeys returns makes an on-demand catalogue read the
    // section's fixed keys before any field is written, so each comparison sees the record as it
    // is after reading.
    const SectionInfo* s = c.withFixedKeys(asked);
    std::ostringstream out;
    out << s->name << " kinds " << s->keyKinds << " set " << s->fkSetName << " alias " << s->helpAlias
        << " outputs " << s->outputs.value_or("-") << " help " << s->help << " vk " << s->vkType << "/"
        << s->vkValue << " count " << s->settingCount;
    describeEnums(out, s->firstEnumSet, s->enumSets, s->enumSetCount);
    out << "\n";
    for (const auto& e : s->settings.entries()) {
        const SettingInfo* k = e.pointer;
        // The owner field prints 1 or 0 for whether the setting points back at the record being
        // described, so both catalogues must also agree on which keys a record holds as its own.
        out << "  " << e.number << " " << k->name << " current " << k->current << " multiple " << k->multiple
            << " type " << k->type << " (" << k->typeHelp << ") default " << k->internalDefault << " outputs "
            << k->outputs << " alias " << k->helpAlias << " help " << k->help << " owner "
            << (k->section == s);
        describeEnums(out, k->firstEnumSet, k->moreEnumSets, k->enumSetCount);
        out << "\n";
    }
    return out.str();
}

// Every [SectionHelp] and [SuffixHelp] record of every category, asked for
// in the order given.
std::string describeAll(const Catalogue& c, bool backwards) {
    // Gathers every section and suffix record of categories 1 to 10, a category's sections before
    // its suffixes.
    std::vector<const SectionInfo*> all;
    for (int n = 1; n <= 10; ++n)
        for (const CategoryInfo* category : {c.sectionCategory(n), c.suffixCategory(n)})
            if (category)
                for (const auto& e : category->entries.entries())
                    all.push_back(e.pointer);
    // Reversing changes only the order in which records are first asked for, so later records
    // (such as ones that include or borrow another's keys) may trigger the reading first.
    if (backwards) std::reverse(all.begin(), all.end());
    // Texts are keyed by record and joined below in the fixed forward order, so the result depends
    // on what was read, not on the order of asking.
    std::map<const SectionInfo*, std::string> text;
    for (const SectionInfo* s : all)
        text[s] = describe(c, s);
    std::string whole;
    for (int n = 1; n <= 10; ++n)
        for (const CategoryInfo* category : {c.sectionCategory(n), c.suffixCategory(n)})
            if (category)
                for (const auto& e : category->entries.entries())
                    whole += text[e.pointer];
    return whole;
}

// Loads the catalogue file, then builds its model with alias checks on and fixed keys read at the
// given time; a file that fails to load gives nullptr, which the callers' assertions catch.
std::unique_ptr<Catalogue> loaded(const std::string& path, FixedKeys when) {
    auto c = std::make_unique<Catalogue>();
    if (!loadCatalogue(*c, path)) return nullptr;
    loadCatalogueModel(*c, true, when);
    return c;
}

// Value types (one with a "+" form), an enumeration help and two enumerations, the second taking
// the values of the first through #include.
const char* const kValues = R"(; catalogue
[SettingValues]
Text=Any text
Size=A size
Size+=Sizes
Colour=A colour
[EnumHelp]
EnumAlign=Alignment
[EnumAlign]
Left=Flush left
Right=Flush right
[EnumListed]
#include=EnumAlign
Centre=Centred
)";

// Directives, an outputs section, a set named elsewhere, a section borrowing
// its suffix's keys, enumerations shared between sections, a looping set.
const char* const kSets = R"([SectionHelp]
CHTMLOptions=Options
CShared=s
FBodyPara=Body paragraphs
CA=a
CB=b
CLoop=l
CLonely=nothing at all
[SuffixHelp]
FPara=Paragraph formats
[SectionOutputs]
HTMLOptions=HX
[FKSectionSets]
Shared=CCommonSet
[CHTMLOptionsSet]
Title=Text
Width=Size+ V:Colour
Old-=Text
Align=E:Align
Odd=*Weird
#include=CCommonSet
#deprecated=OldSet
#use=UseSet
[CCommonSet]
Common=Text
[CCommonHelp]
Common=Common help
[OldSet]
Ancient Key=Text
[UseSet]
Fresh=Text
[CHTMLOptionsHelp]
Title=The title
[HTMLOptionsOutputs]
Title=H
W*=R
[FParaSet]
Font=Text
Size=E:Align
[FParaHelp]
Font=Font help
[CASet]
One=E:Align
Two=E:Nope
[CBSet]
Three=E:Align
Five=E:Listed+
[CLoopSet]
#include=CLoopSet
Six=E:Listed
)";

TEST(OnDemandFixedKeys, AnswerAsIfAllWereReadAtLoad) {
    const ::dudaz::testing::TempTree dir;
    const std::string fixture = dir.write("local_qlt_settings.ini", std::string(kValues) + kSets);
    const std::string sample =
        (fs::path(DUDAZ_SOURCE_DIR) / "sample/qlt/local/manager/local_qlt_settings.ini").string();
    ASSERT_TRUE(fs::exists(sample));
    // Each file is compared only with its own at-load reading: the small fixture for the odd
    // cases, the shipped sample for breadth.
    for (const std::string& path : {fixture, sample}) {
        SCOPED_TRACE(path);
        const auto atLoad = loaded(path, FixedKeys::AtLoad);
        ASSERT_TRUE(atLoad && atLoad->complete());
        const std::string expected = describeAll(*atLoad, false);
        // Setting lines begin with their number, so " 1 " shows at least one setting was printed;
        // without it two empty catalogues would compare equal.
        ASSERT_NE(expected.find(" 1 "), std::string::npos) << "the catalogue has settings to compare";
        for (const bool backwards : {false, true}) {
            // A fresh on-demand catalogue for each order, so sections read while trying one order
            // are not already read when trying the other.
            const auto onDemand = loaded(path, FixedKeys::OnDemand);
            ASSERT_TRUE(onDemand && onDemand->complete());
            // Asking again in the opposite order on the same catalogue finds every section already
            // read; its text must not change.
            EXPECT_EQ(describeAll(*onDemand, backwards), expected) << (backwards ? "last first" : "in order");
            // Asked again: nothing is read twice.
            EXPECT_EQ(describeAll(*onDemand, !backwards), expected);
        }
    }
}

TEST(OnDemandFixedKeys, ReadNothingUntilASectionIsAskedFor) {
    const ::dudaz::testing::TempTree dir;
    const auto c =
        loaded(dir.write("local_qlt_settings.ini", std::string(kValues) + kSets), FixedKeys::OnDemand);
    ASSERT_TRUE(c);
    SectionInfo* options = c->findSection("HTMLOptions", 1);
    SectionInfo* a = c->findSection("A", 1);
    ASSERT_TRUE(options && a);
    // Right after load the section is still pending: no settings counted, and no outputs even
    // though [SectionOutputs] gives it HX.
    EXPECT_TRUE(options->fixedKeysPending);
    EXPECT_EQ(options->settingCount, 0);
    EXPECT_FALSE(options->outputs.has_value());
    EXPECT_EQ(c->withFixedKeys(options), options);
    EXPECT_FALSE(options->fixedKeysPending);
    // 8 keys: Title, Width, Old, Align and Odd from its own set, Common through #include, Ancient
    // Key through #deprecated and Fresh through #use.
    EXPECT_EQ(options->settingCount, 8);
    EXPECT_EQ(options->outputs.value_or(""), "HX");
    EXPECT_TRUE(a->fixedKeysPending) << "asking for one section reads no other";
    // A null record is handed back as null.
    EXPECT_EQ(c->withFixedKeys(nullptr), nullptr);

    // Suffixes are read at load: sections borrow from them.
    const CategoryInfo* suffixes = c->suffixCategory(4);
    ASSERT_TRUE(suffixes && suffixes->entry(1));
    EXPECT_FALSE(suffixes->entry(1)->fixedKeysPending);
    // 2 keys: Font and Size of [FParaSet], counted without any request.
    EXPECT_EQ(suffixes->entry(1)->settingCount, 2);
}

// A catalogue made for one section holds that section's records only, each
// as the whole catalogue has it.
TEST(OnDemandFixedKeys, OneSectionScopeMakesThatSectionAlone) {
    const ::dudaz::testing::TempTree dir;
    std::string text = std::string(kValues) + kSets;
    // Inserts a line right after the 14 characters of "[SectionHelp]\n": a formats section whose
    // name differs from HTMLOptions only in case and which ends with "-".
    text.insert(text.find("[SectionHelp]\n") + 14, "FHtmlOptions-=in formats\n");
    const std::string path = dir.write("local_qlt_settings.ini", text);
    const auto whole = loaded(path, FixedKeys::AtLoad);
    auto one = std::make_unique<Catalogue>();
    ASSERT_TRUE(loadCatalogue(*one, path));
    // The scope names the section in lower case; the records it yields show the name matched
    // regardless of case.
    loadCatalogueModel(*one, true, CatalogueScope(FixedKeys::OnDemand, "htmloptions"));
    ASSERT_TRUE(whole && one->complete());

    EXPECT_EQ(one->findSection("A", 1), nullptr);
    EXPECT_EQ(one->findSection("BodyPara", 4), nullptr);
    // Of the six C sections in [SectionHelp], only HTMLOptions is made.
    EXPECT_EQ(one->sectionCategory(1)->count, 1);
    ASSERT_NE(one->findSection("HTMLOptions", 1), nullptr);
    EXPECT_EQ(describe(*one, one->findSection("HTMLOptions", 1)),
              describe(*whole, whole->findSection("HTMLOptions", 1)));
    // The same name in another category, deprecated there, is in the scope too.
    const SectionInfo* inFormats = one->findSection("HtmlOptions", 4);
    ASSERT_NE(inFormats, nullptr);
    EXPECT_FALSE(inFormats->current);
    // The case-blind lookup finds both records, the configuration one and the formats one.
    EXPECT_EQ(one->sectionsNamed("HTMLOPTIONS")->count(), 2u);
    // A section the catalogue lacks: a complete catalogue without records.
    Catalogue none;
    ASSERT_TRUE(loadCatalogue(none, path));
    // A scope naming no section still gives a catalogue that reports itself complete.
    loadCatalogueModel(none, true, CatalogueScope(FixedKeys::OnDemand, "NoSuchSection"));
    EXPECT_TRUE(none.complete());
    EXPECT_EQ(none.sectionCategory(1)->count, 0);
    // Suffixes are all there: any format name may take their keys.
    EXPECT_EQ(describe(*one, one->suffixCategory(4)->entry(1)),
              describe(*whole, whole->suffixCategory(4)->entry(1)));
}

TEST(OnDemandFixedKeys, AtLoadLeavesNothingPending) {
    const ::dudaz::testing::TempTree dir;
    const auto c =
        loaded(dir.write("local_qlt_settings.ini", std::string(kValues) + kSets), FixedKeys::AtLoad);
    ASSERT_TRUE(c);
    SectionInfo* options = c->findSection("HTMLOptions", 1);
    ASSERT_TRUE(options);
    EXPECT_FALSE(options->fixedKeysPending);
    EXPECT_EQ(options->settingCount, 8);
}

}  // namespace
}  // namespace dudaz::testing
