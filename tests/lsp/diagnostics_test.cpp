// The analysis behind the diagnostics and the quick fixes, in process: the
// ranges of findings on the editor's text, the chain an open file is
// checked in, and each quick fix applied to the text.
#include "cli/lsp/diagnostics.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "cli/lsp/code_actions.h"
#include "cli/lsp/server.h"
#include "cli/lsp/workspace.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

using lsp::Document;
using lsp::DocumentLines;
using lsp::DocumentStore;
using lsp::FileChain;
using lsp::Range;
using About = LintFinding::About;

/// The document a store makes of the text for the path.
struct Opened {
    Opened(const std::string& path, const std::string& text) {
        store.open(lsp::pathToUri(path), "ini", 1, text);
        snapshot = store.snapshot();
    }
    const Document& document() const { return snapshot->all().begin()->second; }
    DocumentStore store;
    std::shared_ptr<const lsp::DocumentSnapshot> snapshot;
};

LintFinding findingOn(int line, About about, std::string section = {}, std::string key = {},
                      std::string word = {}) {
    LintFinding f;
    f.line = line;
    f.about = about;
    f.section = std::move(section);
    f.key = std::move(key);
    f.word = std::move(word);
    return f;
}

struct RangeCase {
    const char* name;
    std::string text;
    bool latin1OnDisk;  // the file on disk is Latin-1: the reader gets the text in Latin-1
    LintFinding finding;
    Range expected;  // 0-based lines, UTF-16 columns of the editor's text
};

Range at(int line, int from, int to) { return {{line, from}, {line, to}}; }

// Each part a finding can be about, on LF and CRLF texts, with characters
// of two and four UTF-8 bytes, and a Latin-1 file whose reader text has one
// byte for each of them.
TEST(LspDiagnosticRanges, EachFindingCoversWhatItIsAbout) {
    const std::string emoji = "\U0001F600";  // 4 bytes, 2 UTF-16 units
    const RangeCase cases[] = {
        {"head name inside the brackets", "; x\n[Indx]\n", false, findingOn(2, About::Head, "Indx"),
         at(1, 1, 5)},
        {"key name", "; x\n[Options]\nSplitFile=Heading1\n", false,
         findingOn(3, About::Key, "Options", "SplitFile"), at(2, 0, 9)},
        {"word of a value of several", "; x\n[Options]\nMarkerTypes=Index Hypertxt\n", false,
         findingOn(3, About::Value, "Options", "MarkerTypes", "Hypertxt"), at(2, 18, 26)},
        {"a word inside a longer one is not it", "; x\n[O]\nK=abc, ab\n", false,
         findingOn(3, About::Value, "O", "K", "ab"), at(2, 7, 9)},
        {"value without the word: the value", "; x\n[O]\nK= gone \n", false,
         findingOn(3, About::Value, "O", "K", "missing"), at(2, 3, 7)},
        {"whole line", "; x\n[O]\nK=1\n", false, findingOn(3, About::Line), at(2, 0, 3)},
        {"CRLF lines", "; x\r\n[Indx]\r\nK=v\r\n", false, findingOn(3, About::Key, "Indx", "K"), at(2, 0, 1)},
        {"UTF-8 text counts UTF-16 units", "; x\n[O]\n" + emoji + "\xC3\xA9K=" + emoji + " bad\n", false,
         findingOn(3, About::Value, "O", emoji + "\xC3\xA9K", "bad"), at(2, 8, 11)},
        {"UTF-8 key name", "; x\n[O]\nK\xC3\xA9y=1\n", false, findingOn(3, About::Key, "O", "K\xC3\xA9y"),
         at(2, 0, 3)},
        {"Latin-1 file: one unit a character", "; L\xC3\xB6we\n[;Gl\xC3\xB6ssary]\n", true,
         findingOn(2, About::Head, ";Gl\xF6ssary"), at(1, 1, 10)},
        {"Latin-1 file: value word after accents", "; x\n[S\xC3\xA9]\nK\xC3\xA9=v\xC3\xA4, bad\n", true,
         findingOn(3, About::Value, "S\xE9", "K\xE9", "bad"), at(2, 7, 10)},
        {"line past the end", "; x\n", false, findingOn(9, About::Line), {{1, 0}, {1, 0}}},
    };
    for (const RangeCase& c : cases) {
        SCOPED_TRACE(c.name);
        TempTree tree;
        const std::string path = tree.path("f.ini");
        if (c.latin1OnDisk) {
            // Written in Latin-1 on disk; the editor has it in UTF-8.
            const std::optional<std::string> latin1 = lsp::utf8ToLatin1(c.text);
            ASSERT_TRUE(latin1);
            tree.write("f.ini", *latin1);
        }
        const Opened opened(path, c.text);
        const Document& document = opened.document();
        ASSERT_EQ(document.readerText != document.text, c.latin1OnDisk);
        const DocumentLines lines(document);
        const auto [begin, end] = lines.partOf(c.finding);
        EXPECT_EQ(lines.range(begin, end), c.expected);
        LintFinding f = c.finding;
        f.rule = "x";
        f.severity = "warning";
        f.message = "m\xE9";  // a Latin-1 byte goes out as UTF-8
        const nlohmann::json d = lsp::diagnosticOf(f, lines);
        EXPECT_EQ(d.at("range"), lsp::toJson(c.expected));
        EXPECT_EQ(d.at("severity"), 2);
        EXPECT_EQ(d.at("code"), "x");
        EXPECT_EQ(d.at("source"), "dudaz");
        EXPECT_EQ(d.at("message"), "m\xC3\xA9");
    }
}

