"""Data of the sample settings catalogue: the imagined Quillet converters.

make_sample.py turns this into the two catalogue files and the help pages.
Each section is declared once here; its help, set, outputs, variable keys and
help aliases are all derived from the one declaration, so they cannot drift.
"""

# Output types: name -> (start file, output code, template display name).
OUTPUTS = [
    ("HTML", "quilhtm.ini", "N", "HTML web pages"),
    ("XHTML", "quilxhtm.ini", "X", "XHTML pages"),
    ("HTMLHelp", "quilchm.ini", "C", "HTML Help (.chm)"),
    ("JavaHelp", "quiljh.ini", "J", "JavaHelp"),
    ("EclipseHelp", "quilecl.ini", "E", "Eclipse help plug-in"),
    ("EPUB", "quilepub.ini", "U", "EPUB e-book"),
    ("RTF", "quilrtf.ini", "W", "Word RTF"),
    ("WinHelp", "quilhlp.ini", "H", "WinHelp (.hlp)"),
    ("DITA", "quildita.ini", "D", "DITA topics"),
    ("DocBook", "quildbk.ini", "B", "DocBook XML"),
]

WEB = "NXCJEU"        # every HTML-based output
HELP = "CJEH"         # online help systems
WORD = "WH"           # RTF-based outputs
XML = "DB"            # XML outputs
ALL = WEB + WORD + XML

# [Categories]: name, depth.
CATEGORIES = [
    ("Configs", 1),
    ("Setup", 2),
    ("TextHandling", 2),
    ("Graphics", 2),
    ("TableHandling", 2),
    ("IndexAndToc", 2),
    ("HelpSystems", 2),
    ("ContextHelp", 3),
    ("XMLOutput", 2),
    ("ParaCharFormats", 1),
    ("TableFormats", 1),
    ("Subformats", 1),
    ("PageFormats", 1),
    ("Languages", 1),
    ("Macros", 1),
    ("FixedMacroSections", 2),
    ("MacroNames", 2),
    ("ContentModels", 1),
]

# [SettingValues]: value type -> description.  Keys used after "V:" describe
# defaults the converter works out at run time.
SETTING_VALUES = [
    ("YesNo", "Yes or No."),
    ("Number", "A whole number, such as 3."),
    ("Points", "A length in points (72 to the inch), such as 12 or 10.5."),
    ("Pixels", "A length in screen pixels, such as 600."),
    ("Percent", "A percentage from 0 to 100, without the % sign."),
    ("Length", "A length with its unit: pt, px, em, in, cm or mm, such as 1.5em."),
    ("Text", "Any text, written as it should appear."),
    ("Text+", "One or more words, separated by blanks or commas."),
    ("Title", "A title shown to the reader; may contain blanks."),
    ("FontName", "The name of a font as FrameMaker knows it, such as Times New Roman."),
    ("Color", "A colour: a name such as navy, or #RRGGBB in hexadecimal."),
    ("FileName", "A file name, with or without a folder."),
    ("FolderName", "A folder, relative to the project folder or absolute."),
    ("Extension", "A file name extension without the dot, such as htm."),
    ("URL", "An address, such as https://example.com/help/."),
    ("IniFile", "The full path of another .ini file."),
    ("IniBaseName", "An .ini file given by folder and base name, without extension."),
    ("GraphicFile", "The file name of a graphic, such as logo.png."),
    ("StyleSheet", "The file name of a CSS style sheet; it need not exist yet."),
    ("BookName", "The base name of a FrameMaker book file, without .book."),
    ("FormatName", "The name of a paragraph or character format."),
    ("FormatName+", "One or more format names, separated by commas."),
    ("ParaFormatName", "The name of a paragraph format of the project."),
    ("CharFormatName", "The name of a character format of the project."),
    ("TableFormatName", "The name of a table format of the project."),
    ("PageFormatName", "The name of a page format of the project."),
    ("SubformatName", "The name of a subformat (font, border or numbering group)."),
    ("MacroName", "The name of a macro section, written as <$MacroName>."),
    ("VariableName", "The name of a macro variable from [MacroVariables]."),
    ("UIStringName", "The name of a user-interface string from [UIText]."),
    ("ConditionName", "The name of a FrameMaker condition tag."),
    ("ElementName", "The name of an element of the content model."),
    ("ClassName", "A CSS class name: letters, digits and hyphens."),
    ("HTMLTag", "An HTML element name without brackets, such as p or h2."),
    ("MacroText", "Macro text: literal text, HTML code and <$Macro> references."),
    ("WindowName", "The name of a help window section, such as MainWindow."),
    ("TopicID", "A topic identifier: letters, digits and underscores."),
    ("CSSValue", "A CSS property value, such as 1em or bold."),
    ("FromDocument", "Taken from the FrameMaker document."),
    ("FromBookName", "The base name of the project's book file."),
    ("FromFormat", "The setting of the format in the FrameMaker document."),
    ("FromLanguage", "Set by the language file in use."),
    ("Automatic", "Worked out by the converter for each file."),
]

# [FilePicker]: value type -> flags and filter (each flag letter used once).
FILE_PICKERS = [
    ("GraphicFile", "SBX Graphics (*.png;*.gif;*.jpg;*.svg)|*.png;*.gif;*.jpg;*.svg"),
    ("StyleSheet", "WBX Style sheets (*.css)|*.css"),
    ("IniFile", "PBX Ini files (*.ini)|*.ini"),
    ("IniBaseName", "PB Ini files (*.ini)|*.ini"),
    ("BookName", "SB FrameMaker books (*.book)|*.book"),
    ("Extension", "X"),
    ("FolderName", "SP"),
    ("FileName", "W"),
]

# [ValueCats]: value type -> category [section], where a child manager picks.
VALUE_CATS = [
    ("ParaFormatName", "ParaCharFormats"),
    ("CharFormatName", "ParaCharFormats"),
    ("FormatName", "ParaCharFormats"),
    ("TableFormatName", "TableFormats"),
    ("SubformatName", "Subformats"),
    ("PageFormatName", "PageFormats"),
    ("MacroName", "MacroNames"),
    ("VariableName", "Macros MacroVariables"),
    ("UIStringName", "Languages UIText"),
    ("WindowName", "HelpSystems"),
]

# [Scopes]: ini base name -> scope shown on the .ini File page.
SCOPES = [
    ("quilhtm", "Project"), ("quilxhtm", "Project"), ("quilchm", "Project"),
    ("quiljh", "Project"), ("quilecl", "Project"), ("quilepub", "Project"),
    ("quilrtf", "Project"), ("quilhlp", "Project"), ("quildita", "Project"),
    ("quildbk", "Project"),
    ("htmlsite", "Site"), ("rtfsite", "Site"),
    ("htmlbase", "System"), ("rtfbase", "System"), ("quilbase", "System"),
    ("english", "Language"), ("deutsch", "Language"),
]

