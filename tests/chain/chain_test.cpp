/*
 * Tests how a start ini file is followed through its template references into a chain of readers.
 * Each test writes ini texts into a TempTree, opens the start as a DCirfile (or DCfrfile for
 * format chains) and calls buildChain, ChainLoad::build or buildFormatChain. The checks cover the
 * file order in the shared chain lists, which reader comes back as the head, end-mark flags,
 * warnings captured from the log, and which file answers a key lookup. Further tests cover path
 * lists kept per ChainLoad, chain listings in the log, and warnings queued until a log is opened.
 */
#include "chain/chain.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <sys/stat.h>
#include <unistd.h>
#include <sstream>
#include <string>
#include <vector>

#include "base/dclog.h"
#include "support/read_file.h"
#include "support/temp_tree.h"
#include "support/log_capture.h"

namespace dudaz::testing {
namespace {

// Chain lists are numbered from 1 up to count inclusive, so the loop starts at 1 rather than 0.
std::vector<std::string> chainNames(const DCchainLists& lists) {
    std::vector<std::string> names;
    for (int n = 1; n <= lists.count; ++n)
        names.push_back(lists.name(n));
    return names;
}

// Returns a marker instead of failing so that a mismatch shows which step missed: "(none)" when
// the section or key is absent, "(no value)" when the key exists but valueText gives nothing.
std::string valueOf(DCirfile& head, const char* section, const char* key) {
    if (!head.findSection(section) || !head.findKey(key)) return "(none)";
    return head.valueText().value_or("(no value)");
}

// One row of the table test; expected names are base names, without folder or extension.
struct ChainCase {
    const char* title;
    std::map<std::string, std::string> files;  // name -> text; "start.ini" is the start
    std::vector<std::string> chain;            // base names in chain order
    std::string head;                          // base name of the head
    std::vector<std::string> warnings;         // "{dir}" stands for the temp folder
    std::string endMark;                       // base name of the file with the end mark
};

// Lets gtest print a failing parameter by its title instead of as raw bytes.
void PrintTo(const ChainCase& c, std::ostream* out) { *out << c.title; }

// Rows to note: an empty file is expected to be warned about and skipped just like a missing one.
// other/A.ini repeats the base name of a.ini with different case and is warned about and not
// followed. Document templates are expected to enter the chain before Configs files, yet only a
// Configs file becomes the head.
const ChainCase kCases[] = {
    {"no references", {{"start.ini", "; s\n[Other]\nA=1\n"}}, {"start"}, "start", {}, ""},
    {"two templates",
     {{"start.ini", "; s\n[Templates]\nConfigs=a.ini\n"},
      {"a.ini", "; a\n[Templates]\nConfigs=b.ini\n"},
      {"b.ini", "; b\n[Templates]\nScope=Base\n"}},
     {"start", "a", "b"},
     "b",
     {},
     ""},
    {"end mark in any case",
     {{"start.ini", "; s\n[Templates]\nConfigs=a.ini\n"}, {"a.ini", "; a\n[Templates]\nConfigs=END\n"}},
     {"start", "a"},
     "a",
     {},
     "a"},
    {"missing file",
     {{"start.ini", "; s\n[Templates]\nConfigs=a.ini\n"}, {"a.ini", "; a\n[Templates]\nConfigs=gone.ini\n"}},
     {"start", "a"},
     "a",
     {"W1: {dir}/a.ini refers to nonexistent Configs {dir}/gone.ini"},
     ""},
    {"empty file counts as missing",
     {{"start.ini", "; s\n[Templates]\nConfigs=empty.ini\n"}, {"empty.ini", ""}},
     {"start"},
     "start",
     {"W1: {dir}/start.ini refers to nonexistent Configs {dir}/empty.ini"},
     ""},
    {"repeated base name in another folder",
     {{"start.ini", "; s\n[Templates]\nConfigs=a.ini\n"},
      {"a.ini", "; a\n[Templates]\nConfigs=b.ini\n"},
      {"b.ini", "; b\n[Templates]\nConfigs=other/A.ini\n"},
      {"other/A.ini", "; other a\n[X]\nY=1\n"}},
     {"start", "a", "b"},
     "b",
     {"W1: {dir}/b.ini repeats Configs {dir}/other/A.ini"},
     ""},
    {"Setup ConfigTemplate followed through every file",
     {{"start.ini", "; s\n[Setup]\nConfigTemplate=t.ini\n"},
      {"t.ini", "; t\n[Setup]\nConfigTemplate=u.ini\n"},
      {"u.ini", "; u\n[Setup]\nOther=1\n"}},
     {"start", "t", "u"},
     "u",
     {},
     ""},
    {"FDK ConfigTemplate",
     {{"start.ini", "; s\n[FDK]\nConfigTemplate=t.ini\n"}, {"t.ini", "; t\n[X]\nY=1\n"}},
     {"start", "t"},
     "t",
     {},
     ""},
    {"Document templates come before the Configs files",
     {{"start.ini", "; s\n[Templates]\nDocument=d.ini\nConfigs=c.ini\n"},
      {"d.ini", "; d\n[Templates]\nDocument=d2.ini\n"},
      {"d2.ini", "; d2\n[X]\nY=1\n"},
      {"c.ini", "; c\n[X]\nY=1\n"}},
     {"start", "d", "d2", "c"},
     "c",
     {},
     ""},
    {"Document without Configs leaves the start as head",
     {{"start.ini", "; s\n[Templates]\nDocument=d.ini\n"}, {"d.ini", "; d\n[X]\nY=1\n"}},
     {"start", "d"},
     "start",
     {},
     ""},
    {"relative reference with backslashes",
     {{"p/start.ini", ""},  // replaced below: the start lives in a subfolder
      {"start.ini", "; s\n[Templates]\nConfigs=..\\t\\x.ini\n"},
      {"t/x.ini", "; x\n[X]\nY=1\n"}},
     {"start", "x"},
     "x",
     {},
     ""},
};

// Runs FollowsReferencesAndWarns once for each row of kCases.
class ChainTable : public ::testing::TestWithParam<ChainCase> {};

TEST_P(ChainTable, FollowsReferencesAndWarns) {
    const ChainCase& c = GetParam();
    TempTree dir;
    LogCapture log;
    std::string startPath = dir.path("start.ini");
    for (const auto& [name, text] : c.files) {
        if (name == "p/start.ini") continue;
        dir.write(name, text);
    }
    if (c.files.count("p/start.ini")) startPath = dir.write("p/start.ini", c.files.at("start.ini"));

    DCirfile start(startPath);
    // A nonzero error state would mean the start file itself could not be read, which makes every
    // later check meaningless.
    ASSERT_EQ(start.errorState(), 0);
    DCirfile* head = buildChain(start, "Templates", "Configs", true);
    ASSERT_NE(head, nullptr);
    ASSERT_TRUE(start.chainLists);
    EXPECT_EQ(chainNames(*start.chainLists), c.chain);
    EXPECT_EQ(start.chainLists->count, static_cast<int>(c.chain.size()));
    EXPECT_EQ(head->baseName(), c.head);
    // The head shares the start's lists object instead of holding a copy, so both must point to
    // the same address.
    EXPECT_EQ(head->chainLists.get(), start.chainLists.get());
    // Only the file named in endMark may have the flag set; an empty endMark means no file in the
    // chain may have it.
    for (int n = 1; n <= start.chainLists->count; ++n) {
        const DCirfile* file = start.chainLists->file(n);
        EXPECT_EQ(file->endMark, file->baseName() == c.endMark) << file->baseName();
    }
    std::vector<std::string> expected;
    // Each "{dir}" is replaced with the temp root; the 5 passed to replace is the length of
    // "{dir}". For example, "{dir}/a.ini" becomes "<root>/a.ini".
    for (std::string w : c.warnings) {
        for (std::size_t at; (at = w.find("{dir}")) != std::string::npos;)
            w.replace(at, 5, dir.root().string());
        expected.push_back(w);
    }
    EXPECT_EQ(log.lines(), expected);
}

// gtest accepts only letters, digits and underscores in test names, so every other character
// becomes '_'; "no references" becomes "no_references".
INSTANTIATE_TEST_SUITE_P(Cases, ChainTable, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.title; *p; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// Reading a FIFO would block until a writer appears. The chain must leave the pipe out and stay on
// the start, whose [S] K is "start".
TEST(ChainReferences, ANamedPipeIsNotFollowedAndNeverBlocks) {
    GTEST_FLAG_SET(death_test_style, "fast");  // the child uses this folder
    TempTree dir;
    // The pipe has no writer, so a plain open for reading would wait forever.
    ASSERT_EQ(::mkfifo(dir.path("pipe.ini").c_str(), 0600), 0);
    const std::string start = dir.write("start.ini", "; s\n[Templates]\nConfigs=pipe.ini\n[S]\nK=start\n");
    // In a child that an alarm ends: an open waiting for a writer would
    // otherwise stall the run instead of failing the test.
    EXPECT_EXIT(
        {
            ::alarm(20);
            DCirfile reader(start);
            DCirfile* head = buildChain(reader, "Templates", "Configs", true);
            std::_Exit(head == &reader && valueOf(*head, "S", "K") == "start" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// When readers are linked, a lookup tries the start first and then each template in chain order.
// All therefore comes from start, Two from a, and One only from b.
TEST(ChainLinking, StartFileWinsThenEachTemplateInOrder) {
    TempTree dir;
    dir.write("start.ini", "; s\n[Templates]\nConfigs=a.ini\n[S]\nAll=start\n");
    dir.write("a.ini", "; a\n[Templates]\nConfigs=b.ini\n[S]\nAll=a\nTwo=a\n");
    dir.write("b.ini", "; b\n[S]\nAll=b\nTwo=b\nOne=b\n");
    DCirfile start(dir.path("start.ini"));
    DCirfile* head = buildChain(start, "Templates", "Configs", true);
    EXPECT_EQ(valueOf(*head, "S", "All"), "start");
    EXPECT_EQ(valueOf(*head, "S", "Two"), "a");
    EXPECT_EQ(valueOf(*head, "S", "One"), "b");
    // nextKey walks the start's keys first.
    ASSERT_TRUE(head->findSection("S"));
    ASSERT_TRUE(head->nextKey());
    EXPECT_EQ(head->valueText(), "start");
}

TEST(ChainLinking, WithoutLinkEveryReaderStandsAlone) {
    TempTree dir;
    dir.write("start.ini", "; s\n[Templates]\nConfigs=a.ini\n[S]\nK=start\n");
    dir.write("a.ini", "; a\n[S]\nK=a\n");
    DCirfile start(dir.path("start.ini"));
    // With link false the readers are not joined, so the head answers K from its own text ("a").
    // Both files are still recorded in the chain lists.
    DCirfile* head = buildChain(start, "Templates", "Configs", false);
    EXPECT_EQ(head->nextReader(), nullptr);
    EXPECT_EQ(valueOf(*head, "S", "K"), "a");
    EXPECT_EQ(start.chainLists->count, 2);
}

TEST(ChainLinking, ReaderAttachedBeforeIsFileOneAndAskedFirst) {
    TempTree dir;
    dir.write("before.ini", "; b\n[S]\nK=before\n");
    dir.write("start.ini", "; s\n[Templates]\nConfigs=a.ini\n[S]\nK=start\n");
    dir.write("a.ini", "; a\n[S]\nK=a\n");
    DCirfile before(dir.path("before.ini"));
    DCirfile start(dir.path("start.ini"));
    // A reader linked in before the build becomes file 1 and is asked before the start, so K
    // yields "before".
    start.setNextReader(&before);
    DCirfile* head = buildChain(start, "Templates", "Configs", true);
    EXPECT_EQ(chainNames(*start.chainLists), (std::vector<std::string>{"before", "start", "a"}));
    EXPECT_EQ(valueOf(*head, "S", "K"), "before");
}

TEST(ChainScope, TemplatesScopeIsKeptPerFile) {
    TempTree dir;
    dir.write("start.ini", "; s\n[Templates]\nScope=Project\nConfigs=a.ini\n");
    dir.write("a.ini", "; a\n[Templates]\nScope=Shared\n");
    DCirfile start(dir.path("start.ini"));
    DCirfile* head = buildChain(start, "Templates", "Configs", true);
    // Each reader keeps the Scope of its own [Templates] section; the start's value is not
    // overwritten by a later file.
    EXPECT_EQ(start.scope, "Project");
    EXPECT_EQ(head->scope, "Shared");
}

// The Languages chain follows LanguageText in [Setup] and the Macros chain follows MacroFile in
// [Macros], even though [Templates] has neither key.
TEST(ChainAlternatives, LanguageTextAndMacroFile) {
    TempTree dir;
    dir.write("lang.ini", "; l\n[Setup]\nLanguageText=l2.ini\n");
    dir.write("l2.ini", "; l2\n[Setup]\nLanguageText=l3.ini\n");
    dir.write("l3.ini", "; l3\n[X]\nY=1\n");
    dir.write("mac.ini", "; m\n[Macros]\nMacroFile=m2.ini\n");
    dir.write("m2.ini", "; m2\n[X]\nY=1\n");
    DCirfile lang(dir.path("lang.ini"));
    EXPECT_EQ(buildChain(lang, "Templates", "Languages", false)->baseName(), "l3");
    EXPECT_EQ(lang.chainLists->count, 3);
    DCirfile mac(dir.path("mac.ini"));
    EXPECT_EQ(buildChain(mac, "Templates", "Macros", false)->baseName(), "m2");
}

// Every path is numbered by its position within its own chain, so numbering restarts at 1 for s2.
// Neither `other` nor the load-less buildChain adds entries here, which leaves exactly four.
TEST(ChainPathList, HoldsEveryChainOfItsLoadNumberedWithinItsChain) {
    TempTree dir;
    dir.write("s1.ini", "; s\n[Templates]\nConfigs=a1.ini\n");
    dir.write("a1.ini", "; a\n[X]\nY=1\n");
    dir.write("s2.ini", "; s\n[Templates]\nConfigs=a2.ini\n");
    dir.write("a2.ini", "; a\n[X]\nY=1\n");
    using Paths = std::vector<std::pair<std::string, int>>;
    auto pathsOf = [](const ChainLoad& load) {
        Paths added;
        for (const auto* e = load.pathList().first(); e; e = e->next())
            added.emplace_back(*e->name, e->number);
        return added;
    };
    // s1 is built first, so its two paths must come before those of s2 even though other chains
    // are built in between.
    ChainLoad load;
    DCirfile s1(dir.path("s1.ini"));
    load.build(s1, "Templates", "Configs", true);
    // Another load keeps a list of its own, and a chain built on no load
    // adds to neither.
    ChainLoad other;
    DCirfile alone(dir.path("s1.ini"));
    other.build(alone, "Templates", "Configs", true);
    DCirfile unlisted(dir.path("s2.ini"));
    buildChain(unlisted, "Templates", "Configs", true);
    DCirfile s2(dir.path("s2.ini"));
    load.build(s2, "Templates", "Configs", true);
    ASSERT_EQ(load.pathList().count(), 4u);
    EXPECT_EQ(pathsOf(load), (Paths{{dir.path("s1.ini"), 1},
                                    {dir.path("a1.ini"), 2},
                                    {dir.path("s2.ini"), 1},
                                    {dir.path("a2.ini"), 2}}));
    EXPECT_EQ(pathsOf(other), (Paths{{dir.path("s1.ini"), 1}, {dir.path("a1.ini"), 2}}));
}

TEST(ChainLog, ListingOnlyWhenSwitchedOn) {
    TempTree dir;
    dir.write("s.ini", "; s\n[X]\nY=1\n");
    LogCapture log;
    ChainLoad load;
    DCirfile s(dir.path("s.ini"));
    load.build(s, "Templates", "Configs", true);
    // Building with listing off writes nothing.
    EXPECT_TRUE(log.lines().empty());
    // logChain writes a header line, then one line per path indented under it.
    load.setListing(true);
    load.logChain("Configs");
    load.setListing(false);
    const std::vector<std::string> lines = log.lines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.front(), "I1: Ini chain for Configs:");
    EXPECT_EQ(lines.back(), "I1:   " + dir.path("s.ini"));
}

TEST(ChainLog, ALoadWithListingOnListsItsPathsAfterEachChain) {
    TempTree dir;
    dir.write("s.ini", "; s\n[Templates]\nConfigs=a.ini\n");
    dir.write("a.ini", "; a\n[X]\nY=1\n");
    LogCapture log;
    // Passing true to the constructor turns listing on from the start, so build itself writes the
    // listing with no logChain call.
    ChainLoad listing(true);
    EXPECT_TRUE(listing.listing());
    DCirfile s(dir.path("s.ini"));
    listing.build(s, "Templates", "Configs", true);
    EXPECT_EQ(log.lines(),
              (std::vector<std::string>{"I1: Ini chain for Configs:", "I1:   " + dir.path("s.ini"),
                                        "I1:   " + dir.path("a.ini")}));
}

TEST(ChainLog, WarningsBeforeTheLogOpensAreWrittenLater) {
    TempTree dir;
    dir.write("s.ini", "; s\n[Templates]\nConfigs=none.ini\n");
    // Until openLog is called, messages are only queued.
    ScopedLogSink ownLog;  // not open yet: library messages wait
    ChainLoad load;
    {
        DCirfile s(dir.path("s.ini"));
        load.build(s, "Templates", "Configs", true);
    }
    // Exactly one warning, the missing none.ini, is waiting in the queue.
    EXPECT_EQ(queuedMessages(), 1u);
    TempTree logDir;
    openLog(LogSettings{true, logDir.path("log.txt")});
    // The queued warning is expected in the log file once this call has been made after the log
    // was opened.
    load.logChain("Configs");
    const std::string text = readFile(logDir.path("log.txt"));
    EXPECT_NE(
        text.find("W1: " + dir.path("s.ini") + " refers to nonexistent Configs " + dir.path("none.ini")),
        std::string::npos);
    closeLog();
}

// f2's reference f3.ini resolves from sub/, the folder of f2, not from f1's folder. The word "end"
// stops the chain and sets the end mark on f3. Lookups keep start-first precedence: K from f1, L
// from f2, M from f3.
TEST(FormatChain, ResolvesAgainstTheFileReachedLastAndUsesItsOwnLists) {
    TempTree dir;
    dir.write("f1.ini", "; f1\n[Templates]\nFormats=sub\\f2.ini\n[P]\nK=f1\n");
    dir.write("sub/f2.ini", "; f2\n[Templates]\nFormats=f3.ini\n[P]\nK=f2\nL=f2\n");
    dir.write("sub/f3.ini", "; f3\n[Templates]\nFormats=end\n[P]\nL=f3\nM=f3\n");
    DCfrfile start(dir.path("f1.ini"));
    DCfrfile* head = buildFormatChain(start, "Templates", "Formats", true);
    ASSERT_TRUE(start.formatLists);
    EXPECT_EQ(chainNames(*start.formatLists), (std::vector<std::string>{"f1", "f2", "f3"}));
    // Format chains fill formatLists only; chainLists stays empty.
    EXPECT_FALSE(start.chainLists);
    EXPECT_EQ(head->baseName(), "f3");
    EXPECT_TRUE(head->endMark);
    EXPECT_EQ(head->formatLists.get(), start.formatLists.get());
    EXPECT_EQ(valueOf(*head, "P", "K"), "f1");
    EXPECT_EQ(valueOf(*head, "P", "L"), "f2");
    EXPECT_EQ(valueOf(*head, "P", "M"), "f3");
    // Files that the format chain adds are opened as DCfrfile, not as plain DCirfile.
    EXPECT_NE(dynamic_cast<DCfrfile*>(start.formatLists->file(2)), nullptr);
}

// Pages is not in [Templates] here, so the chain is expected to find it in [Setup] and reach p2.
TEST(FormatChain, FallsBackToSetupSection) {
    TempTree dir;
    dir.write("f1.ini", "; f1\n[Setup]\nPages=p2.ini\n");
    dir.write("p2.ini", "; p2\n[X]\nY=1\n");
    DCfrfile start(dir.path("f1.ini"));
    EXPECT_EQ(buildFormatChain(start, "Templates", "Pages", false)->baseName(), "p2");
}

}  // namespace
}  // namespace dudaz::testing
