#pragma once
// TempDir remains for tests not yet moved to support/temp_tree.h; new tests
// use TempTree directly.
#include <filesystem>
#include <string>
#include <string_view>

#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::test {

/// A plain TempTree under its older names: path() is the folder, file()
/// the path of a name in it, read() a file's whole content.
class TempDir : public ::dudaz::testing::TempTree {
public:
    const std::filesystem::path& path() const { return root(); }
    std::string file(std::string_view name) const { return TempTree::path(name); }
    static std::string read(const std::string& path) { return ::dudaz::testing::readFile(path); }
};

}  // namespace dudaz::test
