#include "base/profile_store.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

#include "base/nocase.h"
#include "base/platform.h"

namespace dudaz {

struct ProfileStore::Open {
    std::string exact;  // absolute, '/' separated
    DiskIdentity identity;
    std::unique_ptr<DCpfile> file;
};

namespace {

struct PathIdentity {
    std::string exact;
    DiskIdentity identity;
};

PathIdentity identify(std::string_view path) {
    const std::string openPath = toOpenPath(expandEnvironment(path));
    return PathIdentity{makeAbsolute(openPath, currentDirectory()), identityOf(openPath)};
}

bool sameFile(const DiskIdentity& a, const DiskIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

}  // namespace

ProfileStore::ProfileStore() = default;
ProfileStore::~ProfileStore() = default;

// Spellings that differ in case, separators or relative form meet the same
// model; on a file system that tells case apart, two files that both exist are
// never taken for one.
std::vector<ProfileStore::Open>::iterator ProfileStore::find(std::string_view path) {
    const PathIdentity id = identify(path);
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        const bool bothKnown = id.identity.known && it->identity.known;
        if (sameFile(id.identity, it->identity)) return it;
        if (it->exact == id.exact) return it;
        if (!bothKnown && lowerAscii(it->exact) == lowerAscii(id.exact)) return it;
    }
    return open_.end();
}

std::vector<ProfileStore::Open>::const_iterator ProfileStore::find(std::string_view path) const {
    return const_cast<ProfileStore*>(this)->find(path);
}

DCpfile* ProfileStore::open(std::string_view path) {
    if (path.empty()) return nullptr;
    if (auto it = find(path); it != open_.end()) return it->file.get();
    auto file = std::make_unique<DCpfile>(path);
    if (file->errorState() != DCfile::kUsable) return nullptr;
    PathIdentity id = identify(path);
    open_.push_back(Open{std::move(id.exact), id.identity, std::move(file)});
    return open_.back().file.get();
}

bool ProfileStore::isOpen(std::string_view path) const { return find(path) != open_.end(); }

std::optional<std::string> ProfileStore::readSetting(std::string_view section, std::string_view key,
                                                     std::string_view defaultValue, std::string_view path) {
    const DCpfile* file = open(path);
    if (!file) return std::nullopt;
    const auto found = key.empty() ? file->model().sectionText(section) : file->model().value(section, key);
    return found ? *found : std::string(defaultValue);
}

std::optional<std::vector<std::string>> ProfileStore::readSettingNames(
    std::optional<std::string_view> section, std::string_view path) {
    const DCpfile* file = open(path);
    if (!file) return std::nullopt;
    return section ? file->model().keyNames(*section) : file->model().sectionNames();
}

std::optional<std::vector<std::string>> ProfileStore::readEntryNames(std::optional<std::string_view> section,
                                                                     std::string_view path) {
    const DCpfile* file = open(path);
    if (!file) return std::nullopt;
    return file->model().entryNames(section);
}

std::optional<std::string> ProfileStore::readSection(std::string_view section, std::string_view path) {
    const DCpfile* file = open(path);
    if (!file) return std::nullopt;
    return file->model().allSectionsText(section);
}

std::optional<std::vector<std::string>> ProfileStore::readSection(std::string_view section,
                                                                  std::string_view key,
                                                                  std::string_view path) {
    const DCpfile* file = open(path);
    if (!file) return std::nullopt;
    return file->model().allValues(section, key);
}

template <typename Change>
bool ProfileStore::change(std::string_view path, Change&& apply) {
    DCpfile* file = open(path);
    if (!file) return false;
    if (!apply(file->model())) return false;
    file->setChanged();
    return true;
}

bool ProfileStore::updateSetting(std::string_view section, std::optional<std::string_view> key,
                                 std::optional<std::string_view> value, std::string_view path,
                                 History history) {
    return change(path, [&](ProfileModel& m) { return m.updateSetting(section, key, value, history); });
}

bool ProfileStore::replaceSection(std::string_view section, std::optional<std::string_view> text,
                                  std::string_view path, History history) {
    return change(path, [&](ProfileModel& m) { return m.replaceSection(section, text, history); });
}

bool ProfileStore::moveSection(std::string_view section, std::size_t from, std::size_t to,
                               std::string_view path, History history) {
    // Equal positions change nothing, but the file must still be readable.
    if (from == to) return open(path) != nullptr;
    return change(path, [&](ProfileModel& m) { return m.moveSection(section, from, to, history); });
}

bool ProfileStore::moveSetting(std::string_view section, std::string_view key, std::size_t from,
                               std::size_t to, std::string_view path, History history) {
    if (from == to) return open(path) != nullptr;
    return change(path, [&](ProfileModel& m) { return m.moveSetting(section, key, from, to, history); });
}

bool ProfileStore::renameSection(std::string_view section, std::string_view newName, std::string_view path,
                                 History history) {
    return change(path, [&](ProfileModel& m) { return m.renameSection(section, newName, history); });
}

bool ProfileStore::renameSetting(std::string_view section, std::string_view key, std::string_view newKey,
                                 std::string_view path, History history) {
    return change(path, [&](ProfileModel& m) { return m.renameSetting(section, key, newKey, history); });
}

bool ProfileStore::restoreEntry(std::string_view section, std::optional<std::string_view> key,
                                std::string_view path, History history) {
    return change(path, [&](ProfileModel& m) { return m.restoreEntry(section, key, history); });
}

bool ProfileStore::deleteDuplicates(std::string_view section, std::optional<std::string_view> key,
                                    std::string_view path, History history) {
    DCpfile* file = open(path);
    if (!file) return false;
    bool marked = false;
    const bool ok = file->model().deleteDuplicates(section, key, history, marked);
    if (marked) file->setChanged();
    return ok;
}

FlushResult ProfileStore::flush(std::string_view path) {
    auto it = find(path);
    if (it == open_.end()) {
        FlushResult result;
        result.target = std::string(path);
        result.notOpen = true;
        result.error = ENOENT;
        return result;
    }
    FlushResult result = it->file->write();
    if (result.ok) open_.erase(it);
    return result;
}

void ProfileStore::forget(std::string_view path) {
    if (auto it = find(path); it != open_.end()) open_.erase(it);
}

void ProfileStore::forgetAll() { open_.clear(); }

bool ProfileStore::writePending(std::string_view path) const {
    auto it = find(path);
    return it != open_.end() && it->file->writePending();
}

bool ProfileStore::hasWritePending() const {
    for (const Open& o : open_)
        if (o.file->writePending()) return true;
    return false;
}

}  // namespace dudaz
