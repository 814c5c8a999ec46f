#pragma once
// The settings catalogue: every category, section, suffix, setting and value
// set the converters accept, read once from the catalogue file at start-up and
// only read afterwards (the Finish page's paragraph/character switch aside).
//
// Ownership: the Catalogue owns every record (in pools that never move a
// record once placed) and every text of a record (in its arena: the records'
// string_view fields look into it); the numbered lists (DCptrlist,
// DCitemlist) hold plain, non-owning pointers to them. All of it is valid for
// the Catalogue's lifetime.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/arena.h"
#include "base/dclist.h"
#include "base/nocase.h"

namespace dudaz {

class DCirfile;
struct CompiledMessages;

namespace detail {
using Arena = dudaz::Arena;

/// Records by the block: one arena allocation per block of N records instead
/// of one heap block per record, and a record never moves once placed.
template <class T, std::size_t N = 256>
class RecordPool {
public:
    explicit RecordPool(Arena& arena) : arena_(arena) {}
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;
    ~RecordPool() {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t used = b + 1 == blocks_.size() ? used_ : N;
            for (std::size_t i = used; i-- > 0;)
                std::destroy_at(&blocks_[b][i]);
        }
    }
    T& emplace() {
        if (blocks_.empty() || used_ == N) {
            blocks_.push_back(static_cast<T*>(arena_.allocate(sizeof(T) * N, alignof(T))));
            used_ = 0;
        }
        T* record = std::construct_at(blocks_.back() + used_);
        ++used_;
        ++size_;
        return *record;
    }
    std::size_t size() const { return size_; }

private:
    Arena& arena_;
    std::vector<T*> blocks_;  // in the arena, which frees them
    std::size_t used_ = 0;
    std::size_t size_ = 0;
};

/// Case-insensitive name -> first number noted for it. Open addressing with
/// the slots and key copies in the arena: no heap node per name, and nothing
/// to free but the arena.
class NameTable {
public:
    explicit NameTable(Arena& arena) : arena_(arena) {}
    NameTable(const NameTable&) = delete;
    NameTable& operator=(const NameTable&) = delete;
    /// Notes the first number of a name; an empty name or number 0 is ignored.
    /// The table keeps a copy of the name, unless `lasting`: the name is then
    /// already in the same arena (a record's own name) and is used as it is.
    void note(std::string_view name, int number, bool lasting = false);
    /// The first number noted for the name; 0 when none.
    int find(std::string_view name) const;
    /// Makes room for n names at once (instead of growing step by step).
    void reserve(std::size_t n);

private:
    struct Slot {
        std::string_view key;
        std::size_t hash = 0;
        int number = 0;  // 0: empty slot
    };
    /// Moves the names into `capacity` slots (a power of two, larger than now).
    void grow(std::size_t capacity);

    Arena& arena_;
    Slot* slots_ = nullptr;
    std::size_t capacity_ = 0;  // a power of two, or 0
    std::size_t size_ = 0;
};
}  // namespace detail

struct CategoryInfo;
struct SectionInfo;
struct SettingInfo;
struct EnumSetInfo;

/// Records under their positions, in the order placed: a section's settings,
/// a category's entries. One array in the catalogue's arena, where a
/// numbered list would take a heap node per entry for tens of thousands of
/// records. Names are the records' own; past 128 entries a name index
/// answers getNumber, looking at the records' names (no copies: a record
/// outlives the list it is placed in).
template <class T>
class RecordList {
public:
    struct Entry {
        T* pointer = nullptr;
        int number = 0;
    };

    RecordList() = default;
    RecordList(const RecordList&) = delete;
    RecordList& operator=(const RecordList&) = delete;

