#pragma once
// The output type a start file is for, as the letter of the catalogue's
// [OutputCodes] that filters sections and settings by output.
#include <string>

namespace dudaz {

class Catalogue;

/// The output code letter of a start file: through the catalogue's
/// ProjectFormatNames and OutputCodes by the file's name, else for the HTML
/// and RTF start files the first character of [Options] Output. 0 when none.
char outputCodeOf(const std::string& startFile, const Catalogue& catalogue);

}  // namespace dudaz
