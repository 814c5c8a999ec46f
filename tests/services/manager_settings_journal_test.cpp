/*
 * Checks how readManagerSettings takes the journal's limits from MaxEntries and MaxSizeMB in
 * [Journal]. Each row writes a settings file into a temporary installation, reads it outside child
 * mode and compares both limits. A missing or empty key keeps its default of 200 entries or 64 MB
 * without a word. A value that is not a positive whole number, or that overflows, also keeps the
 * default, and it is logged with its key and text.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "services/manager_settings.h"
#include "support/log_capture.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// A path inside the temporary installation tree.
constexpr const char* kFile = "qlt/local/manager/local_dudaz.ini";

struct LimitsCase {
    const char* name;
    const char* journal;  // the [Journal] section's lines; nullptr for none
    std::size_t maxEntries;
    std::uint64_t maxBytes;
    // Matched as a substring of any captured log line, so a prefix such as "MaxEntries=9999" is
    // enough for the huge value.
    const char* logged;  // a piece of the log line a bad value writes; "" for none
};

class JournalLimitsSetting : public ::testing::TestWithParam<LimitsCase> {};

// The two keys bound the journal; a bad value keeps its default and is logged.
TEST_P(JournalLimitsSetting, ReadsBothKeys) {
    const LimitsCase& c = GetParam();
    TempTree tree{asInstallation};
    LogCapture log;
    // The first line is a comment, and UseLog=No is written before the [Journal] section.
    std::string text = "; dudaz settings\n[Logging]\nUseLog=No\n";
    if (c.journal) text += std::string("[Journal]\n") + c.journal;
    tree.write(kFile, text);
    ManagerSettings s;
    // The file always exists here, so the read must report success even when a value is rejected.
    ASSERT_TRUE(readManagerSettings(s, false));
    EXPECT_EQ(s.journalLimits.maxEntries, c.maxEntries);
    EXPECT_EQ(s.journalLimits.maxBytes, c.maxBytes);
    const std::vector<std::string> lines = log.lines();
    // found can only be true when the row expects a log line.
    const bool found = std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return *c.logged && line.find(c.logged) != std::string::npos;
    });
    EXPECT_EQ(found, *c.logged != 0) << ::testing::PrintToString(lines);
    // A row that expects no log line also allows no line mentioning [Journal], so an accepted or
    // empty value is read without a word.
    if (!*c.logged) {
        const bool anyJournalLine = std::any_of(lines.begin(), lines.end(), [](const std::string& line) {
            return line.find("[Journal]") != std::string::npos;
        });
        EXPECT_FALSE(anyJournalLine) << ::testing::PrintToString(lines);
    }
}

// 2^20 bytes, so MaxSizeMB=3 gives 3 * 1,048,576 = 3,145,728 bytes.
constexpr std::uint64_t MB = 1ull << 20;

INSTANTIATE_TEST_SUITE_P(
    Cases, JournalLimitsSetting,
    ::testing::Values(
        LimitsCase{"NoSection", nullptr, 200, 64 * MB, ""},
        LimitsCase{"BothSet", "MaxEntries=12\nMaxSizeMB=3\n", 12, 3 * MB, ""},
        LimitsCase{"OnlyCount", "MaxEntries=7\n", 7, 64 * MB, ""},
        LimitsCase{"BlanksAround", "MaxEntries= 9 \nMaxSizeMB= 1\n", 9, 1 * MB, ""},
        LimitsCase{"CountZero", "MaxEntries=0\n", 200, 64 * MB, "MaxEntries=0 is no whole number"},
        LimitsCase{"CountNegative", "MaxEntries=-5\n", 200, 64 * MB, "MaxEntries=-5"},
        LimitsCase{"CountWord", "MaxEntries=many\n", 200, 64 * MB, "MaxEntries=many"},
        LimitsCase{"CountWithUnit", "MaxEntries=10x\n", 200, 64 * MB, "MaxEntries=10x"},
        LimitsCase{"CountHuge", "MaxEntries=99999999999999999999\n", 200, 64 * MB, "MaxEntries=9999"},
        // An empty value is no value: the default, as for a missing key.
        LimitsCase{"SizeEmpty", "MaxEntries=5\nMaxSizeMB=\n", 5, 64 * MB, ""},
        LimitsCase{"SizeFraction", "MaxSizeMB=1.5\n", 200, 64 * MB, "MaxSizeMB=1.5"}),
    [](const ::testing::TestParamInfo<LimitsCase>& info) { return info.param.name; });

}  // namespace
}  // namespace dudaz::testing
