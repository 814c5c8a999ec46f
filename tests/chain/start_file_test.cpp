#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "base/platform.h"
#include "chain/start_file.h"
#include "support/temp_tree.h"

namespace dudaz {
namespace {

using testing::TempTree;

// "<tree>" in a case stands for the test's folder.
std::string inTree(std::string text, const TempTree& tree) {
    for (std::size_t at; (at = text.find("<tree>")) != std::string::npos;)
        text.replace(at, 6, tree.root().string());
    return text;
}

struct ResolveCase {
    const char* what;
    const char* given;    // the name as a user gives it, from the folder <tree>/work
    const char* path;     // the resolved path; empty when it fails
    const char* message;  // the problem; empty when it resolves
    int error = 0;        // the errno the problem carries
};

void PrintTo(const ResolveCase& c, std::ostream* out) { *out << c.what; }

// Every name resolves from <tree>/work, where the files below lie:
//   work/start.ini        an ini text          work/utf16.ini  UTF-16 with its mark
//   work/empty.ini        no bytes at all      work/nul.ini    NUL bytes in its text
//   work/sub/             a folder             work/pipe.ini   a named pipe
// and %here% names <tree>/work, %rel% the relative "sub/..".
class ResolveStartFile : public ::testing::TestWithParam<ResolveCase> {
protected:
    void SetUp() override {
        tree.write("work/start.ini", kStart);
        tree.write("work/empty.ini", "");
        tree.write("work/utf16.ini", std::string("\xFF\xFE;\0 \0x\0\n\0", 10));
        tree.write("work/nul.ini", std::string("; a\n[S]\0\nK=1\n", 13));
        tree.write("work/sub/keep", "");
        ASSERT_EQ(::mkfifo(tree.path("work/pipe.ini").c_str(), 0600), 0);
    }
    static constexpr const char* kStart = "; first line\r\n[Options]\r\nOutput=Help\r\n";
    TempTree tree;
    ScopedEnvironment env{{"here", tree.path("work")}, {"rel", "sub/.."}};
};

TEST_P(ResolveStartFile, ExpandsMakesAbsoluteAndReadsOnce) {
    const ResolveCase& c = GetParam();
    const std::string folder = tree.path("work");
    const Result<StartFile> start = resolveStartFile(inTree(c.given, tree), folder);
    if (*c.message == '\0') {
        ASSERT_TRUE(start.ok()) << start.message();
        EXPECT_EQ(start->path, inTree(c.path, tree));
        ASSERT_NE(start->text, nullptr);
        EXPECT_EQ(*start->text, testing::readFile(start->path));
        EXPECT_EQ(startFilePath(inTree(c.given, tree), folder), start->path);
    } else {
        ASSERT_FALSE(start.ok()) << c.what << " resolved to " << start->path;
        EXPECT_EQ(start.message(), inTree(c.message, tree));
        EXPECT_EQ(start.problem().path, inTree(c.path, tree));
        EXPECT_EQ(start.problem().error, c.error);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ResolveStartFile,
    ::testing::Values(
        ResolveCase{"Relative", "start.ini", "<tree>/work/start.ini", ""},
        ResolveCase{"RelativeWithDots", "./sub/../start.ini", "<tree>/work/start.ini", ""},
        ResolveCase{"Absolute", "<tree>/work/start.ini", "<tree>/work/start.ini", ""},
        ResolveCase{"NameReference", "%here%/start.ini", "<tree>/work/start.ini", ""},
        // Expanded first, then made absolute: the reference's own relative
        // text is taken from the folder, not kept as a folder named "%rel%".
        ResolveCase{"NameReferenceToARelativePath", "%rel%/start.ini", "<tree>/work/start.ini", ""},
        ResolveCase{"EmptyFile", "empty.ini", "<tree>/work/empty.ini", ""},
        ResolveCase{"EmptyName", "", "", "No start file given."},
        ResolveCase{"Missing", "missing.ini", "<tree>/work/missing.ini",
                    "Cannot open start file <tree>/work/missing.ini: it does not exist.", ENOENT},
        ResolveCase{"MissingFolder", "gone/start.ini", "<tree>/work/gone/start.ini",
                    "Cannot open start file <tree>/work/gone/start.ini: it does not exist.", ENOENT},
        // An unset variable stops expansion; the rest stays as written.
        ResolveCase{"UnsetReference", "%nosuchname%/start.ini", "<tree>/work/%nosuchname%/start.ini",
                    "Cannot open start file <tree>/work/%nosuchname%/start.ini: it does not exist.", ENOENT},
        ResolveCase{"Folder", "sub", "<tree>/work/sub",
                    "Cannot open start file <tree>/work/sub: it is no regular file.", EISDIR},
        ResolveCase{"NamedPipe", "pipe.ini", "<tree>/work/pipe.ini",
                    "Cannot open start file <tree>/work/pipe.ini: it is no regular file.", EINVAL},
        // A regular file whose read fails, even for root: the process's own
        // memory read from address 0.
        ResolveCase{"Unreadable", "/proc/self/mem", "/proc/self/mem",
                    "Cannot read start file /proc/self/mem.", EIO},
        ResolveCase{"Utf16", "utf16.ini", "<tree>/work/utf16.ini",
                    "Start file <tree>/work/utf16.ini is no ini file: it is UTF-16 or UTF-32 text."},
        ResolveCase{"NulBytes", "nul.ini", "<tree>/work/nul.ini",
                    "Start file <tree>/work/nul.ini is no ini file: it holds NUL bytes."}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(ResolveStartFileFolder, WithoutAFolderTheCurrentFolderIsTaken) {
    TempTree tree;
    tree.write("start.ini", "; s\n");
    const std::string here = currentDirectory();
    ASSERT_EQ(::chdir(tree.root().c_str()), 0);
    const Result<StartFile> start = resolveStartFile("start.ini");
    const std::string path = startFilePath("start.ini");
    ASSERT_EQ(::chdir(here.c_str()), 0);
    ASSERT_TRUE(start.ok()) << start.message();
    EXPECT_EQ(start->path, tree.path("start.ini"));
    EXPECT_EQ(path, tree.path("start.ini"));
}

TEST(ResolveStartFileBytes, TheBytesAreThoseReadWhenResolved) {
    TempTree tree;
    const std::string file = tree.write("start.ini", "; before\n[S]\nK=1\n");
    const Result<StartFile> start = resolveStartFile(file);
    ASSERT_TRUE(start.ok()) << start.message();
    tree.write("start.ini", "; after\n");
    EXPECT_EQ(*start->text, "; before\n[S]\nK=1\n");
}

// A start file that is there but out of reach gives the reason in words; one
// that is not there keeps its words.
TEST(ResolveStartFileReason, AFileOutOfReachSaysWhy) {
    TempTree tree;
    tree.write("work/start.ini", "; s\n");
    const std::string folder = tree.path("work");
    struct Case {
        std::string given;
        std::string reason;
        int error;
    };
    const Case cases[] = {
        {std::string(300, 'x') + ".ini", "File name too long.", ENAMETOOLONG},
        {"start.ini/below.ini", "it does not exist.", ENOTDIR},
    };
    for (const Case& c : cases) {
        const Result<StartFile> start = resolveStartFile(c.given, folder);
        ASSERT_FALSE(start) << c.given;
        EXPECT_EQ(start.message(), "Cannot open start file " + folder + "/" + c.given + ": " + c.reason);
        EXPECT_EQ(start.problem().error, c.error);
    }
}

}  // namespace
}  // namespace dudaz