# [SectionReplacements]: former name -> name that replaces it.
REPLACEMENTS = [
    ("HTMLStyles", "CSSOptions"),
    ("WinHelpMacros", "HelpMacros"),
    ("OldFrames", "FrameSet"),
]

# [MacrosHelp]: macro sections known by name.
MACROS_HELP = [
    ("Head", "Inserted in the <head> of every HTML file, after the title."),
    ("Top", "Inserted at the top of the body of every HTML file."),
    ("Bottom", "Inserted at the bottom of the body of every HTML file."),
    ("Navigation", "Navigation links; used by the Top and Bottom macros."),
    ("Copyright", "The copyright line, usually used in Bottom."),
    ("Macros", "Named macros written as <$Name>; each key is one macro."),
    ("MacroVariables", "Variables used in macros; each key is one variable."),
]

# Enumerations: name (without "Enum") -> (description, [(value, help)], includes)
ENUMS = [
    ("HTMPropPara", "How a paragraph property is written to the style sheet.", [
        ("Keep", "Write the property to the format's CSS rule."),
        ("Drop", "Leave the property out."),
        ("Inline", "Write it in a style attribute on each paragraph."),
        ("Class", "Make a separate class for it."),
        ("Margin", "Write spacing as margins (the usual choice)."),
        ("Padding", "Write spacing as padding, for boxed paragraphs."),
    ], []),
    ("HTMPropChar", "How a character property is written to the style sheet.", [
        ("Keep", "Write the property to the format's CSS rule."),
        ("Drop", "Leave the property out."),
        ("Inline", "Write it in a style attribute on each span."),
        ("Tag", "Use an HTML tag instead (b, i, sup, sub, code)."),
    ], []),
    ("Align", "Horizontal alignment.", [
        ("Left", "Aligned on the left."), ("Center", "Centred."),
        ("Right", "Aligned on the right."), ("Justify", "Justified on both sides."),
    ], []),
    ("GraphicFormat", "Graphic file formats for web output.", [
        ("PNG", "Portable Network Graphics: lossless, for screenshots and drawings."),
        ("JPEG", "JPEG: lossy, for photographs."),
        ("GIF", "GIF: 256 colours, for small icons."),
        ("SVG", "Scalable vector graphics, for drawings made in FrameMaker."),
        ("Keep", "Keep the format of the imported file."),
    ], []),
    ("GraphicFormatRTF", "Graphic file formats for RTF output.", [
        ("WMF", "Windows Metafile, for drawings."),
        ("EMF", "Enhanced Metafile, for drawings with colour."),
    ], ["EnumGraphicFormat"]),
    ("GraphicHandling", "What the converter does with a graphic.", [
        ("Export", "Export the graphic from FrameMaker in the chosen format."),
        ("Reference", "Refer to the original file where it is."),
        ("Copy", "Copy the original file into the output folder."),
        ("Omit", "Leave graphics out of the output."),
    ], []),
    ("Encoding", "Character encodings of output files.", [
        ("UTF-8", "Unicode, UTF-8 (recommended)."),
        ("ISO-8859-1", "Western European, ISO Latin 1."),
        ("Windows-1252", "Western European, Windows code page."),
        ("ASCII", "7-bit ASCII; other characters become entities."),
    ], []),
    ("DocType", "Document types written at the top of each HTML file.", [
        ("HTML5", "HTML5: <!DOCTYPE html>."),
        ("HTML4Trans", "HTML 4.01 Transitional."),
        ("HTML4Strict", "HTML 4.01 Strict."),
        ("XHTML1Trans", "XHTML 1.0 Transitional."),
        ("XHTML1Strict", "XHTML 1.0 Strict."),
    ], []),
    ("SplitLevel", "Where the output is split into files.", [
        ("None", "One output file per chapter file."),
        ("Heading1", "A new file at each first-level heading."),
        ("Heading2", "A new file at each first- and second-level heading."),
        ("Topic", "A new file at each format marked as a topic start."),
    ], []),
    ("TocStyle", "Layout of a table of contents.", [
        ("Flat", "One list, indented by level."),
        ("Nested", "Nested lists, one per level."),
        ("Collapsible", "Nested lists that open and close (needs script support)."),
    ], []),
    ("IndexStyle", "Layout of a generated index.", [
        ("Simple", "One alphabetical list."),
        ("Lettered", "Grouped under initial letters, with a letter bar."),
        ("Nested", "Subentries indented under their main entries."),
    ], []),
    ("LinkTarget", "Where a link opens.", [
        ("Self", "In the same window."), ("Blank", "In a new window."),
        ("Frame", "In the content frame of a frameset."),
        ("Popup", "In a small popup window."),
    ], []),
    ("Case", "Case of generated file names.", [
        ("AsIs", "As written in FrameMaker."), ("Lower", "All lower case."),
        ("Upper", "All upper case."),
    ], []),
    ("TableWidth", "How table widths are written.", [
        ("Auto", "Let the browser size the table."),
        ("Fixed", "The widths of the FrameMaker table, in pixels."),
        ("Percent", "Widths as a percentage of the page."),
        ("FromDocument", "As the table format says."),
    ], []),
    ("BorderStyle", "Rule styles.", [
        ("None", "No rule."), ("Solid", "A solid line."), ("Dotted", "A dotted line."),
        ("Dashed", "A dashed line."), ("Double", "Two thin lines."),
    ], []),
    ("ListType", "Numbering styles of lists.", [
        ("Bullet", "A bullet."), ("Decimal", "1, 2, 3."),
        ("LowerAlpha", "a, b, c."), ("UpperAlpha", "A, B, C."),
        ("LowerRoman", "i, ii, iii."), ("UpperRoman", "I, II, III."),
    ], []),
    ("RTFVersion", "Word versions the RTF is written for.", [
        ("Word97", "Word 97 to 2003."), ("Word2007", "Word 2007 and later."),
    ], []),
    ("HelpCompiler", "Help compilers run after conversion.", [
        ("HCRTF", "The WinHelp compiler HCRTF."),
        ("HHC", "The HTML Help compiler HHC."),
        ("None", "Do not run a compiler."),
    ], []),
    ("ConditionMode", "What happens to text under a condition.", [
        ("Show", "Keep the text."), ("Hide", "Leave the text out."),
        ("AsDocument", "Show or hide as the document's condition settings say."),
    ], []),
    ("PageSize", "Paper sizes.", [
        ("Letter", "US Letter, 8.5 x 11 in."), ("A4", "A4, 210 x 297 mm."),
        ("Legal", "US Legal, 8.5 x 14 in."), ("A5", "A5, 148 x 210 mm."),
    ], []),
    ("Orientation", "Page orientation.", [
        ("Portrait", "Taller than wide."), ("Landscape", "Wider than tall."),
    ], []),
    ("FootnoteStyle", "Where footnotes go.", [
        ("EndOfTopic", "At the end of the topic they belong to."),
        ("EndOfFile", "At the end of the output file."),
        ("Popup", "In a popup opened from the reference."),
    ], []),
    ("EquationMode", "How equations are written.", [
        ("Image", "As a graphic."), ("MathML", "As MathML markup."),
        ("Text", "As plain text, where possible."),
    ], []),
    ("XrefStyle", "How cross-references are written.", [
        ("Link", "A link with the reference text."),
        ("Text", "The reference text only, without a link."),
        ("PageNumber", "The text and the printed page number."),
    ], []),
    ("TopicType", "DITA topic types.", [
        ("topic", "A generic topic."), ("concept", "A concept topic."),
        ("task", "A task topic with steps."), ("reference", "A reference topic."),
    ], []),
    ("MarkerType", "FrameMaker marker types.", [
        ("Index", "Index entries."), ("Hypertext", "Hypertext commands and link targets."),
        ("Conditional", "Conditional text markers."), ("Topic", "Topic starts and identifiers."),
        ("Alias", "Context-sensitive help aliases."), ("Keyword", "Search keywords."),
    ], []),
]


