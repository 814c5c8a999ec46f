// dudazcli as whole processes (start, installation, catalogue, chain, output)
// on the generated catalogue (5,000 sections) and the generated chain of 30
// files (100,000 lines), and on a chain twice as long to show how it grows:
// lint of the whole chain, and explain of one setting.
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
#include <string>
#include <vector>

#include "support/catgen.h"

extern char** environ;

namespace {

class Installation {
public:
    bool ok() const { return generated_.ok(); }
    const std::string& root() const { return generated_.root(); }
    /// The start file of a chain of `files` files holding files * 3,333 lines.
    const std::string& chain(int files) {
        auto it = chains_.find(files);
        if (it != chains_.end()) return it->second;
        const dudaz::bench::ChainShape shape{files, files * 100000 / 30, 10};
        return chains_[files] = generated_.writeChain("chain" + std::to_string(files), shape);
    }

private:
    dudaz::bench::GeneratedInstallation generated_{"clibench"};
    std::map<int, std::string> chains_;
};

Installation& installation() {
    static Installation i;
    return i;
}

// Runs dudazcli with the arguments, its output to /dev/null; the exit status
// or -1.
int runCli(const std::vector<std::string>& args) {
    std::vector<std::string> argv = {DUDAZCLI_PATH};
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

// CPU seconds (user and system) of the waited-for children so far: on a
// shared machine the wall clock also counts the time other programs run.
double childCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool prepare(benchmark::State& state, std::string& start) {
    Installation& i = installation();
    if (!i.ok()) {
        state.SkipWithError("cannot write the catalogue");
        return false;
    }
    ::setenv("tesselhome", i.root().c_str(), 1);
    start = i.chain(static_cast<int>(state.range(0)));
    if (start.empty()) {
        state.SkipWithError("cannot write the chain");
        return false;
    }
    return true;
}

// range(0): files in the chain (30: 100,000 lines; 60: 200,000 lines).
void lintProcess(benchmark::State& state) {
    std::string start;
    if (!prepare(state, start)) return;
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        // 1: findings (the generated sections are unknown to the catalogue).
        const int status = runCli({"lint", start});
        if (status != 0 && status != 1) {
            state.SkipWithError("dudazcli lint failed");
            return;
        }
    }
    state.counters["lines"] = static_cast<double>(state.range(0)) * 100000 / 30;
    state.counters["child_cpu_ms"] =
        benchmark::Counter((childCpuSeconds() - cpuBefore) * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(lintProcess)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

void explainProcess(benchmark::State& state) {
    std::string start;
    if (!prepare(state, start)) return;
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        if (runCli({"explain", start, "Sect7", "Key3"}) != 0) {
            state.SkipWithError("dudazcli explain failed");
            return;
        }
    }
    state.counters["lines"] = static_cast<double>(state.range(0)) * 100000 / 30;
    state.counters["child_cpu_ms"] =
        benchmark::Counter((childCpuSeconds() - cpuBefore) * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(explainProcess)->Arg(30)->Arg(60)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
