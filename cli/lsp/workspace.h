#pragma once
// What the features know of the installation and of the chains the open
// files belong to: the installation opened once (its catalogue never changes
// afterwards), the registered projects, and for each start file the files
// its chain holds by category, kept until a file of the chain changes.
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "base/open_texts.h"
#include "cli/lsp/documents.h"
#include "cli/lsp/server.h"
#include "edit/lint.h"
#include "edit/run_context.h"

namespace dudaz::lsp {

/// The chain an open file is checked in.
struct FileChain {
    std::string startFile;  // the chain's start file (the file itself when alone)
    enum class Found { Project, StartOption, Alone } found = Found::Alone;
    std::string project;                     // the registered project's name (Found::Project)
    std::vector<CategoryChoice> categories;  // the categories whose loads hold the file; Configs when none
    std::string problem;                     // why the chain cannot be read; empty when it can
};

class Workspace {
public:
    /// Opens the installation once: the one --installation or
    /// initializationOptions.installation names, else the one the program
    /// finds; the catalogue with every fixed key read at load, then the
    /// registered projects.
    void initialize(const InitializeInfo& info);
    /// Null when no installation could be opened.
    const Installation* installation() const { return installation_.get(); }
    /// Why the installation could not be opened; empty when it was.
    const std::string& problem() const { return problem_; }

    /// The chain of a file: the registered project whose start file's chain
    /// (any category) holds it, else the start file the client named when
    /// its chain holds it, else the file alone. From any thread; each start
    /// file's chain is read once and kept until a file of it changes.
    FileChain chainOf(const std::string& path, const DocumentSnapshot& documents);
    /// The files (openTextKey) the chain of a start file holds, any category;
    /// empty when it has not been read.
    std::set<std::string> chainFiles(const std::string& startFile) const;

    /// A lint of the chain of `startFile` read these loads with the current
    /// texts: their categories' files are the chain's now.
    void chainRead(const std::string& startFile, const LintRun& run);
    /// A file was saved: every chain that holds it is read again on next use.
    void fileSaved(const std::string& path);
    /// Every chain is read again on next use: a file appeared that any of
    /// them may refer to.
    void forgetChains();

    /// Every open document's reader text, by file.
    static OpenTexts openTexts(const DocumentSnapshot& documents);

    /// Every category with ini files, Configs first.
    const std::vector<CategoryChoice>& categories() const { return categories_; }

private:
    struct Chain {
        std::string problem;  // the start file cannot be read
        std::map<std::string, std::set<std::string>> filesByCategory;
        std::set<std::string> files;
        bool stale = false;
    };
    const Chain& chainFrom(const std::string& startFile, const DocumentSnapshot& documents);
    void read(Chain& chain, const std::string& startFile, const DocumentSnapshot& documents) const;
    FileChain found(const Chain& chain, const std::string& key, std::string startFile) const;

    std::unique_ptr<Installation> installation_;
    std::string problem_;
    std::string startOption_;
    std::vector<CategoryChoice> categories_;
    struct Project {
        std::string name;
        std::string startFile;
    };
    std::vector<Project> projects_;

    mutable std::mutex mutex_;
    std::map<std::string, Chain> chains_;  // by openTextKey of the start file
};

}  // namespace dudaz::lsp
