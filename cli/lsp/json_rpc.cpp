/*
 * Reads and writes JSON-RPC messages framed by Content-Length headers. A MessageReader pulls bytes
 * from a source (a descriptor or a string) into a buffer; readLine splits header lines and take
 * splits body bytes. next turns them into Frames: a message, the end, a bad or cut header block,
 * or a body over the limit. After a bad header it sets resync_ and keeps part of the line in
 * carry_, so the next call first searches for a Content-Length. parseBody parses a body under a
 * depth limit, and MessageWriter frames messages and sends them under a mutex.
 */
#include "cli/lsp/json_rpc.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>

namespace dudaz::lsp {

namespace {

// Caps on the length and count of header lines stop a stream with no line breaks, or with endless
// headers, from growing the line without bound; bodies have their own limit in maxBody_.
constexpr std::size_t kChunk = 64 * 1024;
constexpr std::size_t kMaxHeaderLine = 8 * 1024;
constexpr int kMaxHeaderLines = 64;

// ASCII-only lowering, independent of the locale.
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool startsNoCase(std::string_view text, std::string_view prefix) {
    if (text.size() < prefix.size()) return false;
    for (std::size_t i = 0; i < prefix.size(); ++i)
        if (lower(text[i]) != lower(prefix[i])) return false;
    return true;
}

// Returns npos when the word is longer than the text. The scan is plain, but lines are capped at
// kMaxHeaderLine bytes.
std::size_t findNoCase(std::string_view text, std::string_view word) {
    for (std::size_t i = 0; i + word.size() <= text.size(); ++i)
        if (startsNoCase(text.substr(i), word)) return i;
    return std::string::npos;
}

// A header name: letters, digits and '-'.
bool isToken(std::string_view name) {
    if (name.empty()) return false;
    for (char c : name)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-'))
            return false;
    return true;
}

std::string_view trim(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t'))
        s.remove_suffix(1);
    return s;
}

// What a header line may show of itself in a message: printable ASCII, cut.
std::string shown(std::string_view line) {
    std::string out;
    for (char c : line.substr(0, 40))
        out += (c >= ' ' && c < 127) ? c : '?';
    if (line.size() > 40) out += "...";
    return out;
}

}  // namespace

std::size_t FdSource::read(char* into, std::size_t size) {
    for (;;) {
        const ssize_t got = ::read(fd_, into, size);
        // EINTR retries, and any other error reads as the end of input, like a return of 0.
        if (got >= 0) return static_cast<std::size_t>(got);
        if (errno != EINTR) return 0;
    }
}

std::size_t StringSource::read(char* into, std::size_t size) {
    // at_ never passes bytes_.size(), so the subtraction cannot underflow; at the end, read
    // returns 0.
    const std::size_t n = std::min(size, bytes_.size() - at_);
    std::memcpy(into, bytes_.data() + at_, n);
    at_ += n;
    return n;
}

bool MessageReader::fill() {
    if (ended_) return false;
    // Drops the consumed bytes once they make up at least half the buffer, so the cost of copying
    // stays in proportion to the data read.
    if (at_ > 0 && at_ >= buffer_.size() / 2) {
        buffer_.erase(0, at_);
        at_ = 0;
    }
    const std::size_t old = buffer_.size();
    // Grows by a full chunk, reads into the new tail, then shrinks to what arrived; a 0-byte read
    // marks the end for good.
    buffer_.resize(old + kChunk);
    const std::size_t got = source_.read(buffer_.data() + old, kChunk);
    buffer_.resize(old + got);
    if (got == 0) ended_ = true;
    return got > 0;
}

bool MessageReader::readLine(std::string& line, bool& tooLong) {
    line.clear();
    tooLong = false;
    for (;;) {
        const char* begin = buffer_.data() + at_;
        const std::size_t avail = buffer_.size() - at_;
        const void* nl = std::memchr(begin, '\n', avail);
        const std::size_t upto = nl ? static_cast<const char*>(nl) - begin : avail;
        if (!tooLong) {
            // room is what is left under the cap. Once a line goes over, the rest of it is still
            // consumed up to its LF but not kept, so an overlong line is skipped whole.
            const std::size_t room = kMaxHeaderLine - line.size();
            line.append(begin, std::min(upto, room));
            if (upto > room) tooLong = true;
        }
        if (nl) {
            at_ += upto + 1;
            // Only a CR right before the LF is dropped.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            return true;
        }
        at_ += avail;
        // At the end of input, a line that has bytes but no LF is still returned; an empty
        // remainder reports no line.
        if (!fill()) return !line.empty() || tooLong;  // a last line without a break
    }
}

// Copies up to size bytes, refilling as needed, and returns fewer only at the end of input. A null
// target discards the bytes, which next uses to skip a body over the limit.
std::size_t MessageReader::take(char* into, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        if (at_ == buffer_.size() && !fill()) break;
        const std::size_t n = std::min(size - done, buffer_.size() - at_);
        if (into) std::memcpy(into + done, buffer_.data() + at_, n);
        at_ += n;
        done += n;
    }
    return done;
}

