/*
 * Opens the installation once, sorts its categories with the 'C' ones first and collects each
 * registered project's start file. For each start file it caches the files of that file's chain,
 * by category, in chains_, keyed by openTextKey and guarded by mutex_. chainOf reads a chain only
 * on first use or after it was marked stale. fileSaved and forgetChains mark chains stale, and
 * chainRead replaces a chain's sets with what a lint run loaded.
 */
#include "cli/lsp/workspace.h"

#include <algorithm>

#include "base/platform.h"
#include "chain/projects.h"
#include "chain/start_file.h"
#include "edit/project_start.h"
#include "services/install_root.h"
#include "services/user_places.h"

namespace dudaz::lsp {

// The named root is set before openInstallation runs, so that root is the one opened.
void Workspace::initialize(const InitializeInfo& info) {
    if (!info.installation.empty()) useInstallationRoot(info.installation);
    if (!info.startFile.empty()) startOption_ = toOpenPath(startFilePath(info.startFile));
    auto installation = std::make_unique<Installation>();
    InstallationRequest request;
    request.withLog = false;
    request.needCatalogue = true;
    // Every fixed key read now: the catalogue is shared by the threads and
    // never filled in afterwards.
    request.scope = CatalogueScope(FixedKeys::AtLoad);
    // On failure installation_ stays null, so chainOf answers every file alone with problem_ as
    // its problem.
    if (Status opened = openInstallation(installation->settings, *installation->catalogue, request);
        !opened) {
        problem_ = opened.message();
        if (noInstallationFound()) {
            problem_ +=
                " Name one with --installation DIR, initializationOptions.installation or the "
                "tesselhome variable";
            const std::string sample = packagedSample(runningProgramPath());
            // The sample's path is added only when packagedSample returns one.
            problem_ += sample.empty() ? "." : " (the sample installation is " + sample + ").";
        }
        return;
    }
    installation_ = std::move(installation);
    categories_ = allFileCategories(*installation_->catalogue);
    // Categories with letter 'C' move to the front and the rest keep their order: [A, C, B]
    // becomes [C, A, B].
    std::stable_partition(categories_.begin(), categories_.end(),
                          [](const CategoryChoice& c) { return c.letter == 'C'; });

    ProjectRegistry registry;
    // placeUserFiles needs a StartFileState, but its contents are not read here.
    StartFileState unused;
    placeUserFiles(installation_->settings.places, registry, unused);
    loadProjects(registry);
    // Registry indices count from 1 while names is indexed from 0, hence names[i - 1]; projects
    // without a start file are skipped.
    for (int i = 1; i <= registry.count(); ++i) {
        const std::optional<ProjectStart> project = projectStart(registry, *installation_->catalogue, i);
        // Registered folders are often written with backslashes: the chain
        // is read from the path as the system names it.
        if (project && project->startFile)
            projects_.push_back({registry.names[i - 1], toOpenPath(startFilePath(*project->startFile))});
    }
}

OpenTexts Workspace::openTexts(const DocumentSnapshot& documents) {
    OpenTexts texts;
    for (auto& [path, text] : documents.readerTexts())
        texts.set(path, text);
    return texts;
}

void Workspace::read(Chain& chain, const std::string& startFile, const DocumentSnapshot& documents) const {
    // The chain is reset first, so a second read drops the old sets and any old problem.
    chain = Chain();
    const OpenTexts texts = openTexts(documents);
    // The scope lasts for the whole read, so resolving and loading see the open documents' texts.
    const ScopedOpenTexts scope(texts);
    const Result<StartFile> start = resolveStartFile(startFile);
    if (!start) {
        chain.problem = start.message();
        return;
    }
    for (const CategoryChoice& category : categories_) {
        const std::unique_ptr<CategoryLoad> load = loadCategory(*installation_, category, *start);
        std::set<std::string>& files = chain.filesByCategory[category.name];
        // Files are stored by openTextKey, the same key chainOf looks up.
        for (const IniFileInfo* file : load->categoryFiles())
            files.insert(openTextKey(file->path));
        chain.files.insert(files.begin(), files.end());
    }
}

const Workspace::Chain& Workspace::chainFrom(const std::string& startFile,
                                             const DocumentSnapshot& documents) {
    // operator[] creates an empty Chain on first use. A chain with no files and no problem counts
    // as unread, so one that read as empty is read again on every call.
    Chain& chain = chains_[openTextKey(startFile)];
    if (chain.stale || (chain.files.empty() && chain.problem.empty())) read(chain, startFile, documents);
    return chain;
}

FileChain Workspace::found(const Chain& chain, const std::string& key, std::string startFile) const {
    FileChain result;
    result.startFile = std::move(startFile);
    result.problem = chain.problem;
    for (const CategoryChoice& category : categories_) {
        const auto it = chain.filesByCategory.find(category.name);
        if (it != chain.filesByCategory.end() && it->second.count(key)) result.categories.push_back(category);
    }
    // A file held by no category, such as a file alone outside its own chain, falls back to the
    // 'C' categories.
    if (result.categories.empty())
        for (const CategoryChoice& category : categories_)
            if (category.letter == 'C') result.categories.push_back(category);
    return result;
}

FileChain Workspace::chainOf(const std::string& path, const DocumentSnapshot& documents) {
    const std::string key = openTextKey(path);
    // The lock is held through every chain read, so calls from different threads read one chain at
    // a time.
    std::lock_guard lock(mutex_);
    if (!installation_) {
        FileChain alone;
        alone.startFile = path;
        alone.problem = problem_;
        return alone;
    }
    for (const Project& project : projects_) {
        const Chain& chain = chainFrom(project.startFile, documents);
        if (!chain.files.count(key)) continue;
        FileChain result = found(chain, key, project.startFile);
        result.found = FileChain::Found::Project;
        result.project = project.name;
        return result;
    }
    if (!startOption_.empty()) {
        const Chain& chain = chainFrom(startOption_, documents);
        if (chain.files.count(key)) {
            FileChain result = found(chain, key, startOption_);
            result.found = FileChain::Found::StartOption;
            return result;
        }
    }
    // Neither a project nor the start option holds the file, so its own chain is used and found
    // stays Alone.
    return found(chainFrom(path, documents), key, path);
}

std::set<std::string> Workspace::chainFiles(const std::string& startFile) const {
    std::lock_guard lock(mutex_);
    const auto it = chains_.find(openTextKey(startFile));
    // A copy is returned so the caller needs no lock.
    return it == chains_.end() ? std::set<std::string>() : it->second.files;
}

void Workspace::chainRead(const std::string& startFile, const LintRun& run) {
    std::lock_guard lock(mutex_);
    Chain& chain = chains_[openTextKey(startFile)];
    chain.problem.clear();
    for (const LintLoad& l : run.loads) {
        // Only categories the run loaded are replaced; the others keep their earlier sets, and
        // files is then rebuilt from every category.
        if (!l.load) continue;
        std::set<std::string>& files = chain.filesByCategory[l.category.name];
        files.clear();
        for (const IniFileInfo* file : l.load->categoryFiles())
            files.insert(openTextKey(file->path));
    }
    chain.files.clear();
    for (const auto& [name, files] : chain.filesByCategory)
        chain.files.insert(files.begin(), files.end());
}

void Workspace::fileSaved(const std::string& path) {
    const std::string key = openTextKey(path);
    std::lock_guard lock(mutex_);
    for (auto& [start, chain] : chains_)
        if (start == key || chain.files.count(key)) chain.stale = true;
}

void Workspace::forgetChains() {
    std::lock_guard lock(mutex_);
    for (auto& [start, chain] : chains_)
        chain.stale = true;
}

}  // namespace dudaz::lsp
