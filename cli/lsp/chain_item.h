#pragma once
// One section of the chain an open file is read in, loaded for a request:
// the files of the file's category read with the open documents standing
// for their files, only the sections of that name.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/open_texts.h"
#include "chain/start_file.h"
#include "edit/run_context.h"

namespace dudaz::lsp {

class Workspace;
class DocumentSnapshot;
struct Document;

struct ChainSection {
    std::string problem;  // why the chain cannot be read; empty when it was
    const Installation* installation = nullptr;
    CategoryChoice category;
    std::optional<StartFile> start;
    std::unique_ptr<CategoryLoad> load;  // only the section's records

    /// The record of the section in a file (any spelling of its path), its
    /// first head; nullptr when the file has none.
    const IniSectionInfo* recordIn(const std::string& path) const;

private:
    mutable std::vector<std::pair<std::string, const IniSectionInfo*>>
        keyed_;  // openTextKey -> record, made on first use
};

/// The chain a document is read in (the first category whose files hold
/// it), its start file and the section's records. `section` empty: the
/// start file and category only, nothing loaded.
ChainSection loadChainSection(Workspace& workspace, const DocumentSnapshot& documents,
                              const Document& document, std::string_view section);

/// A name of a document as the reader has it: the Latin-1 bytes of a file
/// that is Latin-1 on disk (the editor's text is UTF-8), else as it is.
std::string readerName(const Document& document, std::string_view name);

/// The text a file has for the client: the open document's, else the bytes on
/// disk; nullptr when it cannot be read.
std::shared_ptr<const std::string> clientTextOf(const DocumentSnapshot& documents, const std::string& path);

}  // namespace dudaz::lsp
