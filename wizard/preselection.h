#pragma once
// The command-line preselection: the pages the options name are applied
// one after another, as the user would.

namespace dudaz {

class Wizard;

/// Runs the preselection; the last step of the dialog's initialisation.
void applyPreselection(Wizard& w);

}  // namespace dudaz
