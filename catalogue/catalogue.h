#pragma once
// The settings catalogue: every category, section, suffix, setting and value
// set the converters accept, read once from the catalogue file at start-up and
// only read afterwards (the Finish page's paragraph/character switch aside).
//
// Ownership: the Catalogue owns every record (in pools that never move a
// record once placed); the numbered lists (DCptrlist, DCitemlist) hold plain,
// non-owning pointers to them, valid for the Catalogue's lifetime.
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/dclist.h"

namespace dudaz {

class DCirfile;

namespace detail {
/// Records by the thousand: one allocation per block of N records instead of
/// one per record, and a record never moves once placed.
template <class T, std::size_t N = 256>
class RecordPool {
public:
    RecordPool() = default;
    RecordPool(const RecordPool&) = delete;
    RecordPool& operator=(const RecordPool&) = delete;
    ~RecordPool() {
        for (std::size_t b = 0; b < blocks_.size(); ++b) {
            const std::size_t used = b + 1 == blocks_.size() ? used_ : N;
            for (std::size_t i = used; i-- > 0;) std::destroy_at(at(b, i));
        }
    }
    T& emplace() {
        if (blocks_.empty() || used_ == N) {
            blocks_.push_back(std::make_unique<Slot[]>(N));
            used_ = 0;
        }
        T* record = std::construct_at(reinterpret_cast<T*>(blocks_.back()[used_].bytes));
        ++used_;
        ++size_;
        return *record;
    }
    std::size_t size() const { return size_; }

private:
    struct Slot {
        alignas(T) std::byte bytes[sizeof(T)];
    };
    T* at(std::size_t block, std::size_t i) { return std::launder(reinterpret_cast<T*>(blocks_[block][i].bytes)); }

    std::vector<std::unique_ptr<Slot[]>> blocks_;
    std::size_t used_ = 0;
    std::size_t size_ = 0;
};
}  // namespace detail

struct CategoryInfo;
struct SectionInfo;
struct SettingInfo;
struct EnumSetInfo;

/// One category number and kind (sections or suffixes): twenty in all.
struct CategoryInfo {
    int number = 0;        // 1 .. 10
    DCnamelist names;      // entry name by position 1 .. count
    DCptrlist<SectionInfo> entries;  // position -> SectionInfo
    int count = 0;

    /// The entry at a position; nullptr when there is none.
    SectionInfo* entry(int position) const;
};

/// One value enumeration ("Enum" + name), shared by all its users.
struct EnumSetInfo {
    std::string name;
    std::string help;
    DCnamelist valueNames;  // position -> allowed value
    DCnamelist valueHelps;  // position -> its description
    int count = 0;
};

/// One fixed key of a section or suffix.
struct SettingInfo {
    std::string name;                    // without a final "-"
    SectionInfo* section = nullptr;      // owning section
    std::string help;
    std::string helpAlias;
    bool current = true;                 // false when deprecated
    std::string type;
    std::string typeHelp;
    bool multiple = false;               // type ended with "+"
    std::string internalDefault;
    std::string outputs;
    EnumSetInfo* firstEnumSet = nullptr;
    DCitemlist<EnumSetInfo> moreEnumSets;  // the first one excluded
    int enumSetCount = 0;
};

/// One key of [SectionHelp] (a section) or [SuffixHelp] (a suffix).
struct SectionInfo {
    std::string name;                    // without prefix letter and final "-"
    CategoryInfo* category = nullptr;
    std::string help;
    std::string helpAlias;
    int entryKind = 0;                   // 1 section, 2 suffix
    int keyKinds = 0;                    // 0 none, 1 fixed, 2 variable, 3 both
    bool current = true;                 // false when the key ended with "-"
    std::string vkType;
    std::string vkTypeHelp;
    std::string vkValue;
    std::string vkValueHelp;
    bool vkValueMultiple = false;
    EnumSetInfo* firstEnumSet = nullptr;
    DCitemlist<EnumSetInfo> enumSets;  // the first one included
    int enumSetCount = 0;
    std::string fkSetName;
    DCnamelist settingNames;             // position -> setting name
    DCptrlist<SettingInfo> settings;     // position -> SettingInfo
    int settingCount = 0;
    std::optional<std::vector<std::string>> categories;  // SectionCats/SuffixCats words
    std::optional<std::string> outputs;  // SectionOutputs/SuffixOutputs letters

