/*
 * Builds and searches an in-memory index of the sections and settings of one or more categories.
 * Each add call stores its category as a Source and then creates one Item per section or setting:
 * first from the loaded files' section chains, then from the catalogue entries the files do not
 * hold. The lowered names and texts of all items go into the one string text_, and items keep
 * offsets into it. A query lowers and splits the typed words, grades each item by how every word
 * meets its name, full name or text, and sorts the hits. It then turns each hit into a
 * SearchResult that carries its action and, for items in the files, the file whose value wins.
 */
#include "edit/search.h"

#include <algorithm>
#include <unordered_map>
#include <utility>

#include "base/nocase.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "edit/item_values.h"
#include "edit/selection.h"

namespace dudaz {

// One indexed category; an Item refers to it by its position in sources_.
struct SearchIndex::Source {
    SearchCategory category;
};

// One section or setting. Its lowered texts are kept as offset and length because text_
// reallocates as items are added, which would leave views into it dangling.
struct SearchIndex::Item {
    // Position in sources_ of the category this item came from.
    std::uint32_t source = 0;
    bool isSetting = false;
    bool inChain = false;
    bool variableName = false;
    std::string_view section;  // as shown
    std::string_view setting;
    std::string_view name;  // the name matched, as spelled (a variable-name section's fixed part)
    std::string_view purpose;
    // In text_: the lowered name matched, the lowered full name of a
    // variable-name section of the files (else empty), the lowered help
    // text and allowed values.
    std::uint32_t keyAt = 0, keySize = 0;
    // Size stays zero except for a variable-name section found in the files, so a query tests the
    // full name only for those.
    std::uint32_t fullAt = 0, fullSize = 0;
    std::uint32_t textAt = 0, textSize = 0;
    const SectionInfo* sectionInfo = nullptr;
    const SettingInfo* settingInfo = nullptr;
};

namespace {

// ASCII only; these do not depend on the locale.
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isAlnum(char c) { return isDigit(c) || isUpper(c) || isLower(c); }

// Whether a word of the name starts at `at`: after a character that is no
// letter or digit, at a change from lower case or a digit to upper case,
// between letters and digits, and at the last capital of a run of capitals
// that a lower-case letter follows ("HTMLOptions": Options).
bool wordStartsAt(std::string_view name, std::size_t at) {
    // Example: in "HTMLOptions", at 4 ('O') the previous 'L' and the next 'p' give true, while at
    // 3 ('L') the next character is 'O' upper case, so it gives false; in "max2Size" both 3 and 4
    // start words.
    if (at == 0) return true;
    if (at >= name.size()) return false;
    const char p = name[at - 1], c = name[at];
    if (!isAlnum(c)) return false;
    if (!isAlnum(p)) return true;
    if (isDigit(p) != isDigit(c)) return true;
    if (isUpper(c) && !isUpper(p)) return true;
    return isUpper(c) && isUpper(p) && at + 1 < name.size() && isLower(name[at + 1]);
}

// Larger than any tier, so taking a maximum or comparing tiers treats it as the worst. Tiers 0 to
// 4 follow the order of SearchMatch.
constexpr int kNoMatch = 99;

// How a lowered word meets a lowered key spelled `name`: exact, prefix, a
// word of the name, a part of it; kNoMatch when it does not occur.
int nameTier(std::string_view key, std::string_view name, std::string_view word) {
    if (key.size() < word.size()) return kNoMatch;
    // At equal length only the exact key counts.
    if (key.size() == word.size()) return key == word ? 0 : kNoMatch;
    if (key.starts_with(word)) return 1;
    int best = kNoMatch;
    // The search starts at 1 because a match at 0 is a prefix, handled above; the loop returns at
    // the first match that starts a word.
    for (std::size_t at = key.find(word, 1); at != std::string_view::npos; at = key.find(word, at + 1)) {
        if (wordStartsAt(name, at)) return 2;
        best = 3;
    }
    return best;
}

void appendLowered(std::string& to, std::string_view text) {
    for (char c : text)
        to.push_back(lowerAsciiChar(c));
}

// Each value name goes on its own line. Query words hold no whitespace, so a word cannot match
// across two values.
void appendValues(std::string& to, const EnumSetInfo* e) {
    if (!e) return;
    for (const DCnamelist::Entry* v = e->valueNames.first(); v; v = v->next())
        if (v->name) {
            to.push_back('\n');
            appendLowered(to, *v->name);
        }
}

// Lowered, so the files' spellings are looked up without regard to case.
std::string sectionKey(std::string_view section) { return lowerAscii(section); }
std::string settingKey(std::string_view section, std::string_view setting) {
    std::string k = lowerAscii(section);
    k.push_back('\n');
    appendLowered(k, setting);
    return k;
}

// Entry kind 2 is treated as a variable-name section here and in the section filters.
bool isSuffixEntry(const SectionInfo* info) { return info && info->entryKind == 2; }

}  // namespace

// Text and any value outside the enumerators fall through to "help text".
std::string_view searchMatchText(SearchMatch match) {
    switch (match) {
    case SearchMatch::ExactName:
        return "exact name";
    case SearchMatch::NamePrefix:
        return "name prefix";
    case SearchMatch::NameWord:
        return "word of the name";
    case SearchMatch::NamePart:
        return "part of the name";
    case SearchMatch::Text:
        break;
    }
    return "help text";
}

SearchIndex::SearchIndex() = default;
SearchIndex::~SearchIndex() = default;
SearchIndex::SearchIndex(SearchIndex&&) noexcept = default;
SearchIndex& SearchIndex::operator=(SearchIndex&&) noexcept = default;

std::size_t SearchIndex::size() const { return items_.size(); }

// The files are indexed before the catalogue because the inChain map built from them decides which
// catalogue entries are skipped.
void SearchIndex::add(const SearchCategory& category) {
    // Read before the push, so it is the new Source's position.
    const auto source = static_cast<std::uint32_t>(sources_.size());
    sources_.push_back(Source{category});

    // The lowered copy has the same length as the text.
    auto placeLowered = [this](std::string_view text, std::uint32_t& at, std::uint32_t& size) {
        at = static_cast<std::uint32_t>(text_.size());
        appendLowered(text_, text);
        size = static_cast<std::uint32_t>(text_.size()) - at;
    };
    // The help text, the allowed values and, for a setting, its section's name.
    auto placeText = [this](Item& item, std::string_view help, const SectionInfo* section,
                            const SettingInfo* setting) {
        item.textAt = static_cast<std::uint32_t>(text_.size());
        appendLowered(text_, help);
        if (setting) {
            appendValues(text_, setting->firstEnumSet);
            for (const EnumSetInfo* e : setting->moreEnumSets.items())
                appendValues(text_, e);
        } else if (section && item.isSetting) {
            // A variable key takes the values of its section's enumerations.
            for (const EnumSetInfo* e : section->enumSets.items())
                appendValues(text_, e);
        }
        // A setting's section name is appended, so a word that names the section finds its
        // settings as a text match.
        if (item.isSetting) {
            text_.push_back('\n');
            appendLowered(text_, item.section);
        }
        item.textSize = static_cast<std::uint32_t>(text_.size()) - item.textAt;
    };

    // The files first: what they hold is edited, whatever the catalogue says.
    std::unordered_map<std::string, std::size_t> inChain;  // lowered section, or section "\n" setting
    // Without a load, only the catalogue is indexed.
    if (category.load) {
        for (const NameChain<IniSectionInfo>& chain : category.load->currentSectionIndex()) {
            // front() needs at least one record; the name check below likewise keeps front() off
            // an empty name.
            if (chain.records.empty()) continue;
            const IniSectionInfo* first = chain.records.front();
            // A deleted section is restored, not edited: it is not offered.
            if (first->name.empty() || first->name.front() == ';') continue;
            const SectionInfo* info = nullptr;
            std::string_view help;
            // Takes the first catalogue info and the first non-empty help found across the chain's
            // records.
            for (const IniSectionInfo* r : chain.records) {
                if (!info) info = r->sectionInfo;
                if (help.empty() && r->help) help = *r->help;
            }
            Item section;
            section.source = source;
            section.inChain = true;
            section.section = first->name;
            section.sectionInfo = info;
            section.variableName = isSuffixEntry(info);
            // A variable-name section is matched by the catalogue's fixed part; its full spelling
            // is placed separately so a query can still find it as a part of the name.
            section.name = section.variableName ? info->name : std::string_view(first->name);
            // The catalogue's help wins over the files' help; with no catalogue info the files'
            // help is used.
            section.purpose = info ? info->help : help;
            placeLowered(section.name, section.keyAt, section.keySize);
            if (section.variableName) placeLowered(first->name, section.fullAt, section.fullSize);
            placeText(section, section.purpose, info, nullptr);
            // The size before the push is the section item's position.
            inChain.emplace(sectionKey(first->name), items_.size());
            items_.push_back(section);

            for (const IniSectionInfo* r : chain.records) {
                for (const IniSettingInfo* s : r->settings) {
                    if (s->name.empty() || s->name.front() == ';') continue;
                    // Keyed by section and setting, so a setting that several records hold becomes
                    // one item. The first record makes it, and a later one only supplies catalogue
                    // info the first lacked.
                    auto [it, added] = inChain.emplace(settingKey(first->name, s->name), items_.size());
                    if (!added) {
                        Item& known = items_[it->second];
                        if (!known.settingInfo && s->settingInfo) known.settingInfo = s->settingInfo;
                        continue;
                    }
                    // The setting's text is not placed here, since a later record may still supply
                    // its catalogue info.
                    Item setting;
                    setting.source = source;
                    setting.isSetting = true;
                    setting.inChain = true;
                    setting.variableName = section.variableName;
                    setting.section = first->name;
                    setting.setting = s->name;
                    setting.name = s->name;
                    setting.sectionInfo = info;
                    setting.settingInfo = s->settingInfo;
                    placeLowered(setting.name, setting.keyAt, setting.keySize);
                    items_.push_back(setting);
                }
            }
        }
        // The settings' texts once every record of them is seen.
        for (std::size_t i = 0; i < items_.size(); ++i) {
            Item& item = items_[i];
            // Items of earlier categories already have their texts and are skipped.
            if (item.source != source || !item.isSetting) continue;
            // A setting from the files gets help only from its catalogue info.
            item.purpose = item.settingInfo ? item.settingInfo->help : std::string_view();
            placeText(item, item.purpose, item.sectionInfo, item.settingInfo);
        }
    }

    // Then what only the catalogue knows.
    auto addCatalogue = [&](const CategoryInfo* entries) {
        if (!entries) return;
        for (const auto& entry : entries->entries.entries()) {
            const SectionInfo* info = entry.pointer;
            if (!info || info->name.empty()) continue;
            const bool variable = isSuffixEntry(info);
            // Variable-name entries are never looked up, because the files hold them under full
            // names. Such an entry therefore gets its own items, and so do all its current
            // settings.
            const auto held = variable ? inChain.end() : inChain.find(sectionKey(info->name));
            const bool sectionHeld = held != inChain.end();
            // Only entries marked current are offered as sections to add.
            if (!sectionHeld && info->current) {
                Item section;
                section.source = source;
                section.variableName = variable;
                section.section = info->name;
                section.name = info->name;
                section.sectionInfo = info;
                section.purpose = info->help;
                placeLowered(section.name, section.keyAt, section.keySize);
                placeText(section, section.purpose, info, nullptr);
                items_.push_back(section);
            }
            // The section name the setting is added under: the files'
            // spelling when they hold it.
            const std::string_view under = sectionHeld ? items_[held->second].section : info->name;
            for (const auto& s : info->settings.entries()) {
                const SettingInfo* setting = s.pointer;
                if (!setting || setting->name.empty() || !setting->current) continue;
                // When the section is not held, no setting key exists under it, since every
                // setting key was made from a held section's name.
                if (sectionHeld && inChain.contains(settingKey(under, setting->name))) continue;
                Item item;
                item.source = source;
                item.isSetting = true;
                item.variableName = variable;
                item.section = under;
                item.setting = setting->name;
                item.name = setting->name;
                item.sectionInfo = info;
                item.settingInfo = setting;
                item.purpose = setting->help;
                placeLowered(item.name, item.keyAt, item.keySize);
                placeText(item, item.purpose, info, setting);
                items_.push_back(item);
            }
        }
    };
    // Fixed-name entries are checked before variable-name ones; both share the one inChain map.
    addCatalogue(category.sections);
    addCatalogue(category.suffixes);
}

// Every word must match an item for it to be a hit. The item's worst tier ranks it first, then the
// sum of its tiers.
std::vector<SearchResult> SearchIndex::query(std::string_view text, std::size_t limit) const {
    std::vector<std::string> words;
    std::string joined;
    // Words are split at space, tab, CR and LF and lowered. joined concatenates them with no
    // separator: "split files" gives "splitfiles".
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t start = text.find_first_not_of(" \t\r\n", at);
        if (start == std::string_view::npos) break;
        // When no whitespace follows, find_first_of returns npos and the word ends at the text's
        // end.
        const std::size_t end = std::min(text.find_first_of(" \t\r\n", start), text.size());
        words.push_back(lowerAscii(text.substr(start, end - start)));
        joined += words.back();
        at = end;
    }
    if (words.empty()) return {};

