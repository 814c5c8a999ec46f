#pragma once
// Catalogue tests write a small catalogue text into a temporary folder, load
// it into their own Catalogue and read the log back.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/dclog.h"
#include "support/temp_tree.h"
#include "support/log_capture.h"
#include "catalogue/catalogue.h"

namespace dudaz::testing {

// Every catalogue text starts with a comment line: the first line of a file
// is never a section head.
class CatalogueTest : public ::testing::Test {
protected:
    /// Writes the text as the catalogue and loads it; the model is in cat.
    void load(const std::string& text, bool checkAlias = false) {
        const std::string path = dir.write("local_qlt_settings.ini", "; catalogue\n" + text);
        ASSERT_TRUE(loadCatalogue(cat, path));
        loadCatalogueModel(cat, checkAlias);
    }
    std::string name(const DCnamelist& list, int n) const { return list.getName(n).value_or("(none)"); }
    SectionInfo* section(const char* name, int category) const { return cat.findSection(name, category); }
    SettingInfo* setting(const SectionInfo* s, const char* name) const {
        return s ? s->settings.find(s->settingNames.getNumber(name)) : nullptr;
    }

    ::dudaz::testing::TempTree dir;
    LogCapture log;
    Catalogue cat;
};

}  // namespace dudaz::testing
