#pragma once
#include <wx/icon.h>

namespace dudaz::app {

// The dialog's window icon, drawn here so that nothing is loaded from disk.
wxIcon appIcon();

}  // namespace dudaz::app
