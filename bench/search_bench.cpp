// Search over the generator's catalogue of 5,000 sections and its chain of 30
// files: building the index (once, when the search opens) and one query (a
// keystroke's). The catalogue and the chain are loaded once, outside both.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "edit/category_catalogue.h"
#include "edit/search.h"
#include "support/catgen.h"

namespace {

using namespace dudaz;

// Built once through loaded(). It writes a catalogue and a chain into a temporary folder, loads
// the catalogue, and makes one SearchCategory for each of the letters C, L, M, F, T, S and P that
// the catalogue maps to a category number. Only the 'C' category gets chain files attached.
struct Loaded {
    std::string folder;
    Catalogue catalogue;
    std::unique_ptr<CatalogueForCategory> configs;
    std::unique_ptr<CategoryLoad> load;
    std::vector<SearchCategory> categories;
    bool ok = false;

    Loaded() {
        std::string pattern = "/tmp/dudaz-search-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        folder = pattern;
        const std::string path = bench::writeCatalogue(folder + "/catalogue", bench::CatalogueShape{});
        const std::string start = bench::writeChain(folder + "/chain", bench::ChainShape{});
        // An early return leaves ok false, and the destructor still removes the folder.
        if (path.empty() || start.empty() || !loadCatalogue(catalogue, path)) return;
        loadCatalogueModel(catalogue, false, CatalogueScope(FixedKeys::AtLoad));
        for (const char letter : std::string("CLMFTSP")) {
            const int number = catalogue.categoryOfLetter(letter);
            if (number == 0) continue;
            SearchCategory c;
            // Falls back to the letter itself when the category has no name.
            c.name = catalogue.categoryNames.getName(number).value_or(std::string(1, letter));
            c.letter = letter;
            c.sections = catalogue.sectionCategory(number);
            c.suffixes = catalogue.suffixCategory(number);
            c.startFile = start;
            if (letter == 'C') {
                configs = std::make_unique<CatalogueForCategory>(catalogue, c.name, c.sections, c.suffixes);
                CategoryRequest request;
                request.startFile = start;
                request.letter = 'C';
                load = loadCategoryFiles(request, *configs);
                // c.load does not own what it points to; load is declared before categories, so it
                // is destroyed after them. configs in turn outlives load, which was built from it.
                c.load = load.get();
            }
            categories.push_back(std::move(c));
        }
        // The benchmarks skip unless the 'C' chain loaded with at least one file.
        ok = load && !load->empty();
    }
    ~Loaded() {
        std::error_code ec;
        if (!folder.empty()) std::filesystem::remove_all(folder, ec);
    }
};

Loaded& loaded() {
    // This static is built by whichever benchmark runs first, outside any timed loop, and its
    // destructor removes the folder at exit.
    static Loaded l;
    return l;
}

SearchIndex buildIndex(const Loaded& l) {
    SearchIndex index;
    for (const SearchCategory& c : l.categories)
        index.add(c);
    return index;
}

void buildSearchIndex(benchmark::State& state) {
    const Loaded& l = loaded();
    if (!l.ok) {
        state.SkipWithError("the generated catalogue or chain did not load");
        return;
    }
    std::size_t items = 0;
    // Each iteration builds a fresh index. Only the last iteration's size is kept and reported as
    // the "items" counter.
    for (auto _ : state) {
        SearchIndex index = buildIndex(l);
        items = index.size();
        benchmark::DoNotOptimize(items);
    }
    state.counters["items"] = static_cast<double>(items);
}
BENCHMARK(buildSearchIndex)->Unit(benchmark::kMillisecond);

// A query typed into the search field: a word of many names, a help-text
// word, two words, and a name met exactly.
void searchQuery(benchmark::State& state, const char* text) {
    const Loaded& l = loaded();
    if (!l.ok) {
        state.SkipWithError("the generated catalogue or chain did not load");
        return;
    }
    // Built once for the whole process and shared by all four captured queries. The first of them
    // to run pays for the build, outside its timed loop.
    static const SearchIndex index = buildIndex(l);
    std::size_t found = 0;
    for (auto _ : state) {
        // The second argument caps the results at 50.
        const std::vector<SearchResult> results = index.query(text, 50);
        found = results.size();
        benchmark::DoNotOptimize(found);
    }
    // This is checked after timing: a query that finds nothing marks the run as an error instead
    // of reporting an empty search as fast.
    if (found == 0) state.SkipWithError("the query found nothing");
    state.counters["results"] = static_cast<double>(found);
}
BENCHMARK_CAPTURE(searchQuery, name_prefix, "key1")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchQuery, help_text, "help 1234.5")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchQuery, exact_section, "Sect12")->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(searchQuery, enumeration_value, "value3")->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
