/*
 * Tests the platform helpers: expanding %NAME% references, the ScopedEnvironment override of the
 * variable look-up, splitting paths, telling URLs and relative paths apart, and resolving relative
 * paths by string arithmetic. While a ScopedEnvironment lives, environmentValue, expandEnvironment
 * and setEnvironmentValue use it instead of the process environment. Scopes nest like a stack, and
 * leaving one brings back the look-up that was in force before it. Because of this, the expansion
 * cases need no real variables. Path cases mix Windows and POSIX spellings because the helpers
 * accept both.
 */
#include "base/platform.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ostream>
#include <string>
#include <unistd.h>

namespace dudaz::testing {
namespace {

// One expansion case: the input text and the string expandEnvironment must return for it, under
// the variables set in FollowsTheFileOpenRule.
struct ExpandCase {
    const char* text;
    const char* expected;
};

// Lets gtest print a failing case by its input text instead of as the struct's raw bytes.
void PrintTo(const ExpandCase& c, std::ostream* os) { *os << c.text; }

class ExpandEnvironment : public ::testing::TestWithParam<ExpandCase> {};

TEST_P(ExpandEnvironment, FollowsTheFileOpenRule) {
    // Every case runs under this one scope, which hides the process environment, so any name not
    // listed here, such as UNSET, counts as unset. SELF, PING and PONG are set but no case
    // references them; their loops are checked by the next test.
    ScopedEnvironment env({{"tesselhome", "C:\\Prog"},
                           {"ROOT", "/r"},
                           {"NESTED", "%ROOT%/sub"},
                           {"SELF", "x%SELF%y"},
                           {"PING", "%PONG%"},
                           {"PONG", "%PING%"},
                           {"EMPTY", ""}});
    EXPECT_EQ(expandEnvironment(GetParam().text), GetParam().expected);
}

// Worked example: in "a%ROOT%b%ROOT%c" each %ROOT% becomes "/r", giving "a/rb/rc". "[%EMPTY%]"
// shows that a variable set to nothing expands to nothing, unlike an unset one, which stays
// literal. A single '%' with no closing one, as in "50% off", is left as text.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExpandEnvironment,
    ::testing::Values(ExpandCase{"plain\\text", "plain\\text"}, ExpandCase{"", ""},
                      ExpandCase{"%tesselhome%\\qlt", "C:\\Prog\\qlt"},
                      ExpandCase{"%ROOT%/x.ini", "/r/x.ini"}, ExpandCase{"a%ROOT%b%ROOT%c", "a/rb/rc"},
                      // an unset variable stops expansion: later references stay too
                      ExpandCase{"%UNSET%/%ROOT%", "%UNSET%/%ROOT%"},
                      ExpandCase{"%ROOT%/%UNSET%/%ROOT%", "/r/%UNSET%/%ROOT%"},
                      ExpandCase{"%NESTED%/f", "/r/sub/f"},  // a value's references are expanded again
                      ExpandCase{"100%% sure %ROOT%", "100%% sure %ROOT%"},  // adjacent '%' stop
                      ExpandCase{"50% off", "50% off"}, ExpandCase{"[%EMPTY%]", "[]"}));

// Each replacement of %SELF% adds an x before and a y after it. Expansion stops after 64
// replacements, which leaves one unexpanded %SELF% between 64 x and 64 y. PING and PONG replace
// each other, so after an even number of steps the result is %PING% and after an odd number it is
// %PONG%; the test accepts either.
TEST(ExpandEnvironment, SelfReferenceEndsAfterABoundedNumberOfReplacements) {
    ScopedEnvironment env({{"SELF", "x%SELF%y"}, {"PING", "%PONG%"}, {"PONG", "%PING%"}});
    std::string self = expandEnvironment("%SELF%");
    EXPECT_EQ(self, std::string(64, 'x') + "%SELF%" + std::string(64, 'y'));
    std::string ping = expandEnvironment("%PING%");
    EXPECT_TRUE(ping == "%PING%" || ping == "%PONG%") << ping;
}

// The variable is set with setenv, so it is seen only while no ScopedEnvironment exists. The outer
// scope hides it completely even though that scope defines only A. The inner scope shadows A, and
// leaving each scope restores the previous look-up.
TEST(ScopedEnvironment, ReplacesAndRestoresTheLookUp) {
    ::setenv("DUDAZ_TEST_VAR", "real", 1);
    EXPECT_EQ(environmentValue("DUDAZ_TEST_VAR"), "real");
    {
        ScopedEnvironment outer({{"A", "1"}});
        EXPECT_EQ(environmentValue("DUDAZ_TEST_VAR"), std::nullopt);
        {
            ScopedEnvironment inner({{"A", "2"}});
            EXPECT_EQ(environmentValue("A"), "2");
        }
        EXPECT_EQ(environmentValue("A"), "1");
    }
    EXPECT_EQ(environmentValue("DUDAZ_TEST_VAR"), "real");
    // With every scope gone, expansion reads the real process environment again.
    EXPECT_EQ(expandEnvironment("%DUDAZ_TEST_VAR%!"), "real!");
    ::unsetenv("DUDAZ_TEST_VAR");
}

// setEnvironmentValue writes into the innermost live scope. The value vanishes with that scope, so
// the outer scope does not see it, and it never reaches the process, as getenv shows.
TEST(ScopedEnvironment, ASetValueGoesWhereTheLookUpFindsIt) {
    ::unsetenv("DUDAZ_TEST_SET");
    {
        ScopedEnvironment outer({{"A", "1"}});
        {
            ScopedEnvironment inner({{"A", "2"}});
            // Into the innermost scope only, never the process.
            setEnvironmentValue("DUDAZ_TEST_SET", "scoped");
            EXPECT_EQ(environmentValue("DUDAZ_TEST_SET"), "scoped");
            EXPECT_EQ(expandEnvironment("%DUDAZ_TEST_SET%/x"), "scoped/x");
            EXPECT_EQ(std::getenv("DUDAZ_TEST_SET"), nullptr);
        }
        EXPECT_EQ(environmentValue("DUDAZ_TEST_SET"), std::nullopt);
    }
    // Without a scope: the process environment, which child processes inherit.
    setEnvironmentValue("DUDAZ_TEST_SET", "process");
    // Checked first, because building a std::string from a null pointer is undefined.
    ASSERT_NE(std::getenv("DUDAZ_TEST_SET"), nullptr);
    EXPECT_EQ(std::string(std::getenv("DUDAZ_TEST_SET")), "process");
    EXPECT_EQ(environmentValue("DUDAZ_TEST_SET"), "process");
    ::unsetenv("DUDAZ_TEST_SET");
}

// One splitPath case. The directory keeps its trailing separator, or the drive colon ("C:x.ini"
// gives "C:"). The base name drops only the last extension, so "c.tar.gz" yields "c.tar".
struct SplitCase {
    const char* path;
    const char* directory;
    const char* baseName;
};

void PrintTo(const SplitCase& c, std::ostream* os) { *os << c.path; }

class SplitPathTest : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitPathTest, CutsAtTheLastSeparator) {
    SplitPath split = splitPath(GetParam().path);
    EXPECT_EQ(split.directory, GetParam().directory);
    EXPECT_EQ(split.baseName, GetParam().baseName);
}

