#pragma once
// Reading a file back in a test, and comparing texts whatever their line ends.
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace dudaz::testing {

/// The whole content of a file, byte for byte; "" when it cannot be read.
inline std::string readFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

/// The text without its carriage returns, so that expectations can be
/// written as plain raw strings.
inline std::string withoutCr(std::string text) {
    std::erase(text, '\r');
    return text;
}

}  // namespace dudaz::testing
