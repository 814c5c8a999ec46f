#pragma once
// A fast 64-bit hash of a file's bytes, to tell whether a file still holds
// exactly what the program left there. Not cryptographic: it guards against
// accidents (another program's edit, a cut file, a damaged journal entry),
// not against someone forging bytes on purpose.
#include <cstdint>
#include <string_view>

namespace dudaz {

/// The hash of the bytes. Equal bytes give equal hashes on every machine
/// (the words are read little-endian whatever the processor), wherever the
/// bytes lie in memory.
std::uint64_t contentHash(std::string_view bytes);

}  // namespace dudaz
