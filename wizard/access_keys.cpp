/*
 * Keeps three constant tables, keyed by page and control identifier, that say how the dialog's
 * controls are reached and named: the letter each control is reached by, the label that names each
 * field, and the name given to each field without a label. The span accessors hand the tables out
 * as they are. accessKeyOf looks a letter up in the first table, withAccessKey writes that letter
 * into a label's text in the toolkit's "&" form, and nameFromLabel turns a label's text into a
 * field's name. All data is constant, so no call depends on another having run first.
 */
#include "wizard/access_keys.h"

#include <cctype>

#include "wizard/ids.h"

namespace dudaz {
namespace {

// Letters are chosen so that a label says the same thing on every page:
// F the start file, Y the category, O the action, I the section, P its
// purpose, G the setting, U its purpose, S the page's list, A the page's
// apply button.
constexpr AccessKey kAccessKeys[] = {
    // Start
    {page::Start, id::ProjectRadio, 'p'},
    {page::Start, id::TemplateRadio, 't'},
    {page::Start, id::BrowseRadio, 'b'},
    {page::Start, id::StartFileLabel, 'f'},
    {page::Start, id::ChooseInstallationButton, 'c'},
    {page::Start, id::UseSampleButton, 'u'},
    {page::Start, id::ApplyFileButton, 'a'},
    // Category
    {page::Category, id::CategoryStartFileLabel, 'f'},
    {page::Category, id::TypeRadio, 'y'},
    {page::Category, id::CategoryRadio, 'g'},
    {page::Category, id::SectionMatchLabel, 's'},
    {page::Category, id::SettingMatchLabel, 't'},
    {page::Category, id::ApplySelectionsButton, 'a'},
    // Action: every action button has its own key, besides the arrow keys
    // that walk their group.
    {page::Action, id::ActionStartFileLabel, 'f'},
    {page::Action, id::AddSectRadio, 'x'},
    {page::Action, id::AddVNSectRadio, 'w'},
    {page::Action, id::AddSetRadio, 'n'},
    {page::Action, id::EditSectRadio, 'e'},
    {page::Action, id::EditSetRadio, 'd'},
    {page::Action, id::DelSectRadio, 'l'},
    {page::Action, id::DelSetRadio, 'i'},
    {page::Action, id::RestSectRadio, 's'},
    {page::Action, id::RestSetRadio, 't'},
    {page::Action, id::RenSectRadio, 'm'},
    {page::Action, id::RenSetRadio, 'k'},
    {page::Action, id::MovSectRadio, 'o'},
    {page::Action, id::MovFSectRadio, 'v'},
    {page::Action, id::MovSetRadio, 'h'},
    {page::Action, id::MovFSetRadio, 'g'},
    {page::Action, id::CopySectRadio, 'y'},
    {page::Action, id::CopySetRadio, 'b'},
    {page::Action, id::MergeSectRadio, 'p'},
    {page::Action, id::MergeSetRadio, 'c'},
    {page::Action, id::UndoLastButton, 'u'},
    {page::Action, id::RedoButton, 'r'},
    {page::Action, id::ApplyActionButton, 'a'},
    // Section
    {page::Section, id::SectionStartFileLabel, 'f'},
    {page::Section, id::SectionCategoryLabel, 'y'},
    {page::Section, id::SectionActionLabel, 'o'},
    {page::Section, id::SectionPrompt, 's'},
    {page::Section, id::NewSectionLabel, 'n'},
    {page::Section, id::RenameSectionLabel, 'r'},
    {page::Section, id::SectionAliasCheck, 'd'},
    {page::Section, id::ApplySectionButton, 'a'},
    // Setting
    {page::Setting, id::SettingStartFileLabel, 'f'},
    {page::Setting, id::SettingCategoryLabel, 'y'},
    {page::Setting, id::SettingActionLabel, 'o'},
    {page::Setting, id::SettingSectionLabel, 'i'},
    {page::Setting, id::SettingSectionPurposeLabel, 'p'},
    {page::Setting, id::SettingPrompt, 's'},
    {page::Setting, id::SelectSettingButton, 'l'},
    {page::Setting, id::NewSettingLabel, 'n'},
    {page::Setting, id::RenameSettingLabel, 'r'},
    {page::Setting, id::ApplySettingButton, 'a'},
    // .ini File
    {page::IniFile, id::IniStartFileLabel, 'f'},
    {page::IniFile, id::IniCategoryLabel, 'y'},
    {page::IniFile, id::IniActionLabel, 'o'},
    {page::IniFile, id::IniSectionLabel, 'i'},
    {page::IniFile, id::IniSectionPurposeLabel, 'p'},
    {page::IniFile, id::IniSettingLabel, 'g'},
    {page::IniFile, id::IniSettingPurposeLabel, 'u'},
    {page::IniFile, id::IniPrompt, 's'},
    {page::IniFile, id::IniEffectiveLabel, 'e'},
    {page::IniFile, id::ApplyIniFileButton, 'a'},
    // Finish
    {page::Finish, id::FinishStartFileLabel, 'f'},
    {page::Finish, id::FinishCategoryLabel, 'y'},
    {page::Finish, id::FinishActionLabel, 'o'},
    {page::Finish, id::FinishSectionLabel, 'i'},
    {page::Finish, id::FinishSectionPurposeLabel, 'p'},
    {page::Finish, id::FinishSettingLabel, 'g'},
    {page::Finish, id::FinishSettingPurposeLabel, 'u'},
    {page::Finish, id::CurrentIniLabel, 'c'},
    {page::Finish, id::DestIniLabel, 'd'},
    {page::Finish, id::NewNameLabel, 'n'},
    {page::Finish, id::CurrentValueLabel, 'v'},
    {page::Finish, id::SelectValueButton, 'l'},
    {page::Finish, id::NewValuePrompt, 's'},
    {page::Finish, id::EditContentLabel, 'h'},
    {page::Finish, id::PreviewLabel, 'r'},
    {page::Finish, id::EditValueLabel, 't'},
    {page::Finish, id::FinishEffectiveLabel, 'e'},
    {page::Finish, id::MoveUpButton, 'm'},
    {page::Finish, id::MoveDownButton, 'w'},
    {page::Finish, id::FinishActionButton, 'a'},
    // Preferences
    {page::Preferences, id::AvailableSectionHeading, 's'},
    {page::Preferences, id::AvailableSettingHeading, 'k'},
    {page::Preferences, id::VariableNameKeyHeading, 'v'},
    {page::Preferences, id::ProgramDefaultHeading, 'i'},
    {page::Preferences, id::SystemIniHeading, 'y'},
    {page::Preferences, id::HistoryCheck, 'h'},
    {page::Preferences, id::UserNameLabel, 'u'},
    // History
    {page::History, id::HistoryPrompt, 'c'},
    {page::History, id::UndoSelectedButton, 'u'},
    {page::History, id::HistoryRedoButton, 'r'},
};

// Pairs each label with the field it names on the same page, so that the label's letter from
// kAccessKeys can move the focus to the field. Buttons, radio buttons and check boxes carry their
// key on their own text and so have no entry here. Prompts link to lists (SectionPrompt to
// SectionList) and Preferences headings link to their pickers.
constexpr LabelLink kLabelLinks[] = {
    {page::Start, id::StartFileLabel, id::StartFileText},
    {page::Category, id::CategoryStartFileLabel, id::CategoryStartFileText},
    {page::Category, id::SectionMatchLabel, id::SectionMatchInput},
    {page::Category, id::SettingMatchLabel, id::SettingMatchInput},
    {page::Action, id::ActionStartFileLabel, id::ActionStartFileText},
    {page::Section, id::SectionStartFileLabel, id::SectionStartFileText},
    {page::Section, id::SectionCategoryLabel, id::SectionCategoryText},
    {page::Section, id::SectionActionLabel, id::SectionActionText},
    {page::Section, id::SectionPrompt, id::SectionList},
    {page::Section, id::NewSectionLabel, id::NewSectionInput},
    {page::Section, id::RenameSectionLabel, id::RenameSectionInput},
    {page::Setting, id::SettingStartFileLabel, id::SettingStartFileText},
    {page::Setting, id::SettingCategoryLabel, id::SettingCategoryText},
    {page::Setting, id::SettingActionLabel, id::SettingActionText},
    {page::Setting, id::SettingSectionLabel, id::SettingSectionText},
    {page::Setting, id::SettingSectionPurposeLabel, id::SettingSectionPurposeText},
    {page::Setting, id::SettingPrompt, id::SettingList},
    {page::Setting, id::NewSettingLabel, id::NewSettingInput},
    {page::Setting, id::RenameSettingLabel, id::RenameSettingInput},
    {page::IniFile, id::IniStartFileLabel, id::IniStartFileText},
    {page::IniFile, id::IniCategoryLabel, id::IniCategoryText},
    {page::IniFile, id::IniActionLabel, id::IniActionText},
    {page::IniFile, id::IniSectionLabel, id::IniSectionText},
    {page::IniFile, id::IniSectionPurposeLabel, id::IniSectionPurposeText},
    {page::IniFile, id::IniSettingLabel, id::IniSettingText},
    {page::IniFile, id::IniSettingPurposeLabel, id::IniSettingPurposeText},
    {page::IniFile, id::IniPrompt, id::IniList},
    {page::IniFile, id::IniEffectiveLabel, id::IniEffectiveText},
    {page::Finish, id::FinishStartFileLabel, id::FinishStartFileText},
    {page::Finish, id::FinishCategoryLabel, id::FinishCategoryText},
    {page::Finish, id::FinishActionLabel, id::FinishActionText},
    {page::Finish, id::FinishSectionLabel, id::FinishSectionText},
    {page::Finish, id::FinishSectionPurposeLabel, id::FinishSectionPurposeText},
    {page::Finish, id::FinishSettingLabel, id::FinishSettingText},
    {page::Finish, id::FinishSettingPurposeLabel, id::FinishSettingPurposeText},
    {page::Finish, id::CurrentIniLabel, id::CurrentIniText},
    {page::Finish, id::DestIniLabel, id::DestIniText},
    {page::Finish, id::NewNameLabel, id::NewNameText},
    {page::Finish, id::CurrentValueLabel, id::CurrentValueInput},
    {page::Finish, id::NewValuePrompt, id::FinishList},
    {page::Finish, id::EditContentLabel, id::SectionContentInput},
    {page::Finish, id::PreviewLabel, id::PreviewView},
    {page::Finish, id::EditValueLabel, id::NewValueInput},
    {page::Finish, id::FinishEffectiveLabel, id::FinishEffectiveText},
    {page::Preferences, id::AvailableSectionHeading, id::AvailableSectionPicker},
    {page::Preferences, id::AvailableSettingHeading, id::AvailableSettingPicker},
    {page::Preferences, id::VariableNameKeyHeading, id::VariableNameKeyPicker},
    {page::Preferences, id::ProgramDefaultHeading, id::ProgramDefaultPicker},
    {page::Preferences, id::SystemIniHeading, id::SystemIniPicker},
    {page::Preferences, id::UserNameLabel, id::UserNameInput},
    {page::History, id::HistoryPrompt, id::HistoryList},
};

// Names for fields with no visible label, such as status lines, help buttons and help texts.
// id::Status appears here on five pages, each time as "Status", so a lookup has to match the page
// as well as the field identifier.
constexpr FieldName kFieldNames[] = {
    {page::Start, id::ProjectChoice, "Project"},
    {page::Start, id::TemplateChoice, "Start template"},
    {page::Start, id::DirTree, "Folders and .ini files"},
    {page::Start, id::InstallationNote, "Installation"},
    {page::Start, id::StartStatus, "Status"},
    {page::Start, id::StartHelpButton, "Help"},
    {page::Category, id::TypeChoice, "Type of .ini file"},
    {page::Category, id::CategoryTree, "Category"},
    {page::Category, id::Status, "Status"},
    {page::Category, id::CategoryHelpButton, "Help"},
    {page::Action, id::ActionStatus, "Status"},
    {page::Action, id::ActionHelpButton, "Help"},
    {page::Section, id::SectionHelpText, "Section help"},
    {page::Section, id::SectionStatus, "Status"},
    {page::Section, id::SectionHelpButton, "Help"},
    {page::Setting, id::SettingHelpText, "Setting help"},
    {page::Setting, id::Status, "Status"},
    {page::Setting, id::SettingHelpButton, "Help"},
    {page::IniFile, id::IniHelpText, "ini-file help"},
    {page::IniFile, id::Status, "Status"},
    {page::IniFile, id::IniHelpButton, "Help"},
    {page::Finish, id::ValueHelpText, "Value help"},
    {page::Finish, id::Status, "Status"},
    {page::Finish, id::FinishHelpButton, "Help"},
    {page::Preferences, id::AvailableSectionSample, "Sample of available fixed-name sections"},
    {page::Preferences, id::AvailableSettingSample, "Sample of available fixed-key settings"},
    {page::Preferences, id::VariableNameKeySample, "Sample of variable names and keys"},
    {page::Preferences, id::ProgramDefaultSample, "Sample of internal defaults"},
    {page::Preferences, id::SystemIniSample, "Sample of system ini files"},
    {page::Preferences, id::Status, "Status"},
    {page::Preferences, id::PreferencesHelpButton, "Help"},
    {page::History, id::HistoryStatus, "Status"},
};

// std::tolower needs a value representable as unsigned char (or EOF). Casting through unsigned
// char keeps bytes above 127 from turning negative where char is signed, which would be undefined.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

}  // namespace

// Each span views a constexpr array with static storage, so it stays valid for the whole run.
std::span<const AccessKey> accessKeys() { return kAccessKeys; }
std::span<const LabelLink> labelLinks() { return kLabelLinks; }
std::span<const FieldName> fieldNames() { return kFieldNames; }

// Scans kAccessKeys in order and returns the letter of the first entry for the control. For a
// unique identifier the page is never compared, so any page, including -1, finds it. For
// id::Status or id::Shared10199, which several pages reuse, only the entry on pageIndex counts.
// Example: accessKeyOf(-1, id::RedoButton) gives 'r' from the Action entries.
char accessKeyOf(int pageIndex, int control) {
    const bool shared = control == id::Status || control == id::Shared10199;
    for (const AccessKey& k : kAccessKeys)
        if (k.control == control && (!shared || k.page == pageIndex)) return k.letter;
    // 0 means "no key", which withAccessKey also accepts as "put no marker".
    return 0;
}

// Copies the text one character at a time, doubling every '&' and inserting one '&' before the
// first character equal to the letter, ignoring case. Example: "Save & close" with 'c' becomes
// "Save && &close": the '&' is doubled and the first 'c' gets the marker. "Apply" with 'a' becomes
// "&Apply".
std::string withAccessKey(const std::string& text, char letter) {
    std::string out;
    // Room for the text plus one marker; any extra doubled '&' just makes the string grow.
    out.reserve(text.size() + 2);
    // With letter 0, placed starts true and no marker is ever inserted, so a NUL inside the text
    // cannot match the 0 letter.
    bool placed = letter == 0;
    for (char c : text) {
        // The '&' test runs first and skips the letter test, so a literal '&' in the text never
        // takes the marker, even when letter is '&'.
        if (c == '&') {
            out += "&&";
            continue;
        }
        // Once placed is set, later matches stay unmarked, so only one character is underlined. If
        // the letter never occurs, the text comes back with only its '&' doubled.
        if (!placed && lower(c) == lower(letter)) {
            out += '&';
            placed = true;
        }
        out += c;
    }
    return out;
}

// Turns each CR and LF into a blank, trims blanks at both ends, drops one trailing colon and the
// blanks before it, then merges runs of blanks. Example: "  Current\nvalue : " becomes "  Current
// value : ", then "Current value :", then "Current value ", and finally "Current value". Only the
// space character counts as a blank; tabs are kept.
std::string nameFromLabel(const std::string& text) {
    std::string name;
    for (char c : text)
        name += c == '\n' || c == '\r' ? ' ' : c;
    const auto first = name.find_first_not_of(' ');
    // Empty or all-blank text gives an empty name.
    if (first == std::string::npos) return {};
    // find_last_not_of cannot fail here because a non-blank was found, so the length is at least
    // 1.
    name = name.substr(first, name.find_last_not_of(' ') - first + 1);
    // Only one colon is removed: "Note::" ends as "Note:".
    if (!name.empty() && name.back() == ':') name.pop_back();
    // Removes the blanks left between the text and a removed colon, as in "Name :".
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    // Two blanks in a row read as one.
    std::string out;
    // A blank is kept only when the last kept character is not a blank. Leading blanks are already
    // gone, so out never starts with one.
    for (char c : name)
        if (!(c == ' ' && !out.empty() && out.back() == ' ')) out += c;
    return out;
}

}  // namespace dudaz
