// The dialog's access keys, the labels that name its fields and the names of
// fields without a label, checked against the controls' texts as the dialog
// starts (the fake surface holds them).
#include "wizard/access_keys.h"

#include <gtest/gtest.h>

#include <map>
#include <set>
#include <utility>

#include "support/fake_surface.h"
#include "wizard/ids.h"

namespace dudaz::testing {
namespace {

char lowerOf(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool sharedId(int control) { return control == id::Status || control == id::Shared10199; }

// The control lies on the page the table gives it, as far as the fake knows
// the pages of controls (labels it does not place; the dialog test checks
// those against the real pages).
bool onPage(int control, int page) {
    const int known = FakeSurface::pageOfId(control);
    return sharedId(control) || known == -1 || known == page;
}

TEST(AccessKeys, NoPageUsesALetterTwiceAndEachLetterIsInItsText) {
    const FakeSurface dialog;
    std::map<std::pair<int, char>, int> used;
    for (const AccessKey& k : accessKeys()) {
        EXPECT_TRUE(onPage(k.control, k.page)) << k.control << " is not on page " << k.page;
        EXPECT_TRUE(std::isalnum(static_cast<unsigned char>(k.letter))) << k.control;
        const auto [at, fresh] = used.emplace(std::pair{k.page, lowerOf(k.letter)}, k.control);
        EXPECT_TRUE(fresh) << "page " << k.page << ": '" << k.letter << "' on " << k.control << " and "
                           << at->second;
        const std::string text = dialog.text({k.control, k.page});
        ASSERT_FALSE(text.empty()) << k.control;
        bool found = false;
        for (char c : text)
            found = found || lowerOf(c) == lowerOf(k.letter);
        EXPECT_TRUE(found) << "'" << k.letter << "' is not in \"" << text << "\"";
        EXPECT_EQ(accessKeyOf(k.page, k.control), k.letter);
    }
    // Every button the user presses to go on has a key.
    for (auto [page, button] : {std::pair{page::Start, id::ApplyFileButton},
                                {page::Category, id::ApplySelectionsButton},
                                {page::Action, id::ApplyActionButton},
                                {page::Section, id::ApplySectionButton},
                                {page::Setting, id::ApplySettingButton},
                                {page::IniFile, id::ApplyIniFileButton},
                                {page::Finish, id::FinishActionButton}})
        EXPECT_NE(accessKeyOf(page, button), 0) << button;
    // So does every action.
    for (const id::ActionRadio& radio : id::ActionRadios)
        EXPECT_NE(accessKeyOf(page::Action, radio.id), 0) << radio.id;
    // A shared identifier has its key on its own page only.
    EXPECT_EQ(accessKeyOf(page::Section, id::SectionAliasCheck), 'd');
    EXPECT_EQ(accessKeyOf(page::Finish, id::FinishAddContentLabel), 0);
    EXPECT_EQ(accessKeyOf(page::Start, id::StartStatus), 0);
}

TEST(LabelLinks, EachFieldIsNamedOnceByALabelOnItsPageOrByAName) {
    const FakeSurface dialog;
    std::set<std::pair<int, int>> named;
    for (const LabelLink& l : labelLinks()) {
        EXPECT_TRUE(onPage(l.label, l.page)) << l.label;
        EXPECT_TRUE(onPage(l.field, l.page)) << l.field;
        EXPECT_FALSE(nameFromLabel(dialog.text({l.label, l.page})).empty()) << l.label;
        EXPECT_TRUE(named.emplace(l.page, l.field).second) << "field " << l.field << " named twice";
    }
    for (const FieldName& f : fieldNames()) {
        EXPECT_TRUE(onPage(f.field, f.page)) << f.field;
        EXPECT_FALSE(std::string(f.name).empty()) << f.field;
        EXPECT_TRUE(named.emplace(f.page, f.field).second) << "field " << f.field << " named twice";
    }
    // The fields a user types into or picks from on the way from Start to
    // Finish are all named.
    for (auto [page, field] : {std::pair{page::Start, id::ProjectChoice},
                               {page::Start, id::DirTree},
                               {page::Category, id::TypeChoice},
                               {page::Category, id::CategoryTree},
                               {page::Category, id::SectionMatchInput},
                               {page::Category, id::SettingMatchInput},
                               {page::Section, id::SectionList},
                               {page::Section, id::NewSectionInput},
                               {page::Setting, id::SettingList},
                               {page::Setting, id::NewSettingInput},
                               {page::IniFile, id::IniList},
                               {page::Finish, id::FinishList},
                               {page::Finish, id::NewValueInput},
                               {page::Finish, id::SectionContentInput},
                               {page::Preferences, id::UserNameInput},
                               {page::History, id::HistoryList}})
        EXPECT_TRUE(named.count({page, field})) << "field " << field << " has no name";
}

struct KeyCase {
    const char* text;
    char letter;
    const char* expected;
};

TEST(WithAccessKey, MarksTheFirstOccurrenceInEitherCaseAndDoublesAmpersands) {
    const KeyCase cases[] = {
        {"Apply file", 'a', "&Apply file"},
        {"Selected category: ", 'y', "Selected categor&y: "},
        {"Move down", 'W', "Move do&wn"},
        {"Save & close", 'c', "Save && &close"},
        {"Redo", 'x', "Redo"},
        {"Fish & chips", 0, "Fish && chips"},
        {"", 'a', ""},
    };
    for (const KeyCase& c : cases)
        EXPECT_EQ(withAccessKey(c.text, c.letter), c.expected) << c.text;
}

TEST(NameFromLabel, DropsBlanksBreaksAndTheColon) {
    const std::pair<const char*, const char*> cases[] = {
        {"Current value: ", "Current value"},
        {" Available fixed-name sections:", "Available fixed-name sections"},
        {"New name:       ", "New name"},
        {"Selected  start file is: ", "Selected start file is"},
        {"Use this color for system-file values in the ini-file panel:\n",
         "Use this color for system-file values in the ini-file panel"},
        {"Apply", "Apply"},
        {"  ", ""},
    };
    for (const auto& [label, name] : cases)
        EXPECT_EQ(nameFromLabel(label), name) << label;
}

}  // namespace
}  // namespace dudaz::testing
