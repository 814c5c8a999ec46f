// The catalogue's own storage: the arena, the name tables and the record
// lists that stand in for numbered lists.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "catalogue/catalogue.h"

namespace dudaz::testing {
namespace {

struct Named {
    std::string_view name;
};

TEST(CatalogueArena, HandsOutAlignedDistinctMemoryAcrossChunks) {
    detail::Arena arena;
    std::vector<std::byte*> blocks;
    // Odd sizes and every alignment, enough to need several chunks, and one
    // request larger than a chunk.
    for (int i = 0; i < 3000; ++i) {
        const std::size_t alignment = std::size_t{1} << (i % 13);
        const std::size_t bytes = i == 1500 ? (std::size_t{5} << 20) : 1 + (i * 37) % 4000;
        auto* p = static_cast<std::byte*>(arena.allocate(bytes, alignment));
        ASSERT_EQ(reinterpret_cast<std::uintptr_t>(p) % alignment, 0u) << i;
        p[0] = std::byte{1};
        p[bytes - 1] = std::byte{2};  // writable to its last byte
        blocks.push_back(p);
    }
    EXPECT_GE(arena.reserved(), std::size_t{5} << 20);
    std::sort(blocks.begin(), blocks.end());
    EXPECT_EQ(std::adjacent_find(blocks.begin(), blocks.end()), blocks.end());
}

TEST(CatalogueArena, StoresCopiesThatOutliveTheSource) {
    detail::Arena arena;
    std::string source = "Description of Text";
    const std::string_view kept = arena.store(source);
    source.assign(source.size(), 'x');
    EXPECT_EQ(kept, "Description of Text");
    EXPECT_NE(kept.data(), source.data());
    EXPECT_TRUE(arena.store("").empty());
}

TEST(CatalogueNameTable, KeepsTheFirstNumberAndIgnoresCase) {
    detail::Arena arena;
    detail::NameTable table(arena);
    EXPECT_EQ(table.find("Anything"), 0) << "empty table";
    // Enough names to grow the table several times.
    for (int i = 1; i <= 1000; ++i)
        table.note("Name" + std::to_string(i), i);
    table.note("NAME7", 5000);  // a later duplicate: the first number stays
    table.note("", 6000);       // ignored
    table.note("Zero", 0);      // ignored
    for (int i = 1; i <= 1000; ++i)
        ASSERT_EQ(table.find("name" + std::to_string(i)), i) << i;
    EXPECT_EQ(table.find("Name7"), 7);
    EXPECT_EQ(table.find(""), 0);
    EXPECT_EQ(table.find("Zero"), 0);
    EXPECT_EQ(table.find("Name1001"), 0);
    EXPECT_EQ(table.find("Name"), 0);
}

class RecordListTest : public ::testing::TestWithParam<int> {};

// Below and above the size at which the list indexes its names.
TEST_P(RecordListTest, FindsByNumberAndNameLikeANumberedList) {
    const int count = GetParam();
    detail::Arena arena;
    std::vector<std::string> texts;
    for (int i = 1; i <= count; ++i)
        texts.push_back("Key" + std::to_string(i));
    texts.push_back("key3");  // same name as Key3 in another case
    texts.push_back("");      // an unnamed entry
    std::vector<Named> records;
    records.reserve(texts.size());
    for (const std::string& t : texts)
        records.push_back({t});

    RecordList<Named> list;
    RecordNames<Named> names{list};
    for (std::size_t i = 0; i < records.size(); ++i)
        list.append(arena, &records[i], static_cast<int>(i) + 1);
    ASSERT_EQ(list.count(), records.size());
    EXPECT_EQ(names.count(), records.size());

    for (int i = 1; i <= count; ++i) {
        ASSERT_EQ(list.find(i), &records[static_cast<std::size_t>(i - 1)]);
        ASSERT_EQ(names.getNumber("KEY" + std::to_string(i)), i);
    }
    EXPECT_EQ(names.getNumber("key3"), 3) << "the first of two equal names";
    EXPECT_EQ(names.getNumber(""), 0);
    EXPECT_EQ(names.getNumber("Key0"), 0);
    EXPECT_EQ(list.find(0), nullptr);
    EXPECT_EQ(list.find(count + 3), nullptr);
    EXPECT_EQ(names.getName(2), "Key2");
    EXPECT_EQ(names.getName(count + 1), "key3");
    EXPECT_EQ(names.getName(count + 2), "") << "unnamed, but present";
    EXPECT_EQ(names.getName(count + 3), std::nullopt);
    // An unnamed entry ends every text, as in a numbered list.
    EXPECT_EQ(names.getNumberBySuffix("MyKey2"), 2);
    EXPECT_EQ(names.getNumberBySuffix("nothing"), count + 2);
}

INSTANTIATE_TEST_SUITE_P(Sizes, RecordListTest, ::testing::Values(3, 127, 300));

TEST(RecordList, NumbersOutOfOrderStillFindTheFirstEntry) {
    detail::Arena arena;
    Named a{"A"}, b{"B"}, c{"C"};
    RecordList<Named> list;
    list.append(arena, &a, 2);
    list.append(arena, &b, 1);
    list.append(arena, &c, 2);
    EXPECT_EQ(list.find(1), &b);
    EXPECT_EQ(list.find(2), &a);
    EXPECT_EQ(list.find(3), nullptr);
    list.reserve(arena, 100);  // moving the array keeps every entry
    EXPECT_EQ(list.find(2), &a);
    ASSERT_EQ(list.entries().size(), 3u);
    EXPECT_EQ(list.entries()[2].pointer, &c);
}

}  // namespace
}  // namespace dudaz::testing
