#pragma once
// The number a category tree item carries for the page logic.
#include <wx/treebase.h>

namespace dudaz::app {

class MyTreeItemData : public wxTreeItemData {
public:
    explicit MyTreeItemData(long value) : value_(value) {}
    long value() const { return value_; }

private:
    long value_;
};

}  // namespace dudaz::app
