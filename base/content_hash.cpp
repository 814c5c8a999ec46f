#include "base/content_hash.h"

#include <cstring>

namespace dudaz {
namespace {

// Odd constants with well spread bits: every multiplication by them is a
// bijection of the 64-bit words, so no two different words ever meet in one
// lane step.
constexpr std::uint64_t kMulA = 0xA24BAED4963EE407ull;
constexpr std::uint64_t kMulB = 0x9FB21C651E98DF25ull;
constexpr std::uint64_t kMulC = 0xD6E8FEB86659FD93ull;
constexpr std::uint64_t kSeed = 0x243F6A8885A308D3ull;

inline std::uint64_t rotl(std::uint64_t v, int by) { return (v << by) | (v >> (64 - by)); }

inline std::uint64_t load64(const unsigned char* p) {
    std::uint64_t v;
    std::memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// One word into one lane: the word is spread by a multiplication, added,
// rotated so that high bits reach the low ones, and spread again.
inline std::uint64_t step(std::uint64_t lane, std::uint64_t word) {
    lane += word * kMulB;
    lane = rotl(lane, 29);
    return lane * kMulA;
}

// Every input bit reaches every output bit.
inline std::uint64_t finish(std::uint64_t h) {
    h ^= h >> 32;
    h *= kMulC;
    h ^= h >> 29;
    h *= kMulB;
    h ^= h >> 32;
    return h;
}

}  // namespace

std::uint64_t contentHash(std::string_view bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    std::size_t left = bytes.size();
    std::uint64_t h = kSeed ^ (static_cast<std::uint64_t>(bytes.size()) * kMulC);
    if (left >= 32) {
        // Four independent lanes, so that the processor multiplies in parallel.
        std::uint64_t a = kSeed + kMulA;
        std::uint64_t b = kSeed ^ kMulB;
        std::uint64_t c = kSeed;
        std::uint64_t d = kSeed - kMulA;
        while (left >= 32) {
            a = step(a, load64(p));
            b = step(b, load64(p + 8));
            c = step(c, load64(p + 16));
            d = step(d, load64(p + 24));
            p += 32;
            left -= 32;
        }
        h ^= rotl(a, 1) + rotl(b, 7) + rotl(c, 12) + rotl(d, 18);
        h = step(h, a);
        h = step(h, b);
        h = step(h, c);
        h = step(h, d);
    }
    while (left >= 8) {
        h = step(h, load64(p)) ^ rotl(h, 17);
        p += 8;
        left -= 8;
    }
    if (left > 0) {
        // The last bytes as one word, with a bit above them so that zero
        // bytes still count.
        std::uint64_t tail = 0;
        for (std::size_t i = 0; i < left; ++i)
            tail |= static_cast<std::uint64_t>(p[i]) << (8 * i);
        tail |= 1ull << (8 * left);
        h = step(h, tail) ^ rotl(h, 23);
    }
    return finish(h);
}

}  // namespace dudaz
