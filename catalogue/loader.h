#pragma once
// Shared by the catalogue loader (catalogue.cpp) and the setting help sets
// (helpsets.cpp); not part of the catalogue's public interface.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "base/nocase.h"
#include "catalogue/catalogue.h"

namespace dudaz {

struct KeyValue {
    std::string key;
    std::optional<std::string> value;
};

template <class T>
using NoCaseMap = std::unordered_map<std::string, T, NoCaseHash, NoCaseEqual>;
using NoCaseSet = std::unordered_set<std::string, NoCaseHash, NoCaseEqual>;

/// The keys of one catalogue section, read once, answering single-key
/// look-ups with the reader's key matching (case, blanks and the catalogue's
/// wildcards). When no key holds a wildcard or blank, look-ups go through a
/// hash of the key texts, which gives the same first match.
class KeyTable {
public:
    KeyTable() = default;
    KeyTable(std::vector<KeyValue> keys);
    bool empty() const { return keys_.empty(); }
    /// The first key matching name; nullptr when none.
    const KeyValue* find(std::string_view name) const;

private:
    std::vector<KeyValue> keys_;
    NoCaseMap<std::size_t> exact_;
    bool plain_ = true;
};

/// Reader-style key matching of a key text against a searched name.
bool keyMatches(std::string_view keyText, std::string_view name);

struct Catalogue::Loader {
    Catalogue& c;
    DCirfile& head;
    bool checkAlias;

    struct PendingValue {
        SectionInfo* section;
        std::optional<std::string> name;
    };
    std::vector<PendingValue> pendingValues;
    std::vector<SettingInfo*> pendingTypes;
    // Sets and enumerations being read, against directives that loop.
    std::vector<std::string> setStack, enumStack;

    NoCaseMap<KeyTable> tables;  // by section name
    // Arena copies of [SettingValues] texts by address: plain, and multiple.
    std::unordered_map<const std::string*, std::string_view> described[2];
    // Arena texts of enumerations' helps for users taking several values.
    std::unordered_map<const EnumSetInfo*, std::string_view> multipleHelp;

    Loader(Catalogue& cat, DCirfile& h, bool alias);

    // Catalogue access through the chain head.
    bool findSection(std::string_view name);
    std::vector<KeyValue> readSection(std::string_view name);
    /// The keys of the section the last findSection found.
    std::vector<KeyValue> readCurrent();
    /// Key table of a section (kept for later look-ups); empty when the
    /// section is missing.
    const KeyTable& table(std::string_view name);
    /// Value of a key looked up with the key matching; nullopt when the key
    /// is missing; an empty string when it has no value.
    std::optional<std::string> lookupKey(std::string_view section, std::string_view key);

    // Records and their texts.
    /// A record named by a text already in the arena (see keep).
    SectionInfo* newSection(CategoryInfo* category, std::string_view keptName, int entryKind);
    SettingInfo* newSetting(SectionInfo* section, std::string_view name);
    /// A copy of the text in the catalogue's arena.
    std::string_view keep(std::string_view text) { return c.arena_.store(text); }
    /// The arena copy of a described type's text (with " (one or more)" for
    /// a multiple type), made once per text and shared by every user.
    std::string_view describedText(const std::string& text, bool multiple);
    void addToCategory(CategoryInfo* category, SectionInfo* record);

    /// Keys and values of a section as two lists numbered 1 .. n; returns n.
    int readNumbered(std::string_view section, DCnamelist& keys, DCnamelist& values);

    // Log.
    static void warn(const std::string& text);
    static void error(const std::string& text);
    static void continuation(const std::string& text);

    // What loadCatalogue reads: [StartingTemplates], [ProjectFormatNames],
    // [OutputCodes].
    void readStartingLists();

    // The steps of loadCatalogueModel, in the order it takes them.
    /// The section and suffix categories 1 .. 10 and their letters, made once
    /// whatever the file holds.
    static void makeCategoryRegistries(Catalogue& c);
    /// [InternalVariables] over the internal defaults.
    void readInternalVariables();
    /// [Categories]: the names with their depths in the tree.
    void readCategories();
    /// [SectionCats] and [SuffixCats]: the category words of sections and suffixes.
    void readCategoryWords();
    /// [ValueCats]: the categories of value types.
    void readValueCategories();
    /// [SectionHelp]: a record per key (only those of `onlySection` when it is
    /// given). False, after the warning, when the section has no key at all.
    bool readSectionHelp(std::string_view onlySection);
    /// Room in the name index and the categories for every [SectionHelp] key.
    void reserveSectionRecords();
    /// [SectionReplacements]: each target is checked, none is used.
    void checkSectionReplacements();
    /// [SettingValues], [MacrosHelp] and [EnumHelp].
    void readValueTypesAndHelps();
    /// [FilePicker]: flags and filter of each file setting.
    void readFilePickers();
    /// [HelpAlias], with its index (read at load, or at first use).
    void readHelpAliases();
    /// [SuffixHelp]: a record per suffix, with its variable and fixed keys.
    void readSuffixHelp();
    /// The enumerations the suffixes asked for, then [VKSections] and the
    /// enumerations of the sections' variable keys.
    void readEnumerationsAndVariableKeys();
    /// Fixed keys and outputs of every [SectionHelp] record, name by name, and
    /// the enumerations of their types; on demand each record only notes that
    /// they are to come.
    void readFixedKeysOfSections(FixedKeys when);
    /// [Scopes]: the scope text of each file base name.
    void readScopes();

    // Section-level loading.
    /// One [SectionHelp] key; views into the catalogue text, copied only
    /// into the records.
    void readSectionHelpKey(std::string_view key, std::string_view value);
    void readSuffixHelpEntry(std::string key, const std::optional<std::string>& value);

    // Setting help sets.
    void readVariableKeys(SectionInfo& section, std::string_view value);
    void readVKSections();
    void readFixedKeys(SectionInfo& section, std::string setName, bool suffixForm);
    /// Fixed keys and outputs of a [SectionHelp] record.
    void completeSection(SectionInfo& section);
    void readSet(SectionInfo& section, const std::string& setName, const std::string& stem,
                 const std::optional<std::string>& helpName, bool deprecated, bool ownAliases);
    /// The type of a set's setting ("Type Default"): its internal default,
    /// whether it takes several values, its help or the enumeration to read.
    void readSettingType(SectionInfo& section, SettingInfo& setting, std::string_view type);
    /// The help texts of a set's settings, from the set's help section, or
    /// from a suffix's when the section has none.
    void readSettingHelps(SectionInfo& section, const std::string& stem,
                          const std::optional<std::string>& helpName);
    bool borrowSettings(SectionInfo& section, const std::string& setName);
    bool borrowHelp(SectionInfo& section, const std::string& helpName);
    void resolvePendingValueEnums(bool empty);
    void resolvePendingTypeEnums(bool empty);
    /// The enumeration of a name, loaded once; nullptr when its section is
    /// missing. *help receives its description when it has one.
    EnumSetInfo* loadEnum(std::string name, bool multiple, std::string_view* help);
    void appendEnumValues(EnumSetInfo& set, const std::string& sectionName);
};

}  // namespace dudaz
