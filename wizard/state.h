#pragma once
// What the wizard pages hand to one another, from the Category page to the
// Finish page. One WizardState is owned by the Wizard and lives as long as it.
// Catalogue and category-file records are referred to, never owned: they live
// until the program ends (catalogue) or until the next category load (files).
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "edit/actions.h"
#include "edit/changes.h"
#include "edit/finish.h"
#include "edit/item_choice.h"
#include "edit/selection.h"
#include "edit/sections.h"
#include "edit/settings.h"

namespace dudaz {

struct CategoryInfo;
struct SectionInfo;
struct SettingInfo;
struct IniFileInfo;
struct IniSectionInfo;
struct IniSettingInfo;

// One row of the Section list. The first currentEntryCount entries come from
// the current files (fileRecord set), the rest from the catalogue.
using SectionEntry = SectionCandidate;

// One row of the Setting list; record is null for rows from the catalogue.
using SettingEntry = SettingCandidate;

// One row of the .ini File list (row 0 is "Internal default").
struct IniRow {
    std::string value;
    std::string scope;
    std::string iniName;
    const IniFileInfo* file = nullptr;
};

// A file chosen on the .ini File page.
struct IniChoice {
    int row = -1;
    std::string iniName;
    std::string value;
    const IniFileInfo* file = nullptr;
};

struct WizardState {
    // Page gate. currentPage: 0 Start ... 6 Finish, 7 Preferences. The Start
    // page is always open and Preferences has no flag; the Category page's
    // flag is set and cleared by the start-file logic.
    int currentPage = 0;
    bool startOpen = true;
    bool categoryOpen = false;
    bool actionOpen = false;
    bool sectionOpen = false;
    bool settingOpen = false;
    bool iniFileOpen = false;
    bool finishOpen = false;

    // Category.
    std::optional<std::string> categoryName;  // as spelled in [Categories]
    std::string topCategoryName;
    int categoryNumber = 0;
    int categoryDepth = 0;
    char categoryLetter = 'C';
    std::uint16_t categoryMask = 0;
    bool configsCategory = false;
    bool formatsCategory = false;  // F, T, S and P
    bool languagesCategory = false;
    bool macrosCategory = false;
    bool contentModelsCategory = false;
    bool categoryByType = false;
    int categoryTypeNumber = 0;  // 1 Configs, 3 Macros, 8 ContentModels; 0 from the tree
    const CategoryInfo* sectionCategory = nullptr;
    const CategoryInfo* suffixCategory = nullptr;
    char outputLetter = 0;  // 0 when unknown

    // Filters; a pattern is std::nullopt when its box was empty.
    std::optional<std::string> sectionPattern;
    std::optional<std::string> settingPattern;

    // What is chosen, page by page: the action and its flags (the action
    // table's, then refined by the Section page), the section, the setting,
    // the names typed for them. The steps of edit/selection.h decide it; the
    // pages below keep only the rows they show and what the user typed. The
    // files chosen are the .ini File page's rows (selectedIni, sourceIni,
    // destinationIni).
    Selection selection;

    // Action page.
    bool duplicateSectionsFound = false;
    bool duplicateSettingsFound = false;
    bool duplicatesReported = false;

    // Section page: its rows and the one shown as chosen.
    std::vector<SectionEntry> sectionEntries;
    int currentEntryCount = 0;
    std::string sectionPurpose;
    int sectionRow = -1;

    // Setting page: its rows, the one shown as chosen and the value the
    // chain gives it (the effective value the Finish page is prepared with).
    std::vector<SettingEntry> settingEntries;
    int lastFileSettingRow = -1;  // rows after it come from the catalogue
    int settingRow = -1;
    std::string currentValue;

    // .ini File page.
    std::vector<IniRow> iniRows;
    int iniRow = -1;
    IniChoice selectedIni;
    bool itemInFile = false;
    const IniSectionInfo* fileSection = nullptr;
    const IniSettingInfo* fileSetting = nullptr;
    bool pickingSource = false;
    IniChoice sourceIni;
    IniChoice destinationIni;
    std::string lastIniName;

    // Finish page.
    FinishMode preparedFinishMode = FinishMode::None;  // how the Finish page was last prepared
    // The plan the page was prepared from: its positions for the moves, the
    // prepared section text, the value editor's first text.
    FinishPlan finishPlan;
    std::vector<FinishEntry> finishEntries;  // as shown, in the order the moves left them
    int finishRow = -1;
    int startRow = -1;
    bool moveMode = false;
    bool contentMode = false;
    bool listMode = false;
    // True only while the page's own selection of the preselected row runs:
    // that selection event takes the chosen value and nothing else. A click
    // of the user is never taken for it.
    bool finishFirstSelection = false;
    std::string chosenValue;
    std::string editedContent;
};

// The page help topics the "?" buttons show. The .ini File and Finish pages
// share one.
struct HelpTopics {
    std::string start;
    std::string category;
    std::string action;
    std::string section;
    std::string setting;
    std::string iniFile;
    std::string preferences;
};

// In-place editing of the Finish list.
struct FinishEditing {
    std::string editedLabel;    // the last label text the user typed
    bool labelEditing = false;  // a label is being edited in place
    int editedRow = -1;         // the row whose editing was started last
    // The change the preview shows, with the history options it was made
    // with: Finish writes those very bytes when the change is still the same.
    std::optional<ChangeRequest> previewed;
    HistoryOptions previewHistory;
};

}  // namespace dudaz
