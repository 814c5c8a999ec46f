#include "wizard/pages/finish_page.h"

#include <algorithm>
#include <vector>

#include "base/dclog.h"
#include "base/nocase.h"
#include "base/profile_store.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "edit/changes.h"
#include "edit/finish.h"
#include "edit/preview.h"
#include "services/manager_settings.h"
#include "wizard/ids.h"
#include "wizard/selection_state.h"

namespace dudaz {

namespace {

void status(FinishPage& page, const std::string& text) {
    page.surface.setText({id::Status, page::Finish}, text);
}

int entryCount(const WizardState& st) { return static_cast<int>(st.finishEntries.size()); }

// Every control arrangeFinishPage decides about; what a row of its table does
// not name is hidden.
const std::vector<Ctl>& arrangedControls() {
    static const std::vector<Ctl> controls = {
        id::FinishSettingLabel,
        id::FinishSettingText,
        id::FinishSettingPurposeLabel,
        id::FinishSettingPurposeText,
        id::CurrentValueLabel,
        id::CurrentValueInput,
        id::ValuePurposeLabel,
        id::ValueHelpText,
        id::FinishEffectiveLabel,
        id::FinishEffectiveText,
        id::DestIniLabel,
        id::DestIniText,
        id::NewNameLabel,
        id::NewNameText,
        id::NewValuePrompt,
        id::ReviewPrompt,
        id::MovePrompt,
        id::FinishList,
        Ctl{id::FinishAddContentLabel, page::Finish},
        id::EditContentLabel,
        id::SectionContentInput,
        id::EditValueLabel,
        id::NewValueInput,
        id::SelectValueButton,
        id::MoveUpButton,
        id::MoveDownButton,
        id::SelectedNameLabel,
        id::PurposeLabel,
        id::NewNamePrompt,
    };
    return controls;
}

// Which controls an action shows on the Finish page.
std::vector<Ctl> shownControls(const WizardState& st) {
    const Ctl contentLabel = st.selection.addContentLabel ? Ctl{id::FinishAddContentLabel, page::Finish}
                                                          : Ctl{id::EditContentLabel};
    const std::vector<Ctl> settingRows = {id::FinishSettingLabel, id::FinishSettingText,
                                          id::FinishSettingPurposeLabel, id::FinishSettingPurposeText};
    const std::vector<Ctl> valueRows = {id::CurrentValueLabel,    id::CurrentValueInput,
                                        id::ValuePurposeLabel,    id::ValueHelpText,
                                        id::FinishEffectiveLabel, id::FinishEffectiveText};
    std::vector<Ctl> shown;
    auto add = [&shown](const std::vector<Ctl>& more) {
        shown.insert(shown.end(), more.begin(), more.end());
    };
    auto moveControls = [&] {
        add({id::MovePrompt});
        if (st.listMode)
            add({id::FinishList});
        else
            add({contentLabel, id::SectionContentInput});
        add({id::MoveUpButton, id::MoveDownButton});
    };

    switch (st.selection.action) {
    case ActionCode::DelSect:
        add({id::ReviewPrompt, id::SectionContentInput});
        break;
    case ActionCode::RestSect:
        add({contentLabel, id::SectionContentInput});
        break;
    case ActionCode::RenSect:
        add({contentLabel, id::SectionContentInput, id::NewNameLabel, id::NewNameText});
        break;
    case ActionCode::MovFSect:
    case ActionCode::CopySect:
        add({contentLabel, id::SectionContentInput, id::DestIniLabel, id::DestIniText});
        break;
    case ActionCode::MovSect:
        moveControls();
        break;
    case ActionCode::DelSet:
        add(settingRows);
        add(valueRows);
        break;
    case ActionCode::RestSet:
        add(settingRows);
        break;
    case ActionCode::RenSet:
        add(settingRows);
        add({id::NewNameLabel, id::NewNameText});
        break;
    case ActionCode::MovSet:
        add(settingRows);
        moveControls();
        break;
    case ActionCode::MovFSet:
    case ActionCode::CopySet:
        add(settingRows);
        add({id::DestIniLabel, id::DestIniText});
        break;
    default:
        if (st.contentMode) {
            add({contentLabel, id::SectionContentInput});
        } else {
            add(settingRows);
            if (st.listMode) add({id::NewValuePrompt, id::FinishList});
            add({id::EditValueLabel, id::NewValueInput, id::SelectValueButton});
            add(valueRows);
        }
        break;
    }
    return shown;
}

bool contains(const std::vector<Ctl>& controls, const Ctl& c) {
    return std::any_of(controls.begin(), controls.end(),
                       [&c](const Ctl& k) { return k.id == c.id && k.page == c.page; });
}

// The value editor's text before a value is added to it (the first half of
// addToValueEditor, for "<format>", which adds nothing itself).
std::string prepareEditorForValue(std::string editor, const ValueType& type) {
    if (!type.multiple) return {};
    if (editor == "---") return {};
    if (!type.separator.empty() && !editor.empty()) editor += type.separator;
    return editor;
}

void logLines(const std::vector<LogLine>& lines) {
    for (const LogLine& line : lines)
        logMessage(line.level, 1, line.text);
}

// The change the page holds now: the choice it was prepared with, and
// what its editors and its list say. Leaves the page's state alone.
Result<ChangeRequest> requestOnPage(FinishPage& page) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    FinishInput typed;
    typed.value = st.contentMode ? st.chosenValue : s.text(id::NewValueInput);
    if (st.contentMode) typed.content = s.text(id::SectionContentInput);
    // An empty editor is no value the user chose.
    typed.emptyValueIsNoChoice = true;
    typed.fromRow = st.startRow;
    typed.toRow = st.finishRow;
    Selection chosen = selectionOf(st, page.load, {});
    chosen.mode = st.preparedFinishMode;
    return makeChangeRequest(chosen, st.finishPlan, typed);
}

HistoryOptions historyNow(const FinishPage& page) {
    return historyOptions(page.settings.addIniHistory, std::nullopt, page.settings.userName.value_or(""),
                          std::nullopt, logClock());
}

ViewLineKind viewKind(DiffLineKind kind) {
    switch (kind) {
    case DiffLineKind::FileHeader:
        return ViewLineKind::FileHeader;
    case DiffLineKind::HunkHeader:
        return ViewLineKind::HunkHeader;
    case DiffLineKind::Context:
        return ViewLineKind::Context;
    case DiffLineKind::Added:
        return ViewLineKind::Added;
    case DiffLineKind::Removed:
        return ViewLineKind::Removed;
    case DiffLineKind::NoNewline:
        return ViewLineKind::Note;
    }
    return ViewLineKind::Plain;
}

}  // namespace

