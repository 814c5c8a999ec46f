#include "edit/changes.h"

#include <algorithm>
#include <cstring>
#include <ctime>
#include <unistd.h>
#include <utility>

#include "base/file_io.h"
#include "base/nocase.h"
#include "base/platform.h"
#include "base/profile_store.h"

namespace dudaz {
namespace {

// The updater operations a change is made of.
enum class Op {
    SetValue,
    DeleteSetting,
    DeleteSection,
    AddSection,
    Replace,
    MoveSection,
    MoveSetting,
    RestoreSection,
    RestoreSetting,
    RenameSetting,
    RenameSection,
    DeleteDuplicates
};

struct Step {
    Op op = Op::SetValue;
    bool onDestination = false;
    std::string section;
    std::optional<std::string> key;
    // SetValue: the value; renames: the new name; Replace: the section text.
    std::optional<std::string> value;
    std::size_t from = 0;
    std::size_t to = 0;
    std::optional<std::string> comment;
    // Its failure is logged but does not fail the change.
    bool mayFail = false;
};

struct Plan {
    std::vector<Step> steps;
    std::string refusal;  // not empty: nothing is run, this is the status line
};

// How many written files are remembered as ours.
constexpr std::size_t kRememberedWrites = 64;

DiskIdentity identityNow(const std::string& path) { return identityOf(toOpenPath(expandEnvironment(path))); }

bool needsDestination(ActionCode a) {
    return a == ActionCode::MovFSect || a == ActionCode::MovFSet || a == ActionCode::CopySect ||
           a == ActionCode::CopySet;
}

bool isBlank(std::string_view line) {
    return std::all_of(line.begin(), line.end(), [](char c) { return c == ' ' || c == '\t' || c == '\r'; });
}

// Calls `each` with every line of the text (without its line end) and the
// line's offset; stops when it answers false.
template <typename Each>
void forLines(std::string_view text, Each&& each) {
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!each(line, start)) return;
        start = end + 1;
    }
}

std::string_view headName(std::string_view line) {
    std::string_view name = line.substr(1);
    if (const auto close = name.find(']'); close != std::string_view::npos) name = name.substr(0, close);
    return name;
}

// A section text replaces the whole section, so it must hold the section's own
// head: only blank lines and comments may come before it (they are the lines
// written above the head). An empty text would leave the section without head
// and settings. `alsoAccepted` is another name the head may give (the name
// after a rename, the marked name of a restored section). Empty answer: the
// text is usable.
std::string sectionTextProblem(std::string_view text, std::string_view name,
                               std::string_view alsoAccepted = {}) {
    bool anything = false;
    bool headFound = false;
    bool wrongLine = false;
    forLines(text, [&](std::string_view line, std::size_t) {
        if (isBlank(line)) return true;
        anything = true;
        if (line.front() == '[') {
            const std::string_view head = headName(line);
            headFound = sameNoCase(head, name) || (!alsoAccepted.empty() && sameNoCase(head, alsoAccepted));
            wrongLine = !headFound;
            return false;
        }
        if (line.front() == ';' && line.substr(0, 2) != ";=") return true;
        wrongLine = true;
        return false;
    });
    const std::string head = "[" + std::string(name) + "]";
    if (!anything) return "The text of section " + head + " is empty; nothing was changed.";
    if (!headFound || wrongLine)
        return "The text of section " + head + " must begin with its head line " + head +
               " (only blank lines and comments may come before it); nothing was changed.";
    return {};
}

// The text with its first head naming `name`, so that a head giving the
// other accepted name still replaces the section itself.
std::string withHead(std::string text, std::string_view name) {
    std::size_t headAt = std::string::npos;
    std::size_t nameSize = 0;
    forLines(text, [&](std::string_view line, std::size_t at) {
        if (line.empty() || line.front() != '[') return true;
        headAt = at;
        nameSize = headName(line).size();
        return false;
    });
    if (headAt == std::string::npos || sameNoCase(std::string_view(text).substr(headAt + 1, nameSize), name))
        return text;
    text.replace(headAt + 1, nameSize, name);
    return text;
}

std::string oneLine(std::string text);

// A name the user typed must read back as the same name, and must not look
// like a deleted item. Empty answer: usable.
std::string nameProblem(std::string_view name, bool isSection) {
    std::string why;
    if (name.empty())
        why = "it is empty";
    else if (name.find_first_of("\r\n") != std::string_view::npos)
        why = "it holds a line break";
    else if (name.front() == ';')
        why = "a name beginning with \";\" marks a deleted item";
    else if (isSection && name.find(']') != std::string_view::npos)
        why = "a section name cannot hold \"]\"";
    else if (!isSection && name.find('=') != std::string_view::npos)
        why = "a setting name cannot hold \"=\"";
    else if (!isSection && name.front() == '[')
        why = "a setting name cannot begin with \"[\"";
    if (why.empty()) return {};
    return "The name \"" + oneLine(std::string(name)) + "\" cannot be used: " + why +
           "; nothing was changed.";
}

