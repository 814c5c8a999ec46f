// Hover, completion, definition and references as an editor gets them from
// `dudazcli lsp` on a copy of the sample installation: the user guide's start
// file and the files of its chain opened as an editor opens them, requests
// at positions of their lines, and the answers checked against what
// `dudazcli explain --json` says of the same item and against the
// catalogue's entries.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/platform.h"
#include "cli/cli_support.h"
#include "cli/lsp/documents.h"
#include "cli/lsp/markdown.h"
#include "lsp/lsp_client.h"

namespace dudaz::testing {
namespace {

using nlohmann::json;

// Paths relative to the copied tree: the start file whose chain is read, two files of that chain,
// and a formats file of the same project.
constexpr const char* kStart = "samples/projects/userguide/quilhtm.ini";
constexpr const char* kBase = "qlt/system/configs/quilbase.ini";
constexpr const char* kSite = "samples/config/htmlsite.ini";
constexpr const char* kFormats = "samples/projects/userguide/formats/ugformats.ini";

// Each test gets its own copy of the sample installation and its own server process, driven over
// the protocol by LspClient.
class LspFeatures : public ::testing::Test {
protected:
    void SetUp() override {
        // The tree is copied before the server starts, because the server is given the tree's root
        // as its installation.
        tree.copySample();
        client.emplace(std::vector<std::string>{"--installation", tree.root().string()});
        // The server must answer initialize with a result before anything else is asked; this
        // request uses id 1, so ask starts its ids at 2.
        ASSERT_TRUE(client->send(
            request(1, "initialize",
                    {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}})));
        const std::optional<json> answer = client->response();
        ASSERT_TRUE(answer && answer->contains("result")) << (answer ? answer->dump() : "no answer");
        // The initialized notification gets no answer; it completes the handshake.
        client->send(notification("initialized"));
    }
    void TearDown() override {
        // client is empty when SetUp failed before starting the server, and then there is nothing
        // to shut down.
        if (!client) return;
        // Shutdown's answer is awaited before exit is sent; if the server then exits with a status
        // other than 0, its error output is printed.
        client->send(request(9999, "shutdown"));
        client->response();
        client->send(notification("exit"));
        EXPECT_EQ(client->exitStatus(), 0) << client->errors();
    }

    // The URI of a file in the copied tree, built from its absolute path.
    std::string uriOf(const std::string& relative) const { return lsp::pathToUri(tree.path(relative)); }

    /// Opens a file of the tree with its text as an editor has it (UTF-8).
    void open(const std::string& relative) {
        // Files are stored as the reader reads them, possibly in Latin-1; textForClient turns them
        // into UTF-8 as an editor sends them. The version is always 1.
        client->send(
            notification("textDocument/didOpen", {{"textDocument",
                                                   {{"uri", uriOf(relative)},
                                                    {"languageId", "ini"},
                                                    {"version", 1},
                                                    {"text", lsp::textForClient(tree.read(relative))}}}}));
    }
    /// Replaces a document's whole text in the buffer, unsaved.
    void change(const std::string& relative, const std::string& text, int version = 2) {
        // A content change without a range replaces the whole buffer. The file on disk stays as it
        // was, and the default version 2 follows open's 1.
        client->send(notification("textDocument/didChange",
                                  {{"textDocument", {{"uri", uriOf(relative)}, {"version", version}}},
                                   {"contentChanges", json::array({{{"text", text}}})}}));
    }

    /// The result of a request at a position of a document.
    json ask(const std::string& method, const std::string& relative, int line, int character,
             json more = json::object()) {
        // The position is in 0-based lines and UTF-16 units, as the protocol counts them.
        more["textDocument"] = {{"uri", uriOf(relative)}};
        more["position"] = {{"line", line}, {"character", character}};
        // Each request gets a fresh id, and the answer's id is checked against it below.
        const int id = ++lastId;
        client->send(request(id, method, std::move(more)));
        const std::optional<json> answer = client->response();
        // An error answer, or no answer, fails the test but returns null, so the loop over cases
        // goes on.
        if (!answer || !answer->contains("result")) {
            ADD_FAILURE() << method << " got " << (answer ? answer->dump() : "nothing") << "\n"
                          << client->errors();
            return json();
        }
        EXPECT_EQ(answer->at("id"), id);
        return answer->at("result");
    }

