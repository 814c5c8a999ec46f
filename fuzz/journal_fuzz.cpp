// Any bytes as a journal entry file: the decoder must not crash, must not
// allocate from a length the bytes do not hold, and must take nothing but a
// whole, undamaged entry. An entry it takes is one the encoder writes back
// byte for byte, and whose file records add up.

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

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const dudaz::Result<dudaz::JournalEntry> entry = dudaz::decodeJournalEntry(bytes);
    if (!entry) {
        if (entry.message().empty()) fail("a rejection without a reason");
        return 0;
    }
    // Taken: the bytes are exactly what the encoder makes of the entry.
    if (dudaz::encodeJournalEntry(*entry) != bytes) fail("an entry that does not encode to its bytes");
    if (entry->id == 0) fail("an entry without an id");
    for (const dudaz::JournalFile& f : entry->files) {
        if (f.prefix + f.suffix + f.middleBefore.size() != f.sizeBefore) fail("the sizes before do not add up");
        if (f.prefix + f.suffix + f.middleAfter.size() != f.sizeAfter) fail("the sizes after do not add up");
    }
    // One byte less is never an entry.
    if (size > 0 && dudaz::decodeJournalEntry(bytes.substr(0, size - 1)).ok()) fail("a cut entry was taken");
    return 0;
}
