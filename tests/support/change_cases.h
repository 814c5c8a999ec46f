#pragma once
// One table of changes, one per kind of change at least, on one small
// installation: a catalogue, a start file and a chain of four ini files.
// Each case says what to choose and what every ini file holds afterwards, so
// that a test driving the wizard and a test running the command-line tool on
// the same tree check the same outcome.
//
//   TempTree tree{asInstallation};
//   writeChangeInstallation(tree, c);           // the files, with c's own setup
//   ... make the change ...
//   for (const auto& [path, text] : expectedFiles(c)) EXPECT_EQ(tree.read(path), text);
//
// A case names what it sets (designated initialisers); every other field
// keeps its default: no setting, new name, destination or setup, the prepared
// value and text, no move.
//
// The chain: project/start.ini ("start", the start file) -> project/b.ini
// ("b", shared by the projects) -> qlt/system/configs/c.ini ("c") ->
// qlt/system/configs/d.ini ("d"), both system files. Every file ends its
// lines with LF, so the lines the program writes do too. History comments
// are off.
#include <map>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "edit/actions.h"
#include "support/temp_tree.h"

namespace dudaz::testing::changes {

inline constexpr const char* kManagerSettingsPath = "qlt/local/manager/local_dudaz.ini";
inline constexpr const char* kCataloguePath = "qlt/local/manager/local_qlt_settings.ini";
inline constexpr const char* kProjectsPath = "qlt/system/projects.ini";
inline constexpr const char* kStartPath = "project/start.ini";
inline constexpr const char* kBPath = "project/b.ini";
inline constexpr const char* kCPath = "qlt/system/configs/c.ini";
inline constexpr const char* kDPath = "qlt/system/configs/d.ini";

inline constexpr const char* kManagerSettings = R"(; manager settings
[Logging]
UseLog=No
AddIniHistory=No
)";

// Configs only. Options has fixed keys, one of them an enumeration; Layout
// fixed keys only; Fonts variable keys; Both either kind; Spare is in no
// file; "Map" is the suffix of variable-name sections.
inline constexpr const char* kCatalogue = R"(; catalogue
[Categories]
Configs=1
[Scopes]
b=Shared by the projects
[SettingValues]
Text=Any text
YesNo=Yes or No
Name=A name
[EnumHelp]
EnumAlign=Alignment
[EnumAlign]
Left=Flush left
Center=Centred
Right=Flush right
[SectionHelp]
COptions=General options
CLayout=Page layout
CFonts=Font mapping
CBoth=Either kind of keys
CSpare=Never in a file
[SuffixHelp]
CMap=Maps of any kind
[VKSections]
CFonts=Name Text
CBoth=Name Text
[VKSuffixes]
CMap=Name Text
[COptionsSet]
Split=YesNo No
Encoding=Text ASCII
Align=E:Align Left
[COptionsHelp]
Split=Split files
Encoding=Encoding of the output
Align=Alignment of the text
[CLayoutSet]
Width=Text 10
Height=Text 20
Margin=Text 1
[CLayoutHelp]
Width=Page width
Height=Page height
Margin=Page margin
[CBothSet]
Fixed=Text
[CBothHelp]
Fixed=A fixed key
[CSpareSet]
Spare=Text one
[CSpareHelp]
Spare=Spare key
)";

inline constexpr const char* kStart = R"(; A
[Templates]
Configs=b.ini
[Options]
Split=Yes
[Fonts]
Arial=sans-serif
[ParaMap]
Body=p
)";

inline constexpr const char* kB = R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Right
Split=No
[Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)";

inline constexpr const char* kC = R"(; C
[Templates]
Configs=d.ini
[Options]
Encoding=latin1
Split=No
)";

inline constexpr const char* kD = R"(; D
[Fonts]
Courier=monospace
)";

/// A file below the installation root and its whole text.
struct FileText {
    std::string path;
    std::string text;
};

/// The path of a chain file from its ini name as the .ini File page shows it.
inline std::string iniPath(std::string_view iniName) {
    if (iniName == "start") return kStartPath;
    if (iniName == "b") return kBPath;
    if (iniName == "c") return kCPath;
    if (iniName == "d") return kDPath;
    return {};
}