class Sec:
    """One [SectionHelp] or [SuffixHelp] entry.

    keys: lines "Key|Type [Default]|Help[|Outputs]"; a key ending in "-" is
    deprecated.  directives: (directive, set name) pairs written into the set.
    vk: "Type Value" for [VKSections]/[VKSuffixes].  fkset: the set it uses
    instead of its own ([FKSectionSets]/[FKSuffixSets]).  second: the entry
    lives in the second catalogue file.
    """

    def __init__(self, letter, name, help, keys="", cats=None, outputs=None,
                 vk=None, directives=(), fkset=None, suffix=False,
                 deprecated=False, second=False, shared=False, bare=False):
        self.letter, self.name, self.help = letter, name, help
        self.keys = parse_keys(keys)
        self.cats, self.outputs, self.vk = cats, outputs, vk
        self.directives, self.fkset = list(directives), fkset
        self.suffix, self.deprecated, self.second = suffix, deprecated, second
        self.shared = shared  # keys come from the shared [TemplatesSet]
        # bare: its [SectionCats] and [VKSections] keys leave out the prefix
        # letter (the name is used in one category only)
        self.bare = bare

    @property
    def key(self):
        return self.letter + self.name


class Set:
    """A named set reached by #include, #use or #deprecated, or shared."""

    def __init__(self, name, keys, second=False):
        self.name, self.keys, self.second = name, parse_keys(keys), second


def parse_keys(text):
    out = []
    for line in text.strip().splitlines():
        line = line.strip()
        if not line:
            continue
        parts = [p.strip() for p in line.split("|")]
        while len(parts) < 4:
            parts.append("")
        out.append(tuple(parts[:4]))
    return out


SETS = [
    Set("TemplatesSet", """
Configs|IniFile|The next configuration template in the chain; "end" stops the chain here.
Document|IniFile|A document template read before the configuration templates.
Macros|IniFile|The macro file of this project.
Languages|IniFile|The language file: user-interface texts of the output.
Formats|IniFile|The file of paragraph and character formats.
Tables|IniFile|The file of table formats.
Pages|IniFile|The file of page formats.
SubFormats|IniFile|The file of subformats (fonts, borders, numbering).
Scope|Text|The scope shown for this file in the manager, such as Project or Site.
"""),
    Set("GraphicSizeSet", """
MaxWidth|Pixels 600|Largest width of an exported graphic; wider graphics are scaled down.|NXCJEU
MaxHeight|Pixels 0|Largest height of an exported graphic; 0 means no limit.|NXCJEU
Resolution|Number 96|Resolution in dots per inch used when graphics are exported.
KeepAspect|YesNo Yes|Keep the proportions of a graphic when it is scaled.
"""),
    Set("LinkColorSet", """
LinkColor|Color blue|Colour of links not yet visited.|NXCJEU
VisitedColor|Color purple|Colour of links already visited.|NXCJEU
HoverColor|Color|Colour of a link under the pointer; none when empty.|NXCJEU
"""),
    Set("OldFramesSet", """
FrameBorder|YesNo No|Show borders between the frames.|N
TocFrameWidth|Pixels 200|Width of the contents frame.|N
TocFrameName|Text toc|Name of the contents frame.|N
"""),
    Set("PrintSet", """
PageSize|E:PageSize Letter|Paper size of the printed topic.|W
Orientation|E:Orientation Portrait|Orientation of the printed topic.|W
PrintMargins|Length 1in|Margins of the printed topic on all four sides.|W
"""),
]