std::string oneLine(std::string text) {
    std::replace_if(
        text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
    return text;
}

Plan planChange(const ChangeRequest& r, const HistoryOptions& history) {
    Plan plan;
    const std::string& S = r.section;
    const std::string& K = r.setting;
    const std::string V = r.value == "---" ? std::string(" ") : r.value;
    const bool changed = r.content != r.preparedContent;
    const std::string& src = r.file.name;
    const std::string& dest = r.destination.name;

    const auto comment =
        [&](std::string_view verb, std::string_view item,
            std::optional<std::string_view> fromName = std::nullopt, std::string_view suffix = {},
            std::optional<std::string_view> word = std::nullopt) -> std::optional<std::string> {
        if (!history.on) return std::nullopt;
        return historyComment(verb, item, fromName, suffix, word, history);
    };
    const auto add = [&](Op op, std::string section, std::optional<std::string> key,
                         std::optional<std::string> value, std::optional<std::string> note,
                         bool onDestination = false) -> Step& {
        Step s;
        s.op = op;
        s.section = std::move(section);
        s.key = std::move(key);
        s.value = std::move(value);
        s.comment = std::move(note);
        s.onDestination = onDestination;
        plan.steps.push_back(std::move(s));
        return plan.steps.back();
    };
    const auto usableText = [&](std::string_view name, std::string_view alsoAccepted = {}) {
        plan.refusal = sectionTextProblem(r.content, name, alsoAccepted);
        return plan.refusal.empty();
    };
    const std::nullopt_t none = std::nullopt;

    if (!actionInfo(r.action)) {
        plan.refusal = "Action not implemented yet.";
        return plan;
    }
    if (r.file.path.empty()) {
        plan.refusal = "No .ini file is chosen for the change; nothing was changed.";
        return plan;
    }
    if (needsDestination(r.action)) {
        if (r.destination.path.empty()) {
            plan.refusal = "No destination .ini file is chosen; nothing was changed.";
            return plan;
        }
        const DiskIdentity a = identityNow(r.file.path);
        const DiskIdentity b = identityNow(r.destination.path);
        const bool same = (a.known && b.known) ? (a.device == b.device && a.inode == b.inode)
                                               : sameNoCase(r.file.path, r.destination.path);
        if (same) {
            plan.refusal = "The destination is the chosen .ini file itself; nothing was changed.";
            return plan;
        }
    }

    if (r.action == ActionCode::AddVNSect) plan.refusal = nameProblem(S, true);
    if (r.action == ActionCode::RenSect) plan.refusal = nameProblem(r.newName, true);
    if (r.action == ActionCode::RenSet) plan.refusal = nameProblem(r.newName, false);
    if (!plan.refusal.empty()) return plan;

    switch (r.action) {
    case ActionCode::AddSect:
    case ActionCode::AddVNSect:
        if (changed && !usableText(S)) return plan;
        add(Op::AddSection, S, none, none, comment("added [", S));
        if (changed) add(Op::Replace, S, none, r.content, comment("added [", S));
        break;
    case ActionCode::AddSet:
    case ActionCode::AddVKSet:
    case ActionCode::AddBKSet:
        add(Op::SetValue, S, K, V, comment("added ", K));
        break;
    case ActionCode::EditSect:
        if (!usableText(S)) return plan;
        add(Op::Replace, S, none, r.content, comment("edited [", S));
        break;
    case ActionCode::EditSet:
        add(Op::SetValue, S, K, V, comment("edited ", K, r.previousValue));
        break;
    case ActionCode::DelSect:
        if (changed && !usableText(S)) return plan;
        if (changed) add(Op::Replace, S, none, r.content, comment("deleted [", S));
        add(Op::DeleteSection, S, none, none, comment("deleted [", S));
        break;
    case ActionCode::DelSet:
        add(Op::DeleteSetting, S, K, none, comment("deleted ", K));
        break;
    case ActionCode::RestSect: {
        const std::string restored = S.empty() ? std::string() : S.substr(1);
        if (changed && !usableText(restored, S)) return plan;
        add(Op::RestoreSection, S, none, none, comment("restored [", S));
        if (changed)
            add(Op::Replace, restored, none, withHead(r.content, restored), comment("restored [", restored));
        break;
    }
    case ActionCode::RestSet:
        add(Op::RestoreSetting, S, K, none, comment("restored ", K));
        break;
    case ActionCode::RenSect:
        if (!usableText(S, r.newName)) return plan;
        add(Op::Replace, S, none, withHead(r.content, S), comment("renamed [", r.newName, S));
        add(Op::RenameSection, S, none, r.newName, comment("renamed [", r.newName, S));
        if (r.addFormatAlias)
            add(Op::SetValue, "FormatAliases", S, r.newName, comment("renamed [", r.newName, S)).mayFail =
                true;
        break;
    case ActionCode::RenSet:
        add(Op::RenameSetting, S, K, r.newName, comment("renamed ", r.newName, K));
        break;
    case ActionCode::MovSect:
    case ActionCode::MovSet: {
        if (r.fromPosition == r.toPosition) {
            plan.refusal = "Item not moved.";
            return plan;
        }
        const std::string_view suffix = r.toPosition < r.fromPosition ? " up" : " down";
        Step& s = r.action == ActionCode::MovSect
                      ? add(Op::MoveSection, S, none, none, comment("moved [", S, none, suffix))
                      : add(Op::MoveSetting, S, K, none, comment("moved ", K, none, suffix));
        s.from = r.fromPosition;
        s.to = r.toPosition;
        break;
    }
    case ActionCode::MovFSect:
        if (!usableText(S)) return plan;
        add(Op::AddSection, S, none, none, comment("moved [", S, src), true);
        add(Op::Replace, S, none, r.content, comment("moved [", S, src), true);
        add(Op::DeleteSection, S, none, none, comment("moved [", S, dest, {}, "to"));
        break;
    case ActionCode::MovFSet:
        add(Op::SetValue, S, K, V, comment("moved ", K, src), true);
        add(Op::DeleteSetting, S, K, none, comment("moved ", K, dest, {}, "to"));
        break;
    case ActionCode::CopySect:
        if (!usableText(S)) return plan;
        add(Op::AddSection, S, none, none, comment("copied [", S, src), true);
        add(Op::Replace, S, none, r.content, comment("edited [", S, src), true);
        break;
    case ActionCode::CopySet:
        add(Op::SetValue, S, K, V, comment("copied ", K, src), true);
        break;
    case ActionCode::MergeSect:
        if (!usableText(S)) return plan;
        add(Op::Replace, S, none, r.content, comment("merged duplicates of [", S));
        add(Op::DeleteDuplicates, S, none, none, comment("deleted duplicate [", S));
        break;
    case ActionCode::MergeSet:
        if (V.empty()) {
            plan.refusal = "Select value to use for this setting.";
            return plan;
        }
        add(Op::SetValue, S, K, V, comment("edited merged ", K, r.previousValue));
        add(Op::DeleteDuplicates, S, K, none, comment("deleted duplicate ", K));
        break;
    case ActionCode::None:
        plan.refusal = "Action not implemented yet.";
        break;
    }
    return plan;
}

// On an open file of a store or on a model of the preview's own.
template <typename File>
EditOutcome runOperation(File& file, const Step& s) {
    const ProfileModel::History history = s.comment ? ProfileModel::History(*s.comment) : std::nullopt;
    const std::string& key = s.key ? *s.key : std::string();
    const std::string& value = s.value ? *s.value : std::string();
    switch (s.op) {
    case Op::SetValue:
        return file.setValue(s.section, key, value, history);
    case Op::DeleteSetting:
        return file.deleteSetting(s.section, key, history);
    case Op::DeleteSection:
        return file.deleteSection(s.section, history);
    case Op::AddSection:
        return file.addSection(s.section, history);
    case Op::Replace:
        return file.replaceSection(s.section, s.value ? std::optional<std::string_view>(value) : std::nullopt,
                                   history);
    case Op::MoveSection:
        return file.moveSection(s.section, s.from, s.to, history);
    case Op::MoveSetting:
        return file.moveSetting(s.section, key, s.from, s.to, history);
    case Op::RestoreSection:
        return file.restoreSection(s.section, history);
    case Op::RestoreSetting:
        return file.restoreSetting(s.section, key, history);
    case Op::RenameSetting:
        return file.renameSetting(s.section, key, value, history);
    case Op::RenameSection:
        return file.renameSection(s.section, value, history);
    case Op::DeleteDuplicates:
        return file.deleteDuplicates(s.section, s.key ? std::optional<std::string_view>(key) : std::nullopt,
                                     history);
    }
    return EditOutcome::Refused;
}

// What is logged when an operation fails: the error, then its continuation.
std::vector<LogLine> failureLines(const Step& s, const std::string& path) {
    const std::string& S = s.section;
    const std::string key = s.key.value_or("");
    std::vector<LogLine> lines;
    const auto error = [&](std::string text) { lines.push_back(LogLine{1, std::move(text)}); };
    const auto more = [&](std::string text) { lines.push_back(LogLine{0, std::move(text)}); };
    const auto failedUpdate = [&](std::string_view key, std::string_view value) {
        error("Failed to update [" + S + "] in file " + path);
        more("for setting " + std::string(key) + " = " + std::string(value));
    };
    switch (s.op) {
    case Op::SetValue:
        failedUpdate(key, s.value.value_or(""));
        break;
    case Op::DeleteSetting:
        failedUpdate(key, "NULL");
        break;
    case Op::DeleteSection:
        failedUpdate("NULL", "NULL");
        break;
    case Op::AddSection:
        failedUpdate("NULL", " ");
        break;
    case Op::Replace:
        error("Failed to update [" + S + "] in file " + path);
        break;
    case Op::MoveSection:
        error("Failed to move [" + S + "] in file " + path);
        break;
    case Op::MoveSetting:
        error("Failed to move " + key + "in [" + S + "]");
        more("in file " + path);
        break;
    case Op::RestoreSetting:
        error("Failed to restore setting " + key + " in section [" + S + "]");
        more("in file " + path);
        break;
    case Op::RestoreSection:
        error("Failed to restore section [" + S + "]");
        more("in file " + path);
        break;
    case Op::RenameSetting:
        error("Failed to rename setting " + key + " in section [" + S + "]");
        more("in file " + path + " to " + s.value.value_or(""));
        break;
    case Op::RenameSection:
        error("Failed to rename [" + S + "] in file " + path);
        more("to [" + s.value.value_or("") + "]");
        break;
    case Op::DeleteDuplicates:
        if (s.key) {
            error("Failed to delete in [" + S + "] duplicate settings " + key);
            more(" in file " + path);
        } else {
            error("Failed to delete all duplicates of [" + S + "]s in file " + path);
        }
        break;
    }
    return lines;
}

// A second press on a change already made, or on a file changed meanwhile:
// what is to be deleted must still be there, what is to be restored still
// deleted, and a new name must not be taken. Empty answer: go on.
std::string stateProblemIn(const ChangeRequest& r, const ProfileModel& m);

std::string stateProblem(const ChangeRequest& r, ProfileStore& store) {
    const ProfileHandle file = store.open(r.file.path);
    if (!file) return {};  // the operation fails and says why
    return stateProblemIn(r, file.model());
}

std::string stateProblemIn(const ChangeRequest& r, const ProfileModel& m) {
    const std::string& S = r.section;
    const std::string& K = r.setting;
    const std::string& P = r.file.path;
    const auto hasSection = [&](std::string_view name) { return m.sectionText(name).has_value(); };
    const auto hasSetting = [&](std::string_view key) { return m.value(S, key).has_value(); };
    switch (r.action) {
    case ActionCode::DelSect:
        if (!hasSection(S))
            return "Section [" + S + "] is not in file " + P + " any more; nothing was deleted.";
        break;
    case ActionCode::DelSet:
        if (!hasSetting(K))
            return "Setting " + K + " of [" + S + "] is not in file " + P + " any more; nothing was deleted.";
        break;
    case ActionCode::RestSect: {
        const std::string restored = S.empty() ? std::string() : S.substr(1);
        if (S.empty() || S.front() != ';' || !hasSection(S))
            return "Section [" + restored + "] is not deleted in file " + P +
                   " any more; nothing was restored.";
        // Restored beside an active section of its name, it would never be read.
        if (hasSection(restored))
            return "Section name [" + restored + "] is already in use in file " + P +
                   "; nothing was restored.";
        break;
    }
    case ActionCode::RestSet: {
        const std::string restored = K.size() < 2 ? std::string() : K.substr(2);
        if (K.substr(0, 2) != ";=" || !hasSetting(K))
            return "Setting " + restored + " of [" + S + "] is not deleted in file " + P +
                   " any more; nothing was restored.";
        if (hasSetting(restored))
            return "Setting name " + restored + " is already in use in [" + S + "] of file " + P +
                   "; nothing was restored.";
        break;
    }
    case ActionCode::RenSect:
        // Replacing a section that is gone would add it anew.
        if (!hasSection(S))
            return "Section [" + S + "] is not in file " + P + " any more; nothing was renamed.";
        if (!sameNoCase(r.newName, S) && hasSection(r.newName))
            return "Section name [" + r.newName + "] is already in use in file " + P +
                   "; nothing was renamed.";
        break;
    case ActionCode::RenSet:
        if (!hasSetting(K))
            return "Setting " + K + " of [" + S + "] is not in file " + P + " any more; nothing was renamed.";
        if (!sameNoCase(r.newName, K) && hasSetting(r.newName))
            return "Setting name " + r.newName + " is already in use in [" + S + "] of file " + P +
                   "; nothing was renamed.";
        break;
    // A move deletes in the source: what is gone there would be added
    // there empty, and the destination would get a stale copy.
    case ActionCode::MovFSect:
        if (!hasSection(S))
            return "Section [" + S + "] is not in file " + P + " any more; nothing was moved.";
        break;
    case ActionCode::MovFSet:
        if (!hasSetting(K))
            return "Setting " + K + " of [" + S + "] is not in file " + P + " any more; nothing was moved.";
        break;
    case ActionCode::AddVNSect:
        if (hasSection(S))
            return "Section name [" + S + "] is already in use in file " + P + "; nothing was added.";
        break;
    default:
        break;
    }
    return {};
}

// Why a file may not be changed because it is not as it was read: another
// program changed or removed it. Files as this session last wrote them are
// not counted. Empty answer: as read, or unknown.
std::string changedOnDisk(const ChangeFile& f, const std::vector<DiskIdentity>& ourWrites) {
    if (!f.readAs.known) return {};
    const DiskIdentity now = identityNow(f.path);
    if (now == f.readAs || std::find(ourWrites.begin(), ourWrites.end(), now) != ourWrites.end()) return {};
    if (!now.known) return "File " + f.path + " is gone since it was read; apply the action again.";
    return "File " + f.path + " was changed by another program since it was read; apply the action again.";
}

std::vector<const ChangeFile*> involvedFiles(const ChangeRequest& r) {
    std::vector<const ChangeFile*> files{&r.file};
    if (needsDestination(r.action)) files.push_back(&r.destination);
    return files;
}

// The change in words, as its history comment gives it (without the moment
// and the user, which the journal keeps apart), whether or not comments are
// written; the success message when the change has no comment.
std::string historyText(const ChangeRequest& request, const HistoryOptions& history) {
    HistoryOptions on = history;
    on.on = true;
    on.user.clear();
    for (const Step& step : planChange(request, on).steps) {
        if (!step.comment) continue;
        const std::size_t at = step.comment->find(": ");
        return at == std::string::npos ? *step.comment : step.comment->substr(at + 2);
    }
    return std::string(successMessage(request.action));
}

// The absolute path the journal names a file by.
std::string journalPath(const std::string& path) {
    return makeAbsolute(toOpenPath(expandEnvironment(path)), currentDirectory());
}

}  // namespace

