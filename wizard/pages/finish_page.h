#pragma once
// The Finish page: the change about to be made, shaped by the user, and
// "Finish action", which makes it.
#include "edit/item_choice.h"

namespace dudaz {

class Wizard;

/// Prepares the Finish page for the chosen file and opens it.
void prepareFinishPage(Wizard& w, FinishMode mode);
void finishRowSelected(Wizard& w, int row);
void finishEditEnded(Wizard& w);
void finishMoveUp(Wizard& w);
void finishMoveDown(Wizard& w);
/// "Select value": a name from a child manager or a file picker.
void pickFinishValue(Wizard& w);
void finishAction(Wizard& w);

}  // namespace dudaz
