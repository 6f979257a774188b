#!/usr/bin/python3
"""The player's clock: one picture per 50 ms render tick (at most 20 a
second) plus one per real repaint of the window, such as after another
window uncovered it. The clip's frame i is a flat grey of luma 16 + i with
neutral chroma, so the grey at the view's centre (R = G = B = luma) tells
which frame is on screen. A pointer moving over the
buttons only repaints buttons: it must not draw frames of its own.
"""
import time
import unittest

import tavrix_e2e as e2e


class FrameClockTest(unittest.TestCase):
    def setUp(self):
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)
        self.player = e2e.Player(self.screen)
        self.addCleanup(self.player.close)

    def measure(self, x, y):
        return e2e.frames_per_second(self, self.screen, x, y, e2e.SECONDS)

    def play_clock(self):
        """Plays the clock clip; returns the view's centre on the screen."""
        player = self.player
        x, y = player.centre(player.view())
        # Keep the pointer off the window while the clock runs alone.
        e2e.park_pointer(self.screen)
        player.select(e2e.clip("clock_960x540.mkv"))
        e2e.press(player.button("Play"))
        self.assertEqual(player.wait_status("Playing.\n"), "Playing.\n")
        self.assertTrue(e2e.wait_until(lambda: e2e.clock_frame(self.screen.pixel(x, y)) is not None, e2e.PROMPT),
                        "no clip frame reached the view's centre")
        return x, y

    def test_uncovering_the_window_draws_one_frame_each_time(self):
        x, y = self.play_clock()
        still = self.measure(x, y)
        cover = self.screen.cover(*self.screen.geometry(self.player.x_window()))
        uncoverings = 20
        start, first = time.monotonic(), e2e.clock_frame(self.screen.pixel(x, y))
        for _ in range(uncoverings):
            cover.map()
            self.screen.display.sync()
            time.sleep(0.05)
            cover.unmap()
            self.screen.display.sync()
            time.sleep(0.05)
        time.sleep(0.1)
        elapsed, last = time.monotonic() - start, e2e.clock_frame(self.screen.pixel(x, y))
        cover.destroy()
        self.assertIsNotNone(first)
        self.assertIsNotNone(last, "the view does not show a clip frame after the last uncovering")
        # The clock's own rate, before and after.
        clock = (still + self.measure(x, y)) / 2
        extra = (last - first) - clock * elapsed
        print(f"{uncoverings} uncoverings drew {extra:.1f} frames beyond the clock's {clock:.1f} per second")
        # One paint of the window per uncovering, however many of its native
        # windows the uncovering exposed; 15 % either way for the clock's jitter.
        self.assertGreaterEqual(extra, uncoverings * 0.85, "uncovering the window drew too few frames")
        self.assertLessEqual(extra, uncoverings * 1.15, "uncovering the window drew too many frames")
        self.assertTrue(self.player.running())

    def test_pointer_over_buttons_draws_no_extra_frames(self):
        player = self.player
        x, y = self.play_clock()
        buttons = [player.device_rect(player.button(name)) for name in e2e.BUTTONS]
        still, moving = e2e.clock_with_and_without_pointer(self, self.screen, x, y, buttons)
        print(f"frames per second: {still:.1f} with the pointer still, {moving:.1f} while it moves over the buttons")
        self.assertTrue(player.running())


if __name__ == "__main__":
    e2e.run(__name__)