std::string historyComment(std::string_view verb, std::string_view item,
                           std::optional<std::string_view> fromName, std::string_view suffix,
                           std::optional<std::string_view> word, const HistoryOptions& options) {
    std::tm local{};
    const std::time_t now = options.now;
    ::localtime_r(&now, &local);
    char stamp[64] = {};
    std::strftime(stamp, sizeof stamp, "%Y-%m-%d %H:%M:%S", &local);
    std::string line = ";";
    line += stamp;
    line += ": ";
    if (!options.user.empty()) {
        line += options.user;
        line += ' ';
    }
    line += verb;
    line += item;
    if (!verb.empty() && verb.back() == '[') line += ']';
    if (fromName) {
        line += ' ';
        line += word ? *word : std::string_view("from");
        line += " \"";
        line += *fromName;
        line += '"';
    } else {
        line += suffix;
    }
    // One line: a line break in a name would put text outside the comment.
    return oneLine(std::move(line));
}

std::string_view successMessage(ActionCode action) {
    switch (action) {
    case ActionCode::AddSect:
    case ActionCode::AddVNSect:
        return "Section added in selected .ini file.";
    case ActionCode::AddSet:
    case ActionCode::AddVKSet:
    case ActionCode::AddBKSet:
        return "Setting added in selected .ini file.";
    case ActionCode::EditSect:
        return "Section edited in selected .ini file.";
    case ActionCode::EditSet:
        return "Setting edited in selected .ini file.";
    case ActionCode::DelSect:
        return "Section deleted from selected .ini file.";
    case ActionCode::DelSet:
        return "Setting deleted from selected .ini file.";
    case ActionCode::RestSect:
        return "Section restored in selected .ini file.";
    case ActionCode::RestSet:
        return "Setting restored in selected .ini file.";
    case ActionCode::RenSect:
        return "Section renamed in selected .ini file.";
    case ActionCode::RenSet:
        return "Setting renamed in selected .ini file.";
    case ActionCode::MovSect:
        return "Section moved in selected .ini file.";
    case ActionCode::MovSet:
        return "Setting moved in selected section.";
    case ActionCode::MovFSect:
        return "Section moved to selected destination .ini file.";
    case ActionCode::MovFSet:
        return "Setting moved to selected destination .ini file.";
    case ActionCode::CopySect:
        return "Section copied to selected destination .ini file.";
    case ActionCode::CopySet:
        return "Setting copied to selected destination .ini file.";
    case ActionCode::MergeSect:
        return "Duplicate sections merged in selected .ini file.";
    case ActionCode::MergeSet:
        return "Duplicate settings merged in selected section.";
    case ActionCode::None:
        break;
    }
    return {};
}

