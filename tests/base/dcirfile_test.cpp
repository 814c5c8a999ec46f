/*
 * Checks DCirfile, a reader that loads a whole ini text, from a file or from bytes handed to it,
 * and answers every look-up from memory. findSection picks the first head of a name regardless of
 * case, nextKey walks the key lines under that one head and starts again after the end, findKey
 * matches lines by its name rules, and the value calls read the current key as text, number, flag,
 * words or a path resolved against the file that holds the key. setNextReader chains readers so
 * that the next reader is asked first, and tests check that loops, very long chains, huge texts,
 * the ends of the pieces a text is read in, and awkward bytes leave the answers unchanged. A text
 * holding NUL bytes or beginning with a wide byte-order mark reads as empty, with error state
 * kEmptyOrShort.
 */
#include "base/dcirfile.h"

#include <gtest/gtest.h>

#include <ostream>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <tuple>
#include <unistd.h>
#include <vector>

#include "base/dcmem.h"
#include "base/platform.h"
#include "support/log_capture.h"
#include "support/read_file.h"
#include "support/temp_tree.h"

using namespace std::string_literals;
namespace dudaz::testing {
namespace {

// Every fixture begins with a line of its own: the first line of a file is
// never a head or a key.
constexpr const char* kBasic = R"(; basic fixture
[Setup]
; a comment
;Comment=1
;=Help text
\;Semi=1
 Indented=no
Key=  two
Empty=
Spaced = 7 
NoEquals  
Para*=x
A*B=1
Key?=1
KeyName=1
List=a, b,,c  d
[Setup]
Second=1
[setup2]
Other=1
)";

// Fixture that writes each text into its own temporary tree, so cases never see one another's
// files.
class Reader : public ::testing::Test {
protected:
    // The name may hold folders, as in "cfg/a.ini"; the reader is built from the path of the
    // written file, not from the text itself.
    std::unique_ptr<DCirfile> open(const std::string& text, const std::string& name = "r.ini") {
        return std::make_unique<DCirfile>(dir.write(name, text));
    }
    TempTree dir;
};

std::vector<std::pair<std::string, std::string>> allKeys(DCirfile& r) {
    std::vector<std::pair<std::string, std::string>> keys;
    while (r.nextKey())
        keys.emplace_back(r.keyText().value_or("<none>"), r.valueText().value_or("<null>"));
    return keys;
}

using Keys = std::vector<std::pair<std::string, std::string>>;

TEST_F(Reader, NextKeyWalksTheFirstHeadOfTheSection) {
    auto r = open(kBasic);
    ASSERT_EQ(r->errorState(), 0);
    // "SETUP" finds the head written as [Setup]: section names are compared without regard to
    // case.
    ASSERT_TRUE(r->findSection("SETUP"));
    // Traced through kBasic: "; a comment" and ";Comment=1" are skipped while ";=Help text" is a
    // key with no value, "\;Semi" loses its backslash, the indented line is no key, one blank
    // after '=' is dropped so "  two" gives " two", blanks before '=' leave the key, an empty
    // value reads as none, and the walk ends at the second [Setup], so Second is never listed.
    EXPECT_EQ(allKeys(*r), (Keys{{";=Help text", "<null>"},
                                 {";Semi", "1"},
                                 {"Key", " two"},
                                 {"Empty", "<null>"},
                                 {"Spaced", "7 "},
                                 {"NoEquals", "<null>"},
                                 {"Para*", "x"},
                                 {"A*B", "1"},
                                 {"Key?", "1"},
                                 {"KeyName", "1"},
                                 {"List", "a, b,,c  d"}}));
    // After the end the walk starts again from the head.
    EXPECT_TRUE(r->nextKey());
    EXPECT_EQ(r->keyText(), ";=Help text");
}

// One findKey case: the name asked for, whether it is found, and the key text the reader must then
// report.
struct FindCase {
    const char* name;
    bool found;
    const char* keyText;
};

void PrintTo(const FindCase& c, std::ostream* os) { *os << c.name; }

class FindKey : public Reader, public ::testing::WithParamInterface<FindCase> {};

// Every case opens a fresh reader and looks in the first [Setup] head of kBasic.
TEST_P(FindKey, MatchesKeyLinesByTheNameRules) {
    auto r = open(kBasic);
    ASSERT_TRUE(r->findSection("Setup"));
    EXPECT_EQ(r->findKey(GetParam().name), GetParam().found) << GetParam().name;
    if (GetParam().found) {
        EXPECT_EQ(r->keyText(), GetParam().keyText);
    }
}

// Traced: blanks in the name and the case of its letters do not count (Key Name and keyname reach
// KeyName); a trailing '*' takes nothing or a rest (Para, ParaBody); A*B takes AxB but not AB;
// Key? takes KeyX while Key stops earlier at its own line; only the escaped ;Semi of the ';' lines
// is found, and neither NoEquals, Indented, nor an empty name is.
INSTANTIATE_TEST_SUITE_P(
    Cases, FindKey,
    ::testing::Values(FindCase{"Key Name", true, "KeyName"}, FindCase{"keyname", true, "KeyName"},
                      FindCase{"Para", true, "Para*"}, FindCase{"ParaBody", true, "Para*"},
                      FindCase{"AxB", true, "A*B"}, FindCase{"AB", false, ""}, FindCase{"Key", true, "Key"},
                      FindCase{"KeyX", true, "Key?"}, FindCase{";Semi", true, ";Semi"},
                      FindCase{"Comment", false, ""}, FindCase{";Comment", false, ""},
                      FindCase{";=Help text", false, ""}, FindCase{"Indented", false, ""},
                      FindCase{"Second", false, ""},  // in the second head of the name: never seen
                      FindCase{"Other", false, ""}, FindCase{"Spaced", true, "Spaced"},
                      FindCase{"NoEquals", false, ""}, FindCase{"", false, ""}));

TEST_F(Reader, FindKeyWithNullNameAndWithoutSection) {
    auto r = open(kBasic);
    // Before any findSection there is no section, so a key that does exist is not found.
    EXPECT_FALSE(r->findKey("Key"));  // no current section
    ASSERT_TRUE(r->findSection("Setup"));
    // A null key name and a null section name both answer false rather than matching anything.
    EXPECT_FALSE(r->findKey(std::nullopt));
    EXPECT_FALSE(r->findSection(std::nullopt));
}

// One value case: the key line, then what valueText, valueLong and valueBool must return for it.
struct ValueCase {
    const char* line;
    std::optional<std::string> value;
    long number;
    bool flag;
};

void PrintTo(const ValueCase& c, std::ostream* os) { *os << c.line; }

class Values : public Reader, public ::testing::WithParamInterface<ValueCase> {};

TEST_P(Values, ReadAsTextNumberAndFlag) {
    // The leading empty line is needed because the first line is never a head, and the CR LF
    // ending checks that the CR never becomes part of the value.
    auto r = open(std::string("\n[S]\n") + GetParam().line + "\r\n");
    ASSERT_TRUE(r->findSection("S"));
    ASSERT_TRUE(r->nextKey());
    EXPECT_EQ(r->valueText(), GetParam().value);
    EXPECT_EQ(r->valueLong(), GetParam().number);
    EXPECT_EQ(r->valueBool(), GetParam().flag);
}

// Traced: the flag is true for values starting with y or t in any case ("Yesterday" too) and for 1
// and 10, and false for "on" and 0; numbers skip leading blanks and tabs, take a sign, stop at the
// first non-digit (-42x gives -42), and clamp to the 32-bit range, so 99999999999 gives
// 2147483647; one blank or tab after '=' is dropped from the text.
INSTANTIATE_TEST_SUITE_P(
    Cases, Values,
    ::testing::Values(ValueCase{"K=y", "y", 0, true}, ValueCase{"K=Yes", "Yes", 0, true},
                      ValueCase{"K=Yesterday", "Yesterday", 0, true}, ValueCase{"K=tRuE", "tRuE", 0, true},
                      ValueCase{"K=1", "1", 1, true}, ValueCase{"K=10", "10", 10, true},
                      ValueCase{"K=no", "no", 0, false}, ValueCase{"K=0", "0", 0, false},
                      ValueCase{"K=false", "false", 0, false}, ValueCase{"K=on", "on", 0, false},
                      ValueCase{"K=", std::nullopt, 0, false}, ValueCase{"K = 7 ", "7 ", 7, false},
                      ValueCase{"K=   -42x", "  -42x", -42, false}, ValueCase{"K=+5", "+5", 5, false},
                      ValueCase{"K=\t\t3", "\t3", 3, false},
                      ValueCase{"K=99999999999", "99999999999", 2147483647, false},
                      ValueCase{"K=-99999999999", "-99999999999", -2147483647 - 1, false},
                      ValueCase{"K", std::nullopt, 0, false}));

TEST_F(Reader, HeadsAreRecognisedOnlyAfterALineBreak) {
    EXPECT_FALSE(open("[Setup]\nK=1\n")->findSection("Setup"));
    EXPECT_TRUE(open("\n[Setup]\nK=1\n")->findSection("Setup"));
    EXPECT_TRUE(open("x\n[setup]\nK=1\n")->findSection("Setup"));
    EXPECT_FALSE(open("x\n[Setup ]\nK=1\n")->findSection("Setup"));
    EXPECT_FALSE(open("x\n [Setup]\nK=1\n")->findSection("Setup"));
    EXPECT_TRUE(open("x\n[Setup] trailing text\nK=1\n")->findSection("Setup"));
    // a CR right after the LF belongs to the line break
    EXPECT_TRUE(open("x\n\r[Setup]\n\rK=1\n")->findSection("Setup"));
}

// Key lines above the first head belong to no section, so neither findKey nor the walk of [S] ever
// reaches Loose.
TEST_F(Reader, KeysBeforeTheFirstHeadAreNeverSeen) {
    auto r = open("x\nLoose=1\n[S]\nK=1\n");
    ASSERT_TRUE(r->findSection("S"));
    EXPECT_FALSE(r->findKey("Loose"));
    EXPECT_EQ(allKeys(*r), (Keys{{"K", "1"}}));
}

// valueWords splits "a, b,,c  d" on commas and blanks and drops the empty pieces, giving a, b, c,
// d; firstWord and nextWord return the same words one at a time.
TEST_F(Reader, WordsOfTheValue) {
    auto r = open(kBasic);
    ASSERT_TRUE(r->findSection("Setup"));
    ASSERT_TRUE(r->findKey("List"));
    EXPECT_EQ(r->valueWords(), (std::vector<std::string>{"a", "b", "c", "d"}));
    ASSERT_TRUE(r->firstWord());
    std::vector<std::string> words;
    while (std::optional<std::string> w = r->nextWord())
        words.push_back(*w);
    EXPECT_EQ(words, (std::vector<std::string>{"a", "b", "c", "d"}));
    EXPECT_EQ(r->nextWord(), std::nullopt);  // the iteration is over
    ASSERT_TRUE(r->findKey("Empty"));
    // A key with no value has no words at all (std::nullopt), while a value made only of
    // separators, tab included, gives an empty list.
    EXPECT_EQ(r->valueWords(), std::nullopt);
    EXPECT_FALSE(r->firstWord());
    auto separators = open("x\n[S]\nK= , ,\t,\n");
    ASSERT_TRUE(separators->findSection("S"));
    ASSERT_TRUE(separators->findKey("K"));
    EXPECT_EQ(separators->valueWords(), std::vector<std::string>{});
}

// The key is in cfg/a.ini, so "..\tpl\b.ini" goes up from cfg to the tree's root and comes back
// with '/' separators; a URL, an absolute path and a drive-letter path are returned as written.
TEST_F(Reader, ValuePathResolvesAgainstTheFileHoldingTheKey) {
    std::string cwd = currentDirectory();
    auto r = open("x\n[S]\nRel=..\\tpl\\b.ini\nUrl=http://x.org/a\nAbs=/etc/b.ini\nDrive=C:\\b.ini\n",
                  "cfg/a.ini");
    std::string root = dir.root().string();
    ASSERT_TRUE(r->findSection("S"));
    ASSERT_TRUE(r->findKey("Rel"));
    EXPECT_EQ(r->valuePath(), root + "/tpl/b.ini");
    ASSERT_TRUE(r->findKey("Url"));
    EXPECT_EQ(r->valuePath(), "http://x.org/a");
    ASSERT_TRUE(r->findKey("Abs"));
    EXPECT_EQ(r->valuePath(), "/etc/b.ini");
    ASSERT_TRUE(r->findKey("Drive"));
    EXPECT_EQ(r->valuePath(), "C:\\b.ini");
    // Resolving must not leave the process in another current directory.
    EXPECT_EQ(currentDirectory(), cwd);
}

TEST_F(Reader, ValuePathOfAWindowsStyleFolder) {
    // A file opened as C:\cfg\a.ini (a folder named "C:" on Linux) resolves
    // ..\tpl\b.ini to C:\tpl\b.ini, and the current directory stays.
    std::filesystem::path saved = std::filesystem::current_path();
    std::filesystem::current_path(dir.root());
    dir.write("C:/cfg/a.ini", "x\n[S]\nRel=..\\tpl\\b.ini\n");
    {
        // Here the reader's own path uses backslashes and the resolved path keeps them, whereas in
        // the test above the file's path used '/' and the result came out with '/'.
        DCirfile r("C:\\cfg\\a.ini");
        EXPECT_EQ(r.errorState(), 0);
        EXPECT_EQ(r.directory(), "C:\\cfg\\");
        EXPECT_EQ(r.baseName(), "a");
        ASSERT_TRUE(r.findSection("S"));
        ASSERT_TRUE(r.findKey("Rel"));
        EXPECT_EQ(r.valuePath(), "C:\\tpl\\b.ini");
        EXPECT_EQ(std::filesystem::current_path(), dir.root());
    }
    std::filesystem::current_path(saved);
}

// b is chained behind a, and b is asked first: K reads "1" from b, not "2" from a, and keyOwner
// tells which reader holds the current key.
TEST_F(Reader, ChainedReadersAreAskedFirst) {
    DCirfile b(dir.write("b.ini", "x\n[S]\nK=1\nOnlyB=b\n"));
    DCirfile a(dir.write("a.ini", "x\n[S]\nK=2\nOnlyA=a\n[T]\nT=1\n"));
    a.setNextReader(&b);
    ASSERT_TRUE(a.findSection("S"));
    ASSERT_TRUE(a.findKey("K"));
    EXPECT_EQ(a.valueText(), "1");
    EXPECT_EQ(a.keyOwner(), &b);
    ASSERT_TRUE(a.findKey("OnlyA"));
    EXPECT_EQ(a.valueText(), "a");
    EXPECT_EQ(a.keyOwner(), &a);
    ASSERT_TRUE(a.findSection("S"));
    // The walk of a chained section lists the next reader's keys first, then this reader's own.
    EXPECT_EQ(allKeys(a), (Keys{{"K", "1"}, {"OnlyB", "b"}, {"K", "2"}, {"OnlyA", "a"}}));
    // a section only this file has
    ASSERT_TRUE(a.findSection("T"));
    EXPECT_EQ(allKeys(a), (Keys{{"T", "1"}}));
    EXPECT_FALSE(a.findSection("Missing"));
}

// Words and paths come from the reader that holds the key: P=f.ini resolves against b's folder
// sub/, not against a's.
TEST_F(Reader, WordsAndPathsFollowTheReaderThatHoldsTheKey) {
    DCirfile b(dir.write("sub/b.ini", "x\n[S]\nW=p q\nP=f.ini\n"));
    DCirfile a(dir.write("a.ini", "x\n[S]\n"));
    a.setNextReader(&b);
    ASSERT_TRUE(a.findSection("S"));
    ASSERT_TRUE(a.findKey("W"));
    ASSERT_TRUE(a.firstWord());
    EXPECT_EQ(a.nextWord(), "p");
    EXPECT_EQ(a.nextWord(), "q");
    ASSERT_TRUE(a.findKey("P"));
    EXPECT_EQ(a.valuePath(), dir.path("sub/f.ini"));
}

// A reader whose file cannot be opened becomes usable once it has a next reader: its error state
// drops from 1 to 0 and every answer comes from b.
TEST_F(Reader, AnUnopenableReaderAnswersFromItsNextReader) {
    DCirfile b(dir.write("b.ini", "x\n[S]\nK=1\n"));
    DCirfile a(dir.path("missing.ini"));
    EXPECT_EQ(a.errorState(), 1);
    EXPECT_FALSE(a.loaded());
    a.setNextReader(&b);
    EXPECT_EQ(a.errorState(), 0);
    ASSERT_TRUE(a.findSection("S"));
    ASSERT_TRUE(a.findKey("K"));
    EXPECT_EQ(a.valueText(), "1");
    ASSERT_TRUE(a.findSection("S"));
    EXPECT_EQ(allKeys(a), (Keys{{"K", "1"}}));
}

// a and b point at each other, yet look-ups end, and each reader's own keys are still found.
TEST_F(Reader, ALoopingChainDoesNotRecurseForever) {
    DCirfile a(dir.write("a.ini", "x\n[S]\nK=1\n"));
    DCirfile b(dir.write("b.ini", "x\n[S]\nL=2\n"));
    a.setNextReader(&b);
    b.setNextReader(&a);
    EXPECT_EQ(a.errorState(), 0);
    ASSERT_TRUE(a.findSection("S"));
    EXPECT_TRUE(a.findKey("K"));
    EXPECT_TRUE(a.findKey("L"));
    a.close();
}

// Each of the 100000 readers fails to open and points at the reader before it, so only
// readers.front() has text and the last reader pushed heads the chain.
TEST_F(Reader, AChainOfAHundredThousandReadersIsWalkedWithoutRecursion) {
    // Deep enough that one stack frame per reader would overflow the stack.
    constexpr int kCount = 100000;
    std::vector<std::unique_ptr<DCirfile>> readers;
    readers.reserve(kCount + 1);
    readers.push_back(std::make_unique<DCirfile>(dir.write("last.ini", "x\n[S]\nK=deep\nL=2\n")));
    for (int i = 0; i < kCount; ++i) {
        readers.push_back(std::make_unique<DCirfile>(dir.path("missing.ini")));
        readers.back()->setNextReader(readers[readers.size() - 2].get());
    }
    DCirfile& head = *readers.back();
    EXPECT_EQ(head.errorState(), 0);
    ASSERT_TRUE(head.findSection("S"));
    ASSERT_TRUE(head.findKey("K"));
    EXPECT_EQ(head.valueText(), "deep");
    // The key is owned by the one loaded reader at the far end of the chain.
    EXPECT_EQ(head.keyOwner(), readers.front().get());
    ASSERT_TRUE(head.findSection("S"));
    EXPECT_EQ(allKeys(head), (Keys{{"K", "deep"}, {"L", "2"}}));
    EXPECT_FALSE(head.findSection("Missing"));
    // Closing the head of the chain closes the reader at its other end as well.
    head.close();
    EXPECT_FALSE(readers.front()->isOpen());
}

// The limit is set in a child process because setrlimit applies to the whole process and would
// otherwise constrain every later test.
TEST_F(Reader, AFileTooLargeForTheMemoryAtHandIsRefused) {
#if defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the address sanitizer needs more address space than the limit leaves";
#else
    GTEST_FLAG_SET(death_test_style, "fast");
    // 1.5 GB that take no room on disk, read under a limit of 256 MB more
    // address space than the test already has: refused, not fatal.
    const std::string path = dir.path("huge.ini");
    { std::ofstream out(path, std::ios::binary); }
    // 1536 << 20 is 1,610,612,736 bytes; resize_file extends the empty file without writing data.
    std::filesystem::resize_file(path, 1536ull << 20);
    auto readUnderLimit = [&path] {
        long pages = 0;
        std::ifstream("/proc/self/statm") >> pages;
        rlimit cap{};
        // The first number in /proc/self/statm is the process's size in pages, so the cap is the
        // present size in bytes plus 268,435,456 bytes, far less than the file needs.
        cap.rlim_cur = cap.rlim_max = static_cast<rlim_t>(pages) * ::sysconf(_SC_PAGESIZE) + (256ull << 20);
        ::setrlimit(RLIMIT_AS, &cap);
        // As in the program, where any other exhausted new is fatal.
        installFatalMemoryHandler();
        DCirfile r(path);
        // The reader must refuse the file with state 3, load nothing and find no section, and the
        // child must get that far to exit with code 0.
        return r.errorState() == 3 && !r.loaded() && !r.findSection("S");
    };
    EXPECT_EXIT(std::_Exit(readUnderLimit() ? 0 : 1), ::testing::ExitedWithCode(0), "");
#endif
}

TEST_F(Reader, ErrorStatesAndFileOpen) {
    // An empty file gives state 3; a missing file or an empty path gives state 1.
    EXPECT_EQ(DCirfile(dir.write("empty.ini", "")).errorState(), 3);
    EXPECT_EQ(DCirfile(dir.path("none.ini")).errorState(), 1);
    EXPECT_EQ(DCirfile("").errorState(), 1);
    {
        ScopedEnvironment env({{"ROOT", dir.root().string()}});
        dir.write("x.ini", "x\n[S]\nK=1\n");
        // %ROOT% is replaced and the separator after it is kept as a backslash in the path and in
        // the folder.
        DCirfile r("%ROOT%\\x.ini");
        EXPECT_EQ(r.errorState(), 0);
        EXPECT_EQ(r.path(), dir.root().string() + "\\x.ini");
        EXPECT_EQ(r.directory(), dir.root().string() + "\\");
        EXPECT_EQ(r.baseName(), "x");
    }
    {
        // With ROOT not set the reference stays literally in the path, so no file is found and the
        // state is 1.
        ScopedEnvironment env({});
        DCirfile r("%ROOT%\\x.ini");
        EXPECT_EQ(r.errorState(), 1);
        EXPECT_EQ(r.path(), "%ROOT%\\x.ini");
    }
}

// close drops the open file and its path, but the loaded text stays, so section and key look-ups
// still answer.
TEST_F(Reader, LookUpsKeepWorkingAfterClose) {
    auto r = open(kBasic);
    r->close();
    EXPECT_FALSE(r->isOpen());
    EXPECT_TRUE(r->path().empty());
    ASSERT_TRUE(r->findSection("Setup"));
    ASSERT_TRUE(r->findKey("KeyName"));
    EXPECT_EQ(r->valueText(), "1");
}

// Traced: numbers count from 1 in file order and a repeated name is listed again; "[two]x" counts,
// "[NoClose" does not, and "[]" gives an empty name.
TEST_F(Reader, SectionNamesListsEveryHeadInFileOrder) {
    auto r = open("x\n[One]\n[two]x\n[One]\n[NoClose\n[]\n"s);
    std::unique_ptr<DCnamelist> names = r->sectionNames();
    ASSERT_TRUE(names);
    std::vector<std::pair<std::string, int>> got;
    for (const auto* e = names->first(); e; e = e->next())
        got.emplace_back(*e->name, e->number);
    EXPECT_EQ(got, (std::vector<std::pair<std::string, int>>{{"One", 1}, {"two", 2}, {"One", 3}, {"", 4}}));
    EXPECT_EQ(open("x\nK=1\n")->sectionNames(), nullptr);
    EXPECT_EQ(open("[OnlyFirstLine]\n")->sectionNames(), nullptr);
}

// Line numbers of heads and keys: LF ends a line, a CR before or right after
// it is part of the break, and the first line is line 1.
TEST_F(Reader, HeadsAndKeysKnowTheirLines) {
    struct Case {
        const char* label;
        std::string text;
        std::vector<std::pair<std::string, int>> heads;
        std::vector<std::pair<std::string, int>> keysOfA;  // nextKey through the first [A]
    };
    const Case cases[] = {
        {"LF",
         "[A]\n[A]\nK=1\n\n; c\nL=2\n[B]x\n[NoClose\n[a]\nM=3\n",
         {{"A", 2}, {"B", 7}, {"a", 9}},
         {{"K", 3}, {"L", 6}}},
        {"CRLF", "; c\r\n[A]\r\n\r\nK=1\r\n;=D=2\r\n[B]\r\n", {{"A", 2}, {"B", 6}}, {{"K", 4}, {";=D", 5}}},
        {"CR after LF", "; c\n\r[A]\n\rK=1\n\r\n\rL\n", {{"A", 2}}, {{"K", 3}, {"L", 5}}},
        {"lone CR", "; c\r[X]\n[A]\rK=1\nK=2\n", {{"A", 2}}, {{"K", 3}}},
        {"no LF at the end", "; c\n[A]\nK=1", {{"A", 2}}, {{"K", 3}}},
    };
    for (const Case& c : cases) {
        auto r = open(c.text);
        std::vector<std::pair<std::string, int>> heads;
        for (const DCirfile::Head& h : r->sectionHeads())
            heads.emplace_back(std::string(h.name), h.line);
        EXPECT_EQ(heads, c.heads) << c.label;
        ASSERT_TRUE(r->findSection("A")) << c.label;
        std::vector<std::pair<std::string, int>> keys;
        while (r->nextKey())
            keys.emplace_back(r->keyText().value_or(""), r->keyLineNumber());
        EXPECT_EQ(keys, c.keysOfA) << c.label;
        // After the walk has ended there is no current key, so the line number reads 0.
        EXPECT_EQ(r->keyLineNumber(), 0) << c.label;
    }
    // findKey lands on a line of its own too, and a chained reader tells the
    // line in the file that holds the key.
    auto front = open("; f\n[S]\nA=1\n\nB=2\n", "front.ini");
    auto back = open("; b\n\n\n[S]\nC=3\n", "back.ini");
    front->setNextReader(back.get());
    ASSERT_TRUE(front->findSection("S"));
    ASSERT_TRUE(front->findKey("B"));
    EXPECT_EQ(front->keyLineNumber(), 5);
    ASSERT_TRUE(front->findKey("C"));
    EXPECT_EQ(front->keyLineNumber(), 5);
    EXPECT_EQ(front->keyOwner(), back.get());
    ASSERT_TRUE(front->findKey("A"));
    EXPECT_EQ(front->keyLineNumber(), 3);
    EXPECT_TRUE(open("x\nK=1\n")->sectionHeads().empty());
}

TEST_F(Reader, SelectHeadWalksTheKeysUnderThatHead) {
    auto r = open("; s\n[A]\nK=1\n[B]\r\nL=2\r\n\r\nM\r\n[a]\nN=3\n");
    // Head carries a name and a line number, which is how selectHead knows which of several heads
    // of a name is meant.
    const std::vector<DCirfile::Head> heads = r->sectionHeads();
    ASSERT_EQ(heads.size(), 3u);
    ASSERT_TRUE(r->selectHead(heads[1]));
    EXPECT_EQ(r->sectionName(), "B");
    EXPECT_EQ(allKeys(*r), (Keys{{"L", "2"}, {"M", "<null>"}}));
    ASSERT_TRUE(r->selectHead(heads[1]));
    ASSERT_TRUE(r->nextKey());
    EXPECT_EQ(r->keyLineNumber(), 5);
    ASSERT_TRUE(r->nextKey());
    EXPECT_EQ(r->keyLineNumber(), 7);
    // A later head of a name is walked as it stands; findSection takes the first.
    ASSERT_TRUE(r->selectHead(heads[2]));
    EXPECT_EQ(allKeys(*r), (Keys{{"N", "3"}}));
    // A head of another reader's list that this one does not have.
    EXPECT_FALSE(r->selectHead(DCirfile::Head{"Z", 9, 7}));

    // With a next reader the chain answers, as for findSection.
    auto back = open("; b\n[B]\nX=9\n", "back.ini");
    r->setNextReader(back.get());
    ASSERT_TRUE(r->selectHead(heads[1]));
    // With back chained behind it, selectHead of [B] walks back's X first and then this reader's L
    // and M.
    EXPECT_EQ(allKeys(*r), (Keys{{"X", "9"}, {"L", "2"}, {"M", "<null>"}}));
}

// keyMatches compares one key line with one name, using the same rules as findKey: blanks are
// ignored, '*' widens the match, and the line needs an '='.
TEST_F(Reader, KeyMatchesStaysOnItsLine) {
    // The line ends the comparison: a name is not matched across into the
    // next line.
    auto r = open("x\n[S]\nKey\nName=1\n");
    ASSERT_TRUE(r->findSection("S"));
    EXPECT_FALSE(r->findKey("KeyName"));
    EXPECT_TRUE(r->findKey("Name"));
    // "Key Name = 1" matches "KeyName" because the blanks around the key count for nothing; "Ke=1"
    // does not reach "Key" since the line's key ends too soon.
    EXPECT_TRUE(DCirfile::keyMatches("Key Name = 1", "KeyName"));
    EXPECT_TRUE(DCirfile::keyMatches("K*=1", "K"));
    EXPECT_FALSE(DCirfile::keyMatches("Key", "Key"));  // no '=': not a match
    EXPECT_FALSE(DCirfile::keyMatches("Ke=1", "Key"));
}

TEST_F(Reader, KeyMatchesWithManyStarsEnds) {
    std::string line;
    // The line holds 20000 pairs of 'a' and '*' before "b=1".
    for (int i = 0; i < 20000; ++i)
        line += "a*";
    line += "b=1";
    // A name of 200 a's falls far short of the 20000 plain a's the line demands; 40000 a's and a
    // 'b' fit the pattern exactly.
    EXPECT_FALSE(DCirfile::keyMatches(line, std::string(200, 'a')));
    EXPECT_TRUE(DCirfile::keyMatches(line, std::string(40000, 'a') + "b"));
    EXPECT_FALSE(DCirfile::keyMatches(line, std::string(40000, 'a') + "c"));  // ends, one way or the other
}

// Bytes that must not lead any look-up out of the buffer.
TEST_F(Reader, SurvivesAwkwardBytes) {
    // A line of 1 MiB, 100000 small sections, and 4096 bytes from a fixed formula feed the file
    // table below.
    std::string bigLine(1 << 20, 'v');
    std::string many = "x\n";
    for (int i = 0; i < 100000; ++i)
        many += "[S" + std::to_string(i) + "]\nK=" + std::to_string(i) + "\n";
    std::string junk;
    for (int i = 0; i < 4096; ++i)
        junk += static_cast<char>((i * 7919) & 0xFF);
    // The texts using the "s" suffix keep their embedded zero bytes, which a plain C string would
    // cut off.
    const std::vector<std::pair<std::string, std::string>> files = {
        {"nul", "x\n[S]\nK=a\0b\n\0\nL=2\n"s},
        {"bom", "\xEF\xBB\xBF[S]\nK=1\n[T]\nK=2\n"},
        {"cr-only", "x\r[S]\rK=1\r"},
        {"mixed", "x\r\n[S]\rK=1\n\r[S2]\r\nK=2\n"},
        {"big-line", "x\n[S]\nK=" + bigLine + "\n[" + bigLine},
        {"many", many},
        {"no-bracket", "x\n[S\nK=1\n[S"},
        {"just-bracket", "\n["},
        {"lf", "\n"},
        {"junk", junk},
        {"trailing-backslash", "x\n[S]\n\\"},
        {"semi-eq", "x\n[S]\n;="},
    };
    for (const auto& [name, text] : files) {
        SCOPED_TRACE(name);
        auto r = open(text, name + ".ini");
        // A line beginning with a zero byte ends findKey's search (but not
        // nextKey's walk), and ";=" lines are never found.
        const bool zeroLine = text.find("\n\0"s) != std::string::npos;
        // Every section is walked key by key with every value call; afterwards every key that is
        // not empty and does not start with ';' must be found again by name, except in texts with
        // a line starting with a zero byte.
        std::unique_ptr<DCnamelist> names = r->sectionNames();
        // sectionNames may give nullptr for a text without heads, so the loop guards against it
        // before calling first.
        for (const auto* e = names ? names->first() : nullptr; e; e = e->next()) {
            r->findSection(*e->name);
            std::vector<std::string> keys;
            while (r->nextKey()) {
                std::optional<std::string> key = r->keyText();
                ASSERT_TRUE(key);
                keys.push_back(*key);
                r->valueText();
                r->valueWords();
                r->valueLong();
                r->valueBool();
            }
            for (const std::string& key : keys) {
                bool found = !key.empty() && r->findKey(key);
                if (!zeroLine && !key.empty() && key[0] != ';') {
                    EXPECT_TRUE(found) << key;
                }
            }
        }
        // These look-ups run even when the text has no heads, and must simply fail without reading
        // past the buffer.
        r->findSection("S");
        r->findKey("K");
    }
}

TEST_F(Reader, ReadsValuesOfAnyLengthAndManySections) {
    std::string bigValue(70000, 'v');
    // A 70000-byte value comes back whole, not cut to some fixed buffer size.
    auto big = open("x\n[S]\nK=" + bigValue + "\n");
    ASSERT_TRUE(big->findSection("S"));
    ASSERT_TRUE(big->findKey("K"));
    EXPECT_EQ(big->valueText(), bigValue);

    std::string text = "x\n";
    for (int i = 0; i < 100000; ++i)
        text += "[S" + std::to_string(i) + "]\nK=" + std::to_string(i) + "\n";
    // The repeated [s5] at the end must lose to the first head [S5], so its key reads 5, not
    // "late".
    text += "[s5]\nK=late\n";
    auto many = open(text);
    // Lower-case names find the upper-case heads, and each head's key K holds its own number.
    for (int i : {0, 5, 4242, 99999}) {
        ASSERT_TRUE(many->findSection("s" + std::to_string(i)));
        ASSERT_TRUE(many->findKey("K"));
        EXPECT_EQ(many->valueLong(), i);
    }
    EXPECT_FALSE(many->findSection("S100000"));
    EXPECT_FALSE(many->findSection("S1]"));  // names with ']' take the plain walk
    // The first look-up of a file walks the heads, later ones use the index:
    // both find the first head of a name.
    for (int round = 0; round < 2; ++round) {
        auto fresh = open(text, "fresh" + std::to_string(round) + ".ini");
        if (round == 1) {
            // Round 1 makes one look-up before the one being checked, so the check uses whichever
            // path later look-ups take; round 0 checks the first look-up.
            ASSERT_TRUE(fresh->findSection("S7"));
        }
        ASSERT_TRUE(fresh->findSection("s5")) << round;
        ASSERT_TRUE(fresh->findKey("K")) << round;
        EXPECT_EQ(fresh->valueLong(), 5) << round;
        EXPECT_EQ(fresh->keyLineNumber(), 13) << round;
    }
    // 100000 numbered heads plus the late [s5] give 100001 names, duplicates included.
    EXPECT_EQ(many->sectionNames()->count(), 100001u);
}

// Wide text or NUL bytes make no ini file: such a file reads as empty
// rather than as garbage lines.
TEST_F(Reader, TextThatIsNoIniTextReadsAsEmpty) {
    const std::pair<const char*, std::string> cases[] = {
        {"utf-16 le", "\xFF\xFE\n\0[\0S\0]\0\n\0K\0=\0\x31\0\n\0"s},
        {"utf-16 be", "\xFE\xFF\0\n\0[\0S\0]\0\n\0K\0=\0\x31\0\n"s},
        {"utf-32 be", "\0\0\xFE\xFFx\n[S]\nK=1\n"s},
        {"nul byte", "x\n[S]\nK=a\0b\n\0\nL=2\n"s},
    };
    for (const auto& [name, text] : cases) {
        SCOPED_TRACE(name);
        auto r = open(text);
        // Each of these texts reads as empty: error state kEmptyOrShort, length 0, no section, no
        // key and no name list.
        EXPECT_EQ(r->errorState(), DCfile::kEmptyOrShort);
        EXPECT_EQ(r->contentLength(), 0u);
        EXPECT_FALSE(r->findSection("S"));
        EXPECT_FALSE(r->findKey("K"));
        EXPECT_EQ(r->sectionNames(), nullptr);
    }
    // A UTF-8 byte-order mark is ordinary text.
    auto utf8 = open("\xEF\xBB\xBFx\n[S]\nK=1\n");
    EXPECT_EQ(utf8->errorState(), DCfile::kUsable);
    ASSERT_TRUE(utf8->findSection("S"));
    EXPECT_TRUE(utf8->findKey("K"));
}

// Large texts: the reader takes a text in pieces and indexes each as it
// comes, so what it finds must not depend on where a piece ends. The places
// tried lie on every byte around several powers of two, whatever the size
// of the pieces is.
namespace {

// The three byte offsets are 65536, 262144 and 1048576.
const std::size_t kBoundaries[] = {std::size_t{1} << 16, std::size_t{1} << 18, std::size_t{1} << 20};

// Comment lines ended by `eol` from a first line on, until `size` bytes are
// nearly reached.
std::string fillerUpTo(std::size_t size, const std::string& eol) {
    std::string text = "; generated text" + eol;
    // Lines are added only while the text stays more than 80 bytes below size, so the result ends
    // between 80 bytes short of size and one filler line shorter than that.
    while (text.size() + 80 < size)
        text += "; filler line " + std::to_string(text.size()) + eol;
    return text;
}

// Number (1 = first) of the line that starts at byte `at`.
int lineAt(const std::string& text, std::size_t at) {
    // Only LF bytes are counted, so a CR in any position does not change the line number.
    return 1 +
           static_cast<int>(std::count(text.begin(), text.begin() + static_cast<std::ptrdiff_t>(at), '\n'));
}

struct Found {
    std::vector<std::pair<std::string, int>> heads;
    // Key text, value text and line number of each key.
    std::vector<std::tuple<std::string, std::string, int>> keys;  // of every head, walked with nextKey
};

// Walks every head in file order through selectHead, so that repeated names are each walked on
// their own.
Found walk(DCirfile& r) {
    Found found;
    for (const DCirfile::Head& h : r.sectionHeads()) {
        found.heads.emplace_back(std::string(h.name), h.line);
        // A head the reader reports but refuses to select adds no keys; the compared lists then
        // show the difference.
        if (!r.selectHead(h)) continue;
        while (r.nextKey())
            found.keys.emplace_back(r.keyText().value_or("<none>"), r.valueText().value_or("<null>"),
                                    r.keyLineNumber());
    }
    return found;
}

}  // namespace

TEST(ReaderLargeText, HeadsKeysAndLineNumbersAcrossEveryPieceEnd) {
    for (const std::size_t boundary : kBoundaries) {
        for (const std::string eol : {"\n", "\r\n", "\n\r"}) {
            // The filler ends at least 120 bytes before the boundary, leaving room for the padding
            // comment line.
            const std::string filler = fillerUpTo(boundary - 40, eol);
            for (int shift = -4; shift <= 3; ++shift) {
                // A comment line whose LF lies at boundary + shift, then a
                // head and a key, and a last head and key without a line end.
                const std::size_t lf = boundary + static_cast<std::size_t>(shift);
                std::string text = filler;
                // The count of x's places the LF of eol at byte lf; with "\r\n" the LF is the
                // second byte of eol, which is why eol.find('\n') is subtracted.
                text += ";" + std::string(lf - text.size() - 1 - eol.find('\n'), 'x') + eol;
                ASSERT_EQ(text[lf], '\n');
                const std::size_t edge = text.size();
                // A head, a key, a comment and an empty line follow the padded line, then a last
                // head and key with no line end.
                text += "[Edge]" + eol + "Key=v" + std::to_string(shift) + eol + "; c" + eol + eol;
                const std::size_t last = text.size();
                text += "[Last]" + eol + "Final=1";
                const int edgeLine = lineAt(text, edge);
                const int lastLine = lineAt(text, last);
                SCOPED_TRACE("boundary " + std::to_string(boundary) + ", shift " + std::to_string(shift) +
                             ", line end of " + std::to_string(eol.size()) + " bytes " +
                             (eol[0] == '\r' ? "CR LF" : "LF first"));
                // The path does not exist, so everything the reader reports comes from the given
                // text.
                DCirfile r("/nowhere/large.ini", text);
                ASSERT_EQ(r.errorState(), DCfile::kUsable);
                EXPECT_EQ(r.contentLength(), text.size());
                const Found found = walk(r);
                const std::vector<std::pair<std::string, int>> heads{{"Edge", edgeLine}, {"Last", lastLine}};
                EXPECT_EQ(found.heads, heads);
                // Each key sits on the line right after its head.
                const std::vector<std::tuple<std::string, std::string, int>> keys{
                    {"Key", "v" + std::to_string(shift), edgeLine + 1}, {"Final", "1", lastLine + 1}};
                EXPECT_EQ(found.keys, keys);
                ASSERT_TRUE(r.findSection("Last"));
                ASSERT_TRUE(r.findKey("Final"));
                EXPECT_EQ(r.keyLineNumber(), lastLine + 1);
                EXPECT_EQ(r.valueText(), "1");
            }
        }
    }
}

// The last bytes of a text wait for the end of the text before they are
// indexed: a head or key on the last line, with or without a line end, is
// found whatever the size of the text.
TEST(ReaderLargeText, LastLineAtEverySize) {
    // Sizes from 262140 to 262148 bytes are tried with CR LF line ends.
    const std::size_t boundary = std::size_t{1} << 18;
    const std::string filler = fillerUpTo(boundary - 40, "\r\n");
    struct Tail {
        const char* text;
        std::vector<std::string> heads;     // after the filler's
        std::optional<std::string> keyOfZ;  // the first key under [Z]
    };
    // Traced: "[Z]" is a head whether it ends with CR LF, a lone CR or nothing; "[Z" and "[" are
    // not heads, and "K=9" after only comments belongs to no head.
    const Tail tails[] = {
        {"[Z]", {"Z"}, std::nullopt}, {"[Z]\r\n", {"Z"}, std::nullopt}, {"[Z]\r", {"Z"}, std::nullopt},
        {"[Z]\nK=9", {"Z"}, "K=9"},   {"[Z]\nK=9\r", {"Z"}, "K=9"},     {"[Z]\nK=9\n", {"Z"}, "K=9"},
        {"[Z", {}, std::nullopt},     {"[", {}, std::nullopt},          {"K=9", {}, std::nullopt},
    };
    for (const Tail& tail : tails) {
        for (std::size_t size = boundary - 4; size <= boundary + 4; ++size) {
            const std::string end = tail.text;
            std::string text = filler;
            // The 3 bytes are the ';' and the "\r\n", so with the tail the text has exactly size
            // bytes.
            text += ";" + std::string(size - text.size() - 3 - end.size(), 'x') + "\r\n";
            text += end;
            ASSERT_EQ(text.size(), size);
            SCOPED_TRACE(std::string("tail ") + tail.text + ", size " + std::to_string(size));
            DCirfile r("/nowhere/tail.ini", text);
            std::vector<std::string> heads;
            for (const DCirfile::Head& h : r.sectionHeads())
                heads.emplace_back(h.name);
            EXPECT_EQ(heads, tail.heads);
            if (!tail.keyOfZ) continue;
            ASSERT_TRUE(r.findSection("Z"));
            ASSERT_TRUE(r.nextKey());
            EXPECT_EQ(*r.keyText() + "=" + r.valueText().value_or(""), *tail.keyOfZ);
            // The key of Z is on the text's last line, which lineAt gives for the last byte.
            EXPECT_EQ(r.keyLineNumber(), lineAt(text, text.size() - 1));
        }
    }
}

TEST(ReaderLargeText, FirstLineIsNeverAHeadOrAKey) {
    for (const std::string first : {"[A]", "\r[A]", "K=1", "[A]\r"}) {
        for (const std::size_t size : {std::size_t{16}, kBoundaries[1] + 3}) {
            std::string text = first + "\n";
            while (text.size() < size)
                text += "; filler\n";
            text += "[B]\nL=2\n";
            SCOPED_TRACE(first + " and " + std::to_string(text.size()) + " bytes");
            DCirfile r("/nowhere/first.ini", text);
            const std::vector<DCirfile::Head> heads = r.sectionHeads();
            ASSERT_EQ(heads.size(), 1u);
            EXPECT_EQ(heads[0].name, "B");
            // "[B]\nL=2\n" is 8 bytes, so [B] starts 8 bytes before the end of the text.
            EXPECT_EQ(heads[0].line, lineAt(text, text.size() - 8));
            EXPECT_FALSE(r.findSection("A"));
            EXPECT_FALSE(r.findKey("K"));
            ASSERT_TRUE(r.findSection("B"));
            ASSERT_TRUE(r.nextKey());
            EXPECT_EQ(r.keyText(), "L");
            EXPECT_FALSE(r.nextKey());
        }
    }
}

// A NUL byte anywhere makes the text no ini text, also in its very last
// bytes and where a piece ends; a byte-order mark counts only at the start.
TEST(ReaderLargeText, NulByteOrMarkAnywhereInALargeText) {
    const std::size_t boundary = kBoundaries[1];
    // The text is longer than boundary + 120 bytes, so its heads lie past the boundary and its
    // last line has no line end.
    std::string good = fillerUpTo(boundary + 200, "\n");
    good += "[S]\nK=1\n[T]\nL=2";
    {
        DCirfile r("/nowhere/good.ini", good);
        EXPECT_EQ(r.errorState(), DCfile::kUsable);
        EXPECT_EQ(r.sectionHeads().size(), 2u);
    }
    // NULs are tried at the start, at 63 and 64, in the last three bytes and on each byte from
    // boundary - 3 to boundary + 3.
    std::vector<std::size_t> places = {0, 1, 63, 64, good.size() - 3, good.size() - 2, good.size() - 1};
    for (std::size_t at = boundary - 3; at <= boundary + 3; ++at)
        places.push_back(at);
    TempTree dir;
    for (const std::size_t at : places) {
        std::string text = good;
        text[at] = '\0';
        SCOPED_TRACE("NUL at " + std::to_string(at));
        const std::string path = dir.write("nul.ini", text);
        LogCapture log;
        // The same text is read once from the file and once as given bytes, and both readers must
        // reject it the same way.
        DCirfile fromFile(path);
        DCirfile fromBytes("/nowhere/nul.ini", text);
        for (DCirfile* r : {&fromFile, &fromBytes}) {
            EXPECT_EQ(r->errorState(), DCfile::kEmptyOrShort);
            EXPECT_EQ(r->contentLength(), 0u);
            EXPECT_TRUE(r->sectionHeads().empty());
            EXPECT_FALSE(r->findSection("S"));
            EXPECT_FALSE(r->findKey("K"));
        }
        // The warning that names the file's path must be logged exactly once for each text.
        EXPECT_EQ(log.countOf("W1: Reading " + path + " as empty: it holds NUL bytes, not an ini file."), 1u);
    }
    // A wide text's mark wins over its NUL bytes in what the log says.
    {
        // The mark is prepended and a NUL is put at the boundary, so both reasons to reject the
        // text are present.
        std::string wide = "\xFF\xFE" + good;
        wide[boundary] = '\0';
        const std::string path = dir.write("wide.ini", wide);
        LogCapture log;
        DCirfile r(path);
        EXPECT_EQ(r.errorState(), DCfile::kEmptyOrShort);
        EXPECT_EQ(r.contentLength(), 0u);
        EXPECT_EQ(
            log.countOf("W1: Reading " + path + " as empty: it is UTF-16 or UTF-32 text, not an ini file."),
            1u);
    }
    // The bytes of a mark later in the text are ordinary text.
    for (const std::string& mark : {"\xFF\xFE"s, "\xFE\xFF"s}) {
        std::string text = good;
        // The two-byte marks are inserted at the boundary, not at the start, and the text must
        // still be read with both heads.
        text.insert(boundary, mark);
        DCirfile r("/nowhere/mark.ini", text);
        EXPECT_EQ(r.errorState(), DCfile::kUsable);
        EXPECT_EQ(r.sectionHeads().size(), 2u);
    }
}

// Before any section or key is chosen, every value call answers none, 0 or false, and nextKey and
// nextWord have nothing to walk.
TEST_F(Reader, AccessorsWithoutAKey) {
    auto r = open(kBasic);
    EXPECT_EQ(r->keyText(), std::nullopt);
    EXPECT_EQ(r->valueText(), std::nullopt);
    EXPECT_EQ(r->valuePath(), std::nullopt);
    EXPECT_EQ(r->valueLong(), 0);
    EXPECT_FALSE(r->valueBool());
    EXPECT_EQ(r->valueWords(), std::nullopt);
    EXPECT_FALSE(r->nextKey());
    EXPECT_EQ(r->nextWord(), std::nullopt);
}

}  // namespace
namespace {

// A reader made of bytes read already answers as one that reads the file:
// the same path, folder and base name, error state, heads and values.
struct GivenBytesCase {
    const char* what;
    std::string bytes;
};

void PrintTo(const GivenBytesCase& c, std::ostream* out) { *out << c.what; }

class GivenBytes : public ::testing::TestWithParam<GivenBytesCase> {};

// The file is written to sub/start.ini, so the Path value, a/b.ini, tests resolving against the
// folder in both readers.
TEST_P(GivenBytes, ReadAsTheFileIsRead) {
    TempTree tree;
    const std::string path = tree.write("sub/start.ini", GetParam().bytes);
    DCirfile fromFile(path);
    // The constructor taking bytes uses the path for its names and for resolving paths, but reads
    // none of the file.
    DCirfile fromBytes(path, GetParam().bytes);
    EXPECT_EQ(fromBytes.errorState(), fromFile.errorState());
    EXPECT_EQ(fromBytes.loaded(), fromFile.loaded());
    EXPECT_EQ(fromBytes.path(), fromFile.path());
    EXPECT_EQ(fromBytes.directory(), fromFile.directory());
    EXPECT_EQ(fromBytes.baseName(), fromFile.baseName());
    EXPECT_EQ(fromBytes.contentLength(), fromFile.contentLength());
    // Unlike the reader of the file, the reader of given bytes is never open.
    EXPECT_FALSE(fromBytes.isOpen());
    // Each list collects the head names and then the Key and Path values, so one comparison checks
    // all of them for both readers.
    std::vector<std::string> heads[2];
    int i = 0;
    for (DCirfile* f : {&fromFile, &fromBytes}) {
        for (const DCirfile::Head& h : f->sectionHeads())
            heads[i].emplace_back(h.name);
        if (f->findSection("Setup") && f->findKey("Key"))
            heads[i].push_back(f->valueText().value_or("<none>"));
        if (f->findSection("Setup") && f->findKey("Path"))
            heads[i].push_back(f->valuePath().value_or("<none>"));
        ++i;
    }
    EXPECT_EQ(heads[1], heads[0]);
}

// The empty text, the wide text and the text with a NUL must be rejected by both readers with the
// same state.
INSTANTIATE_TEST_SUITE_P(
    Table, GivenBytes,
    ::testing::Values(GivenBytesCase{"Ini", "; s\r\n[Setup]\r\nKey=two\r\nPath=a/b.ini\r\n[End]\r\n"},
                      GivenBytesCase{"Empty", ""}, GivenBytesCase{"Utf16", "\xFF\xFE;\0\n\0"s},
                      GivenBytesCase{"NulBytes", "; s\n[Setup]\nKey=\0x\n"s}),
    [](const auto& info) { return std::string(info.param.what); });

}  // namespace
}  // namespace dudaz::testing