    /// The setting at a position; nullptr when there is none.
    SettingInfo* setting(int position) const;
    /// The enumeration at a 1-based position of enumSets; nullptr past the end.
    EnumSetInfo* enumSet(int position) const;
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
    DCnamelist settingValueNames, settingValueHelps;   // [SettingValues]
    DCnamelist macrosHelpNames, macrosHelpTexts;       // [MacrosHelp]
    DCnamelist enumHelpNames, enumHelpTexts;           // [EnumHelp]
    DCnamelist filePickerNames, filePickerFlags, filePickerFilters;  // [FilePicker]
    DCnamelist helpAliasNames, helpAliasTopics;        // [HelpAlias]
    DCnamelist suffixHelpKeys, suffixHelpValues;       // [SuffixHelp]
    DCnamelist scopeNames, scopeTexts;                 // [Scopes]

    // Registries.
    DCintlist categoryPrefixes;    // (letter code, category number)
    DCptrlist<CategoryInfo> sectionCategories;  // number -> CategoryInfo of sections
    DCptrlist<CategoryInfo> suffixCategories;   // number -> CategoryInfo of suffixes
    DCnamelist sectionNameIndex;   // distinct [SectionHelp] names, 1 .. n
    DCptrlist<DCitemlist<SectionInfo>> sectionsByName;  // name number -> its SectionInfo
    DCnamelist enumSetIndex;       // "Enum..." name -> number of enumSetAt

    /// Whether loadCatalogue opened a catalogue file.
    bool opened() const { return static_cast<bool>(file_); }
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
    /// The shared enumeration of an "Enum..." name; nullptr when not loaded.
    EnumSetInfo* enumSet(std::string_view name) const;
    EnumSetInfo* enumSetAt(int number) const;

    // Internal to the loader (catalogue.cpp, helpsets.cpp).
    struct Loader;

private:
    friend bool loadCatalogue(Catalogue&, std::string_view);
    friend void loadCatalogueModel(Catalogue&, bool);
    friend struct Loader;

    /// Whether [HelpAlias] has the alias (no copy of the topic).
    bool hasHelpAlias(std::string_view alias) const { return helpAliasIdx_.find(alias) != 0; }
    /// The [SettingValues] description of a type, without a copy; nullptr when absent.
    const std::string* settingValueText(std::string_view type) const;

    // Case-insensitive name -> first number, beside the numbered lists, so
    // that building the model does not scan long lists per look-up.
    struct NameIndex {
        struct Hash {
            using is_transparent = void;
            std::size_t operator()(std::string_view text) const noexcept;
        };
        struct Equal {
            using is_transparent = void;
            bool operator()(std::string_view a, std::string_view b) const noexcept;
        };
        std::unordered_map<std::string, int, Hash, Equal> map;
        void note(std::string_view name, int number);
        int find(std::string_view name) const;
    };
    NameIndex settingValueIdx_, helpAliasIdx_, enumHelpIdx_, sectionCatIdx_, suffixCatIdx_,
        valueCatIdx_, scopeIdx_, sectionNameIdx_, enumSetIdx_, replacementIdx_;

    std::unique_ptr<DCirfile> file_;     // the opened catalogue file (owns its chain)
    DCirfile* head_ = nullptr;           // chain head, borrowed from file_
    bool complete_ = false;

    std::vector<std::string> internalValues_;
    std::vector<std::unique_ptr<CategoryInfo>> categories_;
    detail::RecordPool<SectionInfo> sections_;
    detail::RecordPool<SettingInfo> settings_;
    std::vector<std::unique_ptr<EnumSetInfo>> enums_;
    std::vector<std::unique_ptr<DCitemlist<SectionInfo>>> nameChains_;
};

/// Opens the catalogue file (path may hold %name% references), follows its
/// [Templates] Configs chain and reads the three header lists. False (with an
/// empty model and a log line) when the file cannot be opened.
bool loadCatalogue(Catalogue& catalogue, std::string_view path);

/// Reads the rest of the catalogue into the model and closes the file.
/// checkAlias is the manager setting CheckAlias. Without an opened file it
/// only sets up the empty registries.
void loadCatalogueModel(Catalogue& catalogue, bool checkAlias);

/// The built-in catalogue path, "%tesselhome%/qlt/local/manager/local_qlt_settings.ini".
std::string defaultCataloguePath();

/// The process-wide catalogue the program uses; tests make their own.
Catalogue& theCatalogue();

}  // namespace dudaz