// The change that left a file waiting for its write, and the step whose
// write failed.
struct ChangeSession::Pending {
    ChangeRequest request;
    std::size_t step = 0;
    std::string path;
    ProfileHandle file;
    // The ".new" file that holds the changes, as written.
    std::string newPath;
    DiskIdentity newIdentity;
};

// What the journal gets of the change in progress.
struct ChangeSession::Capture {
    ChangeRequest request;
    // Each file's bytes when the change first opened it.
    std::vector<std::pair<std::string, std::string>> before;
    // The files written, in order, with how each looked right after our
    // last write of it.
    std::vector<std::pair<std::string, DiskIdentity>> written;

    void keepBefore(const std::string& path, const ProfileHandle& file) {
        if (!file.isOpen()) return;
        for (const auto& [p, bytes] : before)
            if (p == path) return;
        before.emplace_back(path, std::string(file.model().original()));
    }
    void noteWritten(const std::string& path, const DiskIdentity& id) {
        for (auto& [p, was] : written)
            if (p == path) {
                was = id;
                return;
            }
        written.emplace_back(path, id);
    }
};

ChangeSession::ChangeSession(std::shared_ptr<ProfileStore> store) : store_(std::move(store)) {
    if (!store_) store_ = std::make_shared<ProfileStore>();
}

