#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "edit/item_values.h"

namespace dudaz {
namespace {

// The .ini File list shows the files newest first: row r is load index n - r.
TEST(PreselectIniRow, TakesTheWantedFileElseTheFirstOfTheChain) {
    struct Case {
        std::vector<std::string> names;  // load order
        const char* wanted;
        int row;
        bool matched;
    };
    const Case cases[] = {
        {{"start", "b", "c"}, "b", 2, true},
        {{"start", "b", "c"}, "c", 1, true},
        {{"start", "b", "c"}, "start", 3, true},
        // No such file, or nothing wanted: the last row, the start file.
        {{"start", "b", "c"}, "zz", 3, false},
        {{"start", "b", "c"}, "", 3, false},
        // The name is compared exactly.
        {{"start", "b", "c"}, "B", 3, false},
        // A repeated name: the row listed first, the later file of the load.
        {{"start", "b", "b"}, "b", 1, true},
        // No files: row 0, the internal default.
        {{}, "b", 0, false},
    };
    for (const Case& c : cases) {
        const IniPreselection p = preselectIniRow(c.names, c.wanted);
        EXPECT_EQ(p.row, c.row) << c.wanted;
        EXPECT_EQ(p.matched, c.matched) << c.wanted;
    }
}

}  // namespace
}  // namespace dudaz