    struct Hit {
        std::size_t item;
        int worst;
        int sum;
    };
    std::vector<Hit> hits;
    const std::string_view all(text_);
    for (std::size_t i = 0; i < items_.size(); ++i) {
        const Item& item = items_[i];
        const std::string_view key = all.substr(item.keyAt, item.keySize);
        const std::string_view full = all.substr(item.fullAt, item.fullSize);
        const std::string_view body = all.substr(item.textAt, item.textSize);
        int worst = 0, sum = 0;
        for (const std::string& word : words) {
            int tier = nameTier(key, item.name, word);
            // A hit in a variable-name section's full name counts as a part of the name, and only
            // when its fixed name did not match better.
            if (tier > 3 && !full.empty() && full.find(word) != std::string_view::npos) tier = 3;
            if (tier > 3 && body.find(word) != std::string_view::npos) tier = 4;
            // One word that matches nowhere drops the item.
            if (tier == kNoMatch) {
                worst = kNoMatch;
                break;
            }
            worst = std::max(worst, tier);
            sum += tier;
        }
        // Example: for "split files" against "SplitFiles", the words give 1 and 2 (worst 2, sum
        // 3), and the joined "splitfiles" is exact (0), which replaces both. An item that only the
        // joined words match is kept the same way.
        if (words.size() > 1) {
            const int together = nameTier(key, item.name, joined);
            if (together < worst) worst = together, sum = together;
        }
        if (worst == kNoMatch) continue;
        hits.push_back({i, worst, sum});
    }

