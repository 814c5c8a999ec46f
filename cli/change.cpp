/*
 * Defines and runs the dudazcli change commands. addChangeOptions adds the options an action needs
 * to a CLI11 subcommand. runChange checks the input and resolves the start file, then loads the
 * category's sections and looks up the named files. It prepares the change and, for a dry run,
 * prints the diff; otherwise it previews the change once and applies it through a ChangeSession
 * with a journal. Bad input exits with kExitUsage, a refusal or failed change with kExitFindings,
 * and success or nothing to change with kExitOk.
 */
#include "cli/change.h"

#include <algorithm>
#include <ctime>
#include <iostream>
#include <iterator>
#include <vector>

#include <CLI/CLI.hpp>

#include "base/dclog.h"
#include "base/nocase.h"
#include "base/platform.h"
#include "base/profile_store.h"
#include "cli/context.h"
#include "edit/changes.h"
#include "edit/diff.h"
#include "edit/finish.h"
#include "edit/item_choice.h"
#include "edit/item_values.h"
#include "edit/names.h"
#include "edit/preview.h"
#include "edit/sections.h"
#include "edit/selection.h"

namespace dudaz::cli {

namespace {

// Section actions name no setting; every other action gets a required --setting.
bool takesSetting(ActionCode a) { return !isSectionAction(a); }

bool isMove(ActionCode a) { return a == ActionCode::MovSect || a == ActionCode::MovSet; }
bool isRename(ActionCode a) { return a == ActionCode::RenSect || a == ActionCode::RenSet; }

// Either a CR or an LF counts, so Windows, Unix and bare-CR line ends are all caught.
bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

// A refusal: the wizard's message, nothing written.
int refuse(std::string_view message) {
    std::cerr << "dudazcli: " << message << "\n";
    return kExitFindings;
}

// Bad input exits with kExitUsage, while a refusal by the wizard exits with kExitFindings, so
// callers can tell the two apart.
int badInput(std::string_view message) {
    std::cerr << "dudazcli: " << message << "\n";
    return kExitUsage;
}

// The file of the load a --file or --dest names: its ini name (exact case
// first, then any case) or its path.
const IniFileInfo* fileNamed(const CategoryLoad& load, const std::string& given) {
    // The exact-case pass runs first: with "Config.ini" and "config.ini" both in the chain, --file
    // config.ini picks the second, not whichever comes first.
    for (const IniFileInfo* f : load.categoryFiles())
        if (f->name == given) return f;
    for (const IniFileInfo* f : load.categoryFiles())
        if (sameNoCase(f->name, given)) return f;
    // A name that matches no ini name is tried as a path, made absolute against the current
    // folder. Both sides go through toOpenPath, so a %name% reference or a different separator
    // still matches.
    const std::string path = makeAbsolute(expandEnvironment(given), currentDirectory());
    for (const IniFileInfo* f : load.categoryFiles())
        if (toOpenPath(f->path) == toOpenPath(path)) return f;
    return nullptr;
}

// Lists the chain's files comma-separated, for the error shown when --file or --dest names none of
// them.
std::string fileList(const CategoryLoad& load) {
    std::string names;
    for (const IniFileInfo* f : load.categoryFiles())
        names += (names.empty() ? "" : ", ") + f->name;
    return names;
}

// The sections a change reads of the chain's files: the one it is about
// (and its deleted form for a restore, which may be named either way), or
// none, that is every section, for a section move (which lists every
// section of the file with its help).
std::vector<std::string> sectionsRead(const ChangeOptions& o) {
    if (o.action == ActionCode::MovSect) return {};
    std::vector<std::string> sections{o.section};
    // For example, RestSect with "Foo" reads both "Foo" and ";Foo", while ";Foo" reads only
    // ";Foo".
    if (o.action == ActionCode::RestSect && !o.section.starts_with(";")) sections.push_back(";" + o.section);
    return sections;
}

}  // namespace

void addChangeOptions(CLI::App& command, ActionCode action, ChangeOptions& o) {
    command.add_option("START", o.startFile, "The project's start file")->required();
    command
        .add_option("--section,-s", o.section,
                    action == ActionCode::AddVNSect  ? "Name of the new section"
                    : action == ActionCode::RestSect ? "The deleted section, with or without its ';'"
                                                     : "The section")
        ->required();
    // The help text for --setting depends on the action: adding a variable-key setting takes a new
    // key typed here.
    if (takesSetting(action)) {
        const char* what = action == ActionCode::AddVKSet || action == ActionCode::AddBKSet
                               ? "The setting to add (a new variable key is typed here)"
                           : action == ActionCode::RestSet ? "The deleted setting, with or without its ';'"
                                                           : "The setting";
        command.add_option("--setting,-k", o.setting, what)->required();
    }
    if (takesValue(action))
        command.add_option("--value,-v", o.value,
                           "The value to write (default: the value the Finish page proposes); it replaces "
                           "the whole value");
    if (takesSectionText(action))
        command.add_option("--content", o.content,
                           "The section's text as edited, head line included; - reads it from standard "
                           "input (default: the text the Finish page proposes)");
    // Only renames take --new-name and only moves take --move-by; both are then required, so CLI11
    // rejects a call without them.
    if (isRename(action)) command.add_option("--new-name,-n", o.newName, "The new name")->required();
    if (action == ActionCode::RenSect)
        command.add_flag("--format-alias", o.formatAlias, "Also add old = new to [FormatAliases]");
    if (isMove(action))
        command.add_option("--move-by", o.moveBy, "Rows to move: negative up, positive down")->required();
    command.add_option("--file,-f", o.file,
                       isBetweenFiles(action)
                           ? "The source file, by ini name or path (default: the file the .ini File page "
                             "preselects)"
                           : "The file to change, by ini name or path (default: the file the .ini File "
                             "page preselects)");
    if (isBetweenFiles(action))
        command.add_option("--dest,-d", o.dest, "The destination file, by ini name or path")->required();
    command.add_option("--category,-c", o.category, "Category of the files (default: Configs)");
    auto* on = command.add_flag("--history", o.history, "Write a history comment above the change");
    auto* off = command.add_flag("--no-history", o.noHistory, "Write no history comment");
    // With excludes, CLI11 rejects a call that passes both --history and --no-history.
    on->excludes(off);
    command.add_option("--user,-u", o.user, "User name in the history comment (default: UserName)");
    command.add_flag("--dry-run", o.dryRun,
                     "Print the unified diff of every file it would change; write nothing");
}

int runChange(const ChangeOptions& o) {
    const ActionInfo* info = actionInfo(o.action);
    if (!info) return badInput("Unknown action.");
    // A line break would end the line the value or name is written on and
    // start another: nothing is attempted.
    if (o.value && hasLineBreak(*o.value))
        return badInput("The value holds a line break; nothing was written.");
    // All three names are checked, even those the action does not use; an unused one is empty and
    // passes.
    for (const std::string* name : {&o.section, &o.setting, &o.newName})
        if (hasLineBreak(*name)) return badInput("A name holds a line break; nothing was written.");
    if (o.user && hasLineBreak(*o.user))
        return badInput("The user name holds a line break; nothing was written.");

    std::optional<std::string> content = o.content;
    // "-" reads all of standard input. Only bad() is checked: reaching end of input sets eof and
    // fail, which is the normal end of the read.
    if (content && *content == "-") {
        content = std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) return badInput("Cannot read the section text from standard input.");
    }

