// Every change of the shared table made through the wizard, from the Start
// page to "Finish action", with every ini file of the chain compared whole
// afterwards.
#include <gtest/gtest.h>

#include <set>

#include "wizard/finish_driver.h"

namespace dudaz::testing {
namespace {

class FinishChanges : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(FinishChanges, TheChangeIsWrittenAndTheWizardReturnsToTheActionPage) {
    const ChangeCase& c = GetParam();
    FinishDriver d(c);
    d.prepare();
    if (::testing::Test::HasFatalFailure()) return;
    d.shape();
    d.finish();
    EXPECT_EQ(d.finishStatus(), "") << c.name;
    EXPECT_EQ(d.s().notebookPage(), page::Action) << c.name << ": " << d.finishStatus();
    EXPECT_EQ(d.s().text(id::ActionStatus), successMessage(c.action)) << c.name;
    d.expectFiles();
    // Nothing is left beside the files.
    for (const char* folder : {"project", "qlt/system/configs"})
        for (const std::string& name : d.tree.list(folder))
            EXPECT_FALSE(name.ends_with(".new")) << c.name << ": " << name;
}

INSTANTIATE_TEST_SUITE_P(EveryAction, FinishChanges, ::testing::ValuesIn(changes::changeCases()),
                         [](const auto& info) { return changes::caseName(info.param); });

TEST(FinishChangeTable, CoversEveryAction) {
    std::set<ActionCode> covered;
    for (const ChangeCase& c : changes::changeCases())
        covered.insert(c.action);
    EXPECT_EQ(covered.size(), static_cast<std::size_t>(actionCount));
}

}  // namespace
}  // namespace dudaz::testing
