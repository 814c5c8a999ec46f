#pragma once
// Starting other programs. Nothing here goes through a shell: a program is
// started from an argument vector, so text taken from ini files or typed by
// the user reaches it as data, never as a command line to be interpreted.
#include <optional>
#include <string>
#include <vector>

namespace dudaz {

/// Splits a command text into words. Blanks and tabs separate words; a pair of
/// double quotes groups blanks into a word and is removed. Nothing else is
/// special (no variables, no redirection, no escapes).
/// Returns an empty vector for a text holding only blanks.
std::vector<std::string> splitCommandWords(const std::string& command);

/// Starts argv[0] (looked up on PATH when it holds no '/') with the arguments
/// argv[1..], without a shell and without waiting for it. The program is not
/// left a child of this process (a go-between starts it and is waited for),
/// so it never lingers as a zombie.
/// Returns the program's process id; std::nullopt when argv is empty or the
/// program cannot be started (errno then holds the reason).
std::optional<int> startProgram(const std::vector<std::string>& argv);

}  // namespace dudaz
