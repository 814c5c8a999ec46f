// The Finish page's preview of a one-line change in a 10 MB file, from the
// request to the diff ready to show: the change run on a copy in memory and
// the unified diff of the file before and after. Beside it the floor, one
// copy of the file's bytes, and the parts: reading the file, the diff alone.
//
// The program runs with the allocator keeping freed memory for reuse
// (keepFreedMemory), and so does this benchmark.
//
// The preview is measured twice: the first one of a file (read and parsed),
// and the next ones while the file stays as it is on disk (the next
// keystroke's), which the session serves from the copy it keeps.
#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <random>
#include <string>

#include "base/dcmem.h"
#include "base/profile_store.h"
#include "edit/changes.h"
#include "edit/diff.h"
#include "edit/preview.h"

namespace {

using namespace dudaz;

constexpr std::size_t kBytes = 10 * 1000 * 1000;

// Sections of 5 to 20 keys with a comment above some, blank lines between
// them, LF line ends; the middle section is "Middle", with the key "Target".
std::string generateIni(std::size_t bytes) {
    std::mt19937 gen(4711);
    std::uniform_int_distribution<int> keys(5, 20);
    std::uniform_int_distribution<int> percent(0, 99);
    std::string out = "; Generated converter settings for the preview benchmark\n";
    bool middle = false;
    for (std::size_t s = 0; out.size() < bytes; ++s) {
        out += "\n";
        if (!middle && out.size() > bytes / 2) {
            out += "[Middle]\nBefore=1\nTarget=old value\nAfter=2\n";
            middle = true;
            continue;
        }
        if (percent(gen) < 30) out += "; section " + std::to_string(s) + " holds generated keys\n";
        out += "[Section" + std::to_string(s) + "]\n";
        const int n = keys(gen);
        for (int k = 0; k < n; ++k) {
            if (percent(gen) < 10) out += "; what key " + std::to_string(k) + " does\n";
            out += "Key" + std::to_string(k) + "=value " + std::to_string(s * 31 + k) +
                   " of the generated file\n";
        }
    }
    return out;
}

struct Generated {
    std::string folder;
    std::string path;
    std::string bytes;
    Generated() {
        std::string pattern = "/tmp/dudaz-preview-bench-XXXXXX";
        if (!::mkdtemp(pattern.data())) return;
        folder = pattern;
        path = folder + "/big.ini";
        bytes = generateIni(kBytes);
        std::FILE* f = std::fopen(path.c_str(), "wb");
        if (!f) return;
        const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
        if (std::fclose(f) != 0 || !written) path.clear();
        // A file nobody is writing: an hour old. (The preview reads a file
        // changed within the last seconds again each time.)
        const std::time_t hourAgo = std::time(nullptr) - 3600;
        const struct timeval times[2] = {{hourAgo, 0}, {hourAgo, 0}};
        if (!path.empty()) ::utimes(path.c_str(), times);
    }
    ~Generated() {
        if (folder.empty()) return;
        ::unlink((folder + "/big.ini").c_str());
        ::rmdir(folder.c_str());
    }
};

Generated& generated() {
    static Generated g;
    return g;
}

ChangeRequest oneLineChange(const std::string& path, const std::string& value) {
    ChangeRequest r;
    r.action = ActionCode::EditSet;
    r.section = "Middle";
    r.setting = "Target";
    r.value = value;
    r.previousValue = "old value";
    r.file = ChangeFile{"big", path, identityOf(path)};
    return r;
}

HistoryOptions history() {
    HistoryOptions h;
    h.on = true;
    h.user = "bench";
    h.now = 1700000000;
    return h;
}

// Each keystroke's preview: the session keeps what it read between previews.
void BM_PreviewOneLineChange(benchmark::State& state) {
    Generated& g = generated();
    if (g.path.empty()) return state.SkipWithError("cannot write the file");
    ChangeSession session(std::make_shared<ProfileStore>());
    int typed = 0;
    for (auto _ : state) {
        const ChangePreview preview =
            previewChange(session, oneLineChange(g.path, "typed " + std::to_string(++typed)), history());
        if (preview.state != PreviewState::Changes) return state.SkipWithError(preview.message.c_str());
        benchmark::DoNotOptimize(preview.files.front().lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g.bytes.size()));
}

// The first preview of the file: a new session reads and parses it.
void BM_PreviewOneLineChangeFirst(benchmark::State& state) {
    Generated& g = generated();
    if (g.path.empty()) return state.SkipWithError("cannot write the file");
    for (auto _ : state) {
        ChangeSession session(std::make_shared<ProfileStore>());
        const ChangePreview preview = previewChange(session, oneLineChange(g.path, "typed"), history());
        if (preview.state != PreviewState::Changes) return state.SkipWithError(preview.message.c_str());
        benchmark::DoNotOptimize(preview.files.front().lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g.bytes.size()));
}

// The diff alone, of the file and the file with one line changed.
void BM_DiffOneLineChange(benchmark::State& state) {
    Generated& g = generated();
    std::string after = g.bytes;
    const std::string line = "Target=old value\n";
    after.replace(after.find(line), line.size(), "Target=new value\n");
    for (auto _ : state) {
        std::vector<DiffLine> lines = unifiedDiffLines(g.path, g.bytes, after);
        benchmark::DoNotOptimize(lines.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g.bytes.size()));
}

// The floor: one copy of the file's bytes.
void BM_FloorCopyBytesOnce(benchmark::State& state) {
    Generated& g = generated();
    for (auto _ : state) {
        std::string copy = g.bytes;
        benchmark::DoNotOptimize(copy.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g.bytes.size()));
}

// For comparison: reading the file from the page cache.
void BM_ReadFile(benchmark::State& state) {
    Generated& g = generated();
    for (auto _ : state) {
        std::string bytes;
        const int fd = ::open(g.path.c_str(), O_RDONLY);
        if (fd < 0) return state.SkipWithError("cannot open the file");
        struct stat st {};
        ::fstat(fd, &st);
        bytes.resize(static_cast<std::size_t>(st.st_size));
        std::size_t done = 0;
        while (done < bytes.size()) {
            const ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
            if (n <= 0) break;
            done += static_cast<std::size_t>(n);
        }
        ::close(fd);
        benchmark::DoNotOptimize(bytes.data());
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * g.bytes.size()));
}

}  // namespace

BENCHMARK(BM_PreviewOneLineChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PreviewOneLineChangeFirst)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DiffOneLineChange)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FloorCopyBytesOnce)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadFile)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    // As the dialog runs (app/main.cpp).
    dudaz::keepFreedMemory();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
