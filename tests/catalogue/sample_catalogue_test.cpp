// The shipped sample installation: its catalogue loaded as the program loads
// it (the facts a user meets on the pages, the data's internal references, a
// quiet log), and the projects and templates that the wizard's tests work on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include <unistd.h>

#include "base/dclog.h"
#include "base/nocase.h"
#include "catalogue/catalogue.h"
#include "chain/chain.h"
#include "chain/projects.h"
#include "support/temp_tree.h"

namespace fs = std::filesystem;

namespace dudaz::testing {
namespace {

// Every sample path the tests use hangs below the sample directory of the source tree.
const fs::path kSampleRoot = fs::path(DUDAZ_SOURCE_DIR) / "sample";

std::string samplePath(std::string_view relative) { return (kSampleRoot / relative).string(); }

// The warnings the sample catalogue logs on purpose; each is marked by a
// comment at its place in the catalogue.
const std::vector<std::string> kPlantedMessages = {
    "W1: Using plus fallback for FileName+",
};

// Loads the sample catalogue once for the whole suite, the way the program loads it, and keeps the
// load's results, the catalogue and the lines it logged in static members that every test reads.
class SampleCatalogue : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        ::setenv("tesselhome", kSampleRoot.c_str(), 1);
        // The temporary directory lasts only until this function returns, so the log is read back
        // below, before it goes away.
        const ::dudaz::testing::TempTree dir;
        logPath_ = dir.path("log.txt");
        {
            // closeLog inside the block means the log file is complete before it is read back.
            ScopedLogSink ownLog;  // the load's messages go to this log only
            opened_ = openLog(LogSettings{true, logPath_.string()});
            catalogue_ = std::make_unique<Catalogue>();
            loaded_ = loadCatalogue(*catalogue_, defaultCataloguePath());
            loadCatalogueModel(*catalogue_, /*checkAlias=*/true);
            closeLog();
        }

        std::ifstream in(logPath_);
        std::string line;
        while (std::getline(in, line)) {
            // A trailing carriage return is dropped so lines written with CRLF endings compare
            // equal to the expected text.
            if (!line.empty() && line.back() == '\r') line.pop_back();
            logLines_.push_back(line);
        }
    }
    static void TearDownTestSuite() { catalogue_.reset(); }

    static const Catalogue& cat() { return *catalogue_; }

    // Throws instead of returning null, so a missing section fails the test with its letter and
    // name rather than through a null reference.
    static const SectionInfo& section(char letter, std::string_view name) {
        const SectionInfo* found = cat().findSection(name, cat().categoryOfLetter(letter));
        if (!found) throw std::runtime_error("no section " + std::string(1, letter) + std::string(name));
        return *found;
    }
    // Suffixes are matched by their exact name here, not by name ending; an unknown category or
    // name leaves nothing to return and throws.
    static const SectionInfo& suffix(char letter, std::string_view name) {
        const CategoryInfo* category = cat().suffixCategory(cat().categoryOfLetter(letter));
        const SectionInfo* found = category ? category->entry(category->names.getNumber(name)) : nullptr;
        if (!found) throw std::runtime_error("no suffix " + std::string(name));
        return *found;
    }
    static const SettingInfo* setting(const SectionInfo& s, std::string_view key) {
        return s.setting(s.settingNames.getNumber(key));
    }
    // Names in list order, an unnamed entry as an empty string.
    static std::vector<std::string> names(const DCnamelist& list) {
        std::vector<std::string> out;
        for (const auto* e = list.first(); e; e = DCnamelist::next(e))
            out.push_back(e->name.value_or(""));
        return out;
    }

    static inline fs::path logPath_;
    static inline bool opened_ = false;
    static inline bool loaded_ = false;
    static inline std::unique_ptr<Catalogue> catalogue_;
    static inline std::vector<std::string> logLines_;
};

