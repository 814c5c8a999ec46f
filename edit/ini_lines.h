#pragma once
// Where the heads and key lines of an ini file are, by line number and by
// byte offset in the text, and what each key line holds, scanned with the
// reader's syntax: lint reads the file references as the reader finds them
// (the category records carry the lines of everything else), and an editor
// needs the columns of names and values.
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "base/nocase.h"

namespace dudaz {

struct IniLines {
    struct Head {
        std::string name;
        int line = 0;
        std::size_t lineStart = 0;  // byte offset of the line (past a CR that belongs to the break before)
        std::size_t nameAt = 0;     // byte offset of the name, after '['
        std::size_t firstKey = 0;   // its keys are keys[firstKey, firstKey + keyCount)
        std::size_t keyCount = 0;
    };
    struct Key {
        std::size_t head = 0;    // index into heads
        std::string_view name;   // trimmed right, a leading '\' dropped; in text
        std::string_view value;  // in text
        int line = 0;
        std::size_t lineStart = 0;  // byte offset of the line, as for a head
        std::size_t nameAt = 0;     // byte offset of name: after a leading '\' (a deleted one keeps ";=")
        std::size_t valueAt = std::string_view::npos;  // byte offset after '='; npos without '='
    };
    // The scanned text, shared so that copies of the map keep the key views valid.
    std::shared_ptr<const std::string> text;
    std::vector<Head> heads;  // file order
    std::vector<Key> keys;    // file order; keys before the first head are left out
    // Head indexes by name, any case: a key is looked for among the keys of
    // its section's first head only.
    std::unordered_map<std::string, std::vector<std::size_t>, NoCaseHash, NoCaseEqual> headsNamed;

    /// Lines of every key line of a name in the first head of the section
    /// (the one the reader reads), any case.
    std::vector<int> keyLines(std::string_view section, std::string_view key) const;
    /// Index of the first head of a name; nullopt when none.
    std::optional<std::size_t> firstHead(std::string_view section) const;
};

/// Scans the text as the ini reader reads it: lines end with LF (a CR before
/// it or right after it is part of the break), the first line is never a
/// head or a key, a head begins with '[' and its name runs to the first ']',
/// a key line begins with anything but a blank, ';' or '[' (";=" lines count).
/// With `onlyHeads`, only the heads of those names (any case) and their
/// keys are kept: a look at a few sections of a long file.
IniLines scanIniLines(std::string text, const std::vector<std::string_view>& onlyHeads = {});

/// Reads and scans a file (its open text when one stands for it:
/// base/open_texts.h); nullopt when it cannot be read.
std::optional<IniLines> readIniLines(const std::string& path,
                                     const std::vector<std::string_view>& onlyHeads = {});

}  // namespace dudaz
