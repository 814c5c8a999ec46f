/*
 * Process-wide front end over one shared ProfileStore. Each free function forwards to the store,
 * and every call that changes a profile also passes the current history comment. flushProfile
 * writes the store out and drops the comment once changes reached disk or the ".new" file. It also
 * keeps the last failing FlushResult, so lastFlushError, failedProfilePath and pendingNewPath can
 * report it until a later flush writes or resetProfiles runs.
 */
#include "base/dcpfile.h"

#include <utility>

namespace dudaz {
namespace {

struct SharedState {
    ProfileStore store;
    std::optional<std::string> history;
    std::optional<FlushResult> failure;
};

// A function-local static, built on first use and shared by every function in this file.
SharedState& shared() {
    static SharedState s;
    return s;
}

// Turns the stored comment into the store's History type, or nullopt when no comment is set.
ProfileStore::History currentHistory() {
    const auto& h = shared().history;
    return h ? ProfileStore::History(*h) : std::nullopt;
}

}  // namespace

ProfileStore& sharedProfileStore() { return shared().store; }

std::optional<std::string> readSetting(std::string_view section, std::string_view key,
                                       std::string_view defaultValue, std::string_view path) {
    return shared().store.readSetting(section, key, defaultValue, path);
}

std::optional<std::vector<std::string>> readSettingNames(std::optional<std::string_view> section,
                                                         std::string_view path) {
    return shared().store.readSettingNames(section, path);
}

std::optional<std::string> readSection(std::string_view section, std::string_view path) {
    return shared().store.readSection(section, path);
}

std::optional<std::vector<std::string>> readSection(std::string_view section, std::string_view key,
                                                    std::string_view path) {
    return shared().store.readSection(section, key, path);
}

bool updateSetting(std::string_view section, std::optional<std::string_view> key,
                   std::optional<std::string_view> value, std::string_view path) {
    return shared().store.updateSetting(section, key, value, path, currentHistory());
}

bool replaceSection(std::string_view section, std::optional<std::string_view> text, std::string_view path) {
    return shared().store.replaceSection(section, text, path, currentHistory());
}

bool moveSection(std::string_view section, std::size_t from, std::size_t to, std::string_view path) {
    return shared().store.moveSection(section, from, to, path, currentHistory());
}

bool moveSetting(std::string_view section, std::string_view key, std::size_t from, std::size_t to,
                 std::string_view path) {
    return shared().store.moveSetting(section, key, from, to, path, currentHistory());
}

bool renameSection(std::string_view section, std::string_view newName, std::string_view path) {
    return shared().store.renameSection(section, newName, path, currentHistory());
}

bool renameSetting(std::string_view section, std::string_view key, std::string_view newKey,
                   std::string_view path) {
    return shared().store.renameSetting(section, key, newKey, path, currentHistory());
}

bool restoreEntry(std::string_view section, std::optional<std::string_view> key, std::string_view path) {
    return shared().store.restoreEntry(section, key, path, currentHistory());
}

bool deleteDuplicates(std::string_view section, std::optional<std::string_view> key, std::string_view path) {
    return shared().store.deleteDuplicates(section, key, path, currentHistory());
}

bool flushProfile(std::string_view path) {
    auto& s = shared();
    FlushResult result = s.store.flush(path);
    // A profile that is not open returns false and leaves both the comment and the kept failure
    // untouched.
    if (result.notOpen) return false;
    // The comment belonged to the changes now on disk (or in the ".new" file).
    if (result.wrote || result.newWritten) s.history.reset();
    // The comment has already been dropped here when a failing flush still wrote the ".new" file.
    // A new failure replaces any earlier one.
    if (!result.ok) {
        s.failure = std::move(result);
        return false;
    }
    // An ok flush that wrote nothing keeps an earlier failure.
    if (result.wrote) s.failure.reset();
    return true;
}

void setHistoryComment(std::optional<std::string_view> text) {
    // An emptied comment is no comment: it would put blank lines above changes.
    if (text) text = text->substr(0, text->find_first_of("\r\n"));
    if (text && !text->empty())
        shared().history = std::string(*text);
    else
        shared().history.reset();
}

std::optional<std::string> historyComment() { return shared().history; }

// Returns 0 when no failure is kept.
int lastFlushError() { return shared().failure ? shared().failure->error : 0; }

std::optional<FlushResult> lastFlushFailure() { return shared().failure; }

bool hasWritePending() { return shared().store.hasWritePending(); }

bool writePending(std::string_view path) { return shared().store.writePending(path); }

std::optional<std::string> failedProfilePath() {
    const auto& f = shared().failure;
    return f ? std::optional<std::string>(f->target) : std::nullopt;
}

std::optional<std::string> pendingNewPath() {
    const auto& f = shared().failure;
    // Gives a path only when the failed flush still wrote its ".new" file.
    return f && f->newWritten ? std::optional<std::string>(f->newPath) : std::nullopt;
}

// Empties the store and clears both the comment and the kept failure, as at program start.
void resetProfiles() {
    auto& s = shared();
    s.store.forgetAll();
    s.history.reset();
    s.failure.reset();
}

}  // namespace dudaz