    /// Pointer of the first entry with the number; null for 0 or no match.
    T* find(int number) const {
        if (number == 0) return nullptr;
        // Positions are 1 .. n in order as the loader places them.
        if (ascending_ && number > 0 && static_cast<std::size_t>(number) <= size_ &&
            data_[number - 1].number == number)
            return data_[number - 1].pointer;
        for (const Entry& e : entries())
            if (e.number == number) return e.pointer;
        return nullptr;
    }
    /// Number of the first entry whose record's name equals name ignoring
    /// ASCII case; 0 for an empty name or no match.
    int getNumber(std::string_view name) const {
        if (name.empty()) return 0;
        if (index_) return index_->find(name);
        for (const Entry& e : entries())
            if (sameNoCase(e.pointer->name, name)) return e.number;
        return 0;
    }
    /// Number of the first entry whose record's name, no longer than text,
    /// equals the end of text ignoring ASCII case; 0 when none.
    int getNumberBySuffix(std::string_view text) const {
        for (const Entry& e : entries())
            if (endsWithNoCase(text, e.pointer->name)) return e.number;
        return 0;
    }
    std::span<const Entry> entries() const { return {data_, size_}; }
    std::size_t count() const { return size_; }
    bool empty() const { return size_ == 0; }

    /// Makes room for n entries in all (the loader often knows how many),
    /// and in the name index when they will need one.
    void reserve(detail::Arena& arena, std::size_t n) {
        if (n > kIndexThreshold && !index_) {
            index_ = std::construct_at(static_cast<detail::NameTable*>(arena.allocate(
                                           sizeof(detail::NameTable), alignof(detail::NameTable))),
                                       arena);
            index_->reserve(n);
            for (const Entry& e : entries())
                index_->note(e.pointer->name, e.number, true);
        }
        if (n <= capacity_) return;
        auto* grown = static_cast<Entry*>(arena.allocate(n * sizeof(Entry), alignof(Entry)));
        // The old array stays in the arena, which frees everything at once.
        std::uninitialized_copy_n(data_, size_, grown);
        data_ = grown;
        capacity_ = static_cast<std::uint32_t>(n);
    }
    /// Appends without any test; the record's name must be set already.
    void append(detail::Arena& arena, T* pointer, int number) {
        if (size_ == capacity_) reserve(arena, capacity_ < 4 ? 4 : std::size_t{capacity_} * 2);
        if (size_ > 0 && number <= data_[size_ - 1].number) ascending_ = false;
        data_[size_++] = Entry{pointer, number};
        if (index_) {
            index_->note(pointer->name, number, true);
        } else if (size_ > kIndexThreshold) {
            index_ = std::construct_at(static_cast<detail::NameTable*>(arena.allocate(
                                           sizeof(detail::NameTable), alignof(detail::NameTable))),
                                       arena);
            for (const Entry& e : entries())
                index_->note(e.pointer->name, e.number, true);
        }
    }

private:
    static constexpr std::size_t kIndexThreshold = 128;

    Entry* data_ = nullptr;  // in the arena
    std::uint32_t size_ = 0;
    std::uint32_t capacity_ = 0;
    bool ascending_ = true;               // numbers rise entry by entry: position n is at n - 1
    detail::NameTable* index_ = nullptr;  // in the arena, once past the threshold
};

/// The names of a RecordList by position: a view of the list, which holds
/// each name once, in its record.
template <class T>
class RecordNames {
public:
    explicit RecordNames(const RecordList<T>& list) : list_(list) {}
    RecordNames(const RecordNames&) = delete;
    RecordNames& operator=(const RecordNames&) = delete;

    /// Number of the first record named name ignoring ASCII case; 0 for an
    /// empty name or no match.
    int getNumber(std::string_view name) const { return list_.getNumber(name); }
    /// Number of the first record whose name ends text (see RecordList); 0 when none.
    int getNumberBySuffix(std::string_view text) const { return list_.getNumberBySuffix(text); }
    /// Copy of the name at the number; nullopt for 0 or no match.
    std::optional<std::string> getName(int number) const {
        const T* record = list_.find(number);
        return record ? std::optional<std::string>(record->name) : std::nullopt;
    }
    std::size_t count() const { return list_.count(); }
    bool empty() const { return list_.empty(); }

private:
    const RecordList<T>& list_;
};

/// One category number and kind (sections or suffixes): twenty in all.
struct CategoryInfo {
    int number = 0;                           // 1 .. 10
    RecordList<SectionInfo> entries;          // position -> SectionInfo
    RecordNames<SectionInfo> names{entries};  // entry name by position 1 .. count
    int count = 0;

    /// The entry at a position; nullptr when there is none.
    SectionInfo* entry(int position) const;
};

