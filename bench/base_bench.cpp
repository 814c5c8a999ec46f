// Speed and memory of the base file library on large ini files: the reader
// (DCirfile) and the updater (DCpfile), each beside the floor it cannot beat.
//
// Memory is counted through the replaced global operator new below; the
// counters "peak_per_file_byte" give the peak of live heap bytes during the
// measured step divided by the file size.

#include "base/atomic_replace.h"
#include "base/dcirfile.h"
#include "base/profile_store.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <vector>
#include <new>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

// Declared here for posix_spawn, so the probe child gets the same environment as this benchmark.
extern char** environ;

// ---------------------------------------------------------------------------
// Heap accounting

namespace {

// Sum of the sizes callers asked for, not counting each block's header, for every block from the
// replaced operator new that is not yet freed.
std::atomic<std::size_t> liveBytes{0};
// Highest value liveBytes has reached since the last HeapPeak reset it; it only ever rises between
// resets.
std::atomic<std::size_t> peakBytes{0};

// Each block is prefixed by this many bytes holding the requested size, which keeps the returned
// pointer aligned as malloc's is. If alignof(max_align_t) is 16, a 24-byte request mallocs 40
// bytes, stores 24 at the start and returns block + 16.
constexpr std::size_t kHeader = alignof(std::max_align_t);

// On malloc failure it returns null and leaves both counters untouched; operator new below turns
// that into bad_alloc.
void* countedAlloc(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + kHeader));
    if (!block) return nullptr;
    *reinterpret_cast<std::size_t*>(block) = size;
    // fetch_add returns the total before the addition, so size is added again to get the new live
    // total.
    const std::size_t now = liveBytes.fetch_add(size) + size;
    std::size_t peak = peakBytes.load();
    // On failure compare_exchange_weak reloads peak, so the loop ends once this thread stored its
    // total or another thread holds a higher one. The weak form may fail spuriously, hence the
    // loop.
    while (now > peak && !peakBytes.compare_exchange_weak(peak, now)) {
    }
    return block + kHeader;
}

// The size subtracted is the one stored in the header, so only pointers from countedAlloc may come
// here. Every new and delete form below routes through the pair. A null pointer is a no-op, as
// delete requires.
void countedFree(void* p) {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - kHeader;
    liveBytes.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

// Peak of live heap bytes above the level at construction.
class HeapPeak {
public:
    // Resetting the global peak to the current live level makes bytes() the growth above that
    // level while this object lives.
    HeapPeak() : base_(liveBytes.load()) { peakBytes.store(base_); }
    // Never negative, since the peak only rises after the reset. The peak is global, so a second
    // HeapPeak made meanwhile resets this one's measurement.
    std::size_t bytes() const { return peakBytes.load() - base_; }

private:
    std::size_t base_;
};

}  // namespace

