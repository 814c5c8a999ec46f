/*
 * Implements the history, undo and redo subcommands over the user's journal in the default journal
 * folder. History reads every entry, reports the ones it could not read on standard error, and
 * uses historyState to mark undone entries and find the undoable and redoable ids. Undo and redo
 * open the journal with the installation's limits when an installation opens, and record the
 * current login and "dudazcli" as the actor. Both send their outcome through report, which prints
 * either dry-run diffs or the files written.
 */
#include "cli/history.h"

#include <charconv>
#include <cstdio>
#include <ctime>
#include <iostream>

#include <nlohmann/json.hpp>

#include "base/file_io.h"
#include "catalogue/catalogue.h"
#include "cli/change.h"
#include "cli/context.h"
#include "edit/diff.h"
#include "edit/journal.h"
#include "services/install_root.h"
#include "services/manager_settings.h"

namespace dudaz::cli {

namespace {

// Returns an empty word for a kind outside the switch.
const char* kindWord(JournalKind kind) {
    switch (kind) {
    case JournalKind::Change:
        return "change";
    case JournalKind::Undo:
        return "undo";
    case JournalKind::Redo:
        return "redo";
    }
    return "";
}

// Formats seconds since the epoch as local "YYYY-MM-DD HH:MM", 16 characters, which fit the
// 32-byte buffer.
std::string localTime(std::int64_t seconds) {
    const std::time_t t = static_cast<std::time_t>(seconds);
    std::tm local{};
    ::localtime_r(&t, &local);
    char text[32] = {};
    std::strftime(text, sizeof text, "%Y-%m-%d %H:%M", &local);
    return text;
}

// Gives the section alone, or "section/setting" when a setting is named.
std::string itemOf(const JournalEntry& e) {
    return e.setting.empty() ? e.section : e.section + "/" + e.setting;
}

// Joins the bare file names with ", ", leaving out their folders.
std::string fileNames(const JournalEntry& e) {
    std::string names;
    for (const JournalFile& f : e.files)
        names += (names.empty() ? "" : ", ") + fileNameOf(f.path);
    return names;
}

void reportSkipped(const std::vector<std::string>& skipped) {
    for (const std::string& problem : skipped)
        std::cerr << "dudazcli: " << problem << "\n";
}

// The user's journal, bounded as the installation's manager settings say
// when an installation is found (the defaults otherwise).
Journal userJournal() {
    // The limits stay at their defaults unless openInstallation succeeds; no log is opened.
    JournalLimits limits;
    ManagerSettings settings;
    Catalogue catalogue;
    InstallationRequest request;
    request.withLog = false;
    if (openInstallation(settings, catalogue, request)) limits = settings.journalLimits;
    return Journal(Journal::defaultFolder(), limits);
}

JournalActor actor() { return JournalActor{currentLoginName(), "dudazcli", 0}; }

// Skipped problems are printed first in every case. A change that is not done prints its message
// and gives exit 1. A dry run prints one unified diff per preview; otherwise the message and the
// written paths go to standard output, and any warning goes to standard error, still with exit 0.
int report(const RevertResult& result, bool dryRun) {
    reportSkipped(result.skipped);
    if (!result.done) {
        std::cerr << "dudazcli: " << result.message << "\n";
        return kExitFindings;
    }
    if (dryRun) {
        for (const RevertResult::Preview& p : result.previews)
            std::cout << unifiedDiff(p.path, p.before, p.after);
        return kExitOk;
    }
    std::cout << result.message << "\n";
    for (const std::string& path : result.writtenFiles)
        std::cout << "  written: " << path << "\n";
    if (!result.warning.empty()) std::cerr << "dudazcli: warning: " << result.warning << "\n";
    return kExitOk;
}

}  // namespace

// Always returns exit 0, even when entries were skipped. In JSON an "of" of 0 is written as null,
// and the skipped problems appear both on standard error and in the output.
int runHistory(const JournalListOptions& o) {
    const Journal journal(Journal::defaultFolder());
    std::vector<std::string> skipped;
    const HistoryState state = historyState(journal.entries(&skipped));
    reportSkipped(skipped);
    if (o.json) {
        nlohmann::ordered_json rows = nlohmann::ordered_json::array();
        for (const HistoryState::Row& row : state.rows) {
            const JournalEntry& e = row.entry;
            nlohmann::ordered_json files = nlohmann::ordered_json::array();
            for (const JournalFile& f : e.files)
                files.push_back({{"path", f.path}, {"sizeBefore", f.sizeBefore}, {"sizeAfter", f.sizeAfter}});
            nlohmann::ordered_json entry = {
                {"id", e.id},
                {"kind", kindWord(e.kind)},
                {"of", e.of == 0 ? nlohmann::ordered_json() : nlohmann::ordered_json(e.of)},
                {"time", e.time},
                {"localTime", localTime(e.time)},
                {"user", e.user},
                {"program", e.program},
                {"action", e.action},
                {"section", e.section},
                {"setting", e.setting},
                {"history", e.history},
                {"files", files},
                {"undone", row.undone}};
            rows.push_back(std::move(entry));
        }
        // An absent id is written as null.
        const auto idOrNull = [](const std::optional<std::uint64_t>& id) {
            return id ? nlohmann::ordered_json(*id) : nlohmann::ordered_json();
        };
        nlohmann::ordered_json out = {{"entries", rows},
                                      {"undoable", idOrNull(state.undoable)},
                                      {"redoable", idOrNull(state.redoable)},
                                      {"skipped", skipped}};
        std::cout << out.dump(2) << "\n";
        return kExitOk;
    }
    if (state.rows.empty()) {
        std::cout << "No change in the journal.\n";
        return kExitOk;
    }
    for (const HistoryState::Row& row : state.rows) {
        const JournalEntry& e = row.entry;
        char head[64];
        // The id is right-aligned in 4 columns and the kind left-aligned in 6.
        std::snprintf(head, sizeof head, "%4llu  %s  %-6s  ", static_cast<unsigned long long>(e.id),
                      localTime(e.time).c_str(), kindWord(e.kind));
        std::string line = head;
        std::string action = e.action;
        // Short action names are padded to 9 columns; longer ones are kept whole.
        if (action.size() < 9) action.resize(9, ' ');
        line += action + "  " + itemOf(e) + "  " + fileNames(e);
        if (row.undone) line += "  undone";
        std::cout << line << "\n";
    }
    return kExitOk;
}

// A given id must parse whole as a non-zero unsigned number: "12x", "0", "-3" and an empty string
// are refused with exit 2. With no id, undoChange receives none.
int runUndo(const UndoOptions& o) {
    std::optional<std::uint64_t> id;
    if (o.id) {
        std::uint64_t n = 0;
        const std::string& text = *o.id;
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), n);
        if (text.empty() || error != std::errc() || end != text.data() + text.size() || n == 0) {
            std::cerr << "dudazcli: \"" << text
                      << "\" is no change number; dudazcli history lists the changes with their numbers.\n";
            return kExitUsage;
        }
        id = n;
    }
    Journal journal = userJournal();
    return report(undoChange(journal, id, actor(), o.dryRun), o.dryRun);
}

// Takes no id and passes the dry-run flag through to both redoChange and report.
int runRedo(const RedoOptions& o) {
    Journal journal = userJournal();
    return report(redoChange(journal, actor(), o.dryRun), o.dryRun);
}

}  // namespace dudaz::cli
