// What the catalogue offers at a place of a file, on the sample's catalogue:
// which sections, settings and values, and which are left out; and the
// settings whose values name another file of the chain.
#include "edit/catalogue_offers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "edit/file_references.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

class CatalogueOffers : public ::testing::Test {
protected:
    // Loads the user guide start into `installation`, whose catalogue every test dereferences. The
    // ASSERT stops the test here if loading fails, before any null catalogue is used.
    void SetUp() override {
        tree.copySample();
        const Result<StartFile> start = startRun(tree.path("samples/projects/userguide/quilhtm.ini"),
                                                 installation, false, FixedKeys::AtLoad);
        ASSERT_TRUE(start.ok()) << start.message();
    }
    // On an unknown name this records a non-fatal failure naming the category and returns a
    // default CategoryChoice, so the rest of the test still runs.
    CategoryChoice category(const char* name) const {
        const Result<CategoryChoice> chosen = chooseCategory(*installation.catalogue, name);
        EXPECT_TRUE(chosen.ok()) << name;
        return chosen ? *chosen : CategoryChoice();
    }
    // Looks the section up as the reader matches names. It can return nullptr, which settingOffers
    // and valueOffers accept.
    const SectionInfo* record(const char* categoryName, const char* section) const {
        return sectionRecordOf(*installation.catalogue, category(categoryName), section);
    }

    TempTree tree{asInstallation};
    Installation installation;
};

// Exact, case-sensitive match on the offer's name; nullptr means the name was left out. The
// pointer points into `offers`, so it is valid only while that vector lives.
const NameOffer* named(const std::vector<NameOffer>& offers, const std::string& name) {
    const auto it =
        std::find_if(offers.begin(), offers.end(), [&](const NameOffer& o) { return o.name == name; });
    return it == offers.end() ? nullptr : &*it;
}

TEST_F(CatalogueOffers, SectionsOfACategoryForAnOutput) {
    struct Case {
        const char* category;
        char output;
        std::vector<std::string> offered, left;
    };
    // An output of 0 means no output is given, and the trace then prints "any". Under N,
    // CSSOptions is offered and WinHelpOptions is not; under H it is the other way round; with 0
    // both are offered. HTMLStyles and DebugTrace are left out in every row. UIText belongs to
    // Languages, so Configs never offers it.
    const Case cases[] = {
        // Withdrawn (HTMLStyles) and hidden from the manager (DebugTrace) for every output.
        {"Configs",
         'N',
         {"Options", "CSSOptions", "Search"},
         {"HTMLStyles", "DebugTrace", "WinHelpOptions", "Window"}},
        {"Configs", 'H', {"Options", "WinHelpOptions", "Window"}, {"CSSOptions", "HTMLStyles", "DebugTrace"}},
        {"Configs", 0, {"CSSOptions", "WinHelpOptions", "Window"}, {"HTMLStyles", "DebugTrace", "UIText"}},
        {"Languages", 'N', {"UIText", "Text"}, {"Options"}},
        {"ParaCharFormats", 'N', {"DefaultPara", "Char", "Para"}, {"Frame", "Options"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.category) + " " + (c.output ? std::string(1, c.output) : "any"));
        const std::vector<NameOffer> offers = sectionOffers(category(c.category), c.output);
        for (const std::string& name : c.offered)
            EXPECT_NE(named(offers, name), nullptr) << name;
        for (const std::string& name : c.left)
            EXPECT_EQ(named(offers, name), nullptr) << name;
    }
    const std::vector<NameOffer> configs = sectionOffers(category("Configs"), 'H');
    ASSERT_NE(named(configs, "Window"), nullptr);
    // Window is offered as a variable-name section and Options as a fixed one. Its help text comes
    // from the catalogue.
    EXPECT_TRUE(named(configs, "Window")->variableName);
    EXPECT_FALSE(named(configs, "Options")->variableName);
    EXPECT_EQ(named(configs, "Options")->help, "Choices that shape the whole conversion.");
    // Fixed names come before the fixed ends of variable names.
    const auto firstVariable =
        std::find_if(configs.begin(), configs.end(), [](const NameOffer& o) { return o.variableName; });
    // After the first variable-name offer, no fixed-name offer may follow. If there were no
    // variable offers, `firstVariable` would be end() and this check would pass without testing
    // anything, which is why the ASSERT on Window comes first.
    EXPECT_TRUE(
        std::none_of(firstVariable, configs.end(), [](const NameOffer& o) { return !o.variableName; }));
}

TEST_F(CatalogueOffers, SectionRecordsAsTheReaderMatchesThem) {
    // Lookup ignores case: "options" finds the record named Options. Unknown and empty names give
    // nullptr.
    ASSERT_NE(record("Configs", "options"), nullptr);
    EXPECT_EQ(record("Configs", "options")->name, "Options");
    EXPECT_EQ(record("Configs", "NoSuchSection"), nullptr);
    EXPECT_EQ(record("Configs", ""), nullptr);
    // A section whose name ends with a fixed end, and any paragraph format.
    ASSERT_NE(record("Configs", "MainWindow"), nullptr);
    // "MainWindow" maps to the variable-name record Window through its fixed end. In
    // ParaCharFormats any paragraph format name, here Heading1, maps to the Para record.
    EXPECT_EQ(record("Configs", "MainWindow")->name, "Window");
    ASSERT_NE(record("ParaCharFormats", "Heading1"), nullptr);
    EXPECT_EQ(record("ParaCharFormats", "Heading1")->name, "Para");
}

