#pragma once
// The colours a view of lines draws its lines in, chosen by the view's
// background so that they read on light and dark themes alike: every colour
// given has a contrast ratio of at least 4.5 against the background it was
// chosen for.
#include <optional>

#include "wizard/control_surface.h"

namespace dudaz {

/// The contrast ratio of two colours (1 to 21), from their relative
/// luminance as the web's accessibility guidelines define it.
double contrastRatio(Rgb a, Rgb b);

/// True for a background that light text reads on.
bool isDarkBackground(Rgb background);

/// The colour of a line of that kind on that background; nullopt: the
/// view's own text colour (context and plain lines, notes).
std::optional<Rgb> viewLineColour(ViewLineKind kind, Rgb background);

}  // namespace dudaz
