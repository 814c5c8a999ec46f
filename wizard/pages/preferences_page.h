#pragma once
// The Preferences page: the five list colours (written to the manager
// settings file as soon as one changes), the history-comment switch and the
// user name for history comments (both written when the dialog closes).
#include <optional>
#include <string>

#include "services/manager_settings.h"
#include "wizard/control_surface.h"

namespace dudaz {

/// The colour key of a picker identifier; std::nullopt for any other control.
std::optional<ColourKey> colourKeyOfPicker(int id);
/// The picker and the sample text of a colour key.
int colourPickerId(ColourKey key);
int colourSampleId(ColourKey key);

/// Sets each colour picker and the text colour of its sample from the
/// settings. A colour text in none of the accepted forms shows as the
/// built-in grey (and is logged); the stored text is kept. Beside each
/// picker, a warning with the contrast ratio shows while a colour the user
/// chose reads poorly (below 4.5:1) on the lists' background.
void initPreferencesPage(ControlSurface& surface, const ManagerSettings& settings);

/// Sets the history check box from AddIniHistory and the user-name field from
/// UserName (when one is set). Part of the dialog's initialisation.
void showHistoryPreferences(ControlSurface& surface, const ManagerSettings& settings);

/// A colour picker changed: when the colour differs from the key's current
/// one (compared as "rgb(r, g, b)" texts), the sample follows it and the key
/// is written to the settings file at once, as the user's own choice: the
/// lists use it exactly as chosen, and the warning beside the picker follows
/// its contrast on the lists' background. The help topic becomes
/// "IDH_ZTextColors" in every case.
/// Returns true when the colour changed.
bool changeColour(ControlSurface& surface, ManagerSettings& settings, ColourKey key, std::string& helpTopic);

/// The history check box was clicked: AddIniHistory follows it; a change
/// marks the settings for saving on close. Help topic := "IDH_ZAnnotate".
void changeHistorySwitch(ControlSurface& surface, ManagerSettings& settings, std::string& helpTopic);

/// The user-name field changed or Enter was pressed: a different name becomes
/// the user name and marks the settings for saving on close. Line breaks are
/// not kept (the name is written into ini files). Help topic := "IDH_ZAnnotate".
void changeUserName(ControlSurface& surface, ManagerSettings& settings, std::string& helpTopic);

}  // namespace dudaz
