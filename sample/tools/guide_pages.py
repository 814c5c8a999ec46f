"""Pages of the user's guide: one per page topic of the manager, plus the book files."""
import html
import os

# alias -> (file, title, body).  Bodies are plain HTML paragraphs.
PAGES = [
    ("IDH_Dummy", "general", "Using the configuration manager", """
<p>The Quillet Configuration Manager changes the .ini files that control the Quillet
converters, one well-defined change at a time. It knows every section and setting the
converters accept, shows which of them your project uses and in which file, and explains
each one.</p>
<p>Work from left to right through the pages: <b>Start</b> (choose the project),
<b>Category</b> (the kind of settings), <b>Action</b> (what to do), <b>Section</b> and
<b>Setting</b> (what to change), <b>.ini File</b> (where to change it) and <b>Finish</b>
(review and apply). Each page's Apply button checks your choice and opens the next page.
The <b>?</b> button on every page opens help on what you are looking at.</p>
<p>Every change is first written to a copy of the file ending in .new, which then replaces
the file; if that fails, the .new file stays beside the original and nothing is lost.</p>"""),
    ("IDH_ZSelectProject", "start", "Start: choosing a project", """
<p>Every change begins with a <i>start file</i>: the .ini file the converter reads first.
Choose <b>Select project</b> and pick one of the projects registered in projects.ini; the
manager finds the project's start file in its output folder, from the project's output type.</p>
<p>Press <b>Apply file</b> to continue. If the start file cannot be found, the start-file
field says so; check the project's output folder.</p>"""),
    ("IDH_ZSelectStart", "start", "Start: using a start template", """
<p>Choose <b>Or start template</b> to work on a start template instead of a project. The
first time you use a template it is copied from the system start folder
(qlt/system/starts) to your local start folder (qlt/local/starts); after that your local
copy is used, with any changes you made to it.</p>"""),
    ("IDH_ZBrowseStart", "start", "Start: browsing for a start file", """
<p>Choose <b>Or browse for starting ini</b> and select any .ini file in the folder tree.
Select a file, not a folder: with a folder selected, <b>Apply file</b> asks you to choose
a file first.</p>"""),
    ("IDH_ZSelectCategory", "category", "Category: what kind of settings", """
<p>Choose what you want to work on. The drop-down list offers the three main kinds of
configuration file: configuration templates, macros and content models. <b>Select
category</b> opens the full tree, where a sub-category narrows the list of sections to
those that belong to it.</p>
<p>The two boxes below filter the sections offered later; see
<a href="match.html">Section and setting matches</a>. Press <b>Apply selections</b> to
continue.</p>"""),
    ("IDH_ZSectionMatch", "match", "Section and setting matches", """
<p><b>Section matches</b> keeps only the sections whose names match the pattern; <b>*</b>
stands for any text and <b>?</b> for any one character, without regard to case. For
example, <code>*Options</code> lists HTMLOptions, CSSOptions and RTFOptions.</p>
<p><a name="settings"></a><b>Setting matches</b> keeps only the sections that hold a setting
whose name matches, such as <code>*Color</code>.</p>
<p>When a pattern matches nothing, it is ignored and every section is listed.</p>"""),
    ("IDH_ZConfigs", "configs", "Configuration files", """
<p>Configuration templates hold the options of the conversion: what to write, how to split
files, how to treat graphics and tables, and the settings of each help system. A project's
start file names the first template in <code>[Templates] Configs</code>; each template may
name another, and a setting in an earlier file overrides the same setting in a later one.</p>
<p>Sub-categories:</p>
<ul>
<li><a name="Setup"></a><b>Setup</b>: the book, the output folder and project-wide options.</li>
<li><a name="TextHandling"></a><b>Text Handling</b>: HTML options, style sheets, fonts and format mapping.</li>
<li><a name="Graphics"></a><b>Graphics</b>: export and sizing of graphics and equations.</li>
<li><a name="TableHandling"></a><b>Table Handling</b>: how tables are written.</li>
<li><a name="IndexAndToc"></a><b>Index And Toc</b>: index, contents, glossary and navigation.</li>
<li><a name="HelpSystems"></a><b>Help Systems</b>: HTML Help, JavaHelp, Eclipse help and WinHelp;
<a name="ContextHelp"></a><b>Context Help</b> holds the topic identifiers and help macros.</li>
<li><a name="XMLOutput"></a><b>XML Output</b>: DITA and DocBook options.</li>
</ul>"""),
    ("IDH_ZParaCharFormats", "formats", "Paragraph and character formats", """
<p>Format files describe how each FrameMaker paragraph and character format is written.
A section is named after the format; character formats end with <i>Char</i>, cross-reference
formats with <i>Xref</i>, and every other section is a paragraph format.</p>
<p>[FormatAliases] maps old format names to new ones, and [PropertyHandling] decides how
each format property reaches the style sheet.</p>"""),
    ("IDH_ZTableFormats", "tables", "Table formats", """
<p>Table format files hold one section per FrameMaker table format; the section name ends
with <i>Table</i>. [DefaultTable] applies to tables whose format has no section.</p>"""),
    ("IDH_ZSubformats", "subformats", "Subformats", """
<p>Subformats are groups of properties that formats share: fonts (sections ending with
<i>Font</i>), borders (<i>Border</i>) and numbering (<i>Numbering</i>). A paragraph format
names them in its Border and Numbering keys.</p>"""),
    ("IDH_ZPageFormats", "pages", "Page formats", """
<p>Page format files describe the pages of the output: sections ending with <i>Page</i>
for page formats and with <i>Master</i> for master pages.</p>"""),
    ("IDH_ZLanguages", "languages", "Language files", """
<p>A language file holds the texts the output shows to its readers (button labels, the
index letters, quotation marks, date patterns) in one language. The start file names it in
<code>[Templates] Languages</code>.</p>"""),
    ("IDH_ZMacros", "macros", "Macros", """
<p>Macros are pieces of text and HTML that the converter inserts into the output: the page
head, the top and bottom of each page, navigation bars. A macro file is named in
<code>[Templates] Macros</code>; configuration files may hold macro sections too.</p>
<ul>
<li><a name="FixedMacroSections"></a><b>Fixed Macro Sections</b>: [Macros] (named macros) and
[MacroVariables] (variables used in macros).</li>
<li><a name="MacroNames"></a><b>Macro Names</b>: the macro sections themselves, such as
[TopMacro] and [BottomMacro], and macros of your own.</li>
</ul>"""),
    ("IDH_ZContentModels", "models", "Content models", """
<p>Content models describe the elements of XML output (DITA and DocBook): which format
starts which element, and how elements nest. They are kept in the catalogue only; the
manager shows them for reference and as values to pick.</p>"""),
    ("IDH_ZAddFNSection", "add_section", "Adding a fixed-name section", """
<p>Adds a section the converters know by name, such as [Index], to one file. The Section
page lists the sections you can add; grey names are not yet in any of your files. On the
Finish page you can type the section's content before it is added.</p>"""),
    ("IDH_ZAddVNSection", "add_vn_section", "Adding a variable-name section", """
<p>Adds a section whose name you choose, such as a new paragraph format or a help window.
Type the name in <b>Name for new section</b>, or pick an existing variable-name section to
add another of the same name to a different file.</p>"""),
    ("IDH_ZAddSetting", "add_setting", "Adding a setting", """
<p>Adds a setting to a section in one file. For sections with fixed keys, pick the key from
the list; for sections with variable keys, type the new key's name. On the Finish page choose
or type the value; the allowed values and their meaning are listed there.</p>"""),
    ("IDH_ZAddVKSetting", "add_vk_setting", "Naming a new variable-key setting", """
<p>In a section with variable keys, such as [ParaMap] or [Conditions], each key is a name
of your choosing: a format name, a condition name and so on. Type it in <b>Name for new
setting</b>; the list's selection is cleared while you type.</p>"""),
    ("IDH_ZEditSection", "edit_section", "Editing a whole section", """
<p>Shows the complete text of a section of one file on the Finish page, where you can change
it freely. Use it for macro sections, whose content is text rather than settings.</p>"""),
    ("IDH_ZEditSetting", "edit_setting", "Editing a setting", """
<p>Changes the value of one setting in one file. The .ini File page lists every file of the
chain with its value for the setting; the first file listed that has a value is the one that
takes effect. Choose the file to change; on the Finish page pick or type the new value.</p>"""),
    ("IDH_ZDeleteSection", "delete_section", "Deleting a section", """
<p>Deletes a section from one file. The section is not erased: a semicolon is put before its
name, as in <code>[;Index]</code>, so that the converters ignore it and it can be restored
later.</p>"""),
    ("IDH_ZDeleteSetting", "delete_setting", "Deleting a setting", """
<p>Deletes a setting from one section of one file. The line is kept, starting with
<code>;=</code>, so that it can be restored later.</p>"""),
    ("IDH_ZRestoreSection", "restore_section", "Restoring a deleted section", """
<p>Lists the sections deleted earlier (their names begin with ;) and restores the one you
choose.</p>"""),
    ("IDH_ZRestoreSetting", "restore_setting", "Restoring a deleted setting", """
<p>Lists the deleted settings (lines beginning with ;=) of a section and restores the one
you choose.</p>"""),
    ("IDH_ZRenameVNSection", "rename_section", "Renaming a variable-name section", """
<p>Renames a section whose name you chose, such as a format. Type the new name in
<b>Rename section</b>. For formats you can also record the old name in [FormatAliases], so
that documents still using the old name keep their look.</p>"""),
    ("IDH_ZRenameVKSetting", "rename_setting", "Renaming a variable-key setting", """
<p>Renames a key of a section with variable keys. Choose the setting, then type the new name
in <b>Rename setting</b>.</p>"""),
    ("IDH_ZMoveSectionWithin", "move_section", "Moving a section within a file", """
<p>Changes the position of a section in its file with <b>Move up</b> and <b>Move down</b> on
the Finish page. Order matters for sections read in sequence, such as format sections that
inherit from the one before.</p>"""),
    ("IDH_ZMoveSettingWithin", "move_setting", "Moving a setting within a section", """
<p>Changes the position of a setting in its section. Order matters for variable keys read in
sequence, such as [Conditions].</p>"""),
    ("IDH_ZMoveSectionBetween", "move_section_files", "Moving a section to another file", """
<p>Moves a section from one file of the chain to another: first choose the file it comes
from, then the file it goes to. Moving a section to a file earlier in the chain gives it
precedence.</p>"""),
    ("IDH_ZMoveSettingBetween", "move_setting_files", "Moving a setting to another file", """
<p>Moves a setting from one file to another. A typical use is moving a project-specific
value out of a shared template into the project's own start file.</p>"""),
    ("IDH_ZCopySection", "copy_section", "Copying a section to another file", """
<p>Copies a section into another file of the chain and leaves the original in place.</p>"""),
    ("IDH_ZCopySetting", "copy_setting", "Copying a setting to another file", """
<p>Copies a setting into another file and leaves the original in place.</p>"""),
    ("IDH_ZMergeSections", "merge_sections", "Merging duplicated sections", """
<p>A section that appears twice in one file is a mistake: the converters read only the first
one. The manager warns you about it when you apply an action, and proposes this action, which
merges the copies into one.</p>"""),
    ("IDH_ZMergeSettings", "merge_settings", "Merging duplicated settings", """
<p>A setting written twice in one section counts only once: the first line wins. Choose the
value to keep; the other lines are removed.</p>"""),
    ("IDH_ZTextColors", "preferences", "Preferences: list colours", """
<p>The colours used in the manager's lists:</p>
<ul>
<li><b>Available sections</b> and <b>available settings</b>: items you can add, not yet in
any of your files;</li>
<li><b>Variable names and keys</b>: sections and keys whose names you choose;</li>
<li><b>Program defaults</b>: the converter's built-in value on the .ini File page;</li>
<li><b>System files</b>: values from files in a system folder, shared by all projects.</li>
</ul>
<p>Invalid items are always shown in red. A colour change is saved at once.</p>"""),
    ("IDH_ZAnnotate", "preferences", "Preferences: history comments", """
<p><a name="history"></a>With <b>Add history comments</b> checked, each change writes a
comment above the changed section or setting, with the date, the time, your user name and
what was changed. Type the name to use in <b>User name</b>.</p>"""),
]

