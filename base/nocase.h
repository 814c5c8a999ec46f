#pragma once
// Names compared, hashed and lowered without regard to ASCII case: section
// and key names, file names, action names, catalogue names. Only A-Z and a-z
// are folded; every other byte is compared as it is, whatever the locale.
// These are the program's only case-insensitive helpers. They are inline: the
// reader compares names with them for every key it reads.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace dudaz {

constexpr char lowerAsciiChar(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

/// A copy with A-Z lowered.
inline std::string lowerAscii(std::string_view text) {
    std::string result(text);
    for (char& c : result)
        c = lowerAsciiChar(c);
    return result;
}

/// Equality without regard to ASCII case. Compared from the end: names that
/// differ mostly differ in their last characters (Heading1, Heading2).
constexpr bool sameNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = a.size(); i-- > 0;)
        if (a[i] != b[i] && lowerAsciiChar(a[i]) != lowerAsciiChar(b[i])) return false;
    return true;
}

constexpr bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && sameNoCase(text.substr(0, prefix.size()), prefix);
}

constexpr bool endsWithNoCase(std::string_view text, std::string_view suffix) {
    return text.size() >= suffix.size() && sameNoCase(text.substr(text.size() - suffix.size()), suffix);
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
