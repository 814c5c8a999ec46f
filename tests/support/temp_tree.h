#pragma once
// The one temporary folder of the tests: made fresh for a test and removed
// with everything in it afterwards. As an installation it is also the folder
// that %tesselhome% names while it lives.
//
//   TempTree dir;                                   // a plain folder
//   std::string ini = dir.write("a.ini", "x\n[S]\nK=1\n");
//   TempTree tree{asInstallation};                  // %tesselhome% -> the folder
//   tree.write("qlt/system/projects.ini", text, LineEnds::CrLf);
//   EXPECT_EQ(tree.read("qlt/system/projects.ini"), ...);
//
// Header-only, on the standard library and the base platform layer, so that
// the tests of every layer can use it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/platform.h"
#include "support/read_file.h"

namespace dudaz::testing {

/// Asks a TempTree to stand for the installation (%tesselhome%).
struct AsInstallation {};
inline constexpr AsInstallation asInstallation{};

/// How write() ends the lines of a text: as given, or each LF preceded by a
/// CR, as the program writes its own files.
enum class LineEnds { AsGiven, CrLf };

class TempTree {
public:
    TempTree() : root_(makeRoot()) {}
    /// The folder, named by %tesselhome% (and the variables given) in every
    /// environment look-up of the program while the tree lives.
    /// The user's XDG base directories (XDG_CONFIG_HOME, XDG_DATA_HOME,
    /// XDG_STATE_HOME, XDG_CACHE_HOME) lie in a second temporary folder (userHome()), unless
    /// the variables given name them: a test never writes into the home folder
    /// of whoever runs it.
    explicit TempTree(AsInstallation, std::map<std::string, std::string> moreVariables = {})
        : root_(makeRoot()), userHome_(makeRoot()) {
        moreVariables["tesselhome"] = root_.string();
        moreVariables.emplace("XDG_CONFIG_HOME", (userHome_ / "config").string());
        moreVariables.emplace("XDG_DATA_HOME", (userHome_ / "data").string());
        moreVariables.emplace("XDG_STATE_HOME", (userHome_ / "state").string());
        moreVariables.emplace("XDG_CACHE_HOME", (userHome_ / "cache").string());
        if (const char* path = std::getenv("PATH")) moreVariables.emplace("PATH", path);
        env_.emplace(std::move(moreVariables));
    }
    ~TempTree() {
        removeTree(root_);
        if (!userHome_.empty()) removeTree(userHome_);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const std::filesystem::path& root() const { return root_; }
    /// The folder that holds the user's XDG base directories of an
    /// installation tree ("" for a plain folder).
    const std::filesystem::path& userHome() const { return userHome_; }
    /// The path of a file or folder below the root, as text.
    std::string path(std::string_view relative) const { return (root_ / relative).string(); }

    /// Writes the bytes as the file below the root (its folders made) and
    /// returns its path.
    std::string write(std::string_view relative, std::string_view bytes,
                      LineEnds ends = LineEnds::AsGiven) const {
        const std::filesystem::path file = root_ / relative;
        std::filesystem::create_directories(file.parent_path());
        std::string text;
        text.reserve(bytes.size());
        for (char c : bytes) {
            if (ends == LineEnds::CrLf && c == '\n') text += '\r';
            text += c;
        }
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(text.data(), static_cast<std::streamsize>(text.size()));
        if (!out) ADD_FAILURE() << "cannot write " << file;
        return file.string();
    }
    void makeFolder(std::string_view relative) const {
        std::filesystem::create_directories(root_ / relative);
    }
    /// Copies the repository's sample installation (its qlt/ and samples/
    /// trees, with the empty local start folder) below the root (into the
    /// root itself for ""), so that nothing a test writes lands in the
    /// repository.
    void copySample(std::string_view relative = {}) const {
        namespace fs = std::filesystem;
        const fs::path sample = fs::path(DUDAZ_SOURCE_DIR) / "sample";
        const fs::path to = root_ / relative;
        fs::create_directories(to);
        fs::copy(sample / "qlt", to / "qlt", fs::copy_options::recursive);
        fs::copy(sample / "samples", to / "samples", fs::copy_options::recursive);
        fs::create_directories(to / "qlt" / "local" / "starts");
    }
    /// The whole content of a file below the root; "" when it does not exist.
    std::string read(std::string_view relative) const { return readFile(root_ / relative); }
    bool exists(std::string_view relative) const { return std::filesystem::exists(root_ / relative); }
    /// The names in a folder below the root (the root itself for ""), sorted.
    std::vector<std::string> list(std::string_view relative = {}) const {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& e : std::filesystem::directory_iterator(root_ / relative, ignored))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    static void removeTree(const std::filesystem::path& top) {
        std::error_code ignored;
        // A test may have taken the write permission away to provoke a failure.
        for (auto it = std::filesystem::recursive_directory_iterator(top, ignored);
             it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
            if (it->is_directory(ignored))
                std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                             std::filesystem::perm_options::add, ignored);
        }
        std::filesystem::permissions(top, std::filesystem::perms::owner_all,
                                     std::filesystem::perm_options::add, ignored);
        std::filesystem::remove_all(top, ignored);
    }
    static std::filesystem::path makeRoot() {
        std::string pattern = (std::filesystem::temp_directory_path() / "dudaz-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) ADD_FAILURE() << "cannot make a temporary folder";
        return pattern;
    }

    std::filesystem::path root_;
    std::filesystem::path userHome_;
    std::optional<ScopedEnvironment> env_;
};

}  // namespace dudaz::testing
