// Any bytes as a journal entry file: the decoder must not crash, must not
// allocate from a length the bytes do not hold, and must take nothing but a
// whole, undamaged entry. An entry it takes is one the encoder writes back
// byte for byte, and whose file records add up. Each input is tried as it is
// and with its head and check sum made right, so that the fields are tried
// too.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "base/content_hash.h"
#include "edit/journal.h"

namespace {

[[noreturn]] void fail(const char* what) {
    std::fprintf(stderr, "journal decoder: %s\n", what);
    std::abort();
}

// The bytes with a right head, body size and check sum, so that the fields
// behind them are what is tried: random bytes almost never pass the sum.
std::string resealed(std::string_view bytes) {
    constexpr std::size_t kHead = 8 + 4 + 8;
    std::string out(bytes);
    if (out.size() < kHead + 8) out.resize(kHead + 8);
    const auto put = [&](std::size_t at, std::uint64_t v, int width) {
        for (int i = 0; i < width; ++i)
            out[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xff);
    };
    out.replace(0, 8, "dudazJNL");
    put(8, 1, 4);
    put(12, out.size() - kHead - 8, 8);
    put(out.size() - 8, dudaz::contentHash(std::string_view(out).substr(0, out.size() - 8)), 8);
    return out;
}

void check(std::string_view bytes) {
    const std::size_t size = bytes.size();
    const dudaz::Result<dudaz::JournalEntry> entry = dudaz::decodeJournalEntry(bytes);
    if (!entry) {
        if (entry.message().empty()) fail("a rejection without a reason");
        return;
    }
    // Taken: the bytes are exactly what the encoder makes of the entry.
    if (dudaz::encodeJournalEntry(*entry) != bytes) fail("an entry that does not encode to its bytes");
    if (entry->id == 0) fail("an entry without an id");
    for (const dudaz::JournalFile& f : entry->files) {
        if (f.prefix + f.suffix + f.middleBefore.size() != f.sizeBefore)
            fail("the sizes before do not add up");
        if (f.prefix + f.suffix + f.middleAfter.size() != f.sizeAfter) fail("the sizes after do not add up");
    }
    // One byte less is never an entry.
    if (size > 0 && dudaz::decodeJournalEntry(bytes.substr(0, size - 1)).ok()) fail("a cut entry was taken");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    check(bytes);
    check(resealed(bytes));
    return 0;
}