/// One value enumeration ("Enum" + name), shared by all its users.
struct EnumSetInfo {
    std::string_view name;
    std::string_view help;
    DCnamelist valueNames;  // position -> allowed value
    DCnamelist valueHelps;  // position -> its description
    int count = 0;
};

/// One fixed key of a section or suffix.
struct SettingInfo {
    std::string_view name;           // without a final "-"
    SectionInfo* section = nullptr;  // owning section
    std::string_view help;
    std::string_view helpAlias;
    bool current = true;    // false when deprecated
    bool multiple = false;  // type ended with "+"
    std::string_view type;
    std::string_view typeHelp;
    std::string_view internalDefault;
    std::string_view outputs;
    EnumSetInfo* firstEnumSet = nullptr;
    DCitemlist<EnumSetInfo> moreEnumSets;  // the first one excluded
    int enumSetCount = 0;
};

/// One key of [SectionHelp] (a section) or [SuffixHelp] (a suffix).
struct SectionInfo {
    std::string_view name;  // without prefix letter and final "-"
    CategoryInfo* category = nullptr;
    std::string_view help;
    std::string_view helpAlias;
    int entryKind = 0;    // 1 section, 2 suffix
    int keyKinds = 0;     // 0 none, 1 fixed, 2 variable, 3 both
    bool current = true;  // false when the key ended with "-"
    std::string_view vkType;
    std::string_view vkTypeHelp;
    std::string_view vkValue;
    std::string_view vkValueHelp;
    bool vkValueMultiple = false;
    EnumSetInfo* firstEnumSet = nullptr;
    DCitemlist<EnumSetInfo> enumSets;  // the first one included
    int enumSetCount = 0;
    std::string_view fkSetName;
    RecordList<SettingInfo> settings;                 // position -> SettingInfo
    RecordNames<SettingInfo> settingNames{settings};  // position -> setting name
    int settingCount = 0;
    std::optional<std::vector<std::string>> categories;  // SectionCats/SuffixCats words
    std::optional<std::string_view> outputs;             // SectionOutputs/SuffixOutputs letters
    // A [SectionHelp] record of a catalogue loaded with FixedKeys::OnDemand
    // whose fixed keys, outputs and their enumerations are not read yet (see
    // Catalogue::withFixedKeys).
    bool fixedKeysPending = false;

    /// The setting at a position; nullptr when there is none.
    SettingInfo* setting(int position) const;
    /// The enumeration at a 1-based position of enumSets; nullptr past the end.
    EnumSetInfo* enumSet(int position) const;
};

/// One distinct [SectionHelp] name and every SectionInfo of it, in key order.
struct SectionName {
    std::string_view name;
    DCitemlist<SectionInfo> sections;
};

/// When loadCatalogueModel reads the fixed keys of the [SectionHelp]
/// sections: all of them at once (the dialog, which lists and edits any of
/// them), or each the first time it is asked for through withFixedKeys (a
/// command that looks at a few sections of a catalogue of thousands).
enum class FixedKeys { AtLoad, OnDemand };

/// What loadCatalogueModel makes of the [SectionHelp] sections.
struct CatalogueScope {
    CatalogueScope(FixedKeys keys = FixedKeys::AtLoad, std::string section = {})
        : fixedKeys(keys), onlySection(std::move(section)) {}
    FixedKeys fixedKeys;
    /// Empty: a record for every [SectionHelp] key. A name: records only for
    /// the keys of that section (any case, every category), for a command
    /// that asks about one section and lists no other.
    std::string onlySection;
};

/// Everything loadCatalogue and loadCatalogueModel build.
class Catalogue {
public:
    Catalogue();
    ~Catalogue();
    Catalogue(const Catalogue&) = delete;
    Catalogue& operator=(const Catalogue&) = delete;

    // Header lists read by loadCatalogue: keys and values under the same
    // numbers 1 .. n.
    DCnamelist startingTemplates, startingTemplateFiles;
    DCnamelist projectFormatNames, projectFormatFiles;
    DCnamelist outputCodeNames, outputCodes;

    // [Categories]: names numbered 1 .. n in page order, and (depth, number).
    DCnamelist categoryNames;
    DCintlist categoryDepths;

