#pragma once
// The command-line preselection: the pages the options name are applied
// one after another, as the user would.
#include <optional>
#include <string>

namespace dudaz {

class Wizard;

/// Runs the preselection; the last step of the dialog's initialisation.
void applyPreselection(Wizard& w);

/// What the user would pick on the pages after the Start page, in their
/// order: a category of the tree, the match patterns, an action, a section,
/// a setting and the files of the .ini File page. A name left empty ends the
/// road on the page that asks for it.
struct PageRoad {
    std::string category;  // a name of [Categories] in any case, or as the tree shows it
    // The match patterns as given (shown in their boxes); without one the
    // page takes what its box holds.
    std::optional<std::string> sectionPattern;
    std::optional<std::string> settingPattern;
    std::string action;  // as the command line spells it
    std::string section;
    std::string setting;
    std::string iniSource;  // the first file chosen (the only one but for moves and copies)
    std::string iniDest;
};

/// Takes the wizard along the road from the Category page on, page by page,
/// as the preselection does: the category is selected in the tree and
/// applied, the action checked and applied, then each later page is applied
/// only while the wizard stands on it and it shows the named item. The start
/// file must be applied already. Stops where the road ends or a page does
/// not go on (its status line says why).
void followRoad(Wizard& w, const PageRoad& road);

}  // namespace dudaz
