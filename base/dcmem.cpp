#include "base/dcmem.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace dudaz {

namespace {

MemTotals totals;

// No object can be larger than PTRDIFF_MAX; refusing such sizes here also
// keeps sanitizer allocators from aborting before the fatal error is written.
bool tooLarge(std::size_t size) { return size > static_cast<std::size_t>(PTRDIFF_MAX); }

}  // namespace

MemTotals memTotals() { return totals; }

void fatalMemoryError(const char* what, std::size_t size) {
    std::fprintf(stderr, "\nFatal memory error: %s of %lu.\n", what, static_cast<unsigned long>(size));
    std::fprintf(stderr, "Total requested %lu, count %lu, freed %lu.\n", totals.requested, totals.count,
                 totals.freed);
    std::fflush(stderr);
    std::_Exit(3);
}

void installFatalMemoryHandler() {
    // The handler is not told the size that was asked for.
    std::set_new_handler([] { fatalMemoryError("allocation", 0); });
}

void* memAlloc(std::size_t size) {
    void* block = tooLarge(size) ? nullptr : std::calloc(1, size ? size : 1);
    if (!block) fatalMemoryError("allocation", size);
    totals.requested += size;
    totals.count += 1;
    return block;
}

void* memRealloc(void* block, std::size_t size) {
    if (size == 0) {
        if (block) {
            std::free(block);
            totals.freed += 1;
        }
        return nullptr;
    }
    void* resized = tooLarge(size) ? nullptr : std::realloc(block, size);
    if (!resized) fatalMemoryError("reallocation", size);
    totals.requested += size;
    totals.count += 1;
    return resized;
}

void memFree(void* block) {
    if (!block) return;
    std::free(block);
    totals.freed += 1;
}

MemText newString(std::size_t length) {
    if (length == SIZE_MAX) fatalMemoryError("allocation", length);
    return MemText(static_cast<char*>(memAlloc(length + 1)));
}

MemText copyText(const char* text, std::size_t length, bool exact) {
    if (!text) return MemText();
    std::size_t count = length;
    if (length == 0)
        count = std::strlen(text);
    else if (!exact)
        count = ::strnlen(text, length);
    MemText copy = newString(count);
    std::memcpy(copy.get(), text, count);
    return copy;
}

}  // namespace dudaz