    Installation installation;
    // When the log is written, it tells what a load of every section finds
    // in each (as the dialog's load does): the catalogue is read whole and
    // the other sections are gone through for the log, without records.
    const std::vector<std::string> sections = sectionsRead(o);
    bool logged = false;
    // The callback learns whether the log will be written. The catalogue is read whole when
    // logging or for a section move (no sections listed); otherwise only the named section's fixed
    // keys are read at load.
    const Result<StartFile> start = startRunScoped(o.startFile, installation, !o.dryRun, [&](bool willLog) {
        logged = willLog;
        return sections.empty() || logged ? CatalogueScope() : CatalogueScope(FixedKeys::AtLoad, o.section);
    });
    if (!start) return badInput(start.message());
    const Catalogue& catalogue = *installation.catalogue;
    const ManagerSettings& settings = installation.settings;
    const Result<CategoryChoice> category = chooseCategory(catalogue, o.category);
    if (!category) return badInput(category.message());
    const std::unique_ptr<CategoryLoad> load =
        loadCategorySections(installation, *category, *start, sections, false, logged);
    // A category with no files in this chain leaves nothing to change, so this is a refusal, not a
    // usage error.
    if (load->empty())
        return refuse("No ini files of the " + category->name + " category in the chain of " + start->path +
                      ".");

