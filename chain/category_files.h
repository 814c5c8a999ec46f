#pragma once
// The ini files of one category, gathered from a start file's chain and the
// template references in it, and what they hold now: every section and key,
// matched with the settings catalogue and marked when unknown, duplicated, a
// macro or a wrong fixed key.
//
// This layer sits below the catalogue, so the catalogue is asked through
// CategoryCatalogue; the catalogue's records are carried as opaque pointers
// and never looked into here.
//
// Ownership: a CategoryLoad owns every record of one load. Records never move
// while the load lives; whoever keeps pointers into them keeps the load.
#include <algorithm>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/atomic_replace.h"
#include "base/nocase.h"

namespace dudaz {

struct CategoryInfo;
struct SectionInfo;
struct SettingInfo;
struct IniSectionInfo;
struct IniSettingInfo;

/// What a file is registered as, which also tells how it is read.
namespace filekind {
constexpr int Configs = 1;
constexpr int Languages = 2;
constexpr int Macros = 3;   // configuration files and macro files
constexpr int Formats = 4;  // paragraph and character formats
constexpr int Tables = 5;
constexpr int SubFormats = 6;
constexpr int Pages = 7;
/// The kind of a category letter ('C', 'L', 'M', 'F', 'T', 'S', 'P'); 0 for any other.
constexpr int ofLetter(char letter) {
    switch (letter) {
    case 'C':
        return Configs;
    case 'L':
        return Languages;
    case 'M':
        return Macros;
    case 'F':
        return Formats;
    case 'T':
        return Tables;
    case 'S':
        return SubFormats;
    case 'P':
        return Pages;
    default:
        return 0;
    }
}
/// True for the kinds read as format files.
constexpr bool isFormat(int kind) { return kind >= Formats && kind <= Pages; }
}  // namespace filekind

struct IniFileInfo {
    std::string name;        // base name without extension
    int categoryNumber = 0;  // filekind
    const CategoryInfo* category = nullptr;
    bool isSystem = false;  // the path has a folder named "system"
    std::string path;       // as opened
    DiskIdentity readAs;    // the file as it was read
    std::optional<std::string> scope;
    IniFileInfo* previous = nullptr;
    IniFileInfo* next = nullptr;
    int position = 0;  // load position 1 .. n
    bool hasDuplicateSections = false;
    bool hasInvalidSections = false;
    // The file's bytes as the load read them, when the request keeps them
    // (CategoryRequest::keepTexts); null otherwise.
    std::shared_ptr<const std::string> text;
    std::vector<std::string> sectionNames;  // file order
    std::vector<IniSectionInfo*> sections;  // same order
    int sectionCount = 0;
};

struct IniSectionInfo {
    std::string name;
    IniFileInfo* file = nullptr;
    int line = 0;                  // line of its head in the file (1 = first line)
    std::vector<int> repeatLines;  // lines of the later heads of the name, which are not read
    bool invalid = false;          // unknown to the catalogue and not a macro
    bool isMacro = false;
    bool duplicated = false;  // the name occurs again later in the file
    bool hasDuplicateSettings = false;
    bool hasInvalidSettings = false;
    const SectionInfo* sectionInfo = nullptr;
    std::optional<std::string> help;
    std::vector<IniSettingInfo*> settings;  // key order; each holds its key name
    int settingCount = 0;
    std::optional<std::vector<std::string>> categories;  // a format file's "category" words
};

struct IniSettingInfo {
    std::string name;
    IniSectionInfo* section = nullptr;
    bool duplicated = false;
    bool invalid = false;  // not a fixed key of a fixed-key-only section
    const SettingInfo* settingInfo = nullptr;
    std::string value;
    int keyKind = 0;  // 1 fixed, 2 variable, otherwise the section's keyKinds
    // Where a look-up of the name in the section lands: the first key line
    // of the name, which is not this record's own when an earlier line of
    // the name was left out (one without a value) or this is a later ';' key.
    int line = 0;
    std::vector<int> repeatLines;  // the later key lines of the name in the section
};

/// Records of one kind, in blocks that grow with the load: a record never
/// moves, and a load of many thousands of records takes a few allocations.
template <class Record>
class RecordStore {
public:
    RecordStore() = default;
    RecordStore(const RecordStore&) = delete;
    RecordStore& operator=(const RecordStore&) = delete;
    ~RecordStore() {
        for (Block& b : blocks_)
            std::destroy_n(b.at(0), b.used);
    }

    Record& emplace_back() {
        if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) {
            const std::size_t capacity =
                blocks_.empty() ? kFirstBlock : std::min(blocks_.back().capacity * 2, kLargestBlock);
            blocks_.reserve(blocks_.size() + 1);
            blocks_.push_back({std::make_unique_for_overwrite<Slot[]>(capacity), 0, capacity});
        }
        Block& b = blocks_.back();
        Record* made = std::construct_at(b.at(b.used));
        ++b.used;
        return *made;
    }

private:
    static constexpr std::size_t kFirstBlock = 16;
    static constexpr std::size_t kLargestBlock = 4096;
    // Room for one record, constructed only when it is used.
    struct alignas(Record) Slot {
        std::byte bytes[sizeof(Record)];
    };
    struct Block {
        std::unique_ptr<Slot[]> slots;
        std::size_t used = 0;
        std::size_t capacity = 0;
        Record* at(std::size_t i) { return std::launder(reinterpret_cast<Record*>(slots[i].bytes)); }
    };
    std::vector<Block> blocks_;
};

