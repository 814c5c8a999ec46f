/*
 * Two catalogue texts for the compiled-form tests. kEveryDirective names more_settings.ini under
 * [Templates] Configs, so a test writes kMoreSettings under that name in the same directory and
 * then loads kEveryDirective. Most directives appear next to faulty variants: repeated help keys,
 * unknown sets and enumerations, a set that includes itself, and entries with no category. As a
 * result the parse logs many warnings, and the compiled form has to log the same ones.
 */
#pragma once
// Catalogue texts for the compiled form's tests.

namespace dudaz::testing {

// A catalogue with every directive and section the loader reads, the
// problems it warns about, and a second file reached through [Templates].
inline const char* const kEveryDirective = R"(; catalogue
[Templates]
Configs=more_settings.ini
[StartingTemplates]
Plain=plain.ini
Book=book.ini
[ProjectFormatNames]
HTML=html.ini
RTF
[OutputCodes]
H=HTML
R=RTF
[InternalVariables]
MacrosSect=MyMacros
Languages*=Tongues
[Categories]
Conversion=0
Paragraph=1
Tables
[SectionCats]
COptions=Output Files
Toc=Nav,Pages
Empty=
[SuffixCats]
PCell=Tables
[ValueCats]
Bool=Conversion [Options]
Int
[SectionHelp]
COptions=General options
CToc=Table of contents
LToc=Toc of a language
COld-=Deprecated section
ZBad=No category
COptions=Twice
CConditions=Conditions
CBorrow=Takes a suffix's keys
CLoop=Set including itself
CAlias=Uses another set
CLonely=
Coptions=Other spelling, same name
;=deleted
[SectionReplacements]
OldOptions=Options
Gone=Nowhere
Again=OldOptions
Aside=Toc
[SettingValues]
Bool=Yes or No
Int=A whole number
Text=Any text
Text+=Texts
[MacrosHelp]
Date=The date
[EnumHelp]
EnumAlign=How to align
[FilePicker]
CssFile=R *.css
Image=W
Bare
[HelpAlias]
IDH_COptions=options.htm
IDH_COptions_Split=split.htm
IDH_COptions_Split=again.htm
[SuffixHelp]
PCell=Table cells
LPara-=Deprecated suffix
QBad=No category
Crow=Rows
[SuffixOutputs]
PCell=HR
[VKSuffixes]
PCell=Text Int
[VKSections]
Conditions=Text E:Align+
CToc=Text *E:HTMProp
LToc=
Missing=Text Int
Lonely=Strange Int
Options=*Odd Text
[SectionOutputs]
Options=HR
CToc=X
[FKSectionSets]
Alias=CSharedSet
[Scopes]
html=System
quil=Project
[COptionsSet]
Split=Bool Yes
Width=Int V:Int
Align=E:Align
Many=E:Align+
Lots=Text+
Plus=Missing+
Old-=Text
#include=CExtraSet
#deprecated=CDepSet
#use=CUseSet
#bogus=x
Special=*E:HTMPropChar
Weird=*Strange
Nothing=Undescribed
Colour=E:Nowhere
[COptionsHelp]
Split=Split the files
Width=Width in pixels
Unknown=No such key
[COptionsOutputs]
Split=H
W*=R
[CExtraSet]
Extra=Bool
[CDepSet]
Dep=Int
[CUseSet]
Used=Text
[CLoopSet]
#include=CLoopSet
Me=Bool
[CSharedSet]
Shared=Bool
Tint=E:Colors
[CSharedHelp]
Shared=A shared key
[PCellSet]
Padding=Int
Color=E:Colors
[PCellHelp]
Padding=Cell padding
[CrowSet]
Height=Int 12
Shade=E:Align
[CrowHelp]
Height=Row height
[EnumAlign]
Left=Align left
Right=Align right
#include=EnumMore
#odd=x
[EnumMore]
Center=Middle
[EnumColors]
Red
Blue=Blue colour
#include=EnumColors
[EnumHTMPropPara]
Bold=b
[EnumHTMPropChar]
Italic=i
)";

// The sets for Toc and Conditions exist only in this file, so those records get fixed keys only
// once the [Templates] file has been read. CTocSet's Style key names E:Align, which is declared in
// the first file.
inline const char* const kMoreSettings = R"(; reached through [Templates] Configs
[CTocSet]
Levels=Int 3
Style=E:Align
[CTocHelp]
Levels=How deep
[LTocSet]
Depth=Int
[CConditionsSet]
Show=Bool
)";

}  // namespace dudaz::testing
