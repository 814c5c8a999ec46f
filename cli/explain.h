#pragma once
// dudazcli explain: where a section or setting comes from across the chain.
#include <string>

namespace dudaz::cli {

struct ExplainOptions {
    std::string startFile;
    std::string section;
    std::string key;  // empty: the section itself
    std::string category;
    bool json = false;
};

/// Prints the explanation on standard output. Returns the exit status:
/// 0 explained, 1 the item is neither in the chain nor in the catalogue,
/// 2 bad input (message on standard error).
int runExplain(const ExplainOptions& options);

}  // namespace dudaz::cli
