#include "base/dcmem.h"

#include <malloc.h>

#include <cstdio>
#include <cstdlib>
#include <new>

namespace dudaz {

void installFatalMemoryHandler() {
    // The handler is not told the size that was asked for, and the program
    // keeps no count of its allocations: the numbers stay 0.
    std::set_new_handler([] {
        std::fputs("\nFatal memory error: allocation of 0.\nTotal requested 0, count 0, freed 0.\n", stderr);
        std::fflush(stderr);
        std::_Exit(3);
    });
}

void keepFreedMemory() {
    // Blocks up to 32 MiB come from the heap rather than from mappings of
    // their own, and up to 256 MiB freed at its top stay there.
    ::mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    ::mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}

}  // namespace dudaz
