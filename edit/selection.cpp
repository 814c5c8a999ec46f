/*
 * Carries a Selection from an action to a change request, one step at a time. Each step takes the
 * Selection by value, changes its copy and returns it, or returns a refusal whose message the page
 * shows. A step clears what later steps fill in (setting, files, Finish mode), so choosing an
 * earlier item again makes those later choices be made anew. prepareNamedChange runs the steps in
 * order: action, section, setting, item lookup across the chain, file or source and destination,
 * Finish plan, move rows, request.
 */
#include "edit/selection.h"

#include "base/dclog.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "edit/names.h"

namespace dudaz {

namespace {

// Every refusal here is built by this function and returned where a Result or Status is expected;
// only the message is set.
Problem refusal(std::string message) {
    Problem problem;
    problem.message = std::move(message);
    return problem;
}

// The two actions whose setting name may come from the new-name box rather than from a row.
bool takesNewSettingName(ActionCode a) { return a == ActionCode::AddVKSet || a == ActionCode::AddBKSet; }

// The key and name flags of the chosen section, from its catalogue record.
void setKeyFlags(Selection& s) {
    // keyKinds 1 is fixed keys, 2 is variable keys and 3 is both. With no record, kinds is 0, so
    // both key flags are false, variableName is true, fixedName is false and noKeysKnown is true.
    SectionFlags& f = s.sectionFlags;
    const SectionInfo* info = s.sectionInfo;
    const int kinds = info ? info->keyKinds : 0;
    f.fixedKeys = kinds == 1 || kinds == 3;
    f.variableKeys = kinds == 2 || kinds == 3;
    f.variableName = !info || info->entryKind == 2;
    f.fixedName = info && info->entryKind == 1;
    f.noKeysKnown = f.variableName && (s.categoryLetter == 'M' || (!f.fixedKeys && !f.variableKeys));
}

// A new variable-name section: the typed name, or the selected
// variable-name row's.
Status takeNewSection(Selection& s, const SectionChoice& choice) {
    // The typed name is checked first, so an unacceptable typed name refuses even when a row is
    // selected.
    const NameCheck typed = checkTypedName(choice.typedNewName, NameKind::Section);
    if (!typed.acceptable) return refusal(unacceptableNameMessage);
    if (!typed.name.empty()) {
        // A typed name wins over a selected row.
        s.names.newSectionName = typed.name;
        s.section = typed.name;
        // A typed section has no catalogue record, so setKeyFlags then treats it as a
        // variable-name section with no known keys.
        s.sectionInfo = nullptr;
        setKeyFlags(s);
        return {};
    }
    // Cleared so that a name from an earlier call does not survive when the row's name is used.
    s.names.newSectionName.clear();
    if (!choice.entry) return refusal("Name needed for new section.");
    if (!s.sectionFlags.variableName) return refusal("Selected section is not variable-name.");
    if (s.section.empty()) return refusal("Name needed for new section.");
    s.names.newSectionName = s.section;
    return {};
}

Status takeRenamedSection(Selection& s, const SectionChoice& choice) {
    // Only a variable-name section can be renamed; this is checked before the typed name is.
    if (!s.sectionFlags.variableName) return refusal("Selected section is not variable-name.");
    const NameCheck typed = checkTypedName(choice.typedRename, NameKind::Section);
    if (!typed.acceptable) return refusal(unacceptableNameMessage);
    if (typed.name.empty()) return refusal("Name needed for renamed section.");
    s.names.renamedSectionName = typed.name;
    s.addFormatAlias = choice.formatAlias;
    return {};
}

}  // namespace

Result<Selection> chooseAction(Selection s, ActionCode action) {
    const int code = actionNumber(action);
    // actionNumber gives 0 for no action; the range check on the code comes after the table
    // lookup.
    if (code == 0) return refusal("Action not selected yet.");
    const ActionInfo* info = actionInfo(action);
    if (!info || code > actionCount || code < 0) return refusal("Action not implemented yet.");
    s.action = action;
    // The table's flags replace any refinement an earlier chooseSection made.
    s.flags = info->flags;
    return s;
}

Result<Selection> chooseSection(Selection s, const SectionChoice& choice) {
    // inCurrentFiles is false after this step in every case; it is reset again after the
    // description's flags are copied in.
    s.sectionFlags.inCurrentFiles = false;
    if (!choice.entry) {
        // Only AddVNSect may go on without a row, because its name comes from the typed box.
        if (s.action != ActionCode::AddVNSect) return refusal("Select section before proceeding.");
        s.section.clear();
        s.sectionInfo = nullptr;
    } else {
        const SectionDescription d =
            describeSectionEntry(*choice.entry, choice.current, s.flags.showAll, s.sectionCategory);
        s.section = choice.entry->name;
        s.sectionInfo = d.sectionInfo;
        s.sectionFlags = d.flags;
        s.sectionFlags.inCurrentFiles = false;
    }
    // Overrides the key and name flags from describeSectionEntry with those worked out from the
    // chosen record.
    setKeyFlags(s);
    // Set here for the checks below, and set again after takeNewSection, which may drop the
    // record.
    s.names.sectionInfoNamed = s.sectionInfo && !s.sectionInfo->name.empty();

    // The refined action, not the one chosen on the Action page, is what checkSectionForAction
    // sees.
    if (choice.refineAddition) s.action = refineAddSetting(s.action, s.sectionFlags);
    if (const char* refused = checkSectionForAction(s.action, s.sectionFlags)) return refusal(refused);
    if (s.action == ActionCode::AddVNSect)
        if (Status taken = takeNewSection(s, choice); !taken) return taken.problem();
    if (s.action == ActionCode::RenSect)
        if (Status taken = takeRenamedSection(s, choice); !taken) return taken.problem();
    s.names.sectionInfoNamed = s.sectionInfo && !s.sectionInfo->name.empty();

    // An added setting of a variable-key section adds no fixed key.
    if (s.action == ActionCode::AddSet || s.action == ActionCode::AddBKSet) s.flags.addSetting = true;
    // AddVKSet turns addSetting off even when the action table set it.
    if (s.action == ActionCode::AddVKSet) s.flags.addSetting = false;
    // The setting (its name stays for the Setting list's preselection) and
    // the files are chosen anew.
    s.settingInfo = nullptr;
    s.names.newSettingName.clear();
    s.names.renamedSettingName.clear();
    s.names.settingNameTyped = false;
    s.file = s.destination = nullptr;
    s.mode = FinishMode::None;
    return s;
}

Result<NamedSection> sectionNamed(
    const Selection& s, std::string name,
    const std::function<const SectionInfo*(std::string_view)>& catalogueRecord) {
    // A deleted section to restore may be given without its ";". For example "Foo" becomes ";Foo"
    // only when no loaded record is named "Foo" and one is named ";Foo".
    const CategoryLoad* load = s.load;
    if (s.action == ActionCode::RestSect && !name.starts_with(";") && load && !load->sectionsNamed(name) &&
        load->sectionsNamed(";" + name))
        name = ";" + name;
    NamedSection named;
    named.entry.name = name;
    if (const NameChain<IniSectionInfo>* records = load ? load->sectionsNamed(name) : nullptr) {
        // The first loaded record of the name is used, and its catalogue record goes with it.
        named.entry.fileRecord = records->records.front();
        named.entry.catalogueRecord = named.entry.fileRecord->sectionInfo;
        named.current = true;
        return named;
    }
    // The catalogue callback is asked only when no loaded file has the name. Its answer is refused
    // unless the action shows all sections.
    named.entry.catalogueRecord = catalogueRecord ? catalogueRecord(name) : nullptr;
    if (!named.entry.catalogueRecord || !s.flags.showAll) return refusal("Section not in current files.");
    return named;
}

Result<Selection> chooseSetting(Selection s, const SettingChoice& choice) {
    const SettingCandidate* row = choice.row;
    // Set only when a typed new name is used, so that the row is then ignored.
    bool newNameTyped = false;  // a new setting's name: wins over the row
    if (takesNewSettingName(s.action)) {
        const NameCheck typed = checkTypedName(choice.typedNewName, NameKind::Key);
        if (!typed.acceptable) return refusal(unacceptableNameMessage);
        s.names.newSettingName = typed.name;
        s.names.settingNameTyped = !typed.name.empty();
        if (!typed.name.empty()) {
            s.setting = typed.name;
            newNameTyped = true;
        } else if (!row) {
            return refusal("Name needed for new setting.");
        } else {
            // With an empty typed name the selected row's name becomes the new setting's name, and
            // settingNameTyped stays false.
            s.names.newSettingName = row->name;
        }
    }
    if (s.action == ActionCode::RenSet) {
        const NameCheck typed = checkTypedName(choice.typedRename, NameKind::Key);
        // For a rename, a missing row is refused first, then an empty name, then an unacceptable
        // one.
        if (!row) return refusal("Select setting to rename from list.");
        if (typed.name.empty()) return refusal("Name needed for renamed setting.");
        if (!typed.acceptable) return refusal(unacceptableNameMessage);
        s.names.renamedSettingName = typed.name;
    }
    if (row && !newNameTyped) {
        if (row->name.empty()) return refusal("Select setting before proceeding.");
        s.setting = row->name;
        // The catalogue record is looked up from the row; for a typed name it is looked up by name
        // with no row.
        s.settingInfo = findSettingInfo(row, s.sectionInfo, row->name);
    } else {
        if (!newNameTyped) return refusal("Select setting before proceeding.");
        s.settingInfo = findSettingInfo(nullptr, s.sectionInfo, s.setting);
    }
    s.file = s.destination = nullptr;
    s.mode = FinishMode::None;
    return s;
}

Result<Selection> chooseSettingNamed(Selection s, const std::string& given, const std::string& newName) {
    std::string name = given;
    // The Setting list shows a deleted setting as ";Name"; in the file it is ";=Name".
    if (s.action == ActionCode::RestSet && !name.starts_with(";"))
        name = ";=" + name;
    else if (s.action == ActionCode::RestSet && !name.starts_with(";="))
        name = ";=" + name.substr(1);
    // row is a local, and its address goes into choice. This holds because chooseSetting is called
    // and finished before this function returns.
    SettingCandidate row{name, {}, nullptr};
    SettingChoice choice;
    choice.typedRename = newName;
    const bool adding = s.action == ActionCode::AddSet || takesNewSettingName(s.action);
    const bool known = catalogueSetting(s.sectionInfo, name) != nullptr;
    // For an addition, a name the catalogue does not know must pass as a typed key. AddSet then
    // refuses it anyway, because AddSet adds only catalogue keys.
    if (adding && !known) {
        // A name the catalogue does not know is typed: a variable key.
        const NameCheck typed = checkTypedName(name, NameKind::Key);
        if (!typed.acceptable) return refusal(unacceptableNameMessage);
        if (typed.name.empty()) return refusal("Name needed for new setting.");
        if (s.action == ActionCode::AddSet)
            return refusal("No such setting in the catalogue for this section.");
    }
    // AddVKSet always passes the name as typed, AddBKSet only when the catalogue does not know it;
    // every other action passes it as a row.
    if (s.action == ActionCode::AddVKSet || (s.action == ActionCode::AddBKSet && !known))
        choice.typedNewName = name;
    else
        choice.row = &row;
    return chooseSetting(std::move(s), choice);
}

ItemQuery itemQueryOf(const Selection& s) {
    const bool sectionMode = isSectionAction(s.action);
    ItemQuery q;
    q.section = s.section;
    // Section actions look up the whole section, so the setting name is left empty.
    q.setting = sectionMode ? std::string() : s.setting;
    q.sectionMode = sectionMode;
    // Only the merge action of the matching mode restricts the lookup to duplicated items.
    q.duplicatedOnly = sectionMode ? s.action == ActionCode::MergeSect : s.action == ActionCode::MergeSet;
    return q;
}

Status checkItemKnown(const Selection& s, const ItemValues& values) {
    // Section actions always pass. A setting no file holds passes only when it is being added or
    // its name was typed.
    if (!isSectionAction(s.action) && !values.known && !s.flags.addSetting && !s.names.settingNameTyped)
        return refusal("No such setting in current .ini files.");
    return {};
}

Status checkSystemFile(const IniFileInfo& file, bool allowSystemFiles, bool copySource) {
    // The source of a copy is only read, so it is let through even when system files are off.
    if (file.isSystem && !allowSystemFiles && !copySource)
        return refusal("File " + file.name +
                       " is a system file; AllowSysIniSelect is off in the manager settings.");
    return {};
}

Result<FileChosen> chooseFile(Selection s, const IniFileInfo* file, bool held) {
    if (!file) return refusal("Cannot find selected .ini file.");
    const FileChoiceStep step = checkFileChoice(s.action, held, s.names);
    // With goOn false, the step's own message is used when it has one, otherwise the default
    // prompt.
    if (!step.goOn) return refusal(step.message ? step.message : "Select .ini file before proceeding.");
    s.file = file;
    s.destination = nullptr;
    s.mode = step.mode;
    // The content label is shown only when the chosen file does not hold the item already.
    s.addContentLabel = step.addContentLabel && !held;
    switch (s.action) {
    case ActionCode::AddSect:
        // A fixed-name section is written under its catalogue spelling, not the spelling picked
        // from the list.
        s.section = std::string(s.sectionInfo->name);
        break;
    case ActionCode::AddVNSect:
        s.section = s.names.newSectionName;
        break;
    case ActionCode::AddVKSet:
        s.setting = s.names.newSettingName;
        break;
    case ActionCode::AddBKSet:
        // When no name was typed, the row's name set by chooseSetting stays as the setting.
        if (s.names.settingNameTyped) s.setting = s.names.newSettingName;
        break;
    default:
        break;
    }
    return FileChosen{std::move(s), step.message};
}

Result<Selection> chooseSource(Selection s, const IniFileInfo* file, bool held) {
    const BetweenFilesTexts* texts = betweenFilesTexts(s.action);
    if (!texts) return refusal("Action not supported yet.");
    // The source must hold the item; the Finish mode waits for the destination.
    if (!held) return refusal(texts->notInSource);
    s.file = file;
    s.destination = nullptr;
    s.mode = FinishMode::None;
    return s;
}

Result<Selection> chooseDestination(Selection s, const IniFileInfo* file, bool held) {
    const BetweenFilesTexts* texts = betweenFilesTexts(s.action);
    if (!texts) return refusal("Action not supported yet.");
    // Refused both when the destination already holds the item and when it is the source itself.
    if (held || (file && file == s.file)) return refusal(texts->inDestination);
    s.destination = file;
    // Section actions finish with section content; setting actions finish with a single value.
    s.mode = isSectionAction(s.action) ? FinishMode::Content : FinishMode::SingleValue;
    return s;
}

FinishSource finishSourceOf(const Selection& s, std::string effectiveValue) {
    FinishSource source;
    source.action = s.action;
    source.mode = s.mode;
    source.section = s.section;
    // Section actions carry no setting name.
    source.setting = isSectionAction(s.action) ? std::string() : s.setting;
    source.file = s.file;
    source.load = s.load;
    source.sectionInfo = s.sectionInfo;
    source.settingInfo = s.settingInfo;
    source.effectiveValue = std::move(effectiveValue);
    return source;
}

Result<MoveRows> moveRowsBy(const FinishPlan& plan, int rows) {
    const int from = plan.finishRow;
    const int to = from + rows;
    const int count = static_cast<int>(plan.positions.size());
    // A move of zero rows is refused before the range check.
    if (rows == 0) return refusal("Item not moved.");
    // Example: finishRow 2, rows -3 and five positions give to = -1, which is refused as "Cannot
    // move the item -3 rows: it is row 3 of 5."
    if (from < 0 || from >= count || to < 0 || to >= count)
        return refusal("Cannot move the item " + std::to_string(rows) + " rows: it is row " +
                       std::to_string(from + 1) + " of " + std::to_string(count) + ".");
    return MoveRows{from, to};
}

namespace {

ChangeFile changeFileOf(const IniFileInfo* file) {
    // With no file, for example no destination, an empty ChangeFile is returned.
    if (!file) return {};
    return ChangeFile{file->name, file->path, file->readAs};
}

}  // namespace

Result<ChangeRequest> makeChangeRequest(const Selection& s, const FinishPlan& plan,
                                        const FinishInput& input) {
    ChangeRequest request;
    request.action = s.action;
    request.section = s.section;
    if (!isSectionAction(s.action)) request.setting = s.setting;
    // The Setting list shows a deleted setting as ";Name"; in the file it is ";=Name".
    if (s.action == ActionCode::RestSet && request.setting.starts_with(';') &&
        !request.setting.starts_with(";="))
        request.setting = ";=" + request.setting.substr(1);
    // The value comes from the typed value first, then from the plan: its editor value in list
    // mode, otherwise its first entry's value.
    if (input.value)
        request.value = *input.value;
    else if (!plan.entries.empty())
        request.value = plan.listMode ? plan.editorValue : plan.entries.front().value;
    // An empty value is no value the user chose: writing it would erase the
    // setting's value.
    if (writesTypedValue(s.action) && request.value.empty() &&
        (input.emptyValueIsNoChoice || s.action == ActionCode::MergeSet))
        return refusal("Select value to use for this setting.");
    request.previousValue = plan.currentValue;
    request.preparedContent = plan.preparedContent;
    // Section content is taken only in content mode, from the typed text first and otherwise from
    // the plan's first entry.
    if (plan.contentMode) {
        if (input.content)
            request.content = *input.content;
        else if (!plan.entries.empty())
            request.content = plan.entries.front().value;
    }
    if (s.action == ActionCode::RenSect) request.newName = s.names.renamedSectionName;
    if (s.action == ActionCode::RenSet) request.newName = s.names.renamedSettingName;
    request.addFormatAlias = s.addFormatAlias;
    // A row outside the plan's positions, including the default -1, maps to position 0.
    auto positionOf = [&plan](int row) -> std::size_t {
        return row >= 0 && static_cast<std::size_t>(row) < plan.positions.size() ? plan.positions[row] : 0;
    };
    request.fromPosition = positionOf(input.fromRow);
    request.toPosition = positionOf(input.toRow);
    request.file = changeFileOf(s.file);
    // Only between-files actions get a destination; other actions keep the empty one.
    if (isBetweenFiles(s.action)) request.destination = changeFileOf(s.destination);
    return request;
}

HistoryOptions historyOptions(bool settingOn, std::optional<bool> asked, const std::string& settingUser,
                              const std::optional<std::string>& askedUser, std::time_t now) {
    HistoryOptions history;
    // What the user asked overrides the manager setting. For example, asked = nullopt with
    // settingOn = true gives on = true.
    history.on = asked.value_or(settingOn);
    history.user = askedUser.value_or(settingUser);
    history.now = now;
    return history;
}

}  // namespace dudaz

