#include "wizard/later_pages.h"

namespace dudaz {

// Filled in when the Section page is built.
void applySection(Wizard&) {}

// Filled in when the Setting page is built.
void describeSetting(Wizard&, int) {}
// Filled in when the Setting page is built.
void applySetting(Wizard&) {}
// Filled in when the Setting page is built (needs the child manager).
void pickSettingName(Wizard&) {}

// Filled in when the .ini File page is built.
void applyIniFile(Wizard&) {}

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

// Filled in when the command-line preselection is built.
void applyPreselection(Wizard&) {}

}  // namespace dudaz
