#pragma once
// dudazcli search: sections and settings of the catalogue and the chain
// found by the words typed, best first.
#include <cstddef>
#include <string>
#include <vector>

namespace dudaz::cli {

struct SearchOptions {
    std::string startFile;
    std::vector<std::string> words;
    std::string category;    // empty: every category with files
    std::size_t limit = 20;  // 0: every result
    bool json = false;
};

/// Prints the results on standard output. Returns the exit status: 0 found,
/// 1 nothing matches, 2 bad input (message on standard error).
int runSearch(const SearchOptions& options);

}  // namespace dudaz::cli
