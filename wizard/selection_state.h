#pragma once
// The wizard's choices as the edit layer's Selection, and the steps' answers
// taken back into the wizard's state: the pages hand what is shown and typed
// to the steps and keep what the steps decide.
#include <string>

#include "edit/selection.h"
#include "wizard/state.h"

namespace dudaz {

class CategoryLoad;

/// What the wizard has chosen so far, with the category's letter and
/// section category, the loaded files and the files the .ini File page shows
/// as chosen.
Selection selectionOf(const WizardState& state, const CategoryLoad* load, const std::string& startFile);

/// Takes a step's selection into the wizard's state (the choices; the files
/// stay the .ini File page's rows).
void takeSelection(WizardState& state, const Selection& selection);

}  // namespace dudaz
