#!/usr/bin/python3
"""Pictures of the Section and Setting pages under the light and the dark
theme (<build>/shots/a11y/lists-<page>-<theme>.png), to be looked at; the
lists follow the theme and show their selected row."""

import unittest

import dudaz_a11y as a11y

THEMES = [("light", None), ("dark", "Adwaita:dark")]


def luminance(rgb):
    return (0.2126 * rgb[0] + 0.7152 * rgb[1] + 0.0722 * rgb[2]) / 255.0


class Shots(unittest.TestCase):
    def background_of(self, app, cell):
        """The colour of a cell's background: a pixel by its right edge,
        past any text of a short cell."""
        e = cell.queryComponent().getExtents(a11y.pyatspi().DESKTOP_COORDS)
        return app.pixel(e.x + e.width - 3, e.y + e.height // 2)

    def check_list(self, app, page, theme, selected_row):
        table = a11y.wait_for("the list of the %s page" % page, lambda: a11y.find(app.page_tab(page), "table"))
        cells = a11y.wait_for("its rows", lambda: a11y.table_cells(table))
        a11y.wait_for("row %d selected" % selected_row, lambda: a11y.has_state(cells[selected_row][0], "selected"))
        path = app.shot("lists-%s-%s" % (page.lower(), theme))
        print("  picture %s" % path, flush=True)
        other = 1 if selected_row != 1 else 2
        plain = self.background_of(app, cells[other][-1])
        chosen = self.background_of(app, cells[selected_row][-1])
        self.assertNotEqual(plain, chosen, "the selected row looks like the others")
        dark = luminance(plain) < 0.5
        self.assertEqual(dark, theme == "dark", "the list's background %s under the %s theme" % (plain, theme))

    def test_the_section_and_setting_pages_under_both_themes(self):
        for theme, gtk_theme in THEMES:
            with self.subTest(theme=theme):
                installation = a11y.Installation()
                try:
                    project = installation.path(a11y.SAMPLE_PROJECT)
                    args = ["-s", project, "-c", "Configs", "-a", "EditSet"]
                    with a11y.Dudaz(args, installation=installation, theme=gtk_theme) as app:
                        self.check_list(app, "Section", theme, 0)
                        self.assertEqual(app.close(), 0)
                    with a11y.Dudaz(args + ["-sect", "Options"], installation=installation, theme=gtk_theme) as app:
                        table = a11y.wait_for("the Setting list", lambda: a11y.find(app.page_tab("Setting"), "table"))
                        table.queryTable().addRowSelection(2)
                        self.check_list(app, "Setting", theme, 2)
                        self.assertEqual(app.close(), 0)
                finally:
                    installation.remove()


if __name__ == "__main__":
    a11y.main()