struct ChangeCase {
    const char* name = "";  // a test name
    ActionCode action{};
    // The section as the Section list shows it (";Spare" for a deleted one);
    // for AddVNSect the new section's name, typed into the new-section box.
    const char* section = "";
    // The setting as the Setting list shows it (";Times" for a deleted one);
    // for AddVKSet and AddBKSet the new key, typed into the new-setting box.
    // "" for section actions.
    const char* setting = "";
    const char* newName = "";  // the new name of a rename; "" otherwise
    // The value to write: a row of the Finish list when it has one with this
    // value, else typed into the value editor. nullptr keeps the prepared value.
    const char* value = nullptr;
    // The section text for the content editor; nullptr keeps the prepared text.
    const char* content = nullptr;
    int moveBy = 0;                    // moves within a file: rows up (negative) or down
    const char* file = "";             // the ini name of the file to change, or the source
    const char* destination = "";      // the ini name of the destination; "" for none
    std::vector<FileText> setup{};     // files written over the installation's first
    std::vector<FileText> expected{};  // the changed files afterwards; the others stay
};

/// The command line's name of the case's action ("EditSet").
inline std::string actionName(const ChangeCase& c) {
    const ActionInfo* info = actionInfo(c.action);
    return info ? info->name : "";
}

inline const std::vector<ChangeCase>& changeCases() {
    static const std::vector<ChangeCase> cases = {
        {.name = "AddSectWithEditedContent",
         .action = ActionCode::AddSect,
         .section = "Spare",
         .content = "[Spare]\nSpare=two\n",
         .file = "start",
         .expected = {{kStartPath, std::string(kStart) + "\n[Spare]\nSpare=two\n"}}},
        {.name = "AddVNSectAsPrepared",
         .action = ActionCode::AddVNSect,
         .section = "TableMap",
         .file = "start",
         .expected = {{kStartPath, std::string(kStart) + "\n[TableMap]\n"}}},
        {.name = "AddSetFromTheCatalogue",
         .action = ActionCode::AddSet,
         .section = "Layout",
         .setting = "Margin",
         .value = "2",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Right
Split=No
[Layout]
Width=5
Height=7
Margin=2
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "AddVKSetTyped",
         .action = ActionCode::AddVKSet,
         .section = "Fonts",
         .setting = "Verdana",
         .value = "sans",
         .file = "start",
         .expected = {{kStartPath, R"(; A
[Templates]
Configs=b.ini
[Options]
Split=Yes
[Fonts]
Arial=sans-serif
Verdana=sans
[ParaMap]
Body=p
)"}}},
        {.name = "AddBKSetTyped",
         .action = ActionCode::AddBKSet,
         .section = "Both",
         .setting = "Z",
         .value = "3",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Right
Split=No
[Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
Z=3
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "EditSect",
         .action = ActionCode::EditSect,
         .section = "Layout",
         .content = "[Layout]\nWidth=6\nHeight=7\n",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Right
Split=No
[Layout]
Width=6
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "EditSetFromTheEnumeration",
         .action = ActionCode::EditSet,
         .section = "Options",
         .setting = "Align",
         .value = "Center",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Center
Split=No
[Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "EditSetTyped",
         .action = ActionCode::EditSet,
         .section = "Options",
         .setting = "Encoding",
         .value = "UTF-16",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-16
Align=Right
Split=No
[Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "DelSect",
         .action = ActionCode::DelSect,
         .section = "Layout",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Right
Split=No
[;Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "DelSet",
         .action = ActionCode::DelSet,
         .section = "Options",
         .setting = "Encoding",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
;=Encoding=UTF-8
Align=Right
Split=No
[Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "RestSect",
         .action = ActionCode::RestSect,
         .section = ";Spare",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Right
Split=No
[Layout]
Width=5
Height=7
[Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "RestSet",
         .action = ActionCode::RestSet,
         .section = "Fonts",
         .setting = ";Times",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Right
Split=No
[Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
Times=serif
Courier=mono
)"}}},
        {.name = "RenSect",
         .action = ActionCode::RenSect,
         .section = "ParaMap",
         .newName = "CharMap",
         .file = "start",
         .expected = {{kStartPath, R"(; A
[Templates]
Configs=b.ini
[Options]
Split=Yes
[Fonts]
Arial=sans-serif
[CharMap]
Body=p
)"}}},
        {.name = "RenSet",
         .action = ActionCode::RenSet,
         .section = "Fonts",
         .setting = "Courier",
         .newName = "Mono",
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Right
Split=No
[Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Mono=mono
)"}}},
        {.name = "MovSectUp",
         .action = ActionCode::MovSect,
         .section = "Layout",
         .moveBy = -1,
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Layout]
Width=5
Height=7
[Options]
Encoding=UTF-8
Align=Right
Split=No
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "MovSetUpTwice",
         .action = ActionCode::MovSet,
         .section = "Options",
         .setting = "Split",
         .moveBy = -2,
         .file = "b",
         .expected = {{kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Split=No
Encoding=UTF-8
Align=Right
[Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "MovFSect",
         .action = ActionCode::MovFSect,
         .section = "Layout",
         .file = "b",
         .destination = "start",
         .expected = {{kStartPath, std::string(kStart) + "\n[Layout]\nWidth=5\nHeight=7\n"}, {kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
Encoding=UTF-8
Align=Right
Split=No
[;Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "MovFSet",
         .action = ActionCode::MovFSet,
         .section = "Options",
         .setting = "Encoding",
         .file = "b",
         .destination = "start",
         .expected = {{kStartPath, R"(; A
[Templates]
Configs=b.ini
[Options]
Split=Yes
Encoding=UTF-8
[Fonts]
Arial=sans-serif
[ParaMap]
Body=p
)"},
                      {kBPath, R"(; B
[Templates]
Configs=..\qlt\system\configs\c.ini
[Options]
;=Encoding=UTF-8
Align=Right
Split=No
[Layout]
Width=5
Height=7
[;Spare]
Spare=x
[Both]
X=1
[Fonts]
;=Times=serif
Courier=mono
)"}}},
        {.name = "CopySect",
         .action = ActionCode::CopySect,
         .section = "Layout",
         .file = "b",
         .destination = "start",
         .expected = {{kStartPath, std::string(kStart) + "\n[Layout]\nWidth=5\nHeight=7\n"}}},
        {.name = "CopySet",
         .action = ActionCode::CopySet,
         .section = "Options",
         .setting = "Align",
         .file = "b",
         .destination = "start",
         .expected = {{kStartPath, R"(; A
[Templates]
Configs=b.ini
[Options]
Split=Yes
Align=Right
[Fonts]
Arial=sans-serif
[ParaMap]
Body=p
)"}}},
        {.name = "MergeSect",
         .action = ActionCode::MergeSect,
         .section = "Both",
         .content = "[Both]\nX=1\nY=1\n",
         .file = "b",
         .setup = {{kBPath,
                    "; B\n[Templates]\nConfigs=..\\qlt\\system\\configs\\c.ini\n[Both]\nX=1\n[Both]\nY=1\n"}},
         .expected =
             {{kBPath,
               "; "
               "B\n[Templates]\nConfigs=..\\qlt\\system\\configs\\c.ini\n[Both]\nX=1\nY=1\n[;Both]\nY=1\n"}}},
        {.name = "MergeSet",
         .action = ActionCode::MergeSet,
         .section = "Both",
         .setting = "X",
         .value = "2",
         .file = "b",
         .setup = {{kBPath,
                    "; B\n[Templates]\nConfigs=..\\qlt\\system\\configs\\c.ini\n[Both]\nX=1\nX=2\nY=0\n"}},
         .expected =
             {{kBPath,
               "; B\n[Templates]\nConfigs=..\\qlt\\system\\configs\\c.ini\n[Both]\nX=2\n;=X=2\nY=0\n"}}},
    };
    return cases;
}

/// The installation's files before the change, the case's setup applied.
inline std::map<std::string, std::string> initialFiles(const ChangeCase& c) {
    std::map<std::string, std::string> files = {
        {kManagerSettingsPath, kManagerSettings},
        {kCataloguePath, kCatalogue},
        {kProjectsPath, "; projects\n"},
        {kStartPath, kStart},
        {kBPath, kB},
        {kCPath, kC},
        {kDPath, kD},
    };
    for (const FileText& f : c.setup)
        files[f.path] = f.text;
    return files;
}

/// Writes the installation for the case below the tree's root.
inline void writeChangeInstallation(const TempTree& tree, const ChangeCase& c) {
    for (const auto& [path, text] : initialFiles(c))
        tree.write(path, text);
}

/// Every ini file of the chain (path below the root) with its text after the change.
inline std::map<std::string, std::string> expectedFiles(const ChangeCase& c) {
    std::map<std::string, std::string> files;
    const std::map<std::string, std::string> initial = initialFiles(c);
    for (const char* path : {kStartPath, kBPath, kCPath, kDPath})
        files[path] = initial.at(path);
    for (const FileText& f : c.expected)
        files[f.path] = f.text;
    return files;
}

/// For a test's messages.
inline void PrintTo(const ChangeCase& c, std::ostream* out) { *out << c.name; }

/// For a test's parameter names.
inline std::string caseName(const ChangeCase& c) { return c.name; }

}  // namespace dudaz::testing::changes
