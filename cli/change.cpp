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

namespace dudaz::cli {

namespace {

bool takesSetting(ActionCode a) { return !isSectionAction(a); }

bool takesValue(ActionCode a) {
    switch (a) {
    case ActionCode::AddSet:
    case ActionCode::AddVKSet:
    case ActionCode::AddBKSet:
    case ActionCode::EditSet:
    case ActionCode::MovFSet:
    case ActionCode::CopySet:
    case ActionCode::MergeSet:
        return true;
    default:
        return false;
    }
}

bool takesContent(ActionCode a) {
    switch (a) {
    case ActionCode::AddSect:
    case ActionCode::AddVNSect:
    case ActionCode::EditSect:
    case ActionCode::DelSect:
    case ActionCode::RestSect:
    case ActionCode::RenSect:
    case ActionCode::MovFSect:
    case ActionCode::CopySect:
    case ActionCode::MergeSect:
        return true;
    default:
        return false;
    }
}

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

ChangeFile changeFileOf(const IniFileInfo& file) { return ChangeFile{file.name, file.path, file.readAs}; }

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
    if (takesContent(action))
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

    const ActionCode action = o.action;
    const bool sectionAction = isSectionAction(action);

    // The section as the Section page would take it.
    std::string section = o.section;
    if (action == ActionCode::RestSect && !section.starts_with(";") && !load->sectionsNamed(section) &&
        load->sectionsNamed(";" + section))
        section = ";" + section;
    ChosenNames names;
    const SectionInfo* sectionInfo = nullptr;
    SectionFlags flags;
    if (action == ActionCode::AddVNSect) {
        const NameCheck typed = checkTypedName(section, NameKind::Section);
        if (!typed.acceptable) return refuse(unacceptableNameMessage);
        if (typed.name.empty()) return refuse("Name needed for new section.");
        section = typed.name;
        names.newSectionName = section;
    } else {
        SectionCandidate candidate;
        candidate.name = section;
        bool current = false;
        if (const NameChain<IniSectionInfo>* records = load->sectionsNamed(section)) {
            candidate.fileRecord = records->records.front();
            candidate.catalogueRecord = candidate.fileRecord->sectionInfo;
            current = true;
        } else {
            candidate.catalogueRecord = sectionInfoOf(installation, *category, *load, section);
        }
        if (!current && !candidate.catalogueRecord) return refuse("Section not in current files.");
        if (!current && !info->flags.showAll) return refuse("Section not in current files.");
        const SectionDescription description =
            describeSectionEntry(candidate, current, info->flags.showAll, category->sections);
        sectionInfo = description.sectionInfo;
        flags = description.flags;
        if (const char* refusal = checkSectionForAction(action, flags)) return refuse(refusal);
        names.sectionInfoNamed = sectionInfo && !sectionInfo->name.empty();
        if (action == ActionCode::AddSect && sectionInfo) section = std::string(sectionInfo->name);
    }
    if (action == ActionCode::RenSect) {
        if (!flags.variableName) return refuse("Selected section is not variable-name.");
        const NameCheck typed = checkTypedName(o.newName, NameKind::Section);
        if (!typed.acceptable) return refuse(unacceptableNameMessage);
        if (typed.name.empty()) return refuse("Name needed for renamed section.");
        names.renamedSectionName = typed.name;
    }

    // The setting as the Setting page would take it.
    std::string setting;
    const SettingInfo* settingInfo = nullptr;
    if (!sectionAction) {
        setting = o.setting;
        if (action == ActionCode::RestSet && !setting.starts_with(";"))
            setting = ";=" + setting;
        else if (action == ActionCode::RestSet && !setting.starts_with(";="))
            setting = ";=" + setting.substr(1);
        settingInfo = settingInfoOf(sectionInfo, setting);
        const bool adding = info->flags.addSetting;
        if (adding && !settingInfo) {
            // A name the catalogue does not know is typed: a variable key.
            const NameCheck typed = checkTypedName(setting, NameKind::Key);
            if (!typed.acceptable) return refuse(unacceptableNameMessage);
            if (typed.name.empty()) return refuse("Name needed for new setting.");
            setting = typed.name;
            names.newSettingName = setting;
            names.settingNameTyped = true;
            if (action == ActionCode::AddSet)
                return refuse("No such setting in the catalogue for this section.");
        }
        if (action == ActionCode::AddVKSet && settingInfo) {
            names.newSettingName = setting;
            names.settingNameTyped = true;
        }
        if (action == ActionCode::RenSet) {
            const NameCheck typed = checkTypedName(o.newName, NameKind::Key);
            if (!typed.acceptable) return refuse(unacceptableNameMessage);
            if (typed.name.empty()) return refuse("Name needed for renamed setting.");
            names.renamedSettingName = typed.name;
        }
    }

