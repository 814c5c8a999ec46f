#include "wizard/view_colours.h"

#include <algorithm>
#include <cmath>

namespace dudaz {
namespace {

double channel(int value) {
    const double c = std::clamp(value, 0, 255) / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

double luminance(Rgb c) { return 0.2126 * channel(c.r) + 0.7152 * channel(c.g) + 0.0722 * channel(c.b); }

}  // namespace

double contrastRatio(Rgb a, Rgb b) {
    const double la = luminance(a);
    const double lb = luminance(b);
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
