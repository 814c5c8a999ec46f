#pragma once
// The files an editor has open in the updater. Whoever edits owns a store:
// several changes to one file are applied to one model, and flush() writes
// the file once. Different spellings of one file (case, separators, relative
// or absolute, links) meet the same model.
//
// Every change is applied to the model, also while an earlier write of the
// file waits for its retry; it goes out with the next flush. Whether to go on
// changing a file whose write failed is the caller's decision (writePending).

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/profile_file.h"

namespace dudaz {

class ProfileStore {
public:
    /// The comment line placed above the line a change writes; none for no comment.
    using History = ProfileModel::History;

    ProfileStore();
    ~ProfileStore();
    ProfileStore(const ProfileStore&) = delete;
    ProfileStore& operator=(const ProfileStore&) = delete;

    /// The open file of the path, read now when it is not open yet; null when
    /// it cannot be read (missing, not a regular file, no ini text).
    DCpfile* open(std::string_view path);
    bool isOpen(std::string_view path) const;

    // Reading the model (with the changes made so far). nullopt when the file
    // cannot be read. See ProfileModel for the results.
    std::optional<std::string> readSetting(std::string_view section, std::string_view key,
                                           std::string_view defaultValue, std::string_view path);
    std::optional<std::vector<std::string>> readSettingNames(std::optional<std::string_view> section,
                                                             std::string_view path);
    std::optional<std::string> readSection(std::string_view section, std::string_view path);
    /// The names at the positions of moveSection (no section) and
    /// moveSetting; see ProfileModel::entryNames.
    std::optional<std::vector<std::string>> readEntryNames(std::optional<std::string_view> section,
                                                           std::string_view path);
    std::optional<std::vector<std::string>> readSection(std::string_view section, std::string_view key,
                                                        std::string_view path);

    // Changes. False when the file cannot be read or the change cannot be
    // made (what it names is missing, a name is unusable); see ProfileModel.
    bool updateSetting(std::string_view section, std::optional<std::string_view> key,
                       std::optional<std::string_view> value, std::string_view path, History history = {});
    bool replaceSection(std::string_view section, std::optional<std::string_view> text, std::string_view path,
                        History history = {});
    bool moveSection(std::string_view section, std::size_t from, std::size_t to, std::string_view path,
                     History history = {});
    bool moveSetting(std::string_view section, std::string_view key, std::size_t from, std::size_t to,
                     std::string_view path, History history = {});
    bool renameSection(std::string_view section, std::string_view newName, std::string_view path,
                       History history = {});
    bool renameSetting(std::string_view section, std::string_view key, std::string_view newKey,
                       std::string_view path, History history = {});
    bool restoreEntry(std::string_view section, std::optional<std::string_view> key, std::string_view path,
                      History history = {});
    bool deleteDuplicates(std::string_view section, std::optional<std::string_view> key,
                          std::string_view path, History history = {});

    /// Writes the file when it changed, then forgets it. On failure the file
    /// stays open with its changes and the next flush tries again.
    FlushResult flush(std::string_view path);
    /// Forgets the file and every change not written.
    void forget(std::string_view path);
    /// Forgets every file.
    void forgetAll();
    /// True while the file's last write failed.
    bool writePending(std::string_view path) const;
    bool hasWritePending() const;

private:
    struct Open;
    std::vector<Open>::iterator find(std::string_view path);
    std::vector<Open>::const_iterator find(std::string_view path) const;
    template <typename Change>
    bool change(std::string_view path, Change&& apply);

    std::vector<Open> open_;
};

}  // namespace dudaz
