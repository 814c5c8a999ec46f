#include "app/keyboard_access.h"

#include <functional>

#include <wx/checkbox.h>
#include <wx/clrpicker.h>
#include <wx/control.h>
#include <wx/dataview.h>
#include <wx/dirctrl.h>
#include <wx/radiobut.h>
#include <wx/window.h>

#ifdef __WXGTK__
#include <gtk/gtk.h>
#endif

#include "wizard/access_keys.h"
#include "wizard/ids.h"

namespace dudaz::app {
namespace {

std::string utf8(const wxString& s) { return std::string(s.utf8_str()); }

// The window that takes the focus for a field: the button of a colour
// picker, the tree of the directory control.
wxWindow* focusWindow(wxWindow* field) {
    if (auto* picker = dynamic_cast<wxPickerBase*>(field))
        if (wxControl* inner = picker->GetPickerCtrl()) return inner;
    if (auto* dir = dynamic_cast<wxGenericDirCtrl*>(field))
        if (wxWindow* tree = dir->GetTreeCtrl()) return tree;
    return field;
}

#ifdef __WXGTK__
// The GTK widgets assistive technology sees for a field: the outer widget
// and, where it differs, the one inside that has the focus (the text view
// of a multi-line text, the tree view of a data-view list).
void forEachWidget(wxWindow* field, const std::function<void(GtkWidget*)>& each) {
    wxWindow* target = focusWindow(field);
    GtkWidget* outer = static_cast<GtkWidget*>(target->GetHandle());
    GtkWidget* inner = target->GetConnectWidget();
#if wxUSE_DATAVIEWCTRL
    if (auto* view = dynamic_cast<wxDataViewCtrl*>(target)) inner = view->GtkGetTreeView();
#endif
    if (outer) each(outer);
    if (inner && inner != outer) each(inner);
}

GtkWidget* innerWidget(wxWindow* field) {
    GtkWidget* found = nullptr;
    forEachWidget(field, [&](GtkWidget* w) { found = w; });
    return found;
}

void nameField(wxWindow* field, const std::string& name) {
    forEachWidget(field, [&](GtkWidget* w) {
        if (AtkObject* accessible = gtk_widget_get_accessible(w))
            atk_object_set_name(accessible, name.c_str());
    });
}

// A label's access key reaches its field here: the field's window takes
// the focus the way wx gives it (a list's rows, a tree), which GTK alone
// cannot do for the windows wx draws itself.
gboolean focusOnMnemonic(GtkWidget*, gboolean, gpointer window) {
    static_cast<wxWindow*>(window)->SetFocus();
    return TRUE;
}

void linkLabel(wxWindow* label, wxWindow* field) {
    GtkWidget* labelWidget = static_cast<GtkWidget*>(label->GetHandle());
    GtkWidget* target = innerWidget(field);
    if (!labelWidget || !GTK_IS_LABEL(labelWidget) || !target) return;
    // The label's access key moves the focus to the field, and the field
    // reports the label as what labels it.
    gtk_label_set_mnemonic_widget(GTK_LABEL(labelWidget), target);
    // On every widget of the field: the toolkit may hand the access key to
    // the frame around a list's rows.
    forEachWidget(field, [&](GtkWidget* w) {
        g_signal_connect(w, "mnemonic-activate", G_CALLBACK(focusOnMnemonic), focusWindow(field));
    });
}

// GTK's spelling of a text with an access key: "_" before the key, "__"
// for an underscore of the text itself.
std::string gtkMnemonicText(const std::string& marked) {
    std::string out;
    for (std::size_t i = 0; i < marked.size(); ++i) {
        const char c = marked[i];
        if (c == '&' && i + 1 < marked.size()) {
            ++i;
            if (marked[i] != '&') out += '_';
            out += marked[i];
        } else if (c == '_') {
            out += "__";
        } else {
            out += c;
        }
    }
    return out;
}

// Radio buttons and check boxes show their text without its access key;
// their label is given it here, for the button itself.
void markButtonLabel(wxControl* control, const std::string& marked) {
    if (!dynamic_cast<wxRadioButton*>(control) && !dynamic_cast<wxCheckBox*>(control)) return;
    GtkWidget* button = static_cast<GtkWidget*>(control->GetHandle());
    if (!button || !GTK_IS_BIN(button)) return;
    GtkWidget* label = gtk_bin_get_child(GTK_BIN(button));
    if (!label || !GTK_IS_LABEL(label)) return;
    gtk_label_set_text_with_mnemonic(GTK_LABEL(label), gtkMnemonicText(marked).c_str());
    gtk_label_set_mnemonic_widget(GTK_LABEL(label), button);
}
#else
void nameField(wxWindow* field, const std::string& name) {
    focusWindow(field)->SetName(wxString::FromUTF8(name));
}
void linkLabel(wxWindow*, wxWindow*) {}
void markButtonLabel(wxControl*, const std::string&) {}
#endif

// Shows the text with its access key ("&" before the letter).
void showMarked(wxControl* control, const std::string& marked) {
    control->SetLabel(wxString::FromUTF8(marked));
    markButtonLabel(control, marked);
}

// Counts the focus moves asked for: a deferred move to an arrived page is
// dropped when the page logic put the focus somewhere itself meanwhile.
unsigned focusRequests = 0;

}  // namespace

void applyKeyboardAccess(const ControlMap& controls) { applyKeyboardAccess(controls, 0, page::Count - 1); }

void applyKeyboardAccess(const ControlMap& controls, int firstPage, int lastPage) {
    auto on = [&](int page) { return page >= firstPage && page <= lastPage; };
    for (const AccessKey& key : accessKeys())
        if (auto* control = on(key.page) ? controls.get<wxControl>(key.page, key.control) : nullptr)
            showMarked(control, withAccessKey(utf8(control->GetLabelText()), key.letter));
    for (const LabelLink& link : labelLinks()) {
        if (!on(link.page)) continue;
        auto* label = controls.get<wxControl>(link.page, link.label);
        wxWindow* field = controls.find(link.page, link.field);
        if (!label || !field) continue;
        linkLabel(label, field);
        nameField(field, nameFromLabel(utf8(label->GetLabelText())));
    }
    for (const FieldName& named : fieldNames())
        if (wxWindow* field = on(named.page) ? controls.find(named.page, named.field) : nullptr)
            nameField(field, named.name);
}

void focusArrivedPage(const ControlMap& controls, int page, wxWindow* focusedBefore) {
    constexpr int panels[page::Count] = {id::StartPanel,   id::CategoryPanel,    id::ActionPanel,
                                         id::SectionPanel, id::SettingPanel,     id::IniFilePanel,
                                         id::FinishPanel,  id::PreferencesPanel, id::HistoryPanel};
    if (page < 0 || page >= page::Count) return;
    wxWindow* panel = controls.find(page, panels[page]);
    if (!panel) return;
    // The focus stays where it is when it is on the page already.
    for (wxWindow* w = focusedBefore; w; w = w->GetParent())
        if (w == panel) return;
    // Where the user acts: the page's list when it shows, else the first
    // control of the page. Done once the page is shown: the toolkit moves
    // the focus into a page it shows by itself, to the first control.
    const int lists[][2] = {{page::Section, id::SectionList},
                            {page::Setting, id::SettingList},
                            {page::IniFile, id::IniList},
                            {page::Finish, id::FinishList},
                            {page::History, id::HistoryList}};
    wxWindow* list = nullptr;
    for (const auto& [listPage, listId] : lists)
        if (listPage == page) list = controls.find(page, listId);
    const unsigned request = ++focusRequests;
    panel->CallAfter([panel, list, request] {
        if (request != focusRequests || !panel->IsShownOnScreen()) return;
        if (list && list->IsShown() && list->IsEnabled())
            focusWindow(list)->SetFocus();
        else
            panel->SetFocus();
    });
}

void focusPlacedByPageLogic() { ++focusRequests; }

void setLabelKeepingAccessKey(wxControl* control, int page, int id, const std::string& text) {
    if (const char key = accessKeyOf(page, id))
        showMarked(control, withAccessKey(text, key));
    else
        control->SetLabelText(wxString::FromUTF8(text));
}

}  // namespace dudaz::app
