#include "base/dcfile.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "base/platform.h"
#include "test_files.h"

namespace dudaz {
namespace {

using test::TempDir;

TEST(DCfile, OpensWithEnvironmentReferencesAndSplitsThePath) {
    TempDir dir;
    dir.write("sub/data.v1.ini", "content");
    ScopedEnvironment env({{"ROOT", dir.path().string()}});
    DCrfile file("%ROOT%/sub\\data.v1.ini");
    EXPECT_EQ(file.errorState(), 0);
    EXPECT_EQ(file.path(), dir.path().string() + "/sub\\data.v1.ini");
    EXPECT_EQ(file.directory(), dir.path().string() + "/sub\\");
    EXPECT_EQ(file.baseName(), "data.v1");
    EXPECT_EQ(file.size(), 7);
    EXPECT_EQ(file.tell(), 0);
    char buffer[8] = {};
    EXPECT_EQ(file.readBytes(buffer, 3), 3u);
    EXPECT_EQ(file.tell(), 3);
    EXPECT_EQ(file.size(), 7);
    EXPECT_EQ(file.tell(), 3);  // size leaves the position alone
    EXPECT_TRUE(file.seek(-2, SEEK_END));
    EXPECT_EQ(file.readBytes(buffer, 8), 2u);
    file.close();
    EXPECT_FALSE(file.isOpen());
    EXPECT_TRUE(file.path().empty());
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(file.tell(), -1);
}

TEST(DCfile, ErrorStatesOfOpening) {
    TempDir dir;
    EXPECT_EQ(DCrfile(dir.file("missing")).errorState(), 1);
    EXPECT_EQ(DCrfile("").errorState(), 1);
    DCrfile standard(std::nullopt);
    EXPECT_EQ(standard.errorState(), 0);
    EXPECT_TRUE(standard.isStandardStream());
    DCrfile file(dir.file("missing"));
    dir.write("there", "x");
    EXPECT_TRUE(file.reopen(dir.file("there"), true));
    EXPECT_EQ(file.errorState(), 0);
    EXPECT_FALSE(file.reopen(dir.file("gone"), false));
    EXPECT_EQ(file.errorState(), 1);
}

TEST(DCrfile, ReportReadErrorEndsTheProcessWithTheStatesCode) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempDir dir;
    DCrfile usable(dir.write("ok", "x"));
    usable.reportReadError();  // returns: nothing to report
    EXPECT_EXIT(
        {
            DCrfile file("/nonexistent/dudaz/f.ini");
            file.reportReadError();
        },
        ::testing::ExitedWithCode(4), "Readfile /nonexistent/dudaz/f.ini: error opening\\.");
}

TEST(DCwfile, WritesTextNumbersAndEscapes) {
    TempDir dir;
    std::string path = dir.file("out.txt");
    {
        DCwfile out(path, DCfile::kWrite);
        ASSERT_EQ(out.errorState(), 0);
        EXPECT_EQ(out.putChar('A'), 'A');
        EXPECT_EQ(out.putHexDigit(11), 'B');
        EXPECT_EQ(out.putHexDigit(16), -1);
        EXPECT_EQ(out.putLong(-42), 3);
        EXPECT_EQ(out.putText(""), 0);
        EXPECT_EQ(out.putText("text"), 4);
        EXPECT_EQ(out.newLine(), 2);
        EXPECT_EQ(out.putEscaped("a=b\\=c=", '='), 9);
        EXPECT_EQ(out.putBytes("\0z", 2), 2);
        EXPECT_TRUE(out.sync());
    }
    EXPECT_EQ(TempDir::read(path), std::string("AB-42text\r\na\\=b\\=c\\=\0z", 22));
    {
        DCwfile append(path, DCfile::kAppend);
        append.putText("+");
    }
    EXPECT_EQ(TempDir::read(path).back(), '+');
    {
        DCwfile again(path, DCfile::kWrite);
        again.putText("new");
        EXPECT_TRUE(again.reopenWrite());
        again.putText("emptied");
    }
    EXPECT_EQ(TempDir::read(path), "emptied");
}

TEST(DCwfile, AFileInErrorWritesNothing) {
    TempDir dir;
    DCwfile out(dir.file("no/folder/out.txt"), DCfile::kWrite);
    EXPECT_EQ(out.errorState(), 1);
    EXPECT_EQ(out.putChar('x'), -1);
    EXPECT_EQ(out.putText("x"), -1);
    EXPECT_EQ(out.newLine(), -1);
    EXPECT_EQ(out.putBytes("x", 1), -1);
    EXPECT_FALSE(out.flush());
}

TEST(DCwfile, AFullDeviceReportsTheFailure) {
    if (FILE* probe = std::fopen("/dev/full", "wb")) {
        std::fclose(probe);
    } else {
        GTEST_SKIP() << "no /dev/full here";
    }
    DCwfile out("/dev/full", DCfile::kWrite);
    ASSERT_EQ(out.errorState(), 0);
    std::string big(1 << 16, 'x');
    EXPECT_EQ(out.putText(big), -1);
    EXPECT_NE(out.lastErrno(), 0);
}

}  // namespace
}  // namespace dudaz