void prepareFinishPage(FinishPage& page, FinishMode mode) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    st.preparedFinishMode = mode;

    // The value the chain gives the setting, as the Setting page took it.
    const FinishSource source = finishSourceOf(selectionOf(st, page.load, {}), st.currentValue);
    FinishPlan plan = prepareFinish(source, page.catalogue, page.changes.store());
    logLines(plan.log);

    s.setText(id::CurrentIniText, st.lastIniName);
    s.setText(id::CurrentValueInput, plan.currentValue);
    s.setText(id::ValueHelpText, plan.valueHelp);
    st.finishEntries = plan.entries;
    st.finishRow = plan.finishRow;
    st.contentMode = plan.contentMode;
    st.listMode = plan.listMode;
    // A plan that finds no record leaves none: the previous plan's records
    // describe another item.
    st.fileSection = plan.fileSection;
    st.fileSetting = plan.fileSetting;
    st.editedContent = plan.contentMode && !plan.entries.empty() ? plan.entries.front().value : std::string();
    st.finishPlan = std::move(plan);

    arrangeFinishPage(page);
    fillFinishPage(page);
}

void arrangeFinishPage(FinishPage& page) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    st.moveMode = st.selection.action == ActionCode::MovSect || st.selection.action == ActionCode::MovSet;
    const std::vector<Ctl> shown = shownControls(st);
    for (const Ctl& c : arrangedControls())
        s.show(c, contains(shown, c));
    // The move modes list names, not values.
    s.listSetColumns(id::FinishList, {{st.moveMode ? "Name" : "Value", 180}, {"Purpose", 230}});
}