TEST_F(SampleCatalogue, LoadsBothFilesOfItsChain) {
    ASSERT_TRUE(opened_) << "the test log could not be opened";
    ASSERT_TRUE(loaded_);
    EXPECT_TRUE(cat().complete());
    // Content models live in the second file, reached through [Templates] Configs.
    EXPECT_EQ(section('D', "DITAMap").help, "The DITA map written for the book.");
    EXPECT_NE(cat().helpTopic("IDH_DDITAMap_MapTitle"), std::nullopt);
    // Keys written there without the prefix letter still reach the section.
    EXPECT_EQ(section('D', "DITAMap").categories, std::vector<std::string>{"ContentModels"});
    EXPECT_EQ(section('D', "Elements").keyKinds, 2);
}

// A message line has E or W first and a colon third, as in "W1: ..."; lines starting with three
// spaces continue the message above and are joined to it with " | ".
TEST_F(SampleCatalogue, LogsOnlyThePlantedWarnings) {
    std::vector<std::string> problems;
    for (std::size_t i = 0; i < logLines_.size(); ++i) {
        const std::string& line = logLines_[i];
        if (line.size() > 2 && (line[0] == 'E' || line[0] == 'W') && line[2] == ':') {
            problems.push_back(line);
        } else if (!problems.empty() && line.rfind("   ", 0) == 0 && i > 0) {
            problems.back() += " | " + line;  // continuation of the message above
        }
    }
    // Any message beyond the planted ones, or one missing, fails here.
    EXPECT_EQ(problems, kPlantedMessages);
}

TEST_F(SampleCatalogue, HeaderListsPairStartFilesWithOutputCodes) {
    // Ten project formats, each paired with a start template, an output code of the same name and
    // a start file under qlt/system/starts.
    ASSERT_EQ(cat().projectFormatNames.count(), 10u);
    EXPECT_EQ(cat().startingTemplates.count(), cat().projectFormatNames.count());
    for (const std::string& type : names(cat().projectFormatNames)) {
        int n = cat().projectFormatNames.getNumber(type);
        int code = cat().outputCodeNames.getNumber(type);
        ASSERT_NE(code, 0) << type << " has no output code";
        auto file = cat().projectFormatFiles.getName(n);
        ASSERT_TRUE(file.has_value());
        EXPECT_TRUE(fs::exists(kSampleRoot / "qlt/system/starts" / *file)) << *file;
        // Every start template is offered under its display name too.
        bool offered = false;
        for (const std::string& t : names(cat().startingTemplateFiles))
            offered |= t == *file;
        EXPECT_TRUE(offered) << *file;
    }
    // For example RTF starts from quilrtf.ini, and HTML writes output code N.
    EXPECT_EQ(cat().projectFormatFiles.getName(cat().projectFormatNames.getNumber("RTF")), "quilrtf.ini");
    EXPECT_EQ(cat().outputCodes.getName(cat().outputCodeNames.getNumber("HTML")), "N");
}

TEST_F(SampleCatalogue, CategoryTreeHasTheTenCategories) {
    for (const char* name : {"Configs", "ParaCharFormats", "TableFormats", "Subformats", "PageFormats",
                             "Languages", "Macros", "ContentModels", "FixedMacroSections", "MacroNames"}) {
        EXPECT_NE(cat().categoryNames.getNumber(name), 0) << name;
    }
    // ContextHelp is nested two levels below Configs.
    int n = cat().categoryNames.getNumber("ContextHelp");
    ASSERT_NE(n, 0);
    // Configs is at depth 1, so two levels below it gives depth 3.
    EXPECT_EQ(cat().categoryDepths.getValue(n), 3);
}

TEST_F(SampleCatalogue, ConfigurationCategoryListsItsSections) {
    const CategoryInfo* configs = cat().sectionCategory(1);
    ASSERT_NE(configs, nullptr);
    for (const char* name : {"Templates", "Setup", "HTMLOptions", "Graphics", "Index", "Toc", "RTFOptions"})
        EXPECT_NE(configs->names.getNumber(name), 0) << name;
    const SectionInfo& index = section('C', "Index");
    // Key kinds 1 marks fixed keys only, against 2 for variable keys only and 3 for both.
    EXPECT_EQ(index.keyKinds, 1);
    EXPECT_EQ(index.helpAlias, "IDH_CIndex");
    ASSERT_TRUE(index.categories.has_value());
    EXPECT_EQ(*index.categories, (std::vector<std::string>{"Configs", "IndexAndToc"}));
    // A withdrawn section stays known but is not current.
    EXPECT_FALSE(section('C', "HTMLStyles").current);
    // The internal trace section is hidden from the manager by its output code.
    EXPECT_EQ(section('C', "DebugTrace").outputs, "2");
}

