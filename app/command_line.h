#pragma once
// The program's command line: the option table, parsing and the usage text.
// Parsing needs no display, so `dudaz --help` answers in any terminal.
#include <string>

#include "wizard/options.h"

class wxCmdLineParser;

namespace dudaz::app {

enum class CommandLine {
    Run,      // options stored; open the dialog
    Help,     // -h/--help: usage shown
    Version,  // --version: "dudaz <version>" shown
    Error,    // the parser's message and the usage shown
};

// The process exit status of each outcome that ends without a dialog.
inline constexpr int kExitHelp = 0;
inline constexpr int kExitVersion = 0;
inline constexpr int kExitUsageError = 2;

/// Gives the option table to `parser`.
void describeOptions(wxCmdLineParser& parser);

/// Parses argv. The start file is -s FILE or a lone FILE (both together, or
/// more than one FILE, are errors). It is resolved as every start file is
/// (startFilePath): its %name% references expanded, then made absolute
/// against the current folder. On Help or Error the usage text (after the
/// parser's own error message) has been written through wx's message output
/// (stderr when no GUI runs) and `options` is left untouched. On Version
/// "dudaz <version>" has been written to standard output, options untouched.
CommandLine parseCommandLine(int argc, char** argv, Options& options);

}  // namespace dudaz::app
