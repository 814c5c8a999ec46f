/*
 * Helpers for reading an open document within its chain. loadChainSection resolves the workspace's
 * installation, the document's chain, its first category and its start file. It then loads only
 * the records of one section, with the open documents standing for their files while it resolves
 * and loads. ChainSection::recordIn finds the record one file holds among those loaded. readerName
 * turns an editor name into the bytes the reader uses, and clientTextOf gives a file's text from
 * an open document or from disk.
 */
#include "cli/lsp/chain_item.h"

#include <filesystem>
#include <system_error>

#include "base/file_io.h"
#include "base/platform.h"
#include "chain/category_files.h"
#include "cli/lsp/documents.h"
#include "cli/lsp/json_rpc.h"
#include "cli/lsp/workspace.h"

namespace dudaz::lsp {

const IniSectionInfo* ChainSection::recordIn(const std::string& path) const {
    // No section was loaded (empty section name, or a problem before the load), so no file has a
    // record.
    if (!load) return nullptr;
    // The loader's own spelling first: the paths explain names.
    for (const IniSectionInfo* record : load->currentSections())
        if (record->file && record->file->path == path) return record;
    // keyed_ is built once, on the first lookup the exact spelling misses, and reused by later
    // calls; it is mutable so this const lookup can fill it.
    if (keyed_.empty())
        for (const IniSectionInfo* record : load->currentSections())
            if (record->file) keyed_.emplace_back(openTextKey(record->file->path), record);
    // The second pass matches by openTextKey, so a path spelled differently that yields the same
    // key still finds its record.
    const std::string key = openTextKey(path);
    for (const auto& [recordKey, record] : keyed_)
        if (recordKey == key) return record;
    return nullptr;
}

ChainSection loadChainSection(Workspace& workspace, const DocumentSnapshot& documents,
                              const Document& document, std::string_view section) {
    ChainSection out;
    out.installation = workspace.installation();
    if (!out.installation) {
        out.problem = workspace.problem();
        return out;
    }
    const FileChain chain = workspace.chainOf(document.path, documents);
    if (!chain.problem.empty()) {
        out.problem = chain.problem;
        return out;
    }
    if (chain.categories.empty()) {
        out.problem = "no category reads " + document.path;
        return out;
    }
    // When several categories read the file, only the first is used.
    out.category = chain.categories.front();
    const OpenTexts texts = Workspace::openTexts(documents);
    // The scope keeps the open texts in force until return, covering both resolveStartFile and
    // loadCategory.
    const ScopedOpenTexts scope(texts);
    Result<StartFile> start = resolveStartFile(chain.startFile);
    if (!start) {
        out.problem = start.message();
        return out;
    }
    out.start = std::move(*start);
    if (!section.empty()) out.load = loadCategory(*out.installation, out.category, *out.start, section);
    return out;
}

std::string readerName(const Document& document, std::string_view name) {
    // The same text object means the file is read as the editor has it, so the name stays as
    // given; otherwise it is converted to Latin-1, and a name with no Latin-1 form is kept
    // unchanged.
    if (document.readerText == document.text) return std::string(name);
    return utf8ToLatin1(name).value_or(std::string(name));
}

std::shared_ptr<const std::string> clientTextOf(const DocumentSnapshot& documents, const std::string& path) {
    // An open document wins over the disk, unsaved edits included, when its path gives the same
    // openTextKey.
    const std::string key = openTextKey(path);
    for (const auto& [uri, document] : documents.all())
        if (!document.path.empty() && openTextKey(document.path) == key) return document.text;
    // Only a regular file of a size a message could carry is read: a pipe
    // would block the request.
    std::error_code error;
    const std::filesystem::path file(toOpenPath(path));
    // An error from either filesystem call also returns nullptr.
    if (!std::filesystem::is_regular_file(file, error) ||
        std::filesystem::file_size(file, error) > kMaxMessageBytes || error)
        return nullptr;
    std::string bytes;
    if (readWhole(toOpenPath(path), bytes) != 0) return nullptr;
    return std::make_shared<const std::string>(std::move(bytes));
}

}  // namespace dudaz::lsp
