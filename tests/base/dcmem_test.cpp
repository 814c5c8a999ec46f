#include "base/dcmem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <new>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "base/profile_file.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

TEST(FatalMemoryError, TheHandlerPrintsBothLinesAndExitsWithCodeThree) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The installed handler called as an exhausted new calls it; this also
    // runs under the address sanitizer, which ends an impossible new itself.
    EXPECT_EXIT(
        {
            installFatalMemoryHandler();
            std::get_new_handler()();
        },
        ::testing::ExitedWithCode(3),
        "\nFatal memory error: allocation of [0-9]+\\.\nTotal requested [0-9]+, count [0-9]+, freed "
        "[0-9]+\\.");
}

TEST(FatalMemoryError, AnExhaustedNewEndsTheProgramOnceTheHandlerIsInstalled) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer ends an impossible new itself";
#else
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
    std::filesystem::resize_file(path, 1536ull << 20);
    auto openUnderLimit = [&path] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit cap{};
        cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (256ull << 20);
        ::setrlimit(RLIMIT_AS, &cap);
        installFatalMemoryHandler();
        DCpfile file(path);
        return file.errorState();
    };
    EXPECT_EXIT(std::_Exit(openUnderLimit() == 0 ? 0 : 1), ::testing::ExitedWithCode(3),
                "Fatal memory error: allocation");
#endif
}

}  // namespace
}  // namespace dudaz::testing