    /// What `dudazcli explain --json` says of an item of the start file's chain.
    json explain(const std::vector<std::string>& item) {
        // explain runs from the tree's root on the start file's path, so it reads the same chain
        // as the server.
        std::vector<std::string> args = {"explain", tree.path(kStart)};
        args.insert(args.end(), item.begin(), item.end());
        args.push_back("--json");
        const CliRun run = runCli(args, tree.root());
        EXPECT_EQ(run.status, 0) << run.err;
        // On a failed run the caller gets null; the failure is already recorded.
        return run.status == 0 ? json::parse(run.out) : json();
    }

    /// The 0-based line of the first line of a file that begins with the text.
    int lineOf(const std::string& relative, const std::string& begins) const {
        const std::string text = tree.read(relative);
        int line = 0;
        // The loop visits line starts: it compares at each start, then jumps past the next LF, so
        // a last line without an LF is still checked. It reads the file on disk, never an unsaved
        // buffer.
        for (std::size_t at = 0; at < text.size(); ++line) {
            if (text.compare(at, begins.size(), begins) == 0) return line;
            const std::size_t lf = text.find('\n', at);
            if (lf == std::string::npos) break;
            at = lf + 1;
        }
        ADD_FAILURE() << relative << " has no line beginning with " << begins;
        // Returning -1 lets the caller go on after the recorded failure.
        return -1;
    }

