/*
 * Feeds the profile reader and updater inputs that are not tidy ini text and checks that nothing
 * is lost. Each text in kInputs must load and come back byte for byte from ProfileModel::text. A
 * setting added through the store must only append a new section whose lines end like the file's
 * first line. Wide text, NUL bytes and random bytes are refused: the store will not change them,
 * DCpfile reports kNotText, and each refusal is logged.
 */
#include "base/dcirfile.h"
#include "support/read_file.h"
#include "base/dclog.h"
#include "base/profile_store.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;
namespace dudaz::testing {
using namespace std::string_literals;

namespace {

// The line end the updater gives the lines it writes: the file's first one,
// CR LF without any.
std::string lineEndOf(std::string_view text) {
    // For "x\r\n" the LF is at 2 and a CR stands before it, giving CR LF; "x\n" gives LF. A text
    // with no LF, such as "\r[S]\rA=1", gets CR LF.
    const auto lf = text.find('\n');
    if (lf == std::string_view::npos) return "\r\n";
    return lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
}

std::string read(const fs::path& path) { return dudaz::testing::readFile(path); }

struct BadInput {
    const char* name;
    std::function<std::string()> make;
};

// The generator is seeded, so each run makes the same bytes.
std::string randomBytes(std::size_t size, unsigned seed) {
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
    {"Binary",
     [] {
         std::string bytes = randomBytes(64 * 1024, 7);
         // NULs are replaced because a NUL marks a file as not text, as the tests below show. The
         // other random bytes must still round-trip.
         std::replace(bytes.begin(), bytes.end(), '\0', 'z');
         return bytes;
     }},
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

// Gives each test an empty temporary folder and a fresh store. The alias gives the not-text tests
// a suite name of their own.
class UpdaterFolder : public ::testing::Test {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dcpfile-input-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    ProfileStore store_;
};
using UpdaterInput_NotText = UpdaterFolder;

// The same folder set-up, with one kInputs row as its parameter.
class UpdaterInput : public ::testing::TestWithParam<BadInput> {
protected:
    void SetUp() override {
        std::string pattern = (fs::temp_directory_path() / "dcpfile-input-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(dir_, ec);
    }
    fs::path dir_;
    ProfileStore store_;
};

TEST_P(UpdaterInput, EveryLineReadIsWrittenBack) {
    const std::string input = GetParam().make();
    ProfileModel model;
    // Every row must load, and the text of the unchanged model must be the input itself.
    ASSERT_TRUE(model.load(input));
    EXPECT_EQ(model.text(), input);
}

TEST_P(UpdaterInput, ChangeThroughTheFileKeepsTheRest) {
    const std::string input = GetParam().make();
    const auto path = dir_ / "bad.ini";
    // Binary mode writes CR and every other byte as given.
    std::ofstream(path, std::ios::binary) << input;
    ProfileHandle file = store_.open(path.string());
    ASSERT_TRUE(file);
    ASSERT_TRUE(succeeded(file.setValue("AddedByTest", "Key", "1")));
    ASSERT_TRUE(file.write().ok());
    const std::string end = lineEndOf(input);
    std::string expected = input;
    // An input that ends in the middle of a line gets a line end first. For "\n[S]\nA=1" the end
    // is LF, so the expected text is "\n[S]\nA=1\n" followed by "\n[AddedByTest]\nKey=1\n".
    if (!input.empty() && input.back() != '\n' && input.back() != '\r') expected += end;
    // A blank line goes before the new head. For the empty input, whose end is CR LF, that blank
    // line is the file's first line.
    expected += end + "[AddedByTest]" + end + "Key=1" + end;
    EXPECT_EQ(read(path), expected);
}

// The row's name becomes the test's name.
INSTANTIATE_TEST_SUITE_P(Table, UpdaterInput, ::testing::ValuesIn(kInputs),
                         [](const auto& info) { return std::string(info.param.name); });

// Wide text and NUL bytes are no ini text: rewritten line by line they
// would be wrecked, so the updater leaves them alone.
TEST_F(UpdaterInput_NotText, IsRefusedAndLeftAlone) {
    // Each of these files must be refused and left byte for byte as it was.
    const std::pair<const char*, std::string> cases[] = {
        {"utf-16 le", "\xFF\xFE\r\0\n\0[\0S\0]\0\r\0\n\0A\0=\0\x31\0\r\0\n\0"s},
        {"utf-16 be", "\xFE\xFF\0\r\0\n\0[\0S\0]\0\r\0\n"s},
        {"utf-32 le", "\xFF\xFE\0\0\r\0\0\0\n\0\0\0"s},
        {"utf-32 be", "\0\0\xFE\xFF\0\0\0\r"s},
        {"nul bytes", "\n[S]\nA=1\0two\n"s},
        {"random bytes", randomBytes(4096, 11)},
    };
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        const auto path = (dir_ / "wide.ini").string();
        std::ofstream(path, std::ios::binary) << bytes;
        ProfileHandle handle = store_.open(path);
        // setValue fails and the handle stays closed, so the later write fails too.
        EXPECT_FALSE(succeeded(handle.setValue("S", "A", "2")));
        EXPECT_FALSE(handle.isOpen());
        EXPECT_FALSE(handle.write().ok());
        EXPECT_EQ(read(path), bytes);
        // Exactly one entry, the file itself, with no file.new or temporary file beside it.
        EXPECT_EQ(std::distance(fs::directory_iterator(dir_), fs::directory_iterator()), 1);
        // Opening the file directly through DCpfile reports the same refusal as kNotText.
        DCpfile file(path);
        EXPECT_EQ(file.errorState(), DCpfile::kNotText);
    }
}

TEST_F(UpdaterInput_NotText, RefusalIsLogged) {
    const auto log = (dir_ / "log.txt").string();
    ScopedLogSink own;
    ASSERT_TRUE(openLog(LogSettings{true, log}));
    const auto wide = (dir_ / "wide.ini").string();
    const auto nul = (dir_ / "nul.ini").string();
    std::ofstream(wide, std::ios::binary) << "\xFF\xFE[\0S\0]\0"s;
    std::ofstream(nul, std::ios::binary) << "x\n[S]\nA=\0\n"s;
    // The store refuses the wide file, while DCirfile reads the NUL file as empty. The log must
    // hold a line for each.
    EXPECT_FALSE(store_.open(wide).isOpen());
    DCirfile reader(nul);
    closeLog();
    const std::string text = read(log);
    EXPECT_NE(text.find("Not changing " + wide + ": it is UTF-16 or UTF-32 text, not an ini file."),
              std::string::npos)
        << text;
    EXPECT_NE(text.find("Reading " + nul + " as empty: it holds NUL bytes, not an ini file."),
              std::string::npos)
        << text;
}

TEST(UpdaterInputValues, LookUpsInOddFiles) {
    ProfileModel model;
    // Length 13 keeps the NUL in the text. ProfileModel loads it and returns the value with the
    // NUL inside.
    ASSERT_TRUE(model.load(std::string("\n[S]\nA=1\0two\n", 13)));
    EXPECT_EQ(model.value("S", "A"), std::string("1\0two", 5));
    ASSERT_TRUE(model.load("\r[S]\rA=1\r"));  // one line: no section at all
    EXPECT_FALSE(model.value("S", "A").has_value());
    // A value of 1 MiB comes back whole.
    ASSERT_TRUE(model.load("\n[S]\nA=" + std::string(1 << 20, 'x') + "\n"));
    EXPECT_EQ(model.value("S", "A")->size(), std::size_t{1} << 20);
}

}  // namespace
}  // namespace dudaz::testing
