#!/usr/bin/python3
"""The Section and Setting lists as assistive technology sees them: every row
found by its name, the selected row in the selected state, a row picked
through the accessibility interface or by Enter taken by the dialog; and no
complaint of the toolkit on standard error."""

import os
import re
import unittest

import dudaz_a11y as a11y

# The Section list of an EditSet in Configs on the sample's HTML project: the
# sections of its chain that hold settings, in chain order.
SECTIONS = ["Templates", "Setup", "Options", "HTMLOptions", "Conditions", "Index", "Navigation", "Toc",
            "CSSOptions", "Fonts", "Graphics", "FileNames", "Search", "ParaMap", "CharMap", "Tables", "Log"]
# Its Setting list for [Options]: the project's own settings first.
OPTIONS = ["SplitFiles", "Footnotes", "FileExtension", "Encoding", "FileNameCase", "UseConditions", "HiddenText",
           "Equations", "Xrefs", "Variables", "MarkerTypes"]


def ini_sections(path):
    """The section names of an ini file, deleted ones (";" first) left out."""
    with open(path, encoding="utf-8", errors="replace") as f:
        names = re.findall(r"(?m)^\[([^\]]*)\]", f.read())
    return [n for n in names if not n.startswith(";")]


def ini_settings(path, section):
    """The settings of one section of an ini file, as (key, value)."""
    found, inside = [], False
    with open(path, encoding="utf-8", errors="replace") as f:
        for line in f:
            line = line.strip()
            if line.startswith("["):
                inside = line == "[%s]" % section
            elif inside and "=" in line and not line.startswith(";"):
                key, value = line.split("=", 1)
                found.append((key.strip(), value.strip()))
    return found


