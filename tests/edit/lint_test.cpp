// The lint rules as structured findings: what each finding is about, and
// where on its line that is.
#include "edit/lint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/open_texts.h"
#include "edit/ini_lines.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

using About = LintFinding::About;

// A project with one flaw of each rule (and a template that loops back).
constexpr const char* kProject = R"(; a project
[Templates]
Configs=site.ini
Macros=missing.ini
Scope=Project

[Options]
SplitFile=Heading1
Footnotes=Sometimes
MarkerTypes=Index Hypertxt
;=Footnotes=Popup
[Indx]
MakeIndex=Yes
[RTFOptions]
Version=Word2007
[FrameSet]
FrameBorder=Yes
[Fonts]
EmbedFonts=Yes
[Index]
Style=Nested
Style=Flat
[;Glossary]
[Index]
MakeIndex=No
)";
constexpr const char* kSite = "; loops back\n[Templates]\nConfigs=quilhtm.ini\n";

// Each test gets a fresh tree: the sample installation first, then the flawed project and its site
// template under p/. The paths that write returns are kept, so finding paths can be compared with
// them exactly.
class EditLint : public ::testing::Test {
protected:
    void SetUp() override {
        // The sample comes first; OnlyTheFilesAskedFor lints samples/projects/userguide from it,
        // and the p/ files are written over it afterwards.
        tree.copySample();
        project = tree.write("p/quilhtm.ini", kProject);
        site = tree.write("p/site.ini", kSite);
    }
    // Lints the start file's Configs chain, or every category.
    LintRun lint(const std::string& startFile, bool every = false, const std::set<std::string>& only = {}) {
        // The loads of a run point into its installation's catalogue: each
        // run has an installation of its own, kept as long as the fixture.
        installations.push_back(std::make_unique<Installation>());
        // Always points at the newest installation, so a test can call lintChain again on the
        // state of its last lint call.
        installation = installations.back().get();
        const Result<StartFile> start = startRun(startFile, *installation, false, FixedKeys::OnDemand);
        EXPECT_TRUE(start.ok()) << start.message();
        // A failed start has already been recorded by the EXPECT above; a default LintRun comes
        // back, so the caller's size assertions fail instead of reading a result that is not
        // there.
        if (!start) return {};
        // Kept beside installation so a later lintChain can reuse the same start file without
        // starting over.
        started = *start;
        std::vector<CategoryChoice> categories;
        // With every set, all file categories the catalogue lists are linted; otherwise only
        // category "C", the one OnlyTheFilesAskedFor shows loading the start file first.
        if (every) {
            categories = allFileCategories(*installation->catalogue);
        } else {
            const Result<CategoryChoice> configs = chooseCategory(*installation->catalogue, "C");
            EXPECT_TRUE(configs.ok());
            categories.push_back(*configs);
        }
        // The only set goes straight through as the paths to report on; an empty set keeps every
        // finding of the run.
        return lintChain(*installation, *start, categories, every, only);
    }

    // Laid out as an installation, so startRun can build a catalogue from it.
    TempTree tree{asInstallation};
    // Held by unique_ptr so that each Installation stays at one address while the vector grows,
    // and catalogue pointers held by an earlier run's loads stay valid for the whole test.
    std::vector<std::unique_ptr<Installation>> installations;
    Installation* installation = nullptr;  // the last run's
    std::optional<StartFile> started;      // the last run's start file
    std::string project, site;
};

// One row per expected finding, in the order the run reports them. about decides which of section,
// key and word the finding's span must cover; an empty string means the finding leaves that field
// empty.
struct Expected {
    const char* file;  // "quilhtm" or "site"
    int line;
    const char* rule;
    const char* severity;
    About about;
    const char* section;
    const char* key;
    const char* word;
    const char* suggestion;
};

