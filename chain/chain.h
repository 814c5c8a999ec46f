#pragma once
// Ini chains: following the template references of a start file, opening each
// file with the ini reader, and linking the readers so that a look-up through
// the chain's head answers with the setting of highest precedence.
//
// Ownership: the start reader owns its chain. The readers buildChain opens are
// owned by the chain's DCchainLists (through `owned`), which the start holds
// through its shared_ptr. The head and the other readers of the chain refer to
// the same lists through a non-owning shared_ptr (aliasing an empty owner), so
// no reader keeps itself alive. Keep the start while you use the head; dropping
// the start drops every reader it opened. A next reader that was attached to
// the start before the build stays owned by whoever attached it.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dcirfile.h"
#include "base/dclist.h"

namespace dudaz {

struct DCchainLists {
    DCptrlist<DCirfile> files;  // readers by chain number 1 .. count
    DCnamelist names;           // their base names, same numbers; repeats are found here
    int count = 0;
    std::vector<std::unique_ptr<DCirfile>> owned;  // readers the builder opened

    /// The reader numbered n; nullptr when there is none.
    DCirfile* file(int n) const;
    /// The base name numbered n; empty when there is none.
    std::string name(int n) const;
};

/// Reader of format files: a DCirfile with chain lists of its own, which
/// buildFormatChain uses instead of the inherited ones.
class DCfrfile : public DCirfile {
public:
    explicit DCfrfile(std::string_view path);
    /// Loads `text` as the content of the file at `path` (see DCirfile).
    DCfrfile(std::string_view path, std::string_view text);
    std::shared_ptr<DCchainLists> formatLists;
};

/// One load of ini chains (a category's files, say): builds them, keeps the
/// list of every path added to any of its chains and, when its listing is
/// on, lists that list in the log after each chain.
class ChainLoad {
public:
    explicit ChainLoad(bool listing = false) : listing_(listing) {}
    ChainLoad(const ChainLoad&) = delete;
    ChainLoad& operator=(const ChainLoad&) = delete;

    /// Follows the references of `key` in `section` from `start` (see the ini
    /// chain rules: Document loop, ConfigTemplate / LanguageText / MacroFile
    /// alternatives, "end" mark) and, with `link`, links the readers so that
    /// a look-up through the head asks the start first. Returns the head: the
    /// last file the reference loop added, or &start when it added none (also
    /// when nothing could be followed). Problems are logged as warnings;
    /// never fails.
    DCirfile* build(DCirfile& start, std::string_view section, std::string_view key, bool link);
    /// The same for format files (Formats, Pages, Tables, SubFormats), with
    /// the DCfrfile lists. Returns &start when nothing was added.
    DCfrfile* buildFormat(DCfrfile& start, std::string_view section, std::string_view key, bool link);

    /// Writes out the queued early log messages and, when the listing is on,
    /// lists the path list under "Ini chain for <key>:".
    void logChain(std::optional<std::string_view> key) const;

    /// Every path added to a chain of this load, numbered by the file's
    /// number within its chain (numbers repeat across chains). Only grows.
    const DCnamelist& pathList() const { return paths_; }

    /// How the files a chain reaches are opened: (path, format file) -> the
    /// reader. Unset: each file is opened and read by its reader.
    using Opener = std::function<std::unique_ptr<DCirfile>(const std::string& path, bool formatFile)>;
    void setOpener(Opener opener) { opener_ = std::move(opener); }

    /// The chain-listing switch (off unless asked for at construction).
    void setListing(bool on) { listing_ = on; }
    bool listing() const { return listing_; }

private:
    DCnamelist paths_;
    bool listing_ = false;
    Opener opener_;
};

/// A chain built on a load of its own (ChainLoad::build), for a caller that
/// keeps no path list.
DCirfile* buildChain(DCirfile& start, std::string_view section, std::string_view key, bool link);

/// A format chain built on a load of its own (ChainLoad::buildFormat).
DCfrfile* buildFormatChain(DCfrfile& start, std::string_view section, std::string_view key, bool link);

}  // namespace dudaz
