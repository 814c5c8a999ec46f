#pragma once
// Page operations the event bindings already call but whose pages are built
// later: the Section to Finish pages, the command-line preselection and the
// child manager. Each is a no-op until its page is
// filled in; the bindings stay as they are.
namespace dudaz {

class Wizard;

// Section page.
void applySection(Wizard& w);

// Setting page.
void describeSetting(Wizard& w, int row);
void applySetting(Wizard& w);
void pickSettingName(Wizard& w);

// .ini File page.
void applyIniFile(Wizard& w);

// Finish page.
void finishRowSelected(Wizard& w, int row);
void finishEditEnded(Wizard& w);
void finishMoveUp(Wizard& w);
void finishMoveDown(Wizard& w);
void pickFinishValue(Wizard& w);
void finishAction(Wizard& w);

// Command-line preselection, run last by the dialog's initialisation.
void applyPreselection(Wizard& w);

}  // namespace dudaz
