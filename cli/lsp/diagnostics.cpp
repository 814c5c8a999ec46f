/*
 * Turns lint findings into LSP diagnostics and publishes them as documents change. DocumentLines
 * scans a document's reader text into heads and keys, and maps a finding's line to a byte span and
 * an editor range. lintOpenChain lints one chain with the open documents standing for their files,
 * checking only the open files of that chain. DiagnosticsPublisher::documentsChanged picks the
 * documents to lint again and publishes one list per document. When a newer change arrives it
 * stops and keeps the undone documents for later, and after a quiet spell it returns freed memory.
 */
#include "cli/lsp/diagnostics.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <map>

#include "base/open_texts.h"
#include "chain/start_file.h"
#include "cli/lsp/server.h"

namespace dudaz::lsp {

namespace {

// The quiet spell is waited out in 10 ms steps, checking for a newer change after each.
constexpr int kQuietBeforeTrimMs = 500;

// Word bytes are ASCII letters and digits, '_', '.', '-', and every byte from 0x80, so UTF-8 and
// Latin-1 letters count as well.
bool wordChar(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 0x80 || (u >= '0' && u <= '9') || (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') ||
           c == '_' || c == '.' || c == '-';
}

/// Where a word stands alone in a value: not inside a longer word. npos when nowhere.
std::size_t wordIn(std::string_view value, std::string_view word) {
    if (word.empty()) return std::string_view::npos;
    // Trace: "Red" in "DarkRed, Red" is found first at 4, rejected for the 'k' before it, then at
    // 9, where a blank precedes it and the value ends after it, so 9 is returned.
    for (std::size_t at = value.find(word); at != std::string_view::npos; at = value.find(word, at + 1)) {
        const bool before = at == 0 || !wordChar(value[at - 1]);
        const std::size_t end = at + word.size();
        const bool after = end == value.size() || !wordChar(value[end]);
        if (before && after) return at;
    }
    // With no standalone occurrence, the first occurrence inside a longer word, or npos when the
    // word is absent.
    return value.find(word);
}

// LSP DiagnosticSeverity: 1 for error, 2 for warning, 3 (information) for anything else.
int severityOf(const char* severity) {
    const std::string_view s(severity);
    if (s == "error") return 1;
    if (s == "warning") return 2;
    return 3;
}

nlohmann::json problemDiagnostic(const std::string& problem, const Document& document) {
    return {{"range", toJson(document.lines().lineRange(0))},
            {"severity", 1},
            {"source", "dudaz"},
            {"message", textForClient(problem)}};
}

}  // namespace

// Heads and keys come from the reader text; index_ points at the document's own index unless a
// Latin-1 one is built.
DocumentLines::DocumentLines(const Document& document)
    : lines_(scanIniLines(*document.readerText)), index_(&document.lines()), starts_(*lines_.text) {
    // A reader text of its own is the Latin-1 form of the editor's text:
    // one byte, one character, one UTF-16 unit.
    if (document.readerText != document.text) {
        own_ = std::make_unique<LineIndex>(*lines_.text, TextEncoding::Latin1);
        index_ = own_.get();
    }
}

const IniLines::Head* DocumentLines::headOn(int line) const {
    // Binary search by line number over the heads; a head is returned only when one stands exactly
    // on the line.
    const auto it = std::lower_bound(lines_.heads.begin(), lines_.heads.end(), line,
                                     [](const IniLines::Head& h, int l) { return h.line < l; });
    return it != lines_.heads.end() && it->line == line ? &*it : nullptr;
}

const IniLines::Key* DocumentLines::keyOn(int line) const {
    const auto it = std::lower_bound(lines_.keys.begin(), lines_.keys.end(), line,
                                     [](const IniLines::Key& k, int l) { return k.line < l; });
    return it != lines_.keys.end() && it->line == line ? &*it : nullptr;
}

std::optional<std::pair<std::size_t, std::size_t>> DocumentLines::line(int number) const {
    // Numbers below 1 name no line.
    if (number < 1) return std::nullopt;
    return starts_.line(static_cast<std::size_t>(number));
}

std::pair<std::size_t, std::size_t> DocumentLines::partOf(const LintFinding& finding) const {
    using About = LintFinding::About;
    if (finding.about == About::Head) {
        if (const IniLines::Head* head = headOn(finding.line))
            return {head->nameAt, head->nameAt + head->name.size()};
    } else if (finding.about == About::Key || finding.about == About::Value) {
        if (const IniLines::Key* key = keyOn(finding.line)) {
            // A key finding, or a value finding on a line without a value, marks the key's name.
            if (finding.about == About::Key || key->valueAt == std::string_view::npos)
                return {key->nameAt, key->nameAt + key->name.size()};
            const std::size_t at = wordIn(key->value, finding.word);
            if (at != std::string_view::npos)
                return {key->valueAt + at, key->valueAt + at + finding.word.size()};
            // When the word is not in the value, the value without its surrounding blanks (and a
            // trailing '\r') is marked.
            const std::size_t begin = key->value.find_first_not_of(" \t");
            const std::size_t end = key->value.find_last_not_of(" \t\r");
            if (begin != std::string_view::npos && end != std::string_view::npos && end >= begin)
                return {key->valueAt + begin, key->valueAt + end + 1};
        }
    }
    // Otherwise the whole line is marked; a line past the text gives an empty span at the text's
    // end.
    if (const auto whole = line(finding.line)) return *whole;
    const std::size_t end = lines_.text->size();
    return {end, end};
}

nlohmann::json diagnosticOf(const LintFinding& finding, const DocumentLines& lines) {
    const auto [begin, end] = lines.partOf(finding);
    return {{"range", toJson(lines.range(begin, end))},
            {"severity", severityOf(finding.severity)},
            {"code", finding.rule},
            {"source", "dudaz"},
            {"message", textForClient(finding.message)}};
}

ChainLint lintOpenChain(Workspace& workspace, const Document& document, const DocumentSnapshot& documents,
                        const DocumentsChanged* change) {
    ChainLint result;
    result.documents.push_back(&document);
    const Installation* installation = workspace.installation();
    if (!installation) {
        result.problem = workspace.problem();
        return result;
    }
    if (document.path.empty()) {
        result.problem = "The document " + document.uri + " names no file; it is not checked.";
        return result;
    }
    result.chain = workspace.chainOf(document.path, documents);
    if (!result.chain.problem.empty()) {
        result.problem = result.chain.problem;
        return result;
    }

    // The open files checked in this chain, and the categories that load them.
    const std::string startKey = openTextKey(result.chain.startFile);
    // The chain's files as openTextKey values, used to test which open documents belong to it.
    const std::set<std::string> files = workspace.chainFiles(result.chain.startFile);
    std::set<std::string> names;
    for (const CategoryChoice& c : result.chain.categories)
        names.insert(c.name);
    // Only this document's path and those of the other open documents of its chain are checked as
    // files.
    std::set<std::string> onlyFiles = {document.path};
    for (const auto& [uri, other] : documents.all()) {
        // Another open document joins only when its own chain starts at the same start file; its
        // categories join too.
        if (&other == &document || other.path.empty() || !files.count(openTextKey(other.path))) continue;
        const FileChain chain = workspace.chainOf(other.path, documents);
        if (openTextKey(chain.startFile) != startKey) continue;
        result.documents.push_back(&other);
        onlyFiles.insert(other.path);
        for (const CategoryChoice& c : chain.categories)
            names.insert(c.name);
    }
    std::vector<CategoryChoice> categories;
    // Categories with letter 'C' are always linted, along with every category that reads one of
    // the checked files.
    for (const CategoryChoice& c : workspace.categories())
        if (c.letter == 'C' || names.count(c.name)) categories.push_back(c);

    // When a newer change is already waiting, the result returns before the lint, with no findings
    // and no problem.
    if (change && change->stale()) return result;
    const OpenTexts texts = Workspace::openTexts(documents);
    const ScopedOpenTexts scope(texts);
    const Result<StartFile> start = resolveStartFile(result.chain.startFile);
    if (!start) {
        result.problem = start.message();
        return result;
    }
    LintRun run = lintChain(*installation, *start, categories, true, onlyFiles);
    // The workspace is given the run before its findings are moved out.
    workspace.chainRead(result.chain.startFile, run);
    result.findings = std::move(run.findings);
    return result;
}

void DiagnosticsPublisher::documentsChanged(const DocumentsChanged& change) {
    Workspace& workspace = workspace_;
    const DocumentSnapshot& documents = *change.documents;
    // What a run stopped by a newer change left undone comes first.
    std::set<std::string> changed = std::move(pending_);
    // A moved-from set is valid but unspecified, so clear() makes pending_ surely empty.
    pending_.clear();
    changed.insert(change.changed.begin(), change.changed.end());
    bool newlyOpened = false;
    // A changed uri that was not open before means a file was opened.
    for (const std::string& uri : change.changed)
        newlyOpened = newlyOpened || !open_.count(uri);
    open_.clear();
    for (const auto& [uri, document] : documents.all())
        open_.insert(uri);

    // The files whose text changed: what the editor changed, and what it
    // closed (the file on disk stands for it again).
    std::set<std::string> touched;
    for (const std::string& uri : changed)
        if (const Document* d = documents.byUri(uri); d && !d->path.empty())
            touched.insert(openTextKey(d->path));
    // A closed uri that names no file adds nothing.
    for (const std::string& uri : change.closed)
        if (const std::optional<std::string> path = uriToPath(uri)) touched.insert(openTextKey(*path));

    // The other documents to lint again: those whose chain holds a touched
    // file, as the chains were; every one when a file was opened, since a
    // chain may have missed it so far (a reference to a file not yet on disk).
    std::vector<const Document*> order;
    // Changed documents are linted first, in the set's order; an untitled one gets an empty list
    // at once.
    for (const std::string& uri : changed)
        if (const Document* d = documents.byUri(uri)) {
            // A buffer that names no file (untitled) belongs to no chain: nothing to say.
            if (d->path.empty())
                change.server.publishDiagnostics(d->uri, d->version, nlohmann::json::array());
            else
                order.push_back(d);
        }
    for (const auto& [uri, document] : documents.all()) {
        if (changed.count(uri) || document.path.empty()) continue;
        bool again = newlyOpened;
        if (!again && !touched.empty()) {
            // The chain's files are looked up only when some file was touched and none was opened.
            const std::set<std::string> files =
                workspace.chainFiles(workspace.chainOf(document.path, documents).startFile);
            again = std::any_of(touched.begin(), touched.end(),
                                [&](const std::string& k) { return files.count(k); });
        }
        if (again) order.push_back(&document);
    }
    // After an opening, the remembered chains are dropped before any lint, so the lints below find
    // them anew.
    if (newlyOpened) workspace.forgetChains();
    for (const std::string& uri : change.closed)
        if (const std::optional<std::string> path = uriToPath(uri)) workspace.fileSaved(*path);

    std::set<const Document*> done;
    for (const Document* document : order) {
        // Before each lint a newer change is checked for; documents not yet published go to
        // pending_, so the next change lints them first.
        if (change.stale()) {
            for (const Document* d : order)
                if (!done.count(d)) pending_.insert(d->uri);
            return;
        }
        // One lint publishes every open document of its chain, so a document already published is
        // skipped.
        if (done.count(document)) continue;
        ChainLint lint = lintOpenChain(workspace, *document, documents, &change);
        // The findings of a lint overtaken by a newer change are not published.
        if (change.stale()) continue;
        std::map<std::string, std::vector<const LintFinding*>> byFile;
        std::map<std::string, std::string> keys;  // a finding's path -> its key
        for (const LintFinding& f : lint.findings) {
            // keys keeps each distinct finding path's openTextKey, so every path is keyed once.
            auto [it, added] = keys.try_emplace(f.path);
            if (added) it->second = openTextKey(f.path);
            byFile[it->second].push_back(&f);
        }
        // Every document the lint covered gets a list, an empty one clearing its old diagnostics
        // when it has no findings.
        for (const Document* d : lint.documents) {
            done.insert(d);
            nlohmann::json list = nlohmann::json::array();
            if (!lint.problem.empty()) {
                list.push_back(problemDiagnostic(lint.problem, *d));
            } else if (const auto it = byFile.find(openTextKey(d->path)); it != byFile.end()) {
                const DocumentLines lines(*d);
                for (const LintFinding* f : it->second)
                    list.push_back(diagnosticOf(*f, lines));
            }
            change.server.publishDiagnostics(d->uri, d->version, std::move(list));
        }
    }
    // A lint reads the whole chain and frees it again. Once the editor has
    // been quiet for a while, that memory goes back to the system; while
    // changes come, it is kept for the next run (giving it back and taking
    // it again costs more than the lint).
    for (int waited = 0; waited < kQuietBeforeTrimMs; waited += 10) {
        // A newer change ends the wait at once and keeps the memory for its run.
        if (change.stale()) return;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // malloc_trim(0) asks glibc to give free heap memory back to the system.
    if (!change.stale()) ::malloc_trim(0);
}

}  // namespace dudaz::lsp
