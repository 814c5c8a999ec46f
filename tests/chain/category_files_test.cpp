/*
 * Exercises loadCategoryFiles, which gathers a chain of ini files that name one another through
 * [Templates] keys, one kind per request letter. It also checks the file, section and setting
 * records it builds. CategoryTree writes an installation-shaped tree of such files, and
 * SectionScan writes a single start file per case. Each test fills a CategoryRequest and passes it
 * with a stub catalogue. It then reads the returned CategoryLoad through its file list, section
 * index and setting index, or reads the log lines the load wrote.
 */
#include "chain/category_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "base/nocase.h"
#include "base/open_texts.h"
#include "base/platform.h"
#include "chain/start_file.h"
#include "support/log_capture.h"
#include "support/temp_tree.h"

namespace dudaz::testing {
namespace {

// A catalogue that knows no section: every name is unknown, a macro only by
// the lists the test gives.
class NoSections : public CategoryCatalogue {
public:
    std::set<std::string> macroSections;  // lower-case names
    std::map<std::string, std::string> macroHelps;
    std::map<std::string, std::string> scopes;

    // Returning an empty Match and no fixed setting means the loader finds no section in the
    // catalogue. Only the three maps below change what a load sees.
    Match matchSection(std::string_view, int) const override { return {}; }
    const SettingInfo* fixedSetting(const SectionInfo*, std::string_view) const override { return nullptr; }
    // Looked up with the name's exact case, unlike isMacroSection, which lowers the name before
    // its look-up.
    std::optional<std::string> macroHelp(std::string_view name) const override {
        auto it = macroHelps.find(std::string(name));
        return it == macroHelps.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    // The name is lowered with lowerAscii, so a test that stores "macros" matches a head written
    // [Macros] or [MACROS].
    bool isMacroSection(std::string_view name) const override {
        return macroSections.count(lowerAscii(name)) != 0;
    }
    // Keyed by base name in exact case. "start" matches start.ini, as
    // FilesKeepTheirScopeAndSystemMark relies on.
    std::optional<std::string> scope(std::string_view baseName) const override {
        auto it = scopes.find(std::string(baseName));
        return it == scopes.end() ? std::nullopt : std::optional<std::string>(it->second);
    }
    const CategoryInfo* categoryOfKind(int) const override { return nullptr; }
};

// A start file in a local folder, two system configuration files, and the
// macro, language and format files they name. Both configuration files name
// the same macro file.
class CategoryTree : public ::testing::Test {
protected:
    // Every path in a reference is relative to the folder of the file that names it, written with
    // backslashes. The start file in projects/one reaches configs/base.ini through "..\..\".
    // base.ini names root.ini and the same macros.ini the start file names. Both macros.ini and
    // extra.ini name more.ini, so the gatherer meets one file twice from two chains. Every file is
    // written with CrLf line ends.
    void SetUp() override {
        tree.write("projects/one/start.ini", R"(; start
[Templates]
Configs=..\..\qlt\system\configs\base.ini
Macros=..\..\qlt\system\macros\macros.ini
[Macros]
A=1
[Options]
B=2
)",
                   LineEnds::CrLf);
        tree.write("qlt/system/configs/base.ini", R"(; base
[Templates]
Scope=Base
Configs=root.ini
Macros=..\macros\macros.ini
Languages=..\languages\english.ini
Formats=..\formats\formats.ini
[Macros]
C=3
)",
                   LineEnds::CrLf);
        tree.write("qlt/system/configs/root.ini", R"(; root
[Templates]
Macros=..\macros\extra.ini
[Setup]
D=4
)",
                   LineEnds::CrLf);
        tree.write("qlt/system/macros/macros.ini", R"(; macros
[Templates]
Macros=more.ini
[Head]
M=<b>
[Options]
E=5
)",
                   LineEnds::CrLf);
        tree.write("qlt/system/macros/more.ini", R"(; more
[Tail]
T=1
)",
                   LineEnds::CrLf);
        tree.write("qlt/system/macros/extra.ini", R"(; extra
[Templates]
Macros=more.ini
[Extra]
X=1
)",
                   LineEnds::CrLf);
        tree.write("qlt/system/languages/english.ini", R"(; english
[Templates]
Languages=base.ini
[Words]
Yes=Yes
)",
                   LineEnds::CrLf);
        // Its base name "base" equals that of configs/base.ini. The 'L' cases still list it, and
        // the 'C' cases never do, so files of different kinds stay apart.
        tree.write("qlt/system/languages/base.ini", R"(; a language file of the same base name as no config
[Words]
No=No
)",
                   LineEnds::CrLf);
        // Tables= and Pages= are how the 'T' and 'P' loads find tables.ini and pages.ini. No
        // configuration file names either of them.
        tree.write("qlt/system/formats/formats.ini", R"(; formats
[Templates]
Tables=tables.ini
Pages=pages.ini
[Body]
Font=Serif
)",
                   LineEnds::CrLf);
        tree.write("qlt/system/formats/tables.ini", "; tables\n[Grid]\nRule=thin\n", LineEnds::CrLf);
        tree.write("qlt/system/formats/pages.ini", "; pages\n[Right]\nMargin=1\n", LineEnds::CrLf);
    }

    // The all flag becomes getAllInis. For 'M' it decides whether the configuration files and
    // every macro chain they name are gathered, or only the start file's own chain.
    CategoryRequest request(char letter, bool all = true) const {
        CategoryRequest r;
        r.startFile = tree.path("projects/one/start.ini");
        r.letter = letter;
        r.getAllInis = all;
        return r;
    }

    // Names come back without folder or extension: start.ini is "start". They keep the load's
    // order.
    static std::vector<std::string> fileNames(const CategoryLoad& load) {
        std::vector<std::string> names;
        for (const IniFileInfo* f : load.categoryFiles())
            names.push_back(f->name);
        return names;
    }

    // currentSectionIndex has one chain per distinct section name, in the order the names were
    // first met. [Macros] in two files gives one entry.
    static std::vector<std::string> sectionNames(const CategoryLoad& load) {
        std::vector<std::string> names;
        for (const auto& chain : load.currentSectionIndex())
            names.push_back(chain.name);
        return names;
    }

    // Each test gets its own tree and catalogue, so a rewrite in one test, such as root.ini's, is
    // not seen by the others.
    TempTree tree{asInstallation};
    NoSections catalogue;
};

