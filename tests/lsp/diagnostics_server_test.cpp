// Diagnostics and quick fixes as an editor gets them from `dudazcli lsp`
// started as a child on a copy of the sample installation.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "cli/cli_support.h"
#include "cli/lsp/documents.h"
#include "lsp/lsp_client.h"

namespace dudaz::testing {
namespace {

using nlohmann::json;

class LspDiagnostics : public ::testing::Test {
protected:
    void SetUp() override { tree.copySample(); }

    /// A server on the sample installation, initialized.
    std::unique_ptr<LspClient> server(json capabilities = json::object()) {
        auto client =
            std::make_unique<LspClient>(std::vector<std::string>{"--installation", tree.root().string()});
        EXPECT_TRUE(client->send(request(1, "initialize", {{"capabilities", std::move(capabilities)}})));
        EXPECT_TRUE(client->response());
        EXPECT_TRUE(client->send(notification("initialized")));
        return client;
    }
    std::string uriOf(const std::string& relative) { return lsp::pathToUri(tree.path(relative)); }
    std::string textOf(const std::string& relative) { return lsp::textForClient(tree.read(relative)); }

    static bool open(LspClient& client, const std::string& uri, const std::string& text, int version = 1) {
        return client.send(notification(
            "textDocument/didOpen",
            {{"textDocument", {{"uri", uri}, {"languageId", "ini"}, {"version", version}, {"text", text}}}}));
    }
    static bool replaceText(LspClient& client, const std::string& uri, int version, const std::string& text) {
        return client.send(
            notification("textDocument/didChange", {{"textDocument", {{"uri", uri}, {"version", version}}},
                                                    {"contentChanges", json::array({{{"text", text}}})}}));
    }
    /// The diagnostics published for a version of a document (null when none came).
    static json diagnosticsOf(LspClient& client, const std::string& uri, std::optional<int> version = 1) {
        const auto matches = [&](const json& m) {
            if (m.value("method", "") != "textDocument/publishDiagnostics") return false;
            const json& p = m.at("params");
            return p.at("uri") == uri && (!version || p.value("version", -1) == *version);
        };
        for (auto it = client.notifications.begin(); it != client.notifications.end(); ++it)
            if (matches(*it)) {
                json found = it->at("params").at("diagnostics");
                client.notifications.erase(it);
                return found;
            }
        for (;;) {
            std::optional<json> m = client.read();
            if (!m) return nullptr;
            if (matches(*m)) return m->at("params").at("diagnostics");
            if (!m->contains("id")) client.notifications.push_back(*m);
        }
    }
    static std::vector<std::string> codesOf(const json& diagnostics) {
        std::vector<std::string> codes;
        for (const json& d : diagnostics)
            codes.push_back(d.value("code", ""));
        return codes;
    }