/// Every record of one name across the loaded files, in load order.
template <class Record>
struct NameChain {
    std::string name;
    std::vector<Record*> records;
};

/// What the loader needs to know of the settings catalogue for the selected
/// category.
class CategoryCatalogue {
public:
    struct Match {
        const SectionInfo* info = nullptr;
        int keyKinds = 0;  // 0 none, 1 fixed only, 2 variable, 3 both
        bool hasFixedSettings = false;
    };
    virtual ~CategoryCatalogue() = default;
    /// The catalogue entry of a section name of a file of this kind; no info
    /// when there is none.
    virtual Match matchSection(std::string_view name, int kind) const = 0;
    /// The fixed key of the entry with the name; nullptr when none.
    virtual const SettingInfo* fixedSetting(const SectionInfo* entry, std::string_view key) const = 0;
    /// The [MacrosHelp] text of a name; nullopt when it is no key there.
    virtual std::optional<std::string> macroHelp(std::string_view name) const = 0;
    /// Whether a section of a configuration file belongs to the macros.
    virtual bool isMacroSection(std::string_view name) const = 0;
    /// The [Scopes] text of an ini base name; nullopt when absent.
    virtual std::optional<std::string> scope(std::string_view baseName) const = 0;
    /// The catalogue's category of sections of a file kind; nullptr when none.
    virtual const CategoryInfo* categoryOfKind(int kind) const = 0;
};

struct CategoryRequest {
    std::string startFile;  // empty: nothing is loaded
    // The start file's bytes when they were read already (resolveStartFile):
    // the start file is then not read again. Null: it is read.
    std::shared_ptr<const std::string> startText;
    // With startText: the start file's identity when those bytes were read.
    DiskIdentity startReadAs;
    // Which files: 'C', 'L', 'M', 'F', 'T', 'S', 'P'; anything else (the
    // content models, or a category of no known kind) loads none.
    char letter = 0;
    bool getAllInis = true;  // every file reached, not only the effective chain
    bool logIniChains = false;
    // When not empty, only the sections of this name (any case) are read
    // from each file; the files are gathered as always. A question about
    // one item needs no more, and a chain of many files is then read in a
    // fraction of the time.
    std::string onlySection;
    // With onlySection: the sections of these names (any case) are read as
    // well, for a question about a name that may be written another way
    // (a deleted section's ";Name").
    std::vector<std::string> alsoSections;
    // With onlySection: the other sections are still gone through for what
    // a load of every section logs about them (the unknown keys of a
    // section of fixed keys only), without records, so that the log tells
    // what it would have told.
    bool logEverySection = false;
    // Each file's bytes are kept with its record (IniFileInfo::text): a
    // caller that looks at the files again reads them from there, not from
    // the disk.
    bool keepTexts = false;
};

/// The files and records of one load.
class CategoryLoad {
public:
    CategoryLoad() = default;
    CategoryLoad(const CategoryLoad&) = delete;
    CategoryLoad& operator=(const CategoryLoad&) = delete;

    /// Files by load position (index 0 is position 1).
    const std::vector<IniFileInfo*>& categoryFiles() const { return files_; }
    /// Every section record in creation order.
    const std::vector<IniSectionInfo*>& currentSections() const { return sections_; }
    /// Distinct section names by first appearance, each with its records.
    const std::vector<NameChain<IniSectionInfo>>& currentSectionIndex() const { return sectionIndex_; }
    /// The records of a section name (any case); nullptr when none.
    const NameChain<IniSectionInfo>* sectionsNamed(std::string_view name) const;
    const std::vector<IniSettingInfo*>& currentSettings() const { return settings_; }
    /// Distinct key names by first appearance, each with its records. Built
    /// on first use: the section list never needs it.
    const std::vector<NameChain<IniSettingInfo>>& currentSettingIndex() const;
    /// Files of the start chain (all-files loader); 0 for the chain loader.
    int configFileCount() const { return configFileCount_; }
    bool empty() const { return files_.empty(); }

private:
    friend class CategoryLoader;

    // Names compared without regard to ASCII case. Keys are views of the
    // names held by the records, which never move.
    using NameIndex = std::unordered_map<std::string_view, std::size_t, NoCaseHash, NoCaseEqual>;

    RecordStore<IniFileInfo> fileStore_;
    RecordStore<IniSectionInfo> sectionStore_;
    RecordStore<IniSettingInfo> settingStore_;
    std::vector<IniFileInfo*> files_;
    std::vector<IniSectionInfo*> sections_;
    std::vector<NameChain<IniSectionInfo>> sectionIndex_;
    NameIndex sectionIndexOf_;
    std::vector<IniSettingInfo*> settings_;
    mutable std::vector<NameChain<IniSettingInfo>> settingIndex_;
    mutable bool settingIndexBuilt_ = false;
    int configFileCount_ = 0;
};

/// Gathers and reads the files of the requested category. Never fails: a
/// start file that cannot be opened gives an empty load (and a log line),
/// a missing referenced file leaves out that file and its chain.
std::unique_ptr<CategoryLoad> loadCategoryFiles(const CategoryRequest& request,
                                                const CategoryCatalogue& catalogue);

/// Whether a path lies in a folder named "system" (any case), with either
/// separator.
bool isSystemPath(std::string_view path);

}  // namespace dudaz