// letter picks the kind and all fills getAllInis. files lists the expected names in order. kind is
// the categoryNumber every returned file must carry.
struct LoaderCase {
    const char* title;
    char letter;
    bool all;
    std::vector<std::string> files;
    int kind;
};

// Lets gtest print the title of a failing case instead of the struct's raw bytes.
void PrintTo(const LoaderCase& c, std::ostream* out) { *out << c.title; }

class Loaders : public CategoryTree, public ::testing::WithParamInterface<LoaderCase> {};

// Besides the names, the files must form a doubly linked list with positions that count from 1.
// The first file's previous is null, and each previous->next points back to the file after it.
TEST_P(Loaders, RegisterTheFilesOfTheKind) {
    const LoaderCase& c = GetParam();
    std::unique_ptr<CategoryLoad> load = loadCategoryFiles(request(c.letter, c.all), catalogue);
    EXPECT_EQ(fileNames(*load), c.files);
    int position = 0;
    const IniFileInfo* previous = nullptr;
    for (const IniFileInfo* f : load->categoryFiles()) {
        EXPECT_EQ(f->categoryNumber, c.kind) << f->name;
        EXPECT_EQ(f->position, ++position);
        EXPECT_EQ(f->previous, previous);
        if (previous) {
            EXPECT_EQ(previous->next, f);
        }
        previous = f;
    }
}

// For "macros, all files" the three configuration files come first, then the macro files in the
// order their chains reach them. That gives macros and more from the start file, then extra from
// root.ini. The 'D' and no-letter cases expect no files at all.
INSTANTIATE_TEST_SUITE_P(
    BothLoaders, Loaders,
    ::testing::Values(
        LoaderCase{"configs, all files", 'C', true, {"start", "base", "root"}, filekind::Configs},
        LoaderCase{"configs, chain", 'C', false, {"start", "base", "root"}, filekind::Configs},
        // The macro file both configuration files name is there once, and
        // the second macro chain stops at the file gathered already.
        LoaderCase{"macros, all files",
                   'M',
                   true,
                   {"start", "base", "root", "macros", "more", "extra"},
                   filekind::Macros},
        // Only the effective reference: the start file's own.
        LoaderCase{"macros, chain", 'M', false, {"macros", "more"}, filekind::Macros},
        LoaderCase{"languages, all files", 'L', true, {"english", "base"}, filekind::Languages},
        LoaderCase{"languages, chain", 'L', false, {"english", "base"}, filekind::Languages},
        LoaderCase{"formats, all files", 'F', true, {"formats"}, filekind::Formats},
        LoaderCase{"formats, chain", 'F', false, {"formats"}, filekind::Formats},
        // Named by the format file, not by a configuration file.
        LoaderCase{"tables, all files", 'T', true, {"tables"}, filekind::Tables},
        LoaderCase{"tables, chain", 'T', false, {"tables"}, filekind::Tables},
        LoaderCase{"pages, all files", 'P', true, {"pages"}, filekind::Pages},
        LoaderCase{"pages, chain", 'P', false, {"pages"}, filekind::Pages},
        LoaderCase{"subformats: none named", 'S', true, {}, filekind::SubFormats},
        LoaderCase{"content models", 'D', true, {}, 0}, LoaderCase{"no kind", 0, false, {}, 0}));

