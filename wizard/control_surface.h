#pragma once
// What the page logic may do with the main dialog's controls, without knowing
// the toolkit. The program implements it over the real wx controls (app/); the
// tests implement it with a recording fake (tests/support/fake_surface.h).
//
// Controls are addressed by their identifier (wizard/ids.h). The two shared
// identifiers, id::Status (10017) and id::Shared10199 (10199), mean nothing
// alone and must be given together with their page index: {id::Status,
// page::Start}. Every other identifier is unique and its page may be left out.
//
// Events. Two programmatic changes deliver an event to the wizard:
//
//   listSelectRow(list, row) on a row that is not already selected delivers
//   exactly one ListItemSelected event {list, page, row} to Wizard::onEvent,
//   synchronously, before listSelectRow returns. Selecting the row that is
//   already selected delivers nothing.
//
//   listBeginLabelEdit(list, row) delivers ListLabelEditBegun {list, page,
//   row} synchronously, as the toolkit's EditLabel does; when the user ends
//   the edit the dialog delivers ListLabelEditEnded.
//
// This is what the wxGTK report list does (a programmatic SetItemState
// selection sends the item-selected event), and the page logic relies on it:
// filling a list and selecting a row runs the row's describe step through the
// event. The fake does exactly the same.
//
// Every other programmatic change delivers no event at all: setText (the real
// surface uses ChangeValue, not SetValue), setChecked, choiceSelect,
// treeSelect, notebookSelect, setColour, listDeselect, listClear. The wizard
// calls the operation it needs itself instead of relying on a side effect.
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace dudaz {

// A control: its identifier and, for the shared identifiers, its page.
struct Ctl {
    int id = 0;
    int page = -1;                                     // -1: the page is implied by the identifier
    constexpr Ctl(int identifier) : id(identifier) {}  // NOLINT: implicit on purpose
    constexpr Ctl(int identifier, int pageIndex) : id(identifier), page(pageIndex) {}
};

// A colour as red, green and blue, each 0..255.
struct Rgb {
    int r = 0;
    int g = 0;
    int b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

// One column of a report list: its heading and width in pixels.
struct ListColumn {
    std::string heading;
    int width = -1;
};

// One line of a view of lines (the Finish page's diff): its text and what
// it is, which decides how the view draws it.
enum class ViewLineKind { Plain, FileHeader, HunkHeader, Context, Added, Removed, Note };
struct ViewLine {
    ViewLineKind kind = ViewLineKind::Plain;
    std::string text;
    friend bool operator==(const ViewLine&, const ViewLine&) = default;
};

// Opaque handle of a tree item; 0 is "no item".
using TreeItem = long;
constexpr TreeItem NoTreeItem = 0;

enum class UiEventKind {
    RadioSelected,
    ChoiceChanged,
    CheckClicked,
    ButtonClicked,
    TreeSelChanged,
    TreeItemActivated,
    TextChanged,
    TextEnter,
    ListItemSelected,
    ListItemActivated,
    ListLabelEditBegun,
    ListLabelEditEnded,
    ColourChanged,
    // A one-shot timer started with startTimer ran out (id: the timer's).
    TimerElapsed,
    // A key the dialog hands on from a control that asks for it instead of
    // its usual meaning (text: "Escape", "Down"); the search field and its
    // list do.
    KeyPressed,
};

// One control event, as the dialog hands it to Wizard::onEvent.
struct UiEvent {
    UiEventKind kind = UiEventKind::ButtonClicked;
    int id = 0;                  // control identifier (7000 for the directory tree)
    int page = -1;               // page of the control, when known
    int row = -1;                // list events: the row concerned
    std::string text;            // label edit ended: the label text typed; key pressed: the key
    bool checked = false;        // radio and check box events: state after the event
    bool editCancelled = false;  // label edit ended: the user cancelled the edit
};

inline UiEvent uiEvent(UiEventKind kind, int id, int page = -1, int row = -1) {
    UiEvent e;
    e.kind = kind;
    e.id = id;
    e.page = page;
    e.row = row;
    return e;
}

class ControlSurface {
public:
    virtual ~ControlSurface() = default;

    // Texts: labels, read-only texts, inputs, buttons. A control that has no
    // text answers "".
    virtual void setText(Ctl c, const std::string& text) = 0;
    virtual std::string text(Ctl c) const = 0;

    virtual void enable(Ctl c, bool on = true) = 0;
    virtual bool isEnabled(Ctl c) const = 0;
    virtual void show(Ctl c, bool on = true) = 0;
    virtual bool isShown(Ctl c) const = 0;

    // Radio buttons and check boxes. Checking a radio button unchecks the
    // others of its group (the real toolkit does; the fake knows the groups).
    virtual void setChecked(Ctl c, bool on) = 0;
    virtual bool isChecked(Ctl c) const = 0;

    // Choices (drop-down lists that cannot be edited).
    virtual void choiceClear(Ctl c) = 0;
    virtual void choiceAppend(Ctl c, const std::string& item) = 0;
    virtual void choiceSelect(Ctl c, int index) = 0;  // -1 selects nothing
    /// Returns -1 when nothing is selected.
    virtual int choiceSelection(Ctl c) const = 0;
    virtual int choiceCount(Ctl c) const = 0;
    /// Returns "" for an index out of range.
    virtual std::string choiceString(Ctl c, int index) const = 0;

    // Report lists. Rows keep their colour until changed; std::nullopt is
    // the list's default text colour.
    virtual void listSetColumns(Ctl c, const std::vector<ListColumn>& columns) = 0;
    virtual void listClear(Ctl c) = 0;  // rows only; the columns stay
    /// Returns the index of the new row, or -1 when the list cannot take it.
    virtual int listAppendRow(Ctl c, const std::vector<std::string>& cells,
                              std::optional<Rgb> colour = std::nullopt) = 0;
    virtual int listRowCount(Ctl c) const = 0;
    /// Returns "" for a row or column out of range.
    virtual std::string listCellText(Ctl c, int row, int column) const = 0;
    virtual void listSetCellText(Ctl c, int row, int column, const std::string& text) = 0;
    virtual void listSetRowColour(Ctl c, int row, std::optional<Rgb> colour) = 0;
    // See the header comment: delivers ListItemSelected when the row was not
    // selected already. A row out of range is ignored.
    virtual void listSelectRow(Ctl c, int row) = 0;
    virtual void listDeselect(Ctl c) = 0;
    /// Returns -1 when no row is selected.
    virtual int listSelectedRow(Ctl c) const = 0;
    virtual void listEnsureVisible(Ctl c, int row) = 0;
    // Opens the in-place editor on the row's first column, delivering
    // ListLabelEditBegun first (see the header comment). When the handler of
    // ListLabelEditEnded lets the event go on (and the edit was not
    // cancelled), the row's first cell takes the typed text.
    virtual void listBeginLabelEdit(Ctl c, int row) = 0;
    // What a row's colour means, in words, for those who cannot see the
    // colour: assistive technology reports it with the row ("invalid",
    // "not in the files", "variable name"). "" says nothing. The meaning
    // stays with the row until it is set again or the list is cleared.
    virtual void listSetRowMeaning(Ctl c, int row, const std::string& meaning) = 0;
    /// Returns "" for a row out of range or without a meaning.
    virtual std::string listRowMeaning(Ctl c, int row) const = 0;
    /// The colour the list draws its rows on (the theme's); row colours are
    /// chosen against it.
    virtual Rgb listBackground(Ctl c) const = 0;

    // The category tree. Items carry one number of the caller's choosing.
    virtual void treeClear(Ctl c) = 0;
    /// Returns the new item's handle; parent NoTreeItem adds the root.
    /// Returns NoTreeItem when the item cannot be added.
    virtual TreeItem treeAddItem(Ctl c, TreeItem parent, const std::string& text, long data) = 0;
    virtual void treeSelect(Ctl c, TreeItem item) = 0;
    virtual void treeExpand(Ctl c, TreeItem item) = 0;
    /// Returns std::nullopt when no item is selected.
    virtual std::optional<long> treeSelectedData(Ctl c) const = 0;

    // The notebook of the dialog.
    virtual void notebookSelect(int pageIndex) = 0;
    virtual int notebookPage() const = 0;

    // The Start page's directory control.
    /// The selected folder or file; "" when nothing is selected.
    virtual std::string dirPath() const = 0;
    /// The selected file's path; "" when a folder (or nothing) is selected.
    virtual std::string dirFilePath() const = 0;
    virtual void dirSetPath(const std::string& path) = 0;
    virtual void dirSetFilter(const std::string& filter) = 0;

    // Colour pickers (value) and texts (foreground colour).
    virtual void setColour(Ctl c, Rgb colour) = 0;
    /// Returns black for a control without a colour.
    virtual Rgb colour(Ctl c) const = 0;
    virtual void setForeground(Ctl c, Rgb colour) = 0;

    // Moves the keyboard focus to the control (delivers no event).
    virtual void focus(Ctl c) = 0;

    // Ends the dialog's modal loop with the code; the dialog then closes.
    virtual void endModal(int code) = 0;

    // A read-only view of lines (a multi-line text): its lines, each drawn
    // by its kind in colours the view chooses for its background (added and
    // removed lines stand out, hunk headers differ from both). text(c)
    // answers the lines joined by line feeds. A carriage return that ends a
    // line is not drawn (nor answered by the real view's text).
    virtual void setViewLines(Ctl c, const std::vector<ViewLine>& lines) = 0;
    // One-shot timers, known by an identifier of the caller's choosing:
    // `milliseconds` after the start the dialog delivers one TimerElapsed
    // event {timer} to the wizard, from its event loop, never during the
    // call. Starting a running timer starts it again; stopTimer cancels it.
    virtual void startTimer(int timer, int milliseconds) = 0;
    virtual void stopTimer(int timer) = 0;

    // Where a surface that produces events itself (the fake, above all)
    // delivers them. The wizard installs its onEvent here when attached; the
    // real dialog routes its toolkit events to the same entry point.
    using EventSink = std::function<bool(const UiEvent&)>;
    virtual void setEventSink(EventSink sink) = 0;
};

}  // namespace dudaz
