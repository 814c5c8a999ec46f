#pragma once
// The unified diff of a file's text before and after a change, as the dry
// run prints it and the Finish page shows it.
//
// Lines are the pieces between line feeds; a carriage return stays part of
// its line, so a change of line ends shows as a changed line. A last line
// without a line feed is followed by the note "\ No newline at end of file".
// Hunks carry up to three lines of context; two changes at most four equal
// lines apart share a hunk, and a hunk's last context runs to the end of the
// file when no more than four lines are left there.
//
// The work is one pass over the equal lines the two texts begin with, and a
// shortest edit script of the rest (the O(NP) comparison of Wu, Manber and
// Myers), so that one changed line in a large file costs little more than
// reading the file.
#include <string>
#include <string_view>
#include <vector>

namespace dudaz {

enum class DiffLineKind : unsigned char {
    FileHeader,  // "--- path" and "+++ path"
    HunkHeader,  // "@@ -a,b +c,d @@"
    Context,     // " line"
    Added,       // "+line"
    Removed,     // "-line"
    NoNewline,   // "\ No newline at end of file", after the line it speaks of
};

/// A file and its texts before and after a change: what a diff is made of.
struct FileTexts {
    std::string path;
    std::string before;
    std::string after;
};

/// One line of a unified diff: the text as the diff shows it, its mark
/// included, without the line feed that ends it.
struct DiffLine {
    DiffLineKind kind = DiffLineKind::Context;
    std::string text;
    friend bool operator==(const DiffLine&, const DiffLine&) = default;
};

/// The lines of the unified diff of `before` and `after`, with `path` in both
/// header lines; none when the texts are equal.
std::vector<DiffLine> unifiedDiffLines(std::string_view path, std::string_view before,
                                       std::string_view after);

/// The lines as one text, each ended by a line feed.
std::string unifiedDiffText(const std::vector<DiffLine>& lines);

/// unifiedDiffText(unifiedDiffLines(...)): empty when the texts are equal.
std::string unifiedDiff(std::string_view path, std::string_view before, std::string_view after);

}  // namespace dudaz
