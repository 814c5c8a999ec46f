#!/usr/bin/python3
"""The search above the notebook, by keys alone and read through the
accessibility bus: Ctrl+F, a word of one setting's help text, Enter, and the
dialog stands on that setting's Finish page."""

import json
import unittest

import dudaz_a11y as a11y

# A word that only the help text of [Setup] KeepTempFiles holds in the
# sample catalogue ("Keep the intermediate files for diagnosis."); dudazcli
# search confirms it below.
HELP_WORD = "diagnosis"
CURRENT_SETTING = "Current setting: "


class SearchByKeys(unittest.TestCase):
    def test_a_help_word_and_enter_reach_the_setting_s_finish_page(self):
        inst = a11y.Installation()
        try:
            project = inst.path(a11y.SAMPLE_PROJECT)
            status, out, err = a11y.cli(["search", project, HELP_WORD, "--json"], inst)
            self.assertEqual(status, 0, err)
            found = json.loads(out)["results"]
            self.assertEqual(len(found), 1, out)
            self.assertEqual(found[0]["match"], "help text")
            self.assertIsNotNone(found[0]["where"], "the setting is in the files")
            section, setting = found[0]["section"], found[0]["setting"]

            with a11y.Dudaz(["-s", project], installation=inst) as app:
                self.assertEqual(app.current_page(), "Category")
                app.key("ctrl+f")
                field = a11y.wait_for("the search field to take the focus", app.focused)
                self.assertIn(a11y.role(field), ("text", "entry"))
                # A screen reader names the field by its label.
                labelled_by = a11y.pyatspi().RELATION_LABELLED_BY
                labels = [relation.getTarget(i).name for relation in field.getRelationSet()
                          if relation.getRelationType() == labelled_by for i in range(relation.getNTargets())]
                self.assertIn("Find:", labels)
                app.type(HELP_WORD)
                a11y.wait_for("the typed word in the search field", lambda: a11y.text_of(field) == HELP_WORD)
                a11y.wait_for("the search to say it found one", lambda: app.find("label", "1 match."))
                app.shot("search-results")
                app.key("Return")

                a11y.wait_for("the Finish page", lambda: app.current_page() == "Finish")
                finish = app.page_tab("Finish")
                self.assertTrue(a11y.has_state(finish, "selected"))
                current = a11y.field_after(finish, CURRENT_SETTING)
                self.assertIsNotNone(current, app.dump())
                self.assertEqual(a11y.text_of(current).split("=")[0], setting)
                current_section = a11y.field_after(finish, "Current section: ")
                self.assertEqual(a11y.text_of(current_section), section)
                # The focus is in the value field, ready for the new value.
                focused = a11y.wait_for("the focus on the Finish page", app.focused)
                self.assertIn(a11y.role(focused), ("text", "entry"))
                self.assertEqual(a11y.text_of(focused), found[0]["where"]["value"])
                app.shot("search-finish")
                self.assertEqual(app.close(), 0)
        finally:
            inst.remove()


if __name__ == "__main__":
    a11y.main()
