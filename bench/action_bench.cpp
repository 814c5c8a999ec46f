// "Apply action" on the generated catalogue (5,000 sections) and a generated
// chain of configuration files: loading the category's files, collecting the
// candidates and filling the Section list through the fake surface, with
// each loader, for the chain of 30 files (100,000 lines) and for one twice
// as long.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "catalogue/catalogue.h"
#include "services/manager_settings.h"
#include "support/catgen.h"
#include "support/fake_surface.h"
#include "wizard/pages/action_page.h"
#include "wizard/pages/category_page.h"

namespace {

using namespace dudaz;

class Generated {
public:
    Generated() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dudaz-actionbench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) root_ = made;
        if (root_.empty()) return;
        const std::string path = bench::writeCatalogue(root_ + "/catalogue", bench::CatalogueShape{});
        if (!path.empty() && loadCatalogue(catalogue_, path)) loadCatalogueModel(catalogue_, false);
    }
    ~Generated() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    const Catalogue& catalogue() const { return catalogue_; }
    /// The start file of a chain of `files` files holding files * 3,333 lines.
    const std::string& chain(int files) {
        auto it = chains_.find(files);
        if (it != chains_.end()) return it->second;
        const bench::ChainShape shape{files, files * 100000 / 30, 10};
        return chains_[files] = bench::writeChain(root_ + "/chain" + std::to_string(files), shape);
    }

private:
    std::string root_;
    Catalogue catalogue_;
    std::map<int, std::string> chains_;
};

Generated& generated() {
    static Generated g;
    return g;
}

// range(0): files in the chain; range(1): 1 all-files loader, 0 chain loader.
void applyActionBench(benchmark::State& state) {
    Generated& g = generated();
    const std::optional<std::string> start = g.chain(static_cast<int>(state.range(0)));
    if (start->empty() || !g.catalogue().complete()) {
        state.SkipWithError("cannot write the catalogue or the chain");
        return;
    }

    dudaz::testing::FakeSurface surface;
    WizardState st;
    HelpTopics topics;
    CategoryTreeIndex tree;
    ManagerSettings settings;
    settings.getAllInis = state.range(1) != 0;
    settings.logIniChains = false;
    std::shared_ptr<const CategoryLoad> load;

    // The Configs type, applied as the Category page does; then "Edit full
    // section content", which lists every section of the files.
    CategoryPage categories{surface, st, topics.category, g.catalogue(), tree, false};
    fillCategoryControls(categories);
    if (!applySelections(categories)) {
        state.SkipWithError("no category");
        return;
    }
    ActionPage page{surface, st, topics, g.catalogue(), settings, start, load, false, nullptr};
    surface.setEventSink([&page](const UiEvent& e) {
        if (e.kind == UiEventKind::ListItemSelected && e.id == id::SectionList) describeSection(page, e.row);
        return true;
    });
    st.selection.action = ActionCode::EditSect;
    setAction(page, true);

    for (auto _ : state) {
        applyAction(page);
        benchmark::DoNotOptimize(st.sectionEntries.data());
    }
    state.counters["files"] = load ? static_cast<double>(load->categoryFiles().size()) : 0;
    state.counters["sections"] = load ? static_cast<double>(load->currentSections().size()) : 0;
    state.counters["rows"] = surface.listRowCount(id::SectionList);
}
BENCHMARK(applyActionBench)
    ->ArgNames({"files", "allInis"})
    ->Args({30, 1})
    ->Args({30, 0})
    ->Args({60, 1})
    ->Args({60, 0})
    ->Unit(benchmark::kMillisecond);

}  // namespace
BENCHMARK_MAIN();
