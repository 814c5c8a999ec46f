#pragma once
// The catalogue model in a compiled form: every record, list and text the
// parse of the catalogue built, as one block of bytes that a later run turns
// back into the same model without parsing the text again.
//
// The form: a header (a mark, the format version, the byte order, the
// payload's length and hash, the key's length), then the key (the files the
// model was built from), one block of every text, and the records, whose
// pointers became numbers and whose texts became (offset, length) pairs into
// the text block. A reader checks the header, the hash, every count, number
// and text position: bytes that are not a whole compiled form of this
// version are refused, never trusted.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"

namespace dudaz {

class ParseRecorder;

/// One file the model was built from, as it was read.
struct CatalogueSource {
    std::string path;
    std::uint64_t size = 0;
    std::int64_t modified = 0;  // modification time, nanoseconds since the epoch
    std::uint64_t hash = 0;     // contentHash of the bytes read
    // The file's status as it was read: while a file still has it, it holds
    // the same bytes (its change time cannot be set back), and nothing need
    // be read to know it. 0: not known.
    std::int64_t statusChanged = 0;  // change time, nanoseconds since the epoch
    std::uint64_t inode = 0;
    std::uint64_t device = 0;
    bool operator==(const CatalogueSource&) const = default;
};

/// What a compiled form was made from: the catalogue path as asked for
/// (references expanded), the CheckAlias setting, and every file of the
/// catalogue's chain, start first.
struct CatalogueKey {
    std::string requested;
    bool checkAlias = false;
    std::vector<CatalogueSource> files;
    bool operator==(const CatalogueKey&) const = default;
};

/// Changes whenever the layout of the compiled form or the model does.
inline constexpr std::uint32_t kCompiledCatalogueVersion = 2;

/// The compiled form of a model built by loadCatalogue and loadCatalogueModel
/// with the whole scope (FixedKeys::AtLoad, every section), with what that
/// parse logged (null: nothing).
std::string compileCatalogue(const Catalogue& catalogue, const CatalogueKey& key, const ParseRecorder* log);

/// The key of a compiled form whose header, lengths and payload hash are
/// right; nullopt for anything else. Without `checkHash` the hash is left to
/// loadCompiledCatalogue, which checks it again anyway.
std::optional<CatalogueKey> compiledCatalogueKey(std::string_view bytes, bool checkHash = true);

/// Builds the model of a new, empty Catalogue from compiled bytes, as
/// loadCatalogue and loadCatalogueModel with the scope would build it from
/// the text: with `onlySection` only that section's [SectionHelp] records;
/// with FixedKeys::OnDemand every record is complete at once. The Catalogue
/// keeps the bytes (its texts look into them). What the file's opening
/// logged is logged at once, what building the model logged waits for
/// logCompiledMessages, and what a record's fixed keys logged, on demand,
/// for the record's withFixedKeys. False, with the Catalogue untouched, for
/// bytes that are not a whole, intact compiled form of this version.
bool loadCompiledCatalogue(Catalogue& catalogue, std::string bytes, const CatalogueScope& scope = {});
/// The same for bytes that `owner` keeps alive (a mapped file): the Catalogue
/// keeps the owner instead of a copy of the bytes.
bool loadCompiledCatalogue(Catalogue& catalogue, std::shared_ptr<const void> owner, std::string_view bytes,
                           const CatalogueScope& scope = {});

}  // namespace dudaz
