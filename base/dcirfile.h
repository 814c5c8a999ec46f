#pragma once
// The chained ini reader: one ini file in memory, indexed once, with an
// optional next reader that every look-up asks first. A chain of readers thus
// answers with the setting of highest precedence.
//
// Syntax: lines end with LF (a CR before it is not part of the line, a CR
// right after it belongs to the line break). A line beginning with '[' is a
// section head, its name running to the first ']'. A key line begins with a
// letter, digit, byte >= 128 or punctuation other than ';' and '['; nextKey
// also yields ";=" lines. A leading '\' on a key line is dropped. The first
// line of the file, which no line break precedes, is never a head or a key.

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/dcfile.h"
#include "base/dclist.h"

namespace dudaz {

struct DCchainLists;  // defined by the chain layer; readers only point at it

class DCirfile : public DCrfile {
public:
    /// A section head of this file: its name in the loaded text and its line
    /// number (1 = first line).
    struct Head {
        std::string_view name;
        int line = 0;
        std::size_t index = 0;  // among this reader's heads, for selectHead
    };

    /// Opens and loads the file; while an open text stands for it on this
    /// thread (base/open_texts.h), loads that text instead. Failure shows in the error state: 1 when it
    /// cannot be opened or is not a regular file, 3 when it is empty or could
    /// not be read whole (what was read is still used), or is 4 GiB or larger
    /// or too large for the memory at hand (nothing is loaded then).
    explicit DCirfile(std::string_view path);
    /// Loads `text` as the content of the file at `path`, which is not opened
    /// again: for a file whose bytes were read already. The error state and
    /// every look-up are as if the file had been read with these bytes.
    DCirfile(std::string_view path, std::string_view text);
    ~DCirfile() override;

    /// 0 when the next reader chain reports 0, else this file's own state:
    /// a chain is usable when any of its files is.
    int errorState() const override;
    /// Closes the next reader chain, then this file. The loaded content stays
    /// and look-ups keep working.
    void close() override;

    /// The reader consulted before this one (not owned; may be null).
    void setNextReader(DCirfile* next) { next_ = next; }
    DCirfile* nextReader() const { return next_; }

    /// Makes the name the current section of this reader and every reader
    /// after it, and resets key iteration. True when this file or a reader
    /// after it has a head of that name (the first head of a name only).
    /// False for a null name.
    bool findSection(std::optional<std::string_view> name);
    /// Makes a head of this reader (from sectionHeads) the current section
    /// and resets key iteration, as findSection with its name does when the
    /// head is the first of its name. A reader with a next reader asks the
    /// chain with findSection. False for a head this reader does not have.
    bool selectHead(const Head& head);
    /// Makes the next key line of the current section the current key: the
    /// readers after this one first, then this file. False when none is left.
    bool nextKey();
    /// Makes the first key line of the current section that matches the name
    /// (see keyMatches) the current key, asking the readers after this one
    /// first. False for a null or empty name or no match.
    bool findKey(std::optional<std::string_view> name);

    /// Line number (1 = first line) of the current key line in the file
    /// holding it; 0 without a current key.
    int keyLineNumber() const;

    /// Copy of the current key's name text; nullopt without a current key.
    std::optional<std::string> keyText() const;
    /// Copy of the current key's value; nullopt when there is no key or value.
    std::optional<std::string> valueText() const;
    /// The current key's name and value in the loaded text, for readers that
    /// walk thousands of keys and keep few: no copy. Valid while the file
    /// holding the key lives. nullopt / empty as keyText / valueText.
    std::optional<std::string_view> keyView() const;
    std::string_view valueView() const;
    /// The value made absolute against the directory of the file holding the
    /// key when it is a relative path and not a URL (path arithmetic; the
    /// current directory is never changed); nullopt without a value.
    std::optional<std::string> valuePath() const;
    /// The value as a decimal integer (leading blanks, sign, digits); 0 when
    /// there is no value or no digits.
    long valueLong() const;
    /// True for a start of "yes" or "true" (ignoring case) or a leading "1";
    /// false otherwise and without a value.
    bool valueBool() const;
    /// The words of the value (separated by commas, blanks, tabs); nullopt
    /// without a value, empty when it holds only separators.
    std::optional<std::vector<std::string>> valueWords() const;
    /// Starts word iteration; false without a value.
    bool firstWord();
    /// The next word; nullopt at the end (the iteration is then over).
    std::optional<std::string> nextWord();

    /// The names of all section heads of this file only, in file order,
    /// numbered 1, 2, ...; null when the file has none.
    std::unique_ptr<DCnamelist> sectionNames() const;

    /// The heads sectionNames lists, in the same order, without copying the
    /// names: valid while this reader lives.
    std::vector<Head> sectionHeads() const;

