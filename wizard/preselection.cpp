#include "wizard/preselection.h"

#include "wizard/wizard.h"

namespace dudaz {

void applyPreselection(Wizard&) {}

}  // namespace dudaz