// One expected setting: the section's letter and name, the key, its type text, its internal
// default and the name of its first enumeration.
struct SettingCase {
    char letter;
    const char* section;
    const char* key;
    const char* type;
    const char* internalDefault;
    const char* firstEnum;  // nullptr when the type is no enumeration
};

TEST_F(SampleCatalogue, SettingsCarryTypesDefaultsAndEnumerations) {
    const SettingCase cases[] = {
        {'C', "Graphics", "Format", "E:GraphicFormat", "PNG", "EnumGraphicFormat"},
        {'C', "Graphics", "RTFFormat", "E:GraphicFormatRTF", "WMF", "EnumGraphicFormatRTF"},
        {'C', "Options", "SplitFiles", "E:SplitLevel", "Heading1", "EnumSplitLevel"},
        {'C', "Options", "MarkerTypes", "E:MarkerType+", "Index Hypertext", "EnumMarkerType"},
        {'C', "Index", "Title", "Title", "Index", nullptr},
        // A "V:" default shows the description of the value it names.
        {'C', "Setup", "ProjectName", "Text", "The base name of the project's book file.", nullptr},
        // Keys included from a shared set.
        {'C', "Graphics", "MaxWidth", "Pixels", "600", nullptr},
        {'C', "CSSOptions", "LinkColor", "Color", "blue", nullptr},
    };
    for (const SettingCase& c : cases) {
        SCOPED_TRACE(std::string(1, c.letter) + c.section + "/" + c.key);
        const SettingInfo* s = setting(section(c.letter, c.section), c.key);
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->type, c.type);
        EXPECT_EQ(s->internalDefault, c.internalDefault);
        EXPECT_FALSE(s->help.empty());
        // Help aliases follow IDH_, the letter, the section, an underscore and the key, as in
        // IDH_CGraphics_Format.
        EXPECT_EQ(s->helpAlias, std::string("IDH_") + c.letter + c.section + "_" + c.key);
        // An enumeration type must reach a set with more than one value; any other type has no set
        // but a help text for its type.
        if (c.firstEnum) {
            ASSERT_NE(s->firstEnumSet, nullptr);
            EXPECT_EQ(s->firstEnumSet->name, c.firstEnum);
            EXPECT_GT(s->firstEnumSet->count, 1);
        } else {
            EXPECT_EQ(s->firstEnumSet, nullptr);
            EXPECT_FALSE(s->typeHelp.empty());
        }
    }
}

TEST_F(SampleCatalogue, EnumerationsIncludeOtherEnumerations) {
    const EnumSetInfo* web = cat().enumSet("EnumGraphicFormat");
    const EnumSetInfo* rtf = cat().enumSet("EnumGraphicFormatRTF");
    ASSERT_NE(web, nullptr);
    ASSERT_NE(rtf, nullptr);
    // The RTF formats are the web formats followed by the two metafile formats.
    EXPECT_EQ(rtf->count, web->count + 2);
    EXPECT_EQ(rtf->valueNames.getNumber("PNG"), 1);
    EXPECT_EQ(rtf->valueNames.getName(rtf->count), "EMF");
    EXPECT_EQ(rtf->valueHelps.getName(rtf->valueNames.getNumber("WMF")), "Windows Metafile, for drawings.");
    EXPECT_EQ(rtf->help, "Graphic file formats for RTF output.");
}

