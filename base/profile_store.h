#pragma once
// The files an editor has open in the updater. Whoever edits owns a store:
// several changes to one file are applied to one model, and a write puts the
// file on disk once. Different spellings of one file (case, separators,
// relative or absolute, links) meet the same model.
//
// The store opens a file once and hands back a handle; the file is known by
// its handle from then on, and every change and read goes through it:
//
//   ProfileStore store;
//   ProfileHandle file = store.open(path);          // closed when unreadable
//   if (!file) ...
//   if (!succeeded(file.setValue("S", "Key", "1"))) ...
//   const WriteResult written = file.write();       // the store forgets the file when it is on disk
//
// Every change is applied to the model, also while an earlier write of the
// file waits for its retry; it goes out with the next write. Whether to go on
// changing a file whose write failed is the caller's decision (writePending).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/profile_file.h"

namespace dudaz {

class ProfileStore;
struct OpenProfile;

/// One file open in a store. A small value: copies name the same file. A
/// handle is closed when the file could not be read, and once the store has
/// forgotten the file (written, forgotten, or the store is gone); a closed
/// handle reads as an empty file and every change is Refused.
class ProfileHandle {
public:
    /// The comment line placed above the line a change writes; none for no comment.
    using History = ProfileModel::History;

    ProfileHandle() = default;

    bool isOpen() const;
    explicit operator bool() const { return isOpen(); }
    /// The path as opened (environment references replaced); empty when closed.
    const std::string& path() const;
    /// The model with the changes made so far.
    const ProfileModel& model() const;

    // Reading; see ProfileModel.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    std::optional<std::string> sectionText(std::string_view section) const;
    std::string allSectionsText(std::string_view section) const;
    std::vector<std::string> allValues(std::string_view section, std::string_view key) const;
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;
    std::vector<std::string> entryNames(std::optional<std::string_view> section) const;

    // Changing; see ProfileModel for what each does and says. A change that
    // is Updated or Inserted makes the file one to write.
    EditOutcome setValue(std::string_view section, std::string_view key, std::string_view value,
                         History history = {});
    EditOutcome deleteSetting(std::string_view section, std::string_view key, History history = {});
    EditOutcome deleteSection(std::string_view section, History history = {});
    EditOutcome restoreSetting(std::string_view section, std::string_view key, History history = {});
    EditOutcome restoreSection(std::string_view section, History history = {});
    EditOutcome renameSetting(std::string_view section, std::string_view key, std::string_view newKey,
                              History history = {});
    EditOutcome renameSection(std::string_view section, std::string_view newName, History history = {});
    EditOutcome addSection(std::string_view section, History history = {});
    EditOutcome replaceSection(std::string_view section, std::optional<std::string_view> text,
                               History history = {});
    EditOutcome moveSection(std::string_view section, std::size_t from, std::size_t to, History history = {});
    EditOutcome moveSetting(std::string_view section, std::string_view key, std::size_t from, std::size_t to,
                            History history = {});
    EditOutcome appendLine(std::string_view section, std::string_view line, History history = {});
    EditOutcome deleteDuplicates(std::string_view section, std::optional<std::string_view> key,
                                 History history = {});

    /// A change was made that is not on disk yet.
    bool changed() const;
    /// True while the file's last write failed.
    bool writePending() const;
    /// Loads the model afresh from the bytes it would write, as a write and
    /// a fresh read would leave it, without writing; the file stays changed.
    /// For showing what a series of changes written one by one comes to.
    void reloadAsWritten();

    /// Writes the file when it changed. When the file holds every change
    /// (Written or Unchanged) the store forgets it and the handle closes; on
    /// failure the file stays open with its changes and the next write tries
    /// again. A closed handle gives Failed (EBADF).
    WriteResult write();
    /// Forgets the file and every change not written; the handle closes.
    void forget();

    /// The same open file.
    friend bool operator==(const ProfileHandle& a, const ProfileHandle& b) { return a.open_ == b.open_; }

private:
    friend class ProfileStore;
    explicit ProfileHandle(std::shared_ptr<OpenProfile> open) : open_(std::move(open)) {}
    template <typename Change>
    EditOutcome change(Change&& apply);

    std::shared_ptr<OpenProfile> open_;
};

class ProfileStore {
public:
    ProfileStore();
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    /// The file of the path, read now when it is not open yet; a closed
    /// handle when it cannot be read (missing, not a regular file, no ini text).
    ProfileHandle open(std::string_view path);
    /// The file of the path when it is open; a closed handle otherwise. Never reads.
    ProfileHandle find(std::string_view path) const;

    /// Forgets every file.
    void forgetAll();
    /// True while some file's write is pending.
    bool hasWritePending() const;

private:
    friend class ProfileHandle;
    std::shared_ptr<OpenProfile> lookUp(std::string_view path) const;
    void drop(const OpenProfile* open);

    std::vector<std::shared_ptr<OpenProfile>> open_;
};

}  // namespace dudaz
