// dudazcli as whole processes (start, installation, catalogue, chain, output)
// on the generated catalogue (5,000 sections) and the generated chain of 30
// files (100,000 lines), and on a chain twice as long to show how it grows:
// lint of the whole chain, explain of one setting, and one scripted change
// (EditSet of one value) on the chain's 59 KB start file and on a 10 MB
// start file at the head of the same chain. Beside them the floors: starting
// a process that does nothing, and replacing the start file the way a change
// replaces it (read, write a new file beside it, flush it to the disk,
// rename it over), both spawned the same way.
//
// The children get a cache folder ($XDG_CACHE_HOME) and a state folder
// ($XDG_STATE_HOME, where the journal of changes goes) of the benchmark's
// own: whatever a run leaves in the cache (the compiled catalogue) is there
// for the next, as it is for a user who runs the program again, and the
// user's own folders are left alone.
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

    /// A start file of about `megabytes` MB beside the 30-file chain's start
    /// file, at the head of the same chain: that file with more sections.
    const std::string& bigStart(int megabytes) {
        auto it = bigStarts_.find(megabytes);
        if (it != bigStarts_.end()) return it->second;
        std::string& made = bigStarts_[megabytes];
        const std::string& start = chain(30);
        if (start.empty()) return made;
        std::ifstream in(start, std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (!in && !in.eof()) return made;
        const std::size_t wanted = static_cast<std::size_t>(megabytes) << 20;
        for (int section = 0; text.size() < wanted; ++section) {
            text += "[Extra" + std::to_string(section) + "]\r\n";
            for (int key = 0; key < 10; ++key)
                text += "Key" + std::to_string(key) + "=value " + std::to_string(section) + "." +
                        std::to_string(key) + "\r\n";
        }
        const std::string path =
            std::filesystem::path(start).parent_path() / ("big" + std::to_string(megabytes) + "mb.ini");
        std::ofstream out(path, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (out.flush()) made = path;
        return made;
    }

private:
    dudaz::bench::GeneratedInstallation generated_{"clibench"};
    std::map<int, std::string> chains_;
    std::map<int, std::string> bigStarts_;
};

Installation& installation() {
    static Installation i;
    return i;
}

// The cache and state folders of the children, made once: the benchmark's
// own, kept for the whole run.
void useOwnFolders() {
    static const bool made = [] {
        std::string folder = (std::filesystem::temp_directory_path() / "dudaz-clibench-xdg-XXXXXX").string();
        if (!::mkdtemp(folder.data())) return false;
        const std::string cache = folder + "/cache";
        const std::string state = folder + "/state";
        std::filesystem::create_directories(cache);
        std::filesystem::create_directories(state);
        ::setenv("XDG_CACHE_HOME", cache.c_str(), 1);
        ::setenv("XDG_STATE_HOME", state.c_str(), 1);
        return true;
    }();
    static_cast<void>(made);
}

// Runs a program with the arguments, its output to /dev/null; the exit
// status or -1.
int runProgram(const char* program, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {program};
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

// The dudazcli measured: the one built beside the benchmark, or another
// build named by DUDAZCLI_BENCH_PROGRAM (to set two builds side by side).
const char* cliProgram() {
    const char* other = std::getenv("DUDAZCLI_BENCH_PROGRAM");
    return other && *other ? other : DUDAZCLI_PATH;
}

int runCli(const std::vector<std::string>& args) { return runProgram(cliProgram(), args); }

// CPU seconds (user and system) of the waited-for children so far: on a
// shared machine the wall clock also counts the time other programs run.
double childCpuSeconds() {
    rusage usage{};
    ::getrusage(RUSAGE_CHILDREN, &usage);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

bool prepare(benchmark::State& state, std::string& start, int files) {
    Installation& i = installation();
    if (!i.ok()) {
        state.SkipWithError("cannot write the catalogue");
        return false;
    }
    ::setenv("tesselhome", i.root().c_str(), 1);
    useOwnFolders();
    start = i.chain(files);
    if (start.empty()) {
        state.SkipWithError("cannot write the chain");
        return false;
    }
    return true;
}

// range(0): files in the chain (30: 100,000 lines; 60: 200,000 lines).
void lintProcess(benchmark::State& state) {
    std::string start;
    if (!prepare(state, start, static_cast<int>(state.range(0)))) return;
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
    if (!prepare(state, start, static_cast<int>(state.range(0)))) return;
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

// The children's CPU time per iteration, and the wall time (UseRealTime).
void countChildCpu(benchmark::State& state, double cpuBefore) {
    state.counters["child_cpu_ms"] =
        benchmark::Counter((childCpuSeconds() - cpuBefore) * 1000, benchmark::Counter::kAvgIterations);
}

// The start file of a change: range(0) 0 for the 30-file chain's own
// (59 KB), else a start file of that many MB at the head of the same chain.
bool changeStart(benchmark::State& state, std::string& start) {
    if (!prepare(state, start, 30)) return false;
    if (state.range(0) == 0) return true;
    start = installation().bigStart(static_cast<int>(state.range(0)));
    if (start.empty()) {
        state.SkipWithError("cannot write the large start file");
        return false;
    }
    return true;
}

// One scripted change: each iteration writes a value other than the one
// the file holds, so that every run writes the file (and journals it).
void editSetProcess(benchmark::State& state) {
    std::string start;
    if (!changeStart(state, start)) return;
    const double cpuBefore = childCpuSeconds();
    int n = 0;
    for (auto _ : state) {
        const std::string value = ++n % 2 ? "bench-a" : "bench-b";
        if (runCli({"EditSet", start, "-s", "Sect1", "-k", "Key1", "-v", value, "--no-history"}) != 0) {
            state.SkipWithError("dudazcli EditSet failed");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(start));
    countChildCpu(state, cpuBefore);
}
BENCHMARK(editSetProcess)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of the change: the start file read and replaced as a change
// replaces it, by a program that does nothing else.
void writeFloorProcess(benchmark::State& state) {
    std::string start;
    if (!changeStart(state, start)) return;
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        if (runProgram(WRITE_FLOOR_PATH, {start}) != 0) {
            state.SkipWithError("the write floor program failed");
            return;
        }
    }
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(start));
    countChildCpu(state, cpuBefore);
}
BENCHMARK(writeFloorProcess)->Arg(0)->Arg(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The floor of every command: starting a process that does nothing.
void processFloor(benchmark::State& state) {
    const double cpuBefore = childCpuSeconds();
    for (auto _ : state) {
        if (runProgram(WRITE_FLOOR_PATH, {}) != 0) {
            state.SkipWithError("the empty program failed");
            return;
        }
    }
    countChildCpu(state, cpuBefore);
}
BENCHMARK(processFloor)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