ChangeSession::~ChangeSession() = default;

std::string ChangeSession::pendingFile() const { return pending_ ? pending_->path : std::string(); }

void ChangeSession::setJournal(std::shared_ptr<Journal> journal, JournalActor actor) {
    journal_ = std::move(journal);
    actor_ = std::move(actor);
    if (!journal_) capture_.reset();
}

namespace {

// Records a change that ended Done; the problem when it could not be.
Result<std::uint64_t> recordChange(Journal& journal, const JournalActor& actor, const ChangeRequest& request,
                                   const HistoryOptions& history,
                                   const std::vector<std::pair<std::string, std::string>>& before,
                                   const std::vector<std::pair<std::string, DiskIdentity>>& written) {
    JournalEntry entry;
    entry.kind = JournalKind::Change;
    entry.time = static_cast<std::int64_t>(std::time(nullptr));
    entry.user = actor.user;
    entry.program = actor.program;
    if (const ActionInfo* info = actionInfo(request.action)) entry.action = info->name;
    entry.section = request.section;
    entry.setting = request.setting;
    entry.history = historyText(request, history);
    for (const auto& file : written) {
        const std::string& path = file.first;
        const DiskIdentity& ours = file.second;
        const auto was =
            std::find_if(before.begin(), before.end(), [&](const auto& b) { return b.first == path; });
        if (was == before.end())
            return Problem{"the bytes of " + path + " before the change were not kept", path};
        std::string after;
        const std::string openPath = toOpenPath(expandEnvironment(path));
        if (const int rc = readWholeFile(openPath, after); rc != 0)
            return Problem{"cannot read " + path + ": " + std::strerror(rc), path, 0, rc};
        // Only the bytes we wrote: another program may have been quicker.
        if (!ours.known || identityOf(openPath) != ours)
            return Problem{path + " was changed by another program right after the change", path};
        if (after == was->second) continue;
        entry.files.push_back(journalFile(journalPath(path), was->second, after));
    }
    if (entry.files.empty()) return std::uint64_t{0};
    return journal.record(std::move(entry));
}

}  // namespace

