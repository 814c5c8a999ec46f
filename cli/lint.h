#pragma once
// dudazcli lint: checks every file of a chain against the catalogue.
#include <string>

namespace dudaz::cli {

struct LintOptions {
    std::string startFile;
    std::string category;  // empty: every category with ini files
    bool json = false;
};

/// Prints one finding a line (path:line: severity: message [rule]) or the
/// JSON list. Returns 0 when clean, 1 with findings, 2 on bad input.
int runLint(const LintOptions& options);

}  // namespace dudaz::cli