void fillFinishPage(FinishPage& page) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    s.listClear(id::FinishList);
    if (st.finishEntries.empty()) {
        s.setText({id::Status, page::IniFile}, "Select .ini file before proceeding.");
        st.finishOpen = false;
        return;
    }

    // The .ini File page's own message about the change says more than this.
    if (s.text({id::Status, page::IniFile}).empty())
        s.setText({id::Status, page::IniFile}, ".ini file selected.");
    st.finishOpen = true;
    s.enable(id::SelectValueButton, false);
    page.editing.labelEditing = false;
    page.editing.editedRow = -1;
    page.editing.editedLabel.clear();

    if (st.contentMode) {
        s.setText(id::SectionContentInput, st.finishEntries.front().value);
    } else if (st.listMode) {
        // The preselected value, not an empty editor: Finish without a click
        // keeps what the file holds.
        s.setText(id::NewValueInput, st.finishPlan.editorValue);
        for (const FinishEntry& e : st.finishEntries)
            s.listAppendRow(id::FinishList, {e.value, e.purpose});
        if (st.finishRow >= 0 && st.finishRow < entryCount(st)) {
            st.chosenValue = st.finishEntries[st.finishRow].value;
            // Only the event this selection causes is the "first" one.
            st.finishFirstSelection = true;
            s.listSelectRow(id::FinishList, st.finishRow);
            st.finishFirstSelection = false;
            s.listEnsureVisible(id::FinishList, st.finishRow);
        }
    } else {
        s.setText(id::NewValueInput, st.finishEntries.front().value);
        // A move with one entry shows it in the section editor, which stands
        // in for the list; it must not show a text left from an earlier change.
        if (st.moveMode) s.setText(id::SectionContentInput, st.finishEntries.front().value);
        if (!page.childMode && st.finishPlan.valuePickable) s.enable(id::SelectValueButton, true);
        st.chosenValue = st.finishEntries.front().value;
    }

    st.startRow = st.finishRow;
    status(page, "");
    st.currentPage = page::Finish;
    s.notebookSelect(page::Finish);
    previewFinishChange(page);
}

void finishRowSelected(FinishPage& page, int row) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    // With fewer than two entries there is nothing to choose between.
    if (entryCount(st) < 2 || row < 0 || row >= entryCount(st)) return;

    if (st.moveMode) {
        // The user moves the entry with the buttons; a click elsewhere puts
        // the selection back on it.
        if (row != st.finishRow && st.finishRow >= 0 && st.finishRow < entryCount(st)) {
            s.listSelectRow(id::FinishList, st.finishRow);
            s.listEnsureVisible(id::FinishList, st.finishRow);
        }
        return;
    }

    st.finishRow = row;
    st.chosenValue = st.finishEntries[row].value;
    if (st.finishFirstSelection) return;

    const ValueType type = valueTypeOf(st.selection.sectionInfo, st.selection.settingInfo);
    std::string editor = s.text(id::NewValueInput);
    if (!st.selection.sectionInfo && !st.selection.settingInfo) editor.clear();
    if (st.chosenValue == "<format>") {
        s.setText(id::NewValueInput, prepareEditorForValue(editor, type));
        s.enable(id::SelectValueButton, !page.childMode);
        return;
    }
    s.enable(id::SelectValueButton, false);
    s.setText(id::NewValueInput, addToValueEditor(editor, st.chosenValue, type));
    previewFinishChange(page);
}

void finishEditEnded(FinishPage& page) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    const std::string text = page.editing.editedLabel;
    const int row = page.editing.editedRow;
    if (row >= 0 && row < entryCount(st)) st.finishEntries[row].value = text;
    if (st.contentMode) {
        st.editedContent = text;
    } else {
        st.chosenValue = text;
    }
    if (!s.isShown(id::NewValueInput)) return;
    const ValueType type = valueTypeOf(st.selection.sectionInfo, st.selection.settingInfo);
    const std::string editor = s.text(id::NewValueInput);
    if (type.multiple && !editor.empty() && editor != "---")
        s.setText(id::NewValueInput, editor + " " + text);
    else
        s.setText(id::NewValueInput, text);
    previewFinishChange(page);
}

namespace {

void moveBy(FinishPage& page, int step) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    if (!st.moveMode) return;
    const int from = st.finishRow;
    const int to = from + step;
    if (from < 0 || from >= entryCount(st) || to < 0 || to >= entryCount(st)) return;
    std::swap(st.finishEntries[from], st.finishEntries[to]);
    for (int row : {from, to}) {
        s.listSetCellText(id::FinishList, row, 0, st.finishEntries[row].value);
        s.listSetCellText(id::FinishList, row, 1, st.finishEntries[row].purpose);
    }
    // The entry is followed before the selection moves, so that the
    // selection event finds it where it is.
    st.finishRow = to;
    s.listSelectRow(id::FinishList, to);
    s.listEnsureVisible(id::FinishList, to);
    previewFinishChange(page);
}

}  // namespace

void finishMoveUp(FinishPage& page) { moveBy(page, -1); }
void finishMoveDown(FinishPage& page) { moveBy(page, +1); }