// A project with one flaw of each rule that has a quick fix.
constexpr const char* kProject = R"(; a project
[Templates]
Scope=Project

[Options]
SplitFile=Heading1
MarkerTypes=Index Hypertxt
;=Footnotes=Popup
[Indx]
MakeIndex=Yes
[Index]
Style=Nested
Style=Flat
[;Glossary]
[Index]
MakeIndex=No
[Toc]
Levels=2
)";

class LspWorkspace : public ::testing::Test {
protected:
    void SetUp() override { tree.copySample(); }
    void start(const std::string& startFile = {}) {
        lsp::InitializeInfo info;
        info.installation = tree.root().string();
        info.startFile = startFile;
        workspace.initialize(info);
        ASSERT_TRUE(workspace.installation()) << workspace.problem();
    }
    std::vector<std::string> categoryNames(const FileChain& chain) {
        std::vector<std::string> names;
        for (const CategoryChoice& c : chain.categories)
            names.push_back(c.name);
        return names;
    }
    TempTree tree{asInstallation};
    lsp::Workspace workspace;
};

struct ChainCase {
    const char* file;
    FileChain::Found found;
    const char* project;
    const char* startFile;  // below the root
    const char* category;   // one of the categories that load it
};

TEST_F(LspWorkspace, EachFileFindsItsChain) {
    const std::string loose = tree.write("loose/alone.ini", "; alone\n[Options]\nSplitFiles=Heading1\n");
    tree.write("other/start.ini", "; other\n[Templates]\nConfigs=base.ini\n");
    tree.write("other/base.ini", "; base\n[Options]\nSplitFiles=Heading1\n");
    start(tree.path("other/start.ini"));
    const ChainCase cases[] = {
        {"samples/projects/userguide/quilhtm.ini", FileChain::Found::Project, "UserGuide",
         "samples/projects/userguide/quilhtm.ini", "Configs"},
        {"samples/projects/userguide/lang/ugtext.ini", FileChain::Found::Project, "UserGuide",
         "samples/projects/userguide/quilhtm.ini", "Languages"},
        // A template of the installation: the first project whose chain holds it.
        {"samples/config/htmlsite.ini", FileChain::Found::Project, "UserGuide",
         "samples/projects/userguide/quilhtm.ini", "Configs"},
        {"samples/projects/refmanual/quilrtf.ini", FileChain::Found::Project, "RefManual",
         "samples/projects/refmanual/quilrtf.ini", "Configs"},
        {"other/base.ini", FileChain::Found::StartOption, "", "other/start.ini", "Configs"},
        {"loose/alone.ini", FileChain::Found::Alone, "", "loose/alone.ini", "Configs"},
    };
    const Opened none(loose, "; alone\n");
    for (const ChainCase& c : cases) {
        SCOPED_TRACE(c.file);
        const FileChain chain = workspace.chainOf(tree.path(c.file), *none.snapshot);
        EXPECT_EQ(chain.found, c.found);
        EXPECT_EQ(chain.project, c.project);
        EXPECT_EQ(openTextKey(chain.startFile), openTextKey(tree.path(c.startFile)));
        EXPECT_TRUE(chain.problem.empty()) << chain.problem;
        const std::vector<std::string> names = categoryNames(chain);
        EXPECT_NE(std::find(names.begin(), names.end(), c.category), names.end());
    }
}

