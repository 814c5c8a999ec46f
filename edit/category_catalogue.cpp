/*
 * Gives one category's view of the catalogue. It holds a reference to the Catalogue and the
 * category's fixed-name and suffix records, and answers section matching, fixed settings, macro
 * help and macro-section questions from them. Because it stores a reference, the Catalogue must
 * outlive it. Several methods forward straight to the Catalogue.
 */
#include "edit/category_catalogue.h"

#include "base/nocase.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"

namespace dudaz {

CatalogueForCategory::CatalogueForCategory(const Catalogue& catalogue, std::string categoryName,
                                           const CategoryInfo* sectionCategory,
                                           const CategoryInfo* suffixCategory)
    : catalogue_(catalogue), categoryName_(std::move(categoryName)), sectionCategory_(sectionCategory),
      suffixCategory_(suffixCategory) {}

// Tries an exact fixed name, then a variable name by its suffix, then, for a formats file only,
// the suffix category's "Para" entry. The record found is swapped for its form with the fixed keys
// read. It returns its key kinds and whether it has any settings, and an empty Match when nothing
// matched.
CategoryCatalogue::Match CatalogueForCategory::matchSection(std::string_view name, int kind) const {
    const SectionInfo* info = nullptr;
    if (sectionCategory_) info = sectionCategory_->entry(sectionCategory_->entries.getNumber(name));
    if (!info && suffixCategory_)
        info = suffixCategory_->entry(suffixCategory_->entries.getNumberBySuffix(name));
    // A paragraph or character format may have any name.
    if (!info && kind == filekind::Formats && suffixCategory_)
        info = suffixCategory_->entry(suffixCategory_->entries.getNumber("Para"));
    if (!info) return {};
    info = catalogue_.withFixedKeys(info);
    return Match{info, info->keyKinds, info->settingCount > 0};
}

// A null section record gives nullptr without a lookup.
const SettingInfo* CatalogueForCategory::fixedSetting(const SectionInfo* entry, std::string_view key) const {
    return entry ? entry->setting(entry->settings.getNumber(key)) : nullptr;
}

std::optional<std::string> CatalogueForCategory::macroHelp(std::string_view name) const {
    // A name without a help number gives nullopt; a number without text gives an empty string, so
    // callers can tell unknown from empty.
    const int n = catalogue_.macrosHelpNames.getNumber(name);
    if (n == 0) return std::nullopt;
    return catalogue_.macrosHelpTexts.getName(n).value_or(std::string());
}

// Decided in order. First, the two named macro sections in the fixed-macro category count as macro
// sections. A name the catalogue does not know counts unless it ends with a suffix of suffix
// category 1. A known name counts if one of its records is in category 3 or it has macro help.
// Otherwise it counts only when no record is in category 1.
bool CatalogueForCategory::isMacroSection(std::string_view name) const {
    if (sameNoCase(categoryName_, catalogue_.internalVariable("FixedMacroSectionsCat")) &&
        (sameNoCase(name, catalogue_.internalVariable("MacroVariablesSect")) ||
         sameNoCase(name, catalogue_.internalVariable("MacrosSect"))))
        return true;
    const DCitemlist<SectionInfo>* known = catalogue_.sectionsNamed(name);
    if (!known || known->count() == 0) {
        const CategoryInfo* configSuffixes = catalogue_.suffixCategory(1);
        return !(configSuffixes && configSuffixes->entries.getNumberBySuffix(name) != 0);
    }
    auto inCategory = [&](int number) {
        for (const SectionInfo* s : known->items())
            if (s && s->category && s->category->number == number) return true;
        return false;
    };
    if (inCategory(3)) return true;
    if (catalogue_.macrosHelpNames.getNumber(name) != 0) return true;
    return !inCategory(1);
}

// Forwarded to the Catalogue; the category plays no part.
std::optional<std::string> CatalogueForCategory::scope(std::string_view baseName) const {
    return catalogue_.scope(baseName);
}

// Forwarded to the Catalogue; it does not depend on this object's category.
const CategoryInfo* CatalogueForCategory::categoryOfKind(int kind) const {
    return catalogue_.sectionCategory(kind);
}

}  // namespace dudaz
