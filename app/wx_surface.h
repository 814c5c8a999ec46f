#pragma once
// The control surface over the dialog's real wx controls.
//
// Programmatic changes deliver no events to the wizard, with the two
// exceptions that the interface prescribes: selecting a list row that was not
// selected, and opening a row's editor, send the list's own "selection
// changed" and "start editing" events once, which the dialog forwards as
// usual. Every change that makes the toolkit send an event by itself
// (selecting a row or a tree item, moving the directory control) is made
// while the dialog drops events (EventGuard).
#include <map>
#include <memory>

#include <wx/bookctrl.h>
#include <wx/timer.h>

#include "app/control_map.h"
#include "wizard/control_surface.h"

namespace dudaz::app {

// What the surface needs from its dialog besides the controls.
class SurfaceOwner {
public:
    virtual ~SurfaceOwner() = default;
    virtual wxBookCtrlBase* book() const = 0;
    // Drops toolkit events while a programmatic change is made.
    virtual void holdEvents(bool hold) = 0;
    virtual void endDialog(int code) = 0;
};

class WxSurface final : public ControlSurface {
public:
    WxSurface(SurfaceOwner& owner, const ControlMap& controls);

    void setText(Ctl c, const std::string& text) override;
    std::string text(Ctl c) const override;
    void enable(Ctl c, bool on) override;
    bool isEnabled(Ctl c) const override;
    void show(Ctl c, bool on) override;
    bool isShown(Ctl c) const override;
    void setChecked(Ctl c, bool on) override;
    bool isChecked(Ctl c) const override;

    void choiceClear(Ctl c) override;
    void choiceAppend(Ctl c, const std::string& item) override;
    void choiceSelect(Ctl c, int index) override;
    int choiceSelection(Ctl c) const override;
    int choiceCount(Ctl c) const override;
    std::string choiceString(Ctl c, int index) const override;

    void listSetColumns(Ctl c, const std::vector<ListColumn>& columns) override;
    void listClear(Ctl c) override;
    int listAppendRow(Ctl c, const std::vector<std::string>& cells, std::optional<Rgb> colour) override;
    int listRowCount(Ctl c) const override;
    std::string listCellText(Ctl c, int row, int column) const override;
    void listSetCellText(Ctl c, int row, int column, const std::string& text) override;
    void listSetRowColour(Ctl c, int row, std::optional<Rgb> colour) override;
    void listSelectRow(Ctl c, int row) override;
    void listDeselect(Ctl c) override;
    int listSelectedRow(Ctl c) const override;
    void listEnsureVisible(Ctl c, int row) override;
    void listBeginLabelEdit(Ctl c, int row) override;
    void listSetRowMeaning(Ctl c, int row, const std::string& meaning) override;
    std::string listRowMeaning(Ctl c, int row) const override;
    Rgb listBackground(Ctl c) const override;

    void treeClear(Ctl c) override;
    TreeItem treeAddItem(Ctl c, TreeItem parent, const std::string& text, long data) override;
    void treeSelect(Ctl c, TreeItem item) override;
    void treeExpand(Ctl c, TreeItem item) override;
    std::optional<long> treeSelectedData(Ctl c) const override;

    void notebookSelect(int pageIndex) override;
    int notebookPage() const override;

    std::string dirPath() const override;
    std::string dirFilePath() const override;
    void dirSetPath(const std::string& path) override;
    void dirSetFilter(const std::string& filter) override;

    void setColour(Ctl c, Rgb colour) override;
    Rgb colour(Ctl c) const override;
    void setForeground(Ctl c, Rgb colour) override;

    void focus(Ctl c) override;
    void endModal(int code) override;
    void setViewLines(Ctl c, const std::vector<ViewLine>& lines) override;
    void startTimer(int timer, int milliseconds) override;
    void stopTimer(int timer) override;
    void setEventSink(EventSink sink) override { sink_ = std::move(sink); }
    const EventSink& eventSink() const { return sink_; }

    /// The control behind c; nullptr when there is none (or a shared id was
    /// given without its page).
    wxWindow* window(Ctl c) const;

private:
    template <class T>
    T* get(Ctl c) const {
        return dynamic_cast<T*>(window(c));
    }
    // Re-lays out the page of a control whose size may have changed.
    void relayout(wxWindow* control) const;

    SurfaceOwner& owner_;
    const ControlMap& controls_;
    EventSink sink_;
    // The one-shot timers by the wizard's identifiers.
    std::map<int, std::unique_ptr<wxTimer>> timers_;
};

}  // namespace dudaz::app