// In a whole 'M' load, a section of a configuration file is kept only where the catalogue calls it
// a macro section. Every section of a macro file is kept regardless.
TEST_F(CategoryTree, ConfigurationSectionsOfTheMacroCategoryAreKeptOnlyWhenTheyAreMacros) {
    catalogue.macroSections = {"macros"};
    std::unique_ptr<CategoryLoad> load = loadCategoryFiles(request('M'), catalogue);
    // Counts the configuration files gathered ahead of the macro files: start, base and root.
    EXPECT_EQ(load->configFileCount(), 3);
    // [Options] of the start file is left out, every section of a macro file kept.
    EXPECT_EQ(sectionNames(*load),
              (std::vector<std::string>{"Macros", "Templates", "Head", "Options", "Tail", "Extra"}));
    // An upper-case name finds the [Macros] chain, so sectionsNamed ignores case. Its records
    // follow file order.
    const NameChain<IniSectionInfo>* macros = load->sectionsNamed("MACROS");
    ASSERT_NE(macros, nullptr);
    ASSERT_EQ(macros->records.size(), 2u);
    EXPECT_EQ(macros->records[0]->file->name, "start");
    EXPECT_EQ(macros->records[1]->file->name, "base");

    // The chain loader reads macro files only, and all of their sections.
    load = loadCategoryFiles(request('M', false), catalogue);
    EXPECT_EQ(load->configFileCount(), 0);
    // Options here is macros.ini's own section, not the start file's. Extra is missing because
    // only root.ini names extra.ini, and the chain load never reads root.ini.
    EXPECT_EQ(sectionNames(*load), (std::vector<std::string>{"Templates", "Head", "Options", "Tail"}));
}

// A file's own Scope= in [Templates] outranks the catalogue. base has "Base" although the
// catalogue gives "Catalogue scope". start has no Scope= key, so it takes the catalogue's
// "Project". root has neither, so it has no scope. isSystem follows the folder: start sits in
// projects/one, and base sits under qlt/system.
TEST_F(CategoryTree, FilesKeepTheirScopeAndSystemMark) {
    catalogue.scopes = {{"start", "Project"}, {"base", "Catalogue scope"}};
    std::unique_ptr<CategoryLoad> load = loadCategoryFiles(request('C'), catalogue);
    ASSERT_EQ(load->categoryFiles().size(), 3u);
    const IniFileInfo& start = *load->categoryFiles()[0];
    const IniFileInfo& base = *load->categoryFiles()[1];
    const IniFileInfo& root = *load->categoryFiles()[2];
    EXPECT_FALSE(start.isSystem);
    EXPECT_TRUE(base.isSystem);
    EXPECT_EQ(start.scope, "Project");    // from the catalogue
    EXPECT_EQ(base.scope, "Base");        // its own comes first
    EXPECT_EQ(root.scope, std::nullopt);  // neither
    EXPECT_EQ(base.path, tree.path("qlt/system/configs/base.ini"));
}