TEST_F(LspWorkspace, AnOpenTextDecidesTheChain) {
    start();
    const std::string base = tree.write("other/base.ini", "; base\n[Options]\nSplitFiles=Heading1\n");
    const std::string startFile = tree.write("other/start.ini", "; other\n[Templates]\nScope=Project\n");
    // Alone, until the start file's open text refers to it; the start file
    // itself on disk does not.
    EXPECT_EQ(workspace.chainOf(base, *Opened(base, "; b\n").snapshot).found, FileChain::Found::Alone);
    DocumentStore store;
    store.open(lsp::pathToUri(startFile), "ini", 1, "; other\n[Templates]\nConfigs=base.ini\n");
    const std::shared_ptr<const lsp::DocumentSnapshot> documents = store.snapshot();
    const lsp::Document& opened = documents->all().begin()->second;
    const lsp::ChainLint lint = lsp::lintOpenChain(workspace, opened, *documents);
    EXPECT_TRUE(lint.problem.empty()) << lint.problem;
    const std::set<std::string> files = workspace.chainFiles(startFile);
    EXPECT_TRUE(files.count(openTextKey(base)));
}

TEST_F(LspWorkspace, AnUnreadableStartFileIsTheProblem) {
    start();
    // A NUL byte in the text: no ini file, so its chain cannot be read, and says why.
    const Opened opened(tree.path("x.ini"), std::string("; x\n\0[Options]\n", 15));
    const lsp::ChainLint lint = lsp::lintOpenChain(workspace, opened.document(), *opened.snapshot);
    EXPECT_NE(lint.problem.find("NUL"), std::string::npos) << lint.problem;
    EXPECT_TRUE(lint.findings.empty());
}

TEST(LspWorkspaceWithout, NoInstallationSaysWhy) {
    TempTree tree;
    lsp::Workspace workspace;
    lsp::InitializeInfo info;
    info.installation = tree.path("nothing-here");
    workspace.initialize(info);
    EXPECT_EQ(workspace.installation(), nullptr);
    EXPECT_FALSE(workspace.problem().empty());
    const Opened opened(tree.path("x.ini"), "; x\n[Options]\n");
    const lsp::ChainLint lint = lsp::lintOpenChain(workspace, opened.document(), *opened.snapshot);
    EXPECT_EQ(lint.problem, workspace.problem());
}

struct FixCase {
    const char* rule;
    int line;
    const char* title;
    std::string expected;  // the whole text once the fix is applied
};

std::string replacedOnce(std::string text, const std::string& from, const std::string& to) {
    const std::size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    if (at != std::string::npos) text.replace(at, from.size(), to);
    return text;
}