    // [SectionCats], [SuffixCats]: key -> words (keys numbered 1 .. n, words
    // at index number - 1).
    DCnamelist sectionCatKeys;
    std::vector<std::vector<std::string>> sectionCatWords;
    DCnamelist suffixCatKeys;
    std::vector<std::vector<std::string>> suffixCatWords;
    // [ValueCats]: value type -> "category [section]".
    DCnamelist valueCatKeys, valueCatValues;

    // [SectionReplacements] keys, numbered 1 .. n (checked only).
    DCnamelist replacementNames;

    // Numbered keys and values.
    DCnamelist settingValueNames, settingValueHelps;                 // [SettingValues]
    DCnamelist macrosHelpNames, macrosHelpTexts;                     // [MacrosHelp]
    DCnamelist enumHelpNames, enumHelpTexts;                         // [EnumHelp]
    DCnamelist filePickerNames, filePickerFlags, filePickerFilters;  // [FilePicker]
    DCnamelist helpAliasNames, helpAliasTopics;                      // [HelpAlias]
    DCnamelist suffixHelpKeys, suffixHelpValues;                     // [SuffixHelp]
    DCnamelist scopeNames, scopeTexts;                               // [Scopes]

    // Registries.
    DCintlist categoryPrefixes;                                 // (letter code, category number)
    DCptrlist<CategoryInfo> sectionCategories;                  // number -> CategoryInfo of sections
    DCptrlist<CategoryInfo> suffixCategories;                   // number -> CategoryInfo of suffixes
    RecordList<SectionName> sectionsByName;                     // name number -> its SectionInfo
    RecordNames<SectionName> sectionNameIndex{sectionsByName};  // distinct [SectionHelp] names, 1 .. n
    DCnamelist enumSetIndex;                                    // "Enum..." name -> number of enumSetAt

    /// Whether loadCatalogue opened a catalogue file that is still open (a
    /// model from a compiled form has none).
    bool opened() const { return static_cast<bool>(file_); }
    /// Whether the model was built from a compiled form (loadCompiledCatalogue).
    bool fromCompiled() const { return fromCompiled_; }
    /// The files of the chain loadCatalogue opened, start first, each once;
    /// empty once the model is built and the files are closed.
    std::vector<std::string> chainFiles() const;
    /// Logs what the parse that made the compiled form logged, as far as the
    /// scope of the load keeps it (see loadCompiledCatalogue); once. Nothing
    /// for a model built from the text, which logs as it goes.
    void logCompiledMessages() const;
    /// Whether loadCatalogueModel ran to its end (false when [SectionHelp] was missing).
    bool complete() const { return complete_; }

    /// The value of one of the twelve internal variables (default unless the
    /// catalogue replaced it); empty for an unknown key.
    std::string internalVariable(std::string_view key) const;
    /// The help topic of a help alias; nullopt when [HelpAlias] lacks it.
    std::optional<std::string> helpTopic(std::string_view alias) const;
    /// Description of a value type from [SettingValues]; nullopt when absent.
    std::optional<std::string> settingValueHelp(std::string_view type) const;
    /// [EnumHelp] text of an enumeration section name; nullopt when absent.
    std::optional<std::string> enumHelp(std::string_view name) const;
    /// [SectionCats] words of a key; nullptr when absent.
    const std::vector<std::string>* sectionCats(std::string_view key) const;
    /// [SuffixCats] words of a key; nullptr when absent.
    const std::vector<std::string>* suffixCats(std::string_view key) const;
    /// [ValueCats] text of a value type; nullopt when absent.
    std::optional<std::string> valueCat(std::string_view type) const;
    /// [Scopes] text of an ini base name; nullopt when absent.
    std::optional<std::string> scope(std::string_view baseName) const;

