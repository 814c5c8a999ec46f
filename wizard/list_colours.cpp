/*
 * Converts the settings' colours to Rgb and passes each colour the user did not set through
 * readableColour against the list background. The Preferences warning compares contrastRatio with
 * readableContrast. Example: a ratio of 2.19 is shown as floor(21.9) / 10 = 2.1.
 */
#include "wizard/list_colours.h"

#include <cmath>
#include <cstdio>

#include "wizard/view_colours.h"

namespace dudaz {
namespace {

Rgb toRgb(Colour c) { return Rgb{c.red, c.green, c.blue}; }

}  // namespace

Rgb listColour(const ManagerSettings& settings, ColourKey key, Rgb background) {
    const Rgb set = toRgb(settings.colour(key));
    return settings.colourSetByUser(key) ? set : readableColour(set, background);
}

Rgb invalidListColour(Rgb background) { return readableColour(toRgb(invalidItemColour), background); }

std::optional<double> poorContrastOfUserColour(const ManagerSettings& settings, ColourKey key,
                                               Rgb background) {
    if (!settings.colourSetByUser(key)) return std::nullopt;
    const double ratio = contrastRatio(toRgb(settings.colour(key)), background);
    // A ratio equal to readableContrast already reads, so only a lower one is returned.
    if (ratio >= readableContrast) return std::nullopt;
    return ratio;
}

std::string contrastWarning(double ratio) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "Hard to read on this theme (%.1f:1)", std::floor(ratio * 10) / 10);
    return buffer;
}

}  // namespace dudaz
