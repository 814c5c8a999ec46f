#pragma once
// Makes the built pages usable without a pointer and without sight: the
// access keys of buttons and labels, each label tied to the field it names
// (its access key moves the focus there, and assistive technology reads it
// as the field's name), and names for the fields without a label.
#include <string>

#include "app/control_map.h"

class wxControl;
class wxWindow;

namespace dudaz::app {

/// Applies the dialog's access keys, label links and field names to the
/// controls of every page. Called once, when the pages are built.
void applyKeyboardAccess(const ControlMap& controls);
/// The same for the pages firstPage to lastPage only: once for each page,
/// when its controls are built.
void applyKeyboardAccess(const ControlMap& controls, int firstPage, int lastPage);

/// After the dialog turned to a page: when the keyboard focus was not on
/// that page before (focusedBefore, nullptr for nowhere), it goes to where the user acts there (the page's list when it
/// shows, otherwise the page's first control), so that keys never go to a
/// page no longer shown.
void focusArrivedPage(const ControlMap& controls, int page, wxWindow* focusedBefore);

/// The page logic moved the focus itself: a move to an arrived page that is
/// still to come is dropped.
void focusPlacedByPageLogic();

/// Sets a control's text as it is (an '&' in it shown as it is), keeping
/// the control's access key, if it has one, on the same letter.
void setLabelKeepingAccessKey(wxControl* control, int page, int id, const std::string& text);

}  // namespace dudaz::app
