#!/usr/bin/python3
"""The accessibility harness itself: it starts the real dialog, finds its
controls, reaches it with key presses, takes screenshots and always ends the
program."""

import os
import unittest

import dudaz_a11y as a11y

PAGES = ["Start", "Category", "Action", "Section", "Setting", ".ini File", "Finish", "Preferences", "History"]
USER_NAME_LABEL = "User name for history comments: "


class Harness(unittest.TestCase):
    def test_the_dialog_opens_at_the_start_page_and_closes_on_wm_delete_window(self):
        with a11y.Dudaz() as app:
            self.assertEqual([t.name for t in app.tabs()], PAGES)
            self.assertEqual(app.current_page(), "Start")
            self.assertTrue(app.control("push button", "Help"))
            self.assertEqual(app.close(), 0)
            self.assertFalse(app.running())

    def test_a_preselection_on_the_command_line_opens_its_page(self):
        installation = a11y.Installation()
        try:
            project = installation.path(a11y.SAMPLE_PROJECT)
            args = ["-s", project, "-c", "Configs", "-a", "EditSet", "-sect", "Options", "-set", "SplitFiles",
                    "-is", "quilhtm"]
            with a11y.Dudaz(args, installation=installation) as app:
                self.assertEqual(app.current_page(), "Finish")
                app.page("Preferences")
                self.assertEqual(app.current_page(), "Preferences")
        finally:
            installation.remove()

    def test_typed_keys_reach_the_focused_field(self):
        with a11y.Dudaz() as app:
            app.page("Preferences")
            field = app.field_after(USER_NAME_LABEL)
            a11y.set_text(field, "")
            field.queryComponent().grabFocus()
            a11y.wait_for("the user name field to take the focus", lambda: a11y.has_state(field, "focused"))
            app.type("Ada")
            a11y.wait_for("the typed name in the field", lambda: a11y.text_of(field) == "Ada")
            app.key("BackSpace")
            a11y.wait_for("one letter less", lambda: a11y.text_of(field) == "Ad")
            focused = app.focused()
            self.assertIsNotNone(focused)
            self.assertEqual(a11y.text_of(focused), "Ad")

    def test_a_screenshot_is_a_picture_in_the_shots_folder(self):
        with a11y.Dudaz() as app:
            path = app.shot("harness-start")
            self.assertEqual(os.path.dirname(path), a11y.shots_dir())
            with open(path, "rb") as f:
                self.assertEqual(f.read(8), b"\x89PNG\r\n\x1a\n")
            # The dialog is on the screen: a pixel of its Start tab is drawn.
            tab = app.page_tab("Start")
            e = tab.queryComponent().getExtents(a11y.pyatspi().DESKTOP_COORDS)
            self.assertGreater(e.width, 0)
            self.assertNotEqual(app.pixel(e.x + 2, e.y + 2), (0, 0, 0))

    def test_the_program_is_ended_and_its_installation_removed_when_the_block_ends(self):
        with a11y.Dudaz() as app:
            process, folder = app.process, app.installation.folder
            self.assertTrue(os.path.isdir(folder))
        self.assertIsNotNone(process.poll())
        self.assertFalse(os.path.exists(folder))

    def test_a_program_that_ends_before_its_dialog_shows_fails_the_wait(self):
        # An unknown option makes dudaz print its usage and end.
        with self.assertRaises(a11y.HarnessError) as raised:
            with a11y.Dudaz(["--no-such-option"], start_timeout=20):
                pass
        self.assertIn("dudaz ended with status", str(raised.exception))


if __name__ == "__main__":
    a11y.main()
