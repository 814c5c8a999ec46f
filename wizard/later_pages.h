#pragma once
// Page operations the event bindings already call but whose pages are built
// later: the Finish page, the command-line preselection and the child
// manager. Each does nothing until its page is filled in; the bindings stay
// as they are.
#include <optional>
#include <string>
#include <string_view>

#include "edit/item_choice.h"

namespace dudaz {

class Wizard;

// Finish page.
// Prepares the Finish page for the chosen file. Until the page is built it
// only records how it was asked to prepare it.
void prepareFinishPage(Wizard& w, FinishMode mode);
void finishRowSelected(Wizard& w, int row);
void finishEditEnded(Wizard& w);
void finishMoveUp(Wizard& w);
void finishMoveDown(Wizard& w);
void pickFinishValue(Wizard& w);
void finishAction(Wizard& w);

// Child manager: a name of a value type, chosen in a child manager or a file
// picker. Answers no value until the child manager is built.
std::optional<std::string> askChildManagerForName(Wizard& w, std::string_view valueType);

// Command-line preselection, run last by the dialog's initialisation.
void applyPreselection(Wizard& w);

}  // namespace dudaz