// malloc is asked for size + kHeader, so a zero-byte request still gets a distinct non-null block.
void* operator new(std::size_t size) {
    if (void* p = countedAlloc(size)) return p;
    throw std::bad_alloc();
}
// Array forms share the scalar counters, so new[] blocks appear in the same totals.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept { return countedAlloc(size); }
void operator delete(void* p) noexcept { countedFree(p); }
void operator delete[](void* p) noexcept { countedFree(p); }
// The size argument is ignored in favour of the header, which holds the exact requested size.
void operator delete(void* p, std::size_t) noexcept { countedFree(p); }
void operator delete[](void* p, std::size_t) noexcept { countedFree(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { countedFree(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { countedFree(p); }

namespace {

// ---------------------------------------------------------------------------
// Generated files, made once per run

struct Folder {
    // Stays empty if mkdtemp fails; the destructor then removes nothing.
    std::string path;
    Folder() {
        // mkdtemp overwrites the X's in place, so on success the pattern holds the made folder's
        // name.
        std::string pattern = "/tmp/dudaz-base-bench-XXXXXX";
        if (::mkdtemp(pattern.data())) path = pattern;
    }
    ~Folder() {
        // rmdir removes only an empty folder, so any file not in the list below keeps the folder
        // in place.
        if (path.empty()) return;
        // Only the files this program made.
        for (const char* name :
             {"1.ini", "10.ini", "50.ini", "5000s.ini", "work.ini", "work.new", "floor.ini", "floor.copy"})
            ::unlink((path + "/" + name).c_str());
        ::rmdir(path.c_str());
    }
};

// The static is built on first use and destroyed at exit, after every benchmark has finished with
// the files.
Folder& folder() {
    static Folder f;
    return f;
}

// True only if every byte was written and the close succeeded; the close runs even after a short
// write so the FILE is released.
bool writeFile(const std::string& path, const std::string& bytes) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

// The buffer is sized from fstat and filled until read returns 0 or an error, then trimmed to what
// was read. An unopenable file yields an empty string.
std::string readFile(const std::string& path) {
    std::string bytes;
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return bytes;
    struct stat st {};
    ::fstat(fd, &st);
    bytes.resize(static_cast<std::size_t>(st.st_size));
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0) break;
        done += static_cast<std::size_t>(n);
    }
    bytes.resize(done);
    ::close(fd);
    return bytes;
}

// Sections of 5 to 20 keys, comments above some keys and sections, blank
// lines between sections, CR LF line ends; stops once `bytes` is reached
// or after `sections` sections.
std::string generateIni(std::size_t bytes, std::size_t sections) {
    // A fixed seed makes every run write the same bytes, so results stay comparable between runs.
    std::mt19937 gen(12345);
    std::uniform_int_distribution<int> keys(5, 20);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string out = "; Generated converter settings\r\n; for the base benchmark\r\n";
    // The byte limit is checked before each section, so the output may pass it by up to one
    // section.
    for (std::size_t s = 0; out.size() < bytes && s < sections; ++s) {
        out += "\r\n";
        if (percent(gen) < 30)
            out += "; Section " + std::to_string(s) + " controls the output of one kind of item\r\n";
        out += "[Section" + std::to_string(s) + "]\r\n";
        const int n = keys(gen);
        for (int k = 0; k < n; ++k) {
            if (percent(gen) < 20) out += "; the value of Key" + std::to_string(k) + " may be Yes or No\r\n";
            // Values differ per key: section 2, key 3 gives "value 65" (2 * 31 + 3).
            out += "Key" + std::to_string(k) + "=value " +
                   std::to_string(s * 31 + static_cast<std::size_t>(k)) +
                   (percent(gen) < 50 ? " with some words after it" : "") + "\r\n";
        }
    }
    return out;
}

// Each size is generated once per process and shared by every benchmark. megabytes << 20 turns 10
// into 10,485,760 bytes; the all-ones section limit leaves only the byte limit active.
const std::string& fileOfMegabytes(int megabytes) {
    static std::map<int, std::string> made;
    auto it = made.find(megabytes);
    if (it != made.end()) return it->second;
    const std::string path = folder().path + "/" + std::to_string(megabytes) + ".ini";
    writeFile(path, generateIni(static_cast<std::size_t>(megabytes) << 20, ~std::size_t{0}));
    // std::map references stay valid across later inserts, so callers may keep the returned
    // reference.
    return made.emplace(megabytes, path).first->second;
}

const std::string& fileOfSections(std::size_t sections) {
    // The file is written on the first call only; later calls return this path whatever count they
    // pass.
    static const std::string path = [&] {
        const std::string p = folder().path + "/5000s.ini";
        writeFile(p, generateIni(~std::size_t{0}, sections));
        return p;
    }();
    return path;
}

// Returns 0 when stat fails.
std::size_t fileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 ? static_cast<std::size_t>(st.st_size) : 0;
}

// A copy the round trips may replace without touching the generated file.
std::string workCopy(const std::string& source) {
    // One fixed name, overwritten on each call, so each benchmark that calls this starts from a
    // fresh copy of its source.
    const std::string path = folder().path + "/work.ini";
    writeFile(path, readFile(source));
    return path;
}

// fsync on the folder makes a rename inside it durable, as a replacement must be. A folder that
// cannot be opened is skipped.
void syncFolder(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// ---------------------------------------------------------------------------
// Floors

void BM_FloorReadAndCountLines(benchmark::State& state) {
    const std::string& path = fileOfMegabytes(static_cast<int>(state.range(0)));
    std::size_t lines = 0;
    for (auto _ : state) {
        const std::string bytes = readFile(path);
        // Counts LF bytes; the generated files end every line with CR LF, so this equals the line
        // count.
        lines = static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
        benchmark::DoNotOptimize(lines);
    }
    // File size times iterations gives the library's throughput figure.
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize(path)));
    state.counters["lines"] = static_cast<double>(lines);
}

// The least an atomic replacement costs: read, write a whole copy, fsync, rename over the target,
// fsync the folder. floor.ini is a copy, so the renames never touch the generated file.
void BM_FloorReadWriteSyncRename(benchmark::State& state) {
    const std::string& path = fileOfMegabytes(static_cast<int>(state.range(0)));
    const std::string target = folder().path + "/floor.ini";
    const std::string copy = folder().path + "/floor.copy";
    writeFile(target, readFile(path));
    for (auto _ : state) {
        const std::string bytes = readFile(target);
        const int fd = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        std::size_t done = 0;
        while (fd >= 0 && done < bytes.size()) {
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::fsync(fd);
        ::close(fd);
        ::rename(copy.c_str(), target.c_str());
        // Without the folder sync the rename might not yet be durable, and the floor would
        // undercount what the updater must do.
        syncFolder(folder().path);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize(path)));
}

// ---------------------------------------------------------------------------
// Reader

void BM_ReaderConstruct(benchmark::State& state) {
    const std::string& path = fileOfMegabytes(static_cast<int>(state.range(0)));
    double ratio = 0;
    for (auto _ : state) {
        // Made inside the loop so each iteration measures its own peak; the counter reports the
        // last iteration's.
        HeapPeak peak;
        dudaz::DCirfile reader(path);
        benchmark::DoNotOptimize(reader.loaded());
        // The index is built on the first section look-up where it is lazy.
        benchmark::DoNotOptimize(reader.findSection("Section1"));
        // Taken while the reader is still alive, so its memory is inside the peak.
        ratio = static_cast<double>(peak.bytes()) / static_cast<double>(fileSize(path));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize(path)));
    state.counters["peak_per_file_byte"] = ratio;
}

