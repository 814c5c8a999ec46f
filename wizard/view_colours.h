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

/// The contrast every coloured text of the dialog's lists and views keeps
/// against its background.
inline constexpr double readableContrast = 4.5;

/// The colour of that hue and saturation nearest in lightness to `colour`
/// that reaches readableContrast against `background`: lighter on a dark
/// background, darker on a light one. A colour that reads already is
/// answered as it is; where no lightness of its hue reads (a mid-grey
/// background), black or white, whichever reads better.
Rgb readableColour(Rgb colour, Rgb background);

/// True for a background that light text reads on.
bool isDarkBackground(Rgb background);

/// The colour of a line of that kind on that background; nullopt: the
/// view's own text colour (context and plain lines, notes).
std::optional<Rgb> viewLineColour(ViewLineKind kind, Rgb background);

}  // namespace dudaz