    // The last step compares item positions, so no two hits are ever equal and the order is
    // repeatable.
    auto before = [this](const Hit& a, const Hit& b) {
        if (a.worst != b.worst) return a.worst < b.worst;
        if (a.sum != b.sum) return a.sum < b.sum;
        const Item& x = items_[a.item];
        const Item& y = items_[b.item];
        if (x.inChain != y.inChain) return x.inChain;
        if (x.isSetting != y.isSetting) return !x.isSetting;
        if (x.name.size() != y.name.size()) return x.name.size() < y.name.size();
        const std::string_view kx = std::string_view(text_).substr(x.keyAt, x.keySize);
        const std::string_view ky = std::string_view(text_).substr(y.keyAt, y.keySize);
        // Compares the lowered names, so the order ignores case.
        if (kx != ky) return kx < ky;
        if (x.section != y.section) return x.section < y.section;
        return a.item < b.item;
    };
    // With a limit smaller than the hits, only the best limit hits are ordered and the rest
    // dropped.
    if (limit > 0 && hits.size() > limit) {
        std::partial_sort(hits.begin(), hits.begin() + static_cast<std::ptrdiff_t>(limit), hits.end(),
                          before);
        hits.resize(limit);
    } else {
        std::sort(hits.begin(), hits.end(), before);
    }