    ItemQuery query;
    query.section = section;
    query.setting = setting;
    query.sectionMode = sectionAction;
    query.duplicatedOnly = sectionAction ? action == ActionCode::MergeSect : action == ActionCode::MergeSet;
    const ItemValues values = itemValuesAcrossChain(*load, query, start->path, settingInfo);
    if (!sectionAction && !values.known && !info->flags.addSetting)
        return refuse("No such setting in current .ini files.");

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
    const bool copySource = action == ActionCode::CopySect || action == ActionCode::CopySet;
    auto systemRefusal = [&](const IniFileInfo& f) {
        return "File " + f.name + " is a system file; AllowSysIniSelect is off in the manager settings.";
    };
    if (file->isSystem && !settings.allowSysIniSelect && !copySource) return refuse(systemRefusal(*file));
    const FileValue& chosen = values.files[static_cast<std::size_t>(indexOf(*load, file))];

    FinishMode mode = FinishMode::None;
    const IniFileInfo* destination = nullptr;
    if (isBetweenFiles(action)) {
        const BetweenFilesTexts& texts = *betweenFilesTexts(action);
        if (!chosen.held) return refuse(texts.notInSource);
        destination = fileNamed(*load, o.dest);
        if (!destination)
            return badInput("No file " + o.dest + " in the chain; its files: " + fileList(*load) + ".");
        if (destination == file) return refuse(texts.inDestination);
        if (destination->isSystem && !settings.allowSysIniSelect) return refuse(systemRefusal(*destination));
        if (values.files[static_cast<std::size_t>(indexOf(*load, destination))].held)
            return refuse(texts.inDestination);
        mode = sectionAction ? FinishMode::Content : FinishMode::SingleValue;
    } else {
        const FileChoiceStep step = checkFileChoice(action, chosen.held, names);
        if (!step.goOn) return refuse(step.message ? step.message : "Select .ini file before proceeding.");
        mode = step.mode;
        if ((action == ActionCode::AddVKSet || action == ActionCode::AddBKSet) && names.settingNameTyped)
            setting = names.newSettingName;
    }

    // The Finish page's plan, and the change made from it.
    auto store = std::make_shared<ProfileStore>();
    ChangeSession session(store);
    FinishSource source;
    source.action = action;
    source.mode = mode;
    source.section = section;
    source.setting = setting;
    source.file = file;
    source.load = load.get();
    source.sectionInfo = sectionInfo;
    source.settingInfo = settingInfo;
    if (!sectionAction && values.winner >= 0) source.effectiveValue = values.files[values.winner].value;
    FinishPlan plan = prepareFinish(source, catalogue, session.store());
    for (const LogLine& line : plan.log)
        logMessage(line.level, 1, line.text);
    if (plan.entries.empty()) return refuse("Nothing to finish with file " + file->name + ".");

    ChangeRequest request;
    request.action = action;
    request.section = section;
    if (!sectionAction) request.setting = setting;
    request.previousValue = plan.currentValue;
    request.preparedContent = plan.preparedContent;
    if (plan.contentMode) request.content = content ? *content : plan.entries.front().value;
    if (o.value)
        request.value = *o.value;
    else
        request.value = plan.listMode ? plan.editorValue : plan.entries.front().value;
    if (action == ActionCode::RenSect) request.newName = names.renamedSectionName;
    if (action == ActionCode::RenSet) request.newName = names.renamedSettingName;
    request.addFormatAlias = o.formatAlias;
    if (isMove(action)) {
        const int from = plan.finishRow;
        const int to = from + o.moveBy;
        const int count = static_cast<int>(plan.positions.size());
        if (o.moveBy == 0) return refuse("Item not moved.");
        if (from < 0 || from >= count || to < 0 || to >= count)
            return refuse("Cannot move the item " + std::to_string(o.moveBy) + " rows: it is row " +
                          std::to_string(from + 1) + " of " + std::to_string(count) + ".");
        request.fromPosition = plan.positions[static_cast<std::size_t>(from)];
        request.toPosition = plan.positions[static_cast<std::size_t>(to)];
    }
    if (action == ActionCode::MergeSet && request.value.empty())
        return refuse("Select value to use for this setting.");
    request.file = changeFileOf(*file);
    if (destination) request.destination = changeFileOf(*destination);

    HistoryOptions history;
    history.on = o.history ? true : o.noHistory ? false : settings.addIniHistory;
    history.user = o.user ? *o.user : settings.userName.value_or("");
    history.now = std::time(nullptr);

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
