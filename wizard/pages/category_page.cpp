/*
 * Fills the Category page's type list and category tree from the catalogue, then turns what the
 * user picked in either into the wizard state's category: its name, number, depth, top-level name
 * and kind. fillCategoryControls records each tree item's parent in the CategoryTreeIndex, and
 * selectCategoryFromTree later walks those links to find a subcategory's top-level category, so
 * the controls must be filled before a category is taken from the tree. The kind (mask, flag,
 * letter and help topic) comes from matching that top-level name against the kKinds table.
 * applySelections closes the later pages, runs the selection, reads the two pattern boxes and
 * derives the section and suffix categories from the kind's letter.
 */
#include "wizard/pages/category_page.h"

#include <cctype>

#include "base/nocase.h"
#include "base/platform.h"
#include "catalogue/catalogue.h"
#include "wizard/ids.h"

namespace dudaz {

namespace {

// One top-level kind: the catalogue variable whose value names it, and what setKind writes into
// the state when the top-level category matches it.
struct Kind {
    const char* variable;  // the catalogue's internal variable naming the category
    // Stored as state.categoryMask; each entry of kKinds has its own bit.
    std::uint16_t mask;
    // The WizardState flag setKind turns on; the three format kinds share formatsCategory.
    bool WizardState::*flag;
    // Stored as state.categoryLetter, which applySelections turns into a category number through
    // the catalogue.
    char letter;
    const char* topic;
};

// Top-level kinds in the order they are compared.
const Kind kKinds[] = {
    {"ConfigsCat", 1, &WizardState::configsCategory, 'C', "IDH_ZConfigs"},
    {"ParaCharFormatsCat", 16, &WizardState::formatsCategory, 'F', "IDH_ZParaCharFormats"},
    {"TableFormatsCat", 32, &WizardState::formatsCategory, 'T', "IDH_ZTableFormats"},
    {"SubformatsCat", 64, &WizardState::formatsCategory, 'S', "IDH_ZSubformats"},
    {"PageFormatsCat", 128, &WizardState::formatsCategory, 'P', "IDH_ZPageFormats"},
    {"LanguagesCat", 4, &WizardState::languagesCategory, 'L', "IDH_ZLanguages"},
    {"MacrosCat", 8, &WizardState::macrosCategory, 'M', "IDH_ZMacros"},
    {"ContentModelsCat", 256, &WizardState::contentModelsCategory, 'D', "IDH_ZContentModels"},
};

// Undoes any setKind: all five flags off, mask 0, and the letter back to 'C', the Configs letter.
// setKind only ever sets its own flag, so callers clear first or an earlier kind's flag would stay
// on.
void clearKind(WizardState& st) {
    st.configsCategory = st.formatsCategory = st.languagesCategory = st.macrosCategory =
        st.contentModelsCategory = false;
    st.categoryMask = 0;
    st.categoryLetter = 'C';
}

void setKind(CategoryPage& page, const Kind& kind) {
    page.state.categoryMask = kind.mask;
    page.state.*kind.flag = true;
    page.state.categoryLetter = kind.letter;
    page.helpTopic = kind.topic;
}

void showCategory(CategoryPage& page, const std::string& name) {
    const std::string shown = displayName(name);
    for (int field :
         {id::SectionCategoryText, id::SettingCategoryText, id::IniCategoryText, id::FinishCategoryText})
        page.surface.setText(field, shown);
}

// Linear search of the catalogue's depth list; a category not listed there counts as depth 1.
int depthOf(const Catalogue& catalogue, int number) {
    for (const DCintlist::Entry& e : catalogue.categoryDepths.entries())
        if (e.number == number) return e.value;
    return 1;
}

}  // namespace

std::string displayName(std::string_view name) {
    std::string shown;
    for (std::size_t i = 0; i < name.size(); ++i) {
        shown += name[i];
        // Example: "ContentModelsCat" gains a blank after 't' and after 's', giving "Content
        // Models Cat"; the i > 0 test leaves "aB" as it is.
        if (i > 0 && i + 1 < name.size() && std::islower(static_cast<unsigned char>(name[i])) &&
            std::isupper(static_cast<unsigned char>(name[i + 1])))
            shown += ' ';
    }
    return shown;
}

void fillCategoryControls(CategoryPage& page) {
    ControlSurface& s = page.surface;
    const Catalogue& c = page.catalogue;
    // Entries are in the order selectCategoryByType maps back: 0 Configs, 1 Macros, 2 Content
    // Models.
    s.choiceClear(id::TypeChoice);
    for (const char* variable : {"ConfigsCat", "MacrosCat", "ContentModelsCat"})
        s.choiceAppend(id::TypeChoice, displayName(c.internalVariable(variable)));
    s.choiceSelect(id::TypeChoice, 0);

    s.treeClear(id::CategoryTree);
    CategoryTreeIndex& tree = page.tree;
    // Slot 0 is the root "All" with data 0, so items[0] is the parent item of every category whose
    // parent is 0.
    tree.parents.assign(1, 0);
    tree.items.assign(1, s.treeAddItem(id::CategoryTree, NoTreeItem, "All", 0));

    // The nearest preceding entry of each depth is the parent of the next
    // deeper one.
    std::vector<int> lastAtDepth;  // category number by depth - 1
    // Each entry's parent is found among entries visited before it. Example with depths 1, 2, 3, 2
    // for numbers 1 to 4: 2 gets parent 1, 3 gets parent 2, and 4 looks only at depth 1, gets
    // parent 1, and drops the depth-3 slot holding 3.
    c.categoryNames.forEach([&](const std::optional<std::string>& name, int number) {
        if (number <= 0) return;
        const int depth = depthOf(c, number);
        int parent = 0;
        // Searches from depth - 1 down to depth 1 for the nearest recorded entry; a slot left 0 is
        // skipped, and a depth of 1 or less runs no step, leaving the root as parent.
        for (int d = std::min<int>(depth - 1, static_cast<int>(lastAtDepth.size())); d >= 1; --d)
            if (lastAtDepth[d - 1] != 0) {
                parent = lastAtDepth[d - 1];
                break;
            }
        if (static_cast<int>(tree.parents.size()) <= number) {
            tree.parents.resize(number + 1, 0);
            tree.items.resize(number + 1, NoTreeItem);
        }
        tree.parents[number] = parent;
        const TreeItem parentItem = tree.items[parent];
        tree.items[number] =
            s.treeAddItem(id::CategoryTree, parentItem, displayName(name.value_or("")), number);
        // A depth below 1 is placed under the root but never recorded, so it becomes no later
        // entry's parent.
        if (depth >= 1) {
            if (static_cast<int>(lastAtDepth.size()) < depth) lastAtDepth.resize(depth, 0);
            lastAtDepth[depth - 1] = number;
            // A shallower entry ends the deeper branches before it.
            lastAtDepth.resize(depth);
        }
    });
    s.treeExpand(id::CategoryTree, tree.items[0]);
    // Selects category 1 only when it was added to the tree.
    if (tree.items.size() > 1 && tree.items[1] != NoTreeItem) s.treeSelect(id::CategoryTree, tree.items[1]);
}

void selectCategoryByType(CategoryPage& page) {
    ControlSurface& s = page.surface;
    // Only the checked radio decides; with neither checked nothing changes.
    if (!s.isChecked(id::TypeRadio)) {
        if (s.isChecked(id::CategoryRadio)) selectCategoryFromTree(page);
        return;
    }
    WizardState& st = page.state;
    clearKind(st);
    page.helpTopic = "IDH_ZSelectCategory";
    const int selection = s.choiceSelection(id::TypeChoice);
    // Any selection other than 1 or 2, including none, takes the Configs kind.
    const Kind& kind = selection == 1 ? kKinds[6] : selection == 2 ? kKinds[7] : kKinds[0];
    setKind(page, kind);
    st.topCategoryName = page.catalogue.internalVariable(kind.variable);
    st.categoryTypeNumber = selection == 1 ? 3 : selection == 2 ? 8 : 1;
    // By type, the category is the top-level one itself, so the name and the top name agree and
    // the depth is 1.
    st.categoryName = st.topCategoryName;
    st.categoryDepth = 1;
    st.categoryByType = true;
    showCategory(page, st.topCategoryName);
}

void selectCategoryFromTree(CategoryPage& page) {
    ControlSurface& s = page.surface;
    if (!s.isChecked(id::CategoryRadio)) {
        if (s.isChecked(id::TypeRadio)) selectCategoryByType(page);
        return;
    }
    WizardState& st = page.state;
    const Catalogue& c = page.catalogue;
    st.categoryByType = false;
    st.categoryTypeNumber = 0;
    // A name already set, as when preselecting, is used as it is; otherwise the selected tree
    // item's data gives it, 0 meaning the root.
    if (!st.categoryName) {
        const std::optional<long> data = s.treeSelectedData(id::CategoryTree);
        if (!data) return;
        st.categoryName = *data == 0 ? std::string("All") : c.categoryNames.getName(static_cast<int>(*data));
        // No tree selection, or a number with no name, returns with only the two by-type fields
        // changed.
        if (!st.categoryName) return;
    }

    const int number = c.categoryNames.getNumber(*st.categoryName);
    // Number 0 means the name is no catalogue category, as with "All": category 1 is taken with
    // the Configs kind, skipping the table match below.
    if (number == 0) {
        st.categoryNumber = 1;
        st.categoryName = c.categoryNames.getName(1).value_or("");
        st.topCategoryName = *st.categoryName;
        st.categoryDepth = 1;
        clearKind(st);
        setKind(page, kKinds[0]);
        showCategory(page, *st.categoryName);
        return;
    }
    st.categoryNumber = number;
    st.categoryName = c.categoryNames.getName(number).value_or("");
    st.categoryDepth = depthOf(c, number);
    st.topCategoryName = *st.categoryName;
    if (st.categoryDepth >= 2) {
        int top = number;
        // The parent chain ends at the root; the guard stops a malformed one.
        for (std::size_t guard = 0; guard < page.tree.parents.size(); ++guard) {
            // A number beyond the index ends the walk as if its parent were the root. Example: 5
            // with parent 2, whose parent is 0, ends with top = 2.
            const int parent = top < static_cast<int>(page.tree.parents.size()) ? page.tree.parents[top] : 0;
            if (parent == 0) break;
            top = parent;
        }
        // Without a name for the top number, the category's own name is used as the top name.
        st.topCategoryName = c.categoryNames.getName(top).value_or(*st.categoryName);
    }

    clearKind(st);
    page.helpTopic = "IDH_ZSelectCategory";
    bool matched = false;
    // Case-insensitive, in table order, first match wins; with no match the kind stays cleared,
    // with mask 0 and letter 'C'.
    for (const Kind& kind : kKinds)
        if (sameNoCase(st.topCategoryName, c.internalVariable(kind.variable))) {
            setKind(page, kind);
            matched = true;
            break;
        }
    // A subcategory of a matched kind gets an "IDH_Z" + name topic only when the catalogue defines
    // it.
    if (matched && st.categoryDepth > 1) {
        const std::string alias = "IDH_Z" + *st.categoryName;
        if (c.helpTopic(alias)) page.helpTopic = alias;
    }
    showCategory(page, *st.categoryName);
}

bool applySelections(CategoryPage& page) {
    ControlSurface& s = page.surface;
    WizardState& st = page.state;
    // Closed before any check, so a failed apply also leaves them closed.
    st.actionOpen = st.sectionOpen = st.settingOpen = st.iniFileOpen = st.finishOpen = false;

    // What the user sees selected is what is applied: a kind picked in the
    // type list before switching to the tree no longer counts. Only the
    // command line's choice is kept as it was set.
    if (!page.preselecting) st.categoryName.reset();
    selectCategoryFromTree(page);
    if (!st.categoryName) {
        s.setText({id::Status, page::Category}, "No category selected.");
        return false;
    }

    // A typed pattern takes effect; the command line's patterns are shown in
    // their boxes.
    auto pattern = [&](std::optional<std::string>& stored, int box) {
        // While preselecting, a pattern the command line set is shown and kept; a box with no
        // preset pattern is still read.
        if (page.preselecting && stored) {
            s.setText(box, *stored);
            return;
        }
        const std::string typed = s.text(box);
        stored = typed.empty() ? std::nullopt : std::optional<std::string>(typed);
    };
    pattern(st.sectionPattern, id::SectionMatchInput);
    pattern(st.settingPattern, id::SettingMatchInput);

    s.setText({id::Status, page::Category}, "Category selected.");
    // The kind's letter gives a category number, from which the section and suffix categories are
    // looked up.
    const int number = page.catalogue.categoryOfLetter(st.categoryLetter);
    st.sectionCategory = page.catalogue.sectionCategory(number);
    st.suffixCategory = page.catalogue.suffixCategory(number);
    return true;
}

}  // namespace dudaz
