/*
 * Runs the explain subcommand. It opens the installation with fixed keys loaded on demand for the
 * asked section, resolves the category, loads the chain from the start file and asks explainItem
 * where the section or setting comes from. The installation and the loaded chain are kept to the
 * end of the process with keepForRun. The result is printed either as JSON or as text, both
 * listing the chain's files in precedence order and marking the winner by its index in that list.
 */
#include "cli/explain.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/context.h"
#include "edit/explain.h"

namespace dudaz::cli {

namespace {

// Gives "path:line" when the line is positive, for example "a.ini:12", and the path alone
// otherwise.
std::string located(const Explanation::File& f) {
    return f.line > 0 ? f.path + ":" + std::to_string(f.line) : f.path;
}

}  // namespace

// A failed start or category gives exit 2; an item that is unknown or is no setting of the section
// gives exit 1; any explanation printed gives exit 0.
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
    // Kept rather than destroyed at return, so the chain's many records are not freed one by one.
    const CategoryLoad* load = &keepForRun(loadCategory(installation, *category, *start, options.section));
    const Explanation e = explainItem(installation, *category, *load, *start, options.section, options.key);

    const bool sectionMode = e.sectionMode();
    const std::string item = e.item();
    if (e.outcome == Explanation::Outcome::Unknown) {
        std::cerr << "dudazcli: " << item << " is in no file of the " << category->name
                  << " chain and unknown to the catalogue.\n";
        return kExitFindings;
    }
    // The section is known but has no such setting, which gets a message of its own apart from an
    // item that is wholly unknown.
    if (e.outcome == Explanation::Outcome::NoSetting) {
        std::cerr << "dudazcli: " << item << " is in no file of the " << category->name
                  << " chain and no setting of the section in the catalogue.\n";
        return kExitFindings;
    }
    // A code of zero means none: JSON then carries an empty string, and the text leaves out the
    // project note.
    const char output = e.outputCode;

    if (options.json) {
        nlohmann::ordered_json j;
        j["start"] = start->path;
        j["category"] = category->name;
        j["section"] = options.section;
        // The setting field appears only when a setting, not a section, is explained.
        if (!sectionMode) j["setting"] = options.key;
        j["outputCode"] = output ? std::string(1, output) : std::string();
        nlohmann::ordered_json files = nlohmann::ordered_json::array();
        for (std::size_t i = 0; i < e.files.size(); ++i) {
            const Explanation::File& f = e.files[i];
            nlohmann::ordered_json row;
            // Precedence is 1-based, and "wins" is true only for the file whose index equals the
            // winner.
            row["precedence"] = i + 1;
            row["name"] = f.name;
            row["path"] = f.path;
            row["scope"] = f.scope;
            row["held"] = f.held;
            // Line and value are written only for files that hold the item.
            if (f.held) {
                row["line"] = f.line;
                row["value"] = f.value;
            }
            row["wins"] = static_cast<int>(i) == e.winner;
            files.push_back(std::move(row));
        }
        j["files"] = std::move(files);
        // A winner of -1 means no file holds the item, and it is written as null.
        if (e.winner >= 0) {
            const Explanation::File& w = e.files[static_cast<std::size_t>(e.winner)];
            j["winner"] = {{"path", w.path}, {"line", w.line}, {"value", w.value}};
        } else {
            j["winner"] = nullptr;
        }
        nlohmann::ordered_json hidden = nlohmann::ordered_json::array();
        // The hidden entries are indexes into the files list.
        for (std::size_t i : e.hidden)
            hidden.push_back(
                {{"path", e.files[i].path}, {"line", e.files[i].line}, {"value", e.files[i].value}});
        j["hidden"] = std::move(hidden);
        if (e.internalDefault)
            j["internalDefault"] = *e.internalDefault;
        else
            j["internalDefault"] = nullptr;
        j["help"] = e.help;
        j["type"] = e.type;
        j["typeHelp"] = e.typeHelp;
        nlohmann::ordered_json allowedJson = nlohmann::ordered_json::array();
        for (const Explanation::Allowed& a : e.allowed)
            allowedJson.push_back({{"value", a.value}, {"help", a.help}});
        j["allowedValues"] = std::move(allowedJson);
        j["outputs"] = e.outputs;
        // Names and values are the files' bytes, which need not be UTF-8.
        std::cout << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        return kExitOk;
    }

    // Text output follows the same order as the JSON.
    std::cout << item << " in the " << category->name << " chain of " << start->path << "\n";
    std::cout << "Files, highest precedence first:\n";
    for (std::size_t i = 0; i < e.files.size(); ++i) {
        const Explanation::File& f = e.files[i];
        std::cout << "  " << i + 1 << ". " << f.name << " (" << f.scope << ") ";
        // A file that lacks the item shows its path only, since it has no line.
        if (!f.held) {
            std::cout << f.path << ": not set\n";
            continue;
        }
        std::cout << located(f) << ": ";
        // In section mode the value is printed in brackets.
        std::cout << (sectionMode ? "[" + f.value + "]" : f.value);
        // A section's keys come from every file that has it; a setting's value from the first.
        if (sectionMode)
            std::cout << (static_cast<int>(i) == e.winner ? "  <- first" : "  (also here)") << "\n";
        else
            std::cout << (static_cast<int>(i) == e.winner ? "  <- wins" : "  (hidden)") << "\n";
    }
    if (e.winner >= 0) {
        const Explanation::File& w = e.files[static_cast<std::size_t>(e.winner)];
        std::cout << "Winner: " << located(w);
        if (!sectionMode) std::cout << " = " << w.value;
        std::cout << "\n";
    } else {
        std::cout << "Winner: none; the converter uses its internal default\n";
    }
    // The internal default is shown only for a setting, and an empty default is printed as
    // "(none)".
    if (!sectionMode)
        std::cout << "Internal default: "
                  << (e.internalDefault && !e.internalDefault->empty() ? *e.internalDefault : "(none)")
                  << "\n";
    if (!e.type.empty())
        std::cout << "Type: " << e.type << (e.typeHelp.empty() ? "" : " (" + e.typeHelp + ")") << "\n";
    if (!e.allowed.empty()) {
        std::cout << "Allowed values:\n";
        for (const Explanation::Allowed& a : e.allowed)
            std::cout << "  " << a.value << (a.help.empty() ? "" : "  " + a.help) << "\n";
    }
    // An empty output list is printed as "all".
    std::cout << "Outputs: " << (e.outputs.empty() ? "all" : e.outputs);
    if (output) std::cout << " (this project: " << output << ")";
    std::cout << "\n";
    std::cout << "Help: " << (e.help.empty() ? "(none)" : e.help) << "\n";
    return kExitOk;
}

}  // namespace dudaz::cli