TEST_F(EditLint, EachRuleSaysWhatItIsAbout) {
    const Expected expected[] = {
        {"quilhtm", 4, "missing-file", "error", About::Value, "Templates", "Macros", "missing.ini", ""},
        {"quilhtm", 8, "unknown-key", "error", About::Key, "Options", "SplitFile", "", "SplitFiles"},
        {"quilhtm", 9, "bad-value", "error", About::Value, "Options", "Footnotes", "Sometimes", ""},
        {"quilhtm", 10, "bad-value", "error", About::Value, "Options", "MarkerTypes", "Hypertxt",
         "Hypertext"},
        {"quilhtm", 11, "deleted-setting", "note", About::Key, "Options", "Footnotes", "", ""},
        {"quilhtm", 12, "unknown-section", "warning", About::Head, "Indx", "", "", "Index"},
        {"quilhtm", 14, "wrong-output", "warning", About::Head, "RTFOptions", "", "", ""},
        {"quilhtm", 17, "deprecated-setting", "warning", About::Key, "FrameSet", "FrameBorder", "", ""},
        {"quilhtm", 19, "wrong-output", "warning", About::Key, "Fonts", "EmbedFonts", "", ""},
        {"quilhtm", 22, "duplicate-setting", "warning", About::Key, "Index", "Style", "", ""},
        {"quilhtm", 23, "deleted-section", "note", About::Head, ";Glossary", "", "", ""},
        {"quilhtm", 24, "duplicate-section", "warning", About::Head, "Index", "", "", ""},
        {"site", 3, "repeated-file", "warning", About::Value, "Templates", "Configs", "quilhtm.ini", ""},
    };
    const LintRun run = lint(project);
    // Asserted, not expected, so that indexing run.findings by the table's rows below stays in
    // range.
    ASSERT_EQ(run.findings.size(), std::size(expected));
    // Scanned again from the same strings that were written to disk, so offsets in the findings
    // and in the scans refer to the same bytes.
    const IniLines projectLines = scanIniLines(kProject);
    const IniLines siteLines = scanIniLines(kSite);
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        const Expected& e = expected[i];
        const LintFinding& f = run.findings[i];
        SCOPED_TRACE(std::string(e.rule) + " at line " + std::to_string(e.line));
        const bool inProject = std::string_view(e.file) == "quilhtm";
        EXPECT_EQ(f.path, inProject ? project : site);
        EXPECT_EQ(f.line, e.line);
        EXPECT_STREQ(f.rule, e.rule);
        EXPECT_STREQ(f.severity, e.severity);
        EXPECT_EQ(f.about, e.about);
        EXPECT_EQ(f.section, e.section);
        EXPECT_EQ(f.key, e.key);
        EXPECT_EQ(f.word, e.word);
        EXPECT_EQ(f.suggestion, e.suggestion);
        // A head finding's message must name its section; every other finding's message must name
        // its key.
        EXPECT_NE(f.message.find(f.about == About::Head ? f.section : f.key), std::string::npos) << f.message;
        // The message names the suggestion, and names none when there is none.
        const std::size_t mean = f.message.find("; did you mean ");
        // The phrase must appear exactly when the row has a non-empty suggestion; *e.suggestion !=
        // 0 tests the C string for emptiness.
        EXPECT_EQ(mean != std::string::npos, *e.suggestion != 0) << f.message;
        if (mean != std::string::npos) {
            // The search starts at the phrase, so the suggestion has to follow it and not just
            // turn up elsewhere in the message.
            EXPECT_NE(f.message.find(e.suggestion, mean), std::string::npos) << f.message;
        }

        // The names are found on the finding's line where the scan puts them.
        const IniLines& lines = inProject ? projectLines : siteLines;
        const std::string_view text = *lines.text;
        // The span is in byte offsets into the whole text, not into the line, which is why it is
        // checked against text.size().
        const ByteSpan span = findingSpan(f, lines);
        ASSERT_LE(span.begin, span.end);
        ASSERT_LE(span.end, text.size());
        const std::string_view part = f.about == About::Head  ? f.section
                                      : f.about == About::Key ? f.key
                                                              : f.word;
        // For the MarkerTypes row, for example, the span covers just "Hypertxt" within
        // "MarkerTypes=Index Hypertxt".
        EXPECT_EQ(text.substr(span.begin, span.end - span.begin), part);
        if (f.about == About::Head) {
            const auto head = std::find_if(lines.heads.begin(), lines.heads.end(),
                                           [&](const IniLines::Head& h) { return h.line == f.line; });
            ASSERT_NE(head, lines.heads.end());
            // The scan's own offset for the head's name must also hold the section, so the span
            // and the scan agree.
            EXPECT_EQ(text.substr(head->nameAt, f.section.size()), f.section);
        } else {
            const auto key = std::find_if(lines.keys.begin(), lines.keys.end(),
                                          [&](const IniLines::Key& k) { return k.line == f.line; });
            ASSERT_NE(key, lines.keys.end());
            EXPECT_NE(text.substr(key->nameAt, key->name.size()).find(f.key), std::string_view::npos);
            if (f.about == About::Value) {
                ASSERT_NE(key->valueAt, std::string_view::npos);
                // The word need only lie within the value; for MarkerTypes the value is "Index
                // Hypertxt" and the word "Hypertxt".
                EXPECT_NE(text.substr(key->valueAt, key->value.size()).find(f.word), std::string_view::npos);
            }
        }
    }
}

