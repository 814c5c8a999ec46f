#!/usr/bin/env python3
"""Writes the sample settings catalogue and the section pages of the user's guide.

Usage: python3 make_sample.py [sample-folder]   (default: the folder above this one)

The generated files are committed; run this again after changing
catalogue_data.py or guide_pages.py and commit the result.
"""
import html
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from catalogue_data import (ALL, CATEGORIES, ENUMS, FILE_PICKERS, MACROS_HELP,  # noqa: E402
                            OUTPUTS, REPLACEMENTS, SCOPES, SECTIONS, SETS,
                            SETTING_VALUES, SUFFIX_HELP, VALUE_CATS)
import guide_pages  # noqa: E402

CATEGORY_TITLES = {
    "C": "Configuration files", "L": "Language files", "M": "Macros",
    "F": "Paragraph and character formats", "T": "Table formats",
    "S": "Subformats", "P": "Page formats", "D": "Content models", "X": "Tools",
}
ORDER = "CLMFTSPDX"
SHARED = {s.name: s for s in SETS}
TEMPLATES_SET = SHARED["TemplatesSet"]

# Warnings the sample catalogue logs on purpose (the test lists them too).
PLANTED = {
    ("CSetup", "CopyFiles"):
        "written FileName+ on purpose: there is no FileName+ type, so the manager "
        "notes the fallback to FileName (one or more) when it loads this file",
}


def topic_of(sec):
    return "sections/%s.html" % sec.key.lower()


def own_keys(sec):
    """(key, type, help, outputs) of the section's own set, directives left out."""
    return [k for k in sec.keys if not k[0].startswith("#")]


def directives(sec):
    return [(k[0], k[1]) for k in sec.keys if k[0].startswith("#")] + sec.directives


def all_keys(sec):
    """Every key the section ends up with, in load order, and where it came from."""
    if sec.shared:
        return [(k, None) for k in TEMPLATES_SET.keys]
    if sec.fkset:
        target = next(s for s in SECTIONS if s.key + "Set" == sec.fkset)
        return all_keys(target)
    out = [(k, None) for k in own_keys(sec)]
    for d, name in directives(sec):
        out += [(k, (d, name)) for k in SHARED[name].keys]
    if not out and not sec.vk and not sec.suffix:
        suffix = borrowed_suffix(sec)
        if suffix is not None:
            out = [(k, ("borrow", suffix.key)) for k in own_keys(suffix)]
    return out


def borrowed_suffix(sec):
    for s in SECTIONS:
        if s.suffix and s.letter == sec.letter and sec.key.endswith(s.name):
            return s
    return None


def aliases(sec):
    """HelpAlias keys for a section and its settings, with their topics."""
    page = topic_of(sec)
    out = [("IDH_" + sec.key, page)]
    if sec.fkset:
        out.append(("IDH_" + sec.fkset[:-3], topic_of(next(
            s for s in SECTIONS if s.key + "Set" == sec.fkset))))
    for (name, _t, _h, _o), origin in all_keys(sec):
        setting = name.rstrip("-")
        out.append(("IDH_%s_%s" % (sec.key, setting), page + "#" + setting))
        if origin and origin[0] in ("#use", "#deprecated"):
            out.append(("IDH_%s_%s" % (origin[1][:-3], setting), page + "#" + setting))
    return out


def ini_line(key, value):
    return "%s=%s" % (key, value) if value else key + "="


class Writer:
    def __init__(self):
        self.lines = []

    def comment(self, *texts):
        for t in texts:
            self.lines.append(("; " + t) if t else ";")

    def section(self, name, rows, intro=None):
        self.lines.append("")
        if intro:
            self.comment(intro)
        self.lines.append("[%s]" % name)
        for row in rows:
            if isinstance(row, str):
                self.lines.append(row)
            else:
                self.lines.append(ini_line(*row))

    def text(self):
        return "\r\n".join(self.lines) + "\r\n"


