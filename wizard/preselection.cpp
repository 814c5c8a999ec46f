#include "wizard/preselection.h"

#include "base/dclog.h"
#include "base/nocase.h"
#include "base/platform.h"
#include "chain/projects.h"
#include "catalogue/catalogue.h"
#include "edit/actions.h"
#include "wizard/ids.h"
#include "wizard/pages/start_page.h"
#include "wizard/wizard.h"

namespace dudaz {

namespace {

// The category the option names: a name of [Categories] in any case, or the
// name as the tree shows it (with blanks between its words). 0 when none.
int categoryNumberOf(const Catalogue& c, const std::string& option) {
    if (option.empty()) return 0;
    if (int number = c.categoryNames.getNumber(option); number != 0) return number;
    std::string joined;
    for (char ch : option)
        if (ch != ' ') joined += ch;
    return c.categoryNames.getNumber(joined);
}

int radioOfAction(ActionCode action) {
    for (const auto& r : id::ActionRadios)
        if (r.action == actionNumber(action)) return r.id;
    return 0;
}

// The list row (1 .. n) of the .ini File page holding the named file; -1 when
// none does. Rows are listed newest first below the internal default.
int iniListRow(const WizardState& st, const std::string& name) {
    const int n = static_cast<int>(st.iniRows.size());
    for (int row = 1; row <= n; ++row)
        if (sameNoCase(st.iniRows[n - row].iniName, name)) return row;
    return -1;
}

// Selects the named file's row and applies the page, as the user would.
// Returns false when no row holds it (nothing is applied then).
bool applyIniNamed(Wizard& w, const std::string& name) {
    const int row = iniListRow(w.state(), name);
    if (row < 0) {
        w.surface().setText({id::Status, page::IniFile}, "Ini file not found: " + name + ".");
        return false;
    }
    w.surface().listSelectRow(id::IniList, row);
    IniFilePage page = w.iniFilePage();
    applyIniFile(page);
    return true;
}

// A folder as the file system sees it, without a final separator.
std::string comparableFolder(const std::string& folder) {
    std::string open = toOpenPath(expandEnvironment(folder));
    while (open.size() > 1 && open.back() == '/')
        open.pop_back();
    return open;
}

// The folders that go with the start file: a registered project's when the
// file lies in its output folder (its sources are elsewhere), else the
// file's own folder for both.
void rememberFolders(StartFileState& start, const ProjectRegistry& projects, const std::string& startFile) {
    const std::size_t at = startFile.find_last_of("\\/");
    const std::string folder = at == std::string::npos ? std::string() : startFile.substr(0, at);
    start.sourceFolder = start.outputFolder = folder;
    const std::string here = comparableFolder(folder);
    for (const auto& [projectId, output] : projects.outputDirs) {
        if (comparableFolder(output) != here) continue;
        const auto source = projects.sourceDirs.find(projectId);
        start.outputFolder = output;
        if (source != projects.sourceDirs.end() && !source->second.empty())
            start.sourceFolder = source->second;
        return;
    }
}

}  // namespace

void applyPreselection(Wizard& w) {
    const Options& o = w.options();
    if (o.start.empty()) return;  // the user starts on the Start page as usual
    Wizard::PreselectionScope preselecting(w);
    ControlSurface& s = w.surface();
    WizardState& st = w.state();

    // The names the Section and Setting pages look for when they fill their
    // lists; the .ini File rows are chosen below.
    if (!o.section.empty()) st.selection.section = o.section;
    if (!o.setting.empty()) st.selection.setting = o.setting;

    // A start file that is not there would open empty pages without a word.
    Result<StartFile> resolved = resolveStartFile(o.start);
    if (!resolved) {
        s.setText({id::Status, page::Start}, "Cannot find start file " + o.start + ".");
        return;
    }
    StartFileState& start = w.start();
    start.startFile = resolved->path;
    start.readFrom = resolved->path;
    start.read = std::move(*resolved);
    const std::string& startFile = start.read->path;
    rememberFolders(start, w.projects(), startFile);
    showStartFile(s, startFile);
    if (!applyStartFile(s, st, start, w.catalogue())) return;
    st.currentPage = page::Category;

    if (o.category.empty()) {
        const RegisterResult registered = registerProject(
            w.projects(), *start.read, w.catalogue().projectFormatNames, w.catalogue().projectFormatFiles);
        if (registered == RegisterResult::WriteFailed) {
            logMessage(2, 1, "Cannot register the project of ", startFile);
            // The Start page says so too: the project will not be listed next time.
            s.setText({id::Status, page::Start}, w.projects().writeProblem.empty()
                                                     ? "Cannot register the project of " + startFile + "."
                                                     : w.projects().writeProblem);
        }
        return;
    }

    PageRoad road;
    road.category = o.category;
    auto given = [](const std::string& option) {
        return option.empty() ? std::nullopt : std::optional<std::string>(option);
    };
    road.sectionPattern = given(o.matchSect);
    road.settingPattern = given(o.matchSet);
    road.action = o.action;
    road.section = o.section;
    road.setting = o.setting;
    road.iniSource = o.iniSource;
    road.iniDest = o.iniDest;
    followRoad(w, road);
}

void followRoad(Wizard& w, const PageRoad& road) {
    Wizard::PreselectionScope preselecting(w);
    ControlSurface& s = w.surface();
    WizardState& st = w.state();
    // The names the Section and Setting pages look for when they fill their
    // lists; the .ini File rows are chosen below.
    if (!road.section.empty()) st.selection.section = road.section;
    if (!road.setting.empty()) st.selection.setting = road.setting;

    // The tree names every category; the type list only three. The radio
    // button says which of the two the page takes its category from.
    const Catalogue& c = w.catalogue();
    const int number = categoryNumberOf(c, road.category);
    s.setChecked(id::CategoryRadio, true);
    s.setChecked(id::TypeRadio, false);
    s.enable(id::TypeChoice, false);
    s.enable(id::CategoryTree, true);
    if (number == 0) {
        // Applying the page now would take whatever the tree holds selected.
        s.setText({id::Status, page::Category}, "Category not found: " + road.category + ".");
        return;
    }
    st.categoryName = c.categoryNames.getName(number);
    st.categoryByType = false;
    {
        CategoryPage page = w.categoryPage();
        if (number < static_cast<int>(page.tree.items.size()) && page.tree.items[number] != NoTreeItem)
            s.treeSelect(id::CategoryTree, page.tree.items[number]);
        // Given patterns are shown in their boxes by the page; without them
        // the page takes what the boxes hold.
        st.sectionPattern = road.sectionPattern;
        st.settingPattern = road.settingPattern;
        if (!applySelections(page)) return;
    }
    {
        ActionPage actions = w.actionPage();
        setAction(actions, true);
    }

    if (road.action.empty()) return;
    const std::optional<ActionCode> action = actionOfName(road.action);
    st.selection.action = action.value_or(ActionCode::None);
    if (int radio = radioOfAction(st.selection.action); radio != 0) s.setChecked(radio, true);
    {
        ActionPage actions = w.actionPage();
        setAction(actions, false);
        applyAction(actions);
    }

    // Each later page is applied only while the wizard stands on it: a page
    // that went on by itself (a single entry) is not applied a second time,
    // and one that stopped (a status message) ends the preselection.
    if (road.section.empty()) return;
    if (st.currentPage == page::Section) {
        if (st.selection.section != road.section) return;  // matched only ignoring case
        SectionPage page = w.sectionPage();
        applySection(page);
    }
    if (st.currentPage < page::Setting) return;

    // A section action goes from the Section page straight to the .ini File
    // page and needs no setting.
    if (!isSectionAction(st.selection.action) && road.setting.empty()) return;
    if (st.currentPage == page::Setting) {
        if (st.selection.setting != road.setting || st.settingRow < 0) return;
        SettingPage page = w.settingPage();
        applySetting(page);
    }
    if (st.currentPage != page::IniFile) return;

    if (road.iniSource.empty()) return;  // a destination alone names no first choice
    if (!st.pickingSource || !applyIniNamed(w, road.iniSource)) return;
    if (st.currentPage != page::IniFile || st.pickingSource) return;

    if (road.iniDest.empty()) return;
    applyIniNamed(w, road.iniDest);
}

}  // namespace dudaz
