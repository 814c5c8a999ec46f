#pragma once
// The colours the rows of the dialog's lists are drawn in. A colour the user
// chose on the Preferences page is used exactly as chosen; every other one
// (the built-in and shipped colours, the red of invalid rows) is made
// readable on the list's background, keeping its hue.
#include <optional>
#include <string>

#include "services/manager_settings.h"
#include "wizard/control_surface.h"

namespace dudaz {

/// The colour of rows of that key on a list of that background.
Rgb listColour(const ManagerSettings& settings, ColourKey key, Rgb background);

/// The red of invalid rows, readable on the background.
Rgb invalidListColour(Rgb background);

/// The contrast of a colour the user chose against the list background, when
/// it is below the readable contrast; std::nullopt when the colour reads or
/// was not the user's choice (then it is made readable where it is used).
std::optional<double> poorContrastOfUserColour(const ManagerSettings& settings, ColourKey key,
                                               Rgb background);

/// The warning shown beside a colour picker: "Hard to read on this theme
/// (2.1:1)"; the ratio is rounded down to one decimal, so that a colour just
/// short of the limit never reads as reaching it.
std::string contrastWarning(double ratio);

}  // namespace dudaz
