#pragma once
// The ini file updater. A file is read once into a profile model that keeps
// every line in order and attaches comments and blank lines to the section or
// setting they belong to; changes are applied to the model and the file is
// written back once, through its ".new" file, when the caller flushes it.
//
// The model keeps the file's bytes in one buffer and refers to lines by
// offset and length; only texts the program adds or changes are stored apart.
// Each text knows whether it is the rest of a section head, the rest of a
// setting line or an ordinary line, so an ordinary line is written back
// exactly as it was read, whatever its first character.
//
// Texts handed out are whole: nothing is cut to a buffer size. Where the
// classic interface packed several results into one zero-separated buffer,
// these functions return a vector of strings or one text.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dcfile.h"

namespace dudaz {

/// The in-memory form of one ini file: sections, settings and the blocks of
/// lines attached to them. Names compare without regard to ASCII case.
/// Operations that place the history comment take it as an argument (none
/// when the comment is off).
class ProfileModel {
public:
    using History = std::optional<std::string_view>;

    /// Builds the model from the whole content of a file; false (and an
    /// empty model) when the content is 2 GiB or larger.
    bool load(std::string bytes);
    /// The bytes the model writes: every line ended by CR LF, the sections
    /// named "end" moved last in their order.
    std::string text() const;
    /// The same bytes handed to `sink` in pieces; returns 0 or the first
    /// failure the sink returned.
    int writeText(const std::function<int(std::string_view)>& sink) const;
    /// Number of sections, the opening part of the file not counted.
    std::size_t sectionCount() const { return sections_.size() - 1; }

    // Reading. Missing sections give the empty result or the default.
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;
    /// The text of the first section of that name (lines ended by LF), or
    /// nullopt when there is none.
    std::optional<std::string> sectionText(std::string_view section) const;
    /// The value after the '=' of the first setting of that key, "" without
    /// one; nullopt when the section or the key is missing.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    /// The text of every section of that name, later heads written as ";[".
    std::string allSectionsText(std::string_view section) const;
    /// The values of every setting of that key in the first such section.
    std::vector<std::string> allValues(std::string_view section, std::string_view key) const;

    // Changing. Each returns false and changes nothing when what it names is
    // missing or a name is unusable (a line break, a ']' in a section name,
    // a '=' in a key).
    bool updateSetting(std::string_view section, std::optional<std::string_view> key,
                       std::optional<std::string_view> value, History history);
    bool replaceSection(std::string_view section, std::optional<std::string_view> text,
                        History history);
    bool moveSection(std::string_view section, std::size_t from, std::size_t to, History history);
    bool moveSetting(std::string_view section, std::string_view key, std::size_t from,
                     std::size_t to, History history);
    bool renameSection(std::string_view section, std::string_view newName, History history);
    bool renameSetting(std::string_view section, std::string_view key, std::string_view newKey,
                       History history);
    bool restoreEntry(std::string_view section, std::optional<std::string_view> key,
                      History history);
    /// Returns false when a key is given and the section is missing; `marked`
    /// tells whether anything was marked.
    bool deleteDuplicates(std::string_view section, std::optional<std::string_view> key,
                          History history, bool& marked);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kOwnedBit = 0x80000000u;

    // A piece of text: in the file buffer, or (owned bit set in `size`) in
    // the store of texts the program made.
    struct Span {
        std::uint32_t offset = 0;
        std::uint32_t size = 0;
    };
    enum class Kind : std::uint8_t { Line, Head, Setting };
    struct Text {
        Span span;
        std::uint32_t next = kNone;
        Kind kind = Kind::Line;
    };
    struct Block {
        std::uint32_t first = kNone;
        std::uint32_t last = kNone;
    };
    struct Entry {
        Span key;
        Block block;
    };
    struct Section {
        Span name;
        Block head;
        std::vector<Entry> entries;
    };
    struct Parser;

