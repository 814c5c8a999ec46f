/*
 * Runs the lint command. It sets up an installation and resolves the start file, then picks either
 * every file category of the catalogue or the one category named. It lints the chain and prints
 * the findings on standard output, as text lines or as a JSON array. The installation and each
 * load that lintChain returns are handed to keepForRun. The exit code tells a clean chain,
 * findings and bad input apart.
 */
#include "cli/lint.h"

#include <iostream>

#include <nlohmann/json.hpp>

#include "cli/context.h"
#include "edit/lint.h"

namespace dudaz::cli {

namespace {

/// One finding a line, written at once.
void printText(const std::vector<LintFinding>& findings, std::ostream& out) {
    // The whole output is built in one string so the stream gets a single write; 120 bytes a
    // finding only sizes the reserve, and a longer text just grows.
    std::string text;
    text.reserve(findings.size() * 120);
    for (const LintFinding& f : findings) {
        text += f.path;
        text += ':';
        text += std::to_string(f.line);
        text += ": ";
        text += f.severity;
        text += ": ";
        text += f.message;
        text += " [";
        text += f.rule;
        text += "]\n";
    }
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void printJson(const std::vector<LintFinding>& findings, std::ostream& out) {
    // ordered_json keeps keys in insertion order, so every object lists path, line, severity,
    // message and rule in the order the text form uses.
    nlohmann::ordered_json list = nlohmann::ordered_json::array();
    for (const LintFinding& f : findings)
        list.push_back({{"path", f.path},
                        {"line", f.line},
                        {"severity", f.severity},
                        {"message", f.message},
                        {"rule", f.rule}});
    // Ini files are often not UTF-8 (Latin-1 names): such bytes become
    // U+FFFD rather than stopping the output.
    out << list.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) << "\n";
}

}  // namespace

int runLint(const LintOptions& options) {
    // The installation is owned by keepForRun and lives until the process ends; startRun is given
    // it by reference, and its catalogue is read below.
    Installation& installation = keepForRun(std::make_unique<Installation>());
    const Result<StartFile> start = startRun(options.startFile, installation, false, FixedKeys::OnDemand);
    if (!start) {
        std::cerr << "dudazcli: " << start.message() << "\n";
        return kExitUsage;
    }
    std::vector<CategoryChoice> categories;
    // With no category named, every file category is linted, and lintChain's last flag says so.
    if (options.category.empty()) {
        categories = allFileCategories(*installation.catalogue);
    } else {
        const Result<CategoryChoice> one = chooseCategory(*installation.catalogue, options.category);
        if (!one) {
            std::cerr << "dudazcli: " << one.message() << "\n";
            return kExitUsage;
        }
        categories.push_back(*one);
    }

    LintRun run = lintChain(installation, *start, categories, options.category.empty());
    // The loads end with the process, not piece by piece (keepForRun).
    for (LintLoad& l : run.loads)
        keepForRun(std::move(l.load));

    if (options.json)
        printJson(run.findings, std::cout);
    else
        printText(run.findings, std::cout);
    std::cout.flush();
    // A finding of any severity, warnings included, gives kExitFindings.
    return run.findings.empty() ? kExitOk : kExitFindings;
}

}  // namespace dudaz::cli
