// The command line: the option table as parsed, the usage text and the exit
// status of the program itself in a terminal without a display.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "app/command_line.h"
#include "base/version.h"
#include "services/install_root.h"
#include "support/read_file.h"
#include "support/temp_tree.h"
#include "base/platform.h"

// The process's own environment; runWithoutDisplay copies its entries into the child's
// environment, leaving out the display variables.
extern char** environ;

namespace dudaz::testing {
namespace {

using app::CommandLine;

// Runs parseCommandLine on "dudaz" + args.
CommandLine parse(std::vector<std::string> args, Options& options) {
    // args is taken by value, so inserting the program name here leaves the caller's vector
    // untouched, and the data() pointers taken below stay valid because args is not changed again
    // before the call returns.
    args.insert(args.begin(), "dudaz");
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    // argc counts "dudaz" and every argument but not the trailing null pointer, so argv[argc] is
    // null as it is for main.
    return app::parseCommandLine(static_cast<int>(args.size()), argv.data(), options);
}

// One table row: the arguments to parse, a pointer to the Options member they should fill, and the
// value that member must then hold.
struct OptionCase {
    std::vector<std::string> args;
    // A pointer to a std::string member of Options, applied with options.*field, so one loop can
    // check any field.
    std::string Options::*field;
    std::string expected;
};

TEST(CommandLine, EachOptionStoresItsValueInShortAndLongForm) {
    // Each option appears once in its short form with a separate value and once in its long form,
    // mostly written as --name=value; the start values here are all expected back exactly as
    // given.
    const OptionCase cases[] = {
        {{"-s", "C:\\docs\\book.ini"}, &Options::start, "C:\\docs\\book.ini"},
        {{"--start=/a b/x.ini"}, &Options::start, "/a b/x.ini"},
        {{"-c", "Paragraph Formats"}, &Options::category, "Paragraph Formats"},
        {{"--category", "Tables"}, &Options::category, "Tables"},
        {{"-msect", "P*"}, &Options::matchSect, "P*"},
        {{"--matchsect=Table?"}, &Options::matchSect, "Table?"},
        {{"-mset", "Width"}, &Options::matchSet, "Width"},
        {{"--matchset=W*"}, &Options::matchSet, "W*"},
        {{"-a", "EditSet"}, &Options::action, "EditSet"},
        {{"--action=MovFSect"}, &Options::action, "MovFSect"},
        {{"-sect", "Tables"}, &Options::section, "Tables"},
        {{"--section=HTMLOptions"}, &Options::section, "HTMLOptions"},
        {{"-set", "Width"}, &Options::setting, "Width"},
        {{"--setting=Height"}, &Options::setting, "Height"},
        {{"-is", "local.ini"}, &Options::iniSource, "local.ini"},
        {{"--inisource=a.ini"}, &Options::iniSource, "a.ini"},
        {{"-id", "dest.ini"}, &Options::iniDest, "dest.ini"},
        {{"--inidest=b.ini"}, &Options::iniDest, "b.ini"},
        {{"-r", "/tmp/cmresult.txt"}, &Options::result, "/tmp/cmresult.txt"},
        {{"--result=r.txt"}, &Options::result, "r.txt"},
    };
    for (const OptionCase& c : cases) {
        // The first argument names the failing case in the test output.
        SCOPED_TRACE(c.args.front());
        Options options;
        // ASSERT ends the whole test at the first case that does not parse to Run, since its field
        // values would mean nothing.
        ASSERT_EQ(parse(c.args, options), CommandLine::Run);
        EXPECT_EQ(options.*c.field, c.expected);
        // Nothing else is set.
        Options only;
        // only is a default Options with just this case's field set, so comparing the fields below
        // catches a value written to the wrong member; only these four fields are compared.
        only.*c.field = c.expected;
        EXPECT_EQ(options.start, only.start);
        EXPECT_EQ(options.section, only.section);
        EXPECT_EQ(options.setting, only.setting);
        EXPECT_EQ(options.result, only.result);
    }
}

TEST(CommandLine, AllOptionsTogetherAndChildMode) {
    Options options;
    ASSERT_EQ(
        parse({"-s",    "a.ini",  "-c",   "Tables", "-msect", "T*",    "-mset", "W*",    "-a", "EditSet",
               "-sect", "Tables", "-set", "Width",  "-is",    "x.ini", "-id",   "y.ini", "-r", "res.txt"},
              options),
        CommandLine::Run);
    // Of all the values, only the start file is expected to change: the relative "a.ini" becomes
    // an absolute path under the current folder, while the other files are kept as given.
    EXPECT_EQ(options.start, currentDirectory() + "/a.ini");
    EXPECT_EQ(options.category, "Tables");
    EXPECT_EQ(options.matchSect, "T*");
    EXPECT_EQ(options.matchSet, "W*");
    EXPECT_EQ(options.action, "EditSet");
    EXPECT_EQ(options.section, "Tables");
    EXPECT_EQ(options.setting, "Width");
    EXPECT_EQ(options.iniSource, "x.ini");
    EXPECT_EQ(options.iniDest, "y.ini");
    EXPECT_EQ(options.result, "res.txt");
    // With every option given, including a non-empty result file, the parse is expected to put the
    // manager in child mode.
    EXPECT_TRUE(options.childMode());

    Options none;
    // An empty command line is still Run, with child mode off and no start file.
    ASSERT_EQ(parse({}, none), CommandLine::Run);
    EXPECT_FALSE(none.childMode());
    EXPECT_TRUE(none.start.empty());
}

TEST(CommandLine, RelativeStartFileIsMadeAbsolute) {
    // A child manager and the projects registry see the same file whatever
    // folder they run in.
    const std::string here = currentDirectory();
    // The current folder up to its last slash, e.g. "/home/u/build" gives "/home/u", so "../c.ini"
    // is expected as "/home/u/c.ini"; for a folder directly under the root, such as "/x", parent
    // is empty and the expectation is "/c.ini".
    const std::string parent = here.substr(0, here.find_last_of('/'));
    const struct {
        const char* given;
        std::string expected;
    } cases[] = {
        {"a.ini", here + "/a.ini"},
        {"./sub/b.ini", here + "/sub/b.ini"},
        {"../c.ini", (parent.empty() ? std::string() : parent) + "/c.ini"},
        {"/abs/d.ini", "/abs/d.ini"},
    };
    // The cases show that "." and ".." segments are folded into the path rather than kept, and
    // that an absolute path is left alone.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Options options;
        ASSERT_EQ(parse({"-s", c.given}, options), CommandLine::Run);
        EXPECT_EQ(options.start, c.expected);
    }
}

TEST(CommandLine, StartFileNamesAreExpandedBeforeTheyAreMadeAbsolute) {
    // As dudazcli and the Start page resolve them: a reference to a relative
    // folder is taken from the current folder, not kept as a folder named
    // after the reference.
    ScopedEnvironment env{{"sfdir", "sub"}, {"sfroot", "/abs"}};
    // The environment holds sfdir=sub and sfroot=/abs, so one reference expands to an absolute
    // folder and the other to a relative one.
    const std::string here = currentDirectory();
    const struct {
        const char* given;
        std::string expected;
    } cases[] = {
        {"%sfroot%/e.ini", "/abs/e.ini"},
        {"%sfdir%/f.ini", here + "/sub/f.ini"},
        {"%sfunset%/g.ini", here + "/%sfunset%/g.ini"},
    };
    // "%sfroot%" expands to "/abs" and needs no prefix; "%sfdir%" expands to "sub", which is then
    // put under the current folder; the unset "%sfunset%" is kept literally and made absolute like
    // any other relative name.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        Options options;
        ASSERT_EQ(parse({"-s", c.given}, options), CommandLine::Run);
        EXPECT_EQ(options.start, c.expected);
    }
}