TEST_F(SampleCatalogue, PropertySectionOffersParagraphAndCharacterValues) {
    const SectionInfo& props = section('F', "PropertyHandling");
    EXPECT_EQ(props.keyKinds, 2);
    // Compared in lower case, so a difference in case alone between the catalogue's spelling and
    // the expected one does not count.
    EXPECT_EQ(lowerAscii(props.vkValue), lowerAscii("*E:HTMProp"));
    ASSERT_EQ(props.enumSetCount, 2);
    ASSERT_NE(props.enumSet(1), nullptr);
    ASSERT_NE(props.enumSet(2), nullptr);
    EXPECT_EQ(props.enumSet(1)->name, "EnumHTMPropPara");
    EXPECT_EQ(props.enumSet(2)->name, "EnumHTMPropChar");
    EXPECT_NE(props.enumSet(2)->valueNames.getNumber("Tag"), 0);
    // Tag is offered only for characters: the paragraph set does not have it.
    EXPECT_EQ(props.enumSet(1)->valueNames.getNumber("Tag"), 0);
}

TEST_F(SampleCatalogue, KeyKindsFollowTheSetsAndVariableKeys) {
    EXPECT_EQ(section('C', "Fonts").keyKinds, 3);    // fixed and variable keys
    EXPECT_EQ(section('C', "ParaMap").keyKinds, 2);  // variable keys only
    // Variable-key sections carry the help of their value type, here the HTMLTag type.
    EXPECT_EQ(section('C', "ParaMap").vkValueHelp, cat().settingValueHelp("HTMLTag"));
    const SectionInfo& conditions = section('C', "Conditions");
    ASSERT_NE(conditions.firstEnumSet, nullptr);
    EXPECT_EQ(conditions.firstEnumSet->name, "EnumConditionMode");

    // A section without a set of its own takes the keys of its suffix.
    const SectionInfo& para = suffix('F', "Para");
    const SectionInfo& defaultPara = section('F', "DefaultPara");
    EXPECT_GT(para.settingCount, 10);
    // DefaultPara has no set of its own, so it gets exactly as many keys as the Para suffix.
    EXPECT_EQ(defaultPara.settingCount, para.settingCount);
    // A section may use the set of another section.
    EXPECT_EQ(section('C', "EclipseOptions").settingCount, section('C', "JavaHelpOptions").settingCount);
    // A suffix may use the set of another suffix.
    EXPECT_EQ(suffix('F', "Xref").settingCount, suffix('F', "Char").settingCount);
}

TEST_F(SampleCatalogue, DirectivesMarkWithdrawnAndBorrowedKeys) {
    const SectionInfo& frames = section('C', "FrameSet");
    const SettingInfo* current = setting(frames, "UseFrames");
    const SettingInfo* old = setting(frames, "FrameBorder");
    ASSERT_NE(current, nullptr);
    ASSERT_NE(old, nullptr);
    EXPECT_TRUE(current->current);
    EXPECT_FALSE(old->current);
    // The withdrawn key keeps the alias of the set it came from, OldFrames, not one built from
    // FrameSet.
    EXPECT_EQ(old->helpAlias, "IDH_OldFrames_FrameBorder");

    const SettingInfo* used = setting(section('C', "RTFOptions"), "PageSize");
    ASSERT_NE(used, nullptr);
    EXPECT_TRUE(used->current);
    // A key taken from a used set stays current but keeps the alias and outputs it has there.
    EXPECT_EQ(used->helpAlias, "IDH_Print_PageSize");
    EXPECT_EQ(used->outputs, "W");

    // A key ending with "-" is withdrawn.
    const SettingInfo* frame = setting(suffix('F', "Para"), "Frame");
    ASSERT_NE(frame, nullptr);
    EXPECT_FALSE(frame->current);
}

TEST_F(SampleCatalogue, OutputsComeFromSectionsSuffixesAndKeys) {
    EXPECT_EQ(suffix('C', "Window").outputs, "CH");
    EXPECT_EQ(section('C', "HTMLHelpOptions").outputs, "C");
    EXPECT_EQ(section('F', "PropertyHandling").outputs, "NXCJEU");
    EXPECT_EQ(setting(section('C', "Graphics"), "RTFFormat")->outputs, "WH");
    // An empty outputs string on a key.
    EXPECT_EQ(setting(section('C', "Graphics"), "Handling")->outputs, "");
}