    TempTree tree;
    std::optional<LspClient> client;
    // The last id sent; initialize took 1.
    int lastId = 1;
};

// The form a hover uses for a place: the path and line from explain's JSON, passed through
// toOpenPath and shown as code.
std::string located(const json& file) {
    return lsp::markdownCode(toOpenPath(file.at("path").get<std::string>()) + ":" +
                             std::to_string(file.at("line").get<int>()));
}

std::vector<std::string> labelsOf(const json& items) {
    std::vector<std::string> labels;
    for (const json& item : items)
        labels.push_back(item.at("label"));
    return labels;
}

// Returns a pointer into items, valid only while items lives, or null when no item has the label.
const json* itemLabelled(const json& items, const std::string& label) {
    for (const json& item : items)
        if (item.at("label") == label) return &item;
    return nullptr;
}

// A range within one line, from one column to another, in the shape the server sends.
json range(int line, int from, int to) {
    return {{"start", {{"line", line}, {"character", from}}}, {"end", {{"line", line}, {"character", to}}}};
}

// Each hover is checked against explain's answer for the same item: the
// files that hold it with their lines, the winner's value, the internal
// default, the type and the allowed values; and what it says of the hovered
// line.
TEST_F(LspFeatures, HoverSaysWhatExplainSaysOfTheItemAndOfTheLine) {
    // One hovered place. item is empty where no hover is expected, because explain is then never
    // run.
    struct Case {
        const char* name;
        const char* file;
        const char* lineBegins;  // the hovered line
        int character;
        std::vector<std::string> item;  // section [key]
        const char* aboutTheLine;       // what the hover says of the line; null: no hover
        // An empty string means nothing is forbidden.
        const char* notSaid = "";       // what it must not say
    };
    // lineBegins finds the hovered line in the saved file, and the character only has to fall
    // inside the head, key or value: 3 is inside "[Index]" and 13 is past the "=" of
    // "SplitFiles=".
    const Case cases[] = {
        {"a head", kStart, "[Index]", 3, {"Index"}, "This is the first file of the chain with", "Wins:"},
        {"a key that wins",
         kStart,
         "SplitFiles=",
         4,
         {"Options", "SplitFiles"},
         "**This line wins**",
         "hidden by"},
        {"the value of a key", kStart, "SplitFiles=", 13, {"Options", "SplitFiles"}, "**This line wins**"},
        {"a key hidden by an earlier file",
         kBase,
         "SplitFiles=",
         2,
         {"Options", "SplitFiles"},
         "**This line is hidden** by quilhtm (Project)",
         "This line wins"},
        {"a head an earlier file has too", kBase, "[Index]", 1, {"Index"}, "An earlier file has"},
        {"an unknown key",
         kStart,
         "IndexColumns=",
         5,
         {"Index", "IndexColumns"},
         "**Not in the catalogue**",
         "This line wins"},
        {"a comment", kStart, "; IndexColumns", 4, {}, nullptr},
        {"a deleted setting", kStart, ";=Breadcrumbs", 4, {}, nullptr},
        {"the first line", kStart, "; Start file", 2, {}, nullptr},
    };
    // Only the start file and the base file are opened; the other files of the chain are read from
    // disk.
    open(kStart);
    open(kBase);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int line = lineOf(c.file, c.lineBegins);
        const json hover = ask("textDocument/hover", c.file, line, c.character);
        if (!c.aboutTheLine) {
            EXPECT_TRUE(hover.is_null()) << hover.dump();
            continue;
        }
        ASSERT_TRUE(hover.is_object()) << hover.dump();
        EXPECT_EQ(hover.at("contents").at("kind"), "markdown");
        const std::string md = hover.at("contents").at("value");
        // The hover's range must start on the hovered line.
        EXPECT_EQ(hover.at("range").at("start").at("line"), line);
        EXPECT_NE(md.find(c.aboutTheLine), std::string::npos) << md;
        if (*c.notSaid) {
            EXPECT_EQ(md.find(c.notSaid), std::string::npos) << md;
        }

        // explain is asked about the same item, and each part of its answer must appear in the
        // markdown in the hover's wording.
        const json e = explain(c.item);
        ASSERT_TRUE(e.is_object());
        const bool setting = c.item.size() > 1;
        // The title is "[Section] Key" for a setting and "[Section]" for a head, escaped as
        // markdown text and set in bold.
        const std::string item = "[" + c.item[0] + "]" + (setting ? " " + c.item[1] : "");
        EXPECT_NE(md.find("**" + lsp::markdownText(item) + "**"), std::string::npos) << md;
        int held = 0;
        for (const json& f : e.at("files")) {
            // Only files that hold the item are listed in the hover; the other files of the chain
            // are skipped.
            if (!f.at("held")) continue;
            ++held;
            EXPECT_NE(md.find(located(f)), std::string::npos) << located(f) << "\n" << md;
            if (setting) {
                EXPECT_NE(md.find(located(f) + ": " + lsp::markdownCode(f.at("value").get<std::string>())),
                          std::string::npos)
                    << md;
            }
        }
        // If no file held the item, the checks above would pass without testing anything.
        EXPECT_GT(held, 0);
        ASSERT_TRUE(e.at("winner").is_object());
        // A setting has a winning value, hidden lines and an internal default; a head only has the
        // first file it is in.
        if (setting) {
            EXPECT_NE(md.find("Wins: " + lsp::markdownCode(e.at("winner").at("value").get<std::string>()) +
                              " from "),
                      std::string::npos)
                << md;
            for (const json& hidden : e.at("hidden"))
                EXPECT_NE(md.find(located(hidden) + ": " +
                                  lsp::markdownCode(hidden.at("value").get<std::string>()) + " (hidden)"),
                          std::string::npos)
                    << md;
            // With no string default, or an empty one, the hover writes "(none)".
            const std::string internalDefault =
                e.at("internalDefault").is_string() ? e.at("internalDefault").get<std::string>() : "";
            EXPECT_NE(md.find("Internal default: " +
                              (internalDefault.empty() ? "(none)" : lsp::markdownCode(internalDefault))),
                      std::string::npos)
                << md;
        } else {
            EXPECT_NE(md.find("First in: "), std::string::npos) << md;
            EXPECT_NE(md.find(located(e.at("winner"))), std::string::npos) << md;
        }
        if (!e.at("help").get<std::string>().empty()) {
            EXPECT_NE(md.find(lsp::markdownText(e.at("help").get<std::string>())), std::string::npos) << md;
        }
        if (!e.at("type").get<std::string>().empty()) {
            EXPECT_NE(md.find("Type: " + lsp::markdownCode(e.at("type").get<std::string>())),
                      std::string::npos)
                << md;
        }
        // Each allowed value is a list row, with its help when it has any. The trailing newline
        // makes sure the row is whole and not only the start of a longer one.
        for (const json& a : e.at("allowedValues")) {
            std::string row = "- " + lsp::markdownCode(a.at("value").get<std::string>());
            if (!a.at("help").get<std::string>().empty())
                row += ": " + lsp::markdownText(a.at("help").get<std::string>());
            EXPECT_NE(md.find(row + "\n"), std::string::npos) << row << "\n" << md;
        }
        // An empty outputs field stands for all outputs.
        const std::string outputs =
            e.at("outputs").get<std::string>().empty() ? "all" : e.at("outputs").get<std::string>();
        EXPECT_NE(md.find("Outputs: " + outputs), std::string::npos) << md;
    }
}