# Sub-category topics: IDH_Z + category name, an anchor in the page of its parent.
SUBCATEGORY_TOPICS = [
    ("Setup", "configs"), ("TextHandling", "configs"), ("Graphics", "configs"),
    ("TableHandling", "configs"), ("IndexAndToc", "configs"), ("HelpSystems", "configs"),
    ("ContextHelp", "configs"), ("XMLOutput", "configs"),
    ("FixedMacroSections", "macros"), ("MacroNames", "macros"),
]


def page_aliases():
    out = [(alias, "pages/%s.html" % f) for alias, f, _t, _b in PAGES]
    out.insert(out.index(("IDH_ZSectionMatch", "pages/match.html")) + 1,
               ("IDH_ZSettingMatch", "pages/match.html#settings"))
    out += [("IDH_Z" + name, "pages/%s.html#%s" % (f, name)) for name, f in SUBCATEGORY_TOPICS]
    return out


def attr(text):
    """Text for a double-quoted attribute; the help viewer decodes only the basic entities."""
    return html.escape(text, quote=False).replace('"', "&quot;")


def _page(title, body, up="../index.html"):
    e = html.escape(title)
    return ("<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
            "<title>%s</title>\n</head>\n<body>\n<h2>%s</h2>\n%s\n"
            "<p><a href=\"%s\">Contents</a></p>\n</body>\n</html>\n" % (e, e, body.strip(), up))


