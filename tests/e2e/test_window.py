#!/usr/bin/python3
"""The window as assistive technology meets it: one dialog named after the
player, its six buttons with the start row enabled, the path field and the
status line."""
import unittest

import tavrix_e2e as e2e


class WindowTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.screen = e2e.Screen()
        cls.player = e2e.Player(cls.screen)

    @classmethod
    def tearDownClass(cls):
        cls.player.close()
        cls.screen.close()

    def test_top_level_is_the_player_dialog(self):
        windows = self.player.top_levels()
        self.assertEqual([(w.get_role(), w.get_name()) for w in windows],
                         [(e2e.Role.DIALOG, "Tavrix Video Player")])

    def test_buttons_offer_the_start_row(self):
        states = {name: e2e.states(self.player.button(name)) for name in e2e.BUTTONS}
        enabled = {name for name, s in states.items() if "enabled" in s and "sensitive" in s}
        self.assertEqual(enabled, {"Open", "Exit"})
        for name, s in states.items():
            self.assertIn("showing", s, name)

    def test_path_field_is_read_only_and_empty(self):
        field = self.player.path_field()
        self.assertIn("read-only", e2e.states(field))
        self.assertEqual(e2e.Atspi.Text.get_text(field, 0, -1), "")

    def test_status_line_and_view_are_there(self):
        self.assertEqual(self.player.status(), "")
        view = e2e.extents(self.player.view())
        self.assertGreater(view[2], 0)
        self.assertGreater(view[3], 0)


if __name__ == "__main__":
    e2e.run(__name__)
