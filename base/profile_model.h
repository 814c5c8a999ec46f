#pragma once
// The in-memory form of one ini file, as the updater changes it.
//
// The model keeps the file's bytes in one buffer and refers to lines by
// offset and length; only texts the program adds or changes are stored apart.
// Each text knows whether it is the rest of a section head, the rest of a
// setting line or an ordinary line.
//
// Lines a change does not touch are written back byte for byte: their line
// ends, and the blanks between a key and its '=', are kept. A line the
// program writes ends like the file's first line (CR LF when the file has no
// line end at all). The first line of a file is never a section head or a
// setting, as for the reader, so that the updater never writes where the
// reader cannot look.

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace dudaz {

/// What a change of the model did.
enum class [[nodiscard]] EditOutcome : unsigned char{
    Updated,    // something there was changed
    Inserted,   // something was added
    Unchanged,  // it was so already; nothing to write
    NotFound,   // what it names is missing; nothing changed
    Refused,    // a name or position is unusable; nothing changed
};

/// True when the change is in the model (Updated, Inserted, Unchanged).
constexpr bool succeeded(EditOutcome outcome) {
    return outcome == EditOutcome::Updated || outcome == EditOutcome::Inserted ||
           outcome == EditOutcome::Unchanged;
}

/// "updated", "inserted", ...
const char* outcomeName(EditOutcome outcome);

/// Sections, settings and the blocks of lines attached to them. Names compare
/// without regard to ASCII case. Operations that place the history comment
/// take it as an argument (none when the comment is off).
class ProfileModel {
public:
    using History = std::optional<std::string_view>;

    /// Builds the model from the whole content of a file; false (and an
    /// empty model) when the content is 2 GiB or larger.
    bool load(std::string bytes);
    /// The bytes the model writes, the sections named "end" moved last in
    /// their order.
    std::string text() const;
    /// The same bytes handed to `sink` in pieces; returns 0 or the first
    /// failure the sink returned.
    int writeText(const std::function<int(std::string_view)>& sink) const;
    /// Number of sections, the opening part of the file not counted.
    std::size_t sectionCount() const { return sections_.size() - 1; }
    /// The bytes the model was loaded from.
    std::string_view original() const { return buffer_; }
    /// The line end of lines the program writes.
    std::string_view lineEnd() const { return lineEnd_; }

    // Reading. Missing sections give the empty result or the default.
    std::vector<std::string> sectionNames() const;
    std::vector<std::string> keyNames(std::string_view section) const;
    /// Every section name in the model's order (deleted ones and "end"
    /// included), or with a section every entry key of its first section
    /// (deleted keys, empty values and duplicates included): the names at
    /// the positions moveSection and moveSetting take.
    std::vector<std::string> entryNames(std::optional<std::string_view> section) const;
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

    // Changing. Each operation says what it did (see EditOutcome); Refused
    // and NotFound change nothing. A name is unusable when it would not read
    // back as the same name: a line break, a ']' in a section name, a '=' in a
    // key or a key beginning with '['. A history comment is cut at its first
    // line break, and an empty one places nothing.

    /// Sets the value of the first setting `key` of the first section
    /// `section` (the blanks before its '=' kept): Updated. A missing setting
    /// is added at the end of the section, a missing section at the end of
    /// the file with the setting: Inserted. Leading '=' of the value are
    /// dropped; a value of one blank is written "K= ", an empty one "K=".
    EditOutcome setValue(std::string_view section, std::string_view key, std::string_view value,
                         History history);
    /// Marks the setting deleted (";=Key"): Updated. A missing setting (or
    /// section) is written with a blank value ("Key= "), as the updater has
    /// always done: Inserted.
    EditOutcome deleteSetting(std::string_view section, std::string_view key, History history);
    /// Marks the first section of that name deleted ("[;Name]"): Updated. A
    /// missing section is added empty, as the updater has always done: Inserted.
    EditOutcome deleteSection(std::string_view section, History history);
    /// Adds an empty section at the end: Inserted. A section of that name is
    /// there already: the history comment goes above its head (Updated), or
    /// without one nothing changes (Unchanged).
    EditOutcome addSection(std::string_view section, History history);
    /// Appends a line to the lines right below the section's head: Inserted.
    /// A missing section is added with the line (the history comment above
    /// the line); an existing one gets no comment.
    EditOutcome appendLine(std::string_view section, std::string_view line, History history);
    /// Replaces the content of the first section of that name with the text
    /// (Updated), or adds the section at the end (Inserted); no text leaves the
    /// section empty. Sections the text names go around it in the text's order.
    EditOutcome replaceSection(std::string_view section, std::optional<std::string_view> text,
                               History history);
    /// Moves a section between positions (0 = first section, counted as
    /// entryNames(nullopt) lists them): Updated; Unchanged for equal
    /// positions. Refused when it is not at `from` or a position is out of range.
    EditOutcome moveSection(std::string_view section, std::size_t from, std::size_t to, History history);
    /// Moves a setting within its section (0 = first entry, counted as
    /// entryNames(section) lists them); as moveSection.
    EditOutcome moveSetting(std::string_view section, std::string_view key, std::size_t from, std::size_t to,
                            History history);
    EditOutcome renameSection(std::string_view section, std::string_view newName, History history);
    EditOutcome renameSetting(std::string_view section, std::string_view key, std::string_view newKey,
                              History history);
    /// Restores the deleted section `section` (";Name"); Refused for a name
    /// without the mark.
    EditOutcome restoreSection(std::string_view section, History history);
    /// Restores the deleted setting `key` (";=Key"); Refused for a key
    /// without the mark or one that would not read back restored.
    EditOutcome restoreSetting(std::string_view section, std::string_view key, History history);
    /// Marks every later setting `key` of the first section (or, without a
    /// key, every later section of that name) deleted: Updated; Unchanged
    /// when there is none. NotFound when a key is given and the section is missing.
    EditOutcome deleteDuplicates(std::string_view section, std::optional<std::string_view> key,
                                 History history);

private:
    static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
    static constexpr std::uint32_t kOwnedBit = 0x80000000u;
    // A text's line end is the file's own (see lineEnd()).
    static constexpr std::uint8_t kFileEnd = 0xFF;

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
        // Bytes of the line end that follow the span in the buffer, or kFileEnd.
        std::uint8_t end = kFileEnd;
        // A carriage return before a head or setting line (one that directly
        // followed the previous line feed).
        bool leadingCr = false;
    };
    struct Block {
        std::uint32_t first = kNone;
        std::uint32_t last = kNone;
    };
    struct Entry {
        Span key;
        // Its setting text begins with the blanks between the key and its
        // '=', written back as they were.
        Block block;
    };
    struct Section {
        Span name;
        Block head;
        std::vector<Entry> entries;
    };
    struct Parser;
    class Writer;

    std::string_view view(Span span) const;
    /// The value of a setting text: what follows its '='.
    std::string_view settingValue(Span span) const;
    Span own(std::string_view text);
    std::uint32_t newText(Span span, Kind kind, std::uint8_t end = kFileEnd);
    void append(Block& block, std::uint32_t text);
    void appendBlock(Block& block, Block& moved);
    void insertBefore(Block& block, Kind kind, std::string_view text);
    static History oneLine(History history);
    void placeHistory(Block& block, Kind before, History history);
    Section newSection(std::string_view name);
    void addSetting(Section& section, std::string_view key, std::string_view setting, History history);
    EditOutcome putSetting(std::string_view section, std::string_view key,
                           std::optional<std::string_view> value, History history);
    void writeBlock(Writer& out, const Block& block, std::string_view name) const;
    std::vector<std::size_t> writingOrder() const;
    void sectionLines(std::string& out, const Section& section, std::string_view headName,
                      std::string_view headPrefix) const;
    Section* findSection(std::string_view name);
    const Section* findSection(std::string_view name) const;
    Entry* findEntry(Section& section, std::string_view key) const;
    std::vector<Section> parseText(std::string_view text, std::optional<std::string_view> ownHead,
                                   const std::vector<std::string>& ownAbove);
    // The look-up table of first sections by name, rebuilt when names or
    // places change and extended when a section is appended.
    void dropIndex() { index_.clear(); }
    void buildIndex() const;
    void indexAppended(std::size_t at) const;

    std::string buffer_;
    std::string owned_;
    std::string_view lineEnd_ = "\r\n";
    std::vector<Text> texts_;
    std::vector<Section> sections_{Section{}};
    mutable std::vector<std::uint32_t> index_;  // open addressing: section number, 0 for a free slot
    mutable std::size_t indexed_ = 0;           // sections entered into the index
};

}  // namespace dudaz
