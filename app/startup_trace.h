#pragma once
// Start-up timing marks, printed to stderr when DUDAZ_SHOWN_STAMP is set, so
// that a slow start can be pinned to its step.
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace dudaz::app {

inline void startupMark(const char* step) {
    static const bool on = [] {
        const char* v = std::getenv("DUDAZ_SHOWN_STAMP");
        return v && *v;
    }();
    if (!on) return;
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "dudaz: %s at %.6f\n", step, std::chrono::duration<double>(now).count());
}

}  // namespace dudaz::app
