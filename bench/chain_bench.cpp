// Building an ini chain of 30 linked files (100,000 lines in all), and
// look-ups through its head.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "chain/chain.h"
#include "support/catgen.h"

namespace {

// Default chain shape, shared by the chain written to disk, the probe names and the completeness
// check in chainLookups.
const dudaz::bench::ChainShape kShape{};

class GeneratedChain {
public:
    GeneratedChain() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dudaz-chainbench-XXXXXX").string();
        // mkdtemp fills in the XXXXXX in place; if it fails, root_ and start_ stay empty and both
        // benchmarks skip with an error.
        if (char* made = ::mkdtemp(pattern.data())) root_ = made;
        if (!root_.empty()) start_ = dudaz::bench::writeChain(root_, kShape);
    }
    ~GeneratedChain() {
        std::error_code ignored;
        if (!root_.empty()) std::filesystem::remove_all(root_, ignored);
    }
    const std::string& start() const { return start_; }

private:
    std::string root_, start_;
};

// A function-local static, so the chain is written once, on first use, and shared by both
// benchmarks; its folder is removed when the program ends.
GeneratedChain& generated() {
    static GeneratedChain g;
    return g;
}

void buildChainBench(benchmark::State& state) {
    const std::string& start = generated().start();
    if (start.empty()) {
        state.SkipWithError("cannot write the chain");
        return;
    }
    int files = 0;
    // Each iteration makes a new reader, so the timed work includes reading every file of the
    // chain again.
    for (auto _ : state) {
        dudaz::DCirfile reader(start);
        dudaz::DCirfile* head = dudaz::buildChain(reader, "Templates", "Configs", true);
        files = reader.chainLists->count;
        benchmark::DoNotOptimize(head);
    }
    state.counters["files"] = files;
}
BENCHMARK(buildChainBench)->Unit(benchmark::kMillisecond);

// 10,000 look-ups (findSection + findKey + valueText) per iteration.
void chainLookups(benchmark::State& state) {
    const std::string& start = generated().start();
    dudaz::DCirfile reader(start);
    dudaz::DCirfile* head = dudaz::buildChain(reader, "Templates", "Configs", true);
    // A short chain skips the benchmark, so it never times look-ups against fewer files than
    // kShape.files.
    if (reader.chainLists->count != kShape.files) {
        state.SkipWithError("the chain is incomplete");
        return;
    }
    // The probe names are built before the timed loop, so their string building is not measured.
    std::vector<std::pair<std::string, std::string>> probes;
    for (int i = 0; i < 10000; ++i)
        probes.emplace_back(dudaz::bench::chainProbeSection(kShape, i),
                            dudaz::bench::chainProbeKey(kShape, i));
    std::size_t found = 0;
    for (auto _ : state) {
        found = 0;
        for (const auto& [section, key] : probes)
            if (head->findSection(section) && head->findKey(key) && head->valueText()) ++found;
        benchmark::DoNotOptimize(found);
    }
    state.counters["found"] = static_cast<double>(found);
}
BENCHMARK(chainLookups)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