SECTIONS = [
    # ---- configuration files (C) --------------------------------------------
    Sec("C", "Templates", "References from this file to the other files of the chain.",
        shared=True, cats=["Configs", "Setup"]),
    Sec("C", "Setup", "Project-wide facts: the book, the project name and the output folder.", """
FrameBook|FileName|The FrameMaker book converted for this project, relative to the project folder.
FrameChapter|FileName|A single chapter converted instead of the whole book.
ProjectName|Text V:FromBookName|Name under which the project is registered in the manager.
OutputFolder|FolderName|Folder in which the output files are written.
GraphicsFolder|FolderName graphics|Folder, under the output folder, that receives exported graphics.
LogFileName|FileName _quillog.txt|Name of the converter's log file in the output folder.
LogLevel|E:LogLevel Warnings|How much the converter writes to its log.
CopyFiles|FileName+|Further files copied into the output folder, such as scripts or fonts.
KeepTempFiles|YesNo No|Keep the intermediate files after conversion, for diagnosis.
ConfigTemplate|IniFile|Older form of [Templates] Configs, still read when that key is absent.
LanguageText|IniFile|Older form of [Templates] Languages.
""", cats=["Configs", "Setup"]),
    Sec("C", "Options", "Choices that shape the whole conversion.", """
WriteReport|YesNo No|Write a conversion report beside the output.
Encoding|E:Encoding UTF-8|Character encoding of the output files.|NXCJEUDB
SplitFiles|E:SplitLevel Heading1|Where the output is split into separate files.|NXCJEU
FileNameCase|E:Case Lower|Case of the generated file names.|NXCJEU
FileExtension|Extension htm|Extension of the generated HTML files.|NXCJEU
UseConditions|YesNo Yes|Apply the settings of [Conditions] to conditional text.
HiddenText|E:ConditionMode AsDocument|What happens to text in hidden conditions that [Conditions] does not name.
Equations|E:EquationMode Image|How equations are written.
Footnotes|E:FootnoteStyle EndOfTopic|Where footnotes go.
Xrefs|E:XrefStyle Link|How cross-references are written.
Variables|YesNo Yes|Replace FrameMaker variables by their text.
MarkerTypes|E:MarkerType+ Index Hypertext|Marker types read from the documents.
""", cats=["Configs", "Setup", "TextHandling"]),
    Sec("C", "HTMLOptions", "Options of the HTML written for web and help outputs.", """
DocType|E:DocType HTML5|Document type declared at the top of each file.
TitleFormat|ParaFormatName Heading1|Paragraph format whose text becomes the page title.
Title|Title V:FromDocument|Title used when no paragraph of the title format is found.
MetaDescription|Text|Text of the description meta tag; none when empty.
MetaKeywords|Text+|Words of the keywords meta tag.
Generator|YesNo Yes|Write a generator meta tag naming the converter.
LineLength|Number 0|Wrap the HTML source at this many characters; 0 does not wrap.
Indent|YesNo Yes|Indent nested elements in the HTML source.
UseEntities|YesNo No|Write characters outside ASCII as named entities.
EmptyParas|YesNo No|Keep empty paragraphs as empty <p> elements.
NbspInTables|YesNo Yes|Put a non-breaking space into empty table cells.
Target|E:LinkTarget Self|Where links to other files open.
Favicon|GraphicFile|Small icon shown by the browser beside the page title.
LangAttribute|YesNo Yes|Write the lang attribute, from the language file, on the html element.
Charset|YesNo Yes|Write a meta tag naming the encoding of the file.
""", cats=["Configs", "TextHandling"], outputs=WEB),
    Sec("C", "CSSOptions", "The style sheet written from the document's formats.", """
WriteCSS|YesNo Yes|Write a style sheet from the formats of the documents.
CSSFileName|StyleSheet quill.css|Name of the style sheet written or referenced.
ExtraCSS|StyleSheet|A style sheet of your own, linked after the generated one.
UseClasses|YesNo Yes|Give each paragraph the class of its format name.
ClassPrefix|ClassName|Text put before every generated class name.
FontSizeUnit|E:CSSUnit em|Unit of font sizes in the style sheet.
BaseFontSize|Points 10|Font size that 1em stands for.
InlineStyles|YesNo No|Write format overrides in style attributes.
#include|LinkColorSet
""", cats=["Configs", "TextHandling"], outputs=WEB),
    Sec("C", "Fonts", "Font handling: fixed keys, and one variable key per FrameMaker font mapped to a CSS font family.", """
DefaultFamily|Text Verdana, sans-serif|Font family of text whose font is not listed here.
MonoFamily|Text Courier New, monospace|Font family of code and fixed-width text.
EmbedFonts|YesNo No|Copy font files into EPUB output.|U
""", cats=["Configs", "TextHandling"], vk="FontName CSSValue", outputs=WEB + "W"),
    Sec("C", "ParaMap", "Paragraph formats mapped to HTML elements; key is the format name, value the element.",
        cats=["Configs", "TextHandling"], vk="ParaFormatName HTMLTag", outputs=WEB),
    Sec("C", "CharMap", "Character formats mapped to HTML elements; key is the format name, value the element.",
        cats=["Configs", "TextHandling"], vk="CharFormatName HTMLTag", outputs=WEB),
    Sec("C", "Conditions", "What happens to each condition tag; key is the condition name.",
        cats=["Configs", "TextHandling"], vk="ConditionName E:ConditionMode"),
    Sec("C", "Characters", "Special characters replaced in the output; key is the character code, value the replacement text.",
        cats=["Configs", "TextHandling"], vk="Number Text"),
    Sec("C", "FileNames", "How output file names are formed.", """
UseParaText|YesNo No|Form file names from the text of the heading that starts each file.
MaxLength|Number 32|Largest length of a generated file name, without extension.
Prefix|Text|Text put before every generated file name.
Numbered|YesNo Yes|Number the files of a chapter: ch1.htm, ch1_2.htm and so on.
FirstFileName|FileName index|Name of the first output file of the book.
ReplaceSpaces|Text _|Character written instead of each blank in a file name.
""", cats=["Configs", "Setup"], outputs=WEB),
    Sec("C", "Graphics", "How graphics and imported files are carried into the output.", """
Handling|E:GraphicHandling Export|What the converter does with each graphic.
Format|E:GraphicFormat PNG|Format of exported graphics for web outputs.|NXCJEU
RTFFormat|E:GraphicFormatRTF WMF|Format of exported graphics for RTF outputs.|WH
UseAltText|YesNo Yes|Take the alt text of a graphic from its FrameMaker object attributes.
DefaultAltText|Text|Alt text of graphics that have none; empty writes an empty alt attribute.
ThumbnailSize|Pixels 0|Show graphics wider than this as clickable thumbnails; 0 never does.|NXCJEU
Anchored|YesNo Yes|Keep anchored frames where they are anchored in the text.
Logo|GraphicFile|A graphic shown at the top of every page.|NXCJEU
#include|GraphicSizeSet
""", cats=["Configs", "Graphics"]),
    Sec("C", "Equations", "Conversion of FrameMaker equations.", """
Mode|E:EquationMode Image|How equations are written.
Scale|Percent 100|Scale of equation graphics.
Baseline|YesNo Yes|Align inline equation graphics on the text baseline.|NXCJEU
""", cats=["Configs", "Graphics"]),
    Sec("C", "Tables", "How tables are written, whatever their format.", """
Width|E:TableWidth Auto|How table widths are written.|NXCJEU
CellPadding|Pixels 4|Space between cell border and cell text.|NXCJEU
CellSpacing|Pixels 0|Space between neighbouring cells.|NXCJEU
BorderStyle|E:BorderStyle Solid|Rule style used when the table format gives none.
HeaderRows|YesNo Yes|Write heading rows as <th> cells inside <thead>.|NXCJEU
Title|YesNo Yes|Write the table title as a caption.
TitleFormat|ParaFormatName TableTitle|Paragraph format of table titles.
StripedRows|YesNo No|Shade every other body row.
ShadeColor|Color #f0f0f0|Colour of shaded rows and cells.
TableFormat|TableFormatName|Table format used for tables whose own format has no section.
""", cats=["Configs", "TableHandling"]),
    Sec("C", "Index", "The generated index.", """
MakeIndex|YesNo Yes|Write an index from the index markers of the book.
Style|E:IndexStyle Lettered|Layout of the index.
FileName|FileName genindex|Name of the index file, without extension.|NXCJEU
Title|Title Index|Heading of the index.
SeeAlso|Text See also|Text written before See also references.
Separator|Text , |Text written between page references.
Letters|YesNo Yes|Show a bar of initial letters at the top of the index.|NXCJEU
SortRules|IniFile|A file of sort rules for languages other than English.
IgnoreCase|YesNo Yes|Sort entries without regard to case.
PageRanges|YesNo Yes|Join consecutive page references into a range (RTF).|W
""", cats=["Configs", "IndexAndToc"]),
    Sec("C", "Toc", "The generated table of contents.", """
MakeToc|YesNo Yes|Write a table of contents.
Style|E:TocStyle Nested|Layout of the contents.
Levels|Number 3|How many heading levels the contents lists.
FileName|FileName toc|Name of the contents file, without extension.|NXCJEU
Title|Title Contents|Heading of the contents.
TocFormats|FormatName+ Heading1, Heading2, Heading3|Paragraph formats listed in the contents, highest level first.
IncludeIndex|YesNo Yes|Add an entry for the index at the end.
NumberEntries|YesNo No|Show heading numbers in the contents.
IndentPerLevel|Length 1.5em|Indent added for each level of the contents.
""", cats=["Configs", "IndexAndToc"]),
    Sec("C", "Glossary", "Glossary pages and popups made from glossary formats.", """
MakeGlossary|YesNo No|Gather glossary terms into a glossary page.
TermFormat|ParaFormatName GlossTerm|Paragraph format of a glossary term.
DefinitionFormat|ParaFormatName GlossDef|Paragraph format of its definition.
Popups|YesNo No|Show the definition in a popup where the term is used.|CJEH
SortTerms|YesNo Yes|Sort the glossary alphabetically rather than in document order.
""", cats=["Configs", "IndexAndToc"]),
    Sec("C", "Navigation", "Links between pages: previous, next, up and the breadcrumb trail.", """
PrevNext|YesNo Yes|Write Previous and Next links on every page.
Breadcrumbs|YesNo No|Write the trail of headings above each page.
BreadcrumbSeparator|Text >|Text written between the headings of the trail.
TopLink|YesNo No|Write a link back to the top of long pages.
HomeFile|FileName|File the Home link opens; the first file when empty.
PrevLabel|UIStringName PrevButton|Text of the Previous link, taken from [UIText].
NextLabel|UIStringName NextButton|Text of the Next link, taken from [UIText].
""", cats=["Configs", "IndexAndToc"], outputs=WEB),
    Sec("C", "Search", "The search page of web output.", """
MakeSearch|YesNo No|Write a search index and page.
SearchFile|FileName search|Name of the search page, without extension.
StopWords|Text+ a an and the of to|Words left out of the search index.
MinWordLength|Number 3|Shortest word taken into the search index.
Highlight|YesNo Yes|Highlight the searched words in the topics found.
MaxResults|Number 50|Largest number of topics listed for one search.
""", cats=["Configs", "IndexAndToc"], outputs="NX"),
    Sec("C", "HelpOptions", "Options common to every online help output.", """
HelpFileName|FileName V:FromBookName|Base name of the compiled help file.
HelpTitle|Title V:FromDocument|Title shown in the help viewer's caption.
DefaultTopic|TopicID|Topic opened when the help starts; the first topic when empty.
MakeMap|YesNo Yes|Write a map of topic identifiers for context-sensitive help.
MapFile|FileName|Name of the map file; the help file name with .h when empty.
Compiler|E:HelpCompiler None|Help compiler run after conversion.
CompilerPath|FileName|Full path of the help compiler when it is not on the search path.
BrowseSequence|YesNo Yes|Link topics in book order for the viewer's browse buttons.
Copyright|Text|Copyright line shown in the help viewer's About box.
StopWordsFile|FileName|A file of words left out of full-text search.
""", cats=["Configs", "HelpSystems"], outputs=HELP),
    Sec("C", "HTMLHelpOptions", "Options of HTML Help (.chm) output.", """
ProjectFile|FileName V:FromBookName|Name of the .hhp project file written for the compiler.
BinaryToc|YesNo No|Ask the compiler for a binary contents file.
BinaryIndex|YesNo Yes|Ask the compiler for a binary index.
FullTextSearch|YesNo Yes|Include the full-text search tab.
Favorites|YesNo No|Include the favourites tab.
DefaultWindow|WindowName MainWindow|Window section used for the help viewer.
""", cats=["Configs", "HelpSystems"], outputs="C"),
    Sec("C", "JavaHelpOptions", "Options of JavaHelp output; Eclipse help uses the same keys.", """
HelpSetName|FileName V:FromBookName|Name of the helpset file.
MapFileName|FileName Map.jhm|Name of the map file.
TocFileName|FileName TOC.xml|Name of the contents file.
IndexFileName|FileName Index.xml|Name of the index file.
SearchDatabase|YesNo Yes|Build the full-text search database.
MakeJar|YesNo No|Pack the help into a .jar file.
PluginID|TopicID|Identifier of the Eclipse plug-in; the help file name when empty.|E
""", cats=["Configs", "HelpSystems"], outputs="JE"),
    Sec("C", "EclipseOptions", "Options of Eclipse help output; takes the keys of [JavaHelpOptions].",
        fkset="CJavaHelpOptionsSet", cats=["Configs", "HelpSystems"], outputs="E"),
    Sec("C", "WinHelpOptions", "Options of WinHelp (.hlp) output.", """
HPJFile|FileName V:FromBookName|Name of the .hpj project file.
ContentsFile|FileName|Name of the .cnt contents file; the help file name when empty.
Compress|YesNo Yes|Compress the compiled help file.
UseSecondaryWindows|YesNo No|Show popups in secondary windows.
TopicTitleFormat|ParaFormatName Heading1|Format whose text becomes the topic title.
#use|PrintSet
""", cats=["Configs", "HelpSystems"], outputs="H"),
    Sec("C", "ContextIDs", "Topic identifiers for context-sensitive help; key is the identifier, value its map number.",
        cats=["Configs", "HelpSystems", "ContextHelp"], vk="TopicID Number", outputs=HELP),
    Sec("C", "HelpMacros", "Macros run by the help viewer when a topic opens; key is the topic identifier, value the macro text.",
        cats=["Configs", "HelpSystems", "ContextHelp"], vk="TopicID MacroText", outputs="CH"),
    Sec("C", "Window", "", suffix=True, keys="""
Caption|Title V:FromDocument|Caption of the window.
PosX|Pixels 10|Left edge of the window on the screen.
PosY|Pixels 10|Top edge of the window on the screen.
Width|Pixels 800|Width of the window.
Height|Pixels 600|Height of the window.
NavPane|YesNo Yes|Show the navigation pane.|C
NavWidth|Pixels 240|Width of the navigation pane.|C
Buttons|Text+ Hide Back Print Options|Toolbar buttons, in order.|C
OnTop|YesNo No|Keep the window above other windows.
Background|Color white|Background colour of topics shown in this window.
""", cats=["Configs", "HelpSystems"], outputs="CH"),
    Sec("C", "EPUBOptions", "Options of EPUB output.", """
Title|Title V:FromDocument|Title of the book in the e-book reader.
Author|Text|Author or publisher shown in the reader.
Identifier|Text V:Automatic|Unique identifier of the book, such as an ISBN.
Language|Text V:FromLanguage|Language code of the book, such as en.
CoverImage|GraphicFile|Graphic used as the cover.
Version|Number 3|EPUB version written: 2 or 3.
Publisher|Text|Publisher shown in the reader.
PublicationDate|Text V:Automatic|Date of publication, as yyyy-mm-dd.
""", cats=["Configs", "Setup"], outputs="U"),
    Sec("C", "RTFOptions", "Options of RTF output for Word.", """
Version|E:RTFVersion Word2007|Word version the RTF is written for.
PageBreaks|YesNo Yes|Keep the page breaks of the documents.
Sections|YesNo Yes|Start a new Word section at each chapter.
EmbedGraphics|YesNo Yes|Embed graphics in the RTF instead of linking them.
WordStyles|YesNo Yes|Write paragraph formats as Word styles.
TemplateFile|FileName|A Word template (.dot or .dotx) to attach.
HeadersFooters|YesNo Yes|Carry running headers and footers into Word.
UseFieldCodes|YesNo Yes|Write page references and the contents as Word fields.
#use|PrintSet
""", cats=["Configs", "Setup"], outputs=WORD),
    Sec("C", "FrameSet", "Frameset pages with a contents frame; the older frame keys are kept only for existing projects.", """
UseFrames|YesNo No|Write a frameset with contents and topic frames.
ContentsWidth|Pixels 240|Width of the contents frame.
FramesetFile|FileName index|Name of the frameset file, without extension.
#deprecated|OldFramesSet
""", cats=["Configs", "IndexAndToc"], outputs="N"),
    Sec("C", "HTMLStyles", "Former name of [CSSOptions]; use that section instead.", """
CSSFile|StyleSheet quill.css|Name of the style sheet.
Inline|YesNo No|Write styles inline.
""", deprecated=True, cats=["Configs", "TextHandling"], outputs=WEB),
    Sec("C", "XMLOptions", "Options shared by the XML outputs.", """
XMLDeclaration|YesNo Yes|Write the <?xml?> declaration at the top of each file.
Indent|YesNo Yes|Indent nested elements.
DTDPath|URL|Address of the DTD named in the document type declaration.
ImagePath|FolderName images|Folder, under the output folder, that receives graphics.
TopicType|E:TopicType topic|Topic type used when a topic's first format says nothing.|D
MapFileName|FileName V:FromBookName|Name of the DITA map or DocBook book file.
""", cats=["Configs", "XMLOutput"], outputs=XML),
    Sec("C", "Log", "Messages the converter writes while it works.", """
ShowUnknownFormats|YesNo Yes|Report formats that have no section in the format files.
ShowMissingGraphics|YesNo Yes|Report graphics whose files cannot be found.
ShowEmptyParas|YesNo No|Report empty paragraphs.
MaxMessages|Number 500|Stop reporting after this many messages.
ShowUnusedMacros|YesNo No|Report macros that no page uses.
ShowBrokenXrefs|YesNo Yes|Report cross-references whose target is missing.
""", cats=["Configs", "Setup"]),
    Sec("C", "DebugTrace", "Internal trace switches for the converter's developers; not offered in the manager.", """
TraceLevel|Number 0|Amount of tracing.
""", cats=["Configs"], outputs="2"),
    # ---- languages (L) ------------------------------------------------------
    Sec("L", "Templates", "References from this language file to further language files.",
        shared=True),
    Sec("L", "LanguageSettings", "Facts about the language of the output.", """
Code|Text en|Language code written into the output, such as en or de.
Direction|Text ltr|Writing direction: ltr or rtl.
DecimalPoint|Text .|Character used as the decimal point.
ListSeparator|Text ,|Character used between items of a list.
ThousandsSeparator|Text ,|Character used between groups of three digits.
Hyphenate|YesNo No|Let the reader hyphenate words (writes the hyphens property).
"""),
    Sec("L", "UIText", "Texts shown in the output's user interface; key is the string name, value the text.",
        vk="UIStringName Text"),
    Sec("L", "IndexLetters", "Grouping of index entries under initial letters.", """
Symbols|Text Symbols|Heading of entries that begin with a symbol.
Numerics|Text Numbers|Heading of entries that begin with a digit.
Letters|Text+ A B C D E F G H I J K L M N O P Q R S T U V W X Y Z|Letters of the letter bar, in sort order.
IgnoreAccents|YesNo Yes|Sort accented letters with their plain letter.
"""),
    Sec("L", "Quotes", "Quotation marks written for smart quotes.", """
Open|Text “|Opening quotation mark.
Close|Text ”|Closing quotation mark.
InnerOpen|Text ‘|Opening mark of a quotation inside a quotation.
InnerClose|Text ’|Closing mark of a quotation inside a quotation.
"""),
    Sec("L", "DateFormats", "How dates are written by date variables.", """
Short|Text dd/mm/yyyy|Short date pattern.
Long|Text d mmmm yyyy|Long date pattern.
MonthNames|Text+ January February March April May June July August September October November December|Month names, January first.
"""),
    Sec("L", "Text", "", suffix=True, vk="UIStringName Text"),
    # ---- macros (M) -------------------------------------------------------------
    Sec("M", "Macros", "Named macros; key is the macro name, value its text. Use a macro as <$Name>.",
        vk="MacroName MacroText", cats=["Macros", "FixedMacroSections"]),
    Sec("M", "MacroVariables", "Variables for macros; key is the variable name, value its text. Use one as <$$Name>.",
        vk="VariableName Text", cats=["Macros", "FixedMacroSections"]),
    Sec("M", "HeadMacro", "Macro text inserted in the <head> of every HTML file, after the title.",
        cats=["Macros", "MacroNames"], outputs=WEB),
    Sec("M", "TopMacro", "Macro text inserted at the top of the body of every HTML file.",
        cats=["Macros", "MacroNames"], outputs=WEB),
    Sec("M", "BottomMacro", "Macro text inserted at the bottom of the body of every HTML file.",
        cats=["Macros", "MacroNames"], outputs=WEB),
    Sec("M", "NavigationMacro", "Macro text of the navigation bar; used by the top and bottom macros.",
        cats=["Macros", "MacroNames"], outputs=WEB),
    Sec("M", "CopyrightMacro", "Macro text of the copyright line.",
        cats=["Macros", "MacroNames"]),
    # Macro text is mostly lines of HTML, but a line Name=text names a part
    # that the same macro uses as <$Name>: that makes these variable keys.
    Sec("M", "Macro", "", suffix=True, vk="MacroName MacroText"),
    Sec("M", "Insert", "", suffix=True, vk="MacroName MacroText"),
    # ---- paragraph and character formats (F) ------------------------------------
    Sec("F", "Templates", "References from this format file to further format files.",
        shared=True),
    Sec("F", "FormatAliases", "Old format names and the formats that replace them; key is the old name.",
        vk="FormatName FormatName"),
    Sec("F", "PropertyHandling", "How each FrameMaker format property is written to the style sheet; keys beginning with Char are character properties.",
        vk="*HTMProp *E:HTMProp", outputs=WEB),
    Sec("F", "DefaultPara", "Properties of paragraph formats that have no section of their own."),
    Sec("F", "DefaultChar", "Properties of character formats that have no section of their own."),
    Sec("F", "Para", "", suffix=True, keys="""
FontFamily|Text V:FromFormat|Font family of the paragraph.
FontSize|Points V:FromFormat|Font size.
Bold|YesNo V:FromFormat|Bold text.
Italic|YesNo V:FromFormat|Italic text.
Color|Color V:FromFormat|Colour of the text.
Align|E:Align V:FromFormat|Alignment of the paragraph.
SpaceAbove|Points V:FromFormat|Space above the paragraph.
SpaceBelow|Points V:FromFormat|Space below the paragraph.
LeftIndent|Points V:FromFormat|Indent of the left edge.
FirstIndent|Points V:FromFormat|Indent of the first line.
LineSpacing|Percent 120|Line spacing as a percentage of the font size.
HTMLTag|HTMLTag p|HTML element written for the paragraph.|NXCJEU
CSSClass|ClassName V:FromFormat|Class written for the paragraph.|NXCJEU
ListType|E:ListType|Numbering style when the format is a list item.
Numbering|SubformatName|Numbering subformat of the paragraph.
StartsTopic|YesNo No|A paragraph of this format starts a new topic or file.
TopicLevel|Number 0|Level of the topic it starts: 1 for the highest.
KeepWithNext|YesNo No|Keep the paragraph on the same page as the next (RTF).|W
Border|SubformatName|Border subformat of the paragraph.
PageBreakBefore|YesNo No|Start a new page before the paragraph (RTF).|W
RunIn|YesNo No|Run the paragraph into the next one, as with run-in headings.
WhiteSpace|Text normal|How blanks are kept: normal, or pre to keep them all.|NXCJEU
Frame-|YesNo No|Former switch for a frame around the paragraph; use Border.
""", cats=["ParaCharFormats"]),
    Sec("F", "Char", "", suffix=True, keys="""
FontFamily|Text V:FromFormat|Font family.
FontSize|Points V:FromFormat|Font size.
Bold|YesNo V:FromFormat|Bold text.
Italic|YesNo V:FromFormat|Italic text.
Color|Color V:FromFormat|Colour of the text.
HTMLTag|HTMLTag span|HTML element written for the text.|NXCJEU
CSSClass|ClassName V:FromFormat|Class written for the text.|NXCJEU
Superscript|YesNo No|Raised text.
Subscript|YesNo No|Lowered text.
""", cats=["ParaCharFormats"]),
    Sec("F", "Xref", "", suffix=True, fkset="FCharSet", cats=["ParaCharFormats"]),
    Sec("F", "Frame", "", suffix=True, deprecated=True, keys="""
FrameColor|Color black|Colour of the frame line.
"""),
    # ---- table formats (T) --------------------------------------------------------
    Sec("T", "Templates", "References from this table format file to further table format files.",
        shared=True),
    Sec("T", "DefaultTable", "Properties of table formats that have no section of their own."),
    Sec("T", "TableAliases", "Old table format names and the formats that replace them; key is the old name.",
        vk="TableFormatName TableFormatName"),
    Sec("T", "Table", "", suffix=True, keys="""
Width|E:TableWidth FromDocument|How the width of the table is written.
Align|E:Align Left|Alignment of the table on the page.
Border|Pixels 1|Width of the outer border.
BorderStyle|E:BorderStyle Solid|Style of the outer border.
BorderColor|Color black|Colour of the borders.
CellPadding|Pixels 4|Space between cell border and cell text.
HeaderColor|Color #e0e0e0|Background of heading rows.
BodyColor|Color|Background of body rows; none when empty.
TitlePosition|Text above|Table title above or below the table.
CSSClass|ClassName V:FromFormat|Class written for the table.|NXCJEU
HeaderFormat|ParaFormatName CellHeading|Paragraph format of heading cells.
BodyFormat|ParaFormatName CellBody|Paragraph format of body cells.
Summary|Text|Summary of the table for screen readers.|NXCJEU
RepeatHeader|YesNo Yes|Repeat heading rows on each printed page (RTF).|W
""", cats=["TableFormats"]),
    Sec("T", "Grid", "", suffix=True, keys="""
RowRules|E:BorderStyle Solid|Rules between rows.
ColumnRules|E:BorderStyle None|Rules between columns.
RuleColor|Color #808080|Colour of the rules.
"""),
    # ---- subformats (S) ------------------------------------------------------------
    Sec("S", "Templates", "References from this subformat file to further subformat files.",
        shared=True),
    Sec("S", "DefaultFont", "Font group used when a format names no font subformat."),
    Sec("S", "Font", "", suffix=True, keys="""
Family|Text|Font family, with fallbacks, such as Georgia, serif.
Size|Points|Font size.
Weight|Text normal|Weight: normal, bold or a number from 100 to 900.
Style|Text normal|Style: normal or italic.
Color|Color|Colour of the text.
"""),
    Sec("S", "Border", "", suffix=True, keys="""
Style|E:BorderStyle Solid|Style of the border line.
Width|Pixels 1|Width of the border line.
Color|Color black|Colour of the border line.
Padding|Pixels 4|Space between the border and the text.
Sides|Text+ top right bottom left|Sides that have the border.
"""),
    Sec("S", "Numbering", "", suffix=True, keys="""
Type|E:ListType Decimal|Numbering style.
Start|Number 1|First number.
Prefix|Text|Text written before the number.
Suffix|Text .|Text written after the number.
Restart|YesNo No|Start again at each new list.
Indent|Points 18|Indent of the text after the number.
"""),
    # ---- page formats (P) --------------------------------------------------------
    Sec("P", "Templates", "References from this page format file to further page format files.",
        shared=True),
    Sec("P", "DefaultPage", "Page properties used when a file names no page format."),
    Sec("P", "Page", "", suffix=True, keys="""
Width|Pixels 0|Width of the page content; 0 lets it follow the window.|NXCJEU
Margin|Length 1em|Margin around the page content.
Background|Color white|Background colour.
BackgroundImage|GraphicFile|Graphic tiled behind the page.|NXCJEU
HeaderMacro|MacroName TopMacro|Macro written at the top of the page.|NXCJEU
FooterMacro|MacroName BottomMacro|Macro written at the bottom of the page.|NXCJEU
Master|PageFormatName|Master page format this page builds on.
ColumnCount|Number 1|Number of text columns.|W
PageSize|E:PageSize Letter|Paper size (RTF).|W
Orientation|E:Orientation Portrait|Orientation (RTF).|W
""", cats=["PageFormats"]),
    Sec("P", "Master", "", suffix=True, keys="""
HeaderText|Text|Running header text.
FooterText|Text|Running footer text.
PageNumbers|YesNo Yes|Show page numbers in the footer.|W
FirstPageDifferent|YesNo No|The first page of a chapter has no header.|W
"""),
    # ---- content models (D), in the second file --------------------------------------
    Sec("D", "Elements", bare=True, cats=["ContentModels"], help="Elements of the content model; key is the element name, value its description.",
        vk="ElementName Text", second=True, outputs=XML),
    Sec("D", "FormatElements", bare=True, cats=["ContentModels"], help="Formats mapped to elements; key is the format name, value the element.",
        vk="FormatName ElementName", second=True, outputs=XML),
    Sec("D", "DITAMap", help="The DITA map written for the book.", bare=True, cats=["ContentModels"], keys="""
MapTitle|Title V:FromDocument|Title of the map.
Chunking|Text to-content|Chunk attribute of topic references.
Nesting|YesNo Yes|Nest topic references by heading level.
Relationships|YesNo No|Write a relationship table from hypertext links.
""", second=True, outputs="D"),
    Sec("D", "DocBookBook", help="The DocBook book file written for the book.", bare=True, cats=["ContentModels"], keys="""
Root|ElementName book|Root element of the output.
ChapterElement|ElementName chapter|Element written for each chapter file.
SectionElement|ElementName section|Element written for each heading.
Version|Text 5.0|DocBook version written.
""", second=True, outputs="B"),
    Sec("D", "Model", "", suffix=True, second=True, keys="""
RootElement|ElementName|Root element of the model.
DTDFile|FileName|The DTD or schema file of the model.
PublicID|Text|Public identifier of the DTD.
SystemID|URL|System identifier of the DTD.
Validate|YesNo No|Validate the output against the model.
""", outputs=XML),
    Sec("D", "Element", "", suffix=True, second=True, keys="""
Parent|ElementName|Element that contains this one.
Format|FormatName|Format that starts the element.
Attributes|Text+|Attributes written with their values, as name="value".
Empty|YesNo No|The element has no content.
Inline|YesNo No|The element is written inside text rather than as a block.
Wrapper|ElementName|Element wrapped around a run of these elements.
""", outputs=XML),
    # ---- tools (X), in the second file: not offered on the Category page -----------
    Sec("X", "Checker", "Options of the link checker that runs after conversion.", """
CheckLinks|YesNo Yes|Check every link in the output.
CheckExternal|YesNo No|Also check links to other sites.
ReportFile|FileName _linkcheck.txt|File that receives the report.
Timeout|Number 10|Seconds to wait for another site to answer.
IgnoreAnchors|YesNo No|Check only that linked files exist, not the anchors in them.
""", second=True),
    Sec("X", "BatchRun", "Options of unattended batch conversion.", """
Projects|Text+|Project names converted one after another.
StopOnError|YesNo Yes|Stop the batch at the first failed conversion.
MailReport|Text|Address that receives the batch report.
""", second=True),
]

