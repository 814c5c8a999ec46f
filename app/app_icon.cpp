#include "app/app_icon.h"

#include <wx/bitmap.h>
#include <wx/image.h>

namespace dudaz::app {

namespace {

// A sheet of paper with a blue "Q": the converters' letter.
const char* const kIcon[] = {
    "16 16 4 1",        "  c None",         ". c #404040",      "x c #FFFFFF",      "o c #1F4E9E",
    " ............   ", " .xxxxxxxxxx..  ", " .xxxxxxxxxx.x. ", " .xxxooooxxx....", " .xxooxxooxxxxx.",
    " .xooxxxxooxxxx.", " .xooxxxxooxxxx.", " .xooxxxxooxxxx.", " .xooxxxxooxxxx.", " .xooxxooooxxxx.",
    " .xxooxxoooxxxx.", " .xxxoooooooxxx.", " .xxxxxxxxxooxx.", " .xxxxxxxxxxxxx.", " .xxxxxxxxxxxxx.",
    " ...............",
};

}  // namespace

wxIcon appIcon() {
    wxIcon icon;
    icon.CopyFromBitmap(wxBitmap(kIcon));
    return icon;
}

}  // namespace dudaz::app
