#pragma once
// The Start page: a start file is chosen from the registered projects, from a
// start template (copied into the local start folder on first use) or from
// the folder tree, then applied with its output code letter.
#include <string>

#include "chain/projects.h"
#include "edit/output_code.h"
#include "wizard/control_surface.h"
#include "wizard/state.h"

namespace dudaz {

class Catalogue;

/// The Start page's status after "Apply file" without a start file.
inline constexpr const char* noStartFileMessage = "Select start file before proceeding.";

/// The title of the folder dialog that chooses an installation.
inline constexpr const char* chooseInstallationTitle = "Choose the folder of an installation";

/// Appends the project names to the project choice, after its prompt.
void fillProjectChoice(ControlSurface& surface, const ProjectRegistry& projects);

/// Appends the template display names to the template choice, after its prompt.
void fillTemplateChoice(ControlSurface& surface, const Catalogue& catalogue);

/// Takes the start file from whichever of the three radio buttons is set
/// (project, template, folder tree) and shows it. Runs on every change of the
/// two choices and the tree, and before applyStartFile.
void chooseStartFile(ControlSurface& surface, StartFileState& start, const ProjectRegistry& projects,
                     const Catalogue& catalogue);

/// Makes project `index` (1-based; the prompt and below do nothing) the start
/// file: its output folder + the start file name of its output type. Shows
/// "Cannot find project start file." and forgets the start file when it is
/// missing.
void selectProject(ControlSurface& surface, StartFileState& start, const ProjectRegistry& projects,
                   const Catalogue& catalogue, int index);

/// Makes template `index` (1-based; the prompt and below do nothing) the start
/// file: its copy in the local start folder, copied from the system start
/// folder when there is none yet (an existing copy is kept). Shows "Cannot
/// find start template file." and forgets the start file when there is still
/// no copy.
void selectTemplate(ControlSurface& surface, StartFileState& start, const Catalogue& catalogue, int index);

/// Applies the chosen start file: works out the output code letter, opens the
/// Category page and switches to it.
/// Returns false (status "Select start file before proceeding.", later pages
/// closed) when no start file is chosen.
bool applyStartFile(ControlSurface& surface, WizardState& state, StartFileState& start,
                    const Catalogue& catalogue);

/// Shows what chooses an installation when none was found for the run: a
/// note on where the program looked, "Choose installation..." and, when a
/// packaged sample is offered (`sample` not empty), "Use the sample
/// installation". All are hidden until then.
void showInstallationChoice(ControlSurface& surface, const std::string& sample);

/// Hides them again once an installation is open.
void hideInstallationChoice(ControlSurface& surface);

/// Fills the project and template choices afresh (their prompts kept) from
/// the registry and the catalogue, with the prompts selected.
void refillStartChoices(ControlSurface& surface, const ProjectRegistry& projects, const Catalogue& catalogue);

/// Shows the text in the start-file fields of every page.
void showStartFile(ControlSurface& surface, const std::string& text);

}  // namespace dudaz
