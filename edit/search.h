#pragma once
// Search over the catalogue and the chain: every section and setting the
// catalogue knows for a category (names, help texts, allowed values) and
// every section and setting the loaded files hold, found by the words a
// user types. The index is built once; a query reads it and takes no file.
//
//   SearchIndex index;
//   index.add({.name = "Configs", .letter = 'C', .sections = ..., .load = &load, .startFile = path});
//   for (const SearchResult& r : index.query("split files")) ...
//   Result<Selection> s = selectionOf(r);  // the action that fits, on the result's category
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/result.h"
#include "edit/actions.h"

namespace dudaz {

class CategoryLoad;
struct CategoryInfo;
struct IniSectionInfo;
struct SectionInfo;
struct SettingInfo;
struct Selection;

/// One category to index: its catalogue records and its loaded files.
struct SearchCategory {
    std::string name;  // as the catalogue spells it
    char letter = 'C';
    const CategoryInfo* sections = nullptr;  // fixed-name sections
    const CategoryInfo* suffixes = nullptr;  // variable-name sections, by their fixed end
    const CategoryLoad* load = nullptr;      // nullptr: the catalogue only
    std::string startFile;
};

/// How a result's name met the words, best first.
enum class SearchMatch { ExactName, NamePrefix, NameWord, NamePart, Text };

/// The words of a match kind: "exact name", "name prefix", "word of the
/// name", "part of the name", "help text".
std::string_view searchMatchText(SearchMatch match);

/// Where the chain sets an item: the file that wins.
struct SearchWhere {
    std::string iniName;
    std::string path;
    int line = 0;
    std::string value;  // a setting's value; empty for a section
};

/// One found section (setting empty) or setting.
struct SearchResult {
    std::string category;
    char categoryLetter = 'C';
    std::string section;  // a variable-name section of the catalogue alone: its fixed part
    std::string setting;  // empty for a section
    std::string purpose;
    bool inChain = false;       // some loaded file holds it; else the catalogue alone knows it
    bool variableName = false;  // the section's name has a variable part
    // Edit when it is in the chain, add when only the catalogue knows it
    // (EditSect, EditSet, AddSect, AddVNSect, AddSet).
    ActionCode action = ActionCode::None;
    SearchMatch match = SearchMatch::Text;
    std::optional<SearchWhere> where;  // nullopt: not set
    // What a selection is made from.
    const SectionInfo* sectionInfo = nullptr;
    const SettingInfo* settingInfo = nullptr;
    const CategoryInfo* sectionCategory = nullptr;
    const CategoryLoad* load = nullptr;
    std::string startFile;
};

class SearchIndex {
public:
    SearchIndex();
    ~SearchIndex();
    SearchIndex(SearchIndex&&) noexcept;
    SearchIndex& operator=(SearchIndex&&) noexcept;

    /// Adds a category's catalogue records and loaded files. The records and
    /// the load must outlive the index.
    void add(const SearchCategory& category);

    /// The items that every word of `text` (split at spaces, case ignored)
    /// matches, best first: the worst match of its words (exact name, name
    /// prefix, a word of the name, a part of it, the help text or allowed
    /// values), then items of the chain before the catalogue's, sections
    /// before settings, shorter names first, then by name. Several words
    /// that together spell a name match it as one. At most `limit` results
    /// (0: all). Empty when nothing matches or no word was typed.
    std::vector<SearchResult> query(std::string_view text, std::size_t limit = 0) const;

    /// The number of indexed items.
    std::size_t size() const;

private:
    struct Item;
    struct Source;
    std::vector<Item> items_;
    std::vector<Source> sources_;
    std::string text_;  // the lowered names and texts the items point into
};

/// The selection a front end continues from: the result's start file,
/// category and the action that fits it, taken through chooseAction. The
/// section and setting are then named (sectionNamed, chooseSettingNamed)
/// as the result gives them.
Result<Selection> selectionOf(const SearchResult& result);

}  // namespace dudaz