    std::string_view view(Span span) const;
    Span own(std::string_view text);
    std::uint32_t newText(Span span, Kind kind);
    void append(Block& block, std::uint32_t text);
    void appendBlock(Block& block, Block& moved);
    void insertBefore(Block& block, Kind kind, std::string_view text);
    void placeHistory(Block& block, Kind before, History history);
    void writeBlock(std::string& out, const Block& block, std::string_view name) const;
    std::size_t blockSize(const Block& block, std::size_t nameSize) const;
    std::vector<std::size_t> writingOrder() const;
    void sectionLines(std::string& out, const Section& section, std::string_view headName,
                      std::string_view headPrefix) const;
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    static Entry* findEntry(Section& section, std::string_view key, const ProfileModel& model);
    std::vector<Section> parseText(std::string_view text);

    std::string buffer_;
    std::string owned_;
    std::vector<Text> texts_;
    std::vector<Section> sections_{Section{}};
};

/// One open ini file of the updater: the model of its content and the state
/// of its write-back.
class DCpfile : public DCrfile {
public:
    /// Opens and reads the file; errorState() is 1 when it could not be
    /// opened or is not a regular file, 3 when it could not be read whole or
    /// is 2 GiB or larger (the model is then empty and must not be used).
    explicit DCpfile(std::string_view path);

    /// The path as opened (environment references replaced).
    const std::string& targetPath() const { return targetPath_; }
    ProfileModel& model() { return model_; }
    const ProfileModel& model() const { return model_; }

    bool changed() const { return changed_; }
    void setChanged() { changed_ = true; }
    /// A change made while a write is pending: the ".new" file no longer
    /// holds every change and is written again by the next flush.
    void markChangedAfterNewFile()
    {
        changed_ = true;
        newFileComplete_ = false;
    }
    /// True when the changes are not on disk yet after a flush failed.
    bool writePending() const { return writePending_; }
    /// True when the ".new" file holds every change and only the replacement
    /// is still to be done.
    bool newFileComplete() const { return newFileComplete_; }
    const std::string& newPath() const { return newPath_; }

    /// Writes the model when it changed: the ".new" file first (unless it is
    /// already complete), then the replacement. Returns 0 or the errno of the
    /// failure; on failure the write stays pending and the next call retries
    /// what is left.
    int write();

private:
    std::string targetPath_;
    std::string writePath_;
    std::string newPath_;
    ProfileModel model_;
    bool changed_ = false;
    bool writePending_ = false;
    bool newFileComplete_ = false;
    // The ".new" file as written, to notice when it is no longer ours.
    std::uint64_t newDevice_ = 0;
    std::uint64_t newInode_ = 0;
    std::int64_t newSize_ = -1;
};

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
/// unusable. True without doing anything while a write of the file is pending.
bool updateSetting(std::string_view section, std::optional<std::string_view> key,
                   std::optional<std::string_view> value, std::string_view path);
/// Replaces the content of the first section of that name with the text (or
/// adds the section at the end). False when the file cannot be read.
bool replaceSection(std::string_view section, std::optional<std::string_view> text,
                    std::string_view path);
/// Moves a section between positions (0 = first section). False when the file
/// cannot be read, the section is missing or is not at `from`.
bool moveSection(std::string_view section, std::size_t from, std::size_t to,
                 std::string_view path);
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
bool restoreEntry(std::string_view section, std::optional<std::string_view> key,
                  std::string_view path);
/// Marks every later duplicate as deleted. False when the file cannot be read
/// or, with a key, the section is missing.
bool deleteDuplicates(std::string_view section, std::optional<std::string_view> key,
                      std::string_view path);

/// Writes the file when its model changed and forgets the model. False when
/// the file was not open or could not be written or replaced: the model then
/// stays open with its write pending, and the next flush retries.
bool flushProfile(std::string_view path);
/// The comment line placed above each following change until a successful
/// write; nullopt or an empty text switches it off. A text with a line break
/// is cut at the break, so the comment stays one line.
void setHistoryComment(std::optional<std::string_view> text);
/// The current history comment, if any.
std::optional<std::string> historyComment();

/// The failure of the last flush that could not replace its file: errno, 0 when none.
int lastFlushError();
/// True while some file's write is pending after a failed flush.
bool hasWritePending();
/// True while the write of this file is pending after a failed flush.
bool writePending(std::string_view path);
/// The target and ".new" paths of the last failed flush; nullopt when none.
std::optional<std::string> failedProfilePath();
std::optional<std::string> pendingNewPath();

/// Test hook: forget every open model and the failure state, as at process start.
void resetProfiles();

} // namespace dudaz