# Suffix help texts (suffix declarations above leave help empty).
SUFFIX_HELP = {
    "CWindow": "Help window definitions; a section [NameWindow] defines the window called Name.",
    "LText": "Extra user-interface texts; any section whose name ends with Text.",
    "MMacro": "Macros of your own; any section whose name ends with Macro holds macro text. A line Name=text in it names a part used as <$Name>.",
    "MInsert": "Text inserted at a marker; a section [NameInsert] is used by an Insert marker naming Name.",
    "FPara": "Paragraph formats; every format section that is not a character or cross-reference format.",
    "FChar": "Character formats; their section names end with Char.",
    "FXref": "Cross-reference formats; they take the keys of character formats.",
    "FFrame": "Former frame formats; use a Border subformat instead.",
    "TTable": "Table formats; their section names end with Table.",
    "TGrid": "Rule patterns of tables; their section names end with Grid.",
    "SFont": "Font groups; their section names end with Font.",
    "SBorder": "Border groups; their section names end with Border.",
    "SNumbering": "Numbering groups; their section names end with Numbering.",
    "PPage": "Page formats; their section names end with Page.",
    "PMaster": "Master page formats; their section names end with Master.",
    "DModel": "Content models; their section names end with Model.",
    "DElement": "Element definitions; their section names end with Element.",
}

# Enumerations referred to above but declared apart (units of CSS).
ENUMS.append(("CSSUnit", "Units of font sizes in the style sheet.", [
    ("em", "Relative to the base font size (recommended)."),
    ("px", "Screen pixels."), ("pt", "Points."), ("percent", "Percent of the parent's size."),
], []))
ENUMS.append(("LogLevel", "How much the converter writes to its log.", [
    ("Errors", "Errors only."), ("Warnings", "Errors and warnings."),
    ("Info", "Everything, including progress."), ("Debug", "Everything, with internal detail."),
], []))
