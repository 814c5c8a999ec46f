#pragma once
// The counted memory layer. Most of the program uses standard containers; this
// layer remains for raw zero-filled blocks and C texts, and it owns the one
// rule that memory exhaustion is fatal: the process ends with exit code 3.

#include <cstddef>
#include <memory>

namespace dudaz {

/// Process-wide totals, reported by the fatal memory error.
struct MemTotals {
    unsigned long requested = 0;  // sum of the sizes of successful (re)allocations
    unsigned long count = 0;      // number of successful (re)allocations
    unsigned long freed = 0;      // number of releases
};

MemTotals memTotals();

/// A zero-filled block of `size` bytes (at least one byte is allocated for 0).
/// Never returns null: on exhaustion it ends the process with the fatal memory
/// error ("allocation"). Release with memFree.
void* memAlloc(std::size_t size);

/// Resizes a block from memAlloc (null acts as memAlloc); bytes beyond the old
/// size are not cleared. Size 0 with a block releases it and returns null.
/// On exhaustion ends the process with the fatal memory error ("reallocation").
void* memRealloc(void* block, std::size_t size);

/// Releases a block from memAlloc/memRealloc; null is ignored.
void memFree(void* block);

/// Writes both lines of the fatal memory error to standard error and ends the
/// process with exit code 3, running no clean-up.
[[noreturn]] void fatalMemoryError(const char* what, std::size_t size);

/// Makes an exhausted `new` anywhere in the process end it with the fatal
/// memory error (exit code 3) instead of an uncaught std::bad_alloc. A program
/// calls it once at its start.
void installFatalMemoryHandler();

struct MemFreeDeleter {
    void operator()(void* block) const { memFree(block); }
};
/// A zero-terminated C text owned through the memory layer.
using MemText = std::unique_ptr<char[], MemFreeDeleter>;

/// A zero-filled text buffer of length + 1 characters (no 16-bit limit).
MemText newString(std::size_t length);

/// A zero-terminated copy of `text`: the whole text for length 0, else its
/// first `length` characters; with `exact` exactly `length` bytes (zero bytes
/// included), otherwise copying stops at the first zero byte. Null for a null
/// text.
MemText copyText(const char* text, std::size_t length = 0, bool exact = false);

}  // namespace dudaz
