#pragma once
// What the catalogue offers at a place of an ini file: the sections the
// files of a category may have, the settings of a section and the values of
// a setting, each with its purpose. An editor completes names from them; a
// dialog could list them.
#include <string>
#include <string_view>
#include <vector>

#include "edit/run_context.h"

namespace dudaz {

struct NameOffer {
    std::string name;           // as the catalogue spells it (a variable name: its fixed end)
    std::string help;           // its purpose
    std::string type;           // a setting's value type; empty for a section
    std::string typeHelp;       // what the type accepts
    bool variableName = false;  // a section name's fixed end: any section whose name ends with it
};

/// The sections the files of a category may have: every fixed name of the
/// category, then the fixed ends of its variable names, in catalogue order.
/// Withdrawn entries, those hidden from the manager and those that do not
/// apply to the output code (0: any) are left out: lint would mark them.
std::vector<NameOffer> sectionOffers(const CategoryChoice& category, char outputCode);

/// The catalogue record of a section of the category as the reader matches
/// it (its fixed keys read); nullptr when the catalogue does not know it.
const SectionInfo* sectionRecordOf(const Catalogue& catalogue, const CategoryChoice& category,
                                   std::string_view section);

/// The fixed settings of a section record in catalogue order, without the
/// deprecated ones, those hidden from the manager and those that do not
/// apply to the output code (0: any).
std::vector<NameOffer> settingOffers(const SectionInfo* section, char outputCode);

struct ValueOffers {
    std::vector<NameOffer> values;  // each allowed value with its help
    bool multiple = false;          // a list: every word between blanks or commas is one of the values
};

/// The values a key of a section may take: the enumerations of its fixed
/// setting, or for a variable key (no setting of its own in a section that
/// takes variable keys) the section's. None when the value is free or the
/// key is no setting of a section of fixed keys only.
ValueOffers valueOffers(const SectionInfo* section, std::string_view key);

}  // namespace dudaz
