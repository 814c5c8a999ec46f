// The language server as an editor sees it: `dudazcli lsp` started as a
// child, messages written to its standard input and the answers read from
// its standard output. Each case is a script of what the client writes and
// the answers (no notifications) that must follow, in order; at the end the
// input is closed and the exit status checked.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/version.h"
#include "lsp/lsp_client.h"

namespace dudaz::testing {
namespace {

using nlohmann::json;

// Builds the initialize request with a null processId and rootUri and no capabilities.
// initializationOptions is added only when options are given, so the default call sends none. The
// default id 1 is the id that result(1, ...) expects in the cases below.
json initialize(int id = 1, json options = nullptr) {
    json params = {{"processId", nullptr}, {"rootUri", nullptr}, {"capabilities", json::object()}};
    if (!options.is_null()) params["initializationOptions"] = std::move(options);
    return request(id, "initialize", std::move(params));
}

// Both answers are compared with contains(), so only the members given here are checked: id plus
// result, or id plus error code. The error message is ignored, and jsonrpc is checked on its own
// in the test. An id of nullptr wants a null id in the answer, as for bytes that gave no readable
// id.
json result(json id, json value) { return {{"id", std::move(id)}, {"result", std::move(value)}}; }
json error(json id, int code) { return {{"id", std::move(id)}, {"error", {{"code", code}}}}; }

// Frames a body given as bytes, where framed() dumps JSON. This lets a case send text that is no
// JSON, bytes that are no UTF-8, or members laid out in a way dump() would never write. raw("42")
// gives "Content-Length: 2", a blank line and "42"; the length counts bytes, not characters.
std::string raw(const std::string& body) {
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

// One URI for every message in these cases, so didOpen, didChange and documentSymbol all name the
// same document. The %20 keeps an escaped character in the path.
const std::string kUri = "file:///tmp/dudaz%20lsp/quilhtm.ini";

// Opens kUri with the whole text at a version that defaults to 1.
json didOpen(const std::string& text, int version = 1) {
    return notification(
        "textDocument/didOpen",
        {{"textDocument", {{"uri", kUri}, {"languageId", "ini"}, {"version", version}, {"text", text}}}});
}

// Asks for the outline of kUri; only the id differs between uses, so several answers can be told
// apart.
json symbolsOf(int id) {
    return request(id, "textDocument/documentSymbol", {{"textDocument", {{"uri", kUri}}}});
}

// A step's answers are read right after its bytes are written. An empty list expects nothing then,
// and an answer that comes anyway is caught by the read loop at the end of the test as one too
// many.
struct Step {
    std::string bytes;          // what the client writes
    std::vector<json> answers;  // the answers that follow, in order (members compared that are given)
};

// The name is also the key into kAtEnd, so renaming a case there must match.
struct Case {
    const char* name;
    std::vector<Step> steps;
    // Shown by the cases: 0 when shutdown was answered before exit or before the end of input, 1
    // when exit or end of input came without it.
    int exitStatus;  // after the steps and the end of the input
};

// Written once and reused; kShutdown has id 90, so its answer is shutDown, result(90, nullptr).
const std::string kInit = framed(initialize());
const std::string kShutdown = framed(request(90, "shutdown"));
const std::string kExit = framed(notification("exit"));

std::vector<Case> cases() {
    // The whole initialize result as the server gives it with its own features. Cases that only
    // need initialization expect result(1, json::object()) instead, which contains() matches
    // against any object result. In textDocumentSync, change 2 is the LSP value for incremental
    // changes.
    const json initialized = {
        {"capabilities",
         {{"textDocumentSync", {{"openClose", true}, {"change", 2}, {"save", {{"includeText", false}}}}},
          {"documentSymbolProvider", true},
          {"positionEncoding", "utf-16"}}},
        {"serverInfo", {{"name", "dudaz"}, {"version", kVersion}}}};
    // The shutdown answer: id 90 with a null result.
    const json shutDown = result(90, nullptr);
    // Each entry is {name, steps, exit status}, and each step is {bytes written, answers
    // expected}. Cases that stop without exit or with a cut message expect exit status 1, after
    // the input is closed by the test.
    return {
        {"lifecycle",
         {{kInit, {result(1, initialized)}},
          {framed(notification("initialized")), {}},
          {kShutdown, {shutDown}},
          {kExit, {}}},
         0},
        {"shutdown and exit with null parameters",
         {{kInit, {result(1, json::object())}},
          {raw(R"({"jsonrpc":"2.0","id":90,"method":"shutdown","params":null})"), {shutDown}},
          {raw(R"({"jsonrpc":"2.0","method":"exit","params":null})"), {}}},
         0},
        {"exit without shutdown", {{kInit, {result(1, json::object())}}, {kExit, {}}}, 1},
        {"end of input without exit", {{kInit, {result(1, json::object())}}}, 1},
        {"end of input after shutdown", {{kInit, {result(1, json::object())}}, {kShutdown, {shutDown}}}, 0},
        {"exit before initialize", {{kExit, {}}}, 1},
        {"requests before initialize",
         {{framed(symbolsOf(5)), {error(5, -32002)}},
          {framed(request(6, "shutdown")), {error(6, -32002)}},
          {kInit, {result(1, initialized)}},
          {kShutdown, {shutDown}},
          {kExit, {}}},
         0},
        {"notifications before initialize are dropped",
         {{framed(didOpen("x\n[S]\n")), {}},
          {kInit, {result(1, json::object())}},
          {framed(symbolsOf(2)), {error(2, -32602)}}},
         1},
        {"initialize twice",
         {{kInit, {result(1, json::object())}}, {framed(initialize(2)), {error(2, -32600)}}},
         1},
        {"after shutdown",
         {{kInit, {result(1, json::object())}},
          {kShutdown, {shutDown}},
          {framed(symbolsOf(3)), {error(3, -32600)}},
          {framed(request(4, "shutdown")), {error(4, -32600)}},
          {framed(didOpen("x\n")), {}},
          {kExit, {}}},
         0},
        {"unknown methods",
         {{kInit, {result(1, json::object())}},
          {framed(request(2, "textDocument/unknown")), {error(2, -32601)}},
          {framed(notification("$/progress", {{"token", 1}})), {}},
          {framed(notification("custom/thing")), {}},
          {framed(request(3, "$/unknown")), {error(3, -32601)}},
          {framed(request("three", "textDocument/unknown")), {error("three", -32601)}},
          {kShutdown, {shutDown}}},
         0},
        {"a document request with bad parameters",
         {{kInit, {result(1, json::object())}},
          {framed(request(2, "textDocument/documentSymbol")), {error(2, -32602)}},
          {framed(request(3, "textDocument/documentSymbol", {{"textDocument", {{"uri", 7}}}})),
           {error(3, -32602)}},
          {framed(notification("textDocument/didOpen", {{"textDocument", 3}})), {}},
          {framed(notification("textDocument/didChange", {{"textDocument", {{"uri", kUri}}}})), {}},
          {kShutdown, {shutDown}}},
         0},
        {"invalid JSON",
         {{kInit, {result(1, json::object())}},
          {raw("{\"jsonrpc\":"), {error(nullptr, -32700)}},
          {raw("{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"shutdown\"} trailing"), {error(nullptr, -32700)}},
          {raw(""), {error(nullptr, -32700)}},
          {kShutdown, {shutDown}}},
         0},
        {"non-UTF-8 bytes in a string",
         {{kInit, {result(1, json::object())}},
          {raw("{\"jsonrpc\":\"2.0\",\"id\":2,\"method\":\"caf\xe9\"}"), {error(nullptr, -32700)}},
          {raw("{\"jsonrpc\":\"2.0\",\"id\":3,\"method\":\"\xed\xa0\x80\"}"), {error(nullptr, -32700)}},
          {kShutdown, {shutDown}}},
         0},
        {"JSON nested too deep",
         {{kInit, {result(1, json::object())}},
          {raw(std::string(100000, '[') + std::string(100000, ']')), {error(nullptr, -32700)}},
          {kShutdown, {shutDown}}},
         0},
        {"messages that are no request",
         {{kInit, {result(1, json::object())}},
          {raw("[" + request(2, "shutdown").dump() + "]"), {error(nullptr, -32600)}},
          {raw("42"), {error(nullptr, -32600)}},
          {raw("{\"jsonrpc\":\"1.0\",\"id\":7,\"method\":\"shutdown\"}"), {error(7, -32600)}},
          {raw("{\"id\":8,\"method\":\"shutdown\"}"), {error(8, -32600)}},
          {raw("{\"jsonrpc\":\"2.0\",\"id\":{\"a\":1},\"method\":\"shutdown\"}"), {error(nullptr, -32600)}},
          {raw("{\"jsonrpc\":\"2.0\",\"id\":1.5,\"method\":\"shutdown\"}"), {error(nullptr, -32600)}},
          {raw("{\"jsonrpc\":\"2.0\",\"id\":9,\"method\":7}"), {error(9, -32600)}},
          {raw("{\"jsonrpc\":\"2.0\",\"id\":10,\"method\":\"shutdown\",\"params\":\"x\"}"),
           {error(10, -32600)}},
          {raw("{\"jsonrpc\":\"2.0\",\"id\":11}"), {error(11, -32600)}},
          // An answer of the client's and a notification with bad members: nothing to say.
          {raw("{\"jsonrpc\":\"2.0\",\"id\":12,\"result\":null}"), {}},
          {raw("{\"jsonrpc\":\"2.0\",\"method\":\"initialized\",\"params\":5}"), {}},
          {framed(notification("$/cancelRequest", {{"id", 99}})), {}},
          {kShutdown, {shutDown}}},
         0},
        {"header block without Content-Length",
         {{kInit, {result(1, json::object())}},
          {"Content-Type: application/vscode-jsonrpc; charset=utf-8\r\n\r\n{}", {error(nullptr, -32700)}},
          {kShutdown, {shutDown}}},
         0},
        {"Content-Length that is no number",
         {{kInit, {result(1, json::object())}},
          {"Content-Length: ten\r\n\r\n{}", {error(nullptr, -32700)}},
          {"Content-Length: -2\r\n\r\n{}", {error(nullptr, -32700)}},
          {"Content-Length: 99999999999999999999999\r\n\r\n{}", {error(nullptr, -32700)}},
          {"Content-Length: 2\r\nContent-Length: 3\r\n\r\n{}", {error(nullptr, -32700)}},
          {kShutdown, {shutDown}}},
         0},
        {"Content-Length shorter than the body",
         {{kInit, {result(1, json::object())}},
          // The cut body is no JSON, its rest no header: two errors, then the next message.
          {"Content-Length: 10\r\n\r\n" + request(2, "shutdown").dump() + kShutdown,
           {error(nullptr, -32700), error(nullptr, -32700), shutDown}}},
         0},
        {"a header line without a colon",
         {{kInit, {result(1, json::object())}},
          {"Content-Length 2\r\n\r\n{}", {error(nullptr, -32700)}},
          {"garbage\r\n", {}},  // skipped with the rest of the bad message
          {kShutdown, {shutDown}}},
         0},
        {"a header line too long",
         {{kInit, {result(1, json::object())}},
          // Refused; the reader finds the Content-Length after it and reads on.
          {"X-Long: " + std::string(100000, 'x') + "\r\nContent-Length: 2\r\n\r\n{}",
           {error(nullptr, -32700), error(nullptr, -32600)}},
          {kShutdown, {shutDown}}},
         0},
        {"header names in any case, Content-Type and blank lines ignored",
         {{"\r\n\r\ncOnTeNt-LeNgTh:" + std::to_string(initialize().dump().size()) +
               "\r\ncontent-type: application/vscode-jsonrpc; charset=utf-8\r\nX-Other: 1\r\n\r\n" +
               initialize().dump(),
           {result(1, initialized)}},
          {"Content-Length: " + std::to_string(request(90, "shutdown").dump().size()) +
               "\nContent-Type: x\n\n" + request(90, "shutdown").dump(),
           {shutDown}}},
         0},
        {"Content-Length longer than what comes",
         {{kInit, {result(1, json::object())}}, {"Content-Length: 100\r\n\r\n{\"jsonrpc\":", {}}},
         1},
        {"a header cut at the end", {{kInit, {result(1, json::object())}}, {"Content-Len", {}}}, 1},
        {"a header block cut at the end",
         {{kInit, {result(1, json::object())}}, {"Content-Length: 5\r\n", {}}},
         1},
    };
}

// After the steps the input is closed: what comes then is checked here.
const std::map<std::string, std::vector<json>> kAtEnd = {
    {"Content-Length longer than what comes", {error(nullptr, -32700)}},
    {"a header cut at the end", {error(nullptr, -32700)}},
    {"a header block cut at the end", {error(nullptr, -32700)}},
};

// Each case gets a new server process, so a case that ends the server or leaves it in a bad state
// cannot change the next one. SCOPED_TRACE adds the case name to every failure inside the loop.
TEST(LspProtocol, ScriptsOfRequestsGetTheirAnswers) {
    for (const Case& c : cases()) {
        SCOPED_TRACE(c.name);
        LspClient client;
        for (const Step& step : c.steps) {
            // write() fails when the server stopped reading. The ASSERT then leaves the whole
            // test, so the cases after this one are not run.
            ASSERT_TRUE(client.write(step.bytes));
            for (const json& want : step.answers) {
                // response() skips notifications and keeps them in client.notifications; only
                // messages with an id count as answers.
                const std::optional<json> got = client.response();
                ASSERT_TRUE(got) << "waiting for " << want.dump();
                EXPECT_TRUE(contains(*got, want)) << "got " << got->dump() << "\nwant " << want.dump();
                // value() gives "" when jsonrpc is missing, so an answer without it fails here
                // rather than throwing.
                EXPECT_EQ(got->value("jsonrpc", ""), "2.0");
            }
        }
        // Closing the input is the end of input the server sees. Cases without an exit message end
        // only through this, and their exit status shows how the server took it.
        client.closeInput();
        std::vector<json> atEnd;
        // Answers that only come once the input has ended, such as the error for a message cut
        // short. Cases not in kAtEnd expect none.
        if (const auto it = kAtEnd.find(c.name); it != kAtEnd.end()) atEnd = it->second;
        for (const json& want : atEnd) {
            const std::optional<json> got = client.response();
            ASSERT_TRUE(got) << "waiting for " << want.dump();
            EXPECT_TRUE(contains(*got, want)) << "got " << got->dump();
        }
        // Nothing else but notifications, then the end.
        while (std::optional<json> more = client.read())
            EXPECT_FALSE(more->contains("id")) << "an answer too many: " << more->dump();
        // A trailing part of a frame left in the buffer means the server wrote bytes that were no
        // whole message.
        EXPECT_EQ(client.unread(), "");
        // On a wrong status the server's standard error is printed to show why it ended.
        EXPECT_EQ(client.exitStatus(), std::optional<int>(c.exitStatus)) << client.errors();
    }
}

// One message whose declared body is just over 64 MiB, written in full. The server must keep
// reading and throw it away, or write() would stall and fail, and then answer the message after
// it.
TEST(LspProtocol, AMessageOverTheLimitIsThrownAwayUnreadAndTheNextAnswered) {
    LspClient client;
    ASSERT_TRUE(client.send(initialize()));
    ASSERT_TRUE(client.response());
    // (64 << 20) + 1 = 67108864 + 1 = 67108865, the byte count the error message is checked for
    // below.
    const std::size_t size = (std::size_t(64) << 20) + 1;
    // The header goes first on its own; the body follows in chunks, so no 64 MiB string is ever
    // built.
    ASSERT_TRUE(client.write("Content-Length: " + std::to_string(size) + "\r\n\r\n"));
    const std::string chunk(1 << 20, 'x');
    // With 1 MiB chunks the loop writes 64 full chunks and then, at sent = 64 << 20, a last chunk
    // of size - sent = 1 byte, ending exactly at the declared length.
    for (std::size_t sent = 0; sent < size; sent += chunk.size())
        ASSERT_TRUE(client.write(std::string_view(chunk).substr(0, std::min(chunk.size(), size - sent))));
    ASSERT_TRUE(client.send(request(2, "shutdown")));
    // The refusal comes before the shutdown answer and has a null id, since the body was never
    // parsed.
    std::optional<json> refused = client.response();
    ASSERT_TRUE(refused);
    EXPECT_TRUE(contains(*refused, error(nullptr, -32600))) << refused->dump();
    EXPECT_NE(refused->at("error").at("message").get<std::string>().find("67108865 bytes"),
              std::string::npos);
    std::optional<json> next = client.response();
    ASSERT_TRUE(next);
    // The shutdown right after the thrown-away body gets its answer, so the reader went on at the
    // exact byte where the next header starts.
    EXPECT_TRUE(contains(*next, result(2, nullptr))) << next->dump();
    ASSERT_TRUE(client.send(notification("exit")));
    // shutdown came first, so exit ends the server with 0.
    EXPECT_EQ(client.exitStatus(), 0);
}

// The names and lines of the outline: [section, line, [key, line]...].
json outlineOf(const json& symbols) {
    // Turns documentSymbol results into a short form for comparison. Each section becomes [name,
    // line], followed by one [name, line] pair per child, using the selection range's start line.
    // For example: [["Options", 1, ["SplitFiles", 2]]]. at() throws when a symbol lacks a member,
    // which fails the test.
    json out = json::array();
    for (const json& s : symbols) {
        json entry = {s.at("name"), s.at("selectionRange").at("start").at("line")};
        for (const json& k : s.at("children"))
            entry.push_back({k.at("name"), k.at("selectionRange").at("start").at("line")});
        out.push_back(entry);
    }
    return out;
}

TEST(LspProtocol, ATenMegabyteDocumentOpensChangesAndShowsItsOutline) {
    std::string text = "; a long file\n";
    int sections = 0;
    // Sections are added until the text reaches 10 MiB. Each adds one header line and 20 key lines
    // of about 2000 bytes each, so each section is roughly 40 KB.
    while (text.size() < (std::size_t(10) << 20)) {
        text += "[Section" + std::to_string(sections++) + "]\n";
        for (int k = 0; k < 20; ++k)
            text += "Key" + std::to_string(k) + "=" + std::string(2000, 'v') + "\n";
    }
    // Lines counted from 0: one comment line plus 21 per section. With 2 sections, lines would be
    // 43, the empty line after the last newline. That is where the edit below inserts.
    const int lines = 1 + sections * 21;
    LspClient client;
    ASSERT_TRUE(client.send(initialize()));
    ASSERT_TRUE(client.response());
    // The framed message is over 10 MiB. write() reads the server's output while it writes, so
    // neither pipe fills up and blocks both sides.
    ASSERT_TRUE(client.send(didOpen(text)));
    ASSERT_TRUE(client.send(symbolsOf(2)));
    std::optional<json> symbols = client.response();
    ASSERT_TRUE(symbols);
    // One top-level symbol per section header.
    ASSERT_EQ(symbols->at("result").size(), static_cast<std::size_t>(sections));
    EXPECT_EQ(symbols->at("result").back().at("name"), "Section" + std::to_string(sections - 1));
    EXPECT_EQ(symbols->at("result").back().at("children").size(), 20u);

    // A section added at the end, in one incremental change.
    ASSERT_TRUE(client.send(notification(
        "textDocument/didChange",
        {{"textDocument", {{"uri", kUri}, {"version", 2}}},
         {"contentChanges",
          {{{"range",
             {{"start", {{"line", lines}, {"character", 0}}}, {"end", {{"line", lines}, {"character", 0}}}}},
            {"text", "[Last]\nK=1\n"}}}}})));
    // The edit's range is empty and sits at the end of the document, so it only appends "[Last]"
    // and "K=1" after the last line.
    ASSERT_TRUE(client.send(symbolsOf(3)));
    symbols = client.response();
    ASSERT_TRUE(symbols);
    ASSERT_EQ(symbols->at("result").size(), static_cast<std::size_t>(sections + 1));
    // The new section starts on line lines, and its key on the line after it.
    EXPECT_EQ(outlineOf(json::array({symbols->at("result").back()})),
              json::parse(R"([["Last", )" + std::to_string(lines) + R"(, ["K", )" +
                          std::to_string(lines + 1) + "]]]"));
    ASSERT_TRUE(client.send(request(4, "shutdown")));
    ASSERT_TRUE(client.response());
    ASSERT_TRUE(client.send(notification("exit")));
    EXPECT_EQ(client.exitStatus(), 0);
}

// A didChange for kUri at the given version. A change with a range edits part of the text; a
// change with only text replaces all of it.
json change(int version, json changes) {
    return notification("textDocument/didChange", {{"textDocument", {{"uri", kUri}, {"version", version}}},
                                                   {"contentChanges", std::move(changes)}});
}

// An LSP position; characters are counted in UTF-16 units, as the server announces.
json at(int line, int character) { return {{"line", line}, {"character", character}}; }
json edit(json start, json end, const std::string& text) {
    return {{"range", {{"start", std::move(start)}, {"end", std::move(end)}}}, {"text", text}};
}

TEST(LspProtocol, DocumentSyncFollowsOpenChangeSaveAndClose) {
    LspClient client;
    ASSERT_TRUE(client.send(initialize()));
    ASSERT_TRUE(client.response());
    // Incremented before each outline request, so the ids are 11, 12, and so on, never 50 or 60
    // used below.
    int id = 10;
    // Gives the outline of kUri, or the dumped answer (or "no answer") as a JSON string when there
    // is no result. That way EXPECT_EQ shows what came instead of throwing in outlineOf.
    const auto outline = [&] {
        EXPECT_TRUE(client.send(symbolsOf(++id)));
        std::optional<json> answer = client.response();
        if (!answer || !answer->contains("result")) return json(answer ? answer->dump() : "no answer");
        return outlineOf(answer->at("result"));
    };
    ASSERT_TRUE(client.send(didOpen("; top\n[Options]\nSplitFiles=Heading1\n")));
    EXPECT_EQ(outline(), json::parse(R"([["Options", 1, ["SplitFiles", 2]]])"));

    // Several changes in one notification, applied in order; columns in UTF-16
    // units: the 4-byte character is two, the 2-byte one is one.
    ASSERT_TRUE(client.send(
        change(2, {edit(at(2, 0), at(2, 0), "\U0001F600\u00e9"), edit(at(2, 3), at(2, 8), "Join")})));
    // didSave without text: the expected outline below shows the edited text is kept as it was.
    ASSERT_TRUE(client.send(notification("textDocument/didSave", {{"textDocument", {{"uri", kUri}}}})));
    // Inserting at (2, 0) puts the emoji (2 units) and é (1 unit) before "SplitFiles". "Split"
    // then spans units 3 to 8, and the second edit replaces it with "Join", giving "😀éJoinFiles".
    // The second edit's positions are taken after the first has been applied.
    EXPECT_EQ(outline(), json::parse("[[\"Options\", 1, [\"\U0001F600\u00e9JoinFiles\", 2]]]"));

    // A whole text, then an edit at a line's end and one past the end, clamped.
    ASSERT_TRUE(client.send(change(3, {{{"text", "; new\n[A]\r\nK=1\r\n"}}})));
    // The text is now "; new", "[A]", "K=1" with CRLF line ends. (1, 3) is the end of "[A]". The
    // end character 99 lies past it, yet the expected outline keeps "K=1" on its own line, so the
    // range stops before the line break. (99, 0) lies past the last line and appends "L=2".
    ASSERT_TRUE(
        client.send(change(4, {edit(at(1, 3), at(1, 99), "\n[B]"), edit(at(99, 0), at(99, 0), "L=2\n")})));
    EXPECT_EQ(outline(), json::parse(R"([["A", 1], ["B", 2, ["K", 3], ["L", 4]]])"));

    // didSave with the text replaces it.
    ASSERT_TRUE(client.send(
        notification("textDocument/didSave", {{"textDocument", {{"uri", kUri}}}, {"text", "x\n[Saved]\n"}})));
    EXPECT_EQ(outline(), json::parse(R"([["Saved", 1]])"));

    // Closed: its diagnostics are cleared and it is no longer known.
    ASSERT_TRUE(client.send(notification("textDocument/didClose", {{"textDocument", {{"uri", kUri}}}})));
    // Asking for a closed document is refused with -32602, the same code as for a document that
    // was never opened.
    ASSERT_TRUE(client.send(symbolsOf(50)));
    const std::optional<json> closed = client.response();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(contains(*closed, error(50, -32602))) << closed->dump();
    // The notifications were collected by response() while waiting for answers. The close must
    // have published an empty diagnostics list for kUri.
    bool cleared = false;
    for (const json& n : client.notifications)
        cleared = cleared ||
                  (n.at("method") == "textDocument/publishDiagnostics" && n.at("params").at("uri") == kUri &&
                   n.at("params").at("diagnostics") == json::array());
    EXPECT_TRUE(cleared);
    // Changes to a document that is not open change nothing and end nothing.
    ASSERT_TRUE(client.send(change(5, {{{"text", "[X]\n"}}})));
    // The shutdown answer shows that the change to the closed document did not end or break the
    // server.
    ASSERT_TRUE(client.send(request(60, "shutdown")));
    const std::optional<json> shut = client.response();
    ASSERT_TRUE(shut);
    EXPECT_TRUE(contains(*shut, result(60, nullptr)));
    ASSERT_TRUE(client.send(notification("exit")));
    EXPECT_EQ(client.exitStatus(), 0);
}

TEST(LspProtocol, InitializationOptionsOfTheWrongTypeAreReportedAndTheServerRuns) {
    // The arguments go before "lsp", so the server runs as dudazcli --installation
    // /nonexistent/dudaz lsp.
    LspClient client({"--installation", "/nonexistent/dudaz"});
    // startFile is a number and installation an array: both are of the wrong type.
    ASSERT_TRUE(client.send(initialize(1, {{"startFile", 3}, {"installation", json::array()}})));
    const std::optional<json> answer = client.response();
    ASSERT_TRUE(answer);
    // Initialization still succeeds despite the bad options.
    EXPECT_TRUE(contains(*answer, result(1, {{"serverInfo", {{"name", "dudaz"}}}})));
    std::vector<std::string> said;
    for (const json& n : client.notifications)
        if (n.at("method") == "window/logMessage") said.push_back(n.at("params").at("message"));
    // One log message per bad option, in the order startFile, then installation.
    ASSERT_EQ(said.size(), 2u);
    EXPECT_NE(said[0].find("startFile must be a string"), std::string::npos) << said[0];
    EXPECT_NE(said[1].find("installation must be a string"), std::string::npos) << said[1];
    ASSERT_TRUE(client.send(request(2, "shutdown")));
    ASSERT_TRUE(client.response());
    ASSERT_TRUE(client.send(notification("exit")));
    EXPECT_EQ(client.exitStatus(), 0);
    // The same complaint is also written to the server's standard error.
    EXPECT_NE(client.errors().find("startFile must be a string"), std::string::npos);
}

}  // namespace
}  // namespace dudaz::testing
