/*
 * Prepares a command-line run: it checks the start file, opens the installation and its settings
 * catalogue, resolves the category the user asked for, loads that category's chain of ini files,
 * and looks up the catalogue's records for a section, a setting or their enumerations. startRun
 * checks the start file before it opens the installation, so a bad path is reported before any
 * catalogue is read. Every category resolves to one of the seven top-level kinds in kKinds, and
 * each kind has a letter. loadCategory and sectionInfoOf both build a CatalogueForCategory view
 * from a CategoryChoice, so that choice must come from the same catalogue as the installation.
 */
#include "cli/context.h"

#include <sys/stat.h>

#include "base/dclog.h"
#include "base/file_io.h"
#include "base/nocase.h"
#include "base/platform.h"
#include "edit/category_catalogue.h"
#include "services/install_root.h"

namespace dudaz::cli {

namespace {

// Pairs a catalogue variable whose value is a category's name with the one-letter code the
// catalogue maps to that category's number.
struct Kind {
    const char* variable;  // the catalogue's internal variable naming the category
    char letter;
};

// Top-level kinds with ini files, as the Category page knows them.
const Kind kKinds[] = {
    {"ConfigsCat", 'C'},     {"ParaCharFormatsCat", 'F'}, {"TableFormatsCat", 'T'}, {"SubformatsCat", 'S'},
    {"PageFormatsCat", 'P'}, {"LanguagesCat", 'L'},       {"MacrosCat", 'M'},
};

// The name is kept as given; the letter is turned into a category number, and that number picks
// the section and suffix categories of the choice.
CategoryChoice choiceOf(const Catalogue& catalogue, std::string name, char letter) {
    const int number = catalogue.categoryOfLetter(letter);
    return CategoryChoice{std::move(name), letter, catalogue.sectionCategory(number),
                          catalogue.suffixCategory(number)};
}

// Compares the name, ignoring case, with the value the catalogue gives each variable, not with the
// variable's own name; the first match in kKinds order wins.
const Kind* kindNamed(const Catalogue& catalogue, std::string_view name) {
    for (const Kind& k : kKinds)
        if (sameNoCase(catalogue.internalVariable(k.variable), name)) return &k;
    return nullptr;
}

}  // namespace

// Returns an empty string on success and a message otherwise, stopping at the first problem. The
// steps run in order: the root is ensured and checked, manager settings are read, the catalogue is
// loaded, the log is opened only when both withLog and the settings ask for it, and the model is
// loaded with the settings' checkAlias and the given scope.
std::string openInstallation(Installation& installation, bool withLog, const CatalogueScope& scope) {
    ensureInstallationRoot();
    if (std::string problem = installationProblem(); !problem.empty()) return problem;
    // A missing manager settings file is no error: every key keeps its default.
    readManagerSettings(installation.settings, false);
    Catalogue& catalogue = *installation.catalogue;
    if (!loadCatalogue(catalogue, defaultCataloguePath()))
        return "Cannot open the settings catalogue " + expandEnvironment(defaultCataloguePath()) + ".";
    if (withLog && installation.settings.useLog)
        openLog(LogSettings{true, installation.settings.logFileName});
    loadCatalogueModel(catalogue, installation.settings.checkAlias, scope);
    // Completeness is checked only after the model is loaded, and the message reports the missing
    // [SectionHelp].
    if (!catalogue.complete())
        return "The settings catalogue " + expandEnvironment(defaultCataloguePath()) +
               " has no [SectionHelp].";
    return {};
}

// Resolves in this order: empty means ConfigsCat with letter C; one character is matched
// case-sensitively against the kind letters, so "F" gives ParaCharFormatsCat; then the name of a
// top kind, ignoring case; last, a sub-category. A single character that is no letter falls
// through to the name lookups.
std::optional<CategoryChoice> chooseCategory(const Catalogue& catalogue, std::string_view given,
                                             std::string& error) {
    if (given.empty()) return choiceOf(catalogue, catalogue.internalVariable("ConfigsCat"), 'C');
    if (given.size() == 1) {
        for (const Kind& k : kKinds)
            if (k.letter == given[0])
                return choiceOf(catalogue, catalogue.internalVariable(k.variable), k.letter);
    }
    if (const Kind* k = kindNamed(catalogue, given))
        return choiceOf(catalogue, catalogue.internalVariable(k->variable), k->letter);
    // A sub-category: the files of the top category above it in the tree.
    const int number = catalogue.categoryNames.getNumber(given);
    // A number of 0 means the catalogue has no category of that name.
    if (number != 0) {
        std::optional<std::string> top;
        // Walks the depths in order, remembering the latest entry at depth 1 or less and stopping
        // at the target. For example, after ConfigsCat at depth 1 and then the target at depth 2,
        // top is ConfigsCat.
        for (const DCintlist::Entry& e : catalogue.categoryDepths.entries()) {
            if (e.value <= 1) top = catalogue.categoryNames.getName(e.number);
            if (e.number == number) break;
        }
        // Only a top that is one of kKinds gives a choice; the catalogue's own spelling of the
        // name is used when it has one.
        if (top) {
            if (const Kind* k = kindNamed(catalogue, *top))
                return choiceOf(catalogue,
                                catalogue.categoryNames.getName(number).value_or(std::string(given)),
                                k->letter);
        }
        error = "Category " + std::string(given) + " has no ini files to check.";
        return std::nullopt;
    }
    // The message lists each top kind's name with its letter.
    error = "Unknown category " + std::string(given) + "; one of:";
    for (const Kind& k : kKinds)
        error += " " + catalogue.internalVariable(k.variable) + " (" + k.letter + ")";
    return std::nullopt;
}

// One choice per kind, in kKinds order.
std::vector<CategoryChoice> allFileCategories(const Catalogue& catalogue) {
    std::vector<CategoryChoice> all;
    for (const Kind& k : kKinds)
        all.push_back(choiceOf(catalogue, catalogue.internalVariable(k.variable), k.letter));
    return all;
}

// Environment variables are expanded and the path is made absolute against the current directory.
// The file must then exist, be a regular file, be readable and pass whyNotIniText. It returns the
// absolute path, or sets error and returns nullopt.
std::optional<std::string> checkStartFile(std::string_view given, std::string& error) {
    if (given.empty()) {
        error = "No start file given.";
        return std::nullopt;
    }
    const std::string path = makeAbsolute(expandEnvironment(given), currentDirectory());
    struct stat st {};
    if (::stat(toOpenPath(path).c_str(), &st) != 0) {
        error = "Cannot open start file " + path + ": it does not exist.";
        return std::nullopt;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "Cannot open start file " + path + ": it is no regular file.";
        return std::nullopt;
    }
    std::string bytes;
    if (const int e = readWhole(toOpenPath(path), bytes); e != 0) {
        error = "Cannot read start file " + path + ".";
        return std::nullopt;
    }
    if (const char* why = whyNotIniText(bytes)) {
        error = "Start file " + path + " is no ini file: " + why + ".";
        return std::nullopt;
    }
    return path;
}

// On success error is left empty, because openInstallation returns an empty string.
std::optional<std::string> startRun(std::string_view startFile, Installation& installation, bool withLog,
                                    const CatalogueScope& scope, std::string& error) {
    std::optional<std::string> start = checkStartFile(startFile, error);
    if (!start) return std::nullopt;
    error = openInstallation(installation, withLog, scope);
    if (!error.empty()) return std::nullopt;
    return start;
}

// Only the letter, the section filter, the start file and two manager settings reach the request;
// the catalogue view is built for this call alone.
std::unique_ptr<CategoryLoad> loadCategory(const Installation& installation, const CategoryChoice& category,
                                           const std::string& startFile, std::string_view onlySection) {
    CategoryRequest request;
    request.onlySection = std::string(onlySection);
    request.startFile = startFile;
    request.letter = category.letter;
    request.getAllInis = installation.settings.getAllInis;
    request.logIniChains = installation.settings.logIniChains;
    const CatalogueForCategory catalogue(*installation.catalogue, category.name, category.sections,
                                         category.suffixes);
    return loadCategoryFiles(request, catalogue);
}

const SectionInfo* sectionInfoOf(const Installation& installation, const CategoryChoice& category,
                                 const CategoryLoad& load, std::string_view section) {
    // Prefers the first record of that section in the loaded chain that carries catalogue info,
    // passed through withFixedKeys. Otherwise it matches the name in the catalogue for the file
    // kind of the category's letter.
    if (const NameChain<IniSectionInfo>* records = load.sectionsNamed(section))
        for (const IniSectionInfo* s : records->records)
            if (s->sectionInfo) return installation.catalogue->withFixedKeys(s->sectionInfo);
    const CatalogueForCategory catalogue(*installation.catalogue, category.name, category.sections,
                                         category.suffixes);
    return catalogue.matchSection(section, filekind::ofLetter(category.letter)).info;
}

// Returns null for a null section or an empty key; otherwise the key's number within the section
// selects the setting.
const SettingInfo* settingInfoOf(const SectionInfo* section, std::string_view key) {
    if (!section || key.empty()) return nullptr;
    return section->setting(section->settings.getNumber(key));
}

// A setting's own enumeration sets replace the section's, first set first and nulls skipped. So a
// setting with none yields an empty list, and the section's sets are used only when no setting is
// given.
std::vector<const EnumSetInfo*> enumerationsOf(const SectionInfo* section, const SettingInfo* setting) {
    std::vector<const EnumSetInfo*> sets;
    if (setting) {
        if (setting->firstEnumSet) sets.push_back(setting->firstEnumSet);
        for (const EnumSetInfo* e : setting->moreEnumSets.items())
            if (e) sets.push_back(e);
        return sets;
    }
    if (section)
        for (const EnumSetInfo* e : section->enumSets.items())
            if (e) sets.push_back(e);
    return sets;
}

}  // namespace dudaz::cli
