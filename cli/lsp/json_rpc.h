#pragma once
// JSON-RPC 2.0 messages framed as the language server protocol frames them:
// a header block ("Content-Length: N", other headers ignored, names in any
// case, lines ending with CRLF) and a body of exactly N bytes. The reader
// never trusts the input: a bad header block or a cut body is reported and
// the reader looks for the next header block; a body over the size limit is
// read and thrown away piece by piece.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <mutex>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace dudaz::lsp {

/// Error codes of JSON-RPC and of the language server protocol.
namespace rpc_error {
inline constexpr int ParseError = -32700;
inline constexpr int InvalidRequest = -32600;
inline constexpr int MethodNotFound = -32601;
inline constexpr int InvalidParams = -32602;
inline constexpr int InternalError = -32603;
inline constexpr int ServerNotInitialized = -32002;
inline constexpr int RequestCancelled = -32800;
}  // namespace rpc_error

/// The largest body the reader takes into memory.
inline constexpr std::size_t kMaxMessageBytes = std::size_t(64) << 20;

/// Where the reader's bytes come from.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    /// Up to `size` bytes into `into`; 0 at the end of the input.
    virtual std::size_t read(char* into, std::size_t size) = 0;
};

/// A file descriptor (standard input, a pipe); end at end of file or on an
/// error other than an interrupted read.
class FdSource : public ByteSource {
public:
    explicit FdSource(int fd) : fd_(fd) {}
    std::size_t read(char* into, std::size_t size) override;

private:
    int fd_;
};

/// Bytes in memory (tests, the fuzz target).
class StringSource : public ByteSource {
public:
    explicit StringSource(std::string_view bytes) : bytes_(bytes) {}
    std::size_t read(char* into, std::size_t size) override;

private:
    std::string_view bytes_;
    std::size_t at_ = 0;
};

/// One read from the input.
struct Frame {
    enum class Kind {
        Message,    // `body` holds a whole body (not parsed yet)
        BadHeader,  // a header block without a usable Content-Length; `problem` says why
        TooLarge,   // a body over kMaxMessageBytes, read and thrown away
        CutBody,    // the input ended inside a body
        End,        // the input ended between messages
    };
    Kind kind = Kind::End;
    std::string body;
    std::string problem;
};

/// Reads frames one after the other. After a BadHeader it skips to the next
/// "Content-Length" (any case), where the next header block starts.
class MessageReader {
public:
    explicit MessageReader(ByteSource& source, std::size_t maxBody = kMaxMessageBytes)
        : source_(source), maxBody_(maxBody) {}
    Frame next();

private:
    bool fill();  // more bytes into the buffer; false at the end
    // One line without its break; nullopt at the end of input. A line longer
    // than the header limit is cut (`tooLong` set) and the rest skipped.
    bool readLine(std::string& line, bool& tooLong);
    std::size_t take(char* into, std::size_t size);

    ByteSource& source_;
    std::size_t maxBody_;
    std::string buffer_;
    std::size_t at_ = 0;
    bool ended_ = false;
    bool resync_ = false;  // skipping to the next header block
    std::string carry_;    // the rest of a bad header line, looked at first when skipping
};

/// The outcome of parsing a body.
struct ParsedBody {
    bool ok = false;
    nlohmann::json value;
    std::string problem;  // when not ok
};

/// Parses a body as JSON: strict UTF-8, nesting at most `maxDepth` deep.
ParsedBody parseBody(std::string_view body, int maxDepth = 64);

/// Writes whole messages, one at a time, from any thread. Strings that are no
/// valid UTF-8 are written with replacement characters, never refused.
class MessageWriter {
public:
    /// `sink` receives the bytes of one framed message at a time.
    explicit MessageWriter(std::function<void(std::string_view)> sink) : sink_(std::move(sink)) {}
    void send(const nlohmann::json& message);

    static nlohmann::json response(const nlohmann::json& id, nlohmann::json result);
    static nlohmann::json error(const nlohmann::json& id, int code, std::string message);
    static nlohmann::json notification(std::string method, nlohmann::json params);
    /// The framed bytes of a message.
    static std::string frame(const nlohmann::json& message);

private:
    std::mutex mutex_;
    std::function<void(std::string_view)> sink_;
};

/// A sink that writes to a file descriptor, every byte (standard output).
std::function<void(std::string_view)> fdSink(int fd);

}  // namespace dudaz::lsp
