/*
 * Checks the plain file classes through their public calls. DCrfile replaces %NAME% environment
 * references in its path, splits the path into folder and base name, and reports reading, seeking,
 * size and closing, with error state 1 when nothing can be opened. DCwfile writes characters, text
 * and CR LF line ends in write or append mode, and answers -1 or false once it is in error or a
 * write fails. A table of openers, from openRegularFile up to ProfileStore, is run against a named
 * pipe, a folder and a device, each case in a child process that an alarm ends, so an opener that
 * blocks fails the case instead of hanging the run. The last tests check the descriptor
 * openRegularFile hands back and which special files a writer accepts.
 */
#include "base/dcfile.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fcntl.h>
#include <functional>
#include <ostream>
#include <sys/stat.h>
#include <unistd.h>

#include "base/dcirfile.h"
#include "base/profile_store.h"
#include "base/platform.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

TEST(DCfile, OpensWithEnvironmentReferencesAndSplitsThePath) {
    TempTree dir;
    dir.write("sub/data.v1.ini", "content");
    ScopedEnvironment env({{"ROOT", dir.root().string()}});
    // %ROOT% is replaced by the variable's value, while the mixed '/' and '\' separators after it
    // stay exactly as written.
    DCrfile file("%ROOT%/sub\\data.v1.ini");
    EXPECT_EQ(file.errorState(), 0);
    EXPECT_EQ(file.path(), dir.root().string() + "/sub\\data.v1.ini");
    // The folder runs up to and including the last separator of either kind, here the backslash,
    // and the base name drops only the last extension: data.v1.ini gives data.v1.
    EXPECT_EQ(file.directory(), dir.root().string() + "/sub\\");
    EXPECT_EQ(file.baseName(), "data.v1");
    // "content" is 7 bytes long, and asking for the size must not move the read position.
    EXPECT_EQ(file.size(), 7);
    EXPECT_EQ(file.tell(), 0);
    char buffer[8] = {};
    EXPECT_EQ(file.readBytes(buffer, 3), 3u);
    EXPECT_EQ(file.tell(), 3);
    EXPECT_EQ(file.size(), 7);
    EXPECT_EQ(file.tell(), 3);  // size leaves the position alone
    // Seeking to two bytes before the end and asking for 8 bytes returns only the 2 that are left,
    // "nt".
    EXPECT_TRUE(file.seek(-2, SEEK_END));
    EXPECT_EQ(file.readBytes(buffer, 8), 2u);
    file.close();
    EXPECT_FALSE(file.isOpen());
    // Once closed, the reader forgets its path, reports a size of 0, and tell gives -1 rather than
    // a position.
    EXPECT_TRUE(file.path().empty());
    EXPECT_EQ(file.size(), 0);
    EXPECT_EQ(file.tell(), -1);
}

TEST(DCfile, ErrorStatesOfOpening) {
    TempTree dir;
    // A missing file and an empty path both give error state 1.
    EXPECT_EQ(DCrfile(dir.path("missing")).errorState(), 1);
    EXPECT_EQ(DCrfile("").errorState(), 1);
    // std::nullopt instead of a path selects the standard stream, which counts as opened with
    // state 0.
    DCrfile standard(std::nullopt);
    EXPECT_EQ(standard.errorState(), 0);
    EXPECT_TRUE(standard.isStandardStream());
    DCrfile file(dir.path("missing"));
    dir.write("there", "x");
    // reopen makes a reader that failed usable once the file exists, and a failed reopen returns
    // false and puts the state back to 1.
    EXPECT_TRUE(file.reopen(dir.path("there"), true));
    EXPECT_EQ(file.errorState(), 0);
    EXPECT_FALSE(file.reopen(dir.path("gone"), false));
    EXPECT_EQ(file.errorState(), 1);
}

// The log writes through these operations, and through nothing else of the
// writer.
TEST(DCwfile, WritesCharactersTextAndLineEnds) {
    TempTree dir;
    std::string path = dir.path("out.txt");
    {
        DCwfile out(path, DCfile::kWrite);
        ASSERT_EQ(out.errorState(), 0);
        // putChar returns the character it wrote, putText returns the number of bytes (0 for empty
        // text), and newLine returns 2 because it writes CR LF.
        EXPECT_EQ(out.putChar('A'), 'A');
        EXPECT_EQ(out.putText(""), 0);
        EXPECT_EQ(out.putText("text"), 4);
        EXPECT_EQ(out.newLine(), 2);
        EXPECT_TRUE(out.flush());
        EXPECT_EQ(readFile(path), "Atext\r\n");  // flushed: on disk while the file is open
    }
    {
        // kAppend keeps what the first writer left; the "+" reaches the disk when the writer goes
        // out of scope, as the check after the block shows.
        DCwfile append(path, DCfile::kAppend);
        append.putText("+");
    }
    EXPECT_EQ(readFile(path), "Atext\r\n+");
}

TEST(DCwfile, AFileInErrorWritesNothing) {
    TempTree dir;
    // The folder does not exist, so the open fails with state 1, and from then on every write
    // answers -1 and flush answers false.
    DCwfile out(dir.path("no/folder/out.txt"), DCfile::kWrite);
    EXPECT_EQ(out.errorState(), 1);
    EXPECT_EQ(out.putChar('x'), -1);
    EXPECT_EQ(out.putText("x"), -1);
    EXPECT_EQ(out.newLine(), -1);
    EXPECT_FALSE(out.flush());
}

