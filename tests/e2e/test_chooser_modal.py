#!/usr/bin/python3
"""The file chooser is modal to the player: while it is open the player's
window is disabled, and enabled again once it closes. A program started for
an automation client (-Embedding) that loses its last object while the
chooser is open keeps its window: the user still has it, and ends it.
"""
import time
import unittest

import tavrix_e2e as e2e

def disabled(accessible):
    states = e2e.states(accessible)
    return "enabled" not in states and "sensitive" not in states


def enabled(accessible):
    states = e2e.states(accessible)
    return "enabled" in states and "sensitive" in states


class ChooserModalTest(unittest.TestCase):
    def setUp(self):
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)

    def start(self, *args):
        player = e2e.Player(self.screen, args=args)
        self.addCleanup(player.close)
        return player

    def test_window_is_disabled_while_the_chooser_is_open(self):
        player = self.start()
        e2e.press(player.button("Open"))
        chooser = player.wait_chooser()
        self.assertTrue(e2e.wait_until(lambda: disabled(player.window), e2e.PROMPT),
                        f"the player's window reads {sorted(e2e.states(player.window))} while the chooser is open")
        self.assertTrue(enabled(chooser), "the chooser itself must take input")

        e2e.press(player.chooser_button(chooser, "Cancel"))
        self.assertTrue(e2e.wait_until(lambda: player.chooser() is None, e2e.PROMPT))
        self.assertTrue(e2e.wait_until(lambda: enabled(player.window), e2e.PROMPT),
                        f"the player's window reads {sorted(e2e.states(player.window))} after the chooser closed")
        self.assertEqual(player.enabled_buttons(), e2e.ROW_START)

    def test_last_object_released_while_the_chooser_is_open(self):
        client = e2e.BusClient()
        self.addCleanup(client.close)
        player = self.start("-Embedding")
        server = e2e.wait_until(lambda: client.owner(e2e.PROG_ID), e2e.PROMPT)
        self.assertTrue(server, f"the program did not take {e2e.PROG_ID} on the session bus")
        path = client.call(server, e2e.FACTORY_PATH, e2e.FACTORY_INTERFACE, "CreateObject", reply="(o)").unpack()[0]

        e2e.press(player.button("Open"))
        player.wait_chooser()
        client.release(server, path)
        time.sleep(1.0)
        self.assertTrue(player.running(), "the program ended when its last object went while the chooser was open")
        self.assertTrue(player.top_level(e2e.TITLE), "the player's window went away")

        player.answer_chooser(e2e.clip("small_320x240.mkv"))
        self.assertEqual(player.wait_status("Selected.\n"), "Selected.\n")
        time.sleep(0.5)
        self.assertTrue(player.running(), "the program ended once the file was chosen")
        self.assertTrue(player.top_level(e2e.TITLE), "the player's window went away once the file was chosen")
        self.assertEqual(player.enabled_buttons(), e2e.ROW_SELECTED)

        player.request_close()
        self.assertEqual(player.wait_exit(), 0, "a close request did not end the program")


if __name__ == "__main__":
    e2e.run(__name__)