class Lists(unittest.TestCase):
    def setUp(self):
        self.installation = a11y.Installation()
        self.project = self.installation.path(a11y.SAMPLE_PROJECT)

    def tearDown(self):
        self.installation.remove()

    def run_dialog(self, *preselection):
        return a11y.Dudaz(["-s", self.project, "-c", "Configs", "-a", "EditSet"] + list(preselection),
                          installation=self.installation)

    def list_on(self, app, page):
        table = a11y.wait_for("the list of the %s page" % page, lambda: a11y.find(app.page_tab(page), "table"))
        a11y.wait_for("the rows of the %s list" % page, lambda: table.queryTable().nRows > 0)
        return table

    def field_text(self, app, page, label):
        """The text of the field after the label on a page, shown or not."""
        nodes = [n for n in a11y.walk(app.page_tab(page)) if a11y.role(n) in ("label", "text")]
        for before, after in zip(nodes, nodes[1:]):
            if a11y.role(before) == "label" and before.name == label and a11y.role(after) == "text":
                return a11y.text_of(after)
        return None

    def selected_rows(self, table):
        return [row[0].name for row in a11y.table_cells(table) if a11y.has_state(row[0], "selected")]

    def test_every_section_row_is_found_by_its_name_and_the_selected_one_says_so(self):
        with self.run_dialog() as app:
            self.assertEqual(app.current_page(), "Section")
            table = self.list_on(app, "Section")
            rows = a11y.table_rows(table)
            self.assertEqual([r[0] for r in rows], SECTIONS)
            # Every section the project's file holds (the converter stops at
            # [End]) is among them, each with its purpose.
            for name in ini_sections(self.project):
                if name != "End":
                    self.assertIn(name, SECTIONS)
            for name, purpose in rows:
                self.assertTrue(purpose, "the section %s has no purpose shown" % name)
                self.assertIsNotNone(a11y.find(table, "table cell", name), name)
            # The dialog selects the first row; only its cells say so.
            self.assertEqual(self.selected_rows(table), [SECTIONS[0]])
            for cell in a11y.table_cells(table)[0]:
                self.assertTrue(a11y.has_state(cell, "selected"), cell.name)
            self.assertEqual(app.close(), 0)

    def test_a_section_picked_through_the_accessibility_interface_is_the_one_applied(self):
        with self.run_dialog() as app:
            table = self.list_on(app, "Section")
            picked = SECTIONS.index("Navigation")
            table.queryTable().addRowSelection(picked)
            a11y.wait_for("Navigation selected", lambda: self.selected_rows(table) == ["Navigation"])
            a11y.do_action(app.control("push button", "Apply section"))
            a11y.wait_for("the Setting page", lambda: app.current_page() == "Setting")
            section = app.field_after("Current section: ")
            a11y.wait_for("the current section to be Navigation", lambda: a11y.text_of(section) == "Navigation")
            self.assertEqual(app.close(), 0)

    def test_every_setting_row_is_found_by_its_name_with_the_files_value(self):
        with self.run_dialog("-sect", "Options") as app:
            self.assertEqual(app.current_page(), "Setting")
            table = self.list_on(app, "Setting")
            rows = a11y.table_rows(table)
            self.assertEqual([r[0] for r in rows], OPTIONS)
            values = {r[0]: r[1] for r in rows}
            in_file = ini_settings(self.project, "Options")
            self.assertTrue(in_file)
            for key, value in in_file:
                self.assertEqual(values.get(key), value, key)
            for name in OPTIONS:
                self.assertIsNotNone(a11y.find(table, "table cell", name), name)
            # Nothing is selected until the user picks a setting.
            self.assertEqual(self.selected_rows(table), [])
            self.assertEqual(app.close(), 0)

    def test_enter_on_a_setting_row_picked_through_the_accessibility_interface_applies_it(self):
        with self.run_dialog("-sect", "Options") as app:
            table = self.list_on(app, "Setting")
            help_before = [a11y.text_of(t) for t in a11y.find_all(app.page_tab("Setting"), "text")]
            table.queryTable().addRowSelection(OPTIONS.index("FileExtension"))
            a11y.wait_for("FileExtension selected", lambda: self.selected_rows(table) == ["FileExtension"])
            # The dialog followed: the page's help for the pick changed.
            a11y.wait_for("the Setting page to describe the pick", lambda: [
                a11y.text_of(t) for t in a11y.find_all(app.page_tab("Setting"), "text")] != help_before)
            table.queryComponent().grabFocus()
            a11y.wait_for("the list to take the focus", lambda: a11y.has_state(table, "focused"))
            app.key("Return")
            a11y.wait_for("the .ini File page", lambda: app.current_page() == ".ini File")
            setting = app.field_after("Current setting: ")
            # The current setting is shown with its value in the file.
            a11y.wait_for("the current setting to be FileExtension",
                          lambda: a11y.text_of(setting).split("=")[0] == "FileExtension")
            self.assertEqual(app.close(), 0)

    def test_every_category_is_found_by_its_name_and_one_picked_through_the_accessibility_interface_is_applied(self):
        with a11y.Dudaz(["-s", self.project], installation=self.installation) as app:
            self.assertEqual(app.current_page(), "Category")
            page = app.page_tab("Category")
            a11y.do_action(a11y.find(page, "radio button", "Select category:"))
            tree = a11y.wait_for("the category tree", lambda: a11y.find(page, "tree table"))
            a11y.wait_for("the tree to be enabled", lambda: a11y.has_state(tree, "enabled"))
            names = [row[0] for row in a11y.table_rows(tree)]
            for name in ("Configs", "Languages", "Macros"):
                self.assertIn(name, names)
                self.assertIsNotNone(a11y.find(tree, "table cell", name), name)
            tree.queryTable().addRowSelection(names.index("Languages"))
            a11y.wait_for("Languages selected", lambda: self.selected_rows(tree) == ["Languages"])
            a11y.do_action(app.control("push button", "Apply selections"))
            a11y.wait_for("the Action page", lambda: app.current_page() == "Action")
            # The pages after it name the category applied.
            a11y.wait_for("the category to be Languages", lambda: self.field_text(app, "Section", "Selected category: ")
                          == "Languages")
            self.assertEqual(app.close(), 0)

    def test_a_run_under_an_accessibility_client_prints_no_toolkit_complaint(self):
        with self.run_dialog("-sect", "Options") as app:
            # What a screen reader does: the whole tree read, every tab
            # asked for (a page the wizard has not opened turns back), then
            # the dialog closed.
            self.assertTrue(app.dump())
            notebook = app.find("page tab list")
            for index, tab in enumerate(app.tabs()):
                notebook.querySelection().selectChild(index)
                a11y.dump(tab)
            self.assertEqual(app.close(), 0)
            errors = app.stderr()
        self.assertNotIn("CRITICAL", errors)
        self.assertNotIn("WARNING", errors)


if __name__ == "__main__":
    a11y.main()