// Everything a loader does with a file: read it, index it, and visit every
// key of every section with its value and line number.
void BM_ReaderReadIndexWalk(benchmark::State& state) {
    const std::string& path = fileOfMegabytes(static_cast<int>(state.range(0)));
    std::size_t keys = 0;
    std::size_t sum = 0;
    for (auto _ : state) {
        dudaz::DCirfile reader(path);
        keys = 0;
        sum = 0;
        // selectHead positions the reader on one section; nextKey then steps through its keys
        // until it returns false.
        for (const dudaz::DCirfile::Head& head : reader.sectionHeads()) {
            reader.selectHead(head);
            while (reader.nextKey()) {
                ++keys;
                // Folding sizes and line numbers into sum keeps the compiler from dropping the
                // walk.
                sum += reader.keyView()->size() + reader.valueView().size() +
                       static_cast<std::size_t>(reader.keyLineNumber());
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize(path)));
    state.counters["keys"] = static_cast<double>(keys);
}

// The least a parser can do: read the bytes, find the section heads and the
// key=value lines, count them and keep nothing.
void BM_StreamingParserKeepsNothing(benchmark::State& state) {
    const std::string& path = fileOfMegabytes(static_cast<int>(state.range(0)));
    std::size_t heads = 0;
    std::size_t keys = 0;
    for (auto _ : state) {
        const std::string bytes = readFile(path);
        heads = keys = 0;
        const char* p = bytes.data();
        const char* end = p + bytes.size();
        while (p < end) {
            const char* lf =
                static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
            const char* stop = lf ? lf : end;
            // A line opening with '[' counts as a head; any other line not opening with ';' and
            // holding '=' counts as a key. Blank CR LF lines match neither. "Key3=value 65" counts
            // as a key.
            if (*p == '[')
                ++heads;
            else if (*p != ';' && std::memchr(p, '=', static_cast<std::size_t>(stop - p)))
                ++keys;
            p = stop + 1;
        }
        benchmark::DoNotOptimize(heads + keys);
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize(path)));
    state.counters["heads"] = static_cast<double>(heads);
    state.counters["keys"] = static_cast<double>(keys);
}

