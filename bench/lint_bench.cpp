// Lint in the process, as a long-running editor service runs it, on the
// generated catalogue (5,000 sections) and chain (30 files, 100,000 lines):
// the whole chain, against one file of it checked after a one-line change
// in its open text, with only the categories that load that file.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/file_io.h"
#include "base/open_texts.h"
#include "base/platform.h"
#include "edit/lint.h"
#include "support/catgen.h"

namespace {

struct Fixture {
    Fixture() {
        startPath = generated.writeChain("chain");
        if (startPath.empty()) return;
        ::setenv("tesselhome", generated.root().c_str(), 1);
        const dudaz::Result<dudaz::StartFile> started =
            dudaz::startRun(startPath, installation, false, dudaz::FixedKeys::AtLoad);
        if (!started) return;
        start = std::make_unique<dudaz::StartFile>(*started);
        categories = dudaz::allFileCategories(*installation.catalogue);
        ok = true;
    }
    dudaz::bench::GeneratedInstallation generated{"lintbench"};
    std::string startPath;
    dudaz::Installation installation;
    std::unique_ptr<dudaz::StartFile> start;
    std::vector<dudaz::CategoryChoice> categories;
    bool ok = false;
};

Fixture& fixture() {
    static Fixture f;
    return f;
}

void lintWholeChain(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("cannot write or open the generated installation");
        return;
    }
    std::size_t findings = 0;
    for (auto _ : state) {
        const dudaz::LintRun run = dudaz::lintChain(f.installation, *f.start, f.categories, true);
        findings = run.findings.size();
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(lintWholeChain)->Unit(benchmark::kMillisecond);

// range(0): 0 the start file (the first of the chain), 1 the last file.
void lintOneChangedFile(benchmark::State& state) {
    Fixture& f = fixture();
    if (!f.ok) {
        state.SkipWithError("cannot write or open the generated installation");
        return;
    }
    const dudaz::LintRun whole = dudaz::lintChain(f.installation, *f.start, f.categories, true);
    std::string file = f.startPath;
    if (state.range(0) == 1 && !whole.loads.empty())
        file = whole.loads.front().load->categoryFiles().back()->path;
    const std::vector<dudaz::CategoryChoice> holding = whole.categoriesLoading(file);
    std::string text;
    dudaz::readWhole(dudaz::toOpenPath(file), text);
    // One line changed: a key of the file's first section gets a new value.
    const std::size_t eq = text.find('=', text.find("\n[Sect"));
    if (eq != std::string::npos) text.insert(eq + 1, "changed ");
    dudaz::OpenTexts texts;
    texts.set(file, std::make_shared<const std::string>(text));
    const dudaz::ScopedOpenTexts scope(texts);
    // The start file's bytes travel with it: an edit to it is read again.
    const dudaz::Result<dudaz::StartFile> start = dudaz::resolveStartFile(f.startPath);
    if (!start) {
        state.SkipWithError("cannot read the start file");
        return;
    }
    std::size_t findings = 0;
    for (auto _ : state) {
        const dudaz::LintRun run = dudaz::lintChain(f.installation, *start, holding, false, {file});
        findings = run.findings.size();
    }
    state.counters["findings"] = static_cast<double>(findings);
}
BENCHMARK(lintOneChangedFile)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