TEST_F(CatalogueOffers, SettingsOfASectionForAnOutput) {
    const SectionInfo* options = record("Configs", "Options");
    ASSERT_NE(options, nullptr);
    const std::vector<NameOffer> html = settingOffers(options, 'N');
    ASSERT_NE(named(html, "SplitFiles"), nullptr);
    // The setting's type, the help for the setting and the help for its type are three separate
    // fields, each with its own text.
    EXPECT_EQ(named(html, "SplitFiles")->type, "E:SplitLevel");
    EXPECT_EQ(named(html, "SplitFiles")->help, "Where the output is split into separate files.");
    EXPECT_EQ(named(html, "SplitFiles")->typeHelp, "Where the output is split into files.");
    // SplitFiles is read by the HTML outputs only; Encoding by the XML ones too.
    const std::vector<NameOffer> xml = settingOffers(options, 'D');
    // Output D drops SplitFiles but keeps Encoding and WriteReport, so which settings are offered
    // depends on the output.
    EXPECT_EQ(named(xml, "SplitFiles"), nullptr);
    EXPECT_NE(named(xml, "Encoding"), nullptr);
    EXPECT_NE(named(xml, "WriteReport"), nullptr);
    // With no output every setting of the section is offered, so the count equals the record's
    // settingCount. A null section gives no offers.
    EXPECT_EQ(settingOffers(options, 0).size(), static_cast<std::size_t>(options->settingCount));
    EXPECT_TRUE(settingOffers(nullptr, 'N').empty());
}

TEST_F(CatalogueOffers, ValuesOfAKey) {
    struct Case {
        const char* section;
        const char* key;
        std::vector<std::string> values;  // all of them, in order
        bool multiple;
    };
    const Case cases[] = {
        {"Options", "SplitFiles", {"None", "Heading1", "Heading2", "Topic"}, false},
        {"Options", "splitfiles", {"None", "Heading1", "Heading2", "Topic"}, false},
        {"Options", "MarkerTypes", {"Index", "Hypertext", "Conditional", "Topic", "Alias", "Keyword"}, true},
        // A variable key takes the section's values.
        {"Conditions", "Draft", {"Show", "Hide", "AsDocument"}, false},
        // A free value, and a key a section of fixed keys does not have.
        {"Options", "FileExtension", {}, false},
        {"Index", "IndexColumns", {}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.section) + " " + c.key);
        const ValueOffers offers = valueOffers(record("Configs", c.section), c.key);
        std::vector<std::string> values;
        for (const NameOffer& o : offers.values)
            values.push_back(o.name);
        EXPECT_EQ(values, c.values);
        // `multiple` is checked only where values exist, because for a free value or an unknown
        // key the test sets no expectation for it.
        if (!c.values.empty()) {
            EXPECT_EQ(offers.multiple, c.multiple);
        }
    }
    const ValueOffers markers = valueOffers(record("Configs", "Options"), "MarkerTypes");
    ASSERT_FALSE(markers.values.empty());
    // Each value carries its own help, and the values keep the catalogue's order, so MarkerTypes
    // starts with Index.
    EXPECT_EQ(markers.values.front().help, "Index entries.");
    // A null section record gives no values instead of failing.
    EXPECT_TRUE(valueOffers(nullptr, "SplitFiles").values.empty());
}

TEST(FileReferences, TheSettingsThatNameFilesAndWhereTheyLead) {
    // Section and key match regardless of case. `chainOf` holds the category letter of the chain
    // the named file joins: C, M or L in these rows.
    ASSERT_NE(fileReferenceOf("templates", "CONFIGS"), nullptr);
    EXPECT_EQ(fileReferenceOf("templates", "CONFIGS")->chainOf, 'C');
    EXPECT_EQ(fileReferenceOf("Macros", "MacroFile")->chainOf, 'M');
    EXPECT_EQ(fileReferenceOf("Setup", "LanguageText")->chainOf, 'L');
    // Configs counts as a file reference only under Templates, and Scope under Templates names no
    // file. The table holds exactly 12 references.
    EXPECT_EQ(fileReferenceOf("Options", "Configs"), nullptr);
    EXPECT_EQ(fileReferenceOf("Templates", "Scope"), nullptr);
    EXPECT_EQ(fileReferences().size(), 12u);

    // Spaces and tabs are trimmed around the name. "End", and "end" below, name no file and give
    // an empty result, as does an empty value.
    EXPECT_EQ(referencedName("  base.ini\t"), "base.ini");
    EXPECT_EQ(referencedName(" End "), "");
    EXPECT_EQ(referencedName(""), "");

    // The variable tpl is set only while `environment` lives, that is, for the rest of this test.
    const ScopedEnvironment environment{{"tpl", "/opt/templates"}};
    // Relative names resolve against the start file's folder: from /p/project/start.ini,
    // "..\tpl\base.ini" becomes /p/tpl/base.ini, and backslashes become separators. %tpl% is
    // replaced by the variable's value. The trailing space in "lang/text.ini " is dropped.
    EXPECT_EQ(toOpenPath(referencedPath("..\\tpl\\base.ini", "/p/project/start.ini")), "/p/tpl/base.ini");
    EXPECT_EQ(toOpenPath(referencedPath("%tpl%\\base.ini", "/p/project/start.ini")),
              "/opt/templates/base.ini");
    EXPECT_EQ(toOpenPath(referencedPath("lang/text.ini ", "/p/project/start.ini")),
              "/p/project/lang/text.ini");
    EXPECT_EQ(referencedPath("end", "/p/project/start.ini"), "");
}

}  // namespace
}  // namespace dudaz::testing
