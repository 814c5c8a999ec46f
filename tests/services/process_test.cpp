#include <gtest/gtest.h>

#include <cerrno>

#include "services/process.h"

namespace dudaz {
namespace {

struct SplitCase {
    const char* command;
    std::vector<std::string> words;
};

class SplitCommandWords : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandWords, Splits) { EXPECT_EQ(splitCommandWords(GetParam().command), GetParam().words); }

INSTANTIATE_TEST_SUITE_P(
    Table, SplitCommandWords,
    ::testing::Values(SplitCase{"xdg-open", {"xdg-open"}},
                      SplitCase{"  firefox \t --new-window  ", {"firefox", "--new-window"}},
                      SplitCase{"\"/opt/My Browser/run\" --flag", {"/opt/My Browser/run", "--flag"}},
                      SplitCase{"a\"b c\"d", {"ab cd"}},
                      SplitCase{"run \"\"", {"run", ""}},
                      SplitCase{"a;b|c $(d) `e`", {"a;b|c", "$(d)", "`e`"}},
                      SplitCase{"   ", {}},
                      SplitCase{"", {}}));

TEST(StartProgram, EmptyVectorStartsNothing) {
    EXPECT_FALSE(startProgram({}).has_value());
    EXPECT_EQ(errno, EINVAL);
}

TEST(StartProgram, MissingProgramIsReported) {
    EXPECT_FALSE(startProgram({"/nonexistent/dudaz-no-such-program"}).has_value());
    EXPECT_EQ(errno, ENOENT);
}

TEST(StartProgram, ProgramOnThePathStarts) {
    const std::optional<int> pid = startProgram({"true"});
    ASSERT_TRUE(pid.has_value());
    EXPECT_GT(*pid, 0);
}

}  // namespace
}  // namespace dudaz
