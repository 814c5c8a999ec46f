#pragma once
// Hashing and comparing names without regard to ASCII case, for the tables
// that look up section and key names.

#include <cstdint>
#include <string>
#include <string_view>

namespace dudaz {

constexpr char lowerAsciiChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// FNV-1a over the lower-cased bytes.
constexpr std::uint64_t hashNoCase(std::string_view text) {
    std::uint64_t h = 1469598103934665603ull;
    for (char c : text) {
        h ^= static_cast<unsigned char>(lowerAsciiChar(c));
        h *= 1099511628211ull;
    }
    return h;
}

constexpr bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (lowerAsciiChar(a[i]) != lowerAsciiChar(b[i])) return false;
    return true;
}

/// For unordered containers keyed by names.
struct NoCaseHash {
    using is_transparent = void;
    std::size_t operator()(std::string_view s) const noexcept {
        return static_cast<std::size_t>(hashNoCase(s));
    }
};
struct NoCaseEqual {
    using is_transparent = void;
    bool operator()(std::string_view a, std::string_view b) const noexcept { return sameNoCase(a, b); }
};

}  // namespace dudaz
