#pragma once
// A file of the user's own that the program makes on first need: the user's
// copy of the manager settings, the user's projects registry.
#include <string>
#include <string_view>

#include "base/result.h"

namespace dudaz {

/// Makes the file with the text when there is none yet, its missing folders
/// first (makeUserFolder: readable by the user only); the file itself is
/// made readable and writable by the user only. An existing file is left as
/// it is. `path` may hold %name% references. Returns the problem, with the
/// errno and a message naming the file or folder and the reason in words.
Status makeUserFile(const std::string& path, std::string_view text);

/// The reason in words why the file cannot be opened for reading (strerror
/// of stat or open), or "it is no regular file"; "" when it can.
std::string whyUnreadable(const std::string& path);

/// A problem's message with its first letter in lower case, to follow a
/// colon in a longer message.
std::string asClause(const std::string& message);

}  // namespace dudaz
