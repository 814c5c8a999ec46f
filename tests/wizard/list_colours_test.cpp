// The colours of list rows: a colour the user chose is used exactly as
// chosen; every other colour is made readable (4.5:1 at least) on the list's
// background under light and dark themes, keeping its hue.
#include "wizard/list_colours.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "wizard/view_colours.h"

namespace dudaz {
namespace {

// Backgrounds for the cases: pure white, a light theme and two dark themes, kDarkerTheme being the
// darker of the two.
constexpr Rgb kWhite{255, 255, 255};
constexpr Rgb kLightTheme{246, 245, 244};
constexpr Rgb kDarkTheme{45, 45, 45};
constexpr Rgb kDarkerTheme{30, 30, 30};

// The hue of a colour in degrees; -1 for a grey.
double hueOf(Rgb c) {
    // The usual hexagonal hue: the largest channel picks the sector (red 0, green 2, blue 4
    // sixths) and the other two shift within it. For {0, 64, 160} blue leads, span is 160, h = (0
    // - 64) / 160 + 4 = 3.6, so the hue is 216 degrees.
    const int high = std::max({c.r, c.g, c.b});
    const int low = std::min({c.r, c.g, c.b});
    if (high == low) return -1;
    const double span = high - low;
    double h = 0;
    // Adding 6 before fmod keeps a negative g - b in range: {255, 0, 128} gives -0.502 + 6 =
    // 5.498, about 330 degrees, not a negative hue.
    if (high == c.r)
        h = std::fmod((c.g - c.b) / span + 6, 6.0);
    else if (high == c.g)
        h = (c.b - c.r) / span + 2;
    else
        h = (c.r - c.g) / span + 4;
    return h * 60;
}

// One table row: a label used as the test name and in failure output, the colour stored for the
// key, the list background, and whether the settings mark the colour as the user's choice.
struct ColourCase {
    const char* what;
    Rgb colour;
    Rgb background;
    bool userSet;
};

// Lets gtest print a case by its label instead of dumping the struct's bytes.
void PrintTo(const ColourCase& c, std::ostream* out) { *out << c.what; }

class ListColourTable : public ::testing::TestWithParam<ColourCase> {};

TEST_P(ListColourTable, UserColoursStayAndOthersReadWithTheirHue) {
    const ColourCase& c = GetParam();
    ManagerSettings settings;
    // The colour goes in as text, as it would be read from the settings file. The user flag is set
    // next to it in a parallel array indexed by the key's number.
    settings.colours[static_cast<int>(ColourKey::VariableNameKey)] =
        colourText(Colour{c.colour.r, c.colour.g, c.colour.b});
    settings.coloursSetByUser[static_cast<int>(ColourKey::VariableNameKey)] = c.userSet;
    // before is the contrast of the colour as stored; it decides which branch below applies.
    const Rgb used = listColour(settings, ColourKey::VariableNameKey, c.background);
    const double before = contrastRatio(c.colour, c.background);

    if (c.userSet) {
        EXPECT_EQ(used, c.colour);
        // The warning follows the contrast of the colour as chosen.
        const std::optional<double> poor =
            poorContrastOfUserColour(settings, ColourKey::VariableNameKey, c.background);
        // A warning appears exactly when the chosen colour falls below readableContrast, and it
        // reports that unchanged ratio, not the ratio of any adjusted colour.
        EXPECT_EQ(poor.has_value(), before < readableContrast);
        if (poor) {
            EXPECT_DOUBLE_EQ(*poor, before);
        }
        return;
    }
    // Colours not set by the user never warn, however poor they are, and the colour the list uses
    // must reach the threshold.
    EXPECT_FALSE(poorContrastOfUserColour(settings, ColourKey::VariableNameKey, c.background));
    EXPECT_GE(contrastRatio(used, c.background), readableContrast);
    if (before >= readableContrast) {
        EXPECT_EQ(used, c.colour) << "a colour that reads is kept";
        return;
    }
    // Below the threshold the colour has to change; a grey must stay grey, and any other colour
    // may move its hue by at most 6 degrees.
    EXPECT_NE(used, c.colour);
    const double hue = hueOf(c.colour);
    if (hue < 0) {
        EXPECT_EQ(hueOf(used), -1) << "a grey stays grey";
    } else {
        // Hue is circular: 355 against 2 gives a raw difference of 353 but a real one of 7, so the
        // shorter way round is compared.
        const double diff = std::abs(hueOf(used) - hue);
        EXPECT_LE(std::min(diff, 360 - diff), 6.0) << "hue " << hue << " became " << hueOf(used);
    }
    // Lighter on a dark background, darker on a light one.
    const int sumBefore = c.colour.r + c.colour.g + c.colour.b;
    // The channel sums stand in for lightness; only the direction of the change is checked.
    const int sumAfter = used.r + used.g + used.b;
    if (isDarkBackground(c.background)) {
        EXPECT_GT(sumAfter, sumBefore);
    } else {
        EXPECT_LT(sumAfter, sumBefore);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Themes, ListColourTable,
    ::testing::Values(ColourCase{"built-in grey on white", {96, 96, 96}, kWhite, false},
                      ColourCase{"built-in grey on dark", {96, 96, 96}, kDarkTheme, false},
                      ColourCase{"shipped blue on light", {0, 64, 160}, kLightTheme, false},
                      ColourCase{"shipped blue on dark", {0, 64, 160}, kDarkTheme, false},
                      ColourCase{"shipped green on dark", {0, 128, 0}, kDarkerTheme, false},
                      ColourCase{"shipped brown on dark", {128, 64, 0}, kDarkTheme, false},
                      ColourCase{"pale yellow on white", {240, 230, 140}, kWhite, false},
                      ColourCase{"pale yellow on dark", {240, 230, 140}, kDarkTheme, false},
                      ColourCase{"user's dark blue on dark", {0, 0, 139}, kDarkTheme, true},
                      ColourCase{"user's yellow on white", {255, 255, 0}, kWhite, true},
                      ColourCase{"user's black on white", {0, 0, 0}, kWhite, true},
                      ColourCase{"user's grey on dark", {96, 96, 96}, kDarkerTheme, true}),
    [](const ::testing::TestParamInfo<ColourCase>& info) {
        // gtest names may hold only letters, digits and underscores, so every other character
        // becomes '_': "built-in grey on white" gives built_in_grey_on_white. The cast to unsigned
        // char keeps isalnum defined for any char value.
        std::string name;
        for (const char* p = info.param.what; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST(InvalidListColour, StaysRedAndReadsOnLightAndDarkThemes) {
    // Pure black is tested beside the four theme backgrounds. The failure message names a
    // background by its red level, which is enough because all of them are greys.
    for (const Rgb& back : {kWhite, kLightTheme, kDarkTheme, kDarkerTheme, Rgb{0, 0, 0}}) {
        const Rgb red = invalidListColour(back);
        EXPECT_GE(contrastRatio(red, back), readableContrast) << back.r;
        // Red: the red channel leads by far, green and blue alike.
        EXPECT_GE(red.r, 150);
        // A lead of at least 80 over the larger of green and blue, with green and blue within 1 of
        // each other, keeps the result red rather than orange or pink.
        EXPECT_GE(red.r - std::max(red.g, red.b), 80);
        EXPECT_LE(std::abs(red.g - red.b), 1);
    }
    // Pure red is too light for white (4:1): it is darkened.
    EXPECT_LT(contrastRatio({255, 0, 0}, kWhite), readableContrast);
    EXPECT_NE(invalidListColour(kWhite), (Rgb{255, 0, 0}));
}

TEST(ReadableColour, ReadsOnEveryGreyFromBlackToWhite) {
    // Mid greys are the hardest: only one direction of lightness can read.
    const Rgb colours[] = {{255, 0, 0},  {0, 64, 160},  {240, 230, 140},
                           {96, 96, 96}, {0, 255, 255}, {128, 0, 128}};
    // Levels 0, 5, ..., 255 give 52 greys; with 6 colours that makes 312 checks, including the mid
    // greys where only one direction of lightness can reach the ratio.
    for (int level = 0; level <= 255; level += 5) {
        const Rgb back{level, level, level};
        for (const Rgb& colour : colours)
            EXPECT_GE(contrastRatio(readableColour(colour, back), back), readableContrast)
                << colour.r << "," << colour.g << "," << colour.b << " on grey " << level;
    }
}

TEST(ContrastWarning, SaysTheRatioRoundedDown) {
    // The ratio is cut to one decimal, not rounded: 4.49 would round to 4.5 and read like a
    // passing ratio, while the warning shows 4.4.
    EXPECT_EQ(contrastWarning(2.14), "Hard to read on this theme (2.1:1)");
    EXPECT_EQ(contrastWarning(4.49), "Hard to read on this theme (4.4:1)");
    EXPECT_EQ(contrastWarning(1.0), "Hard to read on this theme (1.0:1)");
}

}  // namespace
}  // namespace dudaz
