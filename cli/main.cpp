// dudazcli: the manager's engine without a window. explain and lint read a
// chain; the 21 actions change one file (or two) the way the Finish page does.
#include <iostream>
#include <string>
#include <string_view>

#include <CLI/CLI.hpp>

#include "base/dcmem.h"
#include "base/version.h"
#include "cli/change.h"
#include "cli/context.h"
#include "cli/explain.h"
#include "cli/history.h"
#include "cli/lint.h"
#include "cli/lsp/server.h"
#include "cli/search.h"
#include "services/install_root.h"
#include "edit/actions.h"

namespace {

// Given to CLI::App as the program's description, so it heads the --help text.
constexpr const char* kDescription =
    "dudazcli - explain, check and change a chain of converter ini files.\n"
    "The installation is the folder --installation DIR names, else the one tesselhome names, else the one\n"
    "dudazcli is installed in, else the one chosen last on dudaz's Start page.";

}  // namespace

// What an empty --installation gets, however it is written.
constexpr const char* kEmptyInstallation = "names no folder; give the installation's folder";

// Each subcommand writes into its own options struct while CLI11 parses. Two checks of argv run
// before the parse so that two errors get clearer messages than CLI11 gives. After the parse, a
// non-empty --installation is applied, and the first subcommand whose parsed() is true gets its
// options and returns its exit status.
int main(int argc, char** argv) {
    using namespace dudaz::cli;
    // Installed before the App and its many subcommands start allocating.
    dudaz::installFatalMemoryHandler();

    CLI::App app{kDescription, "dudazcli"};
    // With a positive count, CLI11 requires exactly that many subcommands, so a run with none or
    // two ends in a ParseError and exit status 2.
    app.require_subcommand(1);
    // A global option: accepted before the subcommand and, through
    // fallthrough (which the subcommands made below inherit), after it.
    std::string installation;
    // The value lands in installation and is used only after a successful parse: it is set as the
    // installation root and handed to the lsp server.
    app.add_option("--installation", installation,
                   "The installation to use for this run, over tesselhome (it is set as tesselhome)")
        ->option_text("DIR")
        // An empty name would quietly fall back to tesselhome: say so instead.
        ->check(CLI::Validator(
            [](const std::string& folder) {
                // A CLI11 validator returns an empty string to accept. For --installation "" it
                // returns the message, which CLI11 raises as a ParseError, giving exit status 2 at
                // the last catch below.
                return folder.empty() ? std::string(kEmptyInstallation) : std::string();
            },
            "DIR"));
    app.fallthrough();
    // CLI11 answers --version with CallForVersion, which the catch below turns into printing
    // "dudazcli " and the version.
    app.set_version_flag("--version", std::string("dudazcli ") + dudaz::kVersion);
    app.footer(
        "Exit status: 0 done (lint: clean), 1 findings, an unknown item or a refused change, "
        "2 bad usage or unreadable input.\nRun dudazcli SUBCOMMAND --help for the options of one.");

    // Filled only when explain is the subcommand given, and read only in that case.
    ExplainOptions explain;
    CLI::App* explainCmd = app.add_subcommand(
        "explain",
        "Where a section or setting gets its value: every file of the chain in precedence order "
        "with its scope and path:line, the winner, the values it hides, the internal default, "
        "help, type, allowed values and outputs.");
    // START, SECTION and KEY are positionals, so their order on the command line is this order.
    explainCmd->add_option("START", explain.startFile, "The project's start file")->required();
    explainCmd->add_option("SECTION", explain.section, "Section name, without brackets")->required();
    explainCmd->add_option("KEY", explain.key, "Setting name; leave out to explain the section");
    explainCmd->add_option("--category,-c", explain.category,
                           "Category of the files: Configs (default), Languages, Macros, ParaCharFormats, "
                           "TableFormats, Subformats, PageFormats, a sub-category, or its letter");
    explainCmd->add_flag("--json", explain.json, "Print JSON");

    LintOptions lint;
    CLI::App* lintCmd =
        app.add_subcommand("lint",
                           "Check every file of the chain against the catalogue; one finding a line as "
                           "path:line: severity: message [rule]. Exit 0 clean, 1 findings, 2 bad usage.");
    lintCmd->add_option("START", lint.startFile, "The project's start file")->required();
    lintCmd->add_option("--category,-c", lint.category, "Check only this category's files (default: all)");
    lintCmd->add_flag("--json", lint.json, "Print the findings as a JSON list");

    SearchOptions search;
    CLI::App* searchCmd = app.add_subcommand(
        "search",
        "Find sections and settings by the words typed in their names, help texts and allowed values, "
        "in the catalogue and the chain; best first: exact name, name prefix, a word of the name, help "
        "text. Each with its category, purpose, where it is set now and the action that fits (edit when "
        "the chain has it, add when only the catalogue knows it). Exit 0 found, 1 nothing, 2 bad usage.");
    searchCmd->add_option("START", search.startFile, "The project's start file")->required();
    searchCmd->add_option("WORDS", search.words, "The words to search for")->required();
    searchCmd->add_option("--category,-c", search.category,
                          "Search only this category's sections and settings (default: all)");
    // The same value as the struct's default, so --help shows 20 and a run without --limit keeps
    // 20.
    searchCmd->add_option("--limit", search.limit, "Show at most this many results; 0 shows all")
        ->default_val(20);
    searchCmd->add_flag("--json", search.json, "Print JSON");

    // Has no options of its own; the global --installation reaches the server through
    // ServerOptions below.
    CLI::App* lspCmd = app.add_subcommand(
        "lsp",
        "Serve an editor as a language server over standard input and output (the Language Server "
        "Protocol), for the chains of the ini files it opens. The client's initializationOptions may "
        "name a startFile and an installation.");
    lspCmd->footer(
        "Exit status: 0 after the client's shutdown, 1 when exit or the end of the input comes without "
        "shutdown, 2 bad usage.");

    JournalListOptions history;
    CLI::App* historyCmd = app.add_subcommand(
        "history",
        "List your journal of changes, oldest first: number, local time, kind (change, undo, redo), "
        "action, item, files, and \"undone\" for a change taken back.");
    historyCmd->add_flag("--json", history.json, "Print JSON");

    UndoOptions undo;
    CLI::App* undoCmd = app.add_subcommand(
        "undo",
        "Give the files of a change back the bytes they held before it (default: the latest change "
        "in effect); refused when a file was changed since. Exit 0 done, 1 refused, 2 bad usage.");
    // Optional: left at its default, runUndo picks the latest change in effect, as the description
    // says.
    undoCmd->add_option("ID", undo.id, "The change's number from dudazcli history");
    undoCmd->add_flag("--dry-run", undo.dryRun,
                      "Print the unified diff of every file it would write; write nothing");

    RedoOptions redo;
    CLI::App* redoCmd = app.add_subcommand(
        "redo", "Make the latest undone change again; refused when a file was changed since.");
    redoCmd->add_flag("--dry-run", redo.dryRun,
                      "Print the unified diff of every file it would write; write nothing");

    // All action subcommands bind their options to this one ChangeOptions. Exactly one subcommand
    // parses, so only that action fills it in a run.
    ChangeOptions change;
    std::vector<std::pair<CLI::App*, dudaz::ActionCode>> actionCmds;
    // Numbers 1 through actionCount never give nullopt from actionOfNumber, and actionInfo never
    // gives nullptr for them, so both are dereferenced without a check.
    for (int n = 1; n <= dudaz::actionCount; ++n) {
        const dudaz::ActionCode code = *dudaz::actionOfNumber(n);
        const dudaz::ActionInfo* info = dudaz::actionInfo(code);
        CLI::App* cmd = app.add_subcommand(info->name, info->description);
        // Lists the actions under their own "Actions" heading in --help.
        cmd->group("Actions");
        addChangeOptions(*cmd, code, change);
        // Kept so that, after the parse, the parsed action can be found and its code stored in
        // change.action.
        actionCmds.emplace_back(cmd, code);
    }

    // CLI11 takes the word after "--installation=" for its value and then
    // misses the subcommand: say what is wrong with the option instead.
    for (int i = 1; i < argc; ++i)
        if (std::string_view(argv[i]) == "--installation=") {
            // For example, "dudazcli --installation= lint a.ini" ends here with exit status 2 and
            // no parse at all.
            std::cerr << "--installation: " << kEmptyInstallation
                      << "\nRun with --help for more information.\n";
            return kExitUsage;
        }

    // CLI11 would only say that a subcommand is required.
    int first = 1;  // the subcommand's place, after the global options
    // Skips global options to find the first word that can be a subcommand. For "--installation D
    // EditSet ..." first becomes 3; for "--installation=D lint ..." it becomes 2. A trailing
    // "--installation" with nothing after it stops the scan on itself.
    while (first < argc) {
        const std::string_view arg = argv[first];
        if (arg == "--installation" && first + 1 < argc)
            first += 2;
        else if (arg.rfind("--installation=", 0) == 0)
            ++first;
        else
            break;
    }
    // Only a word that does not start with '-' is checked. Options such as --help and --version,
    // and a lone trailing --installation, are left to CLI11.
    if (first < argc && argv[first][0] != '-') {
        bool known = false;
        // An empty filter makes get_subcommands return every subcommand. The name is compared
        // exactly as typed, so "editset" is reported as unknown here.
        for (const CLI::App* sub : app.get_subcommands({}))
            known = known || sub->get_name() == argv[first];
        if (!known) {
            std::cerr
                << "dudazcli: unknown subcommand or action " << argv[first]
                << "; dudazcli --help lists them (explain, lint, search, lsp, history, undo, redo and the "
                   "21 actions, such as EditSet).\n";
            return kExitUsage;
        }
    }

    // CallForHelp, CallForAllHelp and CallForVersion derive from ParseError, so they must be
    // caught before it. Otherwise help and version would end with status 2.
    try {
        app.parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        // app.exit prints the help text and returns CLI11's status for it.
        return app.exit(e);
    } catch (const CLI::CallForAllHelp& e) {
        return app.exit(e);
    } catch (const CLI::CallForVersion& e) {
        return app.exit(e);
    } catch (const CLI::ParseError& e) {
        // CLI11's own exit code is dropped; every parse error ends with kExitUsage.
        app.exit(e);
        return kExitUsage;
    }

    // Over what the environment says.
    if (!installation.empty()) dudaz::useInstallationRoot(installation);

    // Exactly one subcommand parsed, so at most one of these branches runs.
    if (explainCmd->parsed()) return runExplain(explain);
    if (lintCmd->parsed()) return runLint(lint);
    if (searchCmd->parsed()) return runSearch(search);
    if (lspCmd->parsed()) {
        dudaz::lsp::ServerOptions options;
        // The server gets the name as given, empty when --installation was not used.
        options.installation = installation;
        return dudaz::lsp::runLsp(options);
    }
    if (historyCmd->parsed()) return runHistory(history);
    if (undoCmd->parsed()) return runUndo(undo);
    if (redoCmd->parsed()) return runRedo(redo);
    for (const auto& [cmd, code] : actionCmds) {
        if (cmd->parsed()) {
            // The action's code comes from the pair, because the shared ChangeOptions cannot tell
            // which subcommand filled it.
            change.action = code;
            return runChange(change);
        }
    }
    // Reached only when none of the subcommand checks above matched.
    return kExitUsage;
}