// A line that is not read says so: a second line of a key in a section, and
// a key under a second head of a section.
TEST_F(LspFeatures, HoverOnALineTheReaderSkipsSaysWhichLineIsRead) {
    std::string text = lsp::textForClient(tree.read(kStart));
    text += "[Options]\nSplitFiles=Topic\n";
    text = replaced(text, "Footnotes=Popup", "Footnotes=Popup\r\nSplitFiles=None");
    open(kStart);
    // The buffer is changed but never saved, so the hovers below reflect the unsaved text.
    change(kStart, text);
    // lineOf reads the saved file, which is still right here because every insertion comes after
    // this line. first + 2 is the inserted "SplitFiles=None", and the message names first + 1
    // because it counts lines from 1.
    const int first = lineOf(kStart, "SplitFiles=");
    const json again = ask("textDocument/hover", kStart, first + 2, 1);
    ASSERT_TRUE(again.is_object()) << again.dump();
    EXPECT_NE(
        again.at("contents")
            .at("value")
            .get<std::string>()
            .find(
                "**This line is not read**: the setting is in the section of this file again, and the first "
                "line of it (line " +
                std::to_string(first + 1) + ") is the one read."),
        std::string::npos)
        << again.dump();
    // The unsaved text is what is read: the last line is the second [Options] head's key.
    int last = 0;
    // The text ends with an LF, so counting LFs gives the number of lines, and last - 1 is the
    // final "SplitFiles=Topic" line; CRs do not change the count.
    for (char c : text)
        last += c == '\n' ? 1 : 0;
    const json later = ask("textDocument/hover", kStart, last - 1, 1);
    ASSERT_TRUE(later.is_object()) << later.dump();
    EXPECT_NE(
        later.at("contents").at("value").get<std::string>().find("it is under a later head of the section"),
        std::string::npos)
        << later.dump();
}

