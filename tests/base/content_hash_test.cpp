#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "base/content_hash.h"

namespace dudaz::testing {
namespace {

std::string randomBytes(std::size_t size, unsigned seed) {
    std::mt19937 random(seed);
    std::string bytes(size, '\0');
    for (char& c : bytes)
        c = static_cast<char>(random() & 0xff);
    return bytes;
}

// Every length from 0 to 64 (the word and lane boundaries and the tail) of
// the same bytes, and the lengths 1 to 64 of all-zero bytes, give 129
// different hashes: the length counts, and zero bytes count.
TEST(ContentHash, EveryLengthDiffers) {
    const std::string bytes = randomBytes(64, 1);
    const std::string zeros(64, '\0');
    std::set<std::uint64_t> seen;
    for (std::size_t n = 0; n <= 64; ++n) {
        EXPECT_TRUE(seen.insert(contentHash(std::string_view(bytes).substr(0, n))).second) << "random " << n;
        if (n > 0) {  // no bytes are no bytes
            EXPECT_TRUE(seen.insert(contentHash(std::string_view(zeros).substr(0, n))).second)
                << "zeros " << n;
        }
    }
}

// One bit changed anywhere, in inputs of every length up to 64 and one long
// one, changes the hash.
TEST(ContentHash, EveryBitCounts) {
    for (std::size_t size : {1u, 7u, 8u, 9u, 31u, 32u, 33u, 63u, 64u, 1000u}) {
        const std::string bytes = randomBytes(size, static_cast<unsigned>(size));
        const std::uint64_t original = contentHash(bytes);
        std::set<std::uint64_t> seen{original};
        for (std::size_t i = 0; i < size; ++i)
            for (int bit = 0; bit < 8; ++bit) {
                std::string flipped = bytes;
                flipped[i] = static_cast<char>(flipped[i] ^ (1 << bit));
                EXPECT_TRUE(seen.insert(contentHash(flipped)).second)
                    << size << " byte " << i << " bit " << bit;
            }
    }
}

// Two bytes swapped, a byte moved from the end to the front: the order of
// the bytes counts, also across the lanes of a long input.
TEST(ContentHash, OrderCounts) {
    const std::string bytes = randomBytes(200, 7);
    std::string swapped = bytes;
    std::swap(swapped[3], swapped[150]);
    std::string rotated = bytes.substr(199) + bytes.substr(0, 199);
    std::string lanes = bytes;  // the first two words of a 32-byte block exchanged
    std::swap_ranges(lanes.begin(), lanes.begin() + 8, lanes.begin() + 8);
    EXPECT_NE(contentHash(bytes), contentHash(swapped));
    EXPECT_NE(contentHash(bytes), contentHash(rotated));
    EXPECT_NE(contentHash(bytes), contentHash(lanes));
}

// The same bytes give the same hash wherever they lie in memory.
TEST(ContentHash, SameBytesSameHashAtAnyAddress) {
    const std::string bytes = randomBytes(300, 3);
    for (std::size_t offset = 0; offset < 16; ++offset) {
        std::vector<char> buffer(offset + bytes.size());
        std::copy(bytes.begin(), bytes.end(), buffer.begin() + static_cast<std::ptrdiff_t>(offset));
        EXPECT_EQ(contentHash(std::string_view(buffer.data() + offset, bytes.size())), contentHash(bytes))
            << offset;
    }
    EXPECT_EQ(contentHash(std::string(bytes)), contentHash(bytes));
}

// Many different short texts (ini lines that differ in a digit or two) all
// hash apart.
TEST(ContentHash, SimilarTextsDiffer) {
    std::set<std::uint64_t> seen;
    for (int i = 0; i < 20000; ++i) {
        const std::string line = "[Options]\nWidth=" + std::to_string(i) + "\n";
        EXPECT_TRUE(seen.insert(contentHash(line)).second) << line;
    }
}

}  // namespace
}  // namespace dudaz::testing
