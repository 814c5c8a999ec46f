/*
 * Sets up a command run and answers catalogue questions for it. Category names and letters map
 * onto the seven top-level kinds of kKinds, each made a CategoryChoice by choiceOf. Both start
 * functions resolve the start file before openRun opens the installation, so a bad start file is
 * reported first. The load helpers turn a choice and the start file's bytes into a
 * CategoryRequest, and the lookups read section, setting and enumeration records off a load or the
 * catalogue.
 */
#include "edit/run_context.h"

#include "base/dclog.h"
#include "base/nocase.h"
#include "base/platform.h"
#include "edit/category_catalogue.h"
#include "services/install_root.h"

namespace dudaz {

namespace {

// Pairs the catalogue variable whose value is a kind's category name with the loader's prefix
// letter for it.
struct Kind {
    const char* variable;  // the catalogue's internal variable naming the category
    char letter;
};

// Top-level kinds with ini files, as the Category page knows them.
const Kind kKinds[] = {
    {"ConfigsCat", 'C'},     {"ParaCharFormatsCat", 'F'}, {"TableFormatsCat", 'T'}, {"SubformatsCat", 'S'},
    {"PageFormatsCat", 'P'}, {"LanguagesCat", 'L'},       {"MacrosCat", 'M'},
};

// The letter alone finds the category number for the section and suffix records; the name is only
// carried along.
CategoryChoice choiceOf(const Catalogue& catalogue, std::string name, char letter) {
    const int number = catalogue.categoryOfLetter(letter);
    return CategoryChoice{std::move(name), letter, catalogue.sectionCategory(number),
                          catalogue.suffixCategory(number)};
}

// Compares the catalogue's value of each kind's variable, ignoring case, not the variable name
// itself.
const Kind* kindNamed(const Catalogue& catalogue, std::string_view name) {
    for (const Kind& k : kKinds)
        if (sameNoCase(catalogue.internalVariable(k.variable), name)) return &k;
    return nullptr;
}

}  // namespace

Result<CategoryChoice> chooseCategory(const Catalogue& catalogue, std::string_view given) {
    if (given.empty()) return choiceOf(catalogue, catalogue.internalVariable("ConfigsCat"), 'C');
    // A single character is tried as a letter first, case-sensitively: 'L' picks Languages, while
    // 'l' or a one-letter name falls through to the name lookups below.
    if (given.size() == 1) {
        for (const Kind& k : kKinds)
            if (k.letter == given[0])
                return choiceOf(catalogue, catalogue.internalVariable(k.variable), k.letter);
    }
    if (const Kind* k = kindNamed(catalogue, given))
        return choiceOf(catalogue, catalogue.internalVariable(k->variable), k->letter);
    // A sub-category: the files of the top category above it in the tree.
    const int number = catalogue.categoryNames.getNumber(given);
    if (number != 0) {
        std::optional<std::string> top;
        // Keeps the last entry of depth 1 or less met before stopping at the named one: for A,B,C
        // of depths 1,2,2 with C named, top is A.
        for (const DCintlist::Entry& e : catalogue.categoryDepths.entries()) {
            if (e.value <= 1) top = catalogue.categoryNames.getName(e.number);
            if (e.number == number) break;
        }
        // A top that is none of the kinds, or no top at all, means no ini files; a choice made
        // here keeps the sub-category's catalogue spelling.
        if (top) {
            if (const Kind* k = kindNamed(catalogue, *top))
                return choiceOf(catalogue,
                                catalogue.categoryNames.getName(number).value_or(std::string(given)),
                                k->letter);
        }
        Problem none;
        none.message = "Category " + std::string(given) + " has no ini files to check.";
        return none;
    }
    Problem unknown;
    unknown.message = "Unknown category " + std::string(given) + "; one of:";
    for (const Kind& k : kKinds)
        unknown.message += " " + catalogue.internalVariable(k.variable) + " (" + k.letter + ")";
    return unknown;
}

// All seven kinds in kKinds order, with no check that the installation has files for any.
std::vector<CategoryChoice> allFileCategories(const Catalogue& catalogue) {
    std::vector<CategoryChoice> all;
    for (const Kind& k : kKinds)
        all.push_back(choiceOf(catalogue, catalogue.internalVariable(k.variable), k.letter));
    return all;
}

namespace {

// Whether the manager settings of the installation tesselhome names ask for
// a log. Read as openInstallation reads them, with whatever the read would
// log kept out of the run's log (the real read says it). An installation
// still to be searched for is taken to ask for one.
bool settingsAskForLog() {
    const std::optional<std::string> root = environmentValue("tesselhome");
    if (!root || root->empty()) return true;
    const ScopedLogSink quiet;
    // Only the places are set before the read, and only useLog is looked at after it.
    ManagerSettings probe;
    probe.places = userPlacesFor(*root, InstallationUse::Decide);
    readManagerSettings(probe, false);
    return probe.useLog;
}

Result<StartFile> openRun(Result<StartFile> start, Installation& installation, bool withLog,
                          const CatalogueScope& scope);

}  // namespace

Result<StartFile> startRunScoped(std::string_view startFile, Installation& installation, bool withLog,
                                 const std::function<CatalogueScope(bool logged)>& scopeFor) {
    Result<StartFile> start = resolveStartFile(startFile);
    if (!start) return start;
    // settingsAskForLog runs only when withLog is set; a start file that fails to resolve returns
    // before scopeFor or the installation is touched.
    return openRun(std::move(start), installation, withLog, scopeFor(withLog && settingsAskForLog()));
}

Result<StartFile> startRun(std::string_view startFile, Installation& installation, bool withLog,
                           const CatalogueScope& scope) {
    Result<StartFile> start = resolveStartFile(startFile);
    if (!start) return start;
    return openRun(std::move(start), installation, withLog, scope);
}

namespace {

Result<StartFile> openRun(Result<StartFile> start, Installation& installation, bool withLog,
                          const CatalogueScope& scope) {
    InstallationRequest request;
    request.withLog = withLog;
    request.needCatalogue = true;
    request.scope = scope;
    if (Status opened = openInstallation(installation.settings, *installation.catalogue, request); !opened) {
        Problem problem = opened.problem();
        // The hint is added only when no installation was found at all; the sample is named only
        // when packagedSample returns a path.
        if (noInstallationFound()) {
            problem.message += " Name one with --installation DIR or the tesselhome variable";
            const std::string sample = packagedSample(runningProgramPath());
            problem.message += sample.empty() ? "." : " (the sample installation is " + sample + ").";
        }
        return problem;
    }
    return start;
}

}  // namespace

std::unique_ptr<CategoryLoad> loadCategory(const Installation& installation, const CategoryChoice& category,
                                           const StartFile& start, std::string_view onlySection) {
    std::vector<std::string> sections;
    if (!onlySection.empty()) sections.emplace_back(onlySection);
    return loadCategorySections(installation, category, start, sections);
}

std::unique_ptr<CategoryLoad> loadCategorySections(const Installation& installation,
                                                   const CategoryChoice& category, const StartFile& start,
                                                   const std::vector<std::string>& sections, bool keepTexts,
                                                   bool logEverySection) {
    CategoryRequest request;
    request.keepTexts = keepTexts;
    request.logEverySection = logEverySection;
    // The first name becomes onlySection and the rest alsoSections; with no names both stay at
    // their defaults.
    if (!sections.empty()) {
        request.onlySection = sections.front();
        request.alsoSections.assign(sections.begin() + 1, sections.end());
    }
    request.startFile = start.path;
    request.startText = start.text;
    request.startReadAs = start.readAs;
    request.letter = category.letter;
    request.getAllInis = installation.settings.getAllInis;
    request.logIniChains = installation.settings.logIniChains;
    // Built per call from the choice's name and records; it lives only through the load call.
    const CatalogueForCategory catalogue(*installation.catalogue, category.name, category.sections,
                                         category.suffixes);
    return loadCategoryFiles(request, catalogue);
}

const SectionInfo* sectionInfoOf(const Installation& installation, const CategoryChoice& category,
                                 const CategoryLoad& load, std::string_view section) {
    // The first record of the name carrying catalogue information wins, through withFixedKeys;
    // later ones are not looked at.
    if (const NameChain<IniSectionInfo>* records = load.sectionsNamed(section))
        for (const IniSectionInfo* s : records->records)
            if (s->sectionInfo) return installation.catalogue->withFixedKeys(s->sectionInfo);
    // With no loaded record carrying information, the category matches the name itself for its
    // letter's file kind.
    const CatalogueForCategory catalogue(*installation.catalogue, category.name, category.sections,
                                         category.suffixes);
    return catalogue.matchSection(section, filekind::ofLetter(category.letter)).info;
}

const SettingInfo* settingInfoOf(const SectionInfo* section, std::string_view key) {
    // A missing section or an empty key gives nullptr without a lookup.
    if (!section || key.empty()) return nullptr;
    return section->setting(section->settings.getNumber(key));
}

std::vector<const EnumSetInfo*> enumerationsOf(const SectionInfo* section, const SettingInfo* setting) {
    std::vector<const EnumSetInfo*> sets;
    // A given setting yields only its own sets, first before the rest, nulls skipped; the
    // section's sets are not added even when it has none.
    if (setting) {
        if (setting->firstEnumSet) sets.push_back(setting->firstEnumSet);
        for (const EnumSetInfo* e : setting->moreEnumSets.items())
            if (e) sets.push_back(e);
        return sets;
    }
    // Without a setting record the section's sets are used; with neither, the result is empty.
    if (section)
        for (const EnumSetInfo* e : section->enumSets.items())
            if (e) sets.push_back(e);
    return sets;
}

}  // namespace dudaz
