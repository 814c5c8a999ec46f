#pragma once
// Which sections an action can work on: the candidates from the loaded files
// and from the catalogue, filtered by the two patterns, with their purposes,
// colours and descriptions.
#include <optional>
#include <string>
#include <vector>

#include "edit/actions.h"

namespace dudaz {

class CategoryLoad;
struct CategoryInfo;
struct SectionInfo;
struct IniSectionInfo;

/// The selected category and filters, as the Category page fixed them.
struct SectionQuery {
    std::string categoryName;
    int categoryDepth = 1;
    bool categoryByType = false;
    int categoryTypeNumber = 0;  // catalogue category of the type list; 0 from the tree
    bool macrosCategory = false;
    std::string macroNamesCat;  // the catalogue's name of the macro names category
    char outputLetter = 0;      // 0 when unknown
    const CategoryInfo* sectionCategory = nullptr;
    std::optional<std::string> sectionPattern;
    std::optional<std::string> settingPattern;
    ActionFlags flags;
};

/// What the qualification met on the way.
struct DuplicatesFound {
    bool sections = false;
    bool settings = false;
};

/// One row of the Section list: from the files (fileRecord set) or from the
/// catalogue (catalogueRecord set, fileRecord null).
struct SectionCandidate {
    std::string name;
    const IniSectionInfo* fileRecord = nullptr;
    const SectionInfo* catalogueRecord = nullptr;
};

/// Whether a section may be offered: a file record (with its catalogue entry,
/// if any) or, with file null, a catalogue entry alone. Notes the duplicates
/// a qualifying file record has.
bool sectionQualifies(const SectionQuery& query, const IniSectionInfo* file, const SectionInfo* entry,
                      DuplicatesFound& found);

struct SectionCandidates {
    std::vector<SectionCandidate> entries;  // current ones first
    int currentCount = 0;                   // entries taken from the files
    DuplicatesFound found;
};

/// The sections of the loaded files that qualify, then (with showAll) the
/// current catalogue sections that qualify and are not listed already under
/// the same spelling.
SectionCandidates collectSectionCandidates(const SectionQuery& query, const CategoryLoad& load);

/// How a row of the Section list is coloured.
enum class RowColour { Default, Invalid, AvailableSection, VariableName };

/// The Purpose text of an entry (current = taken from the files).
std::string sectionPurpose(const SectionCandidate& entry, bool current, const CategoryInfo* sectionCategory);
RowColour sectionColour(const SectionCandidate& entry, bool current);
/// What a row colour of the Section list means, in words for those who cannot
/// see it ("invalid", "not in the files", "variable name"); "" for the default.
const char* sectionColourMeaning(RowColour colour);

/// The catalogue record of an entry: its own, the file record's, or the
/// section category's of the same name; nullptr when unknown.
const SectionInfo* findSectionInfo(const SectionCandidate& entry, bool current,
                                   const CategoryInfo* sectionCategory);

struct SectionFlags {
    bool inCurrentFiles = false;
    bool variableName = false;
    bool fixedName = false;
    bool variableKeys = false;
    bool fixedKeys = false;
    bool deleted = false;
    bool hasDuplicate = false;
    bool noKeysKnown = false;
};

struct SectionDescription {
    const SectionInfo* sectionInfo = nullptr;
    SectionFlags flags;
    std::string sentence;  // "Section is in current inis and ..."
};

/// What the Section page says about the selected entry.
SectionDescription describeSectionEntry(const SectionCandidate& entry, bool current, bool showAll,
                                        const CategoryInfo* sectionCategory);

}  // namespace dudaz
