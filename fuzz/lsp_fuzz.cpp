// Any bytes as what an editor writes to `dudazcli lsp`: the reader and the
// server must not crash or hang, must end with status 0 or 1, and everything
// they write must be whole messages whose bodies are JSON in valid UTF-8.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "cli/lsp/features.h"
#include "cli/lsp/json_rpc.h"
#include "cli/lsp/server.h"

namespace {

[[noreturn]] void fail(const char* what, std::string_view detail) {
    std::fprintf(stderr, "lsp fuzz: %s [%.*s]\n", what,
                 static_cast<int>(std::min<std::size_t>(detail.size(), 200)), detail.data());
    std::abort();
}

// Every byte written belongs to a frame "Content-Length: N\r\n\r\n" + N bytes of JSON.
void checkOutput(std::string_view out) {
    const std::string_view prefix = "Content-Length: ";
    while (!out.empty()) {
        if (!out.starts_with(prefix)) fail("output that is no header", out);
        const std::size_t end = out.find("\r\n\r\n");
        if (end == std::string_view::npos) fail("a header without its end", out);
        const std::string length(out.substr(prefix.size(), end - prefix.size()));
        char* stop = nullptr;
        const unsigned long long n = std::strtoull(length.c_str(), &stop, 10);
        if (length.empty() || *stop != '\0') fail("a bad Content-Length", length);
        out.remove_prefix(end + 4);
        if (n > out.size()) fail("a body shorter than its Content-Length", out);
        const std::string_view body = out.substr(0, n);
        const auto parsed = nlohmann::json::parse(body.begin(), body.end(), nullptr, false);
        if (parsed.is_discarded() || !parsed.is_object()) fail("a body that is no JSON object", body);
        out.remove_prefix(n);
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    std::string out;
    dudaz::lsp::MessageWriter writer([&out](std::string_view bytes) { out.append(bytes); });
    dudaz::lsp::ServerOptions options;
    options.debounceMs = 0;
    int status = -1;
    {
        dudaz::lsp::Server server(options, writer);
        dudaz::lsp::addFeatures(server);
        dudaz::lsp::StringSource source(input);
        // A small limit, so that inputs reach the path of a message too large.
        dudaz::lsp::MessageReader reader(source, 1 << 16);
        status = server.run(reader);
    }
    if (status != 0 && status != 1) fail("an exit status other than 0 and 1", std::to_string(status));
    checkOutput(out);
    return 0;
}