def write_book(guide, section_files, category_titles, order, aliases, write):
    files = {}
    for alias, f, title, body in PAGES:
        files.setdefault(f, []).append((alias, title, body))
    for f, items in files.items():
        title = items[0][1]
        body = "\n".join(("<h3>%s</h3>\n" % html.escape(t) if i else "") + b.strip()
                         for i, (_a, t, b) in enumerate(items))
        write(os.path.join(guide, "pages", f + ".html"), _page(title, body))

    # Contents page, used as the book's start page.
    e = html.escape
    toc = ["<p>This guide explains each page of the manager and every section the converters "
           "read. Press <b>?</b> on any page of the manager to open the matching topic.</p>",
           "<h3>The manager's pages</h3>", "<ul>"]
    seen = set()
    for _alias, f, title, _b in PAGES:
        if f not in seen:
            seen.add(f)
            toc.append("<li><a href=\"pages/%s.html\">%s</a></li>" % (f, e(title)))
    toc.append("</ul>")
    for letter in order:
        secs = [(s, n) for s, n in section_files if s.letter == letter]
        if secs:
            toc.append("<h3>%s</h3>\n<ul>" % e(category_titles[letter]))
            for s, n in secs:
                label = ("...%s sections" % s.name) if s.suffix else "[%s]" % s.name
                toc.append("<li><a href=\"%s\">%s</a></li>" % (n, e(label)))
            toc.append("</ul>")
    write(os.path.join(guide, "index.html"),
          _page("Quillet Configuration Manager: User's Guide", "\n".join(toc), "index.html"))

    # Browser entry: the manager opens _ugquillet.htm#<alias> when HTML Help is off.
    rows = []
    for alias, topic in page_aliases() + [a for s, _n in section_files for a in aliases(s)]:
        rows.append("<tr><td><a name=\"%s\"></a>%s</td><td><a href=\"%s\">%s</a></td></tr>"
                    % (e(alias), e(alias), e(topic), e(topic)))
    write(os.path.join(guide, "_ugquillet.htm"),
          _page("Help topics", "<p>Choose the topic you were sent to:</p>\n<table>\n%s\n</table>"
                % "\n".join(rows), "index.html"))

    # Book files for the help viewer: project, contents and index.
    write(os.path.join(guide, "ugquillet.hhp"),
          "[OPTIONS]\nCompatibility=1.1 or later\nContents file=ugquillet.hhc\n"
          "Index file=ugquillet.hhk\nDefault topic=index.html\nLanguage=0x409 English (United States)\n"
          "Title=Quillet Configuration Manager User's Guide\n\n[FILES]\nindex.html\n"
          + "".join("pages/%s.html\n" % f for f in files)
          + "".join("%s\n" % n for _s, n in section_files))

    def obj(name, local):
        return ("<LI> <OBJECT type=\"text/sitemap\">\n<param name=\"Name\" value=\"%s\">\n"
                "<param name=\"Local\" value=\"%s\">\n</OBJECT>\n" % (attr(name), attr(local)))

    hhc = ["<HTML><HEAD></HEAD><BODY>\n<UL>\n", obj("User's Guide", "index.html"), "<UL>\n"]
    seen = set()
    for _alias, f, title, _b in PAGES:
        if f not in seen:
            seen.add(f)
            hhc.append(obj(title, "pages/%s.html" % f))
    hhc.append("</UL>\n")
    for letter in order:
        secs = [(s, n) for s, n in section_files if s.letter == letter]
        if secs:
            hhc.append(obj(category_titles[letter], secs[0][1]))
            hhc.append("<UL>\n")
            for s, n in secs:
                hhc.append(obj(("%s sections" % s.name) if s.suffix else s.name, n))
            hhc.append("</UL>\n")
    hhc.append("</UL>\n</BODY></HTML>\n")
    write(os.path.join(guide, "ugquillet.hhc"), "".join(hhc))

    entries = []
    for _alias, f, title, _b in PAGES:
        entries.append((title, "pages/%s.html" % f))
    for s, n in section_files:
        entries.append((s.name + (" (suffix)" if s.suffix else " section"), n))
        for (key, _t, _h, _o) in s.keys:
            if not key.startswith("#"):
                entries.append((key.rstrip("-"), n + "#" + key.rstrip("-")))
    entries.sort(key=lambda x: x[0].lower())
    hhk = ["<HTML><HEAD></HEAD><BODY>\n<UL>\n"] + [obj(n, l) for n, l in entries]
    hhk.append("</UL>\n</BODY></HTML>\n")
    write(os.path.join(guide, "ugquillet.hhk"), "".join(hhk))