ChangeResult ChangeSession::apply(const ChangeRequest& request, const HistoryOptions& history) {
    ChangeResult result;
    ProfileStore& store = *store_;
    const auto refuse = [&](std::string message) {
        result.outcome = ChangeOutcome::Refused;
        result.message = std::move(message);
        return std::move(result);
    };
    const auto remember = [&](const std::string& path) {
        const DiskIdentity id = identityNow(path);
        if (capture_) capture_->noteWritten(path, id);
        if (!id.known) return;
        ourWrites_.push_back(id);
        if (ourWrites_.size() > kRememberedWrites) ourWrites_.erase(ourWrites_.begin());
    };
    // A failed write of `path` at step `index`: the changes wait in the store
    // (and in a ".new" file when one could be written).
    const auto writeFailed = [&](const WriteResult& flushed, ProfileHandle file, const std::string& path,
                                 std::size_t index) {
        if (flushed.outcome == WriteOutcome::ChangedOnDisk) {
            // Our model is stale: a fresh read is needed, the user prepares again.
            result.log.push_back(LogLine{1, describeWrite(flushed)});
            file.forget();
            pending_.reset();
            result.outcome = ChangeOutcome::Failed;
            result.message =
                "File " + path + " was changed by another program; apply the action again to change it.";
            return;
        }
        pending_ = std::make_unique<Pending>(Pending{request, index, path, file, {}, {}});
        if (flushed.outcome == WriteOutcome::KeptInNew) {
            pending_->newPath = flushed.newPath;
            pending_->newIdentity = identityNow(flushed.newPath);
            result.log.push_back(
                LogLine{1, "Failed to update file " + flushed.target + ", file .new left with changes."});
            result.log.push_back(LogLine{
                2, std::string("The file could not be replaced: ") + std::strerror(flushed.error) + "."});
            result.outcome = ChangeOutcome::WritePending;
            result.message = "File not updated, changes in .new.";
        } else {
            // Not even the ".new" file could be written: the changes are kept
            // in memory only, and the next apply writes them again.
            result.log.push_back(LogLine{1, describeWrite(flushed)});
            result.outcome = ChangeOutcome::Failed;
            result.message = "Could not update .ini file.";
        }
    };
    const auto pathOf = [&](const Step& s) -> const std::string& {
        return s.onDestination ? request.destination.path : request.file.path;
    };

    const Plan plan = planChange(request, history);
    std::size_t start = 0;
    bool resumed = false;

    if (pending_) {
        const std::string waiting = pending_->path;
        ProfileHandle waitingFile = pending_->file;
        if (!waitingFile.isOpen()) {
            // The waiting changes are gone from the store: the same change runs
            // its failed step again, any other change starts afresh.
            std::string dropped = "The changes waiting for " + waiting + " were dropped";
            if (pending_->request == request) {
                start = pending_->step;
                resumed = true;
                // The step is made again; its old ".new" file, untouched since, would only be a stale copy.
                const Pending& p = *pending_;
                if (!p.newPath.empty() && p.newIdentity.known && identityNow(p.newPath) == p.newIdentity)
                    ::unlink(toOpenPath(expandEnvironment(p.newPath)).c_str());
                dropped += "; the change is made again.";
            } else {
                dropped +=
                    pending_->newPath.empty() ? std::string(".") : "; they are in " + pending_->newPath + ".";
            }
            result.log.push_back(LogLine{2, std::move(dropped)});
            pending_.reset();
        } else {
            const bool same = pending_->request == request;
            const std::size_t failedStep = pending_->step;
            const WriteResult flushed = waitingFile.write();
            if (!flushed.ok()) {
                const std::size_t keepStep = failedStep;
                const ChangeRequest keepRequest = pending_->request;
                writeFailed(flushed, waitingFile, waiting, keepStep);
                if (pending_) pending_->request = keepRequest;
                if (!same && result.outcome == ChangeOutcome::WritePending)
                    result.message = "File not updated, changes in .new: the earlier change to " + waiting +
                                     " is still waiting to be written; nothing else was changed.";
                else if (!same && flushed.outcome != WriteOutcome::ChangedOnDisk)
                    result.message = "The earlier change to " + waiting +
                                     " could not be written; nothing else was changed.";
                return result;
            }
            if (flushed.wrote()) {
                result.writtenFiles.push_back(waiting);
                remember(waiting);
            }
            if (same) {
                start = failedStep + 1;
                resumed = true;
            } else {
                const Plan earlier = planChange(pending_->request, history);
                if (failedStep + 1 < earlier.steps.size())
                    result.log.push_back(LogLine{2, "The earlier change to " + waiting +
                                                        " was written; its later steps were not run."});
            }
            pending_.reset();
        }
    }

    if (!plan.refusal.empty()) return refuse(plan.refusal);

    // Files another program changed since they were read are not touched.
    for (const ChangeFile* f : involvedFiles(request)) {
        ProfileHandle open = store.find(f->path);
        if (open.writePending()) continue;
        std::string problem = changedOnDisk(*f, ourWrites_);
        if (problem.empty()) continue;
        open.forget();
        // A resumed change has steps on disk already; a new one has nothing.
        result.outcome = resumed ? ChangeOutcome::Failed : ChangeOutcome::Refused;
        result.message = std::move(problem);
        return result;
    }

    if (!resumed) {
        // A fresh change works on the files as they are now.
        const auto forgetUnlessPending = [&] {
            for (const ChangeFile* f : involvedFiles(request))
                if (ProfileHandle open = store.find(f->path); !open.writePending()) open.forget();
        };
        forgetUnlessPending();
        if (std::string problem = stateProblem(request, store); !problem.empty()) {
            forgetUnlessPending();
            return refuse(std::move(problem));
        }
    }

    // A resumed change keeps what it captured at its first attempt.
    if (!journal_)
        capture_.reset();
    else if (!resumed || !capture_ || !(capture_->request == request))
        capture_ = std::make_unique<Capture>(Capture{request, {}, {}});

    for (std::size_t i = start; i < plan.steps.size(); ++i) {
        const Step& step = plan.steps[i];
        const std::string& path = pathOf(step);
        ProfileHandle file = store.open(path);
        if (capture_) capture_->keepBefore(path, file);
        if (!succeeded(runOperation(file, step))) {
            for (LogLine& line : failureLines(step, path))
                result.log.push_back(std::move(line));
            if (!file.writePending()) {
                const WriteResult flushed = file.write();
                if (capture_ && flushed.wrote()) capture_->noteWritten(path, identityNow(path));
            }
            if (step.mayFail) continue;
            result.outcome = ChangeOutcome::Failed;
            result.message = "Could not update .ini file.";
            return result;
        }
        const WriteResult flushed = file.write();
        if (!flushed.ok()) {
            writeFailed(flushed, file, path, i);
            return result;
        }
        if (flushed.wrote()) {
            if (std::find(result.writtenFiles.begin(), result.writtenFiles.end(), path) ==
                result.writtenFiles.end())
                result.writtenFiles.push_back(path);
            remember(path);
        }
        if (step.mayFail) result.formatAliasAdded = true;
    }
    result.outcome = ChangeOutcome::Done;
    result.message = std::string(successMessage(request.action));
    if (capture_) {
        const std::unique_ptr<Capture> captured = std::move(capture_);
        const Result<std::uint64_t> recorded =
            recordChange(*journal_, actor_, request, history, captured->before, captured->written);
        if (recorded)
            result.journalId = *recorded;
        else {
            result.journalWarning = "The change was made but not recorded in the journal (" +
                                    recorded.message() + "); it cannot be undone from the history.";
            result.log.push_back(LogLine{2, result.journalWarning});
        }
    }
    return result;
}

