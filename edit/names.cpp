/*
 * Checks a name the user typed: blanks are trimmed, then control bytes and characters that would
 * change how the line reads are refused.
 */
#include "edit/names.h"

namespace dudaz {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isControl(char c) {
    const auto u = static_cast<unsigned char>(c);
    // ASCII control codes: bytes below 0x20 and DEL; bytes from 0x80 up pass.
    return u < 0x20 || u == 0x7f;
}

}  // namespace

NameCheck checkTypedName(std::string_view typed, NameKind kind) {
    while (!typed.empty() && isBlank(typed.front()))
        typed.remove_prefix(1);
    while (!typed.empty() && isBlank(typed.back()))
        typed.remove_suffix(1);
    // The trimmed text is kept even when refused; an empty name passes without further tests.
    NameCheck result{std::string(typed), true};
    if (typed.empty()) return result;

    auto refuse = [&] {
        result.acceptable = false;
        return result;
    };
    for (char c : typed)
        if (isControl(c)) return refuse();
    // A leading ";" marks a deleted section or key to the reader.
    if (typed.front() == ';') return refuse();
    if (kind == NameKind::Section) {
        // The head would end at the first "]".
        if (typed.find(']') != std::string_view::npos) return refuse();
    } else {
        if (typed.front() == '[' || typed.front() == '\\') return refuse();
        if (typed.find('=') != std::string_view::npos) return refuse();
    }
    return result;
}

}  // namespace dudaz
