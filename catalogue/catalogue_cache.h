#pragma once
// The compiled catalogues kept in the user's cache folder, one per catalogue
// path and CheckAlias setting: a run whose catalogue files are still what a
// compiled form was made from loads that form instead of parsing the text;
// any other run parses the text, builds the form again and replaces the file
// in one step. The text stays the source of truth: a compiled form that is
// stale, damaged, cut short or from elsewhere is ignored and made again, and
// a cache folder that cannot be written only means the parse is used.
#include <string>
#include <string_view>

#include "base/user_folders.h"
#include "catalogue/catalogue.h"
#include "catalogue/compiled.h"

namespace dudaz {

/// The folder of the compiled catalogues: <programCacheFolder()>/catalogue;
/// "" (no compiled forms) when the environment names neither XDG_CACHE_HOME
/// nor HOME, as in a run with a bare environment, which leaves no file behind.
std::string catalogueCacheFolder();

/// The file of a catalogue's compiled form in the folder: named by a hash of
/// the catalogue path (references expanded) and the CheckAlias setting.
std::string compiledCataloguePath(const std::string& folder, std::string_view expandedPath, bool checkAlias);

/// Parses the catalogue file at `path` whole (FixedKeys::AtLoad, every
/// section, key.checkAlias), keeping what the parse logs instead of logging
/// it, and returns its compiled form under `key`. The files of the chain that
/// `key` lacks (all of them when it names none) are added as they are read
/// now. Empty when the file cannot be opened, a file of its chain cannot be
/// read, or it has no [SectionHelp].
std::string compileCatalogueFile(std::string_view path, CatalogueKey key);

/// Where the model of a load came from.
enum class CatalogueOrigin {
    Text,      // parsed as loadCatalogue and loadCatalogueModel do (no compiled form used)
    Compiled,  // the compiled form in the cache, still valid
    Rebuilt,   // the text parsed once, its compiled form made (and stored when the folder allows)
};

/// One load of the catalogue through the cache, in the two steps of
/// loadCatalogue and loadCatalogueModel so that a caller opens its log
/// between them: what the opening logs waits for the log as before, and what
/// building the model logs is logged by finish().
class CachedCatalogueLoad {
public:
    explicit CachedCatalogueLoad(std::string cacheFolder) : folder_(std::move(cacheFolder)) {}

    /// Reads the catalogue file at `path` (%name% references allowed) once,
    /// and builds the model from the compiled form when it is valid for those
    /// bytes, else from the text (then writes the form). The model is what
    /// loadCatalogue and loadCatalogueModel with checkAlias and scope build.
    /// False, as loadCatalogue, when the file cannot be opened.
    bool open(Catalogue& catalogue, std::string_view path, bool checkAlias, const CatalogueScope& scope);
    /// The second step: builds the model of a text load, or logs what the
    /// compiled form says the parse logged.
    void finish(Catalogue& catalogue);

    CatalogueOrigin origin() const { return origin_; }
    /// The compiled form's file used or written; empty for a text load.
    const std::string& compiledFile() const { return file_; }
    /// Whether a rebuilt form was stored in the cache folder.
    bool stored() const { return stored_; }

private:
    std::string folder_;
    std::string file_;
    bool checkAlias_ = false;
    CatalogueScope scope_;
    CatalogueOrigin origin_ = CatalogueOrigin::Text;
    bool stored_ = false;
};

}  // namespace dudaz