TEST_F(LspFeatures, CompletionOffersTheCatalogueForThePlace) {
    const std::string startText = lsp::textForClient(tree.read(kStart));
    // A buffer with places to complete at, unsaved: a new head being typed,
    // an empty line and a key being typed in [Options], two lists.
    std::string text = replaced(startText, "Footnotes=Popup\r\n",
                                "Footnotes=Popup\r\n\r\nEnc\r\nMarkerTypes=Index, \r\nFileNameCase=\r\n");
    text += "[\n; Spl\n";
    open(kStart);
    change(kStart, text);
    open(kFormats);
    change(kFormats, lsp::textForClient(tree.read(kFormats)) + "[MyCh\n");

    // The same line search as lineOf, but over a text in memory, since these buffers differ from
    // the files on disk.
    const auto lineIn = [&](const std::string& in, const std::string& begins) {
        int line = 0;
        for (std::size_t at = 0; at < in.size(); ++line) {
            if (in.compare(at, begins.size(), begins) == 0) return line;
            at = in.find('\n', at);
            if (at == std::string::npos) break;
            ++at;
        }
        ADD_FAILURE() << "no line " << begins;
        return -1;
    };
    // The lines of the places to complete at, all in the edited buffer: "[" alone, the empty line
    // after "Footnotes=Popup", "Enc", a list ending in ", ", a setting with nothing after "=", and
    // a comment.
    const int head = lineIn(text, "[\n");
    const int empty = lineIn(text, "Footnotes=Popup") + 1;
    const int typed = lineIn(text, "Enc");
    const int list = lineIn(text, "MarkerTypes=");
    const int single = lineIn(text, "FileNameCase=");
    const int comment = lineIn(text, "; Spl");

    struct Case {
        const char* name;
        std::string file;
        int line, character;
        std::vector<std::string> offered;     // labels among the items
        std::vector<std::string> notOffered;  // labels not among them
        std::string label;                    // one item checked whole
        json edit;                            // its textEdit
        std::string documentation;            // its documentation (markdown)
    };
    // Characters are UTF-16 columns in those lines: 13 is just after "FileNameCase=", 19 just
    // after "MarkerTypes=Index, " and 3 just after "Enc". An item's textEdit replaces what was
    // typed, so after "Enc" it covers columns 0 to 3, while after "[" or "=" it inserts at the
    // cursor.
    const std::vector<Case> cases = {
        {"after [: the category's sections, not those of the file, withdrawn, hidden or of other outputs",
         kStart,
         head,
         1,
         {"CSSOptions", "Search", "Fonts"},
         {"Options", "Templates", "HTMLStyles", "DebugTrace", "WinHelpOptions", "UIText", "Window"},
         "CSSOptions",
         {{"range", range(head, 1, 1)}, {"newText", "CSSOptions]"}},
         "The style sheet written from the document's formats."},
        {"at the start of an empty line: the section's settings but those it has",
         kStart,
         empty,
         0,
         {"Encoding", "WriteReport", "UseConditions"},
         {"SplitFiles", "Footnotes", "MarkerTypes", "FrameBook"},
         "Encoding",
         {{"range", range(empty, 0, 0)}, {"newText", "Encoding="}},
         "Character encoding of the output files.\n\nType: `E:Encoding`: Character encodings of output "
         "files."},
        {"typing a key's name",
         kStart,
         typed,
         3,
         {"Encoding", "FileExtension"},
         {"Footnotes"},
         "Encoding",
         {{"range", range(typed, 0, 3)}, {"newText", "Encoding="}},
         ""},
        {"after = of an enumerated setting",
         kStart,
         single,
         13,
         {"Lower", "Upper"},
         {"Heading1"},
         "Lower",
         {{"range", range(single, 13, 13)}, {"newText", "Lower"}},
         ""},
        {"a word of a list: those the list has left out",
         kStart,
         list,
         19,
         {"Hypertext", "Topic"},
         {"Index"},
         "Hypertext",
         {{"range", range(list, 19, 19)}, {"newText", "Hypertext"}},
         "Hypertext commands and link targets."},
        {"a variable section name of the file's own category",
         kFormats,
         -1,
         5,
         {"MyChar", "DefaultPara"},
         {"Options", "CSSOptions"},
         "MyChar",
         {{"newText", "MyChar]"}},
         ""},
        {"in a comment", kStart, comment, 5, {}, {"SplitFiles"}, "", nullptr, ""},
        {"on the first line", kStart, 0, 3, {}, {"Options"}, "", nullptr, ""},
    };
    // The formats buffer as changed above, so the line of "[MyCh" can be found in it; a case line
    // of -1 stands for that line.
    const std::string formatsText = lsp::textForClient(tree.read(kFormats)) + "[MyCh\n";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int line = c.line >= 0 ? c.line : lineIn(formatsText, "[MyCh");
        const json items = ask("textDocument/completion", c.file, line, c.character);
        ASSERT_TRUE(items.is_array()) << items.dump();
        const std::vector<std::string> labels = labelsOf(items);
        // An empty offered list means no item may be given at all.
        if (c.offered.empty()) {
            EXPECT_TRUE(items.empty()) << items.dump();
        }
        for (const std::string& l : c.offered)
            EXPECT_NE(std::find(labels.begin(), labels.end(), l), labels.end())
                << l << " in " << items.dump();
        for (const std::string& l : c.notOffered)
            EXPECT_EQ(std::find(labels.begin(), labels.end(), l), labels.end()) << l;
        // Cases with no label stop here, so their edit and documentation are never read.
        if (c.label.empty()) continue;
        const json* one = itemLabelled(items, c.label);
        ASSERT_NE(one, nullptr);
        // The formats case's expected edit names only newText.
        EXPECT_TRUE(contains(one->at("textEdit"), c.edit)) << one->dump();
        if (!c.documentation.empty()) {
            EXPECT_EQ(one->at("documentation").at("kind"), "markdown");
            EXPECT_EQ(one->at("documentation").at("value"), c.documentation);
        }
    }
}