TEST_F(SampleCatalogue, ChildPickingAndFilePickersAreDescribed) {
    EXPECT_EQ(cat().valueCat("VariableName"), "Macros MacroVariables");
    EXPECT_EQ(cat().valueCat("TableFormatName"), "TableFormats");
    int n = cat().filePickerNames.getNumber("GraphicFile");
    ASSERT_NE(n, 0);
    // Flags and filter share the picker's number in their lists; the filter is in the usual
    // "label|patterns" form.
    EXPECT_EQ(cat().filePickerFlags.getName(n), "SBX");
    EXPECT_EQ(cat().filePickerFilters.getName(n),
              "Graphics (*.png;*.gif;*.jpg;*.svg)|*.png;*.gif;*.jpg;*.svg");
    n = cat().filePickerNames.getNumber("Extension");
    ASSERT_NE(n, 0);
    EXPECT_EQ(cat().filePickerFlags.getName(n), "X");
    // Extension has no filter, whether stored as empty or not stored at all.
    EXPECT_EQ(cat().filePickerFilters.getName(n).value_or(""), "");
    // Every picked type is a value type the catalogue describes.
    for (const std::string& type : names(cat().filePickerNames))
        EXPECT_NE(cat().settingValueHelp(type), std::nullopt) << type;
    // The scope lookup is given a name in lower case.
    EXPECT_EQ(cat().scope("htmlbase"), "System");
}

TEST_F(SampleCatalogue, EveryHelpAliasOpensAPageOfTheGuide) {
    const fs::path guide = kSampleRoot / "qlt/usersguide";
    ASSERT_GT(cat().helpAliasNames.count(), 400u);
    for (const std::string& alias : names(cat().helpAliasNames)) {
        auto topic = cat().helpTopic(alias);
        ASSERT_TRUE(topic.has_value()) << alias;
        // The page is the topic up to "#"; a topic without "#" is taken whole.
        std::string page = topic->substr(0, topic->find('#'));
        EXPECT_TRUE(fs::exists(guide / page)) << alias << " -> " << *topic;
    }
    for (const char* pageAlias : {"IDH_ZSelectProject", "IDH_ZSelectCategory", "IDH_ZEditSetting",
                                  "IDH_ZMergeSettings", "IDH_ZTextColors", "IDH_Dummy"})
        EXPECT_NE(cat().helpTopic(pageAlias), std::nullopt) << pageAlias;
    // The Z aliases belong to the manager's own pages rather than to settings.
    EXPECT_EQ(cat().helpTopic("IDH_ZSelectProject"), "pages/start.html");
}

TEST_F(SampleCatalogue, HasTheBreadthOfARealProduct) {
    // Totals over categories 1 to 10, counting the keys of sections and suffixes alike; entries
    // are numbered 1 to count.
    int sections = 0, suffixes = 0, settings = 0;
    for (int n = 1; n <= 10; ++n) {
        if (const CategoryInfo* c = cat().sectionCategory(n)) {
            sections += c->count;
            for (int i = 1; i <= c->count; ++i)
                settings += c->entry(i)->settingCount;
        }
        if (const CategoryInfo* c = cat().suffixCategory(n)) {
            suffixes += c->count;
            for (int i = 1; i <= c->count; ++i)
                settings += c->entry(i)->settingCount;
        }
    }
    EXPECT_GE(sections, 60);
    EXPECT_GE(suffixes, 10);
    EXPECT_GE(settings, 300);
    EXPECT_GE(cat().enumSetIndex.count(), 20u);
}

