/*
 * Loads a settings catalogue from an ini file into in-memory records. loadCatalogue opens the
 * file, builds the reader chain over it and reads the starting lists. loadCatalogueModel then runs
 * a fixed order of Loader steps that build the category registries, the section and suffix
 * records, the value and help lists, and their case-insensitive name indexes. All steps share one
 * reader, the chain head, so each positions it with findSection before walking keys, and lookups
 * through cached tables move it too. Fixed keys are either read at load, after which the chain and
 * file are released, or kept pending for withFixedKeys, which completes one record at a time
 * through the retained Loader.
 */
#include "catalogue/catalogue.h"

#include <sys/mman.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <tuple>

#include "base/dcirfile.h"
#include "base/dclog.h"
#include "base/platform.h"
#include "catalogue/loader.h"
#include "catalogue/parse_log.h"
#include "chain/chain.h"

namespace dudaz {

namespace {

// Each pair holds a key of [InternalVariables] and its default. The constructor copies the
// defaults into internalValues_ in this order, and readInternalVariables overwrites them by the
// same index, so both must stay aligned.
constexpr std::array<std::pair<std::string_view, std::string_view>, 12> kInternalDefaults{{
    {"FixedMacroSectionsCat", "FixedMacroSections"},
    {"MacroNamesCat", "MacroNames"},
    {"MacrosSect", "Macros"},
    {"MacroVariablesSect", "MacroVariables"},
    {"ConfigsCat", "Configs"},
    {"ParaCharFormatsCat", "ParaCharFormats"},
    {"TableFormatsCat", "TableFormats"},
    {"SubformatsCat", "Subformats"},
    {"PageFormatsCat", "PageFormats"},
    {"LanguagesCat", "Languages"},
    {"MacrosCat", "Macros"},
    {"ContentModelsCat", "ContentModels"},
}};

// Fills categoryPrefixes, through which categoryOfLetter and letterOfCategory translate between a
// key's first letter and its category number.
constexpr std::array<DCintlist::Pair, 10> kPrefixTable{{
    {1, 'C'},
    {2, 'L'},
    {3, 'M'},
    {4, 'F'},
    {5, 'T'},
    {6, 'S'},
    {7, 'P'},
    {8, 'D'},
    {9, 'X'},
    {0, 0},
}};

// Registries are built for numbers 1 to kCategoryCount. reserveSectionRecords sizes its counts
// array one larger so that a category number indexes it directly.
constexpr int kCategoryCount = 10;

// A key ending with "-" is deprecated; the "-" is not part of the name.
bool stripDeprecated(std::string& key) {
    // Only one trailing dash is removed. "Cfoo-" becomes "Cfoo" and returns true, while an empty
    // key stays as it is and returns false.
    if (key.size() > 0 && key.back() == '-') {
        key.pop_back();
        return true;
    }
    return false;
}

// A [FilePicker] value: the flags, then after a blank the filter.
void splitFilePicker(const std::string& value, std::string& flags, std::optional<std::string>& filter) {
    // The blank is searched for from index 1, so a leading blank never splits the value. "rw
    // *.txt" gives flags "rw" and filter "*.txt". "rw " has its blank last, so it keeps "rw " as
    // the flags and has no filter.
    const std::size_t blank = value.size() > 1 ? value.find(' ', 1) : std::string::npos;
    if (blank != std::string::npos && blank + 1 < value.size()) {
        flags = value.substr(0, blank);
        filter = value.substr(blank + 1);
    } else {
        flags = value;
        filter.reset();
    }
}

}  // namespace

// ---- key look-ups shared with helpsets.cpp

bool keyMatches(std::string_view keyText, std::string_view name) {
    // The reader matches against a key line that runs up to its '='.
    std::string line(keyText);
    // DCirfile::keyMatches is given text shaped like a key line, ending at '='.
    line += '=';
    return DCirfile::keyMatches(line, name);
}

// The exact map is usable only while no key holds '*', '?' or whitespace. try_emplace keeps the
// first index for a repeated key, so, as in the linear scan, the first such key in the section
// wins.
KeyTable::KeyTable(std::vector<KeyValue> keys) : keys_(std::move(keys)) {
    for (std::size_t i = 0; i < keys_.size(); ++i) {
        const std::string& k = keys_[i].key;
        if (k.find_first_of("*? \t\r\n\v\f") != std::string::npos) plain_ = false;
        exact_.try_emplace(k, i);
    }
}

const KeyValue* KeyTable::find(std::string_view name) const {
    if (name.empty() || keys_.empty()) return nullptr;
    // The fast path applies only when every key is plain and the name has no whitespace. Otherwise
    // each key is tried in order through the reader's matching.
    if (plain_ && name.find_first_of(" \t\r\n\v\f") == std::string_view::npos) {
        auto it = exact_.find(name);
        return it == exact_.end() ? nullptr : &keys_[it->second];
    }
    for (const KeyValue& kv : keys_)
        if (keyMatches(kv.key, name)) return &kv;
    return nullptr;
}

// ---- records

SectionInfo* CategoryInfo::entry(int position) const { return entries.find(position); }

SettingInfo* SectionInfo::setting(int position) const { return settings.find(position); }

EnumSetInfo* SectionInfo::enumSet(int position) const {
    // A position of zero or less yields null without touching the list.
    return position > 0 ? enumSets.itemAt(static_cast<std::size_t>(position)) : nullptr;
}

// The new slots are value-initialised, so a number of 0 marks an empty slot. Live entries are
// re-placed by linear probing. The mask needs a power-of-two capacity, which holds because callers
// only pass 16 or a doubling of it.
void detail::NameTable::grow(std::size_t capacity) {
    auto* slots = static_cast<Slot*>(arena_.allocate(capacity * sizeof(Slot), alignof(Slot)));
    std::uninitialized_value_construct_n(slots, capacity);
    // The old slots stay in the arena, which frees everything at once.
    for (std::size_t i = 0; i < capacity_; ++i) {
        if (slots_[i].number == 0) continue;
        std::size_t at = slots_[i].hash & (capacity - 1);
        while (slots[at].number != 0)
            at = (at + 1) & (capacity - 1);
        slots[at] = slots_[i];
    }
    slots_ = slots;
    capacity_ = capacity;
}

void detail::NameTable::reserve(std::size_t n) {
    // Doubles until the table would be at most half full. For n = 20 from empty: 16, then 32, then
    // 64, since 21*2 = 42 exceeds 32. The table never shrinks.
    std::size_t capacity = capacity_ == 0 ? 16 : capacity_;
    while ((n + 1) * 2 > capacity)
        capacity *= 2;
    if (capacity > capacity_) grow(capacity);
}

void detail::NameTable::note(std::string_view name, int number, bool lasting) {
    // A number of 0 is what find returns for "absent" and what marks an empty slot, so it cannot
    // be stored.
    if (name.empty() || number == 0) return;
    // Keeping the table at most half full guarantees an empty slot, so the probe loops here and in
    // find always end.
    if ((size_ + 1) * 2 > capacity_)
        grow(capacity_ == 0 ? 16 : capacity_ * 2);  // at most half full: short probes
    const std::size_t hash = NoCaseHash{}(name);
    std::size_t at = hash & (capacity_ - 1);
    for (; slots_[at].number != 0; at = (at + 1) & (capacity_ - 1))
        if (slots_[at].hash == hash && sameNoCase(slots_[at].key, name)) return;  // the first number stays
    // A lasting name is referenced as passed and must outlive the table. Any other name is copied
    // into the arena.
    slots_[at] = Slot{lasting ? name : arena_.store(name), hash, number};
    ++size_;
}

int detail::NameTable::find(std::string_view name) const {
    if (name.empty() || size_ == 0) return 0;
    const std::size_t hash = NoCaseHash{}(name);
    // Probing stops at the first empty slot, which is correct because entries are never removed.
    for (std::size_t at = hash & (capacity_ - 1); slots_[at].number != 0; at = (at + 1) & (capacity_ - 1))
        if (slots_[at].hash == hash && sameNoCase(slots_[at].key, name)) return slots_[at].number;
    return 0;
}

Catalogue::Catalogue() {
    for (const auto& [key, value] : kInternalDefaults)
        internalValues_.emplace_back(value);
}

Catalogue::~Catalogue() = default;

// This is a case-insensitive linear search over the fixed keys. An unknown key gives an empty
// string, the same as a key set to empty.
std::string Catalogue::internalVariable(std::string_view key) const {
    for (std::size_t i = 0; i < kInternalDefaults.size(); ++i)
        if (sameNoCase(kInternalDefaults[i].first, key)) return internalValues_[i];
    return {};
}

std::optional<std::string> Catalogue::helpTopic(std::string_view alias) const {
    // The first query reads [HelpAlias] if it is still pending. nullopt means no such alias, and
    // an alias without a value gives an empty string.
    readHelpAliasesOnce();
    const int n = helpAliasIdx_.find(alias);
    if (!n) return std::nullopt;
    return helpAliasTopics.getName(n).value_or(std::string());
}

std::optional<std::string> Catalogue::settingValueHelp(std::string_view type) const {
    const int n = settingValueIdx_.find(type);
    if (!n) return std::nullopt;
    return settingValueHelps.getName(n).value_or(std::string());
}

// A null result means the type is unknown. A pointer to the static empty string means the type is
// listed without a text.
const std::string* Catalogue::settingValueText(std::string_view type) const {
    static const std::string none;
    const int n = settingValueIdx_.find(type);
    if (!n) return nullptr;
    const DCnamelist::Entry* e = settingValueHelps.findEntry(n);
    return e && e->name ? &*e->name : &none;
}

std::optional<std::string> Catalogue::enumHelp(std::string_view name) const {
    const int n = enumHelpIdx_.find(name);
    if (!n) return std::nullopt;
    return enumHelpTexts.getName(n).value_or(std::string());
}

const std::vector<std::string>* Catalogue::sectionCats(std::string_view key) const {
    const int n = sectionCatIdx_.find(key);
    // Words are pushed in the order the keys are numbered from 1, so number n sits at index n - 1.
    return n ? &sectionCatWords[static_cast<std::size_t>(n - 1)] : nullptr;
}

const std::vector<std::string>* Catalogue::suffixCats(std::string_view key) const {
    const int n = suffixCatIdx_.find(key);
    return n ? &suffixCatWords[static_cast<std::size_t>(n - 1)] : nullptr;
}

std::optional<std::string> Catalogue::valueCat(std::string_view type) const {
    const int n = valueCatIdx_.find(type);
    if (!n) return std::nullopt;
    return valueCatValues.getName(n).value_or(std::string());
}

std::optional<std::string> Catalogue::scope(std::string_view baseName) const {
    const int n = scopeIdx_.find(baseName);
    if (!n) return std::nullopt;
    return scopeTexts.getName(n).value_or(std::string());
}

int Catalogue::categoryOfLetter(char letter) const {
    // The letter is widened through unsigned char so a high-bit character is not looked up as
    // negative. A zero letter gives 0.
    return letter ? categoryPrefixes.getNumber(static_cast<unsigned char>(letter)) : 0;
}

char Catalogue::letterOfCategory(int number) const {
    return static_cast<char>(categoryPrefixes.getValue(number));
}

CategoryInfo* Catalogue::sectionCategory(int number) const { return sectionCategories.find(number); }

CategoryInfo* Catalogue::suffixCategory(int number) const { return suffixCategories.find(number); }

const DCitemlist<SectionInfo>* Catalogue::sectionsNamed(std::string_view name) const {
    // Null when the name has no record chain.
    const SectionName* found = sectionsByName.find(sectionNameIndex.getNumber(name));
    return found ? &found->sections : nullptr;
}

SectionInfo* Catalogue::findSection(std::string_view name, int category) const {
    const DCitemlist<SectionInfo>* chain = sectionsNamed(name);
    if (!chain) return nullptr;
    // A name may have one record per category, and this walks them for the one in the given
    // category. Records without a category are skipped.
    for (SectionInfo* s : chain->items())
        if (s->category && s->category->number == category) return s;
    return nullptr;
}

EnumSetInfo* Catalogue::enumSet(std::string_view name) const { return enumSetAt(enumSetIdx_.find(name)); }

EnumSetInfo* Catalogue::enumSetAt(int number) const {
    // Enumeration numbers are 1-based. The 0 that the index returns for an unknown name yields
    // null.
    if (number <= 0 || static_cast<std::size_t>(number) > enums_.size()) return nullptr;
    return enums_[static_cast<std::size_t>(number - 1)];
}

// ---- catalogue access through the chain head

Catalogue::Loader::Loader(Catalogue& cat, DCirfile& h, bool alias) : c(cat), head(h), checkAlias(alias) {}

bool Catalogue::Loader::findSection(std::string_view name) { return !name.empty() && head.findSection(name); }

// An absent section yields no keys. Otherwise the reader is left at the section's end.
std::vector<KeyValue> Catalogue::Loader::readSection(std::string_view name) {
    if (!findSection(name)) return {};
    return readCurrent();
}

// Reads from wherever the reader stands until nextKey fails, so findSection must come first. Empty
// keys are skipped, and an entry's value may be absent.
std::vector<KeyValue> Catalogue::Loader::readCurrent() {
    std::vector<KeyValue> keys;
    keys.reserve(16);
    while (head.nextKey()) {
        const std::optional<std::string_view> key = head.keyView();
        // A ";=" line is a setting deleted by the updater, not an entry.
        if (!key || key->empty() || key->starts_with(";=")) continue;
        keys.push_back({std::string(*key), head.valueText()});
    }
    return keys;
}

// Each section is read once, on its first request, which moves the shared reader. Later requests
// come from the cache, so a lookup during a key walk disturbs it only the first time.
const KeyTable& Catalogue::Loader::table(std::string_view name) {
    auto it = tables.find(name);
    if (it != tables.end()) return it->second;
    return tables.emplace(std::string(name), KeyTable(readSection(name))).first->second;
}

std::optional<std::string> Catalogue::Loader::lookupKey(std::string_view section, std::string_view key) {
    const KeyValue* kv = table(section).find(key);
    if (!kv) return std::nullopt;
    return kv->value.value_or(std::string());
}

// The name is stored as given, with no copy, so callers pass text that is already kept.
SectionInfo* Catalogue::Loader::newSection(CategoryInfo* category, std::string_view keptName, int entryKind) {
    SectionInfo& record = c.sections_.emplace();
    record.name = keptName;
    record.category = category;
    record.entryKind = entryKind;
    return &record;
}

SettingInfo* Catalogue::Loader::newSetting(SectionInfo* section, std::string_view name) {
    SettingInfo& record = c.settings_.emplace();
    record.name = keep(name);
    record.section = section;
    return &record;
}

std::string_view Catalogue::Loader::describedText(const std::string& text, bool multiple) {
    // The cache is keyed by the source string's address and the flag, so one text is kept once per
    // form. "a number" with multiple set becomes "a number (one or more)".
    auto [it, added] = described[multiple ? 1 : 0].try_emplace(&text);
    if (added) it->second = multiple ? keep(text + " (one or more)") : keep(text);
    return it->second;
}

void Catalogue::Loader::addToCategory(CategoryInfo* category, SectionInfo* record) {
    // The count is raised first, so entries are numbered from 1 in the order they are added.
    ++category->count;
    category->entries.append(c.arena_, record, category->count);
}

void Catalogue::Loader::warn(const std::string& text) { logMessage(2, 1, text); }
void Catalogue::Loader::error(const std::string& text) { logMessage(1, 1, text); }
void Catalogue::Loader::continuation(const std::string& text) { logMessage(0, 1, text); }

// Keys are numbered from 1 in file order, and each value gets its key's number, so getName(i) on
// both lists pairs them. A missing section returns 0.
int Catalogue::Loader::readNumbered(std::string_view section, DCnamelist& keys, DCnamelist& values) {
    int n = 0;
    for (KeyValue& kv : readSection(section)) {
        ++n;
        keys.add(kv.key, n);
        values.add(kv.value ? std::optional<std::string_view>(*kv.value) : std::nullopt, n);
    }
    return n;
}

// ---- loading

void Catalogue::Loader::readStartingLists() {
    readNumbered("StartingTemplates", c.startingTemplates, c.startingTemplateFiles);
    readNumbered("ProjectFormatNames", c.projectFormatNames, c.projectFormatFiles);
    readNumbered("OutputCodes", c.outputCodeNames, c.outputCodes);
}

bool loadCatalogue(Catalogue& c, std::string_view path) {
    // Earlier state is cleared first, so a failed load leaves a catalogue with no file and no
    // chain.
    c.onDemand_.reset();
    c.helpAliasesPending_ = false;
    c.file_.reset();
    c.head_ = nullptr;
    auto file = std::make_unique<DCirfile>(path);
    if (file->errorState() != DCfile::kUsable) {
        // The log is not open yet: the message waits in the library queue.
        libraryLog(1, 1, "Cannot read the settings catalogue ",
                   file->path().empty() ? path : std::string_view(file->path()),
                   "; starting with an empty catalogue.");
        return false;
    }
    // The chain is built over the file before ownership moves. The unique_ptr move keeps the same
    // object, so head_ and the chain stay valid.
    c.head_ = buildChain(*file, "Templates", "Configs", true);
    c.file_ = std::move(file);

    // Only the starting lists are read here; everything else waits for loadCatalogueModel.
    Catalogue::Loader(c, *c.head_, false).readStartingLists();
    return true;
}

// The key's first letter picks the category and the rest is the section name. A trailing dash
// marks the record as not current: "Cfoo-" gives category number 1 and name "foo". The same name
// in another category joins the same SectionName chain, while the same category again is warned
// about and dropped.
void Catalogue::Loader::readSectionHelpKey(std::string_view key, std::string_view value) {
    const bool deprecated = !key.empty() && key.back() == '-';
    if (deprecated) key.remove_suffix(1);
    AttributeTo about(key.size() > 1 ? key.substr(1) : std::string_view());
    const int number = key.empty() ? 0 : c.categoryOfLetter(key[0]);
    CategoryInfo* category = c.sectionCategory(number);
    if (!category) {
        warn("In [SectionHelp], category prefix missing for section " + std::string(key));
        return;
    }
    const std::string_view name = key.substr(1);
    int n = c.sectionNameIndex.getNumber(name);
    SectionName* named = nullptr;
    if (n) {
        named = c.sectionsByName.find(n);
        for (SectionInfo* s : named->sections.items()) {
            if (s->category->number == number) {
                warn("In [SectionHelp], duplicate for section " + std::string(key));
                return;
            }
        }
    } else {
        n = static_cast<int>(c.sectionNameIndex.count()) + 1;
        named = &c.nameChains_.emplace();
        named->name = keep(name);
        c.sectionsByName.append(c.arena_, named, n);
    }
    // The record shares the name's copy when it is spelt the same.
    SectionInfo& record = *newSection(category, named->name == name ? named->name : keep(name), 1);
    record.current = !deprecated;
    if (!value.empty()) record.help = keep(value);
    addToCategory(category, &record);
    named->sections.addUnique(&record);

    // Category words are tried first under the prefixed key and then under the bare name, for
    // example "Cfoo", then "foo".
    const std::vector<std::string>* words = c.sectionCats(key);
    if (!words) words = c.sectionCats(key.substr(1));
    if (words && !words->empty()) record.categories = *words;
}

// Unlike sections, suffixes get no duplicate check. Outputs and variable keys are looked up with
// the prefixed key first and then the bare one. Fixed keys come from the section named key +
// "Set", so "Sbar" reads [SbarSet].
void Catalogue::Loader::readSuffixHelpEntry(std::string key, const std::optional<std::string>& value) {
    const bool deprecated = stripDeprecated(key);
    const int number = key.empty() ? 0 : c.categoryOfLetter(key[0]);
    CategoryInfo* category = c.suffixCategory(number);
    if (!category) {
        warn("In [SuffixHelp], category prefix missing for suffix " + key);
        return;
    }
    SectionInfo* record = newSection(category, keep(std::string_view(key).substr(1)), 2);
    record->current = !deprecated;
    if (value) record->help = keep(*value);
    addToCategory(category, record);

    const std::string_view bare = std::string_view(key).substr(1);
    const std::vector<std::string>* words = c.suffixCats(key);
    if (!words) words = c.suffixCats(bare);
    if (words && !words->empty()) record->categories = *words;

    std::optional<std::string> outputs = lookupKey("SuffixOutputs", key);
    if (!outputs) outputs = lookupKey("SuffixOutputs", bare);
    if (outputs && !outputs->empty()) record->outputs = keep(*outputs);

    std::optional<std::string> vk = lookupKey("VKSuffixes", key);
    if (!vk) vk = lookupKey("VKSuffixes", bare);
    if (vk && !vk->empty()) readVariableKeys(*record, *vk);

    readFixedKeys(*record, key + "Set", true);
}

void Catalogue::Loader::completeSection(SectionInfo& s) {
    const std::string name(s.name);
    const char letter = c.letterOfCategory(s.category->number);
    // The fixed-key section name is letter, name and "set". Category 1 with "foo" reads [Cfooset].
    readFixedKeys(s, std::string(1, letter) + name + "set", false);
    std::optional<std::string> outputs = lookupKey("SectionOutputs", name);
    // Outputs are looked up by the bare name, then by the name with a 'C' prefix.
    if (!outputs) outputs = lookupKey("SectionOutputs", "C" + name);
    if (outputs && !outputs->empty()) s.outputs = keep(*outputs);
}

bool Catalogue::hasHelpAlias(std::string_view alias) const {
    readHelpAliasesOnce();
    return helpAliasIdx_.find(alias) != 0;
}

void Catalogue::readHelpAliasesOnce() const {
    // Does nothing once the chain is released.
    if (!helpAliasesPending_ || !head_) return;
    // The flag is cleared before reading, so the read happens at most once.
    helpAliasesPending_ = false;
    // The lists are this catalogue's own: only their first reading is late.
    Loader(const_cast<Catalogue&>(*this), *head_, false).readHelpAliases();
}

std::vector<std::string> Catalogue::chainFiles() const {
    std::vector<std::string> files;
    // file_ comes first, then each reader down the chain. A path already listed is not repeated.
    const auto note = [&](const DCirfile* f) {
        if (f && std::find(files.begin(), files.end(), f->path()) == files.end()) files.push_back(f->path());
    };
    note(file_.get());
    for (const DCirfile* f = head_; f; f = f->nextReader())
        note(f);
    return files;
}

void Catalogue::logCompiledMessages() const {
    // Logs the at-load messages at most once for this compiled message set.
    if (!messages_ || messages_->loadLogged) return;
    messages_->loadLogged = true;
    messages_->log(messages_->atLoad);
}

const SectionInfo* Catalogue::withFixedKeys(const SectionInfo* section) const {
    if (section && messages_) {
        // A model from the compiled form is complete: only what the parse
        // logged about the record's fixed keys is still to come, now.
        if (auto it = messages_->deferred.find(section); it != messages_->deferred.end()) {
            // Deferred messages for this record are logged once and then removed from the map.
            const std::vector<CompiledMessages::Entry> entries = std::move(it->second);
            messages_->deferred.erase(it);
            messages_->log(entries);
        }
    }
    // Nothing more is read unless the record is pending and a loader was kept. A null section
    // passes straight through.
    if (!section || !section->fixedKeysPending || !onDemand_) return section;
    // The record is this catalogue's own, placed in its pool as non-const.
    SectionInfo& record = const_cast<SectionInfo&>(*section);
    record.fixedKeysPending = false;
    onDemand_->completeSection(record);
    onDemand_->resolvePendingTypeEnums(true);
    return section;
}

// ---- the steps of loadCatalogueModel

void Catalogue::Loader::makeCategoryRegistries(Catalogue& c) {
    // Returns early when the registries already exist. Each number gets two records, one for
    // sections and one for suffixes, both owned by categories_.
    if (!c.categories_.empty()) return;
    c.categoryPrefixes.appendTable(kPrefixTable);
    for (int n = 1; n <= kCategoryCount; ++n) {
        for (DCptrlist<CategoryInfo>* registry : {&c.sectionCategories, &c.suffixCategories}) {
            auto info = std::make_unique<CategoryInfo>();
            info->number = n;
            registry->append(info.get(), n);
            c.categories_.push_back(std::move(info));
        }
    }
}

// Only keys present in the file override the constructor's defaults.
void Catalogue::Loader::readInternalVariables() {
    // Each looked up with the reader's key matching.
    for (std::size_t i = 0; i < kInternalDefaults.size(); ++i)
        if (std::optional<std::string> v = lookupKey("InternalVariables", kInternalDefaults[i].first))
            c.internalValues_[i] = std::move(*v);
}

// Categories are numbered in file order. A depth comes from strtol, so a non-numeric or absent
// value gives 0.
void Catalogue::Loader::readCategories() {
    if (!findSection("Categories")) {
        error("[Categories] section is missing altogether");
        return;
    }
    int n = 0;
    for (KeyValue& kv : readSection("Categories")) {
        ++n;
        c.categoryNames.add(kv.key, n);
        c.categoryDepths.add(kv.value ? static_cast<int>(std::strtol(kv.value->c_str(), nullptr, 10)) : 0, n);
    }
}

void Catalogue::Loader::readCategoryWords() {
    // Both sections share one loop and each restarts numbering at 1. An absent value stores an
    // empty word list, so word indexes stay aligned with key numbers.
    for (auto [section, keys, words, idx] :
         {std::tuple{"SectionCats", &c.sectionCatKeys, &c.sectionCatWords, &c.sectionCatIdx_},
          std::tuple{"SuffixCats", &c.suffixCatKeys, &c.suffixCatWords, &c.suffixCatIdx_}}) {
        if (!findSection(section)) continue;
        int n = 0;
        while (head.nextKey()) {
            std::optional<std::string> key = head.keyText();
            if (!key || key->starts_with(";=")) continue;
            ++n;
            keys->add(*key, n);
            idx->note(*key, n);
            words->push_back(head.valueWords().value_or(std::vector<std::string>{}));
        }
    }
}

void Catalogue::Loader::readValueCategories() {
    // A key that has no name is passed as "" and ignored by note.
    const int n = readNumbered("ValueCats", c.valueCatKeys, c.valueCatValues);
    for (int i = 1; i <= n; ++i)
        c.valueCatIdx_.note(c.valueCatKeys.getName(i).value_or(""), i);
}

void Catalogue::Loader::reserveSectionRecords() {
    // A first walk counts the keys of each category.
    if (!findSection("SectionHelp")) return;
    // Keys whose letter maps outside 1 to kCategoryCount add to the total only.
    std::array<std::size_t, kCategoryCount + 1> perCategory{};
    std::size_t keys = 0;
    while (head.nextKey()) {
        const std::optional<std::string_view> key = head.keyView();
        if (!key || key->empty()) continue;
        ++keys;
        const int number = c.categoryOfLetter((*key)[0]);
        if (number > 0 && number <= kCategoryCount) ++perCategory[static_cast<std::size_t>(number)];
    }
    // Only capacity is set here. The records are made by readSectionHelp in a second walk.
    c.sectionsByName.reserve(c.arena_, keys);
    for (int n = 1; n <= kCategoryCount; ++n)
        if (CategoryInfo* category = c.sectionCategory(n))
            category->entries.reserve(c.arena_, perCategory[static_cast<std::size_t>(n)]);
}

bool Catalogue::Loader::readSectionHelp(std::string_view onlySection) {
    // Room for every record and name at once.
    if (onlySection.empty()) reserveSectionRecords();
    // Whether a [SectionHelp] key is within the scope.
    const auto inScope = [&](std::string_view key) {
        if (onlySection.empty()) return true;
        if (!key.empty() && key.back() == '-') key.remove_suffix(1);
        // The name after the prefix and any dash is compared case-insensitively, so "Cfoo-" is in
        // scope for "FOO".
        return key.size() > 1 && sameNoCase(key.substr(1), onlySection);
    };
    // Recording a key moves no reader: the keys are taken as they are read.
    std::size_t outOfScope = 0;  // keys left out by a one-section scope
    if (findSection("SectionHelp")) {
        while (head.nextKey()) {
            const std::optional<std::string_view> key = head.keyView();
            if (!key || key->empty() || key->starts_with(";=")) continue;
            if (!inScope(*key)) {
                ++outOfScope;
                continue;
            }
            readSectionHelpKey(*key, head.valueView());
        }
    }
    // Failure means nothing was recorded and nothing was left out. A scoped load whose section is
    // absent from a non-empty [SectionHelp] still succeeds.
    if (c.sectionNameIndex.empty() && outOfScope == 0) {
        warn("[SectionHelp] section is missing altogether!");
        continuation("Cannot load section and setting info without it.");
        return false;
    }
    return true;
}

void Catalogue::Loader::checkSectionReplacements() {
    // Replacements are checked, not used.
    int n = 0;
    for (KeyValue& kv : readSection("SectionReplacements")) {
        ++n;
        c.replacementNames.add(kv.key, n);
        // The key is noted before its target is checked, so a target naming this or an earlier
        // replacement is accepted.
        c.replacementIdx_.note(kv.key, n);
        const std::string target = kv.value.value_or(std::string());
        // A target that is itself a replacement name needs no section check.
        if (c.replacementIdx_.find(target)) continue;
        const bool known = c.sectionNameIndex.getNumber(target) != 0;
        // Whether a load of fewer sections knows the target is for it to say.
        if (ParseRecorder* recorder = activeRecorder())
            recorder->notePossible(ParseEvent::UnlessKnown, target, known, 2,
                                   "Replacement section " + target + " not found.");
        else if (!known)
            warn("Replacement section " + target + " not found.");
    }
}

void Catalogue::Loader::readValueTypesAndHelps() {
    const auto indexKeys = [](const DCnamelist& keys, Catalogue::NameIndex& idx) {
        for (const auto* e = keys.first(); e; e = e->next())
            if (e->name) idx.note(*e->name, e->number);
    };
    // Setting values and enum help get indexes for lookup. Macro help is read into its lists only.
    readNumbered("SettingValues", c.settingValueNames, c.settingValueHelps);
    indexKeys(c.settingValueNames, c.settingValueIdx_);
    readNumbered("MacrosHelp", c.macrosHelpNames, c.macrosHelpTexts);
    readNumbered("EnumHelp", c.enumHelpNames, c.enumHelpTexts);
    indexKeys(c.enumHelpNames, c.enumHelpIdx_);
}

void Catalogue::Loader::readHelpAliases() {
    readNumbered("HelpAlias", c.helpAliasNames, c.helpAliasTopics);
    for (const auto* e = c.helpAliasNames.first(); e; e = e->next())
        if (e->name) c.helpAliasIdx_.note(*e->name, e->number);
}

void Catalogue::Loader::readFilePickers() {
    int n = 0;
    for (KeyValue& kv : readSection("FilePicker")) {
        ++n;
        std::string flags;
        std::optional<std::string> filter;
        splitFilePicker(kv.value.value_or(std::string()), flags, filter);
        c.filePickerNames.add(kv.key, n);
        // The name, flags and filter lists share the number n, so an absent filter still occupies
        // its number.
        c.filePickerFlags.add(flags, n);
        c.filePickerFilters.add(filter ? std::optional<std::string_view>(*filter) : std::nullopt, n);
    }
}

void Catalogue::Loader::readSuffixHelp() {
    const int suffixes = readNumbered("SuffixHelp", c.suffixHelpKeys, c.suffixHelpValues);
    if (suffixes == 0) {
        warn("SuffixHelp section is missing altogether");
        return;
    }
    // Entries are processed only after [SuffixHelp] has been read whole, because
    // readSuffixHelpEntry's lookups move the shared reader.
    for (int i = 1; i <= suffixes; ++i)
        readSuffixHelpEntry(c.suffixHelpKeys.getName(i).value_or(std::string()),
                            c.suffixHelpValues.getName(i));
}

void Catalogue::Loader::readEnumerationsAndVariableKeys() {
    // The suffixes' enumerations first, then the sections' variable keys and
    // theirs.
    resolvePendingValueEnums(true);
    resolvePendingTypeEnums(true);
    readVKSections();
    resolvePendingValueEnums(false);
}

void Catalogue::Loader::readFixedKeysOfSections(FixedKeys when) {
    // Name by name; on demand each record only notes that its keys are to come.
    for (const RecordList<SectionName>::Entry& e : c.sectionsByName.entries()) {
        // Copy: readFixedKeys only adds records, but keep the walk independent.
        const std::vector<SectionInfo*> records = e.pointer->sections.items();
        for (SectionInfo* s : records) {
            if (when == FixedKeys::OnDemand) {
                s->fixedKeysPending = true;
            } else {
                // At load, each record's fixed keys and outputs are read now.
                AttributeTo about(s, true);
                completeSection(*s);
            }
        }
    }
    // Whichever mode runs, type enumerations noted during this walk are resolved here.
    resolvePendingTypeEnums(false);
}

void Catalogue::Loader::readScopes() {
    const int n = readNumbered("Scopes", c.scopeNames, c.scopeTexts);
    for (int i = 1; i <= n; ++i)
        c.scopeIdx_.note(c.scopeNames.getName(i).value_or(""), i);
}

void loadCatalogueModel(Catalogue& c, bool checkAlias, const CatalogueScope& scope) {
    const FixedKeys when = scope.fixedKeys;
    // The category registries exist whatever the file holds.
    Catalogue::Loader::makeCategoryRegistries(c);
    if (!c.file_ || !c.head_) return;
    c.onDemand_.reset();
    auto loader = std::make_unique<Catalogue::Loader>(c, *c.head_, checkAlias);
    Catalogue::Loader& l = *loader;

    // The order matters. [SectionHelp] uses the category words read before it. Replacements are
    // checked against the section names it records. The suffix and enumeration steps come after
    // the value and help lists.
    l.readInternalVariables();
    l.readCategories();
    l.readCategoryWords();
    l.readValueCategories();
    // Without [SectionHelp], the load stops here with complete_ unset and the chain kept.
    if (!l.readSectionHelp(scope.onlySection)) return;
    l.checkSectionReplacements();
    l.readValueTypesAndHelps();
    l.readFilePickers();
    // Help aliases are read on first lookup, or now when fixed keys are read at load, because the
    // chain is released below.
    c.helpAliasesPending_ = true;
    if (when == FixedKeys::AtLoad) c.readHelpAliasesOnce();
    l.readSuffixHelp();
    l.readEnumerationsAndVariableKeys();
    l.readFixedKeysOfSections(when);
    l.readScopes();

    // Every record's texts are copies in the arena: the file and its chain
    // can go, unless fixed keys are still to be read.
    c.complete_ = true;
    // On demand, the loader and chain are kept for withFixedKeys, and the lists of pending
    // enumerations are cleared.
    if (when == FixedKeys::OnDemand) {
        l.pendingTypes.clear();
        l.pendingValues.clear();
        c.onDemand_ = std::move(loader);
        return;
    }
    c.head_ = nullptr;
    c.file_.reset();
}

// The text between percent signs is returned as is; nothing here expands it.
std::string defaultCataloguePath() { return "%tesselhome%/qlt/local/manager/local_qlt_settings.ini"; }

}  // namespace dudaz