// A start file resolved before the load is loaded from the bytes read then,
// with the identity it had then: a change to it since is not read, and shows
// as a different identity when a change is to be written.
TEST_F(CategoryTree, AStartFileReadAlreadyIsNotReadAgain) {
    const std::string path = tree.path("projects/one/start.ini");
    const Result<StartFile> start = resolveStartFile(path);
    ASSERT_TRUE(start.ok()) << start.message();
    // The file changes between the resolve and the loads. Only a load that reads the disk can see
    // [Changed].
    tree.write("projects/one/start.ini", "; changed since\n[Changed]\nZ=1\n");

    CategoryRequest given = request('C');
    // startText and startReadAs carry the bytes read by resolveStartFile and the identity they
    // had, so the load neither reads the start file nor stamps it again.
    given.startText = start->text;
    given.startReadAs = start->readAs;
    const std::unique_ptr<CategoryLoad> fromBytes = loadCategoryFiles(given, catalogue);
    const std::unique_ptr<CategoryLoad> fromDisk = loadCategoryFiles(request('C'), catalogue);

    ASSERT_FALSE(fromBytes->empty());
    EXPECT_EQ(fileNames(*fromBytes), (std::vector<std::string>{"start", "base", "root"}));
    const std::vector<std::string> sections = sectionNames(*fromBytes);
    EXPECT_NE(std::find(sections.begin(), sections.end(), "Options"), sections.end());
    EXPECT_EQ(std::find(sections.begin(), sections.end(), "Changed"), sections.end());
    EXPECT_EQ(fromBytes->categoryFiles().front()->path, path);
    EXPECT_EQ(fromBytes->categoryFiles().front()->readAs, start->readAs);
    // The rewrite changed the file's identity, so the identity the load carries no longer equals
    // what identityOf reports now.
    EXPECT_NE(fromBytes->categoryFiles().front()->readAs, identityOf(path));
    // Read from the disk, the same request sees the change.
    const std::vector<std::string> now = sectionNames(*fromDisk);
    EXPECT_NE(std::find(now.begin(), now.end(), "Changed"), now.end());
}

TEST_F(CategoryTree, NothingIsLoadedWithoutAStartFile) {
    // The capture is made before the loads whose lines it counts.
    LogCapture log;
    CategoryRequest r = request('C');
    // With an empty start path the load is empty. The expected count below shows that this case's
    // message does not match the text counted for the missing file.
    r.startFile.clear();
    EXPECT_TRUE(loadCategoryFiles(r, catalogue)->empty());

    r.startFile = tree.path("projects/none.ini");
    EXPECT_TRUE(loadCategoryFiles(r, catalogue)->empty());
    r.getAllInis = false;
    EXPECT_TRUE(loadCategoryFiles(r, catalogue)->empty());
    // Each of the two loads of the missing file logs its error once, whatever getAllInis is.
    EXPECT_EQ(log.countOf("E1: Cannot open config file " + r.startFile), 2u);
}

TEST_F(CategoryTree, AMissingReferencedFileIsLeftOutWithItsWarning) {
    // root.ini now names only a missing macro file. Its extra.ini reference is also gone, so extra
    // drops out of the list.
    tree.write("qlt/system/configs/root.ini", "; root\n[Templates]\nMacros=gone.ini\n", LineEnds::CrLf);
    LogCapture log;
    std::unique_ptr<CategoryLoad> load = loadCategoryFiles(request('M'), catalogue);
    EXPECT_EQ(fileNames(*load), (std::vector<std::string>{"start", "base", "root", "macros", "more"}));
    // The missing path is resolved against root.ini's folder, giving configs/gone.ini. The warning
    // shows it in full.
    EXPECT_TRUE(log.has("W1: Macro file not found: " + tree.path("qlt/system/configs/gone.ini")));
}

