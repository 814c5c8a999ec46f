#pragma once
// The wx headers every file of this folder needs; precompiled once.
#include <wx/wx.h>
#include <wx/propdlg.h>
#include <wx/listctrl.h>
#include <wx/treectrl.h>
#include <wx/dataview.h>
#include <wx/dirctrl.h>
#include <wx/clrpicker.h>
#include <wx/statline.h>
#include <wx/cmdline.h>
