// Loading the settings catalogue: a generated 5,000-section catalogue with
// 60,000 fixed-key settings, and the same at 2x and 4x to show the growth.
// Beside the parse of the text: the load from its compiled form, a rebuild
// (parse and compiled form written), the floor (the catalogue's bytes read),
// and the same as whole processes started as a user starts a program.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"
#include "catalogue/catalogue_cache.h"
#include "catalogue/compiled.h"
#include "support/catgen.h"

extern char** environ;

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

// ---- the compiled form, in the process

// A cache folder of its own beside the generated catalogue.
std::string cacheFolder() {
    static const std::string folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "dudaz-catcache-XXXXXX").string();
        char* made = ::mkdtemp(pattern.data());
        return made ? std::string(made) + "/catalogue" : std::string();
    }();
    return folder;
}

// The catalogue file's bytes read whole: the floor under every load.
std::size_t readWholeFile(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return 0;
    std::string bytes(static_cast<std::size_t>(std::filesystem::file_size(path)), '\0');
    std::size_t done = 0;
    for (ssize_t n; done < bytes.size() && (n = ::read(fd, bytes.data() + done, bytes.size() - done)) > 0;)
        done += static_cast<std::size_t>(n);
    ::close(fd);
    benchmark::DoNotOptimize(bytes.data());
    return done;
}

void readFloor(benchmark::State& state) {
    const std::string& path = generated().path(1);
    std::size_t bytes = 0;
    for (auto _ : state)
        bytes = readWholeFile(path);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes));
}
BENCHMARK(readFloor)->Unit(benchmark::kMillisecond);

// One load through the cache folder, kept as the program keeps its catalogue.
bool loadThroughCache(std::vector<std::unique_ptr<dudaz::Catalogue>>& kept, dudaz::CatalogueOrigin expected,
                      const dudaz::CatalogueScope& scope = {}) {
    auto owned = std::make_unique<dudaz::Catalogue>();
    dudaz::CachedCatalogueLoad load(cacheFolder());
    if (!load.open(*owned, generated().path(1), false, scope)) return false;
    load.finish(*owned);
    kept.push_back(std::move(owned));
    return load.origin() == expected;
}

// range(0): 0 every section; 1 one section's records (on demand).
void compiledLoad(benchmark::State& state) {
    std::vector<std::unique_ptr<dudaz::Catalogue>> kept;
    const dudaz::CatalogueScope scope = state.range(0) == 0
                                            ? dudaz::CatalogueScope()
                                            : dudaz::CatalogueScope(dudaz::FixedKeys::OnDemand, "Sect7");
    (void)loadThroughCache(kept, dudaz::CatalogueOrigin::Rebuilt);  // the compiled form is there
    for (auto _ : state) {
        if (!loadThroughCache(kept, dudaz::CatalogueOrigin::Compiled, scope)) {
            state.SkipWithError("the compiled form was not used");
            return;
        }
    }
    const std::string file = dudaz::compiledCataloguePath(cacheFolder(), generated().path(1), false);
    state.counters["compiled_MB"] = static_cast<double>(std::filesystem::file_size(file)) / 1e6;
}
BENCHMARK(compiledLoad)->ArgName("oneSection")->Arg(0)->Arg(1)->Iterations(16)->Unit(benchmark::kMillisecond);

// The compiled bytes, already in memory, made into the model.
void compiledDecode(benchmark::State& state) {
    std::vector<std::unique_ptr<dudaz::Catalogue>> kept;
    (void)loadThroughCache(kept, dudaz::CatalogueOrigin::Rebuilt);
    std::ifstream in(dudaz::compiledCataloguePath(cacheFolder(), generated().path(1), false),
                     std::ios::binary);
    const auto bytes = std::make_shared<const std::string>(std::istreambuf_iterator<char>(in),
                                                           std::istreambuf_iterator<char>());
    for (auto _ : state) {
        auto owned = std::make_unique<dudaz::Catalogue>();
        if (!dudaz::loadCompiledCatalogue(*owned, bytes, *bytes)) {
            state.SkipWithError("the compiled form was refused");
            return;
        }
        kept.push_back(std::move(owned));
    }
}
BENCHMARK(compiledDecode)->Iterations(16)->Unit(benchmark::kMillisecond);

// No valid compiled form: the text parsed, the form made, written and read.
void rebuild(benchmark::State& state) {
    std::vector<std::unique_ptr<dudaz::Catalogue>> kept;
    const std::string file = dudaz::compiledCataloguePath(cacheFolder(), generated().path(1), false);
    for (auto _ : state) {
        state.PauseTiming();
        std::filesystem::remove(file);
        state.ResumeTiming();
        if (!loadThroughCache(kept, dudaz::CatalogueOrigin::Rebuilt)) {
            state.SkipWithError("not rebuilt");
            return;
        }
    }
}
BENCHMARK(rebuild)->Iterations(8)->Unit(benchmark::kMillisecond);

// ---- whole processes

// Runs bench/tools/catalogue_load with the arguments; its exit status or -1.
int runTool(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {CATALOGUE_LOAD_PATH};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> argp;
    for (std::string& a : argv)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    pid_t child = 0;
    const int failed = posix_spawn(&child, argp[0], &actions, nullptr, argp.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (failed) return -1;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

double childCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// The generated installation (its manager settings keep the log off) and a
// cache folder of the processes' own.
dudaz::bench::GeneratedInstallation& installation() {
    static dudaz::bench::GeneratedInstallation i("catprocess");
    return i;
}

// range(0): 0 the floor (the catalogue's bytes read), 1 the compiled form
// through openInstallation, 2 the same for one section, 3 a rebuild each
// start, 4 the text parsed.
void catalogueProcess(benchmark::State& state) {
    if (!installation().ok()) {
        state.SkipWithError("cannot write the installation");
        return;
    }
    const std::string cache = installation().root() + "/user-cache";
    ::setenv("tesselhome", installation().root().c_str(), 1);
    ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
    ::setenv("XDG_STATE_HOME", (installation().root() + "/user-state").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (installation().root() + "/user-config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (installation().root() + "/user-data").c_str(), 1);
    const int mode = static_cast<int>(state.range(0));
    std::vector<std::string> args;
    switch (mode) {
    case 0:
        args = {"read"};
        break;
    case 1:
        args = {"open"};
        break;
    case 2:
        args = {"open", "Sect7"};
        break;
    case 3:
        args = {"open"};
        break;
    default:
        args = {"text"};
        break;
    }
    if (runTool({"open"}) != 0) {  // the compiled form is there
        state.SkipWithError("catalogue_load failed");
        return;
    }
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        if (mode == 3) {
            state.PauseTiming();
            std::filesystem::remove_all(cache);
            state.ResumeTiming();
        }
        if (runTool(args) != 0) {
            state.SkipWithError("catalogue_load failed");
            return;
        }
    }
    state.counters["child_cpu_ms"] =
        benchmark::Counter((childCpuSeconds() - cpuBefore) * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(catalogueProcess)->ArgName("mode")->DenseRange(0, 4)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
