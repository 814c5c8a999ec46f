#pragma once
// The output type a start file is for, as the letter of the catalogue's
// [OutputCodes] that filters sections and settings by output.
#include <string>

namespace dudaz {

class Catalogue;
struct StartFile;

/// The output code letter of a start file: through the catalogue's
/// ProjectFormatNames and OutputCodes by the file's name, else for the HTML
/// and RTF start files the first character of [Options] Output. 0 when none.
char outputCodeOf(const std::string& startFile, const Catalogue& catalogue);
/// The same for a start file read already (resolveStartFile): its bytes
/// are looked at, the file is not read again.
char outputCodeOf(const StartFile& startFile, const Catalogue& catalogue);

}  // namespace dudaz