    TempTree tree;
};

// For each sample project, the diagnostics of every file lint reports on
// are lint's findings for that file: same lines, same rules, same messages.
TEST_F(LspDiagnostics, SampleFilesShowWhatLintFinds) {
    const char* const starts[] = {"samples/projects/userguide/quilhtm.ini",
                                  "samples/projects/refmanual/quilrtf.ini",
                                  "samples/projects/quickhelp/quilchm.ini"};
    for (const char* start : starts) {
        SCOPED_TRACE(start);
        const CliRun run = runCli({"lint", "--json", tree.path(start)}, tree.root());
        const json findings = json::parse(run.out);
        using Finding = std::tuple<int, std::string, std::string>;  // 1-based line, rule, message
        std::map<std::string, std::set<Finding>> byFile = {{tree.path(start), {}}};
        for (const json& f : findings)
            byFile[f.at("path")].insert({f.at("line").get<int>(), f.at("rule"), f.at("message")});

        const auto client = server();
        for (const auto& [path, expected] : byFile)
            ASSERT_TRUE(open(*client, lsp::pathToUri(path), lsp::textForClient(readFile(path))));
        for (const auto& [path, expected] : byFile) {
            SCOPED_TRACE(path);
            const json diagnostics = diagnosticsOf(*client, lsp::pathToUri(path));
            ASSERT_TRUE(diagnostics.is_array());
            std::set<Finding> got;
            for (const json& d : diagnostics) {
                got.insert(
                    {d.at("range").at("start").at("line").get<int>() + 1, d.at("code"), d.at("message")});
                EXPECT_EQ(d.at("source"), "dudaz");
            }
            EXPECT_EQ(got, expected);
        }
    }
}

// What the editor has is linted, not the file on disk, and a change that
// brings a reference's target into being clears the finding in the file
// that refers to it; closing the target brings the finding back.
TEST_F(LspDiagnostics, TheBuffersAreLintedNotTheDisk) {
    const std::string start = "samples/projects/userguide/quilhtm.ini";
    const std::string onDisk = tree.read(start);
    const auto client = server();
    const std::string uri = uriOf(start);
    ASSERT_TRUE(open(*client, uri, textOf(start)));
    const json before = diagnosticsOf(*client, uri);
    ASSERT_TRUE(before.is_array());
    EXPECT_EQ(codesOf(before),
              (std::vector<std::string>{"unknown-key", "deleted-setting", "deleted-section"}));

    // A misspelt key under [Options] (line 16 of the file) and a reference to a file that is not there.
    std::string text = textOf(start);
    text.replace(text.find("SplitFiles="), 0, "SplitFile=Heading1\r\n");
    text.replace(text.find("Languages=lang/ugtext.ini"), 25, "Languages=lang/new.ini");
    ASSERT_TRUE(replaceText(*client, uri, 2, text));
    const json edited = diagnosticsOf(*client, uri, 2);
    ASSERT_TRUE(edited.is_array());
    std::map<std::string, json> byCode;
    for (const json& d : edited)
        byCode[d.at("code")] = d;
    ASSERT_TRUE(byCode.count("unknown-key") && byCode.count("missing-file")) << edited.dump();
    EXPECT_EQ(byCode.at("missing-file").at("range"),
              json::parse(R"({"start":{"line":6,"character":10},"end":{"line":6,"character":22}})"));
    bool misspelt = false;
    for (const json& d : edited)
        misspelt = misspelt || (d.at("code") == "unknown-key" &&
                                d.at("range") == json::parse(R"({"start":{"line":16,"character":0},
                                                                 "end":{"line":16,"character":9}})"));
    EXPECT_TRUE(misspelt) << edited.dump();
    EXPECT_EQ(tree.read(start), onDisk);

    // The new file open in the editor (not on disk): it is in the chain.
    const std::string newUri = uriOf("samples/projects/userguide/lang/new.ini");
    ASSERT_TRUE(open(*client, newUri, "; new\n[UIText]\nNextButton=Next\n"));
    // Read as the project's language file, where [UIText] belongs.
    EXPECT_EQ(diagnosticsOf(*client, newUri), json::array());
    const json opened = diagnosticsOf(*client, uri, 2);
    ASSERT_TRUE(opened.is_array());
    for (const json& d : opened)
        EXPECT_NE(d.at("code"), "missing-file") << d.dump();
    EXPECT_FALSE(std::filesystem::exists(tree.path("samples/projects/userguide/lang/new.ini")));

    // Closed, its diagnostics are cleared and the reference is missing again.
    ASSERT_TRUE(client->send(notification("textDocument/didClose", {{"textDocument", {{"uri", newUri}}}})));
    EXPECT_EQ(diagnosticsOf(*client, newUri, std::nullopt), json::array());
    const json closed = diagnosticsOf(*client, uri, 2);
    ASSERT_TRUE(closed.is_array());
    const std::vector<std::string> codes = codesOf(closed);
    EXPECT_NE(std::find(codes.begin(), codes.end(), "missing-file"), codes.end()) << closed.dump();
}

// A Latin-1 file: the reader gets its bytes, the editor's positions count its characters.
TEST_F(LspDiagnostics, LatinOneFileRangesCountCharacters) {
    tree.write("loose/alt.ini", "; L\xF6we\n[;Gl\xF6ssary]\n[Options]\nSpl\xEFtFiles=Heading1\n");
    const auto client = server();
    const std::string uri = uriOf("loose/alt.ini");
    ASSERT_TRUE(open(*client, uri, textOf("loose/alt.ini")));
    const json diagnostics = diagnosticsOf(*client, uri);
    ASSERT_TRUE(diagnostics.is_array());
    std::map<std::string, json> byCode;
    for (const json& d : diagnostics)
        byCode[d.at("code")] = d;
    ASSERT_TRUE(byCode.count("deleted-section") && byCode.count("unknown-key")) << diagnostics.dump();
    EXPECT_EQ(byCode.at("deleted-section").at("range"),
              json::parse(R"({"start":{"line":1,"character":1},"end":{"line":1,"character":10}})"));
    EXPECT_EQ(byCode.at("unknown-key").at("range"),
              json::parse(R"({"start":{"line":3,"character":0},"end":{"line":3,"character":10}})"));
    // The message names the key in UTF-8.
    EXPECT_NE(byCode.at("unknown-key").at("message").get<std::string>().find("Spl\xC3\xAFtFiles"),
              std::string::npos);
}

// A quick fix asked for on a line comes as a versioned edit of the document;
// applied, lint no longer finds it.
TEST_F(LspDiagnostics, AQuickFixIsAVersionedEditThatMendsTheLine) {
    const std::string start = "samples/projects/userguide/quilhtm.ini";
    const auto client = server({{"workspace", {{"workspaceEdit", {{"documentChanges", true}}}}}});
    const std::string uri = uriOf(start);
    std::string text = textOf(start);
    ASSERT_TRUE(open(*client, uri, text, 7));
    ASSERT_TRUE(diagnosticsOf(*client, uri, 7).is_array());
    const json range = {{"start", {{"line", 37}, {"character", 0}}},
                        {"end", {{"line", 37}, {"character", 3}}}};
    ASSERT_TRUE(client->send(request(2, "textDocument/codeAction",
                                     {{"textDocument", {{"uri", uri}}},
                                      {"range", range},
                                      {"context", {{"diagnostics", json::array()}}}})));
    const std::optional<json> answer = client->response();
    ASSERT_TRUE(answer && answer->contains("result")) << (answer ? answer->dump() : "");
    const json& actions = answer->at("result");
    ASSERT_EQ(actions.size(), 1u) << actions.dump();
    const json& action = actions[0];
    EXPECT_EQ(action.at("kind"), "quickfix");
    EXPECT_EQ(action.at("diagnostics")[0].at("code"), "deleted-setting");
    const json& change = action.at("edit").at("documentChanges").at(0);
    EXPECT_EQ(change.at("textDocument"), json({{"uri", uri}, {"version", 7}}));
    for (const json& e : change.at("edits"))
        text = lsp::applyChange(text, lsp::rangeFromJson(e.at("range")), e.at("newText").get<std::string>());
    EXPECT_NE(text.find("\r\nBreadcrumbs=Yes\r\n"), std::string::npos);
    ASSERT_TRUE(replaceText(*client, uri, 8, text));
    const json after = diagnosticsOf(*client, uri, 8);
    EXPECT_EQ(codesOf(after), (std::vector<std::string>{"unknown-key", "deleted-section"}));

    // Asked for another kind only, there is nothing.
    ASSERT_TRUE(
        client->send(request(3, "textDocument/codeAction",
                             {{"textDocument", {{"uri", uri}}},
                              {"range", range},
                              {"context", {{"diagnostics", json::array()}, {"only", {"refactor"}}}}})));
    const std::optional<json> none = client->response();
    ASSERT_TRUE(none);
    EXPECT_EQ(none->at("result"), json::array());
}

// Without an installation each document gets one diagnostic on its first line saying why.
TEST(LspDiagnosticsWithout, NoInstallationIsSaidOnTheFirstLine) {
    TempTree tree;
    LspClient client({"--installation", tree.path("nothing")});
    ASSERT_TRUE(client.send(request(1, "initialize", {{"capabilities", json::object()}})));
    ASSERT_TRUE(client.response());
    const std::string uri = lsp::pathToUri(tree.path("a.ini"));
    ASSERT_TRUE(client.send(notification(
        "textDocument/didOpen",
        {{"textDocument",
          {{"uri", uri}, {"languageId", "ini"}, {"version", 1}, {"text", "; a\n[Options]\n"}}}})));
    for (;;) {
        const std::optional<json> m = client.read();
        ASSERT_TRUE(m);
        if (m->value("method", "") != "textDocument/publishDiagnostics") continue;
        const json& diagnostics = m->at("params").at("diagnostics");
        ASSERT_EQ(diagnostics.size(), 1u);
        EXPECT_EQ(diagnostics[0].at("range").at("start"), json({{"line", 0}, {"character", 0}}));
        EXPECT_EQ(diagnostics[0].at("severity"), 1);
        EXPECT_NE(diagnostics[0].at("message").get<std::string>().find("nothing"), std::string::npos)
            << diagnostics.dump();
        break;
    }
}

}  // namespace
}  // namespace dudaz::testing