// Each quick fix applied to the text gives the text expected, and lint then
// no longer finds what it fixed.
TEST_F(LspWorkspace, EachQuickFixMendsItsFinding) {
    start();
    const std::string text = kProject;
    const FixCase cases[] = {
        {"unknown-key", 6, "Change SplitFile to SplitFiles", replacedOnce(text, "SplitFile=", "SplitFiles=")},
        {"bad-value", 7, "Change Hypertxt to Hypertext", replacedOnce(text, "Hypertxt", "Hypertext")},
        {"deleted-setting", 8, "Restore setting Footnotes in [Options]",
         replacedOnce(text, ";=Footnotes", "Footnotes")},
        {"unknown-section", 9, "Change Indx to Index", replacedOnce(text, "[Indx]", "[Index]")},
        {"duplicate-setting", 13, "Remove the repeated Style", replacedOnce(text, "Style=Flat\n", "")},
        {"deleted-section", 14, "Restore section [Glossary]",
         replacedOnce(text, "[;Glossary]", "[Glossary]")},
        {"duplicate-section", 15, "Remove the repeated section [Index]",
         replacedOnce(text, "[Index]\nMakeIndex=No\n", "")},
    };
    const std::string path = tree.path("p/quilhtm.ini");
    for (const FixCase& c : cases) {
        SCOPED_TRACE(c.rule);
        const Opened opened(path, text);
        const lsp::ChainLint before = lsp::lintOpenChain(workspace, opened.document(), *opened.snapshot);
        ASSERT_TRUE(before.problem.empty()) << before.problem;
        const auto found = std::find_if(
            before.findings.begin(), before.findings.end(),
            [&](const LintFinding& f) { return f.line == c.line && std::string_view(f.rule) == c.rule; });
        ASSERT_NE(found, before.findings.end());
        const DocumentLines lines(opened.document());
        const std::optional<lsp::QuickFix> fix = lsp::quickFixOf(*found, lines);
        ASSERT_TRUE(fix);
        EXPECT_EQ(fix->title, c.title);
        EXPECT_EQ(fix->preferred, !found->suggestion.empty());
        std::string fixed = text;
        // Back to front, so that the earlier offsets hold.
        std::vector<lsp::ByteEdit> edits = fix->edits;
        std::sort(edits.begin(), edits.end(), [](const auto& a, const auto& b) { return a.begin > b.begin; });
        for (const lsp::ByteEdit& e : edits)
            fixed.replace(e.begin, e.end - e.begin, e.text);
        EXPECT_EQ(fixed, c.expected);

        const Opened after(path, fixed);
        const lsp::ChainLint again = lsp::lintOpenChain(workspace, after.document(), *after.snapshot);
        const auto count = [&](const lsp::ChainLint& lint) {
            return std::count_if(lint.findings.begin(), lint.findings.end(),
                                 [&](const LintFinding& f) { return std::string_view(f.rule) == c.rule; });
        };
        EXPECT_EQ(count(again), count(before) - 1);
    }
}

// A restore next to an active item of the name would not be read: no fix.
TEST_F(LspWorkspace, NoRestoreOverAnActiveName) {
    start();
    const std::string text = "; p\n[Options]\nFootnotes=Popup\n;=Footnotes=None\n[Index]\n[;Index]\n";
    const Opened opened(tree.path("p/quilhtm.ini"), text);
    const lsp::ChainLint lint = lsp::lintOpenChain(workspace, opened.document(), *opened.snapshot);
    const DocumentLines lines(opened.document());
    int deleted = 0;
    for (const LintFinding& f : lint.findings) {
        const std::string_view rule(f.rule);
        if (rule != "deleted-setting" && rule != "deleted-section") continue;
        ++deleted;
        EXPECT_FALSE(lsp::quickFixOf(f, lines)) << f.rule << " at line " << f.line;
    }
    EXPECT_EQ(deleted, 2);
}

}  // namespace
}  // namespace dudaz::testing