TEST_F(SampleCatalogue, ManagerSettingsFileHasEveryKey) {
    DCirfile settings(samplePath("qlt/local/manager/local_dudaz.ini"));
    ASSERT_EQ(settings.errorState(), 0);
    const std::pair<const char*, std::vector<const char*>> keys[] = {
        {"Placement", {"SizeX", "SizeY", "PosX", "PosY", "ChildPosX", "ChildPosY"}},
        {"Help", {"UseHTMLHelp", "CHMPath", "Browser", "HelpFile", "DefaultAlias"}},
        {"Colors",
         {"AvailableSection", "AvailableSetting", "VariableNameKey", "ProgramDefault", "SystemIni"}},
        {"Logging", {"LogFileName", "UseLog", "LogIniChains", "AddIniHistory", "UserName"}},
        {"Preferences", {"AllowSysIniSelect", "CheckAlias", "GetAllInis"}},
        {"Status", {"cmVersion"}},
        {"Journal", {"MaxEntries", "MaxSizeMB"}},
    };
    for (const auto& [section, names] : keys) {
        for (const char* key : names) {
            SCOPED_TRACE(std::string(section) + "/" + key);
            ASSERT_TRUE(settings.findSection(section));
            EXPECT_TRUE(settings.findKey(key));
            if (std::string(section) == "Colors") {
                // Written the way the program writes colours.
                std::string value = settings.valueText().value_or("");
                int r = -1, g = -1, b = -1;
                char tail = 0;
                // Gives 4 only when something follows the third number, such as the closing
                // bracket; the rebuild below then rejects any other spelling, e.g.
                // "rgb(0,128,255)" still reads as 0, 128 and 255 but rebuilds as "rgb(0, 128,
                // 255)" and fails.
                EXPECT_EQ(std::sscanf(value.c_str(), "rgb(%d, %d, %d%c", &r, &g, &b, &tail), 4) << value;
                EXPECT_EQ(value, "rgb(" + std::to_string(r) + ", " + std::to_string(g) + ", " +
                                     std::to_string(b) + ")");
            }
        }
    }
    // The help book it names is the one the build packs from the guide.
    ASSERT_TRUE(settings.findSection("Help") && settings.findKey("CHMPath"));
    // Compared as written, with the %tesselhome% placeholder still in it.
    EXPECT_EQ(settings.valueText(), "%tesselhome%\\qlt\\usersguide\\ugquillet.htb");
    EXPECT_TRUE(fs::exists(kSampleRoot / "qlt/usersguide/ugquillet.hhp"));
    // The default topic exists in the catalogue's aliases.
    ASSERT_TRUE(settings.findKey("DefaultAlias"));
    EXPECT_NE(cat().helpTopic(settings.valueText().value_or("")), std::nullopt);
}

// ---- the sample projects and templates: the fixture of the wizard's tests

// Every ini file of the sample tree that the converters read, with the
// category letter of the sections it holds.
struct SampleFile {
    const char* path;  // relative to the sample root
    char letter;
};
const SampleFile kSampleFiles[] = {
    {"qlt/system/configs/quilbase.ini", 'C'},
    {"qlt/system/configs/htmlbase.ini", 'C'},
    {"qlt/system/configs/helpbase.ini", 'C'},
    {"qlt/system/configs/rtfbase.ini", 'C'},
    {"qlt/system/configs/xmlbase.ini", 'C'},
    {"samples/config/htmlsite.ini", 'C'},
    {"samples/config/rtfsite.ini", 'C'},
    {"samples/projects/userguide/quilhtm.ini", 'C'},
    {"samples/projects/refmanual/quilrtf.ini", 'C'},
    {"samples/projects/quickhelp/quilchm.ini", 'C'},
    {"qlt/system/languages/english.ini", 'L'},
    {"qlt/system/languages/deutsch.ini", 'L'},
    {"samples/projects/userguide/lang/ugtext.ini", 'L'},
    {"qlt/system/macros/basemacros.ini", 'M'},
    {"samples/config/sitemacros.ini", 'M'},
    {"samples/projects/userguide/macros/ugmacros.ini", 'M'},
    {"qlt/system/formats/baseformats.ini", 'F'},
    {"samples/projects/userguide/formats/ugformats.ini", 'F'},
    {"qlt/system/formats/basetables.ini", 'T'},
    {"samples/projects/refmanual/reftables.ini", 'T'},
    {"qlt/system/formats/basesubformats.ini", 'S'},
    {"qlt/system/formats/basepages.ini", 'P'},
};

