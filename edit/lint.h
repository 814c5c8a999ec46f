#pragma once
// The lint rules: every file of a chain checked against the catalogue, with
// findings that say which line, which part of it (head, key, value) and which
// names they are about. dudazcli lint prints them; an editor marks them.
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "edit/ini_lines.h"
#include "edit/run_context.h"

namespace dudaz {

struct LintFinding {
    /// Which part of the line a finding is on.
    enum class About { Line, Head, Key, Value };

    std::string path;               // as the loader names the file
    int line = 0;                   // 1-based
    const char* severity = "note";  // "error", "warning" or "note"
    std::string message;
    const char* rule = "";  // "unknown-key", "bad-value", ...
    About about = About::Line;
    std::string section;     // the section as written in the file (a deleted one keeps its ';')
    std::string key;         // the setting as written (a deleted one without ";="); empty for a head
    std::string word;        // About::Value: the word of the value the finding is about
    std::string suggestion;  // the "did you mean" name; empty when none
};

/// The categories a lint run loaded, with their loads.
struct LintLoad {
    CategoryChoice category;
    std::unique_ptr<CategoryLoad> load;
};

struct LintRun {
    /// Each finding once, grouped by file in the order the files were first
    /// reported and by line within a file: dudazcli lint's order.
    std::vector<LintFinding> findings;
    /// The loads the run made, owned: a caller that keeps no run frees them
    /// with it. They point into the installation's catalogue, which has to
    /// outlive them.
    std::vector<LintLoad> loads;

    /// The categories whose loads hold the file (any spelling of its path),
    /// in load order; empty when no load has it.
    std::vector<CategoryChoice> categoriesLoading(const std::string& path) const;
};

/// Lints the chain of the start file for the categories. With
/// `everyCategory` (the categories are every category with files), a
/// category that no configuration file refers to is left out: its files
/// beyond the configuration files are none, and Configs has checked those.
/// When `onlyFiles` is given and not empty, the chain is loaded as usual but
/// only the files it names (any spelling of their paths) are checked: the
/// findings are those a whole run has for them.
LintRun lintChain(const Installation& installation, const StartFile& start,
                  const std::vector<CategoryChoice>& categories, bool everyCategory,
                  const std::set<std::string>& onlyFiles = {});

/// A range of bytes of a text, [begin, end).
struct ByteSpan {
    std::size_t begin = 0;
    std::size_t end = 0;
};

/// Where in its file's text (scanned whole: scanIniLines without onlyHeads)
/// a finding is: the head's name inside the brackets (About::Head), the
/// key's name (About::Key; a deleted one without its ";="), the word in the
/// value (About::Value), else, or when the line does not hold that part (the
/// text changed since), the line without its break.
ByteSpan findingSpan(const LintFinding& finding, const IniLines& lines);

/// The closest of the names to a mistyped one, ignoring case: within a third
/// of its length in edits, or one containing the other. Empty when none is
/// close.
std::string closestName(std::string_view name, const std::vector<std::string>& names);

}  // namespace dudaz
