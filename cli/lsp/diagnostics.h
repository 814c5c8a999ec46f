#pragma once
// Lint's findings on the open documents: which chain each is checked in,
// the findings of the chain for its open files, their ranges on the head,
// key or value they are about, and the diagnostics published after each
// change.
#include <cstddef>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/lsp/documents.h"
#include "cli/lsp/workspace.h"
#include "edit/ini_lines.h"
#include "edit/lint.h"

namespace dudaz::lsp {

struct DocumentsChanged;

/// Where the heads and keys of a document are, in the bytes the ini reader
/// gets (its reader text), and the positions of those bytes in the text the
/// editor has: a Latin-1 reader text counts one unit a byte, as its
/// characters count in the editor's UTF-8 text.
class DocumentLines {
public:
    explicit DocumentLines(const Document& document);
    const IniLines& lines() const { return lines_; }
    const LineIndex& index() const { return *index_; }
    /// The head or key on a 1-based line; null when the line holds none.
    const IniLines::Head* headOn(int line) const;
    const IniLines::Key* keyOn(int line) const;
    /// Bytes [begin, end) of a 1-based line's content; nullopt past the end.
    std::optional<std::pair<std::size_t, std::size_t>> line(int number) const;
    /// Bytes [begin, end) of the part of the line a finding is about: the
    /// head's name, the key's name, the word in the value; else the line.
    std::pair<std::size_t, std::size_t> partOf(const LintFinding& finding) const;
    Range range(std::size_t begin, std::size_t end) const { return index_->range(begin, end); }

private:
    IniLines lines_;
    std::unique_ptr<LineIndex> own_;
    const LineIndex* index_;
    IniLineStarts starts_;
};

/// The diagnostic of a finding in a document.
nlohmann::json diagnosticOf(const LintFinding& finding, const DocumentLines& lines);

/// What lint found in the open files of one chain.
struct ChainLint {
    FileChain chain;
    std::string problem;                     // the chain could not be read: why
    std::vector<LintFinding> findings;       // for the open files of the chain only
    std::vector<const Document*> documents;  // the open documents of the chain
};

/// Lints the chain of the document (as the workspace finds it) for every
/// open file of it, with the open texts over the files on disk: every
/// category that loads one of them, and Configs, as `dudazcli lint` checks
/// them. The documents point into the snapshot. Without an installation the
/// problem says why.
ChainLint lintOpenChain(Workspace& workspace, const Document& document, const DocumentSnapshot& documents,
                        const DocumentsChanged* change = nullptr);

/// Publishes the diagnostics of the open documents after each change, on
/// the analysis thread.
class DiagnosticsPublisher {
public:
    explicit DiagnosticsPublisher(Workspace& workspace) : workspace_(workspace) {}
    /// The changed documents first; then every open file of a chain that
    /// holds a changed or closed file. A newly opened file may be one that
    /// a chain missed so far: then every open file's chain is linted again.
    void documentsChanged(const DocumentsChanged& change);

private:
    Workspace& workspace_;
    std::set<std::string> open_;     // URIs open at the last change
    std::set<std::string> pending_;  // URIs a stale run left unpublished
};

}  // namespace dudaz::lsp
