#pragma once
// Reading and writing a file in a test, listing a folder, and comparing texts
// whatever their line ends.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <algorithm>
#include <vector>

namespace dudaz::testing {

/// The whole content of a file, byte for byte; "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// Writes the bytes as they are, replacing the file.
inline void writeFile(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

/// Every name in the folder, sorted, hidden temporary files included.
inline std::vector<std::string> listFolder(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

/// The text without its carriage returns, so that expectations can be
/// written as plain raw strings.
inline std::string withoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace dudaz::testing