TEST(DCwfile, AFullDeviceReportsTheFailure) {
    // The probe only checks that the device can be opened here; where it cannot, the test is
    // skipped rather than failed.
    if (FILE* probe = std::fopen("/dev/full", "wb")) {
        std::fclose(probe);
    } else {
        GTEST_SKIP() << "no /dev/full here";
    }
    DCwfile out("/dev/full", DCfile::kWrite);
    ASSERT_EQ(out.errorState(), 0);
    // 65536 bytes cannot be written to a device that reports no space for every write, so putText
    // reports the failure as -1 instead of a short count.
    std::string big(1 << 16, 'x');
    EXPECT_EQ(out.putText(big), -1);
}

// Opening a named pipe with nobody at its other end blocks for good unless
// the opener takes care. Each case runs in a child process that an alarm
// ends, so a blocking open fails the test instead of stalling the run.
struct NotRegularCase {
    // Label of the case, used as its printed name and as the suffix of the test's name.
    const char* what;
    // Returns true when the opener refuses the path; it runs inside the child process.
    std::function<bool(const std::string& path)> refuses;
};

// Lets gtest print a case by its label instead of dumping the bytes of the struct.
void PrintTo(const NotRegularCase& c, std::ostream* out) { *out << c.what; }

class OpenersRefuse : public ::testing::TestWithParam<NotRegularCase> {};

TEST_P(OpenersRefuse, ANamedPipeAFolderAndADeviceWithoutBlocking) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child uses the parent's folder
    TempTree dir;
    // A FIFO with no writer, a folder given an .ini name, and /dev/zero as a device are the three
    // paths each opener must refuse.
    ASSERT_EQ(::mkfifo(dir.path("pipe.ini").c_str(), 0600), 0);
    std::filesystem::create_directories(dir.path("folder.ini"));
    for (const std::string& path : {dir.path("pipe.ini"), dir.path("folder.ini"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        // alarm(20) kills a child whose open blocks, so it dies by a signal rather than exiting
        // with code 0; std::_Exit leaves the child without running the parent's exit handlers or
        // static destructors.
        EXPECT_EXIT(
            {
                ::alarm(20);
                std::_Exit(GetParam().refuses(path) ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

// The name generator appends each case's label, so a failure names the opener directly.
INSTANTIATE_TEST_SUITE_P(
    Table, OpenersRefuse,
    ::testing::Values(
        NotRegularCase{"openRegularFile",
                       [](const std::string& p) {
                           errno = 0;
                           // errno is cleared first so that a value left over from earlier calls
                           // cannot satisfy the check; either EINVAL or EISDIR is accepted for any
                           // of the three paths.
                           return openRegularFile(p, O_RDONLY) < 0 && (errno == EINVAL || errno == EISDIR);
                       }},
        NotRegularCase{"DCrfile", [](const std::string& p) { return DCrfile(p).errorState() == 1; }},
        NotRegularCase{"DCirfile",
                       [](const std::string& p) {
                           DCirfile r(p);
                           // A DCirfile must also report that it loaded no text, not only that its
                           // error state is 1.
                           return r.errorState() == 1 && !r.loaded();
                       }},
        NotRegularCase{"DCpfile", [](const std::string& p) { return DCpfile(p).errorState() == 1; }},
        NotRegularCase{"ProfileStore",
                       [](const std::string& p) {
                           ProfileStore store;
                           // ProfileStore::open refuses by returning something that is not open.
                           return !store.open(p).isOpen();
                       }}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(OpenRegularFile, WritingRefusesAPipeButTakesADevice) {
    GTEST_FLAG_SET(death_test_style, "fast");
    TempTree dir;
    ASSERT_EQ(::mkfifo(dir.path("pipe.log").c_str(), 0600), 0);
    // Both write and append mode must refuse the FIFO; the check runs in an alarmed child in case
    // either open blocks.
    EXPECT_EXIT(
        {
            ::alarm(20);
            const bool refused = DCwfile(dir.path("pipe.log"), DCfile::kWrite).errorState() == 1 &&
                                 DCwfile(dir.path("pipe.log"), DCfile::kAppend).errorState() == 1;
            std::_Exit(refused ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
    // A device is accepted for writing; this runs in the parent because the open of /dev/null does
    // not wait for another end.
    EXPECT_EQ(DCwfile("/dev/null", DCfile::kWrite).errorState(), 0);
}

TEST(OpenRegularFile, ARegularFileAndALinkToOneOpenInBlockingMode) {
    TempTree dir;
    const std::string file = dir.write("a.ini", "x\n[S]\nK=1\n");
    // A symbolic link to a regular file must open just like the file itself.
    std::filesystem::create_symlink(file, dir.path("link.ini"));
    for (const std::string& path : {file, dir.path("link.ini")}) {
        const int fd = openRegularFile(path, O_RDONLY);
        ASSERT_GE(fd, 0) << path;
        // The descriptor must come back in blocking mode with close-on-exec set, and the reader
        // must still read through it: section S, key K, value "1".
        EXPECT_EQ(::fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
        EXPECT_NE(::fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
        ::close(fd);
        DCirfile r(path);
        ASSERT_TRUE(r.findSection("S"));
        ASSERT_TRUE(r.findKey("K"));
        EXPECT_EQ(r.valueText(), "1");
    }
    // A missing file fails with errno left at ENOENT, so callers can tell why the open failed.
    errno = 0;
    EXPECT_LT(openRegularFile(dir.path("missing.ini"), O_RDONLY), 0);
    EXPECT_EQ(errno, ENOENT);
}

}  // namespace
}  // namespace dudaz::testing
