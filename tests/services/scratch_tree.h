#pragma once
// A temporary folder that %tesselhome% names while the object lives, with
// helpers to write and read the small ini files the tests need. Header-only,
// standard library and the base platform layer only, so that tests of every
// layer from chain/ up can use it.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <sys/stat.h>

#include "base/platform.h"

namespace dudaz::testing {

class ScratchTree {
public:
    explicit ScratchTree(std::map<std::string, std::string> moreVariables = {})
        : root_(makeRoot()), env_(withRoot(root_, std::move(moreVariables))) {}
    ~ScratchTree() {
        std::error_code ignored;
        std::filesystem::permissions(root_, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(root_, ignored);
    }
    ScratchTree(const ScratchTree&) = delete;
    ScratchTree& operator=(const ScratchTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    std::string path(const std::string& relative) const { return (root_ / relative).string(); }

    // Writes a file below the root, creating its folders. With crlf every
    // line feed is preceded by a carriage return, as the program writes.
    void write(const std::string& relative, const std::string& text, bool crlf = false) const {
        const std::filesystem::path p = root_ / relative;
        std::filesystem::create_directories(p.parent_path());
        std::ofstream out(p, std::ios::binary);
        for (char c : text) {
            if (crlf && c == '\n') out << '\r';
            out << c;
        }
    }
    void makeFolder(const std::string& relative) const {
        std::filesystem::create_directories(root_ / relative);
    }
    // The whole content; "" when the file does not exist.
    std::string read(const std::string& relative) const {
        std::ifstream in(root_ / relative, std::ios::binary);
        std::ostringstream s;
        s << in.rdbuf();
        return s.str();
    }
    bool exists(const std::string& relative) const { return std::filesystem::exists(root_ / relative); }
    // Names of the entries of a folder, sorted.
    std::vector<std::string> list(const std::string& relative) const {
        std::vector<std::string> names;
        for (const auto& e : std::filesystem::directory_iterator(root_ / relative))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static std::filesystem::path makeRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dudaz-services-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
        return pattern;
    }
    static std::map<std::string, std::string> withRoot(const std::filesystem::path& root,
                                                       std::map<std::string, std::string> vars) {
        vars["tesselhome"] = root.string();
        if (const char* path = std::getenv("PATH")) vars.emplace("PATH", path);
        return vars;
    }

    std::filesystem::path root_;
    ScopedEnvironment env_;
};

// Removes the line ends' carriage returns, so that expectations can be
// written as plain raw strings.
inline std::string withoutCr(std::string text) {
    std::string out;
    for (char c : text)
        if (c != '\r') out += c;
    return out;
}

}  // namespace dudaz::testing