def grouped(entries, key_of, value_of, second):
    rows = []
    for letter in ORDER:
        chunk = [e for e in entries if e.letter == letter and e.second == second]
        if chunk:
            rows.append("; " + CATEGORY_TITLES[letter])
            rows += [(key_of(e), value_of(e)) for e in chunk]
    return rows


def set_rows(sec):
    rows = []
    for name, typ, _help, _out in sec.keys:
        if name.startswith("#"):
            rows.append((name, typ))
            continue
        note = PLANTED.get((sec.key, name))
        if note:
            rows.append("; " + note)
        rows.append((name, typ))
    for d, name in sec.directives:
        rows.append((d, name))
    return rows


def help_rows(sec):
    return [(name.rstrip("-"), h) for (name, _t, h, _o), _origin in all_keys(sec)]


def output_rows(keys):
    return [(k[0].rstrip("-"), k[3]) for k in keys if k[3] and not k[0].startswith("#")]


def write_catalogue(second):
    w = Writer()
    secs = [s for s in SECTIONS if s.second == second]
    if not second:
        w.comment("Quillet settings catalogue: every section and setting the converters accept.",
                  "The manager reads this file at start-up; the sections below are in the",
                  "order it reads them. Content models and tools are in local_qlt_xml_settings.ini,",
                  "reached through [Templates] Configs.")
        w.section("Templates", [("Configs", "local_qlt_xml_settings.ini")])
        w.section("StartingTemplates", [(o[3], o[1]) for o in OUTPUTS],
                  "Start templates offered on the Start page: display name = file name.")
        w.section("ProjectFormatNames", [(o[0], o[1]) for o in OUTPUTS],
                  "Output types of the projects registry and the start file of each.")
        w.section("OutputCodes", [(o[0], o[2]) for o in OUTPUTS],
                  "Output codes: the first letter filters sections and settings by output.")
        w.section("InternalVariables", [
            ("FixedMacroSectionsCat", "FixedMacroSections"), ("MacroNamesCat", "MacroNames"),
            ("MacrosSect", "Macros"), ("MacroVariablesSect", "MacroVariables"),
            ("ConfigsCat", "Configs"), ("ParaCharFormatsCat", "ParaCharFormats"),
            ("TableFormatsCat", "TableFormats"), ("SubformatsCat", "Subformats"),
            ("PageFormatsCat", "PageFormats"), ("LanguagesCat", "Languages"),
            ("MacrosCat", "Macros"), ("ContentModelsCat", "ContentModels")],
            "Names the manager uses for its categories and macro sections.")
        w.section("Categories", [(n, str(d)) for n, d in CATEGORIES],
                  "Category tree of the Category page: name = depth.")
    else:
        w.comment("Quillet settings catalogue, second part: content models (D) and tools (X).",
                  "Reached from local_qlt_settings.ini through [Templates] Configs; an entry in",
                  "that file wins over the same entry here.")
    w.section("SectionCats", [(s.name if s.bare else s.key, " ".join(s.cats))
                              for s in secs if s.cats and not s.suffix],
              "Sub-categories each section is listed under.")
    rows = [(s.key, " ".join(s.cats)) for s in secs if s.cats and s.suffix]
    if rows:
        w.section("SuffixCats", rows)
    if not second:
        w.section("ValueCats", VALUE_CATS,
                  "Where a child manager picks a value of these types: category [section].")
    w.section("SectionHelp", grouped(
        [s for s in secs if not s.suffix],
        lambda s: s.key + ("-" if s.deprecated else ""), lambda s: s.help, second),
        "Every fixed-name section: prefix letter + name = purpose; a final - marks a withdrawn section.")
    if not second:
        w.section("SectionReplacements", REPLACEMENTS, "Withdrawn sections and their successors.")
        w.section("SettingValues", SETTING_VALUES, "Value types and what they accept.")
        w.section("MacrosHelp", MACROS_HELP, "Macro sections known by name.")
        w.section("EnumHelp", [("Enum" + n, d) for n, d, _v, _i in ENUMS],
                  "Descriptions of the enumerations.")
        w.section("FilePicker", FILE_PICKERS,
                  "Value types picked with the file dialog: flags, then the filter.")
    alias_rows = []
    if not second:
        alias_rows.append("; pages of the manager")
        alias_rows += [(a, t) for a, t in guide_pages.page_aliases()]
    for letter in ORDER:
        chunk = [s for s in secs if s.letter == letter]
        if chunk:
            alias_rows.append("; " + CATEGORY_TITLES[letter])
            seen = set()
            for s in chunk:
                for a, t in aliases(s):
                    if a.lower() not in seen:
                        seen.add(a.lower())
                        alias_rows.append((a, t))
    w.section("HelpAlias", alias_rows, "Help aliases and the user's guide pages they open.")
    w.section("SuffixHelp", grouped(
        [s for s in secs if s.suffix],
        lambda s: s.key + ("-" if s.deprecated else ""), lambda s: SUFFIX_HELP[s.key], second),
        "Section-name suffixes: prefix letter + suffix = purpose of sections ending with it.")
    rows = [(s.key, s.outputs) for s in secs if s.suffix and s.outputs]
    if rows:
        w.section("SuffixOutputs", rows, "Outputs that read each suffix (output code letters).")
    rows = [(s.key, s.vk) for s in secs if s.suffix and s.vk]
    if rows:
        w.section("VKSuffixes", rows, "Suffixes with variable keys: key type, then value type.")
    w.section("VKSections", [(s.name if s.bare else s.key, s.vk)
                             for s in secs if not s.suffix and s.vk],
              "Sections with variable keys: key type, then value type.")
    w.section("SectionOutputs", [
        (("C" + s.name) if s.letter == "C" else s.name, s.outputs)
        for s in secs if not s.suffix and s.outputs],
        "Outputs that read each section; 2 hides a section from the manager.")
    rows = [(s.key, s.fkset) for s in secs if not s.suffix and s.fkset]
    if rows:
        w.section("FKSectionSets", rows, "Sections that take the fixed keys of another set.")
    rows = [(s.key, s.fkset) for s in secs if s.suffix and s.fkset]
    if rows:
        w.section("FKSuffixSets", rows, "Suffixes that take the fixed keys of another set.")
    if not second:
        w.section("Scopes", SCOPES, "Scope shown for an ini file that does not name its own.")

    w.lines.append("")
    w.comment("==== Fixed-key sets: [xxxSet] keys and value types with defaults,",
              "     [xxxHelp] help of each key, [xxxOutputs] outputs of a key when not all.")
    for s in secs:
        keys = own_keys(s)
        if s.shared or s.fkset or (not keys and not directives(s)):
            continue
        w.lines.append("")
        w.comment("%s [%s]" % ("suffix" if s.suffix else "section", s.name))
        w.section(s.key + "Set", set_rows(s))
        w.section(s.key + "Help", help_rows(s))
        outs = output_rows(keys)
        if outs:
            w.section(s.key + "Outputs", outs)
    for st in SETS:
        if st.second != second:
            continue
        w.lines.append("")
        w.comment("shared set [%s]" % st.name)
        w.section(st.name, [(k[0], k[1]) for k in st.keys])
        w.section(st.name[:-3] + "Help", [(k[0], k[2]) for k in st.keys])
        outs = output_rows(st.keys)
        if outs:
            w.section(st.name[:-3] + "Outputs", outs)
    if not second:
        w.lines.append("")
        w.comment("==== Enumerations: allowed values and what each means.")
        for name, _d, values, includes in ENUMS:
            rows = [("#include", i) for i in includes] + values
            w.section("Enum" + name, rows)
    return w.text()


