/*
 * Checks the search index against a generated catalogue and a generated chain of files.
 * SetUpTestSuite runs once for the whole fixture. It writes both into a temporary tree, loads the
 * catalogue and adds one SearchCategory for each of the letters C, L, M, F, T, S and P. Only
 * Configs ('C') also gets its chain of files loaded and attached. The tests share that index
 * through the static pointers: they check the first hit of each query, follow one hit through the
 * selection steps to a chosen setting, and check ranking and the result limit. TearDownTestSuite
 * frees everything in reverse order of creation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catgen.h"
#include "chain/category_files.h"
#include "edit/category_catalogue.h"
#include "edit/search.h"
#include "edit/selection.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// The generator's catalogue (sections SectN, suffixes SfxN, keys KeyK with
// help "Help N.K", enumerations of ValueV) in full, and its chain of Configs
// files (sections Sect0 .. of keys KeyK and FnKey) loaded as Configs.
class GeneratedSearch : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        tree = new TempTree;
        const std::string path = bench::writeCatalogue(tree->path("catalogue"), bench::CatalogueShape{});
        start = bench::writeChain(tree->path("chain"), bench::ChainShape{});
        catalogue = new Catalogue;
        ASSERT_TRUE(loadCatalogue(*catalogue, path));
        loadCatalogueModel(*catalogue, false, CatalogueScope(FixedKeys::AtLoad));
        index = new SearchIndex;
        for (const char letter : std::string("CLMFTSP")) {
            // A letter without a category gives 0, so every letter listed must exist in the
            // generated catalogue.
            const int number = catalogue->categoryOfLetter(letter);
            ASSERT_NE(number, 0) << letter;
            SearchCategory c;
            c.name = catalogue->categoryNames.getName(number).value_or(std::string());
            c.letter = letter;
            c.sections = catalogue->sectionCategory(number);
            c.suffixes = catalogue->suffixCategory(number);
            c.startFile = start;
            // Only Configs gets files, so only its hits can be in the chain and carry a file
            // location; the other categories are searched from the catalogue alone.
            if (letter == 'C') {
                configs = new CatalogueForCategory(*catalogue, c.name, c.sections, c.suffixes);
                CategoryRequest request;
                request.startFile = start;
                request.letter = 'C';
                // release takes the load out of its unique_ptr. The index keeps a raw pointer to
                // it, so it is freed by hand, after the index.
                load = loadCategoryFiles(request, *configs).release();
                ASSERT_FALSE(load->empty());
                c.load = load;
            }
            index->add(c);
        }
    }
    static void TearDownTestSuite() {
        // The index goes first because it holds the load pointer; the load goes before the
        // catalogue model it was loaded through.
        delete index;
        delete load;
        delete configs;
        delete catalogue;
        delete tree;
    }
    static inline TempTree* tree = nullptr;
    static inline std::string start;
    static inline Catalogue* catalogue = nullptr;
    static inline CatalogueForCategory* configs = nullptr;
    static inline CategoryLoad* load = nullptr;
    static inline SearchIndex* index = nullptr;
};

TEST_F(GeneratedSearch, FirstResultOfEachQuery) {
    struct Case {
        const char* query;
        const char* section;
        const char* setting;
        SearchMatch match;
        ActionCode action;
    };
    // Configs holds every ninth section (Sect0, Sect9, ...); the chain has
    // the first few hundred, in every file.
    const Case cases[] = {
        {"Sect18", "Sect18", "", SearchMatch::ExactName, ActionCode::EditSect},
        {"sect 18", "Sect18", "", SearchMatch::ExactName, ActionCode::EditSect},
        {"SECT4500", "Sect4500", "", SearchMatch::ExactName, ActionCode::AddSect},
        {"Sfx9", "Sfx9", "", SearchMatch::ExactName, ActionCode::AddVNSect},
        // A key of the files that the catalogue does not know.
        {"F7Key", "Sect0", "F7Key", SearchMatch::ExactName, ActionCode::EditSet},
        {"f7", "Sect0", "F7Key", SearchMatch::NamePrefix, ActionCode::EditSet},
        {"help 4500.3", "Sect4500", "Key3", SearchMatch::Text, ActionCode::AddSet},
        // An allowed value: the keys of an enumeration.
        {"value3", "Sect0", "Key3", SearchMatch::Text, ActionCode::EditSet},
    };
    for (const Case& c : cases) {
        // A limit of 5 is asked for, though only the best hit is checked.
        const std::vector<SearchResult> results = index->query(c.query, 5);
        ASSERT_FALSE(results.empty()) << c.query;
        const SearchResult& r = results.front();
        EXPECT_EQ(r.category, "Configs") << c.query;
        EXPECT_EQ(r.section, c.section) << c.query;
        EXPECT_EQ(r.setting, c.setting) << c.query;
        EXPECT_EQ(r.match, c.match) << c.query;
        EXPECT_EQ(r.action, c.action) << c.query;
        // Editing actions are proposed only for items the chain holds, and exactly those results
        // carry where, the file location.
        const bool edit = c.action == ActionCode::EditSect || c.action == ActionCode::EditSet;
        EXPECT_EQ(r.inChain, edit) << c.query;
        EXPECT_EQ(r.where.has_value(), edit) << c.query;
    }
    // An unknown name and a query of blanks both find nothing.
    EXPECT_TRUE(index->query("nosuchname").empty());
    EXPECT_TRUE(index->query("   ").empty());
}

TEST_F(GeneratedSearch, NamesTheWinningFileAndLeadsToASelection) {
    const std::vector<SearchResult> results = index->query("F7Key", 1);
    ASSERT_EQ(results.size(), 1u);
    const SearchResult& r = results.front();
    ASSERT_TRUE(r.where);
    // F7Key exists only in file 7 of the chain, so that file's name and value are reported.
    EXPECT_EQ(r.where->iniName, "chain07");
    EXPECT_EQ(r.where->value, "only in file 7");
    EXPECT_GT(r.where->line, 0);

    Result<Selection> s = selectionOf(r);
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(s->action, ActionCode::EditSet);
    EXPECT_EQ(s->load, load);
    EXPECT_EQ(s->categoryLetter, 'C');
    const Result<NamedSection> named =
        sectionNamed(*s, r.section, [](std::string_view) -> const SectionInfo* { return nullptr; });
    ASSERT_TRUE(named) << named.message();
    SectionChoice choice;
    // entry points into named, which has to outlive chooseSection.
    choice.entry = &named->entry;
    choice.current = named->current;
    s = chooseSection(*s, choice);
    ASSERT_TRUE(s) << s.message();
    s = chooseSettingNamed(*s, r.setting, {});
    ASSERT_TRUE(s) << s.message();
    EXPECT_EQ(s->setting, "F7Key");
}

TEST_F(GeneratedSearch, ResultsAreRankedAndLimited) {
    const std::vector<SearchResult> all = index->query("key1");
    ASSERT_GT(all.size(), 10u);
    for (std::size_t i = 1; i < all.size(); ++i)
        EXPECT_LE(all[i - 1].match, all[i].match) << i;
    // The files' items before the catalogue's at the same match.
    EXPECT_TRUE(all.front().inChain);
    EXPECT_EQ(all.front().setting, "Key1");
    const std::vector<SearchResult> three = index->query("key1", 3);
    ASSERT_EQ(three.size(), 3u);
    for (std::size_t i = 0; i < three.size(); ++i) {
        // A limit cuts the full ranked list rather than ranking anew, so the three match the first
        // three of all.
        EXPECT_EQ(three[i].section, all[i].section);
        EXPECT_EQ(three[i].setting, all[i].setting);
    }
}

}  // namespace
}  // namespace dudaz::testing