    std::vector<SearchResult> results;
    results.reserve(hits.size());
    for (const Hit& hit : hits) {
        const Item& item = items_[hit.item];
        const SearchCategory& category = sources_[item.source].category;
        SearchResult r;
        r.category = category.name;
        r.categoryLetter = category.letter;
        r.section = std::string(item.section);
        r.setting = std::string(item.setting);
        r.purpose = std::string(item.purpose);
        r.inChain = item.inChain;
        r.variableName = item.variableName;
        // Hits reaching here have tiers 0 to 4, which map onto SearchMatch in the same order.
        r.match = static_cast<SearchMatch>(std::min(hit.worst, 4));
        r.sectionInfo = item.sectionInfo;
        r.settingInfo = item.settingInfo;
        r.sectionCategory = category.sections;
        r.load = category.load;
        r.startFile = category.startFile;
        // Chain items are edited and catalogue-only items added; a catalogue-only section chooses
        // the add action by whether its name is variable.
        if (item.isSetting)
            r.action = item.inChain ? ActionCode::EditSet : ActionCode::AddSet;
        else if (item.inChain)
            r.action = ActionCode::EditSect;
        else
            r.action = item.variableName ? ActionCode::AddVNSect : ActionCode::AddSect;
        // Where is filled only for items from the files, by reading the item's values across the
        // chain from the category's start file.
        if (item.inChain && category.load) {
            ItemQuery q;
            q.section = r.section;
            q.setting = r.setting;
            q.sectionMode = !item.isSetting;
            const ItemValues values =
                itemValuesAcrossChain(*category.load, q, category.startFile, item.settingInfo);
            // A negative winner leaves where unset.
            if (values.winner >= 0) {
                const FileValue& f = values.files[static_cast<std::size_t>(values.winner)];
                SearchWhere where;
                where.iniName = f.iniName;
                where.path = f.file ? f.file->path : std::string();
                if (item.isSetting) {
                    where.line = f.setting ? f.setting->line : 0;
                    where.value = f.value;
                } else {
                    where.line = f.section ? f.section->line : 0;
                }
                r.where = std::move(where);
            }
        }
        results.push_back(std::move(r));
    }
    return results;
}

// Only the start file, load and category are filled; the section and setting stay for the caller
// to name after the action is chosen.
Result<Selection> selectionOf(const SearchResult& result) {
    Selection s;
    s.startFile = result.startFile;
    s.load = result.load;
    s.categoryLetter = result.categoryLetter;
    s.sectionCategory = result.sectionCategory;
    return chooseAction(std::move(s), result.action);
}

}  // namespace dudaz
