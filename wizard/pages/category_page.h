#pragma once
// The Category page: a category picked from the type list or from the
// category tree, the two wildcard patterns, and "Apply selections".
#include <string>
#include <string_view>
#include <vector>

#include "wizard/control_surface.h"
#include "wizard/state.h"

namespace dudaz {

class Catalogue;

/// What the tree was filled with: for every category number (index), the
/// number of its parent (0 under the root) and its tree item. Index 0 is the
/// root "All".
struct CategoryTreeIndex {
    std::vector<int> parents;
    std::vector<TreeItem> items;
};

/// What the Category page works with.
struct CategoryPage {
    ControlSurface& surface;
    WizardState& state;
    std::string& helpTopic;  // the Category page's "?" topic
    const Catalogue& catalogue;
    CategoryTreeIndex& tree;
    bool preselecting = false;  // the command line chose the category
};

/// A blank after every lower-case letter followed by an upper-case one, the
/// first character aside: "ContentModels" -> "Content Models".
std::string displayName(std::string_view name);

/// Fills the type list and the tree (items carry their category number, 0
/// for the root "All") and selects category 1.
void fillCategoryControls(CategoryPage& page);

/// Sets the category from the type list; with the tree radio checked
/// instead, from the tree.
void selectCategoryByType(CategoryPage& page);

/// Sets the category from the tree; with the type radio checked instead,
/// from the type list. A name not in the catalogue (the root) gives the
/// first category.
void selectCategoryFromTree(CategoryPage& page);

/// Fixes the category and the patterns and closes the later pages. Returns
/// false ("No category selected.") when no category could be taken; on true
/// the caller opens the Action page with a reset.
bool applySelections(CategoryPage& page);

}  // namespace dudaz
