#pragma once
// The ini file updater's classic entry points: free functions over one
// process-wide ProfileStore, with a process-wide history comment and the
// failure of the last flush. New code owns a ProfileStore instead and hands
// the history comment to each change.
//
// Texts handed out are whole: nothing is cut to a buffer size. Where the
// classic interface packed several results into one zero-separated buffer,
// these functions return a vector of strings or one text.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/profile_file.h"
#include "base/profile_model.h"
#include "base/profile_store.h"

namespace dudaz {

/// The store behind the free functions.
ProfileStore& sharedProfileStore();

/// Reads a setting. With an empty key: the text of the first section of that
/// name (lines ended by LF), or `defaultValue` when it is missing. Otherwise
/// the text after the setting's '=', or `defaultValue` when the section or
/// key is missing. nullopt when the file cannot be read.
std::optional<std::string> readSetting(std::string_view section, std::string_view key,
                                       std::string_view defaultValue, std::string_view path);
/// Lists: section null -> all section names; otherwise the key names of the
/// first section of that name (empty when it is missing). Names that are
/// empty or begin with ';' (deleted) are left out. nullopt when the file
/// cannot be read.
std::optional<std::vector<std::string>> readSettingNames(std::optional<std::string_view> section,
                                                         std::string_view path);
/// The text of every section of that name, one after another, the heads of
/// the later ones written as ";[Name]"; "" when there is none; nullopt when
/// the file cannot be read.
std::optional<std::string> readSection(std::string_view section, std::string_view path);
/// The values of every setting of that key in the first section of that
/// name; empty when missing; nullopt when the file cannot be read.
std::optional<std::vector<std::string>> readSection(std::string_view section, std::string_view key,
                                                    std::string_view path);

/// Adds, changes or deletes a setting, adds or deletes a section, or adds a
/// line to a section. False when the file cannot be read or a name is
/// unusable. A change made while a write of the file is pending is applied
/// and goes out with the next flush.
bool updateSetting(std::string_view section, std::optional<std::string_view> key,
                   std::optional<std::string_view> value, std::string_view path);
/// Replaces the content of the first section of that name with the text (or
/// adds the section at the end). False when the file cannot be read.
bool replaceSection(std::string_view section, std::optional<std::string_view> text, std::string_view path);
/// Moves a section between positions (0 = first section). False when the file
/// cannot be read, the section is missing or is not at `from`.
bool moveSection(std::string_view section, std::size_t from, std::size_t to, std::string_view path);
/// Moves a setting within its section (0 = first setting). False as moveSection.
bool moveSetting(std::string_view section, std::string_view key, std::size_t from, std::size_t to,
                 std::string_view path);
/// False when the file cannot be read or the section is missing.
bool renameSection(std::string_view section, std::string_view newName, std::string_view path);
/// False when the file cannot be read or the section or setting is missing.
bool renameSetting(std::string_view section, std::string_view key, std::string_view newKey,
                   std::string_view path);
/// Restores the deleted setting `key` (";=Key") or, without a key, the deleted
/// section `section` (";Name"). False when the names are not deleted ones,
/// nothing is found or the file cannot be read.
bool restoreEntry(std::string_view section, std::optional<std::string_view> key, std::string_view path);
/// Marks every later duplicate as deleted. False when the file cannot be read
/// or, with a key, the section is missing.
bool deleteDuplicates(std::string_view section, std::optional<std::string_view> key, std::string_view path);

/// Writes the file when its model changed and forgets the model. False when
/// the file was not open or could not be written or replaced: the model then
/// stays open with its changes, and the next flush retries.
bool flushProfile(std::string_view path);
/// The comment line placed above each following change until a successful
/// write; nullopt or an empty text switches it off. A text with a line break
/// is cut at the break, so the comment stays one line.
void setHistoryComment(std::optional<std::string_view> text);
/// The current history comment, if any.
std::optional<std::string> historyComment();

/// The failure of the last flush that could not replace its file: errno, 0 when none.
int lastFlushError();
/// The whole outcome of the last failed flush; nullopt when none.
std::optional<FlushResult> lastFlushFailure();
/// True while some file's write is pending after a failed flush.
bool hasWritePending();
/// True while the write of this file is pending after a failed flush.
bool writePending(std::string_view path);
/// The target and ".new" paths of the last failed flush; nullopt when none
/// (no ".new" path when no ".new" file could be written).
std::optional<std::string> failedProfilePath();
std::optional<std::string> pendingNewPath();

/// Test hook: forget every open model and the failure state, as at process start.
void resetProfiles();

}  // namespace dudaz
