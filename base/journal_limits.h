#pragma once
// How much of the journal of changes is kept. Here, below the settings that
// read it, so that the manager settings can carry it.
#include <cstddef>
#include <cstdint>

namespace dudaz {

struct JournalLimits {
    std::size_t maxEntries = 200;
    std::uint64_t maxBytes = 64ull << 20;  // all entry files together
    friend bool operator==(const JournalLimits&, const JournalLimits&) = default;
};

}  // namespace dudaz
