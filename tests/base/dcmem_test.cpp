/*
 * Checks the counted allocator. memAlloc, memRealloc and memFree must hand out zero-filled blocks
 * and move the requested, count and freed tallies of memTotals. newString and copyText must give
 * NUL-terminated text. Running out of memory must print two lines and exit with code 3. The totals
 * are shared by the whole process, so every check compares snapshots taken before and after a call
 * rather than absolute values. The death tests run the failing call in a child, so the parent's
 * totals and blocks stay as they were.
 */
#include "base/dcmem.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "base/profile_file.h"
#include "support/temp_tree.h"

namespace dudaz {
namespace {

// Each tally is read as a difference from the snapshot before, since earlier tests in the same
// process have already moved the shared totals.
TEST(MemAlloc, GivesZeroFilledBlocksAndCountsThem) {
    MemTotals before = memTotals();
    auto* block = static_cast<unsigned char*>(memAlloc(100));
    ASSERT_NE(block, nullptr);
    for (int i = 0; i < 100; ++i)
        ASSERT_EQ(block[i], 0) << i;
    MemTotals afterAlloc = memTotals();
    // requested grows by the size asked, here 100, and count grows by one for each allocation.
    EXPECT_EQ(afterAlloc.requested - before.requested, 100u);
    EXPECT_EQ(afterAlloc.count - before.count, 1u);

    // Filling with 7 lets the check after the realloc tell moved content apart from fresh zeros.
    std::memset(block, 7, 100);
    block = static_cast<unsigned char*>(memRealloc(block, 200));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(block[99], 7);  // the old content moves along
    MemTotals afterRealloc = memTotals();
    // A reallocation counts as one more allocation and adds its whole new size, 200, to requested,
    // not the 100-byte growth.
    EXPECT_EQ(afterRealloc.requested - afterAlloc.requested, 200u);
    EXPECT_EQ(afterRealloc.count - afterAlloc.count, 1u);

    EXPECT_EQ(memRealloc(block, 0), nullptr);  // size 0 releases the block
    // Releasing through a zero-size realloc moves freed by one, as a memFree would.
    EXPECT_EQ(memTotals().freed - afterRealloc.freed, 1u);

    MemTotals beforeFree = memTotals();
    // A zero-size block and a null pointer are both freed here, and together they may move freed
    // by exactly one.
    memFree(memAlloc(0));
    memFree(nullptr);
    EXPECT_EQ(memTotals().freed - beforeFree.freed, 1u);
    // Reallocating nothing to size zero also gives nullptr.
    EXPECT_EQ(memRealloc(nullptr, 0), nullptr);
}

// 70000 is beyond what a 16-bit length could hold (65535). The loop also checks index 70000, so
// newString(n) must give n + 1 zeroed bytes.
TEST(NewString, IsZeroFilledAndHasNoSixteenBitLimit) {
    MemText text = newString(70000);
    ASSERT_TRUE(text);
    for (std::size_t i = 0; i <= 70000; ++i)
        ASSERT_EQ(text[i], '\0') << i;
}

// One row of the copyText table. The source is built from text and textBytes so that embedded NULs
// survive, and the copy is compared over expectedBytes and must have a NUL right after.
struct CopyCase {
    const char* text;
    std::size_t textBytes;  // bytes of the source, for embedded zeros
    // The number of bytes to copy. The second row shows that 0 takes the whole string.
    std::size_t length;
    // With exact set, length is taken as given even across a NUL: "ab\0cd" with length 5 gives all
    // five bytes, and without it only "ab".
    bool exact;
    std::size_t expectedBytes;
    const char* expected;
};

// Prints a row in gtest's failure messages. The text is printed only up to its first NUL.
void PrintTo(const CopyCase& c, std::ostream* os) {
    *os << c.text << "/" << c.length << (c.exact ? " exact" : "");
}

class CopyText : public ::testing::TestWithParam<CopyCase> {};

TEST_P(CopyText, CopiesTheAskedPart) {
    const CopyCase& c = GetParam();
    std::string source(c.text, c.textBytes);
    // c_str() keeps the embedded NUL in the buffer, so the rows without exact test that copyText
    // stops there.
    MemText copy = copyText(source.c_str(), c.length, c.exact);
    ASSERT_TRUE(copy);
    EXPECT_EQ(std::string(copy.get(), c.expectedBytes), std::string(c.expected, c.expectedBytes));
    EXPECT_EQ(copy[c.expectedBytes], '\0');
}

INSTANTIATE_TEST_SUITE_P(Cases, CopyText,
                         ::testing::Values(CopyCase{"abcdef", 6, 3, false, 3, "abc"},
                                           CopyCase{"abcdef", 6, 0, false, 6, "abcdef"},
                                           CopyCase{"ab\0cd", 5, 5, false, 2, "ab"},
                                           CopyCase{"ab\0cd", 5, 5, true, 5, "ab\0cd"},
                                           CopyCase{"", 0, 0, false, 0, ""}));

// A null source must give an empty MemText.
TEST(CopyText, NullGivesNull) { EXPECT_FALSE(copyText(nullptr, 3, false)); }

TEST(FatalMemoryError, ExhaustionPrintsBothLinesAndExitsWithCodeThree) {
    // The threadsafe style starts the child by re-running the test binary rather than by a plain
    // fork of this process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // PTRDIFF_MAX + 1 is larger than any single object may be, so the allocation can only fail.
    const std::size_t impossible = static_cast<std::size_t>(PTRDIFF_MAX) + 1;
    // The pattern asks for a leading newline, the failed size, and then the running totals on a
    // second line.
    EXPECT_EXIT(memAlloc(impossible), ::testing::ExitedWithCode(3),
                "\nFatal memory error: allocation of [0-9]+\\.\nTotal requested [0-9]+, count [0-9]+, freed "
                "[0-9]+\\.");
    // The block is real, so the failure comes from the reallocation. The parent frees it
    // afterwards, because only the child exits.
    void* block = memAlloc(8);
    EXPECT_EXIT(memRealloc(block, impossible), ::testing::ExitedWithCode(3),
                "Fatal memory error: reallocation of [0-9]+\\.\nTotal requested");
    memFree(block);
}

TEST(FatalMemoryError, AnExhaustedNewEndsTheProgramOnceTheHandlerIsInstalled) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer ends an impossible new itself";
#else
    // The handler is installed inside the child, so the reserve below ends with code 3 and the
    // same message as memAlloc rather than leaving the test.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A new that cannot be met would otherwise leave as an uncaught
    // std::bad_alloc from wherever it happened.
    EXPECT_EXIT(
        {
            installFatalMemoryHandler();
            std::vector<char> huge;
            huge.reserve(static_cast<std::size_t>(PTRDIFF_MAX) / 2);
        },
        ::testing::ExitedWithCode(3), "\nFatal memory error: allocation of [0-9]+\\.\nTotal requested");
#endif
}

TEST(FatalMemoryError, AnUpdaterFileTooLargeForTheMemoryEndsWithTheFatalError) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    GTEST_FLAG_SET(death_test_style, "fast");  // the child reads the parent's file
    // 1.5 GB that take no room on disk, read for a change under a limit of
    // 256 MB more address space than the test already has: the program ends
    // with the fatal memory error, not an uncaught std::bad_alloc.
    testing::TempTree dir;
    const std::string path = dir.write("huge.ini", "");
    // 1536ull << 20 is 1536 MiB; resizing an empty file to it makes a sparse file.
    std::filesystem::resize_file(path, 1536ull << 20);
    auto openUnderLimit = [&path] {
        // Pages times the page size gives the bytes already mapped. The address-space cap is set
        // that far plus 256 MB, so the child can grow only a little.
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit cap{};
        cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (256ull << 20);
        ::setrlimit(RLIMIT_AS, &cap);
        installFatalMemoryHandler();
        // The DCpfile constructor does the read, so it is here that memory runs out.
        DCpfile file(path);
        return file.errorState();
    };
    // Exiting with 0 or 1 would fail the expectation, so only the handler's code 3 passes.
    EXPECT_EXIT(std::_Exit(openUnderLimit() == 0 ? 0 : 1), ::testing::ExitedWithCode(3),
                "Fatal memory error: allocation");
#endif
}

}  // namespace
}  // namespace dudaz
