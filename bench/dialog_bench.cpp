// The dialog's start-up as a user sees it: a fresh process per iteration, from
// its start to the dialog painted on the screen (bench/tools/dialog_shown.cpp
// ends the process there), on the sample installation and on the generated
// one (5,000-section catalogue, 30-file chain), with and without manager
// settings, and with the chain's start file given. Beside it the floor: the same
// program showing a property sheet of eight empty pages. Each iteration of a
// dialog benchmark starts the floor too, right after, so that both are timed
// under the same load of a shared machine; the counters give the floor and
// the ratio (x_floor: wall time, x_floor_cpu: CPU time of the process), and
// ready_ms / ready_cpu_ms the moment every page holds its controls, which the
// dialog may make after its first paint.
//
// Runs on $DISPLAY when it is set; otherwise starts its own Xvfb for the run.
// The program's folders (XDG_CONFIG_HOME, XDG_STATE_HOME, XDG_DATA_HOME,
// XDG_CACHE_HOME) are temporary folders of each installation, kept over the
// iterations as a user's are over runs.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "support/catgen.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;

// Starts a program with its output to /dev/null, the given environment and,
// when `fd` is not negative, the file descriptor `fd` as its descriptor 3.
pid_t spawn(const std::vector<std::string>& args, const std::vector<std::string>& env, int fd, bool search) {
    std::vector<std::string> argv = args;
    std::vector<char*> argp;
    for (std::string& a : argv)
        argp.push_back(a.data());
    argp.push_back(nullptr);
    std::vector<std::string> envCopy = env;
    std::vector<char*> envp;
    for (std::string& e : envCopy)
        envp.push_back(e.data());
    envp.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    if (fd >= 0) posix_spawn_file_actions_adddup2(&actions, fd, 3);
    pid_t child = 0;
    const int failed = search ? posix_spawnp(&child, argp[0], &actions, nullptr, argp.data(), envp.data())
                              : posix_spawn(&child, argp[0], &actions, nullptr, argp.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    return failed ? -1 : child;
}

// The lines the descriptor gives until its end, each with the moment its end
// came.
std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> readLines(int fd) {
    std::vector<std::pair<std::string, std::chrono::steady_clock::time_point>> lines;
    std::string pending;
    char buffer[256];
    for (;;) {
        const ssize_t got = ::read(fd, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) return lines;
        const auto now = std::chrono::steady_clock::now();
        pending.append(buffer, static_cast<size_t>(got));
        for (size_t end; (end = pending.find('\n')) != std::string::npos; pending.erase(0, end + 1))
            lines.emplace_back(pending.substr(0, end), now);
    }
}

// The X display the dialogs show on: $DISPLAY, or an Xvfb started here (and
// ended when the program ends). Empty when there is none.
class Display {
public:
    Display() {
        if (const char* display = std::getenv("DISPLAY"); display && *display) {
            name_ = display;
            return;
        }
        int pipeFds[2];
        if (::pipe(pipeFds) != 0) return;
        // Xvfb writes the display number it took to descriptor 3.
        server_ =
            spawn({"Xvfb", "-displayfd", "3", "-screen", "0", "1280x1024x24", "-noreset", "-nolisten", "tcp"},
                  environment(), pipeFds[1], true);
        ::close(pipeFds[1]);
        if (server_ > 0) {
            std::string number;
            char c = 0;
            while (::read(pipeFds[0], &c, 1) == 1 && c != '\n')
                number += c;
            if (!number.empty()) name_ = ":" + number;
        }
        ::close(pipeFds[0]);
    }
    ~Display() {
        if (server_ > 0) {
            ::kill(server_, SIGTERM);
            int status = 0;
            ::waitpid(server_, &status, 0);
        }
    }
    const std::string& name() const { return name_; }

    static std::vector<std::string> environment() {
        std::vector<std::string> env;
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        return env;
    }

private:
    std::string name_;
    pid_t server_ = -1;
};

Display& display() {
    static Display d;
    return d;
}

// A temporary folder with the installation (qlt/...) and the program's own
// folders; removed when the program ends.
class Installation {
public:
    // Generated: as gen_catalogue DIR/qlt/local/manager --chain writes it,
    // without manager settings (so no stored dialog size: the dialog sizes
    // itself to its pages, as on a first run). GeneratedWithSettings: the
    // same with the sample's manager settings (a stored size, as an
    // installation has once the dialog was closed).
    enum class Kind { Sample, Generated, GeneratedWithSettings };

    explicit Installation(Kind kind) {
        std::string pattern = (fs::temp_directory_path() / "dudaz-dialogbench-XXXXXX").string();
        if (char* made = ::mkdtemp(pattern.data())) root_ = made;
        if (root_.empty()) return;
        std::error_code error;
        for (const char* folder : {"config", "state", "data", "cache"})
            fs::create_directories(fs::path(root_) / "home" / folder, error);
        if (kind == Kind::Sample) {
            // A copy: nothing the program writes lands in the source tree.
            fs::copy(fs::path(DUDAZ_SOURCE_DIR) / "sample" / "qlt", fs::path(root_) / "qlt",
                     fs::copy_options::recursive, error);
            ok_ = !error;
        } else {
            // As gen_catalogue DIR/qlt/local/manager --chain writes it.
            const std::string manager = root_ + "/qlt/local/manager";
            ok_ = !dudaz::bench::writeCatalogue(manager, {}).empty();
            start_ = dudaz::bench::writeChain(manager + "/chain", {});
            ok_ = ok_ && !start_.empty();
            if (kind == Kind::GeneratedWithSettings) {
                fs::copy_file(fs::path(DUDAZ_SOURCE_DIR) / "sample/qlt/local/manager/local_dudaz.ini",
                              manager + "/local_dudaz.ini", error);
                ok_ = ok_ && !error;
            }
        }
    }
    ~Installation() {
        std::error_code ignored;
        if (!root_.empty()) fs::remove_all(root_, ignored);
    }
    Installation(const Installation&) = delete;
    Installation& operator=(const Installation&) = delete;

    bool ok() const { return ok_; }
    const std::string& startFile() const { return start_; }

    // The benchmark's environment with this installation's variables.
    std::vector<std::string> environment() const {
        const std::map<std::string, std::string> own = {
            {"DISPLAY", display().name()},
            {"tesselhome", root_},
            {"XDG_CONFIG_HOME", root_ + "/home/config"},
            {"XDG_STATE_HOME", root_ + "/home/state"},
            {"XDG_DATA_HOME", root_ + "/home/data"},
            {"XDG_CACHE_HOME", root_ + "/home/cache"},
        };
        std::vector<std::string> env;
        for (const std::string& e : Display::environment()) {
            const std::string name = e.substr(0, e.find('='));
            if (!own.count(name) && name != "DUDAZ_SHOWN_STAMP") env.push_back(e);
        }
        for (const auto& [name, value] : own)
            env.push_back(name + "=" + value);
        return env;
    }

private:
    std::string root_;
    std::string start_;
    bool ok_ = false;
};

Installation& installation(Installation::Kind kind) {
    static std::map<Installation::Kind, std::unique_ptr<Installation>> made;
    auto& i = made[kind];
    if (!i) i = std::make_unique<Installation>(kind);
    return *i;
}

struct Shown {
    double wall = 0;  // seconds from the start to the dialog painted
    double cpu = 0;   // CPU seconds of the process by then
    // The same when every page holds its controls (the dialog may make
    // those of the pages not shown after the first paint).
    double readyWall = 0;
    double readyCpu = 0;
    int pages = 0;
    std::string title;
};

// Starts dialog_shown with the arguments after its report descriptor; the
// times it reports, or nothing when it did not report the dialog shown and
// ready.
std::optional<Shown> showDialog(const std::vector<std::string>& args, const std::vector<std::string>& env) {
    int pipeFds[2];
    if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
    std::vector<std::string> argv = {DIALOG_SHOWN_PATH, "3"};
    argv.insert(argv.end(), args.begin(), args.end());
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = spawn(argv, env, pipeFds[1], false);
    ::close(pipeFds[1]);
    const auto lines = readLines(pipeFds[0]);
    ::close(pipeFds[0]);
    if (child <= 0) return std::nullopt;
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return std::nullopt;
    if (lines.size() != 2) return std::nullopt;
    auto seconds = [&](std::chrono::steady_clock::time_point t) {
        return std::chrono::duration<double>(t - start).count();
    };
    Shown shown;
    std::istringstream first(lines[0].first), second(lines[1].first);
    std::string word1, word2;
    if (!(first >> word1 >> shown.cpu >> shown.pages) || word1 != "shown") return std::nullopt;
    std::getline(first >> std::ws, shown.title);
    if (!(second >> word2 >> shown.readyCpu) || word2 != "ready") return std::nullopt;
    shown.wall = seconds(lines[0].second);
    shown.readyWall = seconds(lines[1].second);
    return shown;
}

bool haveDisplay(benchmark::State& state) {
    if (display().name().empty()) {
        state.SkipWithError("no X display: set DISPLAY or install Xvfb");
        return false;
    }
    return true;
}

// The floor: eight empty pages.
std::optional<Shown> showEmpty(const Installation& where) {
    return showDialog({"empty"}, where.environment());
}

bool isFloor(const Shown& shown) { return shown.pages == 8 && shown.title == "Empty"; }

void emptyDialog(benchmark::State& state) {
    if (!haveDisplay(state)) return;
    Installation& where = installation(Installation::Kind::Sample);
    double cpu = 0;
    for (auto _ : state) {
        const std::optional<Shown> shown = showEmpty(where);
        if (!shown || !isFloor(*shown)) {
            state.SkipWithError("the empty dialog was not shown");
            return;
        }
        state.SetIterationTime(shown->wall);
        cpu += shown->cpu;
    }
    state.counters["cpu_ms"] = benchmark::Counter(cpu * 1000, benchmark::Counter::kAvgIterations);
}
BENCHMARK(emptyDialog)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(4)->Repetitions(5);

// The program's dialog on an installation; withStart: the generated chain's
// start file given with -s, so that the dialog opens on it.
void programDialog(benchmark::State& state, Installation::Kind kind, bool withStart) {
    if (!haveDisplay(state)) return;
    Installation& where = installation(kind);
    if (!where.ok()) {
        state.SkipWithError("cannot set up the installation");
        return;
    }
    std::vector<std::string> args = {"dudaz"};
    if (withStart) args.insert(args.end(), {"-s", where.startFile()});
    const std::vector<std::string> env = where.environment();
    double wall = 0, cpu = 0, readyWall = 0, readyCpu = 0, floorWall = 0, floorCpu = 0;
    for (auto _ : state) {
        const std::optional<Shown> shown = showDialog(args, env);
        // The program's dialog: its nine pages.
        if (!shown || shown->pages != 9 || shown->title != "Quillet Configuration Manager") {
            state.SkipWithError("the dialog was not shown");
            return;
        }
        state.SetIterationTime(shown->wall);
        const std::optional<Shown> floor = showEmpty(where);
        if (!floor || !isFloor(*floor)) {
            state.SkipWithError("the empty dialog was not shown");
            return;
        }
        wall += shown->wall;
        cpu += shown->cpu;
        readyWall += shown->readyWall;
        readyCpu += shown->readyCpu;
        floorWall += floor->wall;
        floorCpu += floor->cpu;
    }
    using benchmark::Counter;
    state.counters["cpu_ms"] = Counter(cpu * 1000, Counter::kAvgIterations);
    state.counters["ready_ms"] = Counter(readyWall * 1000, Counter::kAvgIterations);
    state.counters["ready_cpu_ms"] = Counter(readyCpu * 1000, Counter::kAvgIterations);
    state.counters["floor_ms"] = Counter(floorWall * 1000, Counter::kAvgIterations);
    state.counters["floor_cpu_ms"] = Counter(floorCpu * 1000, Counter::kAvgIterations);
    state.counters["x_floor"] = floorWall > 0 ? wall / floorWall : 0;
    state.counters["x_floor_cpu"] = floorCpu > 0 ? cpu / floorCpu : 0;
}
BENCHMARK_CAPTURE(programDialog, sample, Installation::Kind::Sample, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);
BENCHMARK_CAPTURE(programDialog, generated, Installation::Kind::Generated, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);
BENCHMARK_CAPTURE(programDialog, generated_with_settings, Installation::Kind::GeneratedWithSettings, false)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);
BENCHMARK_CAPTURE(programDialog, generated_with_start, Installation::Kind::Generated, true)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(4)
    ->Repetitions(5);

}  // namespace

BENCHMARK_MAIN();
