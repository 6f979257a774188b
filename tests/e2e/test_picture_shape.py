#!/usr/bin/python3
"""Pictures shown as their files mean them to be seen, read from the screen.

The clips (make_clips.py) are lossless, so every pixel of the view is known:
  portrait_quadrants.mp4  stored on its side; seen upright, 180 wide and 320
                          high, each quadrant's colour in its own corner and
                          black margins left and right.
  mirrored_halves.mp4     stored mirrored; seen with LEFT on the left.
  pal_wide.mkv            720x576 with 64:45 pixels: the margins of a 16:9
                          picture (1024x576), not of 720x576.
The colours are worked out here from the player's colour formulas.
"""
import math
import unittest

import make_clips
import tavrix_e2e as e2e


def rgb(colour):
    """R, G, B of (Y, U, V) by the player's formulas, truncated and held in 0..255."""
    y, u, v = colour[0], colour[1] - 128, colour[2] - 128
    held = [max(0, min(255, math.trunc(value)))
            for value in ((v * 1.4) + y, (y - u * 0.16666666666666669) - v * 0.5, u + y)]
    return tuple(held)


class PictureShapeTest(unittest.TestCase):
    def setUp(self):
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)
        self.player = e2e.Player(self.screen)
        self.addCleanup(self.player.close)

    def show(self, name, seen_w, seen_h):
        """Plays the clip; answers the view's picture and the fitted area
        (left, top, width, height) in it."""
        player = self.player
        player.select(e2e.clip(name))
        e2e.press(player.button("Play"))
        self.assertEqual(player.wait_status("Playing.\n"), "Playing.\n")
        vx, vy, w, h = player.device_rect(player.view())
        m_c, m_r = e2e.fit_margins(w, h, seen_w, seen_h)
        centre = (vx + w // 2, vy + h // 2)
        self.assertTrue(e2e.wait_until(lambda: self.screen.pixel(*centre) not in (e2e.DARK_GREY, e2e.BLACK),
                                       e2e.PROMPT), f"{name}: no picture in the view")
        image = self.screen.grab(vx, vy, w, h)
        return image, (m_c, m_r, w - 2 * m_c, h - 2 * m_r)

    def stop(self):
        e2e.press(self.player.button("Stop"))
        self.assertEqual(self.player.wait_status("Stoped.\n"), "Stoped.\n")

    def assert_area(self, image, left, top, right, bottom, colour, what):
        """Every pixel of the view's area [left, right) x [top, bottom) has the colour."""
        found = image.colours(image.x + left, image.y + top, image.x + right, image.y + bottom)
        self.assertEqual(set(found), {colour}, f"{what} ({left}..{right - 1}, {top}..{bottom - 1}): "
                                               f"{found.most_common(3)}")

    def test_portrait_clip_stands_upright(self):
        image, (m_c, m_r, fw, fh) = self.show("portrait_quadrants.mp4", 180, 320)
        self.assertGreater(m_c, 0, "a portrait picture in a landscape view has margins left and right")
        self.assertEqual(m_r, 0)
        w, h = image.width, image.height
        self.assert_area(image, 0, 0, m_c, h, e2e.BLACK, "left margin")
        self.assert_area(image, w - m_c, 0, w, h, e2e.BLACK, "right margin")
        # Each quadrant, two pixels clear of where its edges may round.
        half_w, half_h = m_c + fw // 2, fh // 2
        corners = [(m_c, 0, half_w - 2, half_h - 2), (half_w + 2, 0, m_c + fw, half_h - 2),
                   (m_c, half_h + 2, half_w - 2, h), (half_w + 2, half_h + 2, m_c + fw, h)]
        names = ["top left", "top right", "bottom left", "bottom right"]
        for corner, colour, name in zip(corners, make_clips.QUADRANTS, names):
            self.assert_area(image, *corner, rgb(colour), f"the {name} quadrant")
        self.stop()

    def test_mirrored_clip_is_mirrored_back(self):
        image, (m_c, m_r, fw, fh) = self.show("mirrored_halves.mp4", 320, 180)
        middle = m_c + fw // 2
        self.assert_area(image, m_c, m_r, middle - 2, m_r + fh, rgb(make_clips.LEFT), "the left half")
        self.assert_area(image, middle + 2, m_r, m_c + fw, m_r + fh, rgb(make_clips.RIGHT), "the right half")
        self.stop()

    def test_wide_pixels_give_the_margins_of_sixteen_to_nine(self):
        image, (m_c, m_r, fw, fh) = self.show("pal_wide.mkv", 720 * 64 / 45, 576)
        w, h = image.width, image.height
        # A 16:9 picture in the player's wider-than-4:3 but narrower-than-16:9 view.
        self.assertEqual(m_c, 0)
        self.assertGreater(m_r, 0)
        self.assert_area(image, 0, 0, w, m_r, e2e.BLACK, "top margin")
        self.assert_area(image, 0, h - m_r, w, h, e2e.BLACK, "bottom margin")
        self.assert_area(image, 0, m_r, w, h - m_r, rgb((100, 178, 98)), "the picture")
        self.stop()


if __name__ == "__main__":
    e2e.run(__name__)