// Every file the chain reads is where a definition or a reference may lead,
// each position in UTF-16 units of that file's own text.
TEST_F(LspFeatures, DefinitionAndReferencesGoAcrossTheChain) {
    // Only two files are opened; the site file and htmlbase.ini are read from disk, so some
    // answers lead into files no editor has open.
    open(kStart);
    open(kBase);
    const int startSplit = lineOf(kStart, "SplitFiles=");
    const int baseSplit = lineOf(kBase, "SplitFiles=");
    const int startIndex = lineOf(kStart, "[Index]");
    const int baseIndex = lineOf(kBase, "[Index]");
    const int configs = lineOf(kStart, "Configs=");
    const int siteConfigs = lineOf(kSite, "Configs=");
    // lineOf reads htmlbase.ini from the tree, though no case opens it.
    const int baseConfigs = lineOf("qlt/system/configs/htmlbase.ini", "Configs=");

    struct Case {
        const char* name;
        const char* method;
        const char* file;
        int line, character;
        json more;
        json expected;
    };
    // Ranges cover only the name: "SplitFiles" is 10 units, "Index" is 5 units starting after "[",
    // and "Configs" is 7. A reference to a file leads to its start at {0, 0}. Without the
    // declaration, the start file's winning line drops out, and only the base file's line is left.
    const Case cases[] = {
        {"a hidden key to the line that wins",
         "textDocument/definition",
         kBase,
         baseSplit,
         3,
         json::object(),
         {{"uri", uriOf(kStart)}, {"range", range(startSplit, 0, 10)}}},
        {"a winning key to itself",
         "textDocument/definition",
         kStart,
         startSplit,
         3,
         json::object(),
         {{"uri", uriOf(kStart)}, {"range", range(startSplit, 0, 10)}}},
        {"a head to the first file that has it",
         "textDocument/definition",
         kBase,
         baseIndex,
         2,
         json::object(),
         {{"uri", uriOf(kStart)}, {"range", range(startIndex, 1, 6)}}},
        {"a template reference to the file it names",
         "textDocument/definition",
         kStart,
         configs,
         12,
         json::object(),
         {{"uri", uriOf(kSite)}, {"range", range(0, 0, 0)}}},
        {"a comment to nothing", "textDocument/definition", kStart, 0, 2, json::object(), nullptr},
        {"every file that sets a key, with the declaration",
         "textDocument/references",
         kStart,
         configs,
         2,
         {{"context", {{"includeDeclaration", true}}}},
         json::array(
             {{{"uri", uriOf(kStart)}, {"range", range(configs, 0, 7)}},
              {{"uri", uriOf(kSite)}, {"range", range(siteConfigs, 0, 7)}},
              {{"uri", uriOf("qlt/system/configs/htmlbase.ini")}, {"range", range(baseConfigs, 0, 7)}}})},
        {"without the declaration",
         "textDocument/references",
         kBase,
         baseSplit,
         0,
         {{"context", {{"includeDeclaration", false}}}},
         json::array({{{"uri", uriOf(kBase)}, {"range", range(baseSplit, 0, 10)}}})},
        {"every file that has a section",
         "textDocument/references",
         kStart,
         startIndex,
         1,
         {{"context", {{"includeDeclaration", true}}}},
         json::array({{{"uri", uriOf(kStart)}, {"range", range(startIndex, 1, 6)}},
                      {{"uri", uriOf(kBase)}, {"range", range(baseIndex, 1, 6)}}})},
        {"a comment has none",
         "textDocument/references",
         kStart,
         0,
         2,
         {{"context", {{"includeDeclaration", true}}}},
         json::array()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const json got = ask(c.method, c.file, c.line, c.character, c.more);
        // Whole answers are compared, so the order of the references matters too.
        EXPECT_EQ(got, c.expected) << got.dump();
    }
    // A hover on the reference says which file it names.
    const json named = ask("textDocument/hover", kStart, configs, 12);
    ASSERT_TRUE(named.is_object());
    EXPECT_NE(named.at("contents")
                  .at("value")
                  .get<std::string>()
                  .find("This value names " + lsp::markdownCode(tree.path(kSite)) + "."),
              std::string::npos)
        << named.dump();
}

// Files in Latin-1: the names read as the reader reads the bytes, and the
// columns of a target file counted in UTF-16 units of its characters, not
// its bytes. An unsaved edit is what definition follows.
TEST_F(LspFeatures, Latin1FilesAndUnsavedEdits) {
    // "Entwürfe" and "Änderungen" are condition names: variable keys.
    tree.write(kStart, replaced(tree.read(kStart), "Online=Show", "Online=Show\r\nEntw\xfcrfe=Show"));
    tree.write(kSite, tree.read(kSite) +
                          "\n[Conditions]\n; f\xfcr Gr\xf6\xdf"
                          "en\n\xc4nderungen=Hide\nEntw\xfcrfe=Hide\n");
    open(kStart);
    open(kSite);
    // lineOf compares the bytes of the saved files, so "Entw" finds the lines whatever follows in
    // Latin-1.
    const int startLine = lineOf(kStart, "Entw");
    const int siteLine = lineOf(kSite, "Entw");

    // The name is eight characters and eight UTF-16 units, so both ranges end at 8, though its ü
    // is one byte on disk and two in the editor.
    const json references =
        ask("textDocument/references", kStart, startLine, 4, {{"context", {{"includeDeclaration", true}}}});
    EXPECT_EQ(references, json::array({{{"uri", uriOf(kStart)}, {"range", range(startLine, 0, 8)}},
                                       {{"uri", uriOf(kSite)}, {"range", range(siteLine, 0, 8)}}}))
        << references.dump();

    // The site file's key is hidden by the start file's; a name after a
    // character of two UTF-8 bytes ends one unit earlier than its bytes do.
    const int changes = lineOf(kSite, "\xc4nderungen");
    const json changesHover = ask("textDocument/hover", kSite, changes, 9);
    ASSERT_TRUE(changesHover.is_object()) << changesHover.dump();
    EXPECT_EQ(changesHover.at("range"), range(changes, 0, 10));
    // From the site file's hidden key, definition leads to the start file's winning line.
    const json definition = ask("textDocument/definition", kSite, siteLine, 7);
    EXPECT_EQ(definition, json({{"uri", uriOf(kStart)}, {"range", range(startLine, 0, 8)}}))
        << definition.dump();
    const json hover = ask("textDocument/hover", kSite, siteLine, 7);
    ASSERT_TRUE(hover.is_object());
    EXPECT_EQ(hover.at("range"), range(siteLine, 0, 8));
    EXPECT_NE(hover.at("contents").at("value").get<std::string>().find("**This line is hidden**"),
              std::string::npos)
        << hover.dump();

    // Closed, the site file is read from the disk: the same columns.
    client->send(notification("textDocument/didClose", {{"textDocument", {{"uri", uriOf(kSite)}}}}));
    const json fromDisk =
        ask("textDocument/references", kStart, startLine, 4, {{"context", {{"includeDeclaration", false}}}});
    EXPECT_EQ(fromDisk, json::array({{{"uri", uriOf(kSite)}, {"range", range(siteLine, 0, 8)}}}))
        << fromDisk.dump();
    // The hover shows the name in UTF-8, although its bytes on disk are Latin-1.
    const json latin = ask("textDocument/hover", kStart, startLine, 4);
    ASSERT_TRUE(latin.is_object());
    EXPECT_NE(latin.at("contents").at("value").get<std::string>().find("Entw\xc3\xbcrfe"), std::string::npos)
        << latin.dump();

    // Unsaved: the start file's key moves down two lines and names another value.
    std::string text = lsp::textForClient(tree.read(kStart));
    text = replaced(text, "Entw\xc3\xbcrfe=Show", "; a\r\n; b\r\nEntw\xc3\xbcrfe=Hide");
    change(kStart, text);
    // The site file was closed above, so it is opened again in order to ask from it.
    open(kSite);
    // Definition follows the unsaved buffer, so the winning line is now two lines lower.
    const json moved = ask("textDocument/definition", kSite, siteLine, 2);
    EXPECT_EQ(moved, json({{"uri", uriOf(kStart)}, {"range", range(startLine + 2, 0, 8)}})) << moved.dump();
    const json shown = ask("textDocument/hover", kSite, siteLine, 2);
    ASSERT_TRUE(shown.is_object());
    EXPECT_NE(shown.at("contents").at("value").get<std::string>().find("Wins: `Hide`"), std::string::npos)
        << shown.dump();
}

}  // namespace
}  // namespace dudaz::testing

