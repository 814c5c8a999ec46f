#pragma once
// Catalogue tests write a small catalogue text into a temporary folder, load
// it into their own Catalogue and read the log back.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "base/dclog.h"
#include "base/test_files.h"
#include "catalogue/catalogue.h"

namespace dudaz::test {

class LogCapture {
public:
    LogCapture() {
        resetLogState();
        openLog(LogSettings{true, dir_.file("log.txt")});
    }
    ~LogCapture() {
        closeLog();
        resetLogState();
    }
    /// Message and continuation lines, without time stamps and the start line.
    std::vector<std::string> lines() const {
        std::vector<std::string> out;
        std::istringstream in(TempDir::read(dir_.file("log.txt")));
        std::string line;
        while (std::getline(in, line)) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.size() < 4 || line.rfind("I1: Starting log", 0) == 0) continue;
            if (line[2] == ':' || line.rfind("    ", 0) == 0) out.push_back(line);
        }
        return out;
    }
    bool has(const std::string& line) const {
        for (const std::string& l : lines())
            if (l == line) return true;
        return false;
    }
    std::size_t countOf(const std::string& line) const {
        std::size_t n = 0;
        for (const std::string& l : lines()) n += l == line;
        return n;
    }

private:
    TempDir dir_;
};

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

    TempDir dir;
    LogCapture log;
    Catalogue cat;
};

}  // namespace dudaz::test
