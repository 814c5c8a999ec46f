#pragma once
// The one check for section and key names a user types: what the reader
// would take for something else (a comment, a deleted entry, a head, a value)
// or never find again under the name shown is refused before anything is
// written.
#include <string>
#include <string_view>

namespace dudaz {

enum class NameKind { Section, Key };

struct NameCheck {
    std::string name;  // the typed text with blanks trimmed from both ends
    bool acceptable = true;
};

/// Trims the typed text and checks it. An empty result is acceptable here:
/// whether a name is needed is the caller's rule. Refused: control
/// characters, a leading ";", in a section name a "]", in a key name a
/// leading "[" or "\" and any "=".
NameCheck checkTypedName(std::string_view typed, NameKind kind);

/// The refusal shown in the status line.
inline constexpr const char* unacceptableNameMessage = "Name contains unacceptable characters.";

}  // namespace dudaz
