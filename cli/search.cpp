/*
 * Searches the catalogue and a project's chain for sections and settings matching the typed words.
 * runSearch joins the words into one query and loads the installation and chain with the whole
 * catalogue. It then picks one category or all of them and feeds each category's loaded files into
 * a SearchIndex, which ranks and trims the results. The installation, the index and each category
 * load are handed to keepForRun and used through references, so they stay alive while the index
 * points at them. Results print as JSON or as numbered text; itemText and whereText format the
 * text lines.
 */
#include "cli/search.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/context.h"
#include "edit/search.h"

namespace dudaz::cli {

namespace {

// A section result with section "Paths" gives "[Paths]"; with setting "Dir" it gives "[Paths]
// Dir".
std::string itemText(const SearchResult& r) {
    return "[" + r.section + "]" + (r.setting.empty() ? "" : " " + r.setting);
}

std::string whereText(const SearchResult& r) {
    if (!r.where) return "not set";
    std::string t = r.where->path;
    if (r.where->line > 0) t += ":" + std::to_string(r.where->line);
    if (!r.setting.empty()) t += " = " + r.where->value;
    return t;
}

}  // namespace

int runSearch(const SearchOptions& options) {
    std::string typed;
    // The words are joined with single blanks, so {"page", "width"} becomes "page width".
    for (const std::string& w : options.words)
        typed += (typed.empty() ? "" : " ") + w;
    // No words at all, or only blanks such as one argument "  ", leave nothing to search and count
    // as bad usage.
    if (typed.find_first_not_of(" \t\r\n") == std::string::npos) {
        std::cerr << "dudazcli: search: give at least one word to search for.\n";
        return kExitUsage;
    }
    Installation& installation = keepForRun(std::make_unique<Installation>());
    // Every setting of every section is searched: the catalogue is read whole.
    const Result<StartFile> start =
        startRun(options.startFile, installation, false, CatalogueScope(FixedKeys::AtLoad));
    if (!start) {
        std::cerr << "dudazcli: " << start.message() << "\n";
        return kExitUsage;
    }
    const Catalogue& catalogue = *installation.catalogue;
    std::vector<CategoryChoice> categories;
    if (options.category.empty()) {
        categories = allFileCategories(catalogue);
    } else {
        const Result<CategoryChoice> category = chooseCategory(catalogue, options.category);
        if (!category) {
            std::cerr << "dudazcli: " << category.message() << "\n";
            return kExitUsage;
        }
        categories.push_back(*category);
    }

    SearchIndex& index = keepForRun(std::make_unique<SearchIndex>());
    for (const CategoryChoice& c : categories) {
        // The index keeps a pointer to this load, so it is kept for the run instead of being a
        // local.
        const CategoryLoad& load = keepForRun(loadCategory(installation, c, *start));
        index.add({c.name, c.letter, c.sections, c.suffixes, &load, start->path});
    }
    // A limit of 0 asks the index for every result.
    const std::vector<SearchResult> results = index.query(typed, options.limit);

    if (options.json) {
        // ordered_json keeps keys in insertion order, so start, query and results print in that
        // order.
        nlohmann::ordered_json j;
        j["start"] = start->path;
        j["query"] = typed;
        nlohmann::ordered_json list = nlohmann::ordered_json::array();
        for (const SearchResult& r : results) {
            nlohmann::ordered_json e;
            e["category"] = r.category;
            // The letter is a char and is stored as a one-character string rather than a number.
            e["categoryLetter"] = std::string(1, r.categoryLetter);
            e["section"] = r.section;
            e["setting"] = r.setting;
            e["purpose"] = r.purpose;
            e["match"] = std::string(searchMatchText(r.match));
            e["inChain"] = r.inChain;
            e["variableName"] = r.variableName;
            const ActionInfo* action = actionInfo(r.action);
            // An action code with no table entry prints as an empty string.
            e["action"] = action ? action->name : "";
            if (r.where)
                e["where"] = {{"name", r.where->iniName},
                              {"path", r.where->path},
                              {"line", r.where->line},
                              {"value", r.where->value}};
            else
                e["where"] = nullptr;
            list.push_back(std::move(e));
        }
        j["results"] = std::move(list);
        // Names and values are the files' bytes, which need not be UTF-8.
        std::cout << j.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
        // JSON is printed even when nothing matched; only the exit status tells the two cases
        // apart.
        return results.empty() ? kExitFindings : kExitOk;
    }

    // In text mode, an empty result writes nothing to standard output, only this message on
    // standard error.
    if (results.empty()) {
        std::cerr << "dudazcli: nothing in the catalogue or the chain of " << start->path << " matches \""
                  << typed << "\".\n";
        return kExitFindings;
    }
    for (std::size_t i = 0; i < results.size(); ++i) {
        const SearchResult& r = results[i];
        const ActionInfo* action = actionInfo(r.action);
        // Results are numbered from 1 in the order the index returned them, best first.
        std::cout << i + 1 << ". " << r.category << " " << itemText(r) << "  ("
                  << (r.inChain ? "in the chain" : "catalogue only") << ", " << (action ? action->name : "")
                  << ")\n";
        std::cout << "   Purpose: " << (r.purpose.empty() ? "(none)" : r.purpose) << "\n";
        std::cout << "   Now: " << whereText(r) << "\n";
    }
    return kExitOk;
}

}  // namespace dudaz::cli
