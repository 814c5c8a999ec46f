#!/usr/bin/python3
"""The dialog by keys alone: an EditSet from the start file to Finish with key
presses only (access keys, arrows, Enter on a list row, typing), and every
text field and list on the way named for a screen reader."""

import unittest

import dudaz_a11y as a11y

FIELD_ROLES = ("text", "entry", "password text", "combo box", "table", "tree table", "tree", "list")
OLD_LINE = b"SplitFiles=Heading2"
NEW_LINE = b"SplitFiles=Heading3"


class KeyboardAlone(unittest.TestCase):
    def unnamed_fields(self, app, page):
        """The text fields and lists of a page that have no accessible name."""
        return ["%s %r" % (a11y.role(n), a11y.text_of(n) if a11y.role(n) in ("text", "entry") else "")
                for n in a11y.find_all(app.page_tab(page), FIELD_ROLES) if not n.name]

    def arrive(self, app, page):
        a11y.wait_for("the page \"%s\"" % page, lambda: app.current_page() == page)
        self.assertEqual(self.unnamed_fields(app, page), [], page)
        # The keys go to the page shown: the focus is on it.
        focused = a11y.wait_for("the focus on the page \"%s\"" % page, app.focused)
        self.assertIn(focused, list(a11y.walk(app.page_tab(page))), page)

    def focus_list(self, app, page, key):
        """The list of the page through its label's access key; it says its name."""
        app.key(key)
        prompt_names = {"Section": "Select section for action", "Setting": "Select setting for action",
                        ".ini File": "Select ini to change for this action"}
        a11y.wait_for("the list of the page \"%s\" to take the focus" % page,
                      lambda: app.focused() is not None and app.focused().name == prompt_names[page])

    def summary(self, app, page, name):
        return a11y.text_of(a11y.find(app.page_tab(page), "text", name))

    def test_an_edit_set_from_start_to_finish_by_keys(self):
        inst = a11y.Installation()
        try:
            project = inst.path(a11y.SAMPLE_PROJECT)
            with open(project, "rb") as f:
                before = f.read()
            self.assertEqual(before.count(OLD_LINE), 1)
            # Only the start file is given, as a user would open it.
            with a11y.Dudaz(["-s", project], installation=inst) as app:
                self.arrive(app, "Category")
                app.key("alt+a")  # Apply selections: the type Configuration
                self.arrive(app, "Action")
                app.key("alt+d")  # Edit one setting in section
                radio = app.control("radio button", "Edit one setting in section")
                a11y.wait_for("the action chosen", lambda: a11y.has_state(radio, "checked"))
                app.key("alt+a")  # Apply action
                self.arrive(app, "Section")

                # The section by typing its name in the list, then Enter on
                # the row, which does what a double-click does: applies it.
                self.focus_list(app, "Section", "alt+s")
                app.type("Options")
                app.key("Return")
                self.arrive(app, "Setting")
                self.assertEqual(self.summary(app, "Setting", "Current section"), "Options")

                self.focus_list(app, "Setting", "alt+s")
                # Typing opens the list's search for the name; Enter there
                # activates the row found, as a double-click would.
                app.type("SplitFiles")
                app.key("Return")
                self.arrive(app, ".ini File")
                self.assertEqual(self.summary(app, ".ini File", "Current setting"), "SplitFiles=Heading2")

                # The project's file is the last row.
                self.focus_list(app, ".ini File", "alt+s")
                app.key("End")
                app.key("alt+a")  # Apply ini file
                self.arrive(app, "Finish")
                self.assertEqual(self.summary(app, "Finish", "Current ini file"), "quilhtm")

                # The value: its label's access key, then the new text.
                app.key("alt+t")
                field = a11y.wait_for(
                    "the value field to take the focus",
                    lambda: (lambda f: f if f is not None and f.name ==
                             "Edit value for this setting to use in selected .ini" else None)(app.focused()))
                app.key("ctrl+a")
                app.type("Heading3")
                a11y.wait_for("the typed value", lambda: a11y.text_of(field) == "Heading3")
                app.key("alt+a")  # Finish action

                def written():
                    with open(project, "rb") as f:
                        return NEW_LINE in f.read()

                a11y.wait_for("the new value in the project file", written)
                self.assertEqual(app.close(), 0)
            with open(project, "rb") as f:
                after = f.read()
            # Exactly that line changed; the rest of the file is byte for byte the same.
            self.assertEqual(after, before.replace(OLD_LINE, NEW_LINE))
        finally:
            inst.remove()


if __name__ == "__main__":
    a11y.main()
