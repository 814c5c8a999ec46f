#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "chain/category_files.h"
#include "edit/item_values.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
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

// A catalogue that knows no section: every section is read as it is.
class NoCatalogue : public CategoryCatalogue {
public:
    Match matchSection(std::string_view, int) const override { return {}; }
    const SettingInfo* fixedSetting(const SectionInfo*, std::string_view) const override { return nullptr; }
    std::optional<std::string> macroHelp(std::string_view) const override { return std::nullopt; }
    bool isMacroSection(std::string_view) const override { return false; }
    std::optional<std::string> scope(std::string_view) const override { return std::nullopt; }
    const CategoryInfo* categoryOfKind(int) const override { return nullptr; }
};

// Each file that holds the item names the records it holds it in, so that a
// caller can say where (explain prints path:line from them).
TEST(ItemValuesAcrossChain, NameTheRecordsThatHoldTheItem) {
    const ::dudaz::testing::TempTree dir;
    const std::string start = dir.write("a.ini", "; a\n[Templates]\nConfigs=b.ini\n[S]\nK=1\n");
    dir.write("b.ini", "; b\n[Templates]\nConfigs=c.ini\n[Other]\nK=0\n");
    dir.write("c.ini", "; c\n[s]\nJ=x\nk=3\n");
    CategoryRequest request;
    request.startFile = start;
    request.letter = 'C';
    const NoCatalogue catalogue;
    const std::unique_ptr<CategoryLoad> load = loadCategoryFiles(request, catalogue);
    ASSERT_EQ(load->categoryFiles().size(), 3u);

    const ItemValues setting = itemValuesAcrossChain(*load, {"S", "K", false, false}, start, nullptr);
    ASSERT_EQ(setting.files.size(), 3u);
    EXPECT_EQ(setting.winner, 0);
    const std::pair<const char*, const char*> held[] = {{"1", "K"}, {nullptr, nullptr}, {"3", "k"}};
    for (std::size_t i = 0; i < 3; ++i) {
        const FileValue& f = setting.files[i];
        SCOPED_TRACE(f.iniName);
        if (!held[i].first) {
            EXPECT_FALSE(f.held);
            EXPECT_EQ(f.section, nullptr);
            EXPECT_EQ(f.setting, nullptr);
            continue;
        }
        ASSERT_TRUE(f.held && f.section && f.setting);
        EXPECT_EQ(f.section->file, f.file);
        EXPECT_EQ(f.setting->section, f.section);
        EXPECT_EQ(f.setting->name, held[i].second);
        EXPECT_EQ(f.setting->value, held[i].first);
    }

    const ItemValues section = itemValuesAcrossChain(*load, {"S", "", true, false}, start, nullptr);
    ASSERT_EQ(section.files.size(), 3u);
    ASSERT_TRUE(section.files[2].section);
    EXPECT_EQ(section.files[2].section->name, "s");
    EXPECT_EQ(section.files[2].setting, nullptr);
    EXPECT_EQ(section.files[1].section, nullptr);
}

}  // namespace
}  // namespace dudaz::testing
