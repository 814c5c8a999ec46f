/*
 * Picks the colours a view draws its lines in from the background it sits on. contrastRatio and
 * isDarkBackground both rest on luminance, which linearises each clamped 0..255 channel and
 * weights the three. readableColour keeps a colour that already reaches readableContrast;
 * otherwise it converts it to hue, saturation and lightness and walks the lightness toward white
 * or black until a rebuilt colour reads. viewLineColour answers fixed light or dark pairs per line
 * kind.
 */
#include "wizard/view_colours.h"

#include <algorithm>
#include <cmath>

namespace dudaz {
namespace {

// Channel values outside 0..255 are clamped first; small values follow the straight part of the
// sRGB curve, the rest the power part.
double channel(int value) {
    const double c = std::clamp(value, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

// Hue (0..6), saturation and lightness (0..1) of a colour.
struct Hsl {
    double h = 0;
    double s = 0;
    double l = 0;
};

Hsl toHsl(Rgb c) {
    const double r = std::clamp(c.r, 0, 255) / 255.0;
    const double g = std::clamp(c.g, 0, 255) / 255.0;
    const double b = std::clamp(c.b, 0, 255) / 255.0;
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    Hsl out;
    out.l = (high + low) / 2;
    const double span = high - low;
    // A grey (all channels equal) has no span: hue and saturation stay 0 and only lightness is
    // set.
    if (span <= 0) return out;
    out.s = span / (1 - std::abs(2 * out.l - 1));
    // Hue comes in sixths from the highest channel; pure red (255,0,0) gives span 1, lightness
    // 0.5, saturation 1 and hue fmod(0+6,6) = 0.
    if (high == r)
        out.h = std::fmod((g - b) / span + 6, 6.0);
    else if (high == g)
        out.h = (b - r) / span + 2;
    else
        out.h = (r - g) / span + 4;
    return out;
}

Rgb fromHsl(const Hsl& c) {
    const double chroma = (1 - std::abs(2 * c.l - 1)) * c.s;
    const double x = chroma * (1 - std::abs(std::fmod(c.h, 2.0) - 1));
    double r = 0, g = 0, b = 0;
    // The integer part of the hue picks the sextant; a hue of exactly 6 wraps to case 0, the same
    // as 0.
    switch (static_cast<int>(c.h) % 6) {
    case 0:
        r = chroma, g = x;
        break;
    case 1:
        r = x, g = chroma;
        break;
    case 2:
        g = chroma, b = x;
        break;
    case 3:
        g = x, b = chroma;
        break;
    case 4:
        r = x, b = chroma;
        break;
    default:
        r = chroma, b = x;
        break;
    }
    // m lifts all three channels so that their mean of highest and lowest equals the lightness.
    const double m = c.l - chroma / 2;
    auto channel8 = [m](double v) {
        return std::clamp(static_cast<int>(std::lround((v + m) * 255)), 0, 255);
    };
    return Rgb{channel8(r), channel8(g), channel8(b)};
}

}  // namespace

Rgb readableColour(Rgb colour, Rgb background) {
    if (contrastRatio(colour, background) >= readableContrast) return colour;
    const bool lighten = isDarkBackground(background);
    Hsl hsl = toHsl(colour);
    // Lightness moves in small steps away from the background until the
    // colour reads; every channel follows the lightness one way, so the
    // first step that reads is the nearest colour that does.
    constexpr int steps = 512;
    const double start = hsl.l;
    const double end = lighten ? 1.0 : 0.0;
    for (int i = 1; i <= steps; ++i) {
        // From lightness 0.2 toward white, step i gives 0.2 + 0.8 * i / 512, so the last step
        // reaches 1.0 exactly.
        hsl.l = start + (end - start) * i / steps;
        const Rgb candidate = fromHsl(hsl);
        if (contrastRatio(candidate, background) >= readableContrast) return candidate;
    }
    const Rgb black{0, 0, 0};
    const Rgb white{255, 255, 255};
    return contrastRatio(black, background) >= contrastRatio(white, background) ? black : white;
}

double contrastRatio(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The 0.05 keeps black from dividing by zero: black on white gives 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

bool isDarkBackground(Rgb background) {
    // Where black and white text read equally well.
    return luminance(background) < 0.179;
}

std::optional<Rgb> viewLineColour(ViewLineKind kind, Rgb background) {
    const bool dark = isDarkBackground(background);
    switch (kind) {
    case ViewLineKind::Added:
        return dark ? Rgb{120, 220, 120} : Rgb{0, 110, 0};
    case ViewLineKind::Removed:
        return dark ? Rgb{255, 135, 135} : Rgb{180, 0, 0};
    case ViewLineKind::HunkHeader:
        return dark ? Rgb{130, 185, 255} : Rgb{0, 70, 190};
    case ViewLineKind::FileHeader:
        return dark ? Rgb{230, 190, 110} : Rgb{120, 70, 0};
    case ViewLineKind::Plain:
    case ViewLineKind::Context:
    case ViewLineKind::Note:
        break;
    }
    return std::nullopt;
}

}  // namespace dudaz
