#!/usr/bin/python3
"""The keyboard focus, driven by X input and read through AT-SPI.

When a command disables the button that has the focus, the focus goes to the
first enabled button of the new row, never to Exit or the path field, so
that a keyboard user can go on with Space and Enter. Escape, Enter with no
button focused and a window manager's close request each end the program.
"""
import unittest

import tavrix_e2e as e2e


class FocusTest(unittest.TestCase):
    def setUp(self):
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)

    def start(self):
        player = e2e.Player(self.screen)
        self.addCleanup(player.close)
        player.activate()
        return player

    def assertFocusOn(self, player, name, after):
        expected = [(e2e.Role.PUSH_BUTTON, name)]
        e2e.wait_until(lambda: player.focused() == expected, e2e.PROMPT)
        self.assertEqual(player.focused(), expected, f"the keyboard focus after {after}")

    def assertCommand(self, player, statuses, row, after):
        status = player.wait_status(*statuses)
        self.assertIn(status, statuses, f"the status after {after}")
        self.assertEqual(player.wait_buttons(row), row, f"the enabled buttons after {after}")

    def test_focus_follows_the_button_row(self):
        player = self.start()
        e2e.click_at(*player.centre(player.button("Open")))
        player.answer_chooser(e2e.clip("small_320x240.mkv"))
        # No window manager here: give the window the focus back, as one
        # would when the chooser on it closes.
        player.activate()
        self.assertCommand(player, ["Selected.\n"], e2e.ROW_SELECTED, "Open")
        self.assertFocusOn(player, "Play", "Open")

        steps = [
            ("space", ["Opened.\n", "Playing.\n"], e2e.ROW_PLAYING, "Pause", "Play"),
            ("space", ["Paused.\n"], e2e.ROW_PAUSED, "Resume", "Pause"),
            ("Return", ["Resumed.\n", "Playing.\n"], e2e.ROW_PLAYING, "Pause", "Resume"),
        ]
        for key, statuses, row, focus, command in steps:
            e2e.key(key)
            self.assertCommand(player, statuses, row, command)
            self.assertFocusOn(player, focus, command)

        e2e.key("Tab")  # Resume is disabled: Tab goes on to Stop
        self.assertFocusOn(player, "Stop", "Tab from Pause")
        e2e.key("Return")
        self.assertCommand(player, ["Stoped.\n"], e2e.ROW_STOPPED, "Stop")
        self.assertFocusOn(player, "Open", "Stop")

        # A chooser that is cancelled changes nothing, and the focus is back on Open.
        e2e.key("space")
        player.wait_chooser()
        e2e.key("Escape")
        self.assertTrue(e2e.wait_until(lambda: player.chooser() is None, e2e.PROMPT), "Escape left the chooser open")
        player.activate()
        self.assertEqual(player.wait_buttons(e2e.ROW_STOPPED), e2e.ROW_STOPPED)
        self.assertEqual(player.status(), "Stoped.\n")
        self.assertFocusOn(player, "Open", "a cancelled chooser")
        self.assertTrue(player.running())

    def test_enter_without_a_focused_button_ends_the_program(self):
        player = self.start()
        e2e.click_at(*player.centre(player.path_field()))
        self.assertTrue(e2e.wait_until(lambda: "focused" in e2e.states(player.path_field()), e2e.PROMPT),
                        f"a click on the path field left the focus on {player.focused()}")
        e2e.key("Return")
        self.assertEqual(player.wait_exit(), 0, "Enter in the path field did not end the program")

    def test_escape_ends_the_program(self):
        player = self.start()
        e2e.key("Escape")
        self.assertEqual(player.wait_exit(), 0, "Escape did not end the program")

    def test_close_request_ends_the_program(self):
        player = self.start()
        player.request_close()
        self.assertEqual(player.wait_exit(), 0, "a WM_DELETE_WINDOW request did not end the program")


if __name__ == "__main__":
    e2e.run(__name__)