// "/a/b/" ends in a separator, so all of it is directory and the base name is empty. "noext" has
// neither a separator nor a dot, so all of it is base name.
INSTANTIATE_TEST_SUITE_P(Cases, SplitPathTest,
                         ::testing::Values(SplitCase{"C:\\r\\x.ini", "C:\\r\\", "x"},
                                           SplitCase{"/a/b/c.tar.gz", "/a/b/", "c.tar"},
                                           SplitCase{"C:x.ini", "C:", "x"}, SplitCase{"x.ini", "", "x"},
                                           SplitCase{"noext", "", "noext"}, SplitCase{"/a/b/", "/a/b/", ""},
                                           // '\' is looked for before '/'
                                           SplitCase{"a\\b/c.ini", "a\\", "b/c"}, SplitCase{"", "", ""}));

// Components of 600 and 700 characters check that neither part is cut short.
TEST(SplitPathTest, KeepsNamesOfAnyLength) {
    std::string folder = "/" + std::string(600, 'd') + "/";
    std::string name(700, 'n');
    SplitPath split = splitPath(folder + name + ".ini");
    EXPECT_EQ(split.directory, folder);
    EXPECT_EQ(split.baseName, name);
}

struct TextCase {
    const char* text;
    bool expected;
};

void PrintTo(const TextCase& c, std::ostream* os) { *os << c.text; }