void pickFinishValue(FinishPage& page) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    if (page.childMode) return;

    std::optional<std::string> answer;
    bool multiple = false;
    std::string separator;
    std::string prefix;
    std::string suffix;
    auto pick = [&](std::string_view type) -> std::optional<std::string> {
        const int picker = page.catalogue.filePickerNames.getNumber(type);
        if (picker > 0) return page.pickFile ? page.pickFile(picker) : std::nullopt;
        return page.pickInChild ? page.pickInChild(type) : std::nullopt;
    };
    auto separatorOf = [](std::string_view type) {
        return type.find("BldBlk") == std::string_view::npos ? std::string(" ") : std::string();
    };

    if (st.chosenValue == "<format>") {
        answer = page.pickInChild ? page.pickInChild("CF") : std::nullopt;
        if (answer) answer = "<" + *answer + ">";
        multiple = true;
    } else if (st.selection.settingInfo && !st.selection.settingInfo->type.empty()) {
        const std::string_view type = st.selection.settingInfo->type;
        multiple = st.selection.settingInfo->multiple;
        answer = pick(type);
        if (endsWithNoCase(type, "dot")) prefix = ".";
        separator = separatorOf(type);
    } else if (st.selection.sectionInfo && !st.selection.sectionInfo->vkValue.empty()) {
        const std::string_view type = st.selection.sectionInfo->vkValue;
        multiple = st.selection.sectionInfo->vkValueMultiple;
        answer = pick(type);
        if (endsWithNoCase(type, "head")) suffix = "Head";
        separator = separatorOf(type);
    } else {
        return;
    }

    if (!answer || !s.isShown(id::NewValueInput)) return;
    std::string editor = s.text(id::NewValueInput);
    if (multiple) {
        if (editor == "---")
            editor.clear();
        else if (!separator.empty() && !editor.empty())
            editor += separator;
    } else {
        editor.clear();
    }
    s.setText(id::NewValueInput, editor + prefix + *answer + suffix);
    previewFinishChange(page);
}

void finishAction(FinishPage& page) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    // After a change the page shows what was done; a change is prepared
    // again by applying the action, never from the old records.
    if (!st.finishOpen || !st.selectedIni.file) {
        status(page, "Select .ini file before proceeding.");
        return;
    }
    // The toolkit ends an edit in place before the button's click arrives;
    // whatever it left is no longer under way.
    page.editing.labelEditing = false;

    if (!st.contentMode) st.chosenValue = s.text(id::NewValueInput);
    if (st.contentMode) st.editedContent = s.text(id::SectionContentInput);

    const Result<ChangeRequest> made = requestOnPage(page);
    if (!made) {
        status(page, made.message());
        return;
    }
    const ChangeRequest& request = *made;

    status(page, "");
    s.setText(id::ActionStatus, "");

    // The change the preview shows is written with the history comment it
    // shows, so that the bytes are the ones the user saw.
    const HistoryOptions history = page.editing.previewed && *page.editing.previewed == request
                                       ? page.editing.previewHistory
                                       : historyNow(page);
    const ChangeResult result = page.changes.apply(request, history);
    logLines(result.log);

    if (!result.done()) {
        status(page, result.message);
        // What another press would write now.
        previewFinishChange(page);
        return;
    }
    s.stopTimer(id::PreviewTimer);
    page.editing.previewed.reset();
    if (result.formatAliasAdded) st.selection.addFormatAlias = false;
    // The records the page was prepared from no longer describe the files:
    // the pages from Section to Finish close, their names stay, and applying
    // the action again prepares the next change from a fresh load.
    st.sectionOpen = st.settingOpen = st.iniFileOpen = st.finishOpen = false;
    if (page.returnToAction) page.returnToAction();
    s.setText(id::ActionStatus, result.message);
    // The change is made; that it could not be recorded for undo is said after it.
    if (!result.journalWarning.empty())
        s.setText(id::ActionStatus, result.message + " " + result.journalWarning);
}

}  // namespace dudaz

namespace dudaz {

void previewFinishChange(FinishPage& page) {
    WizardState& st = page.state;
    ControlSurface& s = page.surface;
    s.stopTimer(id::PreviewTimer);
    page.editing.previewed.reset();
    if (!st.finishOpen) return;

    const Result<ChangeRequest> made = requestOnPage(page);
    if (!made) {
        s.setViewLines(id::PreviewView, {ViewLine{ViewLineKind::Note, made.message()}});
        return;
    }
    const HistoryOptions history = historyNow(page);
    const ChangePreview preview = previewChange(page.changes, *made, history);
    std::vector<ViewLine> lines;
    if (preview.state != PreviewState::Changes) {
        lines.push_back(ViewLine{ViewLineKind::Note, preview.message});
    } else {
        for (const FilePreview& file : preview.files)
            for (const DiffLine& line : file.lines)
                lines.push_back(ViewLine{viewKind(line.kind), line.text});
    }
    s.setViewLines(id::PreviewView, lines);
    page.editing.previewed = *made;
    page.editing.previewHistory = history;
}

void finishTextEdited(FinishPage& page) {
    if (page.state.finishOpen) page.surface.startTimer(id::PreviewTimer, kPreviewPauseMs);
}

}  // namespace dudaz