namespace dudaz::testing {
namespace {

// Where no chain can be read, the features answer without one: nothing
// for a buffer that names no file, and a hover that says why for a file of
// a server without an installation; positions past the text are clamped.
TEST(LspFeaturesWithoutAChain, AnswerWithoutFailing) {
    TempTree tree;
    // One file with a comment, a head and a key, and a server given an installation path that does
    // not exist.
    const std::string file = tree.write("alone.ini", "; alone\n[Options]\nSplitFiles=Heading1\n");
    LspClient client({"--installation", tree.path("none")});
    client.send(request(1, "initialize",
                        {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}}));
    ASSERT_TRUE(client.response());
    client.send(notification("initialized"));
    // An untitled buffer and a real file get the same text; neither has a chain that can be read.
    const std::vector<std::string> uris = {"untitled:Untitled-1", lsp::pathToUri(file)};
    for (const std::string& uri : uris)
        client.send(notification(
            "textDocument/didOpen",
            {{"textDocument",
              {{"uri", uri}, {"languageId", "ini"}, {"version", 1}, {"text", tree.read("alone.ini")}}}}));
    // Ids start above initialize's 1. Two URIs, three positions and four methods use 11 to 34, so
    // shutdown's 99 is not taken.
    int id = 10;
    for (const std::string& uri : uris) {
        SCOPED_TRACE(uri);
        const bool untitled = uri.starts_with("untitled:");
        // {2, 3} lies inside the key, {99, 99} past the text and {1, 500} past the end of the
        // head's line, so the last two are clamped.
        for (const json& position :
             {json{{"line", 2}, {"character", 3}}, json{{"line", 99}, {"character", 99}},
              json{{"line", 1}, {"character", 500}}}) {
            const json at = {{"textDocument", {{"uri", uri}}}, {"position", position}};
            json references = at;
            references["context"] = {{"includeDeclaration", true}};
            const std::pair<const char*, json> asks[] = {{"textDocument/hover", at},
                                                         {"textDocument/completion", at},
                                                         {"textDocument/definition", at},
                                                         {"textDocument/references", references}};
            for (const auto& [method, params] : asks) {
                client.send(request(++id, method, params));
                const std::optional<json> answer = client.response();
                ASSERT_TRUE(answer && answer->contains("result"))
                    << method << " " << (answer ? answer->dump() : "");
                const json& result = answer->at("result");
                if (std::string(method) == "textDocument/hover" && !untitled && position.at("line") != 99) {
                    // The head or key of a file: the hover says the installation is missing.
                    ASSERT_TRUE(result.is_object()) << result.dump();
                    EXPECT_NE(
                        result.at("contents").at("value").get<std::string>().find("Installation not found"),
                        std::string::npos)
                        << result.dump();
                } else if (std::string(method) == "textDocument/hover" ||
                           std::string(method) == "textDocument/definition") {
                    // Hover and definition answer null where they have nothing, and completion and
                    // references answer an empty array.
                    EXPECT_TRUE(result.is_null()) << method << " " << result.dump();
                } else {
                    EXPECT_EQ(result, json::array()) << method;
                }
            }
        }
    }
    // Shutdown's answer is awaited before exit, and the server must then exit with status 0.
    client.send(request(99, "shutdown"));
    client.response();
    client.send(notification("exit"));
    EXPECT_EQ(client.exitStatus(), 0);
}

}  // namespace
}  // namespace dudaz::testing
