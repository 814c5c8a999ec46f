#include "base/dcmem.h"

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

}  // namespace dudaz
