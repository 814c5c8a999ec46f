#include "wizard/search_field.h"

#include <algorithm>

#include "base/file_io.h"
#include "base/nocase.h"
#include "catalogue/catalogue.h"
#include "chain/category_files.h"
#include "chain/start_file.h"
#include "edit/actions.h"
#include "edit/category_catalogue.h"
#include "services/manager_settings.h"
#include "wizard/control_surface.h"
#include "wizard/ids.h"
#include "wizard/wizard.h"

namespace dudaz {

namespace {

// The kinds of files a start file's chain holds, each under the catalogue
// variable that names its category.
struct FileKind {
    const char* variable;
    char letter;
};
constexpr FileKind kFileKinds[] = {
    {"ConfigsCat", 'C'},     {"ParaCharFormatsCat", 'F'}, {"TableFormatsCat", 'T'}, {"SubformatsCat", 'S'},
    {"PageFormatsCat", 'P'}, {"LanguagesCat", 'L'},       {"MacrosCat", 'M'},
};

// The start file the pages after the Start page work on; null before one is
// applied.
const StartFile* appliedStartFile(const Wizard& w) {
    const StartFileState& start = w.start();
    if (!w.state().categoryOpen || !start.read || !start.startFile || start.readFrom != *start.startFile)
        return nullptr;
    return &*start.read;
}

// The category of the tree whose Section list shows the result's section:
// its kind's, unless the section names other categories (a format file's
// category words, the catalogue's), or is a macro, which the macro names
// list.
std::string categoryOfResult(const Catalogue& c, const SearchResult& r) {
    const std::vector<std::string>* named = nullptr;
    bool macro = false;
    if (r.load)
        if (const NameChain<IniSectionInfo>* records = r.load->sectionsNamed(r.section))
            for (const IniSectionInfo* record : records->records) {
                macro = macro || record->isMacro;
                if (!named && record->categories) named = &*record->categories;
            }
    if (!named && r.sectionInfo && r.sectionInfo->categories) named = &*r.sectionInfo->categories;
    if (macro && r.categoryLetter == 'M') return c.internalVariable("MacroNamesCat");
    if (named && std::none_of(named->begin(), named->end(),
                              [&](const std::string& name) { return sameNoCase(name, r.category); }))
        for (const std::string& name : *named)
            if (c.categoryNames.getNumber(name) != 0) return name;
    return r.category;
}

const char* pageName(int index) {
    static const char* const names[page::Count] = {
        "Start", "Category", "Action", "Section", "Setting", ".ini File", "Finish", "Preferences", "History"};
    return index >= 0 && index < page::Count ? names[index] : "";
}

void hideResults(ControlSurface& s) {
    s.listClear(id::SearchResults);
    s.show(id::SearchResults, false);
}

// The control the user acts on where the road ended.
Ctl actingControl(const ControlSurface& s, const WizardState& st) {
    switch (st.currentPage) {
    case page::Finish:
        if (s.isShown(id::NewValueInput)) return id::NewValueInput;
        if (s.isShown(id::SectionContentInput)) return id::SectionContentInput;
        return id::FinishList;
    case page::IniFile:
        return id::IniList;
    case page::Setting:
        return s.isEnabled(id::NewSettingInput) ? id::NewSettingInput : id::SettingList;
    case page::Section:
        return st.selection.action == ActionCode::AddVNSect ? id::NewSectionInput : id::SectionList;
    case page::Action:
        return id::ApplyActionButton;
    default:
        return id::CategoryTree;
    }
}

}  // namespace

DialogSearch::DialogSearch() = default;
DialogSearch::~DialogSearch() = default;

const SearchIndex& DialogSearch::indexFor(const Catalogue& catalogue, const ManagerSettings& settings,
                                          const StartFile& start) {
    if (index_ && builtFor_ == start.path) return *index_;
    // The results point into the old index and loads: they go first.
    results_.clear();
    index_.reset();
    loads_.clear();
    auto index = std::make_unique<SearchIndex>();
    for (const FileKind& kind : kFileKinds) {
        const int number = catalogue.categoryOfLetter(kind.letter);
        SearchCategory category;
        category.name = catalogue.internalVariable(kind.variable);
        category.letter = kind.letter;
        category.sections = catalogue.sectionCategory(number);
        category.suffixes = catalogue.suffixCategory(number);
        category.startFile = start.path;
        // The start file is read again, as the Action page reads it: a
        // change written since is in it.
        CategoryRequest request;
        request.startFile = start.path;
        request.letter = kind.letter;
        request.getAllInis = settings.getAllInis;
        const CatalogueForCategory records(catalogue, category.name, category.sections, category.suffixes);
        loads_.push_back(loadCategoryFiles(request, records));
        category.load = loads_.back().get();
        index->add(category);
    }
    index_ = std::move(index);
    builtFor_ = start.path;
    ++builds_;
    return *index_;
}

void DialogSearch::forget() {
    results_.clear();
    index_.reset();
    loads_.clear();
    builtFor_.clear();
}

std::vector<std::string> searchRowCells(const SearchResult& r) {
    std::string where = "not set";
    if (r.where) {
        where = r.where->path.empty() ? r.where->iniName : fileNameOf(r.where->path);
        if (!r.setting.empty()) where += ": " + r.where->value;
    }
    return {r.category, r.section, r.setting, r.purpose, where};
}

PageRoad roadTo(const SearchResult& r) {
    PageRoad road;
    road.category = r.category;
    // Empty boxes: the lists show every item of the action.
    road.sectionPattern = road.settingPattern = std::nullopt;
    const ActionInfo* action = actionInfo(r.action);
    road.action = action ? action->name : "";
    // A new variable-name section is named by the user on the Section page.
    if (r.action != ActionCode::AddVNSect) road.section = r.section;
    road.setting = r.setting;
    // An edit takes the file that gives the item its value now.
    if (r.where && (r.action == ActionCode::EditSet || r.action == ActionCode::EditSect))
        road.iniSource = r.where->iniName;
    return road;
}

void initSearchField(ControlSurface& s) {
    s.listSetColumns(
        id::SearchResults,
        {{"Category", 110}, {"Section", 150}, {"Setting", 130}, {"Purpose", 220}, {"Set in", 160}});
    hideResults(s);
}

void searchFor(Wizard& w, const std::string& text) {
    ControlSurface& s = w.surface();
    DialogSearch& search = w.search();
    search.results().clear();
    hideResults(s);
    if (text.find_first_not_of(" \t") == std::string::npos) {
        s.setText(id::SearchStatus, "");
        return;
    }
    const StartFile* start = appliedStartFile(w);
    if (!start) {
        s.setText(id::SearchStatus, searchNeedsStartFile);
        return;
    }
    const SearchIndex& index = search.indexFor(w.catalogue(), w.settings(), *start);
    // One more than the list shows tells whether there are more.
    std::vector<SearchResult> found = index.query(text, searchListLimit + 1);
    const bool more = found.size() > searchListLimit;
    if (more) found.resize(searchListLimit);
    if (found.empty()) {
        s.setText(id::SearchStatus, "No match for \"" + text + "\".");
        return;
    }
    for (const SearchResult& r : found)
        s.listAppendRow(id::SearchResults, searchRowCells(r));
    search.results() = std::move(found);
    s.show(id::SearchResults, true);
    const std::size_t n = search.results().size();
    s.setText(id::SearchStatus, more ? "The first " + std::to_string(n) + " matches; more words narrow them."
                                : n == 1 ? "1 match."
                                         : std::to_string(n) + " matches.");
}

void searchFilesChanged(Wizard& w) {
    w.search().forget();
    if (!w.attached()) return;
    hideResults(w.surface());
    w.surface().setText(id::SearchStatus, "");
    w.surface().startTimer(id::SearchIndexTimer, searchIndexDelay);
}

bool chooseSearchResult(Wizard& w, int row) {
    ControlSurface& s = w.surface();
    DialogSearch& search = w.search();
    if (row < 0 || row >= static_cast<int>(search.results().size())) return false;
    // The pages would change under a child manager that is still answering.
    if (w.childLink().waiting) {
        s.setText(id::SearchStatus, "Waiting for the other manager to answer.");
        return false;
    }
    const SearchResult chosen = search.results()[static_cast<std::size_t>(row)];
    search.results().clear();
    hideResults(s);

    WizardState& st = w.state();
    // The names the lists preselect.
    st.selection.section = chosen.section;
    st.selection.setting = chosen.setting;
    // The user would empty the match boxes to see every item.
    s.setText(id::SectionMatchInput, "");
    s.setText(id::SettingMatchInput, "");
    PageRoad road = roadTo(chosen);
    road.category = categoryOfResult(w.catalogue(), chosen);
    followRoad(w, road);

    std::string item = "[" + chosen.section + "]";
    if (!chosen.setting.empty()) item += " " + chosen.setting;
    bool reached = false;
    if (chosen.action == ActionCode::AddVNSect) {
        // The user types the new name; it ends with the fixed part, which
        // the field starts with.
        reached = st.currentPage == page::Section && st.selection.action == ActionCode::AddVNSect;
        if (reached) s.setText(id::NewSectionInput, chosen.section);
    } else {
        reached = sameNoCase(st.selection.section, chosen.section) &&
                  (chosen.setting.empty() || sameNoCase(st.selection.setting, chosen.setting));
    }
    const ActionInfo* action = actionInfo(chosen.action);
    const std::string what = action && action->label ? action->label : "Go to";
    s.setText(id::SearchStatus, reached ? what + ": " + item + "."
                                        : "Cannot reach " + item + ": the wizard stopped on the " +
                                              pageName(st.currentPage) + " page.");
    s.focus(actingControl(s, st));
    return true;
}

bool onSearchEvent(Wizard& w, const UiEvent& e) {
    ControlSurface& s = w.surface();
    const bool listed = !w.search().results().empty();
    switch (e.kind) {
    case UiEventKind::TimerElapsed:
        // The index is ready before the user types.
        if (e.id == id::SearchIndexTimer)
            if (const StartFile* start = appliedStartFile(w))
                w.search().indexFor(w.catalogue(), w.settings(), *start);
        return true;
    case UiEventKind::ButtonClicked:
        if (e.id != id::SearchShortcut) return true;
        s.focus(id::SearchInput);
        // What the field still holds is found again.
        if (!listed && !s.text(id::SearchInput).empty()) searchFor(w, s.text(id::SearchInput));
        return false;
    case UiEventKind::TextChanged:
        if (e.id == id::SearchInput) searchFor(w, s.text(id::SearchInput));
        return true;
    case UiEventKind::TextEnter: {
        if (e.id != id::SearchInput) return true;
        if (!listed) searchFor(w, s.text(id::SearchInput));
        const int selected = s.listSelectedRow(id::SearchResults);
        chooseSearchResult(w, selected >= 0 ? selected : 0);
        return false;
    }
    case UiEventKind::ListItemActivated:
        if (e.id == id::SearchResults) chooseSearchResult(w, e.row);
        return false;
    case UiEventKind::KeyPressed:
        if (e.text == "Escape") {
            // Nothing listed: Escape keeps its usual meaning.
            if (!listed) return true;
            w.search().results().clear();
            hideResults(s);
            s.setText(id::SearchStatus, "");
            s.focus(id::SearchInput);
            return false;
        }
        if (e.text == "Down" && e.id == id::SearchInput) {
            if (!listed) return true;
            s.focus(id::SearchResults);
            if (s.listSelectedRow(id::SearchResults) < 0) s.listSelectRow(id::SearchResults, 0);
            return false;
        }
        return true;
    default:
        return true;
    }
}

}  // namespace dudaz
