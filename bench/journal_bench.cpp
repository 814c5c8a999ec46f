// The journal's cost. A one-value change on a 1 MB file through the change
// session, without and with recording (the entry flushed to the disk or not);
// undoing a change to a 10 MB file against making the change.
//
//   build/bench/journal_bench --benchmark_min_time=2s
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "base/content_hash.h"
#include "base/profile_store.h"
#include "edit/changes.h"
#include "edit/journal.h"

namespace {

using namespace dudaz;

// A folder of its own, removed at the end.
class Scratch {
public:
    Scratch() {
        std::string pattern = (std::filesystem::temp_directory_path() / "journal-bench-XXXXXX").string();
        if (::mkdtemp(pattern.data()) == nullptr) std::abort();
        root_ = pattern;
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(root_, ignored);
    }
    std::string path(const std::string& name) const { return (root_ / name).string(); }

private:
    std::filesystem::path root_;
};

// An ini file of about `bytes` bytes: sections of ten settings each.
std::string iniText(std::size_t bytes) {
    std::string text = "; a large settings file\n";
    for (int s = 0; text.size() < bytes; ++s) {
        text += "[Section" + std::to_string(s) + "]\n";
        for (int k = 0; k < 10; ++k)
            text += "Key" + std::to_string(k) + "=value of key " + std::to_string(k) + " in section " +
                    std::to_string(s) + "\n";
    }
    return text;
}

void writeFile(const std::string& path, const std::string& text) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << text;
}

// The middle section's Key5: about as far from both ends as a change can be.
ChangeRequest editInTheMiddle(const std::string& path, std::size_t bytes, const std::string& value) {
    ChangeRequest r;
    r.action = ActionCode::EditSet;
    r.section = "Section" + std::to_string(bytes / 2 / 500);
    r.setting = "Key5";
    r.value = value;
    r.file = ChangeFile{"big", path, {}};
    return r;
}

enum class Recording { Off, On, Synced };

void changeOneValue(benchmark::State& state, Recording recording) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    Scratch scratch;
    const std::string path = scratch.path("big.ini");
    writeFile(path, iniText(bytes));
    ChangeSession session(std::make_shared<ProfileStore>());
    if (recording != Recording::Off) {
        auto journal = std::make_shared<Journal>(scratch.path("journal"));
        journal->setSyncEntries(recording == Recording::Synced);
        session.setJournal(journal, JournalActor{"bench", "dudazcli", 0});
    }
    const HistoryOptions history;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        const ChangeResult r = session.apply(editInTheMiddle(path, bytes, flip ? "one" : "two"), history);
        if (!r.done() || (recording != Recording::Off && r.journalId == 0)) {
            state.SkipWithError(r.message.c_str());
            break;
        }
    }
}

void BM_ChangeWithoutJournal(benchmark::State& state) { changeOneValue(state, Recording::Off); }
void BM_ChangeWithJournal(benchmark::State& state) { changeOneValue(state, Recording::On); }
void BM_ChangeWithSyncedJournal(benchmark::State& state) { changeOneValue(state, Recording::Synced); }
BENCHMARK(BM_ChangeWithoutJournal)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeWithJournal)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ChangeWithSyncedJournal)->Arg(1)->Unit(benchmark::kMillisecond);

// Undo of the change just made (each change is made outside the timing).
void BM_UndoChange(benchmark::State& state) {
    const std::size_t bytes = static_cast<std::size_t>(state.range(0)) << 20;
    Scratch scratch;
    const std::string path = scratch.path("big.ini");
    writeFile(path, iniText(bytes));
    auto journal = std::make_shared<Journal>(scratch.path("journal"));
    ChangeSession session(std::make_shared<ProfileStore>());
    const JournalActor actor{"bench", "dudazcli", 0};
    session.setJournal(journal, actor);
    const HistoryOptions history;
    bool flip = false;
    for (auto _ : state) {
        state.PauseTiming();
        flip = !flip;
        const ChangeResult r = session.apply(editInTheMiddle(path, bytes, flip ? "one" : "two"), history);
        state.ResumeTiming();
        const RevertResult undone = undoChange(*journal, std::nullopt, actor);
        if (!r.done() || !undone.done) {
            state.SkipWithError(undone.message.c_str());
            break;
        }
    }
}
BENCHMARK(BM_UndoChange)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// The floor of any change or undo of a file: copying its bytes once.
void BM_CopyBytes(benchmark::State& state) {
    const std::string text = iniText(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state) {
        std::string copy = text;
        benchmark::DoNotOptimize(copy.data());
    }
}
BENCHMARK(BM_CopyBytes)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

// Recording one small entry into a journal at its count bound (each record
// drops the oldest).
void BM_RecordEntry(benchmark::State& state) {
    Scratch scratch;
    Journal journal(scratch.path("journal"),
                    JournalLimits{static_cast<std::size_t>(state.range(0)), 64ull << 20});
    JournalEntry entry;
    entry.action = "EditSet";
    entry.files.push_back(journalFile("/x/big.ini", "[S]\nK=one\n", "[S]\nK=two\n"));
    for (int i = 0; i < state.range(0); ++i)
        if (!journal.record(entry).ok()) std::abort();
    for (auto _ : state)
        if (!journal.record(entry).ok()) std::abort();
}
BENCHMARK(BM_RecordEntry)->Arg(10)->Arg(200)->Unit(benchmark::kMicrosecond);

// The parts of recording: hashing a file's bytes, and the record of a file
// (both hashes and the differing middle) for a one-value change.
void BM_ContentHash(benchmark::State& state) {
    const std::string text = iniText(static_cast<std::size_t>(state.range(0)) << 20);
    for (auto _ : state)
        benchmark::DoNotOptimize(contentHash(text));
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(text.size()));
}
BENCHMARK(BM_ContentHash)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

void BM_JournalFile(benchmark::State& state) {
    const std::string before = iniText(static_cast<std::size_t>(state.range(0)) << 20);
    std::string after = before;
    after.insert(after.size() / 2, "changed");
    for (auto _ : state)
        benchmark::DoNotOptimize(journalFile("/x/big.ini", before, after));
}
BENCHMARK(BM_JournalFile)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
