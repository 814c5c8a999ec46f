#pragma once
// The settings whose value names another ini file of a chain, and how the
// reader finds that file.
#include <span>
#include <string>
#include <string_view>

namespace dudaz {

struct FileReference {
    const char* section;
    const char* key;
    char chainOf;  // the letter of the files whose chain the named file continues
};

/// Every setting that names another ini file: [Templates] Configs, Document,
/// Macros, Languages, Formats, Tables, Pages, SubFormats, [Setup]
/// ConfigTemplate and LanguageText, [FDK] ConfigTemplate, [Macros] MacroFile.
std::span<const FileReference> fileReferences();

/// The reference a key of a section is (any case); nullptr when it names no file.
const FileReference* fileReferenceOf(std::string_view section, std::string_view key);

/// The value of a reference trimmed of blanks; empty when it names no file
/// (empty, or "end", which stops a chain).
std::string_view referencedName(std::string_view value);

/// The path a reference's value stands for, as the reader opens it: %name%
/// references expanded, then made absolute against the folder of the file
/// that holds it. Empty when the value names no file.
std::string referencedPath(std::string_view value, const std::string& fromFile);

}  // namespace dudaz
