/*
 * Tests for writing a file in two steps: newFilePath names the sibling file that receives new
 * content, writeNewFile writes and flushes it, and replaceWithNew renames it over the target. Each
 * fixture test works inside a fresh TempTree. ScopedFileSystemCalls swaps in replacement write,
 * fsync and rename calls for its lifetime, which lets the tests force each failure and check which
 * files survive.
 */
#include "base/atomic_replace.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <unistd.h>

#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;

std::string read(const fs::path& path) { return readFile(path); }

void write(const fs::path& path, std::string_view text) { writeFile(path, text); }

// Counts only the directory's direct entries. A count of 1 shows that no temporary file was left
// behind.
std::size_t entries(const fs::path& dir) {
    return static_cast<std::size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

struct NewPathCase {
    const char* path;
    const char* expected;
};

class NewFilePath : public ::testing::TestWithParam<NewPathCase> {};

TEST_P(NewFilePath, ReplacesTheExtensionOfTheFileName) {
    EXPECT_EQ(newFilePath(GetParam().path), GetParam().expected);
}

// Only the file name's last extension is replaced, even when it is upper case or empty ("b." gives
// "b.new"). Dots in folder names are ignored, backslashes count as separators, and a name without
// an extension gains ".new".
INSTANTIATE_TEST_SUITE_P(Table, NewFilePath,
                         ::testing::Values(NewPathCase{"/a/b.ini", "/a/b.new"}, NewPathCase{"b.INI", "b.new"},
                                           NewPathCase{"/a/b.c.ini", "/a/b.c.new"},
                                           NewPathCase{"/a.d/noext", "/a.d/noext.new"},
                                           NewPathCase{"C:\\x.y\\file", "C:\\x.y\\file.new"},
                                           NewPathCase{"/a/b.", "/a/b.new"}));

class AtomicReplace : public ::testing::Test {
protected:
    TempTree tree_;
    const fs::path dir_ = tree_.root();
    const std::string target_ = tree_.path("f.ini");
    const std::string newPath_ = tree_.path("f.new");
};

TEST_F(AtomicReplace, WritesThenReplacesWithTheTargetsPermissions) {
    write(target_, "old");
    ::chmod(target_.c_str(), 0604);
    ASSERT_EQ(writeNewFile(newPath_, "new bytes", target_), 0);
    EXPECT_EQ(read(newPath_), "new bytes");
    EXPECT_EQ(read(target_), "old");
    ASSERT_EQ(replaceWithNew(target_, newPath_), 0);
    EXPECT_EQ(read(target_), "new bytes");
    EXPECT_FALSE(fs::exists(newPath_));
    struct stat st {};
    ASSERT_EQ(::stat(target_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    // Only f.ini remains: the rename consumed f.new.
    EXPECT_EQ(entries(dir_), 1u);
}

TEST_F(AtomicReplace, FailedWriteLeavesExistingNewFileAndNoTemporary) {
    write(newPath_, "complete older changes");
    struct Case {
        const char* what;
        // The members are write, fsync and rename, in that order. An empty member leaves that call
        // as it is.
        FileSystemCalls calls;
        int expected;
    };
    const Case cases[] = {
        {"short write", {[](int, const void*, std::size_t) -> ssize_t { return 0; }, {}, {}}, ENOSPC},
        {"write error",
         {[](int, const void*, std::size_t) -> ssize_t {
              errno = EIO;
              return -1;
          },
          {},
          {}},
         EIO},
        {"fsync error",
         {{},
          [](int) {
              errno = EDQUOT;
              return -1;
          },
          {}},
         EDQUOT},
        {"rename error",
         {{},
          {},
          [](const char*, const char*) {
              errno = EXDEV;
              return -1;
          }},
         EXDEV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedFileSystemCalls seam(c.calls);
        EXPECT_EQ(writeNewFile(newPath_, std::string(100000, 'x')), c.expected);
        // Every failure, including the final rename, leaves the earlier complete f.new untouched,
        // so the write must go to a temporary that is removed on failure.
        EXPECT_EQ(read(newPath_), "complete older changes");
        EXPECT_EQ(entries(dir_), 1u);
    }
}

TEST_F(AtomicReplace, SeamsNestAndRestore) {
    int outer = 0;
    int inner = 0;
    {
        ScopedFileSystemCalls a({{},
                                 [&](int fd) {
                                     ++outer;
                                     return ::fsync(fd);
                                 },
                                 {}});
        {
            ScopedFileSystemCalls b({{},
                                     [&](int fd) {
                                         ++inner;
                                         return ::fsync(fd);
                                     },
                                     {}});
            ASSERT_EQ(writeNewFile(newPath_, "1"), 0);
        }
        ASSERT_EQ(writeNewFile(newPath_, "2"), 0);
    }
    ASSERT_EQ(writeNewFile(newPath_, "3"), 0);
    EXPECT_GT(inner, 0);
    // Equal counts show that the inner seam hid the outer one while it was active. Write "3"
    // touched neither counter, so leaving scope restored the real calls.
    EXPECT_EQ(outer, inner);
    EXPECT_EQ(read(newPath_), "3");
}

TEST_F(AtomicReplace, FailedReplacementLeavesBothFiles) {
    write(target_, "old");
    write(newPath_, "new");
    {
        ScopedFileSystemCalls busy({{}, {}, [](const char*, const char*) {
                                        errno = EBUSY;
                                        return -1;
                                    }});
        EXPECT_EQ(replaceWithNew(target_, newPath_), EBUSY);
    }
    EXPECT_EQ(read(target_), "old");
    EXPECT_EQ(read(newPath_), "new");
    fs::remove(target_);
    // With the target gone the call fails with ENOENT instead of simply moving the new file into
    // place.
    EXPECT_EQ(replaceWithNew(target_, newPath_), ENOENT);
    EXPECT_FALSE(fs::exists(target_));
    EXPECT_EQ(read(newPath_), "new");
    fs::create_directory(target_);
    // A directory at the target's path is refused with EISDIR and left as it is.
    EXPECT_EQ(replaceWithNew(target_, newPath_), EISDIR);
    EXPECT_TRUE(fs::is_directory(target_));
    EXPECT_EQ(replaceWithNew((dir_ / "g.ini").string(), (dir_ / "g.new").string()), ENOENT);
}

TEST_F(AtomicReplace, LinkChainsLeadToTheFileReplaced) {
    const auto real = dir_ / "sub" / "real.ini";
    fs::create_directory(dir_ / "sub");
    write(real, "old");
    fs::create_symlink(real, dir_ / "hop");
    fs::create_symlink(dir_ / "hop", target_);
    write(newPath_, "new");
    // The rename follows f.ini through hop to sub/real.ini. Both links stay links and only the
    // real file gets the new bytes.
    ASSERT_EQ(replaceWithNew(target_, newPath_), 0);
    EXPECT_TRUE(fs::is_symlink(target_));
    EXPECT_TRUE(fs::is_symlink(dir_ / "hop"));
    EXPECT_EQ(read(real), "new");
}

TEST_F(AtomicReplace, MissingFolderReported) {
    EXPECT_EQ(writeNewFile((dir_ / "none" / "f.new").string(), "x"), ENOENT);
    // An empty path is reported as a missing folder.
    EXPECT_EQ(writeNewFile("", "x"), ENOENT);
}

}  // namespace
}  // namespace dudaz::testing
