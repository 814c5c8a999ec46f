/*
 * These tests cover writing a file in place through a byte producer, the temporary files made
 * beside the target and how their names are recognised, and whyNotIniText's check of raw bytes.
 * Each FileIo test gets its own TempTree and works inside its root, and the tests expect that root
 * to be empty again once every temporary is gone. A producer is handed a ByteSink, feeds it text,
 * and returns zero or an errno value, which writeFileInPlace passes back to the caller.
 */
#include "base/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

namespace fs = std::filesystem;
using namespace std::string_literals;

std::string read(const fs::path& path) { return readFile(path); }

std::vector<std::string> listing(const fs::path& dir) { return listFolder(dir); }

class FileIo : public ::testing::Test {
protected:
    TempTree tree_;
    // tree_ is declared first, so it is built before this initializer asks it for its root.
    const fs::path dir_ = tree_.root();
};

ByteProducer bytes(std::string text) {
    // The text is captured by value, so the producer stays usable after the argument is gone; the
    // sink's return code becomes the producer's result.
    return [text](const ByteSink& sink) { return sink(text); };
}

TEST_F(FileIo, WritesInPlaceReplacingOrNot) {
    const auto target = (dir_ / "t.ini").string();
    EXPECT_EQ(writeFileInPlace(target, bytes("first"), 0640, false), 0);
    EXPECT_EQ(read(target), "first");
    struct stat st {};
    ASSERT_EQ(::stat(target.c_str(), &st), 0);
    // Masking with 07777 drops the file-type bits, so only the permission bits must match the 0640
    // that was asked for.
    EXPECT_EQ(st.st_mode & 07777, 0640u);
    // Without replacing, a file already there is never overwritten.
    EXPECT_EQ(writeFileInPlace(target, bytes("second"), 0640, false), EEXIST);
    EXPECT_EQ(read(target), "first");
    EXPECT_EQ(writeFileInPlace(target, bytes("third"), 0640, true), 0);
    EXPECT_EQ(read(target), "third");
    // Only the target is listed, so the replacing write left no temporary behind.
    EXPECT_EQ(listing(dir_), std::vector<std::string>{"t.ini"});
}

TEST_F(FileIo, FailedWriteLeavesNoTemporaryFile) {
    const auto target = (dir_ / "t.ini").string();
    const auto failing = [](const ByteSink& sink) {
        // A sink failure is passed on as it is; otherwise "part" has been written and the producer
        // then fails with ENOSPC.
        if (int rc = sink("part"); rc != 0) return rc;
        return ENOSPC;
    };
    EXPECT_EQ(writeFileInPlace(target, failing, 0644, true), ENOSPC);
    // After the failure neither the target nor a partial temporary is left in the folder.
    EXPECT_TRUE(listing(dir_).empty());
    // A missing parent folder is reported as ENOENT rather than being created.
    EXPECT_EQ(writeFileInPlace((dir_ / "none" / "t.ini").string(), bytes("x"), 0644, true), ENOENT);
}

TEST_F(FileIo, TemporaryNamesAreRecognisable) {
    {
        TemporaryFile temporary(dir_.string(), "a.ini", "dudaz-");
        ASSERT_EQ(temporary.error(), 0);
        const std::string name = fs::path(temporary.path()).filename().string();
        // Streaming the name prints the generated filename when the check fails.
        EXPECT_TRUE(isTemporaryName(name, "a.ini", "dudaz-")) << name;
        // The name matches only the exact target name given, not another extension or a shorter
        // stem.
        EXPECT_FALSE(isTemporaryName(name, "a.cfg", "dudaz-"));
        EXPECT_FALSE(isTemporaryName(name, "a", "dudaz-"));
        // A live writer's file is never taken for a dead one.
        EXPECT_EQ(removeDeadTemporaries(dir_.string(), "a.ini", "dudaz-"), 0);
        EXPECT_EQ(listing(dir_).size(), 1u);
    }
    EXPECT_TRUE(listing(dir_).empty());  // gone with its object
    EXPECT_FALSE(isTemporaryName(".a.ini.dudaz-12345", "a.ini", "dudaz-"));
    EXPECT_FALSE(isTemporaryName("a.ini.dudaz-123456", "a.ini", "dudaz-"));
}

// The s suffix keeps the embedded NUL bytes, which a plain literal would cut off at the first one;
// the first three strings hold wide text and the fourth has a NUL in narrow text.
TEST(IniText, WideTextAndNulBytesAreNoIniText) {
    EXPECT_NE(whyNotIniText("\xFF\xFE[\0S\0]\0"s), nullptr);
    EXPECT_NE(whyNotIniText("\xFE\xFF\0[\0S\0]"s), nullptr);
    EXPECT_NE(whyNotIniText("\0\0\xFE\xFF\0\0\0["s), nullptr);
    EXPECT_NE(whyNotIniText("[S]\nA=1\0\n"s), nullptr);
    EXPECT_EQ(whyNotIniText("\xEF\xBB\xBF[S]\nA=\xC3\xA9\n"), nullptr);
    // Empty input counts as INI text.
    EXPECT_EQ(whyNotIniText(""), nullptr);
}

}  // namespace
}  // namespace dudaz::testing
