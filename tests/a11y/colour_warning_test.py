#!/usr/bin/python3
"""The Preferences page under the dark theme: a colour the user chose that is
hard to read on the lists' dark background shows the warning beside its
picker; the shipped colours, which the lists make readable, show none."""

import unittest

import dudaz_a11y as a11y

SETTINGS = "qlt/local/manager/local_dudaz.ini"


def warnings(app):
    return [n.name for n in a11y.find_all(app.page_tab("Preferences"), "label")
            if n.name.startswith("Hard to read on this theme")]


class ColourWarning(unittest.TestCase):
    def test_only_the_users_poor_colour_is_warned_of_on_a_dark_theme(self):
        inst = a11y.Installation()
        try:
            with a11y.Dudaz(installation=inst, theme="Adwaita:dark") as app:
                app.page("Preferences")
                self.assertEqual(warnings(app), [])
                app.shot("colours-shipped-dark")
                self.assertEqual(app.close(), 0)
            # The shipped dark blue of variable names, now as the user's choice.
            path = inst.path(SETTINGS)
            with open(path, "rb") as f:
                text = f.read()
            with open(path, "wb") as f:
                f.write(text + b"\r\n[UserColors]\r\nVariableNameKey=Yes\r\n")
            with a11y.Dudaz(installation=inst, theme="Adwaita:dark") as app:
                app.page("Preferences")
                found = a11y.wait_for("the warning", lambda: warnings(app))
                self.assertEqual(len(found), 1)
                self.assertRegex(found[0], r"^Hard to read on this theme \([0-4]\.[0-9]:1\)$")
                app.shot("colours-user-dark")
                self.assertEqual(app.close(), 0)
        finally:
            inst.remove()


if __name__ == "__main__":
    a11y.main()