// The files a preview read, as they were read, kept while they stay so on
// disk: the next preview (the next keystroke's) copies the model instead of
// reading and parsing the file again.
struct ChangeSession::PreviewCache {
    static constexpr std::int64_t kSettledSeconds = 2;
    struct File {
        std::string path;
        DiskIdentity identity;
        ProfileModel model;
    };
    std::vector<std::unique_ptr<File>> files;
    // The models the steps change, for the file and the destination; kept
    // between previews so that a copy reuses their memory.
    ProfileModel work[2];

    /// The model of the file as it is on disk now; null when the file cannot
    /// be read as an ini file. Stays valid until keepOnly.
    const ProfileModel* model(const std::string& path) {
        const DiskIdentity now = identityNow(path);
        // A file changed within the last seconds may change again without
        // its time stamp moving (the file system's clock is coarse): only an
        // older one is taken for unchanged by its identity.
        const bool settled = now.known && now.seconds + kSettledSeconds < std::time(nullptr);
        for (const auto& f : files)
            if (settled && f->path == path && f->identity == now) return &f->model;
        std::erase_if(files, [&](const std::unique_ptr<File>& f) { return f->path == path; });
        // Read as the updater reads, with its checks. A file that changes
        // while it is read is kept under the identity seen before, which no
        // longer matches: it is read again next time. One whose identity is
        // unknown is never taken for the same file again.
        ProfileStore reader;
        const ProfileHandle file = reader.open(path);
        if (!file) return nullptr;
        files.push_back(std::make_unique<File>(File{path, now, file.model()}));
        return &files.back()->model;
    }
    /// Forgets every file but the latest of each of these paths.
    void keepOnly(const std::vector<const ProfileModel*>& kept) {
        std::erase_if(files, [&](const std::unique_ptr<File>& f) {
            return std::find(kept.begin(), kept.end(), &f->model) == kept.end();
        });
    }
};

