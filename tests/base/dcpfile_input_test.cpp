#include "base/dcpfile.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace dudaz;

namespace {

// The content without what the writer may normalise: carriage returns,
// blanks and tabs, and runs of line feeds. A line lost, split, joined or moved
// shows here.
std::string squash(std::string_view text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r' || c == ' ' || c == '\t')
            continue;
        if (c == '\n' && (out.empty() || out.back() == '\n'))
            continue;
        out += c;
    }
    while (!out.empty() && out.back() == '\n')
        out.pop_back();
    return out;
}

std::string read(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

struct BadInput {
    const char* name;
    std::function<std::string()> make;
};

std::string randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 gen(seed);
    std::uniform_int_distribution<int> byte(0, 255);
    std::string out(size, '\0');
    for (char& c : out)
        c = static_cast<char>(byte(gen));
    return out;
}

const BadInput kInputs[] = {
    {"Empty", [] { return std::string(); }},
    {"OnlyBlankLines", [] { return std::string("\n\n\r\n\n"); }},
    {"Binary", [] { return randomBytes(64 * 1024, 7); }},
    {"NulBytes", [] { return std::string("\n[S]\nA=1\0two\n\0\0\n[T\0]\nB=\0\n", 26); }},
    {"Utf8Bom", [] { return std::string("\xEF\xBB\xBF[S]\r\nA=1\r\n\r\n[T]\r\nB=\xC3\xA9t\xC3\xA9\r\n"); }},
    {"CarriageReturnsOnly", [] { return std::string("\r[S]\rA=1\r\r[T]\rB=2\r"); }},
    {"MixedLineEnds", [] { return std::string("\n[S]\r\nA=1\nB=2\r\r\n\n\r\n; c\r\n[T]\nC=3"); }},
    {"MegabyteLine", [] { return "\n[S]\nA=" + std::string(1 << 20, 'x') + "\n; after\n"; }},
    {"HundredThousandSections",
     [] {
         std::string out;
         for (int i = 0; i < 100000; ++i)
             out += "\r\n[Section" + std::to_string(i) + "]\r\nKey=" + std::to_string(i) + "\r\n";
         return out;
     }},
    {"HeadWithoutBracket", [] { return std::string("\n[Open\nA=1\n[\n[]\nB=2\n"); }},
    {"NoFinalLineFeed", [] { return std::string("\n[S]\nA=1"); }},
    {"SemicolonKeysWithBlanks", [] { return std::string("\n[S]\n;\t=1\n; =x=y\n;=a;\t=b\n"); }},
    {"BlankLineRuns", [] { return std::string("\n[H]\nK=1\n\n\n\nx\n\n\n\ny\n\n\nz\n"); }},
    {"OddFirstCharacters", [] { return std::string("\n[S]\n]x\n=y\n;=\n;==z\n<a=b>\n\\;k=1\n\tt=2\n"); }},
};

class UpdaterInput : public ::testing::TestWithParam<BadInput> {
protected:
    void SetUp() override
    {
        resetProfiles();
        std::string pattern = (fs::temp_directory_path() / "dcpfile-input-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override
    {
        resetProfiles();
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
};

TEST_P(UpdaterInput, EveryLineReadIsWrittenBack)
{
    const std::string input = GetParam().make();
    ProfileModel model;
    ASSERT_TRUE(model.load(input));
    const std::string once = model.text();
    EXPECT_EQ(squash(once), squash(input));
    ProfileModel again;
    ASSERT_TRUE(again.load(once));
    EXPECT_EQ(again.text(), once);
}

TEST_P(UpdaterInput, ChangeThroughTheFileKeepsTheRest)
{
    const std::string input = GetParam().make();
    const auto path = dir_ / "bad.ini";
    std::ofstream(path, std::ios::binary) << input;
    ProfileModel unchanged;
    ASSERT_TRUE(unchanged.load(input));
    ASSERT_TRUE(updateSetting("AddedByTest", "Key", "1", path.string()));
    ASSERT_TRUE(flushProfile(path.string()));
    const std::string result = read(path);
    const std::string before = unchanged.text();
    ASSERT_GE(result.size(), before.size());
    EXPECT_EQ(result.substr(0, before.size()), before);
    EXPECT_EQ(result.substr(before.size()), "\r\n[AddedByTest]\r\nKey=1\r\n");
}

INSTANTIATE_TEST_SUITE_P(Table, UpdaterInput, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(UpdaterInputValues, LookUpsInOddFiles)
{
    ProfileModel model;
    ASSERT_TRUE(model.load(std::string("\n[S]\nA=1\0two\n", 13)));
    EXPECT_EQ(model.value("S", "A"), std::string("1\0two", 5));
    ASSERT_TRUE(model.load("\r[S]\rA=1\r"));  // one line: no section at all
    EXPECT_FALSE(model.value("S", "A").has_value());
    ASSERT_TRUE(model.load("\n[S]\nA=" + std::string(1 << 20, 'x') + "\n"));
    EXPECT_EQ(model.value("S", "A")->size(), std::size_t{1} << 20);
}

} // namespace
