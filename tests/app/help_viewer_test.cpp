// The help book viewer: a missing book, and a real book written by the test.
#include <gtest/gtest.h>

#include <wx/html/helpctrl.h>
#include <wx/html/helpfrm.h>
#include <wx/wfstream.h>
#include <wx/zipstrm.h>

#include "app/html_help_viewer.h"
#include "gui_support.h"

namespace dudaz::testing {
namespace {

// A help book as wx reads it: a zip with a project file, contents and pages.
void writeBook(const std::string& path) {
    wxFFileOutputStream file(wxString::FromUTF8(path));
    wxZipOutputStream zip(file);
    auto add = [&zip](const char* name, const char* text) {
        zip.PutNextEntry(name);
        zip.Write(text, strlen(text));
    };
    add("guide.hhp",
        "[OPTIONS]\nContents file=guide.hhc\nIndex file=guide.hhk\nTitle=Guide\n"
        "Default topic=start.htm\n\n[FILES]\nstart.htm\ncolors.htm\n");
    add("guide.hhc",
        "<html><body><ul>"
        "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Start\">"
        "<param name=\"Local\" value=\"start.htm\"></object>"
        "<li><object type=\"text/sitemap\"><param name=\"Name\" value=\"Colours\">"
        "<param name=\"Local\" value=\"colors.htm\"></object>"
        "</ul></body></html>");
    add("guide.hhk", "<html><body><ul></ul></body></html>");
    add("start.htm", "<html><body><h1>Start</h1></body></html>");
    add("colors.htm", "<html><body><h1>Colours</h1></body></html>");
    zip.Close();
}

TEST(HtmlHelpViewer, AMissingBookShowsNothing) {
    REQUIRE_DISPLAY();
    TempTree tree;
    app::HtmlHelpViewer viewer;
    EXPECT_FALSE(viewer.showTopic((tree.root() / "missing.htb").string(), "start.htm"));
}

TEST(HtmlHelpViewer, ATopicOfABookOpensTheHelpWindow) {
    REQUIRE_DISPLAY();
    TempTree tree;
    const std::string book = (tree.root() / "guide.htb").string();
    writeBook(book);
    app::HtmlHelpViewer viewer;
    EXPECT_TRUE(viewer.showTopic(book, "colors.htm"));
    pump();
    // The help frame is a top-level window of its own.
    bool found = false;
    for (wxWindow* w : wxTopLevelWindows)
        if (dynamic_cast<wxHtmlHelpFrame*>(w)) found = w->IsShown();
    EXPECT_TRUE(found);
    // A second topic of the same book reuses it.
    EXPECT_TRUE(viewer.showTopic(book, "start.htm"));
}

}  // namespace
}  // namespace dudaz::testing
