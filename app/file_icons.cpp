#include "app/file_icons.h"

#include <wx/defs.h>
#include <wx/dirctrl.h>
#include <wx/mimetype.h>

#if defined(__WXGTK__) && wxUSE_MIMETYPE
#include <wx/gtk/mimetype.h>
#endif

namespace dudaz::app {

#if defined(__WXGTK__) && wxUSE_MIMETYPE

namespace {

// The toolkit's MIME types, which count as read (and hold nothing) while the
// icon table is made: its question about executables then finds nothing, and
// the first question after reads the database.
class DeferredMimeTypes : public wxGTKMimeTypesManagerImpl {
public:
    void hold() {
        if (m_initialized) return;
        m_initialized = true;
        held_ = true;
    }
    void release() {
        if (!held_) return;
        m_initialized = false;
        held_ = false;
    }

private:
    bool held_ = false;
};

// Makes the MIME types above, held when they are made for the icon table.
class DeferredMimeFactory : public wxGTKMimeTypesManagerFactory {
public:
    wxMimeTypesManagerImpl* CreateMimeTypesManagerImpl() override {
        auto* types = new DeferredMimeTypes;
        if (holding) {
            types->hold();
            held = types;
        }
        return types;
    }
    static inline bool holding = false;
    static inline DeferredMimeTypes* held = nullptr;
};

}  // namespace

void prepareFileIcons() {
    static bool prepared = false;
    if (prepared || !wxTheFileIconsTable) return;
    prepared = true;
    // The MIME types are made at their first use, from now on by the factory
    // above; when something used them before, the table is made as usual.
    wxMimeTypesManagerFactory::Set(new DeferredMimeFactory);
    DeferredMimeFactory::holding = true;
    wxTheFileIconsTable->GetSmallImageList();
    DeferredMimeFactory::holding = false;
    if (DeferredMimeFactory::held) DeferredMimeFactory::held->release();
    DeferredMimeFactory::held = nullptr;
}

#else

void prepareFileIcons() {}

#endif

}  // namespace dudaz::app
