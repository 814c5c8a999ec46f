/*
 * Turns the colour texts of the manager settings file into Colour values and back. parseColour
 * trims the text, then picks a parser from its start: an "rgb(" head in any case goes to parseRgb,
 * a leading '#' goes to parseHex, and anything else is looked up by name in the table below.
 * ManagerSettings::colour falls back to a fixed grey when no parser accepts the text. colourText
 * writes the rgb() form, which parseColour reads back.
 */
#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "services/manager_settings.h"

namespace dudaz {
namespace {

// parseName compares the upper-cased text with name exactly, so each name here must be upper case,
// with single blanks between words.
struct NamedColour {
    const char* name;
    Colour colour;
};

// The GUI library's colour database, by which colour names in the settings
// file are understood. Kept here so that the settings need no GUI code.
constexpr NamedColour colourDatabase[] = {
    {"AQUAMARINE", {112, 219, 147}},
    {"BLACK", {0, 0, 0}},
    {"BLUE", {0, 0, 255}},
    {"BLUE VIOLET", {159, 95, 159}},
    {"BROWN", {165, 42, 42}},
    {"CADET BLUE", {95, 159, 159}},
    {"CORAL", {255, 127, 0}},
    {"CORNFLOWER BLUE", {66, 66, 111}},
    {"CYAN", {0, 255, 255}},
    {"DARK GREY", {47, 47, 47}},
    {"DARK GREEN", {47, 79, 47}},
    {"DARK OLIVE GREEN", {79, 79, 47}},
    {"DARK ORCHID", {153, 50, 204}},
    {"DARK SLATE BLUE", {107, 35, 142}},
    {"DARK SLATE GREY", {47, 79, 79}},
    {"DARK TURQUOISE", {112, 147, 219}},
    {"DIM GREY", {84, 84, 84}},
    {"FIREBRICK", {142, 35, 35}},
    {"FOREST GREEN", {35, 142, 35}},
    {"GOLD", {204, 127, 50}},
    {"GOLDENROD", {219, 219, 112}},
    {"GREY", {128, 128, 128}},
    {"GREEN", {0, 255, 0}},
    {"GREEN YELLOW", {147, 219, 112}},
    {"INDIAN RED", {79, 47, 47}},
    {"KHAKI", {159, 159, 95}},
    {"LIGHT BLUE", {191, 216, 216}},
    {"LIGHT GREY", {192, 192, 192}},
    {"LIGHT STEEL BLUE", {143, 143, 188}},
    {"LIME GREEN", {50, 204, 50}},
    {"LIGHT MAGENTA", {255, 119, 255}},
    {"MAGENTA", {255, 0, 255}},
    {"MAROON", {142, 35, 107}},
    {"MEDIUM AQUAMARINE", {50, 204, 153}},
    {"MEDIUM GREY", {100, 100, 100}},
    {"MEDIUM BLUE", {50, 50, 204}},
    {"MEDIUM FOREST GREEN", {107, 142, 35}},
    {"MEDIUM GOLDENROD", {234, 234, 173}},
    {"MEDIUM ORCHID", {147, 112, 219}},
    {"MEDIUM SEA GREEN", {66, 111, 66}},
    {"MEDIUM SLATE BLUE", {127, 0, 255}},
    {"MEDIUM SPRING GREEN", {127, 255, 0}},
    {"MEDIUM TURQUOISE", {112, 219, 219}},
    {"MEDIUM VIOLET RED", {219, 112, 147}},
    {"MIDNIGHT BLUE", {47, 47, 79}},
    {"NAVY", {35, 35, 142}},
    {"ORANGE", {204, 50, 50}},
    {"ORANGE RED", {255, 0, 127}},
    {"ORCHID", {219, 112, 219}},
    {"PALE GREEN", {143, 188, 143}},
    {"PINK", {255, 192, 203}},
    {"PLUM", {234, 173, 234}},
    {"PURPLE", {176, 0, 255}},
    {"RED", {255, 0, 0}},
    {"SALMON", {111, 66, 66}},
    {"SEA GREEN", {35, 142, 107}},
    {"SIENNA", {142, 107, 35}},
    {"SKY BLUE", {50, 153, 204}},
    {"SLATE BLUE", {0, 127, 255}},
    {"SPRING GREEN", {0, 255, 127}},
    {"STEEL BLUE", {35, 107, 142}},
    {"TAN", {219, 147, 112}},
    {"THISTLE", {216, 191, 216}},
    {"TURQUOISE", {173, 234, 234}},
    {"VIOLET", {79, 47, 79}},
    {"VIOLET RED", {204, 50, 153}},
    {"WHEAT", {216, 216, 191}},
    {"WHITE", {255, 255, 255}},
    {"YELLOW", {255, 255, 0}},
    {"YELLOW GREEN", {153, 204, 50}},
};

// The same grey as the default texts of ManagerSettings::colours, so an unreadable text looks like
// an untouched default.
constexpr Colour builtInGrey{96, 96, 96};

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Carriage returns are stripped as well as blanks, since settings lines may end in "\r\n". Blanks
// inside the text are kept, so a name with two blanks between its words matches nothing.
std::string_view trimmed(std::string_view text) {
    while (!text.empty() && (isBlank(text.front()) || text.front() == '\r'))
        text.remove_prefix(1);
    while (!text.empty() && (isBlank(text.back()) || text.back() == '\r'))
        text.remove_suffix(1);
    return text;
}

// One number of the rgb() form: blanks, an optional sign, digits, blanks.
// Clipped to 0..255; the digits themselves may be as long as they like.
bool readComponent(std::string_view& rest, int& value) {
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    bool negative = false;
    if (!rest.empty() && (rest.front() == '+' || rest.front() == '-')) {
        negative = rest.front() == '-';
        rest.remove_prefix(1);
    }
    // A sign with no digit after it, or no digit at all, rejects the whole rgb() text.
    if (rest.empty() || !std::isdigit(static_cast<unsigned char>(rest.front()))) return false;
    long number = 0;
    while (!rest.empty() && std::isdigit(static_cast<unsigned char>(rest.front()))) {
        // The cap stops a long run of digits from overflowing long; anything above 255 ends as 255
        // anyway.
        number = std::min(number * 10 + (rest.front() - '0'), 100000L);
        rest.remove_prefix(1);
    }
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    // Any negative number reads as 0, whatever its size. For example, "rgb(300, -5, 12)" gives
    // 255, 0, 12.
    value = negative ? 0 : static_cast<int>(std::min(number, 255L));
    return true;
}

std::optional<Colour> parseRgb(std::string_view text) {
    // parseColour calls this only after checking the first four characters, so the text is at
    // least four long.
    std::string_view rest = text.substr(4);  // after "rgb("
    Colour c;
    int* parts[3] = {&c.red, &c.green, &c.blue};
    for (int i = 0; i < 3; ++i) {
        if (!readComponent(rest, *parts[i])) return std::nullopt;
        // A comma follows each of the first two numbers and ')' the third. readComponent takes the
        // blanks around each number, so "rgb( 1 ,2, 3 )" is read.
        const char expected = i < 2 ? ',' : ')';
        if (rest.empty() || rest.front() != expected) return std::nullopt;
        rest.remove_prefix(1);
    }
    // Nothing may follow ')'. Trailing blanks were already trimmed by parseColour.
    if (!rest.empty()) return std::nullopt;
    return c;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

std::optional<Colour> parseHex(std::string_view text) {
    // Only '#' and exactly six hex digits: "#fff" or an eight-digit form is rejected.
    if (text.size() != 7) return std::nullopt;
    int v[6];
    for (int i = 0; i < 6; ++i) {
        v[i] = hexDigit(text[i + 1]);
        if (v[i] < 0) return std::nullopt;
    }
    // For example, "#1A2b3C" gives 26, 43, 60; either case of hex digit is read.
    return Colour{v[0] * 16 + v[1], v[2] * 16 + v[3], v[4] * 16 + v[5]};
}

std::optional<Colour> parseName(std::string_view text) {
    std::string name;
    for (char c : text)
        name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // The database spells grey with an e and takes gray as the same colour.
    for (std::size_t at = name.find("GRAY"); at != std::string::npos; at = name.find("GRAY", at))
        name.replace(at, 4, "GREY");
    // A plain search through the table; a name it lacks gives nullopt, and the caller then uses
    // the grey.
    for (const NamedColour& entry : colourDatabase)
        if (name == entry.name) return entry.colour;
    return std::nullopt;
}

}  // namespace

const char* colourKeyName(ColourKey key) {
    switch (key) {
    case ColourKey::AvailableSection:
        return "AvailableSection";
    case ColourKey::AvailableSetting:
        return "AvailableSetting";
    case ColourKey::VariableNameKey:
        return "VariableNameKey";
    case ColourKey::ProgramDefault:
        return "ProgramDefault";
    case ColourKey::SystemIni:
        return "SystemIni";
    }
    // Reached only for a value outside the five enumerators.
    return "";
}

std::optional<Colour> parseColour(std::string_view text) {
    text = trimmed(text);
    // The '(' must come straight after "rgb": "rgb (1,2,3)" falls through to the name look-up and
    // fails.
    if (text.size() >= 4) {
        const std::string_view head = text.substr(0, 4);
        if ((head[0] == 'r' || head[0] == 'R') && (head[1] == 'g' || head[1] == 'G') &&
            (head[2] == 'b' || head[2] == 'B') && head[3] == '(')
            return parseRgb(text);
    }
    if (!text.empty() && text.front() == '#') return parseHex(text);
    // An empty or all-blank text is no colour, so colour() gives the grey.
    if (text.empty()) return std::nullopt;
    return parseName(text);
}

// The buffer holds three ints of any size with their separators. The ", " separators are read back
// by parseRgb.
std::string colourText(Colour colour) {
    char buffer[48];
    std::snprintf(buffer, sizeof buffer, "rgb(%d, %d, %d)", colour.red, colour.green, colour.blue);
    return buffer;
}

Colour ManagerSettings::colour(ColourKey key) const {
    return parseColour(colourValue(key)).value_or(builtInGrey);
}

}  // namespace dudaz