Frame MessageReader::next() {
    Frame frame;
    std::string line;
    bool tooLong = false;
    bool haveLine = false;
    // The carried text is searched first, so a Content-Length that follows junk on the same bad
    // line is not lost.
    if (resync_) {
        // Skip to the next "Content-Length", in the rest of the bad line first.
        line.swap(carry_);
        carry_.clear();
        for (bool fromCarry = true;; fromCarry = false) {
            if (!fromCarry && !readLine(line, tooLong)) return frame;  // End
            const std::size_t found = findNoCase(line, "content-length");
            if (found != std::string::npos) {
                // Everything before the match is cut so the line parses as a header.
                line.erase(0, found);
                break;
            }
        }
        resync_ = false;
        haveLine = true;
    }
    const auto bad = [&](std::string problem) {
        resync_ = true;
        frame.kind = Frame::Kind::BadHeader;
        frame.problem = std::move(problem);
        return frame;
    };
    bool any = false;
    bool haveLength = false;
    std::size_t length = 0;
    for (int count = 0;; ++count) {
        if (!haveLine && !readLine(line, tooLong)) {
            // It counts as the end only before any header line; after one, the header block was
            // cut.
            if (!any) return frame;  // End
            frame.kind = Frame::Kind::CutBody;
            frame.problem = "the input ended inside a header block";
            return frame;
        }
        haveLine = false;
        if (line.empty() && !tooLong) {
            if (!any) continue;  // blank lines between messages
            break;
        }
        any = true;
        if (tooLong) return bad("a header line longer than " + std::to_string(kMaxHeaderLine) + " bytes");
        if (count >= kMaxHeaderLines)
            return bad("more than " + std::to_string(kMaxHeaderLines) + " header lines");
        const std::size_t colon = line.find(':');
        const std::string_view name = trim(std::string_view(line).substr(0, colon));
        if (colon == std::string::npos || !isToken(name)) {
            // Perhaps the rest of a body longer than its Content-Length said, and then the next message.
            carry_ = line.substr(1);
            return bad("no header line: \"" + shown(line) + "\"");
        }
        const std::string_view value = trim(std::string_view(line).substr(colon + 1));
        // 14 is the length of "content-length", so with the prefix test this is an exact
        // case-blind match.
        if (name.size() == 14 && startsNoCase(name, "content-length")) {
            std::size_t n = 0;
            const auto [end, ec] = std::from_chars(value.data(), value.data() + value.size(), n);
            // from_chars flags out-of-range values, and the end check rejects signs, blanks inside
            // and trailing junk.
            if (value.empty() || ec != std::errc() || end != value.data() + value.size())
                return bad("Content-Length is no number of bytes: \"" + shown(value) + "\"");
            // A repeated Content-Length with the same value is accepted.
            if (haveLength && n != length) return bad("two different Content-Length headers");
            haveLength = true;
            length = n;
        }
        // Content-Type and any other header: accepted and ignored.
    }
    if (!haveLength) return bad("a header block without Content-Length");
    // A body over the limit is read and thrown away so the stream stays aligned with the next
    // message; if the input ends first, the frame is CutBody.
    if (length > maxBody_) {
        const std::size_t skipped = take(nullptr, length);
        frame.kind = skipped == length ? Frame::Kind::TooLarge : Frame::Kind::CutBody;
        frame.problem = "a message of " + std::to_string(length) + " bytes, over the limit of " +
                        std::to_string(maxBody_) + " bytes";
        return frame;
    }
    frame.body.resize(length);
    const std::size_t got = take(frame.body.data(), length);
    // A short read leaves no partial body behind.
    if (got < length) {
        frame.kind = Frame::Kind::CutBody;
        frame.problem = "the input ended after " + std::to_string(got) + " of the " + std::to_string(length) +
                        " bytes of a message";
        frame.body.clear();
        return frame;
    }
    frame.kind = Frame::Kind::Message;
    return frame;
}

