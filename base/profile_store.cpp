/*
 * Keeps one shared OpenProfile per file and hands out ProfileHandle values that all point at it,
 * so edits made through any copy land in one DCpfile model. ProfileStore::open resolves a path
 * with lookUp before reading, and only a readable file is added to open_. Handles reach the store
 * back through the OpenProfile's store pointer. drop and forgetAll clear that pointer and release
 * the file, which closes every copy of a handle at once. Each handle member therefore checks
 * isOpen, directly or through model or change, before touching the file.
 */
#include "base/profile_store.h"

#include <cerrno>
#include <sys/stat.h>
#include <utility>

#include "base/nocase.h"
#include "base/platform.h"

namespace dudaz {

// A file open in a store, shared by the store and the handles it gave out.
struct OpenProfile {
    ProfileStore* store = nullptr;  // null once forgotten
    std::string exact;              // absolute, '/' separated
    // Device and inode taken when the file was opened; lookUp compares them with sameFile.
    DiskIdentity identity;
    // Owns the parsed file; it is reset only when the store drops the entry, so it is dereferenced
    // only while store is set.
    std::unique_ptr<DCpfile> file;
};

namespace {

// The absolute spelling of a path and its identity on disk, made together by identify.
struct PathIdentity {
    std::string exact;
    DiskIdentity identity;
};

// The identity is taken from the expanded path as given, while exact is made absolute against the
// current directory, so for a relative path both still describe the same file.
PathIdentity identify(std::string_view path) {
    const std::string openPath = toOpenPath(expandEnvironment(path));
    return PathIdentity{makeAbsolute(openPath, currentDirectory()), identityOf(openPath)};
}

// Only identities that are both known can match; two unknown ones never do, whatever their device
// and inode fields hold.
bool sameFile(const DiskIdentity& a, const DiskIdentity& b) {
    return a.known && b.known && a.device == b.device && a.inode == b.inode;
}

}  // namespace

namespace {

// Static, so a closed handle can return a reference that outlives the call; emptyText below serves
// path() the same way.
const ProfileModel& emptyModel() {
    static const ProfileModel empty;
    return empty;
}

const std::string& emptyText() {
    static const std::string empty;
    return empty;
}

}  // namespace

// ---------------------------------------------------------------------------
// The handle

bool ProfileHandle::isOpen() const { return open_ && open_->store != nullptr; }

// The path comes from the file's targetPath, not from the absolute exact spelling that the store
// matches on.
const std::string& ProfileHandle::path() const { return isOpen() ? open_->file->targetPath() : emptyText(); }

const ProfileModel& ProfileHandle::model() const { return isOpen() ? open_->file->model() : emptyModel(); }

// Every read goes through model(), so a closed handle answers as an empty file.
std::optional<std::string> ProfileHandle::value(std::string_view section, std::string_view key) const {
    return model().value(section, key);
}

std::optional<std::string> ProfileHandle::sectionText(std::string_view section) const {
    return model().sectionText(section);
}

std::string ProfileHandle::allSectionsText(std::string_view section) const {
    return model().allSectionsText(section);
}

std::vector<std::string> ProfileHandle::allValues(std::string_view section, std::string_view key) const {
    return model().allValues(section, key);
}

std::vector<std::string> ProfileHandle::sectionNames() const { return model().sectionNames(); }

std::vector<std::string> ProfileHandle::keyNames(std::string_view section) const {
    return model().keyNames(section);
}

std::vector<std::string> ProfileHandle::entryNames(std::optional<std::string_view> section) const {
    return model().entryNames(section);
}

// Shared by every edit below. A closed handle gives Refused without calling apply, and only
// Updated or Inserted call setChanged; any other outcome leaves the changed flag as it was.
template <typename Change>
EditOutcome ProfileHandle::change(Change&& apply) {
    if (!isOpen()) return EditOutcome::Refused;
    DCpfile& file = *open_->file;
    const EditOutcome outcome = apply(file.model());
    if (outcome == EditOutcome::Updated || outcome == EditOutcome::Inserted) file.setChanged();
    return outcome;
}

EditOutcome ProfileHandle::setValue(std::string_view section, std::string_view key, std::string_view value,
                                    History history) {
    // The lambda captures the arguments by reference and runs at once inside change, while they
    // are still alive.
    return change([&](ProfileModel& m) { return m.setValue(section, key, value, history); });
}

EditOutcome ProfileHandle::deleteSetting(std::string_view section, std::string_view key, History history) {
    return change([&](ProfileModel& m) { return m.deleteSetting(section, key, history); });
}

EditOutcome ProfileHandle::deleteSection(std::string_view section, History history) {
    return change([&](ProfileModel& m) { return m.deleteSection(section, history); });
}

EditOutcome ProfileHandle::restoreSetting(std::string_view section, std::string_view key, History history) {
    return change([&](ProfileModel& m) { return m.restoreSetting(section, key, history); });
}

EditOutcome ProfileHandle::restoreSection(std::string_view section, History history) {
    return change([&](ProfileModel& m) { return m.restoreSection(section, history); });
}

EditOutcome ProfileHandle::renameSetting(std::string_view section, std::string_view key,
                                         std::string_view newKey, History history) {
    return change([&](ProfileModel& m) { return m.renameSetting(section, key, newKey, history); });
}

EditOutcome ProfileHandle::renameSection(std::string_view section, std::string_view newName,
                                         History history) {
    return change([&](ProfileModel& m) { return m.renameSection(section, newName, history); });
}

EditOutcome ProfileHandle::addSection(std::string_view section, History history) {
    return change([&](ProfileModel& m) { return m.addSection(section, history); });
}

EditOutcome ProfileHandle::replaceSection(std::string_view section, std::optional<std::string_view> text,
                                          History history) {
    return change([&](ProfileModel& m) { return m.replaceSection(section, text, history); });
}

EditOutcome ProfileHandle::moveSection(std::string_view section, std::size_t from, std::size_t to,
                                       History history) {
    return change([&](ProfileModel& m) { return m.moveSection(section, from, to, history); });
}

EditOutcome ProfileHandle::moveSetting(std::string_view section, std::string_view key, std::size_t from,
                                       std::size_t to, History history) {
    return change([&](ProfileModel& m) { return m.moveSetting(section, key, from, to, history); });
}

EditOutcome ProfileHandle::appendLine(std::string_view section, std::string_view line, History history) {
    return change([&](ProfileModel& m) { return m.appendLine(section, line, history); });
}

EditOutcome ProfileHandle::deleteDuplicates(std::string_view section, std::optional<std::string_view> key,
                                            History history) {
    return change([&](ProfileModel& m) { return m.deleteDuplicates(section, key, history); });
}

bool ProfileHandle::changed() const { return isOpen() && open_->file->changed(); }

bool ProfileHandle::writePending() const { return isOpen() && open_->file->writePending(); }

// The load's result is discarded and setChanged is not called, so changed() keeps its value.
void ProfileHandle::reloadAsWritten() {
    if (!isOpen()) return;
    ProfileModel& model = open_->file->model();
    static_cast<void>(model.load(model.text()));
}

WriteResult ProfileHandle::write() {
    if (!isOpen()) {
        WriteResult result;
        result.outcome = WriteOutcome::Failed;
        result.error = EBADF;
        return result;
    }
    WriteResult result = open_->file->write();
    // On success the store drops the OpenProfile, so this handle and every copy of it close; on
    // failure the entry stays in open_ with its changes for the next write.
    if (result.ok()) forget();
    return result;
}

void ProfileHandle::forget() {
    // drop erases the store's reference, but open_ here still holds its own, so the OpenProfile
    // outlives the call and every copy sees its null store.
    if (isOpen()) open_->store->drop(open_.get());
}

// ---------------------------------------------------------------------------
// The store

ProfileStore::ProfileStore() = default;
// Handles that outlive the store find a null store pointer rather than a dangling one.
ProfileStore::~ProfileStore() { forgetAll(); }

// Spellings that differ in case, separators or relative form meet the same
// model; on a file system that tells case apart, two files that both exist are
// never taken for one.
std::shared_ptr<OpenProfile> ProfileStore::lookUp(std::string_view path) const {
    // With no path, or nothing open, identify and its disk lookup are skipped.
    if (path.empty() || open_.empty()) return nullptr;
    const PathIdentity id = identify(path);
    for (const auto& open : open_) {
        // With both identities known, "/p/A.ini" and "/p/a.ini" match only when device and inode
        // agree; when either is unknown, the ASCII case-insensitive comparison of the absolute
        // spellings decides.
        const bool bothKnown = id.identity.known && open->identity.known;
        if (sameFile(id.identity, open->identity)) return open;
        if (open->exact == id.exact) return open;
        if (!bothKnown && lowerAscii(open->exact) == lowerAscii(id.exact)) return open;
    }
    return nullptr;
}

ProfileHandle ProfileStore::open(std::string_view path) {
    if (path.empty()) return {};
    // An open file is shared, not read again, so its unwritten changes are kept.
    if (auto open = lookUp(path)) return ProfileHandle(std::move(open));
    auto file = std::make_unique<DCpfile>(path);
    // An unreadable file is not recorded, so a later open of the same path tries the read again.
    if (file->errorState() != DCfile::kUsable) return {};
    // The identity stored is the one seen now, after the read succeeded.
    PathIdentity id = identify(path);
    auto open =
        std::make_shared<OpenProfile>(OpenProfile{this, std::move(id.exact), id.identity, std::move(file)});
    open_.push_back(open);
    return ProfileHandle(std::move(open));
}

// A null pointer from lookUp gives a closed handle.
ProfileHandle ProfileStore::find(std::string_view path) const { return ProfileHandle(lookUp(path)); }

// Matches by address; a pointer not in open_ is ignored. Store is cleared and the file released
// before the entry is erased, so anyone still holding the shared pointer sees a closed handle.
void ProfileStore::drop(const OpenProfile* open) {
    for (auto it = open_.begin(); it != open_.end(); ++it) {
        if (it->get() != open) continue;
        (*it)->store = nullptr;
        (*it)->file.reset();
        open_.erase(it);
        return;
    }
}

// Closes every handle given out, as drop does for one, then empties the list.
void ProfileStore::forgetAll() {
    for (const auto& open : open_) {
        open->store = nullptr;
        open->file.reset();
    }
    open_.clear();
}

bool ProfileStore::hasWritePending() const {
    // Every entry in open_ holds a file, since file is reset only as the entry leaves the list.
    for (const auto& open : open_)
        if (open->file->writePending()) return true;
    return false;
}

}  // namespace dudaz