    /// Category number of a prefix letter (exact case); 0 when none.
    int categoryOfLetter(char letter) const;
    /// Prefix letter of a category number; '\0' for 10 or an unknown number.
    char letterOfCategory(int number) const;
    /// The CategoryInfo of sections / suffixes of a category; nullptr when none.
    CategoryInfo* sectionCategory(int number) const;
    CategoryInfo* suffixCategory(int number) const;
    /// Every SectionInfo of a [SectionHelp] name, in key order; nullptr when unknown.
    const DCitemlist<SectionInfo>* sectionsNamed(std::string_view name) const;
    /// The SectionInfo of a name in a category; nullptr when none.
    SectionInfo* findSection(std::string_view name, int category) const;
    /// The record with its fixed keys, outputs and their enumerations read.
    /// A catalogue loaded with FixedKeys::OnDemand reads them on the first
    /// call for a record (and keeps its file open for that); otherwise the
    /// record is returned as it is. Null stays null.
    const SectionInfo* withFixedKeys(const SectionInfo* section) const;
    /// The shared enumeration of an "Enum..." name; nullptr when not loaded.
    EnumSetInfo* enumSet(std::string_view name) const;
    EnumSetInfo* enumSetAt(int number) const;

    // Internal to the loader (catalogue.cpp, helpsets.cpp).
    struct Loader;

private:
    friend bool loadCatalogue(Catalogue&, std::string_view);
    friend void loadCatalogueModel(Catalogue&, bool, const CatalogueScope&);
    friend struct Loader;
    friend struct CompiledAccess;

    /// Whether [HelpAlias] has the alias (no copy of the topic).
    bool hasHelpAlias(std::string_view alias) const;
    /// Reads [HelpAlias] when the on-demand load left it for its first use.
    void readHelpAliasesOnce() const;
    /// The [SettingValues] description of a type, without a copy; nullptr when absent.
    const std::string* settingValueText(std::string_view type) const;

    // Declared before the pools and indexes, so that it outlives them; the
    // public record lists declared earlier only point into it and are
    // destroyed without touching it.
    detail::Arena arena_;

    // Case-insensitive name -> first number, beside the numbered lists, so
    // that building the model does not scan long lists per look-up.
    using NameIndex = detail::NameTable;
    NameIndex settingValueIdx_{arena_}, helpAliasIdx_{arena_}, enumHelpIdx_{arena_}, sectionCatIdx_{arena_},
        suffixCatIdx_{arena_}, valueCatIdx_{arena_}, scopeIdx_{arena_}, enumSetIdx_{arena_},
        replacementIdx_{arena_};

    std::unique_ptr<DCirfile> file_;  // the opened catalogue file (owns its chain)
    DCirfile* head_ = nullptr;        // chain head, borrowed from file_
    bool complete_ = false;
    // The loader kept for FixedKeys::OnDemand, with the file and its chain.
    std::unique_ptr<Loader> onDemand_;
    // [HelpAlias] is not read yet (FixedKeys::OnDemand reads it at first use:
    // a chain check asks for no help topic).
    mutable bool helpAliasesPending_ = false;

    std::vector<std::string> internalValues_;
    std::vector<std::unique_ptr<CategoryInfo>> categories_;
    detail::RecordPool<SectionInfo> sections_{arena_};
    detail::RecordPool<SettingInfo> settings_{arena_};
    detail::RecordPool<EnumSetInfo, 64> enumRecords_{arena_};
    std::vector<EnumSetInfo*> enums_;  // by number - 1, in enumRecords_
    detail::RecordPool<SectionName> nameChains_{arena_};

    // A model built from a compiled form: what holds its bytes, into which
    // the records' texts look, and what is still to be logged. A catalogue
    // loaded again keeps the bytes of every earlier load, as its arena keeps
    // the texts of a parse: records made before still look into them.
    std::vector<std::shared_ptr<const void>> compiled_;
    bool fromCompiled_ = false;
    std::unique_ptr<CompiledMessages> messages_;
};

/// Opens the catalogue file (path may hold %name% references), follows its
/// [Templates] Configs chain and reads the three header lists. False (with an
/// empty model and a log line) when the file cannot be opened.
bool loadCatalogue(Catalogue& catalogue, std::string_view path);

/// Reads the rest of the catalogue into the model and closes the file (with
/// FixedKeys::OnDemand the file stays open until the catalogue goes).
/// checkAlias is the manager setting CheckAlias. Without an opened file it
/// only sets up the empty registries.
void loadCatalogueModel(Catalogue& catalogue, bool checkAlias, const CatalogueScope& scope = {});

/// The built-in catalogue path, "%tesselhome%/qlt/local/manager/local_qlt_settings.ini".
std::string defaultCataloguePath();

}  // namespace dudaz
