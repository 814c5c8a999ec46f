/*
 * Checks that a Result holds either a value or a Problem, that a move-only value can be moved out
 * of an rvalue Result, and that a default Status is done while one built from a Problem keeps its
 * message, path and error.
 */
#include "base/result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace dudaz::testing {
namespace {

// An odd n gives a Problem naming numbers.ini and 3 and an even n gives its half: half(8) is 4,
// half(7) is the Problem "odd: 7".
Result<int> half(int n) {
    if (n % 2 != 0) return Problem{"odd: " + std::to_string(n), "numbers.ini", 3};
    return n / 2;
}

TEST(Result, CarriesTheValueOrTheProblem) {
    const Result<int> even = half(8);
    ASSERT_TRUE(even.ok());
    EXPECT_EQ(*even, 4);

    const Result<int> odd = half(7);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.problem(), (Problem{"odd: 7", "numbers.ini", 3}));
    EXPECT_EQ(odd.message(), "odd: 7");
}

TEST(Result, MovesAValueThatCannotBeCopiedOut) {
    Result<std::unique_ptr<int>> made = std::make_unique<int>(5);
    ASSERT_TRUE(made);
    std::unique_ptr<int> taken = std::move(made).value();
    EXPECT_EQ(*taken, 5);
}

TEST(Result, StatusIsDoneUnlessGivenAProblem) {
    const Status done;
    EXPECT_TRUE(done.ok());
    EXPECT_TRUE(done.message().empty());
    const Status failed = Problem{"Cannot write.", "/tmp/x.ini", 0, 13};
    EXPECT_FALSE(failed);
    EXPECT_EQ(failed.problem().error, 13);
    EXPECT_EQ(failed.problem().path, "/tmp/x.ini");
}

}  // namespace
}  // namespace dudaz::testing
