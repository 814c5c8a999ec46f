/*
 * Holds a fixed table of the section-and-key pairs whose value names another ini file, with a
 * case-insensitive lookup. It also turns such a value into the path the reader opens: it trims the
 * value, treats "end" as naming no file, expands %name% references and makes the path absolute.
 */
#include "edit/file_references.h"

#include "base/file_io.h"
#include "base/nocase.h"
#include "base/platform.h"

namespace dudaz {

namespace {

// Each entry's letter is the chain the named file continues, e.g. the two [Templates] entries
// Configs and Document continue chain 'C'.
constexpr FileReference kReferences[] = {
    {"Templates", "Configs", 'C'},   {"Templates", "Document", 'C'}, {"Setup", "ConfigTemplate", 'C'},
    {"FDK", "ConfigTemplate", 'C'},  {"Templates", "Macros", 'M'},   {"Macros", "MacroFile", 'M'},
    {"Templates", "Languages", 'L'}, {"Setup", "LanguageText", 'L'}, {"Templates", "Formats", 'F'},
    {"Templates", "Tables", 'T'},    {"Templates", "Pages", 'P'},    {"Templates", "SubFormats", 'S'},
};

}  // namespace

std::span<const FileReference> fileReferences() { return kReferences; }

const FileReference* fileReferenceOf(std::string_view section, std::string_view key) {
    // Linear scan; the first matching entry is returned, comparing section and key without regard
    // to case.
    for (const FileReference& r : kReferences)
        if (sameNoCase(section, r.section) && sameNoCase(key, r.key)) return &r;
    return nullptr;
}

std::string_view referencedName(std::string_view value) {
    // Only spaces and tabs are trimmed, at both ends; "end" in any case, after trimming, gives an
    // empty name.
    while (!value.empty() && (value.front() == ' ' || value.front() == '\t'))
        value.remove_prefix(1);
    while (!value.empty() && (value.back() == ' ' || value.back() == '\t'))
        value.remove_suffix(1);
    if (sameNoCase(value, "end")) return {};
    return value;
}

std::string referencedPath(std::string_view value, const std::string& fromFile) {
    const std::string_view name = referencedName(value);
    if (name.empty()) return {};
    // Environment references are expanded before the path is made absolute, so a variable holding
    // an absolute path is kept as it is.
    return makeAbsolute(expandEnvironment(name), folderOf(fromFile));
}

}  // namespace dudaz
