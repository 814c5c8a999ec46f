/*
 * Builds an Explanation of one section or setting of a load. It first looks up the catalogue
 * records for the section and setting, then gathers the item's values across the load's files
 * through itemValuesAcrossChain. Those values become one row per file, with its line, the winner
 * and the held values the winner hides. Last come the catalogue's help, type, outputs and allowed
 * values. The helper lists the named values of every enumeration that enumerationsOf finds for the
 * item.
 */
#include "edit/explain.h"

#include "chain/category_files.h"
#include "edit/item_values.h"
#include "edit/output_code.h"

namespace dudaz {

namespace {

// Values without a name are skipped; a value whose number has no help gets an empty help text.
std::vector<Explanation::Allowed> allowedValues(const SectionInfo* section, const SettingInfo* setting) {
    std::vector<Explanation::Allowed> values;
    for (const EnumSetInfo* e : enumerationsOf(section, setting)) {
        for (const DCnamelist::Entry* v = e->valueNames.first(); v; v = v->next()) {
            if (!v->name) continue;
            values.push_back({*v->name, e->valueHelps.getName(v->number).value_or(std::string())});
        }
    }
    return values;
}

}  // namespace

Explanation explainItem(const Installation& installation, const CategoryChoice& category,
                        const CategoryLoad& load, const StartFile& start, std::string_view section,
                        std::string_view key) {
    Explanation out;
    out.section = std::string(section);
    out.key = std::string(key);
    // An empty key means the section itself, so no setting record is looked up.
    const bool sectionMode = key.empty();
    const SectionInfo* sectionInfo = sectionInfoOf(installation, category, load, section);
    const SettingInfo* settingInfo = sectionMode ? nullptr : settingInfoOf(sectionInfo, key);
    ItemQuery query;
    query.section = out.section;
    query.setting = out.key;
    query.sectionMode = sectionMode;
    const ItemValues values = itemValuesAcrossChain(load, query, start.path, settingInfo);

    // Unknown only when no file gives a known value and the catalogue has no record of the section
    // either.
    if (!values.known && !sectionInfo) {
        out.outcome = Explanation::Outcome::Unknown;
        return out;
    }
    // A setting that no file holds and that the section's record does not list; a section never
    // takes this outcome.
    if (!sectionMode && !values.known && !settingInfo) {
        out.outcome = Explanation::Outcome::NoSetting;
        return out;
    }

    // The records that hold the item know their lines.
    for (const FileValue& f : values.files) {
        Explanation::File file{f.iniName, f.file->path, f.scope, f.held, 0, f.value};
        // A held file's line comes from its section or setting record, whichever the mode asks
        // for; a missing record leaves the line at 0.
        if (f.held)
            file.line = sectionMode ? (f.section ? f.section->line : 0) : (f.setting ? f.setting->line : 0);
        out.files.push_back(std::move(file));
    }
    out.winner = values.winner;
    // Every held file other than the winner is hidden; with winner -1, every held file is listed.
    // Sections get no hidden list.
    if (!sectionMode)
        for (std::size_t i = 0; i < out.files.size(); ++i)
            if (out.files[i].held && static_cast<int>(i) != out.winner) out.hidden.push_back(i);
    out.internalDefault = values.internalDefault;

    // The setting's help wins over the section's; with neither record the help stays empty.
    out.help = std::string(settingInfo ? settingInfo->help : sectionInfo ? sectionInfo->help : "");
    if (settingInfo) {
        out.type = std::string(settingInfo->type);
        out.typeHelp = std::string(settingInfo->typeHelp);
    } else if (!sectionMode && sectionInfo) {
        out.type = std::string(sectionInfo->vkType);
        out.typeHelp = std::string(sectionInfo->vkTypeHelp);
    }
    // The setting's own outputs are used when not empty; otherwise the section's, when it has any.
    if (settingInfo && !settingInfo->outputs.empty())
        out.outputs = std::string(settingInfo->outputs);
    else if (sectionInfo && sectionInfo->outputs)
        out.outputs = std::string(*sectionInfo->outputs);
    if (!sectionMode) out.allowed = allowedValues(sectionInfo, settingInfo);
    out.outputCode = outputCodeOf(start, *installation.catalogue);
    return out;
}

}  // namespace dudaz
