// The message reader on bytes in memory: what each input gives, frame by
// frame, and the JSON checks of a body.
#include <gtest/gtest.h>

#include "cli/lsp/json_rpc.h"

namespace dudaz::lsp {
namespace {

using Kind = Frame::Kind;

// One input for the reader and every frame it must yield in order.
struct ReaderCase {
    const char* name;
    std::string input;
    std::vector<std::pair<Kind, std::string>> frames;  // kind and body, up to and with End
};

// One byte at a time: the reader must not depend on how reads are cut.
class TrickleSource : public ByteSource {
public:
    // Holds only a view, so the bytes must outlive the source; each case's input does.
    explicit TrickleSource(std::string_view bytes) : bytes_(bytes) {}
    // Hands out at most one byte per call whatever size asks for, and 0 once all bytes are given
    // or when size is 0.
    std::size_t read(char* into, std::size_t size) override {
        if (at_ == bytes_.size() || size == 0) return 0;
        *into = bytes_[at_++];
        return 1;
    }

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

TEST(MessageReader, FramesOfEachInput) {
    // With the limit of 16, a 20-byte body gives TooLarge and its bytes are skipped so the next
    // message still reads, but if fewer than 20 arrive it is CutBody. After a 1-byte body the
    // leftover "2345" runs into the next header line, giving one BadHeader before the reader finds
    // "7".
    const std::vector<ReaderCase> cases = {
        {"two messages",
         "Content-Length: 2\r\n\r\n{}Content-Length: 3\r\n\r\n[1]",
         {{Kind::Message, "{}"}, {Kind::Message, "[1]"}, {Kind::End, ""}}},
        {"any case, other headers, LF only, blank lines before",
         "\r\n\ncontent-type: x\ncontent-LENGTH:   4  \nX-Y:\n\nnull",
         {{Kind::Message, "null"}, {Kind::End, ""}}},
        {"an empty body", "Content-Length: 0\r\n\r\n", {{Kind::Message, ""}, {Kind::End, ""}}},
        {"no Content-Length, then a message",
         "X: 1\r\n\r\n{}Content-Length: 1\r\n\r\n1",
         {{Kind::BadHeader, ""}, {Kind::Message, "1"}, {Kind::End, ""}}},
        {"a bad number", "Content-Length: 1x\r\n\r\n{}", {{Kind::BadHeader, ""}, {Kind::End, ""}}},
        {"the rest of a longer body before the next header",
         "Content-Length: 1\r\n\r\n12345Content-Length: 1\r\n\r\n7",
         {{Kind::Message, "1"}, {Kind::BadHeader, ""}, {Kind::Message, "7"}, {Kind::End, ""}}},
        {"over the size limit, thrown away",
         "Content-Length: 20\r\n\r\n01234567890123456789Content-Length: 1\r\n\r\n5",
         {{Kind::TooLarge, ""}, {Kind::Message, "5"}, {Kind::End, ""}}},
        {"over the limit and cut", "Content-Length: 20\r\n\r\n0123", {{Kind::CutBody, ""}, {Kind::End, ""}}},
        {"a cut body", "Content-Length: 10\r\n\r\n{\"a\"", {{Kind::CutBody, ""}, {Kind::End, ""}}},
        {"a cut header block", "Content-Length: 10\r\n", {{Kind::CutBody, ""}, {Kind::End, ""}}},
        {"a cut header line", "Content-Le", {{Kind::BadHeader, ""}, {Kind::End, ""}}},
        {"nothing", "", {{Kind::End, ""}}},
        {"only blank lines", "\r\n\r\n\n", {{Kind::End, ""}}},
    };
    for (const ReaderCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case runs twice, once on the whole input and once byte by byte, and must give the
        // same frames both ways.
        for (bool trickle : {false, true}) {
            StringSource whole(c.input);
            TrickleSource bytes(c.input);
            // 16 is the body size limit the "over the size limit" cases run into; every good body
            // here is far shorter.
            MessageReader reader(trickle ? static_cast<ByteSource&>(bytes) : whole, 16);
            for (const auto& [kind, body] : c.frames) {
                const Frame frame = reader.next();
                EXPECT_EQ(frame.kind, kind) << (trickle ? "byte by byte" : "whole") << ": " << frame.problem;
                EXPECT_EQ(frame.body, body);
                // Only Message and End carry an empty problem; each other kind must explain
                // itself.
                EXPECT_EQ(frame.problem.empty(), kind == Kind::Message || kind == Kind::End) << frame.problem;
            }
            EXPECT_EQ(reader.next().kind, Kind::End);  // and it stays at the end
        }
    }
}

// Strict parsing accepts escapes and well-formed UTF-8, and turns away an empty or unclosed body,
// text after the value, a partial literal, and bytes that are not UTF-8.
TEST(ParseBody, StrictJson) {
    EXPECT_TRUE(parseBody(R"({"a":[1,{"b":"caf\u00e9"}]})").ok);
    EXPECT_TRUE(parseBody("\"caf\xc3\xa9\"").ok);
    const std::vector<std::string> bad = {"",
                                          "{",
                                          "{} x",
                                          "\"caf\xe9\"",
                                          "\"\xed\xa0\x80\"",
                                          "nul",
                                          std::string(65, '[') + std::string(65, ']')};
    for (const std::string& body : bad) {
        const ParsedBody parsed = parseBody(body);
        EXPECT_FALSE(parsed.ok) << body.size();
        EXPECT_FALSE(parsed.problem.empty());
    }
    // 64 nested arrays pass while 65 fail, so the depth limit sits between them.
    EXPECT_TRUE(parseBody(std::string(64, '[') + std::string(64, ']')).ok);
}

TEST(MessageWriter, FramesAndRepairsWhatItSends) {
    std::string out;
    // The writer hands each framed message to this callback, which here collects it in out.
    MessageWriter writer([&](std::string_view bytes) { out.append(bytes); });
    writer.send(MessageWriter::response(7, {{"text", "caf\xe9"}}));
    // The Latin-1 byte is written as U+FFFD, never as a broken string.
    const std::string body =
        std::string(R"({"id":7,"jsonrpc":"2.0","result":{"text":"caf)") + "\xef\xbf\xbd" + "\"}}";
    // Content-Length counts the body's bytes after the repair, so the 3-byte replacement counts,
    // not the one input byte.
    EXPECT_EQ(out, "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body);
    // error and notification return json values compared by content, so key order does not matter
    // here; a null id is written as "id":null.
    EXPECT_EQ(MessageWriter::error(nullptr, -32700, "x"),
              nlohmann::json::parse(R"({"jsonrpc":"2.0","id":null,"error":{"code":-32700,"message":"x"}})"));
    EXPECT_EQ(MessageWriter::notification("m", {{"a", 1}}),
              nlohmann::json::parse(R"({"jsonrpc":"2.0","method":"m","params":{"a":1}})"));
}

}  // namespace
}  // namespace dudaz::lsp
