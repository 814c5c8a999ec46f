#pragma once
// What every command of dudazcli and the language server start from: the
// installation, the manager settings, the catalogue, the start file and the
// loaded files of one category, found and read the way the dialog finds and
// reads them.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "catalogue/catalogue.h"
#include "base/result.h"
#include "chain/category_files.h"
#include "chain/start_file.h"
#include "services/manager_settings.h"

namespace dudaz {

struct Installation {
    ManagerSettings settings;
    std::unique_ptr<Catalogue> catalogue = std::make_unique<Catalogue>();
};

/// One top-level kind of files: the letter the loader takes and the
/// category the user named.
struct CategoryChoice {
    std::string name;  // as the catalogue spells it
    char letter = 'C';
    const CategoryInfo* sections = nullptr;
    const CategoryInfo* suffixes = nullptr;
};

/// The category named by a catalogue name ("Configs", "Languages", a
/// sub-category such as "Graphics" stands for its top category's files) or a
/// prefix letter (C, L, M, F, T, S, P). An empty name is Configs. The
/// problem when the name is unknown or has no ini files.
Result<CategoryChoice> chooseCategory(const Catalogue& catalogue, std::string_view given);

/// Every category with ini files, for checking a whole chain.
std::vector<CategoryChoice> allFileCategories(const Catalogue& catalogue);

/// Starts a command on a start file: resolves and reads it
/// (resolveStartFile), then opens the installation as the dialog does
/// (openInstallation, stopping at a missing installation or catalogue). The
/// problem of no installation found at all names --installation DIR,
/// tesselhome and the packaged sample when there is one. The
/// log is opened when the settings ask for it and `withLog` (changes are
/// logged, reading a chain leaves the installation as it is). A command that
/// reads a chain asks for the fixed keys of the sections it meets only
/// (FixedKeys::OnDemand), and one about a single section for that section
/// only; a change reads them all, as the dialog does. The start file, or the
/// first problem.
Result<StartFile> startRun(std::string_view startFile, Installation& installation, bool withLog,
                           const CatalogueScope& scope);

/// As startRun, with the catalogue's scope chosen once the start file is
/// resolved: `scopeFor` is told whether the run is going to write a log
/// (withLog, and the manager settings ask for one). A command whose log
/// tells of everything it read reads everything when the log is written,
/// and no more than it needs otherwise.
Result<StartFile> startRunScoped(std::string_view startFile, Installation& installation, bool withLog,
                                 const std::function<CatalogueScope(bool logged)>& scopeFor);

/// Loads the files of a category from the start file: every section, or
/// only the sections named `onlySection` when it is not empty. The start
/// file's bytes are those startRun read: it is not read again.
std::unique_ptr<CategoryLoad> loadCategory(const Installation& installation, const CategoryChoice& category,
                                           const StartFile& start, std::string_view onlySection = {});

/// Loads the files of a category from the start file with only the
/// sections of the names (any case); every section when there are none.
/// With `keepTexts` each file's record keeps the bytes read
/// (IniFileInfo::text); with `logEverySection` the other sections are gone
/// through for what a load of every section logs of them.
std::unique_ptr<CategoryLoad> loadCategorySections(const Installation& installation,
                                                   const CategoryChoice& category, const StartFile& start,
                                                   const std::vector<std::string>& sections,
                                                   bool keepTexts = false, bool logEverySection = false);

/// The catalogue record of a section as the category sees it: the one a
/// loaded record of the name carries, else the category's own match.
const SectionInfo* sectionInfoOf(const Installation& installation, const CategoryChoice& category,
                                 const CategoryLoad& load, std::string_view section);

/// The fixed setting of a section record; nullptr when none.
const SettingInfo* settingInfoOf(const SectionInfo* section, std::string_view key);

/// The values an item may take: every enumeration of the setting, or of the
/// section for a key without a record of its own. Empty when it is free.
std::vector<const EnumSetInfo*> enumerationsOf(const SectionInfo* section, const SettingInfo* setting);

}  // namespace dudaz
