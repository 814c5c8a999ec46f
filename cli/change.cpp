#include "cli/change.h"

#include <ctime>
#include <iostream>
#include <iterator>
#include <sstream>
#include <vector>

#include <CLI/CLI.hpp>
#include <dtl/dtl.hpp>

#include "base/dclog.h"
#include "base/nocase.h"
#include "base/platform.h"
#include "base/profile_store.h"
#include "cli/context.h"
#include "edit/changes.h"
#include "edit/finish.h"
#include "edit/item_choice.h"
#include "edit/item_values.h"
#include "edit/names.h"
#include "edit/sections.h"
#include "edit/selection.h"

namespace dudaz::cli {

namespace {

bool takesSetting(ActionCode a) { return !isSectionAction(a); }

bool isMove(ActionCode a) { return a == ActionCode::MovSect || a == ActionCode::MovSet; }
bool isRename(ActionCode a) { return a == ActionCode::RenSect || a == ActionCode::RenSet; }

bool hasLineBreak(std::string_view text) { return text.find_first_of("\r\n") != std::string_view::npos; }

std::vector<std::string> splitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        const std::size_t end = text.find('\n', at);
        if (end == std::string::npos) {
            lines.push_back(text.substr(at) + "\n\\ No newline at end of file");
            break;
        }
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    return lines;
}

// A refusal: the wizard's message, nothing written.
int refuse(std::string_view message) {
    std::cerr << "dudazcli: " << message << "\n";
    return kExitFindings;
}

int badInput(std::string_view message) {
    std::cerr << "dudazcli: " << message << "\n";
    return kExitUsage;
}

// The file of the load a --file or --dest names: its ini name (exact case
// first, then any case) or its path.
const IniFileInfo* fileNamed(const CategoryLoad& load, const std::string& given) {
    for (const IniFileInfo* f : load.categoryFiles())
        if (f->name == given) return f;
    for (const IniFileInfo* f : load.categoryFiles())
        if (sameNoCase(f->name, given)) return f;
    const std::string path = makeAbsolute(expandEnvironment(given), currentDirectory());
    for (const IniFileInfo* f : load.categoryFiles())
        if (toOpenPath(f->path) == toOpenPath(path)) return f;
    return nullptr;
}

int indexOf(const CategoryLoad& load, const IniFileInfo* file) {
    const auto& files = load.categoryFiles();
    for (std::size_t i = 0; i < files.size(); ++i)
        if (files[i] == file) return static_cast<int>(i);
    return -1;
}

std::string fileList(const CategoryLoad& load) {
    std::string names;
    for (const IniFileInfo* f : load.categoryFiles())
        names += (names.empty() ? "" : ", ") + f->name;
    return names;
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
    on->excludes(off);
    command.add_option("--user,-u", o.user, "User name in the history comment (default: UserName)");
    command.add_flag("--dry-run", o.dryRun,
                     "Print the unified diff of every file it would change; write nothing");
}

std::string unifiedDiff(const std::string& path, const std::string& before, const std::string& after) {
    if (before == after) return {};
    dtl::Diff<std::string, std::vector<std::string>> diff(splitLines(before), splitLines(after));
    diff.compose();
    diff.composeUnifiedHunks();
    std::ostringstream out;
    out << "--- " << path << "\n+++ " << path << "\n";
    diff.printUnifiedFormat(out);
    return out.str();
}

int runChange(const ChangeOptions& o) {
    const ActionInfo* info = actionInfo(o.action);
    if (!info) return badInput("Unknown action.");
    // A line break would end the line the value or name is written on and
    // start another: nothing is attempted.
    if (o.value && hasLineBreak(*o.value))
        return badInput("The value holds a line break; nothing was written.");
    for (const std::string* name : {&o.section, &o.setting, &o.newName})
        if (hasLineBreak(*name)) return badInput("A name holds a line break; nothing was written.");
    if (o.user && hasLineBreak(*o.user))
        return badInput("The user name holds a line break; nothing was written.");

    std::optional<std::string> content = o.content;
    if (content && *content == "-") {
        content = std::string(std::istreambuf_iterator<char>(std::cin), std::istreambuf_iterator<char>());
        if (std::cin.bad()) return badInput("Cannot read the section text from standard input.");
    }

    std::string error;
    Installation installation;
    const Result<StartFile> start = startRun(o.startFile, installation, !o.dryRun, {});
    if (!start) return badInput(start.message());
    const Catalogue& catalogue = *installation.catalogue;
    const ManagerSettings& settings = installation.settings;
    const std::optional<CategoryChoice> category = chooseCategory(catalogue, o.category, error);
    if (!category) return badInput(error);
    const std::unique_ptr<CategoryLoad> load = loadCategory(installation, *category, *start);
    if (load->empty())
        return refuse("No ini files of the " + category->name + " category in the chain of " + start->path +
                      ".");

    // The choices the pages would make, from the options.
    Selection chosen;
    chosen.startFile = start->path;
    chosen.load = load.get();
    chosen.categoryLetter = category->letter;
    chosen.sectionCategory = category->sections;
    Result<Selection> selection = chooseAction(chosen, o.action);
    if (!selection) return refuse(selection.message());
    SectionChoice sectionChoice;
    sectionChoice.refineAddition = false;
    sectionChoice.formatAlias = o.formatAlias;
    sectionChoice.typedRename = o.newName;
    std::optional<NamedSection> named;
    if (o.action == ActionCode::AddVNSect) {
        sectionChoice.typedNewName = o.section;
    } else {
        Result<NamedSection> found = sectionNamed(*selection, o.section, [&](std::string_view section) {
            return sectionInfoOf(installation, *category, *load, section);
        });
        if (!found) return refuse(found.message());
        named = *found;
        sectionChoice.entry = &named->entry;
        sectionChoice.current = named->current;
    }
    selection = chooseSection(std::move(*selection), sectionChoice);
    if (!selection) return refuse(selection.message());
    if (!isSectionAction(o.action)) {
        selection = chooseSettingNamed(std::move(*selection), o.setting, o.newName);
        if (!selection) return refuse(selection.message());
    }

    const ItemValues values =
        itemValuesAcrossChain(*load, itemQueryOf(*selection), start->path, selection->settingInfo);
    if (const Status known = checkItemKnown(*selection, values); !known) return refuse(known.message());

    // The file: named, or the one the .ini File page preselects.
    std::vector<std::string> loadNames;
    for (const IniFileInfo* f : load->categoryFiles())
        loadNames.push_back(f->name);
    const IniFileInfo* file = nullptr;
    if (!o.file.empty()) {
        file = fileNamed(*load, o.file);
        if (!file)
            return badInput("No file " + o.file + " in the chain; its files: " + fileList(*load) + ".");
    } else {
        const int row = preselectIniRow(loadNames, "").row;
        file = load->categoryFiles()[loadNames.size() - static_cast<std::size_t>(row)];
    }
    const bool copySource = o.action == ActionCode::CopySect || o.action == ActionCode::CopySet;
    if (const Status allowed = checkSystemFile(*file, settings.allowSysIniSelect, copySource); !allowed)
        return refuse(allowed.message());
    auto held = [&](const IniFileInfo* f) {
        return values.files[static_cast<std::size_t>(indexOf(*load, f))].held;
    };

    if (isBetweenFiles(o.action)) {
        selection = chooseSource(std::move(*selection), file, held(file));
        if (!selection) return refuse(selection.message());
        const IniFileInfo* destination = fileNamed(*load, o.dest);
        if (!destination)
            return badInput("No file " + o.dest + " in the chain; its files: " + fileList(*load) + ".");
        if (destination != file)
            if (const Status allowed = checkSystemFile(*destination, settings.allowSysIniSelect, false);
                !allowed)
                return refuse(allowed.message());
        selection = chooseDestination(std::move(*selection), destination, held(destination));
        if (!selection) return refuse(selection.message());
    } else {
        Result<FileChosen> step = chooseFile(std::move(*selection), file, held(file));
        if (!step) return refuse(step.message());
        selection = std::move(step->selection);
    }

    // The Finish page's plan, and the change made from it.
    auto store = std::make_shared<ProfileStore>();
    ChangeSession session(store);
    const bool settingAction = !isSectionAction(o.action);
    FinishPlan plan = prepareFinish(
        finishSourceOf(*selection, settingAction && values.winner >= 0 ? values.files[values.winner].value
                                                                       : std::string()),
        catalogue, session.store());
    for (const LogLine& line : plan.log)
        logMessage(line.level, 1, line.text);
    if (plan.entries.empty()) return refuse("Nothing to finish with file " + file->name + ".");

    FinishInput typed;
    typed.value = o.value;
    typed.content = content;
    if (isMove(o.action)) {
        const Result<MoveRows> rows = moveRowsBy(plan, o.moveBy);
        if (!rows) return refuse(rows.message());
        typed.fromRow = rows->from;
        typed.toRow = rows->to;
    }
    const Result<ChangeRequest> made = makeChangeRequest(*selection, plan, typed);
    if (!made) return refuse(made.message());
    const ChangeRequest& request = *made;

    const HistoryOptions history = historyOptions(settings.addIniHistory,
                                                  o.history     ? std::optional<bool>(true)
                                                  : o.noHistory ? std::optional<bool>(false)
                                                                : std::nullopt,
                                                  settings.userName.value_or(""), o.user, std::time(nullptr));

    // What the change would write: the diff of a dry run, and the test of a
    // change that changes nothing (which then writes nothing).
    const ChangeResult preview = session.preview(request, history);
    for (const LogLine& line : preview.log)
        logMessage(line.level, 1, line.text);
    if (!preview.done()) return refuse(preview.message);
    bool changes = false;
    for (const ChangeResult::Preview& p : preview.previews)
        changes = changes || p.before != p.after;
    if (o.dryRun) {
        for (const ChangeResult::Preview& p : preview.previews)
            std::cout << unifiedDiff(p.path, p.before, p.after);
        if (!changes) std::cerr << "dudazcli: Nothing to change: the files already hold this.\n";
        return kExitOk;
    }
    if (!changes) {
        std::cerr << "dudazcli: Nothing to change: the files already hold this; nothing was written.\n";
        return kExitOk;
    }

    const ChangeResult result = session.apply(request, history);
    for (const LogLine& line : result.log)
        logMessage(line.level, 1, line.text);
    if (!result.done()) {
        std::cerr << "dudazcli: " << result.message << "\n";
        for (const LogLine& line : result.log)
            std::cerr << "  " << line.text << "\n";
        return kExitFindings;
    }
    std::cout << result.message << "\n";
    for (const std::string& path : result.writtenFiles)
        std::cout << "  written: " << path << "\n";
    return kExitOk;
}

}  // namespace dudaz::cli