// Only the files asked for are checked, with the findings a whole run has
// for them; a language file is loaded by the Languages category alone.
TEST_F(EditLint, OnlyTheFilesAskedFor) {
    // The Configs chain of the project, with no path filter, as the reference for the filtered run
    // below.
    const LintRun whole = lint(project);
    std::vector<LintFinding> ofSite;
    for (const LintFinding& f : whole.findings)
        if (f.path == site) ofSite.push_back(f);
    ASSERT_EQ(ofSite.size(), 1u);
    // Another spelling of the path names the same file.
    const LintRun only = lint(project, false, {tree.path("p/../p/site.ini")});
    ASSERT_EQ(only.findings.size(), 1u);
    EXPECT_EQ(only.findings[0].path, site);
    // Filtering changes which findings are kept, not their text or line.
    EXPECT_EQ(only.findings[0].message, ofSite[0].message);
    EXPECT_EQ(only.findings[0].line, ofSite[0].line);

    const std::string userguide = tree.path("samples/projects/userguide/quilhtm.ini");
    const std::string language = tree.path("samples/projects/userguide/lang/ugtext.ini");
    // every is true, so every file category is linted, Languages included, and categoriesLoading
    // can tell which category loaded which file.
    const LintRun all = lint(userguide, true);
    const std::vector<CategoryChoice> holding = all.categoriesLoading(language);
    // The language file is loaded only through the Languages category, letter 'L'.
    ASSERT_EQ(holding.size(), 1u);
    EXPECT_EQ(holding[0].letter, 'L');
    const std::vector<CategoryChoice> ofStart = all.categoriesLoading(userguide);
    ASSERT_FALSE(ofStart.empty());
    // The start file may be loaded by more than one category; the first one listed is Configs.
    EXPECT_EQ(ofStart[0].letter, 'C');
    // A file no category loaded gives an empty list, not an error.
    EXPECT_TRUE(all.categoriesLoading(tree.path("nowhere.ini")).empty());

    // Messages of the whole run's findings on the language file, in the run's order, to compare
    // with the narrow run below.
    std::vector<std::string> expected, got;
    for (const LintFinding& f : all.findings)
        if (f.path == language) expected.push_back(f.message);
    ASSERT_FALSE(expected.empty());
    // Again with the installation and start file of the whole run.
    const LintRun relint = lintChain(*installation, *started, holding, false, {language});
    ASSERT_EQ(relint.loads.size(), 1u);
    for (const LintFinding& f : relint.findings) {
        EXPECT_EQ(f.path, language);
        got.push_back(f.message);
    }
    // The narrow run gives the same messages, in the same order, as the whole run gave for that
    // file.
    EXPECT_EQ(got, expected);
}

