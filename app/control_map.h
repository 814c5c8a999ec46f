#pragma once
// The dialog's references to its controls, keyed by page and identifier: the
// identifiers 10017 and 10199 name different controls on different pages.
#include <functional>
#include <map>
#include <utility>

class wxWindow;

namespace dudaz::app {

class ControlMap {
public:
    /// Records a control; a second control with the same page and id replaces the first.
    void add(int page, int id, wxWindow* control) {
        controls_[{page, id}] = control;
        pages_[control] = page;
        byId_.emplace(id, control);  // the first control of an id is kept
    }

    /// The control of an id that only one page uses; nullptr when no control has it.
    wxWindow* find(int id) const {
        auto it = byId_.find(id);
        if (it == byId_.end() && completed()) it = byId_.find(id);
        return it == byId_.end() ? nullptr : it->second;
    }

    /// Returns nullptr when no control of that id was created on that page.
    wxWindow* find(int page, int id) const {
        auto it = controls_.find({page, id});
        if (it == controls_.end() && completed()) it = controls_.find({page, id});
        return it == controls_.end() ? nullptr : it->second;
    }

    /// Some pages are built later (their controls are missing until then):
    /// the first look-up that finds nothing, and size(), call `build` first.
    /// It is called once at most; building the pages otherwise calls
    /// buildingNow() before.
    void buildOnFirstMiss(std::function<void()> build) { build_ = std::move(build); }
    void buildingNow() { build_ = nullptr; }
    bool pagesPending() const { return static_cast<bool>(build_); }

    /// Returns nullptr when the control is missing or is not a T.
    template <class T>
    T* get(int page, int id) const {
        return dynamic_cast<T*>(find(page, id));
    }

    /// Returns -1 when the window is not one of the recorded controls.
    int pageOf(const wxWindow* control) const {
        auto it = pages_.find(control);
        return it == pages_.end() ? -1 : it->second;
    }

    std::size_t size() const {
        completed();
        return controls_.size();
    }

private:
    // Builds the pages still to come; whether it did.
    bool completed() const {
        if (!build_) return false;
        std::function<void()> build = std::move(build_);
        build_ = nullptr;
        build();
        return true;
    }

    mutable std::function<void()> build_;
    // Not owning: every control belongs to its page panel.
    std::map<std::pair<int, int>, wxWindow*> controls_;
    std::map<const wxWindow*, int> pages_;
    std::map<int, wxWindow*> byId_;
};

}  // namespace dudaz::app
