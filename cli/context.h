#pragma once
// The exit statuses of every subcommand and what a run keeps to its end; the
// installation, catalogue and chain a subcommand starts from are in
// edit/run_context.h.
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "edit/run_context.h"

namespace dudaz::cli {

/// Exit statuses of every subcommand.
inline constexpr int kExitOk = 0;
inline constexpr int kExitFindings = 1;  // lint findings, a refused or failed change, an unknown item
inline constexpr int kExitUsage = 2;     // bad command line or unreadable input

/// Keeps an object of this run to the end of the process without ever
/// destroying it: a command that reads a catalogue of thousands of records
/// and a chain of thousands of lines ends sooner when the system takes its
/// memory back at exit than when destructors free it piece by piece.
/// Under the address sanitizer the objects are destroyed at exit as usual:
/// its leak check cannot see the pointers kept in the catalogue's mapped
/// arena blocks, and would count what they hold as lost.
#if defined(__SANITIZE_ADDRESS__)
#define DUDAZ_FREE_AT_EXIT 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define DUDAZ_FREE_AT_EXIT 1
#endif
#endif
template <class T>
T& keepForRun(std::unique_ptr<T> object) {
#ifdef DUDAZ_FREE_AT_EXIT
    static std::vector<std::shared_ptr<void>> kept;
#else
    static auto& kept = *new std::vector<std::shared_ptr<void>>;
#endif
    T& result = *object;
    kept.push_back(std::shared_ptr<T>(std::move(object)));
    return result;
}

}  // namespace dudaz::cli