// A path is a system one when some folder in it is named "system" in any case. Either separator
// works, even mixed in one path. A folder "systems" or a file "system.ini" does not count.
TEST(SystemFiles, EitherSeparatorMarksASystemFolder) {
    struct Case {
        const char* path;
        bool system;
    } cases[] = {
        {R"(C:\quillet\qlt\system\configs\base.ini)", true},
        {"/opt/quillet/qlt/system/configs/base.ini", true},
        {"/opt/quillet/qlt/SYSTEM/base.ini", true},
        {R"(/opt/quillet/qlt\System\base.ini)", true},
        {"/opt/quillet/qlt/local/base.ini", false},
        {"/opt/quillet/qlt/systems/base.ini", false},
        {"/opt/quillet/system.ini", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(isSystemPath(c.path), c.system) << c.path;
}

// One configuration file read section by section.
class SectionScan : public ::testing::Test {
protected:
    // Loads letter 'C' and leaves every other request field as constructed. Each call replaces
    // load, which drops the previous CategoryLoad, so take records only after the scan they belong
    // to.
    const CategoryLoad& scan(const std::string& text) {
        tree.write("start.ini", text, LineEnds::CrLf);
        CategoryRequest r;
        r.startFile = tree.path("start.ini");
        r.letter = 'C';
        load = loadCategoryFiles(r, catalogue);
        return *load;
    }
    // Throws instead of returning null, so a missing section fails with its name. It returns the
    // first record of the chain, the one from the earliest file.
    const IniSectionInfo& section(const std::string& name) {
        const NameChain<IniSectionInfo>* chain = load->sectionsNamed(name);
        if (!chain) throw std::runtime_error("no section " + name);
        return *chain->records.front();
    }
    static std::vector<std::string> keys(const IniSectionInfo& s) {
        std::vector<std::string> names;
        for (const IniSettingInfo* setting : s.settings)
            names.push_back(setting->name);
        return names;
    }

    TempTree tree{asInstallation};
    NoSections catalogue;
    std::unique_ptr<CategoryLoad> load;
};

// [options] is the same name as [Options] in another case. Its head marks the file and the
// section, but its key Z is not read. sectionNames keeps the first spelling, and sectionCount
// counts only the two distinct sections.
TEST_F(SectionScan, ASecondSectionOfTheSameNameIsNotRead) {
    const CategoryLoad& l = scan("; s\n[Options]\nA=1\n[Other]\nB=2\n[options]\nZ=9\n");
    const IniFileInfo& file = *l.categoryFiles().front();
    EXPECT_TRUE(file.hasDuplicateSections);
    EXPECT_EQ(file.sectionNames, (std::vector<std::string>{"Options", "Other"}));
    EXPECT_EQ(file.sectionCount, 2);
    EXPECT_TRUE(section("Options").duplicated);
    EXPECT_FALSE(section("Other").duplicated);
    EXPECT_EQ(keys(section("Options")), (std::vector<std::string>{"A"}));
}

// A load of named sections reads those names (any case) in every file of
// the chain, each record as a whole load makes it, and no other section.
TEST_F(CategoryTree, OnlyTheNamedSectionsAreRead) {
    struct Case {
        std::string only;
        std::vector<std::string> also;
        std::vector<std::string> read;  // the distinct names loaded, in load order
    };
    // onlySection and alsoSections are matched in any case. A record keeps the spelling its file
    // uses: "macros" yields "Macros". A name found nowhere adds nothing, but the also names are
    // still read. With no match at all nothing is read, yet every file is still listed.
    const Case cases[] = {
        {"macros", {}, {"Macros"}},
        {"Options", {"setup"}, {"Options", "Setup"}},
        {"Nowhere", {"Templates", "Options"}, {"Templates", "Options"}},
        {"Nowhere", {}, {}},
    };
    CategoryRequest whole;
    whole.startFile = tree.path("projects/one/start.ini");
    whole.letter = 'C';
    const std::unique_ptr<CategoryLoad> all = loadCategoryFiles(whole, catalogue);
    for (const Case& c : cases) {
        // A copy of the whole request, so only the two section fields differ from it.
        CategoryRequest r = whole;
        r.onlySection = c.only;
        r.alsoSections = c.also;
        const std::unique_ptr<CategoryLoad> some = loadCategoryFiles(r, catalogue);
        ASSERT_EQ(some->categoryFiles().size(), all->categoryFiles().size()) << c.only;
        std::vector<std::string> read;
        for (const NameChain<IniSectionInfo>& chain : some->currentSectionIndex())
            read.push_back(chain.name);
        EXPECT_EQ(read, c.read) << c.only;
        for (const std::string& name : c.read) {
            const NameChain<IniSectionInfo>* one = some->sectionsNamed(name);
            const NameChain<IniSectionInfo>* every = all->sectionsNamed(name);
            ASSERT_TRUE(one && every) << name;
            ASSERT_EQ(one->records.size(), every->records.size()) << name;
            // A partial load must build each record as the whole load does: same file, head line,
            // setting count, macro mark and invalid mark.
            for (std::size_t i = 0; i < one->records.size(); ++i) {
                const IniSectionInfo& a = *one->records[i];
                const IniSectionInfo& b = *every->records[i];
                EXPECT_EQ(a.file->path, b.file->path) << name;
                EXPECT_EQ(a.line, b.line) << name;
                EXPECT_EQ(a.settingCount, b.settingCount) << name;
                EXPECT_EQ(a.isMacro, b.isMacro) << name;
                EXPECT_EQ(a.invalid, b.invalid) << name;
            }
        }
    }
}

// A load that keeps the files' bytes gives each file the bytes it read (an
// open text where one stands for the file), and the same files and
// records as a load that keeps none.
TEST_F(CategoryTree, KeptTextsAreTheBytesEachFileWasReadFrom) {
    OpenTexts texts;
    const std::string openPath = tree.path("qlt/system/configs/root.ini");
    // root.ini has an open text whose bytes differ from the disk's. A kept text for root.ini must
    // equal these bytes.
    texts.set(openPath, std::make_shared<const std::string>("; root, open\n[Setup]\nD=5\n"));
    // The open texts are installed for as long as this object lives, which spans every load below.
    const ScopedOpenTexts scope(texts);
    for (char letter : {'C', 'M', 'L', 'F', 'T', 'P'}) {
        for (bool all : {true, false}) {
            CategoryRequest kept = request(letter, all);
            kept.keepTexts = true;
            const std::unique_ptr<CategoryLoad> with = loadCategoryFiles(kept, catalogue);
            const std::unique_ptr<CategoryLoad> without = loadCategoryFiles(request(letter, all), catalogue);
            EXPECT_EQ(fileNames(*with), fileNames(*without)) << letter << all;
            EXPECT_EQ(sectionNames(*with), sectionNames(*without)) << letter << all;
            EXPECT_FALSE(with->categoryFiles().empty()) << letter << all;
            for (const IniFileInfo* f : with->categoryFiles()) {
                ASSERT_TRUE(f->text) << f->path;
                const std::string expected =
                    f->path == openPath ? *texts.find(openPath)
                                        : tree.read(std::filesystem::relative(f->path, tree.root()).string());
                EXPECT_EQ(*f->text, expected) << f->path;
            }
            // Without keepTexts no file carries a text.
            for (const IniFileInfo* f : without->categoryFiles())
                EXPECT_FALSE(f->text) << f->path;
        }
    }
}

// A catalogue of a few sections, some of fixed keys only. Its records are
// opaque to the loader: tokens stand for them.
class FixedKeysCatalogue : public NoSections {
public:
    // keyKinds goes out as the second field of Match. An empty fixed set makes the third field
    // false while the section still matches, as the "bare" entry below does.
    struct Entry {
        int keyKinds = 1;
        std::set<std::string> fixed;  // lower-case fixed keys
    };
    std::map<std::string, Entry> entries;  // by lower-case section name

    // The token is the entry's address. The loader hands it back to fixedSetting unchanged.
    Match matchSection(std::string_view name, int) const override {
        const auto it = entries.find(lowerAscii(name));
        if (it == entries.end()) return {};
        return {token<SectionInfo>(&it->second), it->second.keyKinds, !it->second.fixed.empty()};
    }
    // Finds the entry whose token equals the one given, then looks up the lowered key. An unknown
    // entry or key gives null, and a known key gives a token of the entry's fixed set.
    const SettingInfo* fixedSetting(const SectionInfo* entry, std::string_view key) const override {
        for (const auto& [name, e] : entries)
            if (token<SectionInfo>(&e) == entry && e.fixed.count(lowerAscii(key)))
                return token<SettingInfo>(&e.fixed);
        return nullptr;
    }

private:
    // Only retypes an address, so each entry yields one non-null pointer that compares equal each
    // time.
    template <class Record>
    static const Record* token(const void* p) {
        return static_cast<const Record*>(p);
    }
};

// A load of one section that goes through the others for the log logs
// what a load of every section logs; without that, it logs none of it.
TEST(SectionLog, TheOtherSectionsLogWhatAWholeLoadLogs) {
    TempTree tree{asInstallation};
    // [Fixed] holds a known key, an unknown key written in two cases, a deleted key, an empty
    // value, a name with a backslash and other keys. A second [fixed], a [Both] with keyKinds 3
    // and a [Bare] with no fixed keys follow. base.ini repeats three of the sections, so every
    // case is logged from two files.
    tree.write("start.ini",
               "; start\n[Templates]\nConfigs=base.ini\n"
               "[Fixed]\nKnown=1\nUnknown=2\nunknown=3\n;=Deleted=4\nCategory=x\nEmpty=\nMac\\ro=5\nOther=6\n"
               "[Free]\nAny=1\n[fixed]\nAgain=7\n[Both]\nKnown=1\nNope=2\n[Bare]\nBad=1\n",
               LineEnds::CrLf);
    tree.write("base.ini", "; base\n[Fixed]\nUnknown=1\n[Free]\nAny=2\n[Bare]\nWorse=1\n", LineEnds::CrLf);
    FixedKeysCatalogue catalogue;
    catalogue.entries["fixed"] = {1, {"known"}};
    catalogue.entries["both"] = {3, {"known"}};
    catalogue.entries["bare"] = {1, {}};
    // Each call makes its own capture, so the returned lines are those of that one load. start.ini
    // names base.ini, so two files are expected.
    const auto logOf = [&](const std::string& only, bool logEverySection) {
        LogCapture log;
        CategoryRequest r;
        r.startFile = tree.path("start.ini");
        r.letter = 'C';
        r.onlySection = only;
        r.logEverySection = logEverySection;
        const std::unique_ptr<CategoryLoad> load = loadCategoryFiles(r, catalogue);
        EXPECT_EQ(load->categoryFiles().size(), 2u);
        return log.lines();
    };
    // The reference log is that of a load of every section.
    const std::vector<std::string> whole = logOf("", false);
    ASSERT_FALSE(whole.empty());
    // With logEverySection set, a load of one section must log line for line what the whole load
    // logs. This holds even for a name no file has.
    for (const char* only : {"Free", "fixed", "Bare", "Nowhere"})
        EXPECT_EQ(logOf(only, true), whole) << only;
    // Without the flag, a load of only [Free] logs none of the fixed-key complaints, which belong
    // to the other sections.
    const std::vector<std::string> free = logOf("Free", false);
    EXPECT_TRUE(std::none_of(free.begin(), free.end(), [](const std::string& line) {
        return line.find("Incorrect fixed setting name") != std::string::npos;
    }));
}

TEST_F(SectionScan, AKeyWrittenTwiceKeepsItsFirstLineMarked) {
    // "a" repeats "A". Only the first record stays, marked duplicated, with its first value "1".
    // Each deleted key ";=x" is kept as a record of its own, so the section has four settings: A,
    // B and two ;=x.
    const CategoryLoad& l = scan("; s\n[Options]\nA=1\nB=2\na=3\n;=x=1\n;=x=2\n");
    const IniSectionInfo& s = section("Options");
    EXPECT_TRUE(s.hasDuplicateSettings);
    EXPECT_EQ(keys(s), (std::vector<std::string>{"A", "B", ";=x", ";=x"}));
    EXPECT_EQ(s.settingCount, 4);
    EXPECT_TRUE(s.settings[0]->duplicated);
    EXPECT_EQ(s.settings[0]->value, "1");
    EXPECT_FALSE(s.settings[1]->duplicated);
    EXPECT_FALSE(s.settings[2]->duplicated);
    // Indexes of the load: every record, and each distinct key with its records.
    EXPECT_EQ(l.currentSettings().size(), 4u);
    ASSERT_EQ(l.currentSettingIndex().size(), 3u);
    EXPECT_EQ(l.currentSettingIndex()[2].records.size(), 2u);
}

TEST_F(SectionScan, ValuesKeepASecondLeadingBlank) {
    // One blank after '=' is dropped: " x" gives "x". With two blanks neither is dropped: "  x"
    // stays "  x".
    scan("; s\n[Options]\nNone=x\nOne= x\nTwo=  x\n");
    const IniSectionInfo& s = section("Options");
    ASSERT_EQ(s.settingCount, 3);
    EXPECT_EQ(s.settings[0]->value, "x");
    EXPECT_EQ(s.settings[1]->value, "x");
    EXPECT_EQ(s.settings[2]->value, "  x");
    // Each setting points back to its section record.
    EXPECT_EQ(s.settings[2]->section, &s);
}

TEST_F(SectionScan, HelpLinesRulersAndMacroContent) {
    catalogue.macroHelps = {{"Known", "Known from the catalogue"}};
    // A ";=help=" line before any key gives the section its help text and leaves it a macro. After
    // a key the same line is read as a key named ";=help", which makes the section invalid. A
    // ";====" ruler is skipped. Text lines, brace keys or no lines at all make a macro section
    // with no settings. [Known] and [Unknown] differ only in the catalogue's help entry for Known,
    // which makes Known a macro; Unknown is invalid.
    scan(R"(; s
[First]
;=help=Does things
Key=val
[Late]
Key=val
;=help=late
[Ruler]
;==========
K=v
[Content]
<p>text</p>
[Braces]
{x}=1
[Empty]
[Known]
Q=1
[Unknown]
Q=1
)");
    const IniSectionInfo& first = section("First");
    EXPECT_TRUE(first.isMacro);
    EXPECT_FALSE(first.invalid);
    EXPECT_EQ(first.help, "Does things");
    EXPECT_EQ(keys(first), (std::vector<std::string>{"Key"}));

    // After a key it is an ordinary key.
    const IniSectionInfo& late = section("Late");
    EXPECT_FALSE(late.isMacro);
    EXPECT_TRUE(late.invalid);
    EXPECT_EQ(keys(late), (std::vector<std::string>{"Key", ";=help"}));

    EXPECT_EQ(keys(section("Ruler")), (std::vector<std::string>{"K"}));

    for (const char* name : {"Content", "Braces", "Empty"}) {
        EXPECT_TRUE(section(name).isMacro) << name;
        EXPECT_FALSE(section(name).invalid) << name;
        EXPECT_EQ(section(name).settingCount, 0) << name;
    }
    EXPECT_TRUE(section("Known").isMacro);
    EXPECT_EQ(section("Known").help, "Known from the catalogue");
    EXPECT_TRUE(section("Unknown").invalid);
    EXPECT_TRUE(load->categoryFiles().front()->hasInvalidSections);
}

// Where each record is in its file: heads and keys, the later heads and key
// lines of a name, and the lines a look-up of a name lands on when an
// earlier line of the name has no value.
TEST_F(SectionScan, RecordsKnowTheirLines) {
    struct Key {
        std::string name;
        int line;
        std::vector<int> repeatLines;
    };
    struct Case {
        const char* label;
        std::string text;
        const char* section;
        int line;
        std::vector<int> repeatLines;
        std::vector<Key> keys;
    };
    const Case cases[] = {
        {"heads and keys",
         "[Options]\n[Options]\nA=1\n\n; c\nB=2\n",
         "Options",
         2,
         {},
         {{"A", 3, {}}, {"B", 6, {}}}},
        {"repeated head",
         "; s\n[Other]\n[Options]\nA=1\n[options]\nA=2\n[OPTIONS]\n",
         "Options",
         3,
         {5, 7},
         {{"A", 4, {}}}},
        {"repeated keys",
         "; s\n[Options]\nA=1\nB=2\na=3\nA=4\n",
         "Options",
         2,
         {},
         {{"A", 3, {5, 6}}, {"B", 4, {}}}},
        {"an earlier line without a value",
         "; s\n[Options]\nA=\nA=1\nA=2\n",
         "Options",
         2,
         {},
         {{"A", 3, {4, 5}}}},
        {"deleted keys share the first line",
         "; s\n[Options]\n;=x=1\nK=1\n;=x=2\n",
         "Options",
         2,
         {},
         {{";=x", 3, {5}}, {"K", 4, {}}, {";=x", 3, {5}}}},
        {"CRLF", "; s\r\n[Options]\r\n\r\nA=1\r\n[Options]\r\nB=1\r\n", "Options", 2, {5}, {{"A", 4, {}}}},
        {"a head without its bracket is no head",
         "; s\n[Options\nA=1\n[Options]\nB=1\n",
         "Options",
         4,
         {},
         {{"B", 5, {}}}},
    };
    for (const Case& c : cases) {
        scan(c.text);
        const IniSectionInfo& s = section(c.section);
        EXPECT_EQ(s.line, c.line) << c.label;
        EXPECT_EQ(s.repeatLines, c.repeatLines) << c.label;
        std::vector<Key> keys;
        for (const IniSettingInfo* k : s.settings)
            keys.push_back({k->name, k->line, k->repeatLines});
        EXPECT_EQ(keys.size(), c.keys.size()) << c.label;
        for (std::size_t i = 0; i < keys.size() && i < c.keys.size(); ++i) {
            EXPECT_EQ(keys[i].name, c.keys[i].name) << c.label;
            EXPECT_EQ(keys[i].line, c.keys[i].line) << c.label << " " << keys[i].name;
            EXPECT_EQ(keys[i].repeatLines, c.keys[i].repeatLines) << c.label << " " << keys[i].name;
        }
    }
}

// A section of many keys looks its names up in a table: the lines stay the same.
TEST_F(SectionScan, LinesOfASectionOfManyKeys) {
    std::string text = "; s\n[Many]\n";
    for (int i = 0; i < 100; ++i)
        text += "K" + std::to_string(i) + "=" + std::to_string(i) + "\n";
    text += "k7=again\nK99=\nK150=new\n";
    scan(text);
    const IniSectionInfo& s = section("Many");
    ASSERT_EQ(s.settingCount, 101);
    EXPECT_EQ(s.settings[0]->line, 3);
    EXPECT_EQ(s.settings[7]->line, 10);
    EXPECT_EQ(s.settings[7]->repeatLines, std::vector<int>{103});
    EXPECT_TRUE(s.settings[7]->duplicated);
    EXPECT_EQ(s.settings[99]->repeatLines, std::vector<int>{104});
    EXPECT_FALSE(s.settings[99]->duplicated);
    EXPECT_EQ(s.settings[100]->name, "K150");
    EXPECT_EQ(s.settings[100]->line, 105);
}

}  // namespace
}  // namespace dudaz::testing
