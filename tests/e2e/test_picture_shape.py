#!/usr/bin/python3
"""Pictures shown as their files mean them to be seen, read from the screen.

The clips (make_clips.py) are lossless, so every pixel of the view is known:
  portrait_quadrants.mp4  stored on its side; seen upright, 180 wide and 320
                          high, each quadrant's colour in its own corner and
                          black margins left and right.
  mirrored_halves.mp4     stored mirrored; seen with LEFT on the left.
  pal_wide.mkv            720x576 with 64:45 pixels: the margins of a 16:9
                          picture (1024x576), not of 720x576.
The colours are worked out here from the player's colour formulas. The
checks serve the Wayland scenarios (test_wayland.py) as well.
"""
import math
import time
import unittest

import make_clips
import tavrix_e2e as e2e


def rgb(colour):
    """R, G, B of (Y, U, V) by the player's formulas, truncated and held in 0..255."""
    y, u, v = colour[0], colour[1] - 128, colour[2] - 128
    held = [max(0, min(255, math.trunc(value)))
            for value in ((v * 1.4) + y, (y - u * 0.16666666666666669) - v * 0.5, u + y)]
    return tuple(held)


def show(test, screen, player, view, name, seen_w, seen_h):
    """Plays the clip in the player whose view is the screen rectangle view
    (x, y, width, height); answers the view's picture once it has changed
    and holds still, and the fitted area (left, top, width, height) in it."""
    before = screen.grab(*view).data
    player.select(e2e.clip(name))
    e2e.press(player.button("Play"))
    test.assertEqual(player.wait_status("Playing.\n"), "Playing.\n")

    def settled():
        """The view's picture once it is another than before and stays."""
        first = screen.grab(*view)
        if first.data == before:
            return None
        time.sleep(0.1)
        second = screen.grab(*view)
        return second if second.data == first.data else None

    image = e2e.wait_until(settled, e2e.PROMPT)
    test.assertTrue(image, f"{name}: no new picture in the view")
    _, _, w, h = view
    m_c, m_r = e2e.fit_margins(w, h, seen_w, seen_h)
    return image, (m_c, m_r, w - 2 * m_c, h - 2 * m_r)


def stop(test, player):
    e2e.press(player.button("Stop"))
    test.assertEqual(player.wait_status("Stoped.\n"), "Stoped.\n")


def assert_area(test, image, left, top, right, bottom, colour, what):
    """Every pixel of the view's area [left, right) x [top, bottom) has the colour."""
    found = image.colours(image.x + left, image.y + top, image.x + right, image.y + bottom)
    test.assertEqual(set(found), {colour}, f"{what} ({left}..{right - 1}, {top}..{bottom - 1}): "
                                           f"{found.most_common(3)}")


def check_portrait(test, image, fit):
    m_c, m_r, fw, fh = fit
    test.assertGreater(m_c, 0, "a portrait picture in a landscape view has margins left and right")
    test.assertEqual(m_r, 0)
    w, h = image.width, image.height
    assert_area(test, image, 0, 0, m_c, h, e2e.BLACK, "left margin")
    assert_area(test, image, w - m_c, 0, w, h, e2e.BLACK, "right margin")
    # Each quadrant, two pixels clear of where its edges may round.
    half_w, half_h = m_c + fw // 2, fh // 2
    corners = [(m_c, 0, half_w - 2, half_h - 2), (half_w + 2, 0, m_c + fw, half_h - 2),
               (m_c, half_h + 2, half_w - 2, h), (half_w + 2, half_h + 2, m_c + fw, h)]
    names = ["top left", "top right", "bottom left", "bottom right"]
    for corner, colour, name in zip(corners, make_clips.QUADRANTS, names):
        assert_area(test, image, *corner, rgb(colour), f"the {name} quadrant")


def check_mirrored(test, image, fit):
    m_c, m_r, fw, fh = fit
    middle = m_c + fw // 2
    assert_area(test, image, m_c, m_r, middle - 2, m_r + fh, rgb(make_clips.LEFT), "the left half")
    assert_area(test, image, middle + 2, m_r, m_c + fw, m_r + fh, rgb(make_clips.RIGHT), "the right half")


def check_wide_pixels(test, image, fit):
    m_c, m_r, fw, fh = fit
    w, h = image.width, image.height
    # A 16:9 picture in the player's wider-than-4:3 but narrower-than-16:9 view.
    test.assertEqual(m_c, 0)
    test.assertGreater(m_r, 0)
    assert_area(test, image, 0, 0, w, m_r, e2e.BLACK, "top margin")
    assert_area(test, image, 0, h - m_r, w, h, e2e.BLACK, "bottom margin")
    assert_area(test, image, 0, m_r, w, h - m_r, rgb((100, 178, 98)), "the picture")


# clip, its size as seen, and what the view must show of it
SHAPES = {
    "portrait": ("portrait_quadrants.mp4", 180, 320, check_portrait),
    "mirrored": ("mirrored_halves.mp4", 320, 180, check_mirrored),
    "wide pixels": ("pal_wide.mkv", 720 * 64 / 45, 576, check_wide_pixels),
}


class PictureShapeTest(unittest.TestCase):
    def setUp(self):
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)
        self.player = e2e.Player(self.screen)
        self.addCleanup(self.player.close)

    def play(self, shape):
        name, seen_w, seen_h, check = SHAPES[shape]
        view = self.player.device_rect(self.player.view())
        check(self, *show(self, self.screen, self.player, view, name, seen_w, seen_h))
        stop(self, self.player)

    def test_portrait_clip_stands_upright(self):
        self.play("portrait")

    def test_mirrored_clip_is_mirrored_back(self):
        self.play("mirrored")

    def test_wide_pixels_give_the_margins_of_sixteen_to_nine(self):
        self.play("wide pixels")


if __name__ == "__main__":
    e2e.run(__name__)