    bool loaded() const { return loaded_; }
    /// The reader whose file holds the current key (this or one after it).
    const DCirfile* keyOwner() const;
    /// The current section name as given to findSection; nullopt before.
    const std::optional<std::string>& sectionName() const { return section_; }
    /// True when this file itself has the current section.
    bool hasSectionHere() const { return headHere_.has_value(); }
    /// Size of the loaded content in bytes.
    std::size_t contentLength() const { return length_; }

    /// The key-name match used by findKey: `line` is a key line (without a
    /// dropped '\'), bounded by its end. Letters compare ignoring ASCII case;
    /// runs of blanks are skipped; '*' in the line stands for one or more name
    /// characters, or for the rest when '=' follows; '?' for one or none at
    /// the end.
    static bool keyMatches(std::string_view line, std::string_view name);

    // Chain fields, filled by the chain layer. The lists are shared: a
    // chain's head receives the start's lists.
    std::shared_ptr<DCchainLists> chainLists;
    std::optional<std::string> scope;
    bool endMark = false;

private:
    using Pos = std::uint32_t;

    DCirfile(std::string_view path, std::shared_ptr<const std::string> openText);
    void load();
    /// Copies the text into buffer_ and indexes it.
    void take(std::string_view text);
    /// Makes buffer_ hold `size` bytes, the two added ones and a padding;
    /// false (and the error state set) when there is no room.
    bool allocate(std::size_t size);
    /// Where indexing stands while the text comes in.
    struct Scan {
        std::size_t done = 0;    // bytes indexed
        std::uint32_t line = 1;  // number of the line holding byte `done`
        bool nul = false;        // a NUL byte was seen
    };
    /// Fills buffer_ with up to `wanted` bytes from `read` (which returns
    /// how many it gave; fewer than asked ends the text) and indexes them as
    /// they come: heads, line numbers, NUL bytes and byte order marks.
    /// Returns how many bytes were read.
    std::size_t readAndIndex(std::size_t wanted, const std::function<std::size_t(char*, std::size_t)>& read);
    /// Indexes the bytes of buffer_ up to `to`; the two bytes after `to` are there.
    void indexUpTo(Scan& scan, std::size_t to);
    /// The LF that ends line `line` (1 = first), the added one for the last.
    Pos endOfLine(std::uint32_t line) const;
    /// The start of the line after line `line`, which has an LF: after a CR
    /// directly following that LF.
    Pos startAfter(std::uint32_t line) const;
    void takeKey(Pos lineStart, Pos lineEnd);
    void clearKey();
    /// Index in sectionStarts_ of the first head of the name.
    std::optional<std::size_t> findHead(std::string_view name) const;
    void buildHeadIndex() const;
    /// This reader and the readers after it, in the order they are linked.
    const std::vector<DCirfile*>& walk() const;
    /// Index in `readers` of the last one a key look-up reaches.
    static std::size_t deepestAsked(const std::vector<DCirfile*>& readers);
    /// The key look-ups in this file alone.
    bool nextKeyHere();
    bool findKeyHere(std::string_view wanted);

    std::unique_ptr<char[]> buffer_;  // content, an added LF, a zero byte, zero padding
    std::size_t length_ = 0;          // content length without the two added bytes
    bool loaded_ = false;
    std::vector<Pos> sectionStarts_;           // just after the '[' of every head, in file order
    std::vector<std::uint32_t> sectionLines_;  // line number of every head, same order
    std::vector<Pos> lineFeeds_;               // every LF of the content, in order: line n ends at [n - 1]
    // Open addressing over sectionStarts_: the upper half of a slot holds the
    // name's hash, to pass other names without reading their text; the lower
    // half the head's index + 1 (0: free).
    mutable std::vector<std::uint64_t> headIndex_;
    mutable std::vector<std::uint32_t> headKeyLength_;  // per head: length up to ']' on its line
    mutable bool headIndexBuilt_ = false;
    mutable bool headLookedUp_ = false;    // a file looked up once needs no index
    mutable bool visiting_ = false;        // marks a reader already on the walk
    mutable std::vector<DCirfile*> walk_;  // kept to spare an allocation per look-up

    DCirfile* next_ = nullptr;
    std::optional<std::string> section_;
    std::optional<Pos> headHere_;
    std::uint32_t headHereLine_ = 0;
    bool sectionFoundAfter_ = false;
    bool keyFromAfter_ = false;
    bool hasKey_ = false;
    Pos keyLine_ = 0;     // start of the current key line
    Pos keyLineEnd_ = 0;  // the LF that ends it
    std::uint32_t keyLineNumber_ = 0;
    Pos keyName_ = 0;  // start of the key name (after a dropped '\')
    Pos keyNameLength_ = 0;
    Pos value_ = 0;
    Pos valueLength_ = 0;  // 0: no value
    Pos word_ = 0;
    bool wordsActive_ = false;
};

}  // namespace dudaz