class IsUrl : public ::testing::TestWithParam<TextCase> {};
TEST_P(IsUrl, TellsUrlsFromPaths) {
    EXPECT_EQ(isUrl(GetParam().text), GetParam().expected) << GetParam().text;
}
// A single letter before ':' ("C:\\x", "c:/x") is read as a drive, not a scheme. "1ab:x" is
// refused because its scheme begins with a digit.
INSTANTIATE_TEST_SUITE_P(Cases, IsUrl,
                         ::testing::Values(TextCase{"http://x.org/a", true}, TextCase{"https://x", true},
                                           TextCase{"mailto:a@b.c", true}, TextCase{"file:///tmp", true},
                                           TextCase{"C:\\x", false}, TextCase{"c:/x", false},
                                           TextCase{"..\\tpl\\b.ini", false}, TextCase{"/abs", false},
                                           TextCase{"", false}, TextCase{"1ab:x", false}));

class IsRelativePath : public ::testing::TestWithParam<TextCase> {};
TEST_P(IsRelativePath, KnowsRootsAndDrives) {
    EXPECT_EQ(isRelativePath(GetParam().text), GetParam().expected) << GetParam().text;
}
// A leading '/' or '\\', or a letter followed by ':', makes a path absolute. A digit is no drive,
// so "1:a" stays relative, and the empty path counts as relative.
INSTANTIATE_TEST_SUITE_P(Cases, IsRelativePath,
                         ::testing::Values(TextCase{"a/b", true}, TextCase{"..\\b", true}, TextCase{"", true},
                                           TextCase{"/a", false}, TextCase{"\\a", false},
                                           TextCase{"C:\\a", false}, TextCase{"c:a", false},
                                           TextCase{"1:a", true}));

struct AbsoluteCase {
    const char* value;
    const char* folder;
    const char* expected;
};

void PrintTo(const AbsoluteCase& c, std::ostream* os) { *os << c.value << " in " << c.folder; }

class MakeAbsolute : public ::testing::TestWithParam<AbsoluteCase> {};
TEST_P(MakeAbsolute, ResolvesByPathArithmetic) {
    EXPECT_EQ(makeAbsolute(GetParam().value, GetParam().folder), GetParam().expected);
}
// Worked example: "..\\tpl\\b.ini" in "/home/u/cfg/": ".." drops "cfg", and the value's
// backslashes take the folder's '/' style. The UNC case goes the other way and turns "s/f" into
// "s\\f". A folder without a trailing separator ("/a") still gets one before the value. Absolute,
// drive-qualified, URL and empty values come back as given.
INSTANTIATE_TEST_SUITE_P(
    Cases, MakeAbsolute,
    ::testing::Values(AbsoluteCase{"..\\tpl\\b.ini", "C:\\cfg\\", "C:\\tpl\\b.ini"},
                      AbsoluteCase{"..\\tpl\\b.ini", "/home/u/cfg/", "/home/u/tpl/b.ini"},
                      AbsoluteCase{"./x/./y.ini", "/a/", "/a/x/y.ini"},
                      AbsoluteCase{"../../../../x", "/a/b", "/x"},    // never above the root
                      AbsoluteCase{"..\\..\\x", "C:\\a\\", "C:\\x"},  // never above the drive
                      AbsoluteCase{"sub\\", "/a", "/a/sub/"}, AbsoluteCase{"/abs/f.ini", "/a/", "/abs/f.ini"},
                      AbsoluteCase{"D:\\f.ini", "/a/", "D:\\f.ini"},
                      AbsoluteCase{"http://h/x", "/a/", "http://h/x"}, AbsoluteCase{"", "/a/", ""},
                      AbsoluteCase{"s/f", "\\\\server\\share\\", "\\\\server\\share\\s\\f"}));

// A relative folder is first placed under currentDirectory() with '/'. An empty folder means the
// current directory itself. The last check shows that resolving never changes the working
// directory.
TEST(MakeAbsolute, ResolvesARelativeFolderAgainstTheCurrentDirectory) {
    std::string cwd = currentDirectory();
    ASSERT_FALSE(cwd.empty());
    EXPECT_EQ(makeAbsolute("f.ini", "cfg/"), cwd + "/cfg/f.ini");
    EXPECT_EQ(makeAbsolute("f.ini", ""), cwd + "/f.ini");
    EXPECT_EQ(currentDirectory(), cwd);  // nothing changed it
}

// toOpenPath turns every backslash into '/'. currentDirectory must report the same string as
// getcwd.
TEST(Platform, OpenPathAndCurrentDirectory) {
    EXPECT_EQ(toOpenPath("C:\\a\\b/c"), "C:/a/b/c");
    char buffer[4096];
    ASSERT_NE(::getcwd(buffer, sizeof buffer), nullptr);
    EXPECT_EQ(currentDirectory(), buffer);
}

}  // namespace
}  // namespace dudaz::testing
