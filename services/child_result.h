#pragma once
// The parent's side of a child manager: which program to start and the file
// through which the child hands back the name the user picked.
#include <optional>
#include <string>

namespace dudaz {

/// The child manager: "%tesselhome%/common/bin/dudaz" when that is a program,
/// else the running program itself. Empty when neither can be found.
std::string childProgramPath();

/// A result file path that no other call of this process has used, in the
/// manager's own folder (or in `folder`, made when missing, when one is
/// given: the user's state folder in a shared installation): an answer a
/// late or abandoned child writes can never be read as the answer to a
/// later question.
std::string freshResultPath(const std::string& folder = {});

/// Removes a file left at the path. Returns false when a file is still there
/// afterwards (the caller must not start a child that writes to it).
bool clearResultFile(const std::string& path);

/// The child's answer: the first line of the result file without its line
/// end. The file is deleted when it exists. nullopt when there is no file,
/// it cannot be read, or its first line is empty (no answer, rather than an
/// empty name).
std::optional<std::string> takeChildAnswer(const std::string& path);

}  // namespace dudaz