ChangeResult ChangeSession::preview(const ChangeRequest& request, const HistoryOptions& history) {
    ChangeResult result;
    const Plan plan = planChange(request, history);
    if (!plan.refusal.empty()) {
        result.message = plan.refusal;
        return result;
    }
    for (const ChangeFile* f : involvedFiles(request)) {
        if (std::string problem = changedOnDisk(*f, ourWrites_); !problem.empty()) {
            result.message = std::move(problem);
            return result;
        }
    }
    // Models of its own, copied from the files as they are on disk: the
    // session's store and any change waiting in it stay as they are, and
    // nothing applied here outlives the call.
    if (!previewCache_) previewCache_ = std::make_unique<PreviewCache>();
    struct Seen {
        const std::string* path = nullptr;
        const ProfileModel* read = nullptr;  // as read; null when unreadable
        ProfileModel* model = nullptr;       // with the steps made so far
        bool changed = false;
    };
    Seen seen[2];                    // the file, the destination
    std::vector<const Seen*> order;  // as the steps first use them
    // However the preview ends, the cache keeps the files it read, no others.
    struct Keep {
        PreviewCache& cache;
        const Seen* seen;
        ~Keep() { cache.keepOnly({seen[0].read, seen[1].read}); }
    } keep{*previewCache_, seen};
    const auto slot = [&](bool onDestination) -> Seen& {
        Seen& s = seen[onDestination ? 1 : 0];
        if (!s.path) {
            s.path = onDestination ? &request.destination.path : &request.file.path;
            s.read = previewCache_->model(*s.path);
            if (s.read) {
                s.model = &previewCache_->work[onDestination ? 1 : 0];
                *s.model = *s.read;
            }
        }
        return s;
    };
    if (Seen& file = slot(false); file.model) {
        if (std::string problem = stateProblemIn(request, *file.model); !problem.empty()) {
            result.message = std::move(problem);
            return result;
        }
    }
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const Step& step = plan.steps[i];
        Seen& file = slot(step.onDestination);
        if (std::find(order.begin(), order.end(), &file) == order.end()) order.push_back(&file);
        // An unreadable file fails every operation, as a closed handle does.
        const EditOutcome outcome = file.model ? runOperation(*file.model, step) : EditOutcome::Refused;
        if (!succeeded(outcome)) {
            for (LogLine& line : failureLines(step, *file.path))
                result.log.push_back(std::move(line));
            if (step.mayFail) continue;
            result.outcome = ChangeOutcome::Failed;
            result.message = "Could not update .ini file.";
            result.previews.clear();
            return result;
        }
        if (outcome == EditOutcome::Updated || outcome == EditOutcome::Inserted) file.changed = true;
        if (file.changed) {
            // As a write and the fresh read of the next step would leave it;
            // after the file's last step its text is all that is wanted.
            const bool usedAgain =
                std::any_of(plan.steps.begin() + static_cast<std::ptrdiff_t>(i) + 1, plan.steps.end(),
                            [&](const Step& later) { return later.onDestination == step.onDestination; });
            if (usedAgain) static_cast<void>(file.model->load(file.model->text()));
        }
        if (step.mayFail) result.formatAliasAdded = true;
    }
    for (const Seen* s : order)
        if (s->changed)
            result.previews.push_back(
                ChangeResult::Preview{*s->path, std::string(s->read->original()), s->model->text()});
    result.outcome = ChangeOutcome::Done;
    result.message = std::string(successMessage(request.action));
    return result;
}

ChangeResult ChangeSession::previewOnce(const ChangeRequest& request, const HistoryOptions& history) {
    ChangeResult result;
    const Plan plan = planChange(request, history);
    if (!plan.refusal.empty()) {
        result.message = plan.refusal;
        return result;
    }
    for (const ChangeFile* f : involvedFiles(request)) {
        if (std::string problem = changedOnDisk(*f, ourWrites_); !problem.empty()) {
            result.message = std::move(problem);
            return result;
        }
    }
    // The files as they are on disk now, read as the updater reads them and
    // changed in place: the session's store and any change waiting in it
    // stay as they are, and everything here goes with the call.
    ProfileStore own;
    struct Seen {
        const std::string* path = nullptr;
        ProfileHandle file;  // closed when unreadable
        std::string before;  // the bytes as read
        bool changed = false;
    };
    Seen seen[2];                    // the file, the destination
    std::vector<const Seen*> order;  // as the steps first use them
    const auto slot = [&](bool onDestination) -> Seen& {
        Seen& s = seen[onDestination ? 1 : 0];
        if (!s.path) {
            s.path = onDestination ? &request.destination.path : &request.file.path;
            s.file = own.open(*s.path);
            if (s.file) s.before = std::string(s.file.model().original());
        }
        return s;
    };
    if (Seen& file = slot(false); file.file) {
        if (std::string problem = stateProblemIn(request, file.file.model()); !problem.empty()) {
            result.message = std::move(problem);
            return result;
        }
    }
    for (std::size_t i = 0; i < plan.steps.size(); ++i) {
        const Step& step = plan.steps[i];
        Seen& file = slot(step.onDestination);
        if (std::find(order.begin(), order.end(), &file) == order.end()) order.push_back(&file);
        // An unreadable file fails every operation, as a closed handle does.
        const EditOutcome outcome = file.file ? runOperation(file.file, step) : EditOutcome::Refused;
        if (!succeeded(outcome)) {
            for (LogLine& line : failureLines(step, *file.path))
                result.log.push_back(std::move(line));
            if (step.mayFail) continue;
            result.outcome = ChangeOutcome::Failed;
            result.message = "Could not update .ini file.";
            result.previews.clear();
            return result;
        }
        if (outcome == EditOutcome::Updated || outcome == EditOutcome::Inserted) file.changed = true;
        if (file.changed) {
            // As a write and the fresh read of the next step would leave it.
            const bool usedAgain =
                std::any_of(plan.steps.begin() + static_cast<std::ptrdiff_t>(i) + 1, plan.steps.end(),
                            [&](const Step& later) { return later.onDestination == step.onDestination; });
            if (usedAgain) file.file.reloadAsWritten();
        }
        if (step.mayFail) result.formatAliasAdded = true;
    }
    for (const Seen* s : order)
        if (s->changed)
            result.previews.push_back(ChangeResult::Preview{*s->path, s->before, s->file.model().text()});
    result.outcome = ChangeOutcome::Done;
    result.message = std::string(successMessage(request.action));
    return result;
}

}  // namespace dudaz
