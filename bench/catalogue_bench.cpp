// Loading the settings catalogue: a generated 5,000-section catalogue with
// 60,000 fixed-key settings, and the same at 2x and 4x to show the growth.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "support/catgen.h"

namespace {

class Generated {
public:
    ~Generated() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    // The catalogue of a scale, written on first use.
    const std::string& path(int scale) {
        if (root_.empty()) {
            std::string pattern = (std::filesystem::temp_directory_path() / "dudaz-catbench-XXXXXX").string();
            if (char* made = ::mkdtemp(pattern.data())) root_ = made;
        }
        auto it = paths_.find(scale);
        if (it == paths_.end())
            it = paths_
                     .emplace(scale, dudaz::bench::writeCatalogue(root_ + "/x" + std::to_string(scale),
                                                                  dudaz::bench::scaledShape(scale)))
                     .first;
        return it->second;
    }

private:
    std::string root_;
    std::map<int, std::string> paths_;
};

Generated& generated() {
    static Generated g;
    return g;
}

void loadCatalogueBench(benchmark::State& state) {
    const int scale = static_cast<int>(state.range(0));
    const bool checkAlias = state.range(1) != 0;
    const std::string& path = generated().path(scale);
    if (path.empty()) {
        state.SkipWithError("cannot write the catalogue");
        return;
    }
    std::size_t sections = 0, settings = 0, bytes = std::filesystem::file_size(path);
    // The program loads its catalogue once and keeps it; so does each
    // iteration here, so that every load builds on fresh memory as at start-up
    // (tearing a catalogue down between loads would leave the allocator
    // merging freed blocks inside the next load). Freed after the run.
    std::vector<std::unique_ptr<dudaz::Catalogue>> kept;
    for (auto _ : state) {
        auto owned = std::make_unique<dudaz::Catalogue>();
        dudaz::Catalogue& cat = *owned;
        if (!dudaz::loadCatalogue(cat, path)) {
            state.SkipWithError("cannot load the catalogue");
            return;
        }
        dudaz::loadCatalogueModel(cat, checkAlias);
        sections = cat.sectionNameIndex.count();
        settings = 0;
        for (int n = 1; n <= 10; ++n) {
            const dudaz::CategoryInfo* c = cat.sectionCategory(n);
            for (int i = 1; i <= c->count; ++i)
                settings += static_cast<std::size_t>(c->entry(i)->settingCount);
        }
        benchmark::DoNotOptimize(settings);
        kept.push_back(std::move(owned));
    }
    state.counters["sections"] = static_cast<double>(sections);
    state.counters["settings"] = static_cast<double>(settings);
    state.counters["MB"] = static_cast<double>(bytes) / 1e6;
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
// Iterations fixed so that the kept catalogues stay near 300 MB per run.
BENCHMARK(loadCatalogueBench)
    ->ArgNames({"scale", "checkAlias"})
    ->Args({1, 0})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(loadCatalogueBench)
    ->ArgNames({"scale", "checkAlias"})
    ->Args({1, 1})
    ->Iterations(8)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(loadCatalogueBench)
    ->ArgNames({"scale", "checkAlias"})
    ->Args({2, 0})
    ->Iterations(4)
    ->Unit(benchmark::kMillisecond);
BENCHMARK(loadCatalogueBench)
    ->ArgNames({"scale", "checkAlias"})
    ->Args({4, 0})
    ->Iterations(2)
    ->Unit(benchmark::kMillisecond);

// Finding a section's records by name once the model is built.
void findSectionByName(benchmark::State& state) {
    const std::string& path = generated().path(1);
    dudaz::Catalogue cat;
    if (!dudaz::loadCatalogue(cat, path)) {
        state.SkipWithError("cannot load the catalogue");
        return;
    }
    dudaz::loadCatalogueModel(cat, false);
    const std::size_t count = cat.sectionNameIndex.count();
    if (count == 0) {
        state.SkipWithError("no sections");
        return;
    }
    std::size_t i = 0;
    for (auto _ : state) {
        const std::string name = "sect" + std::to_string((i++ * 7919) % count);
        benchmark::DoNotOptimize(cat.sectionsNamed(name));
    }
}
BENCHMARK(findSectionByName);

}  // namespace

BENCHMARK_MAIN();