// Scans every ini file below qlt/system and samples except projects.ini and follows each key of
// its [Templates] section to the file it names.
TEST_F(SampleCatalogue, EveryTemplateReferenceOfTheSampleOpens) {
    std::vector<fs::path> files;
    for (const char* folder : {"qlt/system", "samples"})
        for (const auto& entry : fs::recursive_directory_iterator(kSampleRoot / folder))
            if (entry.path().extension() == ".ini" && entry.path().filename() != "projects.ini")
                files.push_back(entry.path());
    ASSERT_GE(files.size(), 30u);
    int references = 0;
    for (const fs::path& file : files) {
        DCirfile reader(file.string());
        ASSERT_EQ(reader.errorState(), 0) << file;
        for (const char* key :
             {"Configs", "Document", "Macros", "Languages", "Formats", "Pages", "Tables", "SubFormats"}) {
            // A file with no [Templates] section, or without this key, is skipped for this key.
            if (!reader.findSection("Templates") || !reader.findKey(key)) continue;
            auto target = reader.valuePath();
            ASSERT_TRUE(target.has_value()) << file << " " << key;
            // "End" in any case ends a chain rather than naming a file.
            if (lowerAscii(*target) == "end") continue;
            ++references;
            EXPECT_TRUE(fileExists(*target)) << file << " refers to missing " << key << " " << *target;
        }
    }
    // At least 40 references, so the scan cannot pass by finding almost none.
    EXPECT_GE(references, 40);
}

TEST_F(SampleCatalogue, RegistryFindsTheStartFileOfEachProject) {
    ProjectRegistry registry;
    ASSERT_TRUE(loadProjects(registry));
    ASSERT_EQ(registry.names, (std::vector<std::string>{"UserGuide", "RefManual", "QuickHelp"}));
    // Three projects numbered from 1, so the next free id is 4.
    EXPECT_EQ(registry.nextId, 4);
    for (long id : registry.ids) {
        SCOPED_TRACE(id);
        int n = cat().projectFormatNames.getNumber(registry.outputTypes.at(id));
        ASSERT_NE(n, 0);
        // The start file is the project's output directory joined with the file its output type
        // names.
        std::string start =
            registry.outputDirs.at(id) + "\\" + cat().projectFormatFiles.getName(n).value_or("");
        EXPECT_TRUE(fileExists(start)) << start;
        // Ids start at 1, so the project's name is at position id - 1.
        EXPECT_TRUE(fs::is_directory(kSampleRoot / "samples/projects" / lowerAscii(registry.names[id - 1]) /
                                     "source"));
    }
}