void BM_ReaderLookUp(benchmark::State& state) {
    // The reader is built once outside the loop, so only look-ups are timed.
    const std::string& path = fileOfSections(5000);
    dudaz::DCirfile reader(path);
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> section(0, 4999);
    std::uniform_int_distribution<int> key(0, 4);
    // Names are built ahead so string building stays out of the timed loop.
    std::vector<std::string> sections(5000);
    for (int i = 0; i < 5000; ++i)
        sections[static_cast<std::size_t>(i)] = "Section" + std::to_string(i);
    const std::string keys[] = {"Key0", "Key1", "Key2", "Key3", "Key4"};
    std::size_t found = 0;
    for (auto _ : state) {
        // Each generated section holds at least 5 keys and all 5,000 names exist, so a share below
        // 1 means a look-up missed. On a section miss, && skips the key draw.
        if (reader.findSection(sections[static_cast<std::size_t>(section(gen))]) &&
            reader.findKey(keys[key(gen)]))
            ++found;
    }
    state.counters["found_share"] = static_cast<double>(found) / static_cast<double>(state.iterations());
}

// ---------------------------------------------------------------------------
// Updater

void BM_UpdaterRoundTripUnchanged(benchmark::State& state) {
    const std::string& source = fileOfMegabytes(static_cast<int>(state.range(0)));
    // Works on a copy, because write replaces the file at this path.
    const std::string path = workCopy(source);
    double ratio = 0;
    int failures = 0;
    for (auto _ : state) {
        HeapPeak peak;
        // Read, then written back through the whole write-back: temporary
        // file, the check that nobody changed the file, the replacement.
        dudaz::DCpfile file(path);
        // Marks the file changed so write goes through the full write-back even with no edit.
        file.setChanged();
        const dudaz::WriteResult written = file.write();
        // Failures are counted, not fatal, so the timing still covers every iteration; the counter
        // reports them.
        failures += !written.ok();
        ratio = static_cast<double>(peak.bytes()) / static_cast<double>(fileSize(path));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize(path)));
    state.counters["peak_per_file_byte"] = ratio;
    state.counters["failures"] = failures;
}

void BM_UpdaterRoundTripOneKey(benchmark::State& state) {
    const std::string& source = fileOfMegabytes(static_cast<int>(state.range(0)));
    const std::string path = workCopy(source);
    dudaz::ProfileStore store;
    double ratio = 0;
    int failures = 0;
    long round = 0;
    for (auto _ : state) {
        HeapPeak peak;
        dudaz::ProfileHandle file = store.open(path);
        // The value differs each round ("changed 1", "changed 2", ...), so every write stores new
        // content.
        failures +=
            !dudaz::succeeded(file.setValue("Section10", "Key3", "changed " + std::to_string(++round)));
        failures += !file.write().ok();
        ratio = static_cast<double>(peak.bytes()) / static_cast<double>(fileSize(path));
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * fileSize(path)));
    state.counters["peak_per_file_byte"] = ratio;
    state.counters["failures"] = failures;
}

void BM_UpdaterModelMemory(benchmark::State& state) {
    const std::string& path = fileOfMegabytes(static_cast<int>(state.range(0)));
    double ratio = 0;
    for (auto _ : state) {
        HeapPeak peak;
        dudaz::DCpfile file(path);
        // Touches the model so its build cannot be skipped; only memory matters here, hence one
        // iteration at registration.
        benchmark::DoNotOptimize(file.model().sectionCount());
        ratio = static_cast<double>(peak.bytes()) / static_cast<double>(fileSize(path));
    }
    state.counters["peak_per_file_byte"] = ratio;
}