// Sets ok with the parsed value, or a problem text; a JSON error and a depth overflow both leave
// ok false.
ParsedBody parseBody(std::string_view body, int maxDepth) {
    ParsedBody out;
    bool tooDeep = false;
    // Containers deeper than the limit are dropped while parsing, so that a
    // body of nested brackets never builds a tree of millions of levels.
    const nlohmann::json::parser_callback_t limit = [&](int depth, nlohmann::json::parse_event_t event,
                                                        nlohmann::json&) {
        // Returning false at a container start makes the parser discard that container; depth is
        // the nesting level the parser reports.
        if (depth > maxDepth && (event == nlohmann::json::parse_event_t::object_start ||
                                 event == nlohmann::json::parse_event_t::array_start)) {
            tooDeep = true;
            return false;
        }
        return true;
    };
    try {
        out.value = nlohmann::json::parse(body.begin(), body.end(), limit);
    } catch (const nlohmann::json::exception& e) {
        out.problem = e.what();
        return out;
    }
    if (tooDeep) {
        out.problem = "JSON nested more than " + std::to_string(maxDepth) + " levels deep";
        // After discards the value is partial, so it is replaced with null.
        out.value = nullptr;
        return out;
    }
    out.ok = true;
    return out;
}

std::string MessageWriter::frame(const nlohmann::json& message) {
    // error_handler_t::replace turns invalid UTF-8 in strings into replacement characters instead
    // of throwing.
    const std::string body = message.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
    // The length counts the bytes of the dumped body, followed by the blank line that ends the
    // header.
    return "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body;
}

void MessageWriter::send(const nlohmann::json& message) {
    const std::string bytes = frame(message);
    // Framing happens outside the lock and only the write is serialised, so messages from
    // different threads never interleave.
    std::lock_guard lock(mutex_);
    sink_(bytes);
}

nlohmann::json MessageWriter::response(const nlohmann::json& id, nlohmann::json result) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"result", std::move(result)}};
}

nlohmann::json MessageWriter::error(const nlohmann::json& id, int code, std::string message) {
    return {{"jsonrpc", "2.0"}, {"id", id}, {"error", {{"code", code}, {"message", std::move(message)}}}};
}

nlohmann::json MessageWriter::notification(std::string method, nlohmann::json params) {
    return {{"jsonrpc", "2.0"}, {"method", std::move(method)}, {"params", std::move(params)}};
}

std::function<void(std::string_view)> fdSink(int fd) {
    return [fd](std::string_view bytes) {
        // Loops over partial writes; EINTR retries.
        while (!bytes.empty()) {
            const ssize_t n = ::write(fd, bytes.data(), bytes.size());
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // the client is gone; the reader sees the end soon
            bytes.remove_prefix(static_cast<std::size_t>(n));
        }
    };
}

}  // namespace dudaz::lsp