TEST_F(SampleCatalogue, ProjectChainsLeadThroughSiteAndSystemTemplates) {
    struct Case {
        const char* start;
        std::vector<std::string> chain;
    };
    const Case cases[] = {
        {"samples/projects/userguide/quilhtm.ini", {"quilhtm", "htmlsite", "htmlbase", "quilbase"}},
        {"samples/projects/refmanual/quilrtf.ini", {"quilrtf", "rtfsite", "rtfbase", "quilbase"}},
        {"samples/projects/quickhelp/quilchm.ini", {"quilchm", "helpbase", "htmlbase", "quilbase"}},
        {"qlt/system/starts/quildita.ini", {"quildita", "xmlbase", "quilbase"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.start);
        DCirfile start(samplePath(c.start));
        ASSERT_EQ(start.errorState(), 0);
        // Follows the Configs key of each file's [Templates] section; the chain lists names
        // without extension, the start file first.
        buildChain(start, "Templates", "Configs", false);
        ASSERT_NE(start.chainLists, nullptr);
        std::vector<std::string> chain;
        for (int n = 1; n <= start.chainLists->count; ++n)
            chain.push_back(start.chainLists->name(n));
        EXPECT_EQ(chain, c.chain);
    }
}

// Sections and keys of the sample files checked against the catalogue the
// way the loader of a category's files matches them. Returns what does not
// match, as "<file> [<section>]" or "<file> [<section>] <key>".
std::vector<std::string> unknownItems(const Catalogue& cat, const SampleFile& file) {
    // Sections are matched as the loader does: by exact name, then by suffix ending, then, in
    // format files only, as a paragraph format through the Para suffix; unmatched names known as
    // macros are passed over.
    std::vector<std::string> out;
    const int number = cat.categoryOfLetter(file.letter);
    const CategoryInfo* sections = cat.sectionCategory(number);
    const CategoryInfo* suffixes = cat.suffixCategory(number);
    DCirfile reader(samplePath(file.path));
    auto heads = reader.sectionNames();
    // A file that yields no section list reports nothing.
    if (!heads) return out;
    for (const auto* e = heads->first(); e; e = DCnamelist::next(e)) {
        const std::string name = e->name.value_or("");
        if (name.empty() || name[0] == ';') continue;  // deleted sections are kept as they are
        const SectionInfo* info = sections->entry(sections->names.getNumber(name));
        if (!info) info = suffixes->entry(suffixes->names.getNumberBySuffix(name));
        if (!info && file.letter == 'F') info = suffixes->entry(suffixes->names.getNumber("Para"));
        if (!info && (cat.macrosHelpNames.getNumber(name) != 0 || cat.findSection(name, 3) != nullptr))
            continue;  // a macro section
        reader.findSection(name);
        std::vector<std::string> keys;
        while (reader.nextKey()) {
            std::string key = reader.keyText().value_or("");
            // Keys without a value, or holding a backslash, brace or angle bracket, are taken as
            // macro text and are not checked.
            if (!reader.valueText() || key.find_first_of("\\{<") != std::string::npos)
                continue;  // macro text
            keys.push_back(key);
        }
        // Macro files may hold any section: the loader flags nothing there.
        if (!info) {
            // An unknown section is reported only when it has keys and the file is not a macro
            // file.
            if (!keys.empty() && file.letter != 'M')
                out.push_back(std::string(file.path) + " [" + name + "]");
            continue;
        }
        // Only sections with fixed keys alone are checked key by key; variable keys may have any
        // name.
        if (info->keyKinds != 1) continue;
        for (const std::string& key : keys)
            if (key[0] != ';' && info->settingNames.getNumber(key) == 0)
                out.push_back(std::string(file.path) + " [" + name + "] " + key);
    }
    return out;
}

TEST_F(SampleCatalogue, SampleFilesUseOnlyWhatTheCatalogueKnows) {
    std::vector<std::string> unknown;
    for (const SampleFile& file : kSampleFiles) {
        auto more = unknownItems(cat(), file);
        unknown.insert(unknown.end(), more.begin(), more.end());
    }
    // The one wrong key left in a project on purpose, for the wizard to flag.
    EXPECT_EQ(unknown,
              (std::vector<std::string>{"samples/projects/userguide/quilhtm.ini [Index] IndexColumns"}));
}

TEST_F(SampleCatalogue, ProjectsHoldTheFlawsTheWizardRepairs) {
    // Lists section names as the reader gives them, deleted and duplicated ones included.
    auto heads = [](const char* path) {
        std::vector<std::string> out;
        DCirfile reader(samplePath(path));
        if (auto list = reader.sectionNames())
            for (const auto* e = list->first(); e; e = DCnamelist::next(e))
                out.push_back(e->name.value_or(""));
        return out;
    };
    auto keys = [](const char* path, const char* section) {
        std::vector<std::string> out;
        DCirfile reader(samplePath(path));
        reader.findSection(section);
        // Keys of the first section of that name, in file order.
        while (reader.nextKey())
            out.push_back(reader.keyText().value_or(""));
        return out;
    };
    auto has = [](const std::vector<std::string>& list, const std::string& item) {
        return std::count(list.begin(), list.end(), item);
    };
    const char* userguide = "samples/projects/userguide/quilhtm.ini";
    EXPECT_EQ(has(heads(userguide), ";Glossary"), 1);                                  // a deleted section
    EXPECT_EQ(has(heads(userguide), "End"), 1);                                        // a section named End
    EXPECT_EQ(has(keys(userguide, "Navigation"), ";=Breadcrumbs"), 1);                 // a deleted setting
    // The duplicated section shows up twice in the list of names.
    EXPECT_EQ(has(heads("samples/projects/refmanual/quilrtf.ini"), "RTFOptions"), 2);  // duplicated section
    EXPECT_EQ(has(keys("samples/projects/userguide/lang/ugtext.ini", "UIText"), "NextButton"),
              2);  // duplicated setting
}

}  // namespace
}  // namespace dudaz::testing
