#!/usr/bin/python3
"""Open's chooser offers every file of the folder, whatever its name ends
in: the player plays what FFmpeg can read, and FFmpeg goes by a file's
contents. A file with an unusual extension is chosen as a person chooses
it: a click on its name in the chooser's list, then a click on Open.
"""
import os
import shutil
import unittest

from gi.repository import Atspi

import tavrix_e2e as e2e

# The same clip under names a name filter could hide.
NAMES = ("broadcast.ts", "camera.MTS", "holiday.mkv", "no-extension", "recording.vid")
CHOSEN = "recording.vid"


class ChooserFilesTest(unittest.TestCase):
    def setUp(self):
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)
        self.player = e2e.Player(self.screen)
        self.addCleanup(self.player.close)

    def test_every_file_is_offered_and_one_is_chosen_with_the_pointer(self):
        player = self.player
        folder = player.folder.name  # where the chooser opens
        for name in NAMES:
            shutil.copy(e2e.clip("small_320x240.mkv"), os.path.join(folder, name))

        e2e.press(player.button("Open"))
        chooser = player.wait_chooser()

        def listed():
            return sorted(player.chooser_files(chooser))
        e2e.wait_until(lambda: listed() == sorted(NAMES), e2e.PROMPT)
        self.assertEqual(listed(), sorted(NAMES), "the chooser does not offer every file of the folder")
        files = player.chooser_files(chooser)

        e2e.click_at(*player.centre(files[CHOSEN]))
        field = player.chooser_name_field(chooser)
        e2e.wait_until(lambda: Atspi.Text.get_text(field, 0, -1) == CHOSEN, e2e.PROMPT)
        self.assertEqual(Atspi.Text.get_text(field, 0, -1), CHOSEN, "clicking the name did not choose the file")
        e2e.click_at(*player.centre(player.chooser_button(chooser, "Open")))

        self.assertEqual(player.wait_status("Selected.\n"), "Selected.\n")
        self.assertTrue(e2e.wait_until(lambda: player.chooser() is None, e2e.PROMPT), "the chooser stayed open")
        self.assertEqual(Atspi.Text.get_text(player.path_field(), 0, -1), os.path.join(folder, CHOSEN))
        self.assertEqual(player.enabled_buttons(), e2e.ROW_SELECTED)


if __name__ == "__main__":
    e2e.run(__name__)