namespace dudaz {

Result<PreparedChange> prepareNamedChange(const NamedChange& change, const ChangeContext& context,
                                          ProfileStore& store) {
    // The context must carry a load; it is dereferenced here without a check.
    const CategoryLoad& load = *context.load;
    Selection chosen;
    chosen.startFile = context.startFile;
    chosen.load = &load;
    chosen.categoryLetter = context.categoryLetter;
    chosen.sectionCategory = context.sectionCategory;
    Result<Selection> selection = chooseAction(chosen, change.action);
    if (!selection) return selection.problem();

    // The section: a new one is typed, any other picked by its name.
    SectionChoice sectionChoice;
    // A named action stays as named; it is not refined by the section.
    sectionChoice.refineAddition = false;
    sectionChoice.formatAlias = change.formatAlias;
    sectionChoice.typedRename = change.newName;
    std::optional<NamedSection> named;
    if (change.action == ActionCode::AddVNSect) {
        // A new section has no row; its name goes to the typed box.
        sectionChoice.typedNewName = change.section;
    } else {
        Result<NamedSection> found = sectionNamed(*selection, change.section, context.catalogueRecord);
        if (!found) return found.problem();
        // The named section is kept outside the branch because sectionChoice.entry points into it
        // through chooseSection.
        named = *found;
        sectionChoice.entry = &named->entry;
        sectionChoice.current = named->current;
    }
    selection = chooseSection(std::move(*selection), sectionChoice);
    if (!selection) return selection.problem();
    if (!isSectionAction(change.action)) {
        selection = chooseSettingNamed(std::move(*selection), change.setting, change.newName);
        if (!selection) return selection.problem();
    }

    // The chain lookup gives the values and the held flags used below, and the effective value
    // used for the Finish plan.
    const ItemValues values =
        itemValuesAcrossChain(load, itemQueryOf(*selection), context.startFile, selection->settingInfo);
    if (const Status known = checkItemKnown(*selection, values); !known) return known.problem();

    // The file: the one named, or the one the .ini File page preselects.
    const auto& files = load.categoryFiles();
    const IniFileInfo* file = change.file;
    if (!file) {
        std::vector<std::string> names;
        for (const IniFileInfo* f : files)
            names.push_back(f->name);
        // The chosen index counts back from the end of the list: with three files, row 1 picks
        // files[2].
        const int row = preselectIniRow(names, "").row;
        file = files[names.size() - static_cast<std::size_t>(row)];
    }
    const bool copySource = change.action == ActionCode::CopySect || change.action == ActionCode::CopySet;
    if (const Status allowed = checkSystemFile(*file, context.allowSystemFiles, copySource); !allowed)
        return allowed.problem();
    // values.files is read at the same index as the category's files; a file not in the list
    // counts as not held.
    auto held = [&](const IniFileInfo* f) {
        for (std::size_t i = 0; i < files.size(); ++i)
            if (files[i] == f) return values.files[i].held;
        return false;
    };
    if (isBetweenFiles(change.action)) {
        selection = chooseSource(std::move(*selection), file, held(file));
        if (!selection) return selection.problem();
        const IniFileInfo* destination = change.destination;
        if (!destination) return refusal(betweenFilesTexts(change.action)->destinationPrompt);
        // A destination equal to the source skips the system-file check; chooseDestination refuses
        // it anyway.
        if (destination != file)
            if (const Status allowed = checkSystemFile(*destination, context.allowSystemFiles, false);
                !allowed)
                return allowed.problem();
        selection = chooseDestination(std::move(*selection), destination, held(destination));
        if (!selection) return selection.problem();
    } else {
        Result<FileChosen> step = chooseFile(std::move(*selection), file, held(file));
        if (!step) return step.problem();
        selection = std::move(step->selection);
    }

    // The Finish page's plan, and the request made from it.
    const bool settingAction = !isSectionAction(change.action);
    // Setting actions pass the winning file's value as the effective value; with no winner, or for
    // a section action, an empty string is passed.
    FinishPlan plan = prepareFinish(
        finishSourceOf(*selection, settingAction && values.winner >= 0 ? values.files[values.winner].value
                                                                       : std::string()),
        *context.catalogue, store);
    // Each line the plan logged while reading through the store is passed to the program log at
    // its own level.
    for (const LogLine& line : plan.log)
        logMessage(line.level, 1, line.text);
    if (plan.entries.empty()) return refusal("Nothing to finish with file " + file->name + ".");

    FinishInput typed = change.typed;
    // Moves within a file turn moveBy into the from and to rows that makeChangeRequest maps to
    // positions.
    if (change.action == ActionCode::MovSect || change.action == ActionCode::MovSet) {
        const Result<MoveRows> rows = moveRowsBy(plan, change.moveBy);
        if (!rows) return rows.problem();
        typed.fromRow = rows->from;
        typed.toRow = rows->to;
    }
    Result<ChangeRequest> request = makeChangeRequest(*selection, plan, typed);
    if (!request) return request.problem();
    return PreparedChange{std::move(*selection), std::move(plan), std::move(*request)};
}

}  // namespace dudaz
