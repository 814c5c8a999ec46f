#pragma once
// Control identifiers of the main dialog and the page indexes of its notebook.
//
// The page logic addresses every control by (page, identifier). Two identifiers
// are shared by several controls and mean nothing without their page:
//   - id::Status (10017) is the status line of the Start, Category, Setting,
//     .ini File, Finish and Preferences pages (the Action and Section pages
//     have their own status ids, id::ActionStatus and id::SectionStatus);
//   - id::Shared10199 (10199) is the Section page's check box "Add old name to
//     [FormatAliases]" (alias id::SectionAliasCheck) and the Finish page's label
//     "Add content of this section to file:" (alias id::FinishAddContentLabel).
// No header here includes wx; the values are plain ints.

namespace dudaz {

namespace page {
constexpr int Start = 0;
constexpr int Category = 1;
constexpr int Action = 2;
constexpr int Section = 3;
constexpr int Setting = 4;
constexpr int IniFile = 5;
constexpr int Finish = 6;
constexpr int Preferences = 7;
constexpr int History = 8;
constexpr int Count = 9;
}  // namespace page

namespace id {

constexpr int Dialog = 10000;
constexpr int FirstProgramId = 10001;
constexpr int LastProgramId = 10299;
// The library's generic static id, used by the separator lines.
constexpr int Separator = 5105;
// The tree control inside the Start page's directory control (library's fixed id).
constexpr int DirTree = 7000;

// Shared identifiers: always addressed together with a page.
constexpr int Status = 10017;
constexpr int Shared10199 = 10199;

// Page panels.
constexpr int StartPanel = 10001;
constexpr int CategoryPanel = 10068;
constexpr int ActionPanel = 10168;
constexpr int SectionPanel = 10008;
constexpr int SettingPanel = 10011;
constexpr int IniFilePanel = 10014;
constexpr int FinishPanel = 10087;
constexpr int PreferencesPanel = 10040;

// Page 0, Start.
constexpr int StartPrompt = 10067;
constexpr int ProjectRadio = 10064;
constexpr int ProjectChoice = 10055;
constexpr int TemplateRadio = 10065;
constexpr int TemplateChoice = 10063;
constexpr int BrowseRadio = 10070;
constexpr int DirCtrl = 10086;
constexpr int StartFileLabel = 10003;
constexpr int StartFileText = 10002;
constexpr int StartStatus = Status;  // page::Start
constexpr int ApplyFileButton = 10022;
constexpr int StartHelpButton = 10006;
// Shown only when no installation was found for the run.
constexpr int InstallationNote = 10205;
constexpr int ChooseInstallationButton = 10203;
constexpr int UseSampleButton = 10204;

// Page 1, Category.
constexpr int CategoryStartFileLabel = 10075;
constexpr int CategoryStartFileText = 10076;
constexpr int TypeRadio = 10201;
constexpr int TypeChoice = 10202;
constexpr int CategoryRadio = 10200;
constexpr int CategoryTree = 10056;
constexpr int MatchPrompt = 10144;
constexpr int SectionMatchLabel = 10058;
constexpr int SectionMatchInput = 10016;
constexpr int SettingMatchLabel = 10059;
constexpr int SettingMatchInput = 10057;
constexpr int MatchNote = 10143;
constexpr int CategoryStatus = Status;  // page::Category
constexpr int ApplySelectionsButton = 10069;
constexpr int CategoryHelpButton = 10018;

// Page 2, Action.
constexpr int ActionStartFileLabel = 10169;
constexpr int ActionStartFileText = 10170;
constexpr int ActionPrompt = 10192;
constexpr int AddHeading = 10110;
constexpr int EditHeading = 10111;
constexpr int DeleteHeading = 10154;
constexpr int RestoreHeading = 10109;
constexpr int RenameHeading = 10155;
constexpr int MoveHeading = 10026;
constexpr int CopyHeading = 10013;
constexpr int MergeHeading = 10145;
constexpr int AddSectRadio = 10027;
constexpr int AddVNSectRadio = 10029;
constexpr int AddSetRadio = 10156;
constexpr int EditSectRadio = 10025;
constexpr int EditSetRadio = 10053;
constexpr int DelSectRadio = 10051;
constexpr int DelSetRadio = 10157;
constexpr int RestSectRadio = 10112;
constexpr int RestSetRadio = 10139;
constexpr int RenSectRadio = 10035;
constexpr int RenSetRadio = 10158;
constexpr int MovSectRadio = 10185;
constexpr int MovFSectRadio = 10188;
constexpr int MovSetRadio = 10190;
constexpr int MovFSetRadio = 10191;
constexpr int CopySectRadio = 10032;
constexpr int CopySetRadio = 10050;
constexpr int MergeSectRadio = 10146;
constexpr int MergeSetRadio = 10147;
constexpr int ActionStatus = 10023;
constexpr int ApplyActionButton = 10150;
constexpr int ActionHelpButton = 10171;

// The Action page's radio buttons with their action codes (1..21), in page order.
// AddVKSet (4) and AddBKSet (5) have no radio button.
struct ActionRadio {
    int id;
    int action;
};
constexpr ActionRadio ActionRadios[] = {
    {AddSectRadio, 1},   {AddVNSectRadio, 2}, {AddSetRadio, 3},     {EditSectRadio, 6},  {EditSetRadio, 7},
    {DelSectRadio, 8},   {DelSetRadio, 9},    {RestSectRadio, 10},  {RestSetRadio, 11},  {RenSectRadio, 12},
    {RenSetRadio, 13},   {MovSectRadio, 14},  {MovFSectRadio, 16},  {MovSetRadio, 15},   {MovFSetRadio, 17},
    {CopySectRadio, 18}, {CopySetRadio, 19},  {MergeSectRadio, 20}, {MergeSetRadio, 21},
};

// Page 3, Section.
constexpr int SectionStartFileLabel = 10077;
constexpr int SectionStartFileText = 10078;
constexpr int SectionCategoryLabel = 10180;
constexpr int SectionCategoryText = 10181;
constexpr int SectionActionLabel = 10193;
constexpr int SectionActionText = 10194;
constexpr int SectionPrompt = 10009;
constexpr int SectionList = 10085;
constexpr int SectionHelpText = 10105;
constexpr int VariableNameLabel = 10184;
constexpr int NewSectionLabel = 10186;
constexpr int NewSectionInput = 10187;
constexpr int RenameSectionLabel = 10189;
constexpr int RenameSectionInput = 10028;
constexpr int SectionAliasCheck = Shared10199;  // page::Section
constexpr int SectionStatus = 10172;
constexpr int ApplySectionButton = 10173;
constexpr int SectionHelpButton = 10174;

// Page 4, Setting.
constexpr int SettingStartFileLabel = 10079;
constexpr int SettingStartFileText = 10080;
constexpr int SettingCategoryLabel = 10182;
constexpr int SettingCategoryText = 10183;
constexpr int SettingActionLabel = 10159;
constexpr int SettingActionText = 10160;
constexpr int SettingSectionLabel = 10037;
constexpr int SettingSectionText = 10036;
constexpr int SettingSectionPurposeLabel = 10122;
constexpr int SettingSectionPurposeText = 10123;
constexpr int SettingPrompt = 10012;
constexpr int SettingList = 10083;
constexpr int SettingHelpText = 10030;
constexpr int VariableKeyLabel = 10052;
constexpr int SelectSettingButton = 10179;
constexpr int NewSettingLabel = 10161;
constexpr int NewSettingInput = 10031;
constexpr int RenameSettingLabel = 10162;
constexpr int RenameSettingInput = 10033;
constexpr int SettingStatus = Status;  // page::Setting
constexpr int ApplySettingButton = 10024;
constexpr int SettingHelpButton = 10151;

// Page 5, .ini File.
constexpr int IniStartFileLabel = 10081;
constexpr int IniStartFileText = 10082;
constexpr int IniCategoryLabel = 10195;
constexpr int IniCategoryText = 10196;
constexpr int IniActionLabel = 10163;
constexpr int IniActionText = 10164;
constexpr int IniSectionLabel = 10044;
constexpr int IniSectionText = 10045;
constexpr int IniSectionPurposeLabel = 10120;
constexpr int IniSectionPurposeText = 10121;
constexpr int IniSettingLabel = 10038;
constexpr int IniSettingText = 10039;
constexpr int IniSettingPurposeLabel = 10117;
constexpr int IniSettingPurposeText = 10118;
constexpr int IniPrompt = 10015;
constexpr int IniList = 10004;
constexpr int IniHelpText = 10167;
constexpr int IniEffectiveLabel = 10020;
constexpr int IniEffectiveText = 10021;
constexpr int IniStatus = Status;  // page::IniFile
constexpr int ApplyIniFileButton = 10019;
constexpr int IniHelpButton = 10152;

// Page 6, Finish.
constexpr int FinishStartFileLabel = 10088;
constexpr int FinishStartFileText = 10089;
constexpr int FinishCategoryLabel = 10197;
constexpr int FinishCategoryText = 10198;
constexpr int FinishActionLabel = 10165;
constexpr int FinishActionText = 10166;
constexpr int FinishSectionLabel = 10090;
constexpr int FinishSectionText = 10091;
constexpr int FinishSectionPurposeLabel = 10034;
constexpr int FinishSectionPurposeText = 10119;
constexpr int FinishSettingLabel = 10092;
constexpr int FinishSettingText = 10093;
constexpr int FinishSettingPurposeLabel = 10114;
constexpr int FinishSettingPurposeText = 10113;
constexpr int CurrentIniLabel = 10102;
constexpr int CurrentIniText = 10103;
constexpr int DestIniLabel = 10060;
constexpr int DestIniText = 10061;
constexpr int NewNameLabel = 10005;
constexpr int NewNameText = 10007;
constexpr int SelectedNameLabel = 10149;
constexpr int CurrentValueLabel = 10100;
constexpr int CurrentValueInput = 10101;
constexpr int ValuePurposeLabel = 10116;
constexpr int PurposeLabel = 10175;
constexpr int SelectValueButton = 10178;
constexpr int ValueHelpText = 10115;
constexpr int NewValuePrompt = 10094;
constexpr int NewNamePrompt = 10177;
constexpr int ReviewPrompt = 10108;
constexpr int MovePrompt = 10107;
constexpr int FinishList = 10095;
constexpr int FinishAddContentLabel = Shared10199;  // page::Finish
constexpr int EditContentLabel = 10048;
constexpr int SectionContentInput = 10049;
constexpr int EditValueLabel = 10073;
constexpr int NewValueInput = 10098;
constexpr int FinishEffectiveLabel = 10096;
constexpr int FinishEffectiveText = 10097;
constexpr int MoveUpButton = 10104;
constexpr int MoveDownButton = 10106;
constexpr int FinishStatus = Status;  // page::Finish
constexpr int FinishActionButton = 10099;
constexpr int FinishHelpButton = 10153;
// The preview of what Finish would write, and the pause after typing before
// it follows the editors (a timer, not a control).
constexpr int PreviewLabel = 10210;
constexpr int PreviewView = 10211;
constexpr int PreviewTimer = 10212;

// Page 7, Preferences (no apply button).
constexpr int ColorsPrompt = 10124;
constexpr int AvailableSectionHeading = 10010;
constexpr int AvailableSectionSample = 10126;
constexpr int AvailableSectionPicker = 10125;
constexpr int AvailableSettingHeading = 10133;
constexpr int AvailableSettingSample = 10131;
constexpr int AvailableSettingPicker = 10132;
constexpr int VariableNameKeyHeading = 10136;
constexpr int VariableNameKeySample = 10137;
constexpr int VariableNameKeyPicker = 10138;
constexpr int ProgramDefaultHeading = 10134;
constexpr int ProgramDefaultSample = 10127;
constexpr int ProgramDefaultPicker = 10128;
constexpr int SystemIniHeading = 10135;
constexpr int SystemIniSample = 10129;
constexpr int SystemIniPicker = 10130;
constexpr int HistoryCheck = 10142;
constexpr int UserNameLabel = 10140;
constexpr int UserNameInput = 10141;
constexpr int PreferencesHelpButton = 10176;
constexpr int PreferencesStatus = Status;  // page::Preferences
// Beside each colour picker: a warning that the colour the user chose reads
// poorly on the lists' background (hidden while it reads).
constexpr int AvailableSectionWarning = 10260;
constexpr int AvailableSettingWarning = 10261;
constexpr int VariableNameKeyWarning = 10262;
constexpr int ProgramDefaultWarning = 10263;
constexpr int SystemIniWarning = 10264;

// Undo and redo: the Action page's two buttons and page 8, History, which
// lists the changes of the user's journal.
constexpr int FirstUndoId = 10220;
constexpr int LastUndoId = 10239;
constexpr int UndoLastButton = 10220;  // page::Action
constexpr int RedoButton = 10221;      // page::Action
constexpr int HistoryPanel = 10222;
constexpr int HistoryPrompt = 10223;
constexpr int HistoryList = 10224;
constexpr int UndoSelectedButton = 10225;
constexpr int HistoryRedoButton = 10226;
constexpr int HistoryStatus = 10227;

// The search above the notebook, on no page (addressed without one): the
// field, its label, the list of what it found (shown only while it holds
// results) and its status line. The Ctrl+F shortcut is a command, not a
// control: it arrives as a click.
constexpr int FirstSearchId = 10240;
constexpr int LastSearchId = 10249;
constexpr int SearchLabel = 10240;
constexpr int SearchInput = 10241;
constexpr int SearchResults = 10242;
constexpr int SearchStatus = 10243;
constexpr int SearchShortcut = 10244;
// The pause after a start file was applied or the files changed, after
// which the search's index is built (a timer, not a control).
constexpr int SearchIndexTimer = 10245;

}  // namespace id
}  // namespace dudaz
