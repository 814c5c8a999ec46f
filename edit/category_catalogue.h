#pragma once
// The settings catalogue as the category loader asks it, for one selected
// category.
#include <string>

#include "chain/category_files.h"

namespace dudaz {

class Catalogue;

class CatalogueForCategory : public CategoryCatalogue {
public:
    /// sectionCategory and suffixCategory are the catalogue's section and
    /// suffix categories of the selected letter (either may be null).
    CatalogueForCategory(const Catalogue& catalogue, std::string categoryName,
                         const CategoryInfo* sectionCategory, const CategoryInfo* suffixCategory);

    Match matchSection(std::string_view name, int kind) const override;
    const SettingInfo* fixedSetting(const SectionInfo* entry, std::string_view key) const override;
    std::optional<std::string> macroHelp(std::string_view name) const override;
    bool isMacroSection(std::string_view name) const override;
    std::optional<std::string> scope(std::string_view baseName) const override;
    const CategoryInfo* categoryOfKind(int kind) const override;

private:
    const Catalogue& catalogue_;
    std::string categoryName_;
    const CategoryInfo* sectionCategory_;
    const CategoryInfo* suffixCategory_;
};

}  // namespace dudaz