// Open texts stand for the files lint reads: the start file, its templates
// and the files its references name.
TEST_F(EditLint, OpenTextsStandForFiles) {
    OpenTexts texts;
    texts.set(project,
              std::make_shared<const std::string>(
                  "; open\n[Templates]\nConfigs=fresh.ini\nMacros=macros.ini\n[Options]\nSplitFile=1\n"));
    texts.set(tree.path("p/fresh.ini"), std::make_shared<const std::string>("; fresh\n[Indx]\nA=1\n"));
    // With an open text present, the Macros reference to macros.ini gives no missing-file finding,
    // unlike Macros=missing.ini in kProject.
    texts.set(tree.path("p/macros.ini"), std::make_shared<const std::string>("; macros\n"));
    std::vector<std::pair<std::string, std::string>> found;
    {
        // The open texts hold only for the life of this scope; the braces end it before the run on
        // disk below.
        const ScopedOpenTexts scope(texts);
        for (const LintFinding& f : lint(project).findings)
            found.emplace_back(
                std::filesystem::path(f.path).filename().string() + ":" + std::to_string(f.line), f.rule);
    }
    // fresh.ini's [Indx] head is reported as an unknown section, while its A=1 line gives no
    // finding of its own.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{{"quilhtm.ini:6", "unknown-key"},
                                                                       {"fresh.ini:2", "unknown-section"}}));
    // Without the scope, the files on disk.
    EXPECT_EQ(lint(project).findings.size(), 13u);
}

TEST(ClosestName, SuggestsOnlyCloseNames) {
    const std::vector<std::string> names = {"SplitFiles", "Footnotes", "Index"};
    // Letter case is ignored when comparing, but the suggestion comes back in the list's own
    // spelling.
    EXPECT_EQ(closestName("splitfile", names), "SplitFiles");
    EXPECT_EQ(closestName("Indx", names), "Index");
    // With no name close enough the result is the empty string, which the lint message then leaves
    // out.
    EXPECT_EQ(closestName("Colour", names), "");
    // A name that starts with a listed name gets that name, though seven letters separate them.
    EXPECT_EQ(closestName("IndexColumns", names), "Index");
    // Of the names at the least distance the first in the list wins, whatever its length.
    EXPECT_EQ(closestName("Level", {"Levels", "Lever", "Leve"}), "Levels");
    EXPECT_EQ(closestName("Level", {"Leve", "Levels"}), "Leve");
    // Here order does not decide: "Level" is one edit away, "Levels" two and "Lxvels" three, so
    // the last name wins.
    EXPECT_EQ(closestName("Levl", {"Lxvels", "Levels", "Level"}), "Level");
    // Long names are compared as short ones are.
    const std::string longName(70, 'x');
    const std::vector<std::string> longNames = {std::string(69, 'x') + "y", longName + "zz"};
    // 70 x's against 69 x's plus a y is one substitution; against 72 characters it is two
    // insertions, so the first name is closer.
    EXPECT_EQ(closestName(longName, longNames), longNames[0]);
    // Forty q's share no letter with either long name, so nothing is suggested.
    EXPECT_EQ(closestName(std::string(40, 'q'), longNames), "");
}

// The part of the line a finding is on, found again in the text; the whole
// line when that part is not (or no longer) there.
TEST(FindingSpan, PartOfTheLineOrTheWholeLine) {
    // CR LF line ends, a last line with none, and a value in which "Nestd" first appears as the
    // start of "Nestdx", then as a whole word, then again at the end.
    const std::string text = "; x\r\n[Index]\r\nStyle=Nestdx Nestd, Nestd\r\n;=Gone=1\r\nLast=a";
    const IniLines lines = scanIniLines(text);
    // Builds a finding with only what findingSpan reads: the line, what it is about and the names.
    const auto at = [](int line, About about, const char* section = "", const char* key = "",
                       const char* word = "") {
        LintFinding f;
        f.line = line;
        f.about = about;
        f.section = section;
        f.key = key;
        f.word = word;
        return f;
    };
    const struct {
        const char* title;
        LintFinding finding;
        const char* part;
    } cases[] = {
        {"head", at(2, About::Head, "Index"), "Index"},
        {"key", at(3, About::Key, "Index", "Style"), "Style"},
        {"deleted key", at(4, About::Key, "Index", "Gone"), "Gone"},
        {"a whole word of the value, not part of another", at(3, About::Value, "Index", "Style", "Nestd"),
         "Nestd"},
        {"a word no longer there", at(3, About::Value, "Index", "Style", "Flat"),
         "Style=Nestdx Nestd, Nestd"},
        {"a head no longer there", at(3, About::Head, "Index"), "Style=Nestdx Nestd, Nestd"},
        {"the line", at(4, About::Line), ";=Gone=1"},
        {"the last line", at(5, About::Line), "Last=a"},
        {"no such line", at(9, About::Key), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.title);
        const ByteSpan span = findingSpan(c.finding, lines);
        ASSERT_LE(span.begin, span.end);
        ASSERT_LE(span.end, text.size());
        EXPECT_EQ(text.substr(span.begin, span.end - span.begin), c.part);
    }
    // The word is the first whole one, after the one it begins.
    EXPECT_EQ(findingSpan(cases[3].finding, lines).begin, text.find(" Nestd,") + 1);
}

