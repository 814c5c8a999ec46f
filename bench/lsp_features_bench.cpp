// The language server's answers at a position, in process, on the generated
// catalogue (5,000 sections) and the generated chain of 30 files (100,000
// lines) with its start file open: hover on a key and on a head,
// completion of a section, a setting and a value, definition and references
// of a key. The chain's files are found once (the workspace keeps them);
// each answer reads the one section it is about from every file of the chain.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "cli/lsp/completion.h"
#include "cli/lsp/documents.h"
#include "cli/lsp/hover.h"
#include "cli/lsp/navigation.h"
#include "cli/lsp/outline.h"
#include "cli/lsp/server.h"
#include "cli/lsp/workspace.h"
#include "support/catgen.h"

namespace {

using namespace dudaz;
using namespace dudaz::lsp;

class Setup {
public:
    Setup() {
        start_ = generated_.writeChain("chain");
        if (start_.empty()) return;
        std::string text;
        if (readWhole(start_, text) != 0) return;
        InitializeInfo info;
        info.installation = generated_.root();
        info.startFile = start_;
        workspace_.initialize(info);
        if (!workspace_.installation()) return;
        uri_ = pathToUri(start_);
        store_.open(uri_, "ini", 1, text);
        documents_ = store_.snapshot();
        document_ = documents_->byUri(uri_);
        // [Sect9], a section of the catalogue's configuration files that
        // every file of the chain has: its head, its enumerated Key3, and the
        // empty line after its keys.
        for (const OutlineSection& section : scanOutline(*document_->text)) {
            if (section.name != "Sect9" || section.keys.size() < 4) continue;
            const LineIndex& lines = document_->lines();
            const OutlineKey& key = section.keys[3];
            head_ = lines.position(section.nameBegin + 1);
            key_ = lines.position(key.nameBegin + 1);
            value_ = lines.position(key.nameBegin + key.name.size() + 1);
            emptyLine_ = {lines.position(section.blockEnd).line + 1, 0};
            ok_ = true;
        }
    }
    bool ok() const { return ok_; }
    Workspace& workspace() { return workspace_; }
    const DocumentSnapshot& documents() const { return *documents_; }
    const Document& document() const { return *document_; }
    Position head() const { return head_; }
    Position key() const { return key_; }
    Position value() const { return value_; }
    Position emptyLine() const { return emptyLine_; }

private:
    bench::GeneratedInstallation generated_{"lspbench"};
    std::string start_, uri_;
    Workspace workspace_;
    DocumentStore store_;
    std::shared_ptr<const DocumentSnapshot> documents_;
    const Document* document_ = nullptr;
    Position head_, key_, value_, emptyLine_;
    bool ok_ = false;
};

Setup& setup() {
    static Setup s;
    return s;
}

template <class Answer>
void run(benchmark::State& state, Answer answer) {
    Setup& s = setup();
    if (!s.ok()) {
        state.SkipWithError("no generated installation");
        return;
    }
    // The workspace finds the chain's files once.
    const nlohmann::json first = answer(s);
    if (first.is_null() || first.empty()) {
        state.SkipWithError("no answer at the position");
        return;
    }
    for (auto _ : state) {
        nlohmann::json result = answer(s);
        benchmark::DoNotOptimize(result);
    }
    state.counters["items"] = static_cast<double>(first.is_array() ? first.size() : 1);
}

void BM_HoverOnAKey(benchmark::State& state) {
    run(state, [](Setup& s) { return hoverAt(s.workspace(), s.documents(), s.document(), s.key()); });
}
BENCHMARK(BM_HoverOnAKey)->Unit(benchmark::kMillisecond);

void BM_HoverOnAHead(benchmark::State& state) {
    run(state, [](Setup& s) { return hoverAt(s.workspace(), s.documents(), s.document(), s.head()); });
}
BENCHMARK(BM_HoverOnAHead)->Unit(benchmark::kMillisecond);

void BM_CompleteASection(benchmark::State& state) {
    run(state, [](Setup& s) { return completionAt(s.workspace(), s.documents(), s.document(), s.head()); });
}
BENCHMARK(BM_CompleteASection)->Unit(benchmark::kMillisecond);

void BM_CompleteASetting(benchmark::State& state) {
    run(state,
        [](Setup& s) { return completionAt(s.workspace(), s.documents(), s.document(), s.emptyLine()); });
}
BENCHMARK(BM_CompleteASetting)->Unit(benchmark::kMillisecond);

void BM_CompleteAValue(benchmark::State& state) {
    run(state, [](Setup& s) { return completionAt(s.workspace(), s.documents(), s.document(), s.value()); });
}
BENCHMARK(BM_CompleteAValue)->Unit(benchmark::kMillisecond);

void BM_DefinitionOfAKey(benchmark::State& state) {
    run(state, [](Setup& s) { return definitionAt(s.workspace(), s.documents(), s.document(), s.key()); });
}
BENCHMARK(BM_DefinitionOfAKey)->Unit(benchmark::kMillisecond);

void BM_ReferencesOfAKey(benchmark::State& state) {
    run(state,
        [](Setup& s) { return referencesAt(s.workspace(), s.documents(), s.document(), s.key(), true); });
}
BENCHMARK(BM_ReferencesOfAKey)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
