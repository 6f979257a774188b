#!/usr/bin/python3
"""A status text longer than the status line wraps onto a second line and is
shown whole. The player runs in a mount namespace of its own whose
/proc/meminfo says 50000 kB of 1000000 kB are available (5 %, at or below
the 10 % line), so the memory check reports within a second or two.
"""
import collections
import unittest

import tavrix_e2e as e2e

MEMINFO = "MemTotal:        1000000 kB\nMemFree:           40000 kB\nMemAvailable:      50000 kB\n"
# A pixel whose colour is this far (summed over R, G, B) from the label's
# background is ink of the text.
INK = 96


def ink_rows_and_columns(image, x, y, width, height):
    background = collections.Counter(image.at(x + i, y + j) for j in range(height)
                                     for i in range(width)).most_common(1)[0][0]
    ink = {(i, j) for j in range(height) for i in range(width)
           if sum(abs(a - b) for a, b in zip(image.at(x + i, y + j), background)) >= INK}
    return ink


def bands(rows):
    """Runs of consecutive row numbers: [(first, last)]."""
    runs = []
    for row in sorted(rows):
        if runs and row == runs[-1][1] + 1:
            runs[-1] = (runs[-1][0], row)
        else:
            runs.append((row, row))
    return runs


class StatusWrapTest(unittest.TestCase):
    def setUp(self):
        self.wrapper = e2e.private_files(self, {"/proc/meminfo": MEMINFO})

    def test_low_memory_report_wraps_and_shows_whole(self):
        screen = e2e.Screen()
        self.addCleanup(screen.close)
        player = e2e.Player(screen, wrapper=self.wrapper)
        self.addCleanup(player.close)

        self.assertEqual(player.wait_status(e2e.LOW_MEMORY, timeout=3.0), e2e.LOW_MEMORY)
        x, y, width, height = player.device_rect(player.status_label())
        image = screen.grab(x, y, width, height)
        ink = ink_rows_and_columns(image, x, y, width, height)
        self.assertTrue(ink, "the status label shows no text")
        lines = bands({j for _, j in ink})
        self.assertEqual(len(lines), 2, f"ink rows of the {width}x{height} label (first, last): {lines}")
        self.assertFalse([p for p in ink if p[0] == width - 1],
                         f"the text touches the label's right edge (column {width - 1}): cut off")
        self.assertFalse([p for p in ink if p[1] == height - 1],
                         f"the text touches the label's bottom edge (row {height - 1}): cut off")
        self.assertTrue(player.running())


if __name__ == "__main__":
    e2e.run(__name__)