TEST(CommandLine, ALoneFileIsTheStartFileAsWithS) {
    // As a menu entry or a file manager passes it: resolved exactly as -s.
    const std::string here = currentDirectory();
    // Each case holds one bare .ini name, alone or mixed with other options before or after it,
    // including a path with blanks given as a single argument.
    const struct {
        std::vector<std::string> args;
        std::string expected;
    } cases[] = {
        {{"book.ini"}, here + "/book.ini"},
        {{"./sub/b.ini"}, here + "/sub/b.ini"},
        {{"/abs/d.ini"}, "/abs/d.ini"},
        {{"/a b/with blanks.ini"}, "/a b/with blanks.ini"},
        {{"-c", "Tables", "x.ini"}, here + "/x.ini"},
        {{"x.ini", "-a", "EditSet"}, here + "/x.ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        Options byFile;
        ASSERT_EQ(parse(c.args, byFile), CommandLine::Run);
        EXPECT_EQ(byFile.start, c.expected);
        // The same as the file given with -s.
        std::vector<std::string> reordered;
        // reordered is the -s spelling of the same command line: the arguments without ".ini" in
        // their original order, then "-s", then the file; e.g. {"x.ini", "-a", "EditSet"} becomes
        // {"-a", "EditSet", "-s", "x.ini"}.
        for (const std::string& a : c.args)
            if (a.find(".ini") == std::string::npos) reordered.push_back(a);
        reordered.push_back("-s");
        for (const std::string& a : c.args)
            if (a.find(".ini") != std::string::npos) reordered.push_back(a);
        Options byOption;
        ASSERT_EQ(parse(reordered, byOption), CommandLine::Run);
        // Both spellings must give the same start file, and the other options must come out the
        // same as well.
        EXPECT_EQ(byOption.start, byFile.start);
        EXPECT_EQ(byOption.category, byFile.category);
        EXPECT_EQ(byOption.action, byFile.action);
    }
}

TEST(CommandLine, EmptyResultDoesNotSwitchChildModeOn) {
    Options options;
    // An explicit empty result value is accepted and stored, but it does not count as a result
    // file for child mode.
    ASSERT_EQ(parse({"-r", ""}, options), CommandLine::Run);
    EXPECT_FALSE(options.childMode());
}

TEST(CommandLine, HelpVersionAndErrorsEndWithoutTouchingTheOptions) {
    // The cases show that -h wins over --version whatever their order, that --version does not
    // excuse stray files, and that a file given both bare and with -s or --start, in either order,
    // is an error.
    const struct {
        std::vector<std::string> args;
        CommandLine expected;
    } cases[] = {
        {{"-h"}, CommandLine::Help},
        {{"--help"}, CommandLine::Help},
        {{"-s", "a.ini", "-h"}, CommandLine::Help},
        {{"--version"}, CommandLine::Version},
        {{"-s", "a.ini", "--version"}, CommandLine::Version},
        {{"--version", "-h"}, CommandLine::Help},
        {{"--version", "a.ini", "b.ini"}, CommandLine::Error},
        {{"--bogus"}, CommandLine::Error},
        {{"-x"}, CommandLine::Error},
        {{"-s"}, CommandLine::Error},
        {{"one.ini", "two.ini"}, CommandLine::Error},
        {{"-c", "Tables", "extra", "more"}, CommandLine::Error},
        {{"-s", "a.ini", "also.ini"}, CommandLine::Error},
        {{"also.ini", "--start=a.ini"}, CommandLine::Error},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        Options options;
        // start is preset to a marker so the check below shows that no outcome other than Run
        // writes to the options, even when -s a.ini comes before -h or --version.
        options.start = "kept";
        EXPECT_EQ(parse(c.args, options), c.expected);
        EXPECT_EQ(options.start, "kept");
    }
}

// The outcome of one run of the real program; status stays -1 if the spawn fails or the child does
// not exit normally, e.g. when it is killed by a signal.
struct ProcessRun {
    int status = -1;
    std::string out;
    std::string err;
};

// Runs the program with DISPLAY removed from its environment.
ProcessRun runWithoutDisplay(const std::vector<std::string>& args) {
    // The temporary folder holds the files that receive the child's standard output and error; it
    // lives until the function returns, after both files have been read.
    const TempTree dir;
    const std::string outPath = dir.path("out.txt");
    const std::string errPath = dir.path("err.txt");

    // DUDAZ_PROGRAM is argv[0] and also the path that posix_spawn runs directly, with no search of
    // PATH.
    std::vector<std::string> argStore{DUDAZ_PROGRAM};
    argStore.insert(argStore.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& a : argStore)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    // rfind(prefix, 0) == 0 is a prefix test, so only entries whose names are exactly DISPLAY or
    // WAYLAND_DISPLAY are dropped; the kept pointers refer to the strings in environ itself.
    for (char** e = environ; *e; ++e)
        if (std::string(*e).rfind("DISPLAY=", 0) != 0 && std::string(*e).rfind("WAYLAND_DISPLAY=", 0) != 0)
            envp.push_back(*e);
    envp.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // In the child, file descriptors 1 and 2 are reopened on the two files, created or truncated,
    // before the program starts.
    posix_spawn_file_actions_addopen(&actions, 1, outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t pid = 0;
    ProcessRun run;
    if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) == 0) {
        int status = 0;
        // Blocks until the child ends, so both files are complete when they are read.
        waitpid(pid, &status, 0);
        // WEXITSTATUS is only meaningful for a normal exit; any other end leaves -1.
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    // The files are read even when the spawn failed, in which case the child never wrote them.
    run.out = readFile(outPath);
    run.err = readFile(errPath);
    return run;
}

TEST(ProgramCommandLine, HelpAnswersWithoutADisplay) {
    // Both spellings must print the usage to standard output and exit with status 0, even though
    // no window can be opened.
    for (const char* help : {"--help", "-h"}) {
        SCOPED_TRACE(help);
        const ProcessRun run = runWithoutDisplay({help});
        EXPECT_EQ(run.status, 0);
        // On failure, both streams are printed to show what the program said instead.
        EXPECT_NE(run.out.find("Usage:"), std::string::npos) << run.out << run.err;
        EXPECT_NE(run.out.find("displays command-line help"), std::string::npos);
        EXPECT_NE(run.out.find("--inidest"), std::string::npos);
        EXPECT_NE(run.out.find("--version"), std::string::npos);
        EXPECT_NE(run.out.find("specify a file for results of selection (for internal use only)"),
                  std::string::npos);
        // The usage must name the optional bare FILE argument and explain that it means the same
        // as -s FILE.
        EXPECT_NE(run.out.find("[FILE"), std::string::npos) << run.out;
        EXPECT_NE(run.out.find("FILE is the starting file, as with -s FILE"), std::string::npos) << run.out;
    }
}

TEST(ProgramCommandLine, VersionAnswersWithoutADisplay) {
    // The number CMake's project() sets, as "major.minor.patch".
    const std::string version = kVersion;
    // Exactly two dots and nothing but digits and dots, e.g. "1.4.0".
    ASSERT_EQ(std::count(version.begin(), version.end(), '.'), 2) << version;
    EXPECT_EQ(version.find_first_not_of("0123456789."), std::string::npos) << version;
    const ProcessRun run = runWithoutDisplay({"--version"});
    EXPECT_EQ(run.status, 0) << run.err;
    // The version output is exactly one line, "dudaz " plus the number, on standard output, and
    // nothing goes to standard error.
    EXPECT_EQ(run.out, "dudaz " + version + "\n");
    EXPECT_TRUE(run.err.empty()) << run.err;
}

TEST(ProgramCommandLine, BadCommandLinesEndWithStatusTwoAndTheUsage) {
    const struct {
        std::vector<std::string> args;
        // A piece of the message the parser is expected to print for that command line.
        const char* message;
    } cases[] = {
        {{"--bogus"}, "bogus"},
        {{"-s"}, "requires a value"},
        {{"one.ini", "two.ini"}, "Unexpected parameter 'two.ini'"},
        {{"-s", "a.ini", "b.ini"},
         "The starting file is given twice, as FILE and with -s; give it one way only."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front());
        const ProcessRun run = runWithoutDisplay(c.args);
        // Every bad command line ends with status 2 and writes only to standard error.
        EXPECT_EQ(run.status, 2);
        // The parser's own message first, then the usage.
        const auto message = run.err.find(c.message);
        const auto usage = run.err.find("Usage:");
        ASSERT_NE(message, std::string::npos) << run.err;
        ASSERT_NE(usage, std::string::npos) << run.err;
        // The message must come before the usage text, not after it.
        EXPECT_LT(message, usage);
        EXPECT_TRUE(run.out.empty()) << run.out;
    }
}

TEST(ProgramCommandLine, WithoutADisplayTheDialogCannotOpenAndSaysSo) {
    // A valid start file gets past the parser, so the program tries to open its dialog; with no
    // display it must fail with a non-zero status and name DISPLAY in its error output.
    const ProcessRun run = runWithoutDisplay({"-s", "x.ini"});
    EXPECT_NE(run.status, 0);
    EXPECT_NE(run.err.find("DISPLAY"), std::string::npos) << run.err;
}

TEST(InstallationRoot, ComesFromTheProgramsPlaceInTheTree) {
    // The cases show that a root is found only when the program sits in a directory "common/bin"
    // spelled exactly so, with the root being everything before it: "/common/bin/dudaz" gives "/",
    // while a build folder, "bin2", "Common" or a relative path give an empty root.
    const struct {
        const char* program;
        const char* root;
    } cases[] = {
        {"/opt/quillet/common/bin/dudaz", "/opt/quillet"},
        {"/common/bin/dudaz", "/"},
        {"/work/build/app/dudaz", ""},
        {"/opt/quillet/common/bin2/dudaz", ""},
        {"/opt/quillet/Common/bin/dudaz", ""},
        {"common/bin/dudaz", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(installationRootOf(c.program), c.root) << c.program;
}

TEST(InstallationRoot, ASetValueIsKept) {
    // Nothing chosen before: the user's config folder is the test's.
    const TempTree config;
    // getenv's result may be overwritten by the setenv calls that follow, so the old value is
    // copied into saved before the variable is changed.
    const char* const before = std::getenv("XDG_CONFIG_HOME");
    const std::optional<std::string> saved = before ? std::optional<std::string>(before) : std::nullopt;
    ::setenv("XDG_CONFIG_HOME", config.root().c_str(), 1);
    ::setenv("tesselhome", "/somewhere/else", 1);
    // A tesselhome already set in the environment is returned as the root as it is.
    EXPECT_EQ(ensureInstallationRoot().root, "/somewhere/else");
    // This test program does not lie in an installed tree: nothing is derived.
    ::unsetenv("tesselhome");
    // With tesselhome unset and no earlier choice in the test's config folder, the root comes back
    // empty, and tesselhome is not set afterwards.
    EXPECT_EQ(ensureInstallationRoot().root, "");
    EXPECT_EQ(std::getenv("tesselhome"), nullptr);
    // What the user chose before is set in the process environment, where
    // child managers see it.
    config.write("dudaz/dudaz.ini", "; chosen\n[Installation]\nLast=" + config.root().string() + "\n");
    // A "Last" entry in the [Installation] section of dudaz/dudaz.ini under XDG_CONFIG_HOME is
    // taken as the user's earlier choice.
    EXPECT_EQ(ensureInstallationRoot().source, InstallationSource::LastChoice);
    ASSERT_NE(std::getenv("tesselhome"), nullptr);
    EXPECT_EQ(std::string(std::getenv("tesselhome")), config.root().string());
    ::unsetenv("tesselhome");
    // XDG_CONFIG_HOME is restored to its saved value, or removed if it was not set before the
    // test.
    if (saved)
        ::setenv("XDG_CONFIG_HOME", saved->c_str(), 1);
    else
        ::unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
}  // namespace dudaz::testing