def page(title, body):
    return ("<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; charset=utf-8\">\n"
            "<title>%s</title>\n</head>\n<body>\n<h2>%s</h2>\n%s\n"
            "<p><a href=\"../index.html\">Contents</a></p>\n</body>\n</html>\n"
            % (html.escape(title), html.escape(title), body))


def enum_of(typ):
    t = typ.split(" ")[0]
    if not t.startswith("E:"):
        return None
    name = t[2:].rstrip("+")
    return next((e for e in ENUMS if e[0] == name), None)


def describe_type(typ):
    t = typ.split(" ")[0]
    e = enum_of(typ)
    if e:
        return "one of: " + ", ".join(v for v, _h in e[2]) + (" (one or more)" if t.endswith("+") else "")
    return t


def section_page(sec):
    e = html.escape
    heading = ("Sections ending with %s" % sec.name) if sec.suffix else "[%s]" % sec.name
    parts = ["<p>%s</p>" % e(SUFFIX_HELP[sec.key] if sec.suffix else sec.help)]
    parts.append("<p>Category: %s.</p>" % e(CATEGORY_TITLES[sec.letter]))
    if sec.deprecated:
        parts.append("<p><b>Withdrawn.</b> The converters still read it, but the manager no longer offers it.</p>")
    if sec.outputs and sec.outputs.isalpha():
        names = [o[0] for o in OUTPUTS if o[2] in sec.outputs]
        parts.append("<p>Read for these outputs: %s.</p>" % e(", ".join(names)))
    if sec.vk:
        kt, vt = sec.vk.split(" ", 1)
        if kt == "*HTMProp":
            parts.append("<p>Each key is a format property name; names beginning with Char are "
                         "character properties and take the character values, all others the "
                         "paragraph values.</p>")
            for name in ("HTMPropPara", "HTMPropChar"):
                en = next(x for x in ENUMS if x[0] == name)
                parts.append("<p>%s</p><ul>%s</ul>" % (e(en[1]), "".join(
                    "<li><b>%s</b>: %s</li>" % (e(v), e(h)) for v, h in en[2])))
        else:
            parts.append("<p>Variable keys: each key is a %s, each value %s.</p>"
                         % (e(kt), e(describe_type(vt))))
    keys = all_keys(sec)
    if keys:
        rows = []
        for (name, typ, hlp, outs), origin in keys:
            bits = typ.split(" ", 1)
            default = bits[1] if len(bits) > 1 else ""
            if default.startswith("V:"):
                default = dict(SETTING_VALUES).get(default[2:], default)
            note = ""
            if name.endswith("-") or (origin and origin[0] == "#deprecated"):
                note = " <i>(withdrawn)</i>"
            rows.append("<tr><td><a name=\"%s\"></a><b>%s</b>%s</td><td>%s</td><td>%s</td><td>%s</td></tr>"
                        % (e(name.rstrip("-")), e(name.rstrip("-")), note,
                           e(describe_type(typ)), e(default), e(hlp)))
        parts.append("<table border=\"1\" cellpadding=\"3\"><tr><th>Key</th><th>Value</th>"
                     "<th>Default</th><th>Purpose</th></tr>\n%s\n</table>" % "\n".join(rows))
    return page(heading, "\n".join(parts))


def write(path, text, crlf=False):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    data = text.replace("\r\n", "\n")
    if crlf:
        data = data.replace("\n", "\r\n")
    with open(path, "w", encoding="utf-8", newline="") as f:
        f.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..")
    manager = os.path.join(root, "qlt", "local", "manager")
    write(os.path.join(manager, "local_qlt_settings.ini"), write_catalogue(False), crlf=True)
    write(os.path.join(manager, "local_qlt_xml_settings.ini"), write_catalogue(True), crlf=True)
    guide = os.path.join(root, "qlt", "usersguide")
    section_files = []
    for s in SECTIONS:
        name = topic_of(s)
        write(os.path.join(guide, name), section_page(s))
        section_files.append((s, name))
    guide_pages.write_book(guide, section_files, CATEGORY_TITLES, ORDER, aliases, write)


if __name__ == "__main__":
    main()