    // The files named: the one to change (else the one the .ini File page
    // preselects) and the destination of a move or copy between files.
    NamedChange change;
    change.action = o.action;
    change.section = o.section;
    change.setting = o.setting;
    change.newName = o.newName;
    change.formatAlias = o.formatAlias;
    // Without --file, change.file stays null, and preparing the change picks the default file.
    if (!o.file.empty()) {
        change.file = fileNamed(*load, o.file);
        if (!change.file)
            return badInput("No file " + o.file + " in the chain; its files: " + fileList(*load) + ".");
    }
    if (isBetweenFiles(o.action)) {
        change.destination = fileNamed(*load, o.dest);
        if (!change.destination)
            return badInput("No file " + o.dest + " in the chain; its files: " + fileList(*load) + ".");
    }
    change.typed.value = o.value;
    change.typed.content = content;
    change.moveBy = o.moveBy;

    ChangeContext context;
    context.startFile = start->path;
    context.load = load.get();
    context.categoryLetter = category->letter;
    context.sectionCategory = category->sections;
    context.catalogue = &catalogue;
    context.allowSystemFiles = settings.allowSysIniSelect;
    // The lambda captures installation, category and load by reference; all are locals of
    // runChange and outlive the session that uses it.
    context.catalogueRecord = [&](std::string_view section) {
        return sectionInfoOf(installation, *category, *load, section);
    };
    ChangeSession session(std::make_shared<ProfileStore>());
    // Journal entries name the login user and "dudazcli"; the third field of the actor is 0.
    session.setJournal(std::make_shared<Journal>(Journal::defaultFolder(), settings.journalLimits),
                       JournalActor{currentLoginName(), "dudazcli", 0});
    const Result<PreparedChange> prepared = prepareNamedChange(change, context, session.store());
    if (!prepared) return refuse(prepared.message());
    const ChangeRequest& request = prepared->request;

    // --history forces true, --no-history forces false, and neither passes nullopt, so
    // historyOptions falls back to settings.addIniHistory.
    const HistoryOptions history = historyOptions(settings.addIniHistory,
                                                  o.history     ? std::optional<bool>(true)
                                                  : o.noHistory ? std::optional<bool>(false)
                                                                : std::nullopt,
                                                  settings.userName.value_or(""), o.user, std::time(nullptr));

    // What the change would write: the diff of a dry run.
    if (o.dryRun) {
        // Log lines go to the log before the state is checked, so a refused preview still records
        // why.
        const ChangePreview preview = previewChange(session, request, history);
        for (const LogLine& line : preview.log)
            logMessage(line.level, 1, line.text);
        if (preview.state == PreviewState::Refused) return refuse(preview.message);
        for (const FilePreview& file : preview.files)
            std::cout << file.text;
        // Nothing to change is not an error: the message goes to stderr and the exit is kExitOk,
        // as with a printed diff.
        if (preview.state == PreviewState::NothingToChange)
            std::cerr << "dudazcli: " << preview.message << "\n";
        return kExitOk;
    }
    // The test of a change that changes nothing (which then writes nothing):
    // the bytes before and after, without a diff of them.
    const ChangeResult tried = session.previewOnce(request, history);
    for (const LogLine& line : tried.log)
        logMessage(line.level, 1, line.text);
    if (!tried.done()) return refuse(tried.message);
    // all_of is true for an empty list, so a preview that touches no file also counts as nothing
    // to change.
    if (std::all_of(tried.previews.begin(), tried.previews.end(),
                    [](const ChangeResult::Preview& file) { return file.before == file.after; })) {
        std::cerr << "dudazcli: Nothing to change: the files already hold this; nothing was written.\n";
        return kExitOk;
    }

    const ChangeResult result = session.apply(request, history);
    for (const LogLine& line : result.log)
        logMessage(line.level, 1, line.text);
    // On failure, the message and every log line, indented, go to stderr, so the reason shows even
    // when the log is not written.
    if (!result.done()) {
        std::cerr << "dudazcli: " << result.message << "\n";
        for (const LogLine& line : result.log)
            std::cerr << "  " << line.text << "\n";
        return kExitFindings;
    }
    std::cout << result.message << "\n";
    for (const std::string& path : result.writtenFiles)
        std::cout << "  written: " << path << "\n";
    // A journal warning is printed, but the exit code stays kExitOk, because the files were
    // written.
    if (!result.journalWarning.empty()) std::cerr << "dudazcli: warning: " << result.journalWarning << "\n";
    return kExitOk;
}

}  // namespace dudaz::cli
