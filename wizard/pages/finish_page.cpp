#include "wizard/pages/finish_page.h"

#include "wizard/wizard.h"

namespace dudaz {

// The mode is kept so that the pages before it can be checked to hand over
// the right one.
void prepareFinishPage(Wizard& w, FinishMode mode) { w.state().preparedFinishMode = mode; }
void finishRowSelected(Wizard&, int) {}
void finishEditEnded(Wizard&) {}
void finishMoveUp(Wizard&) {}
void finishMoveDown(Wizard&) {}
void pickFinishValue(Wizard&) {}
void finishAction(Wizard&) {}

}  // namespace dudaz