// One scanned line and the offsets the scan must give it; a null value marks a head.
struct ScanCase {
    const char* title;
    std::string text;
    int line;
    const char* name;  // the head's or key's name
    std::size_t lineStart;
    std::size_t nameAt;
    std::size_t valueAt;  // npos: no '='; heads: unused
    const char* value;
};

// Offsets of heads, keys and values, for every kind of line the scan knows.
TEST(IniLinesOffsets, HeadsKeysAndValues) {
    constexpr std::size_t none = std::string_view::npos;
    // Holds one line of every kind: comment, head, key, escaped key, deleted key, a head after a
    // CR LF followed by a lone CR, a key without '=' and a last line with an empty value and no
    // line end.
    const std::string text = "; first\n[Head]\nKey=Value\n\\;Odd = v \n;=Gone=x\r\n\r[Two] x\nBare\nLast=";
    const ScanCase cases[] = {
        {"head", text, 2, "Head", 8, 9, 0, nullptr},
        {"key", text, 3, "Key", 15, 15, 19, "Value"},
        {"escaped key", text, 4, ";Odd", 25, 26, 32, " v "},
        {"deleted key", text, 5, ";=Gone", 36, 36, 43, "x"},
        {"head after CR LF CR", text, 6, "Two", 47, 48, 0, nullptr},
        {"key without =", text, 7, "Bare", 55, 55, none, ""},
        {"last line, empty value", text, 8, "Last", 60, 60, 65, ""},
    };
    const IniLines lines = scanIniLines(text);
    for (const ScanCase& c : cases) {
        SCOPED_TRACE(c.title);
        // Heads are checked by line, name and offsets only, because valueAt and value have no
        // meaning for them.
        if (!c.value) {
            const auto head = std::find_if(lines.heads.begin(), lines.heads.end(),
                                           [&](const IniLines::Head& h) { return h.line == c.line; });
            ASSERT_NE(head, lines.heads.end());
            EXPECT_EQ(head->name, c.name);
            EXPECT_EQ(head->lineStart, c.lineStart);
            EXPECT_EQ(head->nameAt, c.nameAt);
            continue;
        }
        const auto key = std::find_if(lines.keys.begin(), lines.keys.end(),
                                      [&](const IniLines::Key& k) { return k.line == c.line; });
        ASSERT_NE(key, lines.keys.end());
        EXPECT_EQ(key->name, c.name);
        EXPECT_EQ(key->value, c.value);
        EXPECT_EQ(key->lineStart, c.lineStart);
        EXPECT_EQ(key->nameAt, c.nameAt);
        EXPECT_EQ(key->valueAt, c.valueAt);
        // The offsets must also select the very strings the scan stored, e.g. bytes 26 to 29 are
        // ";Odd".
        EXPECT_EQ(std::string_view(*lines.text).substr(key->nameAt, key->name.size()), key->name);
        if (key->valueAt != none) {
            EXPECT_EQ(std::string_view(*lines.text).substr(key->valueAt, key->value.size()), key->value);
        }
    }
}

}  // namespace
}  // namespace dudaz::testing