void BM_UpdaterLookUp(benchmark::State& state) {
    const std::string& path = fileOfSections(5000);
    // Built once, so each iteration times one value look-up; Key3 exists in every generated
    // section.
    dudaz::DCpfile file(path);
    std::mt19937 gen(7);
    std::uniform_int_distribution<int> section(0, 4999);
    std::vector<std::string> sections(5000);
    for (int i = 0; i < 5000; ++i)
        sections[static_cast<std::size_t>(i)] = "Section" + std::to_string(i);
    for (auto _ : state)
        benchmark::DoNotOptimize(
            file.model().value(sections[static_cast<std::size_t>(section(gen))], "Key3"));
}

// ---------------------------------------------------------------------------
// Fresh processes: bench/tools/base_probe doing one step, its peak resident
// memory (as the system counts it for the finished child) per byte of the
// file, the median of the iterations. The step "read" is the floor: the
// bytes held once, with what any process holds.

#ifdef BASE_PROBE_PATH
const char* const kProbeSteps[] = {"read", "roundtrip", "walk"};

// Runs the probe once; the child's peak resident set in bytes, 0 on failure.
std::size_t runProbe(const char* step, const std::string& path) {
    // posix_spawn takes a non-const argv, hence the cast below; the array ends with null as exec
    // requires.
    const char* argv[] = {BASE_PROBE_PATH, step, path.c_str(), nullptr};
    pid_t child = 0;
    // posix_spawn reports failure through its return value, not errno.
    if (::posix_spawn(&child, argv[0], nullptr, nullptr, const_cast<char**>(argv), environ) != 0) return 0;
    int status = 0;
    struct rusage usage {};
    // wait4 also fills the child's resource usage; a non-zero exit or a signal counts as failure.
    if (::wait4(child, &status, 0, &usage) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return 0;
    // ru_maxrss is taken as kibibytes, as Linux reports it.
    return static_cast<std::size_t>(usage.ru_maxrss) * 1024;
}

void BM_ProcessPeakMemory(benchmark::State& state) {
    // range(0) picks the step: 0 read, 1 roundtrip, 2 walk; range(1) is the file size in
    // megabytes.
    const char* step = kProbeSteps[state.range(0)];
    const std::string& source = fileOfMegabytes(static_cast<int>(state.range(1)));
    // The round trip replaces the file it changes: it gets a copy.
    const std::string path = state.range(0) == 1 ? workCopy(source) : source;
    std::vector<double> ratios;
    int failures = 0;
    for (auto _ : state) {
        const std::size_t peak = runProbe(step, path);
        failures += peak == 0;
        // A failed run adds a ratio of 0, which sorts first.
        ratios.push_back(static_cast<double>(peak) / static_cast<double>(fileSize(path)));
    }
    std::sort(ratios.begin(), ratios.end());
    state.SetLabel(step);
    // The median: with the five iterations set below, index 2 of the sorted five.
    state.counters["max_rss_per_file_byte"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
    state.counters["failures"] = failures;
}
#endif

}  // namespace

#ifdef BASE_PROBE_PATH
// ArgsProduct gives nine runs, each step at 1, 10 and 50 MB; five fixed iterations give five fresh
// children per run.
BENCHMARK(BM_ProcessPeakMemory)
    ->ArgsProduct({{0, 1, 2}, {1, 10, 50}})
    ->ArgNames({"step", "MB"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
#endif
// The 1, 10 and 50 MB files are written on first use and shared by the later benchmarks.
BENCHMARK(BM_FloorReadAndCountLines)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderConstruct)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReaderReadIndexWalk)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamingParserKeepsNothing)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorReadWriteSyncRename)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdaterRoundTripUnchanged)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UpdaterRoundTripOneKey)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond);
// One iteration: only the model's peak memory is reported, not its speed.
BENCHMARK(BM_UpdaterModelMemory)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);
// Microseconds, since each iteration is a single look-up.
BENCHMARK(BM_ReaderLookUp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_UpdaterLookUp)->Unit(benchmark::kMicrosecond);

// The static Folder outlives main's benchmarks and deletes the generated files at exit.
BENCHMARK_MAIN();
