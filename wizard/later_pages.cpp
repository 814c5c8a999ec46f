#include "wizard/later_pages.h"

#include "wizard/wizard.h"

namespace dudaz {

// Filled in when the Finish page is built; the mode is kept so that the
// pages before it can be checked to hand over the right one.
void prepareFinishPage(Wizard& w, FinishMode mode) { w.state().preparedFinishMode = mode; }
// Filled in when the Finish page is built.
void finishRowSelected(Wizard&, int) {}
// Filled in when the Finish page is built.
void finishEditEnded(Wizard&) {}
// Filled in when the Finish page is built.
void finishMoveUp(Wizard&) {}
// Filled in when the Finish page is built.
void finishMoveDown(Wizard&) {}
// Filled in when the Finish page is built (needs the child manager).
void pickFinishValue(Wizard&) {}
// Filled in when the Finish action is built.
void finishAction(Wizard&) {}

// Filled in when the child manager is built.
std::optional<std::string> askChildManagerForName(Wizard&, std::string_view) { return std::nullopt; }

// Filled in when the command-line preselection is built.
void applyPreselection(Wizard&) {}

}  // namespace dudaz
