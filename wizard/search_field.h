#pragma once
// The dialog's search: a field above the notebook that finds any section or
// setting by the words typed (the catalogue's records of every category with
// files and what the files of the applied start file hold), a list of what it
// found, and the road from a chosen result to the page where the user acts
// on it, taken page by page as the command-line preselection takes it.
//
// The index is built once per start file, in a pause after the start file
// was applied (or at the first search, when that comes sooner); a keystroke
// after that only queries it. It is built again, the same way, when another
// start file is applied or after a change was written or undone.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "edit/search.h"
#include "wizard/preselection.h"

namespace dudaz {

class Catalogue;
class CategoryLoad;
class ControlSurface;
class Wizard;
struct ManagerSettings;
struct StartFile;
struct UiEvent;

/// The most results the list shows.
inline constexpr std::size_t searchListLimit = 50;

/// The pause, in milliseconds, after which the index is built once the
/// start file was applied or the files changed: the page the user goes to
/// is shown first.
inline constexpr int searchIndexDelay = 300;

/// The search's status line when no start file is applied.
inline constexpr const char* searchNeedsStartFile = "Choose a start file first.";

/// The search's index and the results the list shows; one per wizard.
class DialogSearch {
public:
    DialogSearch();
    ~DialogSearch();
    DialogSearch(const DialogSearch&) = delete;
    DialogSearch& operator=(const DialogSearch&) = delete;

    /// The index over the start file's chain, built when there is none for
    /// this start file yet.
    const SearchIndex& indexFor(const Catalogue& catalogue, const ManagerSettings& settings,
                                const StartFile& start);
    /// The files changed: the next search builds the index afresh.
    void forget();
    /// How many indexes were built so far.
    int builds() const { return builds_; }
    /// The results the list shows, row by row.
    std::vector<SearchResult>& results() { return results_; }
    const std::vector<SearchResult>& results() const { return results_; }

private:
    std::unique_ptr<SearchIndex> index_;
    std::vector<std::unique_ptr<CategoryLoad>> loads_;  // what the index points into
    std::string builtFor_;                              // the start file's path
    int builds_ = 0;
    std::vector<SearchResult> results_;
};

/// The texts of a result's row: category, section, setting ("" for a
/// section), purpose and where it is set now ("project.ini: 12pt", the file
/// alone for a section, "not set").
std::vector<std::string> searchRowCells(const SearchResult& result);

/// The road to a result: its category, the action that fits it, its section
/// and setting, and the file where it is set now for an edit. A new
/// variable-name section is named on the Section page: its road ends there.
PageRoad roadTo(const SearchResult& result);

/// Gives the results list its columns and hides it; part of the dialog's
/// initialisation.
void initSearchField(ControlSurface& surface);

/// The files, the start file or the catalogue changed under the index: it
/// goes with what the list shows, and is built afresh after a pause
/// (searchIndexDelay) or at the next search.
void searchFilesChanged(Wizard& w);

/// Handles an event of the search's controls or the Ctrl+F shortcut.
/// Returns whether the toolkit should go on with its own handling.
bool onSearchEvent(Wizard& w, const UiEvent& e);

/// Lists what the text finds (the field's text when it changed), or hides
/// the list for an empty text.
void searchFor(Wizard& w, const std::string& text);

/// Carries the wizard to the result on the row and moves the focus to the
/// control the user acts on there. Returns false when the row holds none.
bool chooseSearchResult(Wizard& w, int row);

}  // namespace dudaz
