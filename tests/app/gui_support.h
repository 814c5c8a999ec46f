#pragma once
// Shared set-up of the GUI tests: the toolkit started once per test program,
// and an installation tree (a copy of the sample installation, or a tiny one
// made by the test) named by tesselhome.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>

#include <wx/app.h>
#include <wx/init.h>
#include <wx/log.h>
#include <wx/utils.h>

#include "app/config_mgr_app.h"

namespace dudaz::testing {

namespace fs = std::filesystem;

// Starts wx for the whole program and takes it down at the end. Without a
// display every GUI test is skipped with a message rather than failing.
class WxEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        static char name[] = "dudaz_gui_test";
        static char* argv[] = {name, nullptr};
        int argc = 1;
        wxApp::SetInstance(new wxApp);  // wx owns the application object
        started_ = wxEntryStart(argc, argv);
        if (!started_) return;
        app::registerImageHandlers();
        // No message boxes in tests: they would wait for a click forever.
        // Log lines go to stderr; a failed wx assertion fails the test.
        delete wxLog::SetActiveTarget(new wxLogStderr);
        wxSetAssertHandler([](const wxString& file, int line, const wxString& func,
                              const wxString& cond, const wxString& msg) {
            ADD_FAILURE_AT(file.utf8_string().c_str(), line)
                << "wx assertion " << cond.utf8_string() << " in " << func.utf8_string() << ": "
                << msg.utf8_string();
        });
    }
    void TearDown() override {
        if (started_) wxEntryCleanup();
    }
    static bool started() { return started_; }

private:
    static inline bool started_ = false;
};

inline ::testing::Environment* const wxEnvironment =
    ::testing::AddGlobalTestEnvironment(new WxEnvironment);

#define REQUIRE_DISPLAY()                                                          \
    do {                                                                           \
        if (!::dudaz::testing::WxEnvironment::started())                           \
            GTEST_SKIP() << "no display: run under xvfb-run (scripts/test.sh)";    \
    } while (0)

// Lets the toolkit handle what is pending (painting, sizing, idle events).
inline void pump(int rounds = 5) {
    for (int i = 0; i < rounds; ++i) {
        wxYield();
        wxMilliSleep(10);
    }
}

// A temporary folder removed with its contents at the end of the test.
class TempTree {
public:
    TempTree() {
        std::random_device rd;
        path_ = fs::temp_directory_path() / ("dudaz-app-" + std::to_string(rd()));
        fs::create_directories(path_);
    }
    ~TempTree() {
        std::error_code ignored;
        fs::remove_all(path_, ignored);
    }
    TempTree(const TempTree&) = delete;
    TempTree& operator=(const TempTree&) = delete;

    const fs::path& path() const { return path_; }

    void write(const std::string& relative, const std::string& text) const {
        fs::path file = path_ / relative;
        fs::create_directories(file.parent_path());
        std::ofstream(file, std::ios::binary) << text;
    }
    std::string read(const std::string& relative) const {
        std::ifstream in(path_ / relative, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    // A copy of the sample installation, so that nothing the dialog writes
    // lands in the repository.
    bool copySample() const {
        const fs::path sample = fs::path(DUDAZ_SOURCE_DIR) / "sample";
        if (!fs::exists(sample / "qlt")) return false;
        fs::copy(sample / "qlt", path_ / "qlt", fs::copy_options::recursive);
        return true;
    }
    void useAsInstallation() const { ::setenv("tesselhome", path_.c_str(), 1); }

private:
    fs::path path_;
};

}  // namespace dudaz::testing
