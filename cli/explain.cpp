#include "cli/explain.h"

#include <cstdio>
#include <iostream>
#include <map>

#include <nlohmann/json.hpp>

#include "cli/context.h"
#include "chain/category_files.h"
#include "edit/item_values.h"
#include "edit/output_code.h"

namespace dudaz::cli {

namespace {

struct Row {
    const FileValue* value = nullptr;
    int line = 0;
};

std::vector<std::pair<std::string, std::string>> allowedValues(const SectionInfo* section,
                                                               const SettingInfo* setting) {
    std::vector<std::pair<std::string, std::string>> values;
    for (const EnumSetInfo* e : enumerationsOf(section, setting)) {
        for (const DCnamelist::Entry* v = e->valueNames.first(); v; v = v->next()) {
            if (!v->name) continue;
            values.emplace_back(*v->name, e->valueHelps.getName(v->number).value_or(std::string()));
        }
    }
    return values;
}

std::string located(const FileValue& f, int line) {
    return line > 0 ? f.file->path + ":" + std::to_string(line) : f.file->path;
}

}  // namespace

int runExplain(const ExplainOptions& options) {
    Installation& installation = keepForRun(std::make_unique<Installation>());
    const Result<StartFile> start = startRun(options.startFile, installation, false,
                                             CatalogueScope(FixedKeys::OnDemand, options.section));
    if (!start) {
        std::cerr << "dudazcli: " << start.message() << "\n";
        return kExitUsage;
    }
    const Catalogue& catalogue = *installation.catalogue;
    const Result<CategoryChoice> category = chooseCategory(catalogue, options.category);
    if (!category) {
        std::cerr << "dudazcli: " << category.message() << "\n";
        return kExitUsage;
    }
    const CategoryLoad* load = &keepForRun(loadCategory(installation, *category, *start, options.section));

    const bool sectionMode = options.key.empty();
    const SectionInfo* sectionInfo = sectionInfoOf(installation, *category, *load, options.section);
    const SettingInfo* settingInfo = sectionMode ? nullptr : settingInfoOf(sectionInfo, options.key);
    ItemQuery query;
    query.section = options.section;
    query.setting = options.key;
    query.sectionMode = sectionMode;
    const ItemValues values = itemValuesAcrossChain(*load, query, start->path, settingInfo);

    const std::string item = "[" + options.section + "]" + (sectionMode ? "" : " " + options.key);
    if (!values.known && !sectionInfo) {
        std::cerr << "dudazcli: " << item << " is in no file of the " << category->name
                  << " chain and unknown to the catalogue.\n";
        return kExitFindings;
    }
    if (!sectionMode && !values.known && !settingInfo) {
        std::cerr << "dudazcli: " << item << " is in no file of the " << category->name
                  << " chain and no setting of the section in the catalogue.\n";
        return kExitFindings;
    }

    // The records that hold the item know their lines.
    std::vector<Row> rows;
    for (const FileValue& f : values.files) {
        Row row{&f, 0};
        if (f.held)
            row.line = sectionMode ? (f.section ? f.section->line : 0) : (f.setting ? f.setting->line : 0);
        rows.push_back(row);
    }

    const std::string_view help = settingInfo ? settingInfo->help : sectionInfo ? sectionInfo->help : "";
    std::string type, typeHelp;
    if (settingInfo) {
        type = std::string(settingInfo->type);
        typeHelp = std::string(settingInfo->typeHelp);
    } else if (!sectionMode && sectionInfo) {
        type = std::string(sectionInfo->vkType);
        typeHelp = std::string(sectionInfo->vkTypeHelp);
    }
    std::string outputs;
    if (settingInfo && !settingInfo->outputs.empty())
        outputs = std::string(settingInfo->outputs);
    else if (sectionInfo && sectionInfo->outputs)
        outputs = std::string(*sectionInfo->outputs);
    const auto allowed =
        sectionMode ? decltype(allowedValues(nullptr, nullptr)){} : allowedValues(sectionInfo, settingInfo);
    const char output = outputCodeOf(*start, catalogue);

    if (options.json) {
        nlohmann::ordered_json j;
        j["start"] = start->path;
        j["category"] = category->name;
        j["section"] = options.section;
        if (!sectionMode) j["setting"] = options.key;
        j["outputCode"] = output ? std::string(1, output) : std::string();
        nlohmann::ordered_json files = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const FileValue& f = *rows[i].value;
            nlohmann::ordered_json e;
            e["precedence"] = i + 1;
            e["name"] = f.iniName;
            e["path"] = f.file->path;
            e["scope"] = f.scope;
            e["held"] = f.held;
            if (f.held) {
                e["line"] = rows[i].line;
                e["value"] = f.value;
            }
            e["wins"] = static_cast<int>(i) == values.winner;
            files.push_back(std::move(e));
        }
        j["files"] = std::move(files);
        if (values.winner >= 0) {
            const Row& w = rows[static_cast<std::size_t>(values.winner)];
            j["winner"] = {{"path", w.value->file->path}, {"line", w.line}, {"value", w.value->value}};
        } else {
            j["winner"] = nullptr;
        }
        nlohmann::ordered_json hidden = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < rows.size(); ++i)
            if (!sectionMode && rows[i].value->held && static_cast<int>(i) != values.winner)
                hidden.push_back({{"path", rows[i].value->file->path},
                                  {"line", rows[i].line},
                                  {"value", rows[i].value->value}});
        j["hidden"] = std::move(hidden);
        if (values.internalDefault)
            j["internalDefault"] = *values.internalDefault;
        else
            j["internalDefault"] = nullptr;
        j["help"] = std::string(help);
        j["type"] = type;
        j["typeHelp"] = typeHelp;
        nlohmann::ordered_json allowedJson = nlohmann::ordered_json::array();
        for (const auto& [value, valueHelp] : allowed)
            allowedJson.push_back({{"value", value}, {"help", valueHelp}});
        j["allowedValues"] = std::move(allowedJson);
        j["outputs"] = outputs;
        // Names and values are the files' bytes, which need not be UTF-8.
        std::cout << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        return kExitOk;
    }

    std::cout << item << " in the " << category->name << " chain of " << start->path << "\n";
    std::cout << "Files, highest precedence first:\n";
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const FileValue& f = *rows[i].value;
        std::cout << "  " << i + 1 << ". " << f.iniName << " (" << f.scope << ") ";
        if (!f.held) {
            std::cout << f.file->path << ": not set\n";
            continue;
        }
        std::cout << located(f, rows[i].line) << ": ";
        std::cout << (sectionMode ? "[" + f.value + "]" : f.value);
        // A section's keys come from every file that has it; a setting's value from the first.
        if (sectionMode)
            std::cout << (static_cast<int>(i) == values.winner ? "  <- first" : "  (also here)") << "\n";
        else
            std::cout << (static_cast<int>(i) == values.winner ? "  <- wins" : "  (hidden)") << "\n";
    }
    if (values.winner >= 0) {
        const Row& w = rows[static_cast<std::size_t>(values.winner)];
        std::cout << "Winner: " << located(*w.value, w.line);
        if (!sectionMode) std::cout << " = " << w.value->value;
        std::cout << "\n";
    } else {
        std::cout << "Winner: none; the converter uses its internal default\n";
    }
    if (!sectionMode)
        std::cout << "Internal default: "
                  << (values.internalDefault && !values.internalDefault->empty() ? *values.internalDefault
                                                                                 : "(none)")
                  << "\n";
    if (!type.empty())
        std::cout << "Type: " << type << (typeHelp.empty() ? "" : " (" + typeHelp + ")") << "\n";
    if (!allowed.empty()) {
        std::cout << "Allowed values:\n";
        for (const auto& [value, valueHelp] : allowed)
            std::cout << "  " << value << (valueHelp.empty() ? "" : "  " + valueHelp) << "\n";
    }
    std::cout << "Outputs: " << (outputs.empty() ? "all" : outputs);
    if (output) std::cout << " (this project: " << output << ")";
    std::cout << "\n";
    std::cout << "Help: " << (help.empty() ? "(none)" : std::string(help)) << "\n";
    return kExitOk;
}

}  // namespace dudaz::cli
