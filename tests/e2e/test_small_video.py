#!/usr/bin/python3
"""A clip smaller than the view is enlarged to fill it along the limiting
axis, aspect ratio kept, with exact black margins along the other.

The clip is 320x240: its top-left quarter a flat grey of luma 200, the rest
luma 100, chroma neutral, so the screen must show (200,200,200) and
(100,100,100) where those parts land and (0,0,0) in the margins.
"""
import collections
import unittest

import tavrix_e2e as e2e

CLIP_W, CLIP_H = 320, 240
CORNER = (200, 200, 200)
REST = (100, 100, 100)


def expected_pixel(x, y, w, h, m_c, m_r):
    """What the view must show at (x, y) of the view, or None where the
    quarter's edge may fall on either side."""
    if x < m_c or x >= w - m_c or y < m_r or y >= h - m_r:
        return e2e.BLACK
    edge_x = m_c + (w - 2 * m_c) / 2
    edge_y = m_r + (h - 2 * m_r) / 2
    if abs(x + 0.5 - edge_x) < 2 or abs(y + 0.5 - edge_y) < 2:
        return None
    return CORNER if x < edge_x and y < edge_y else REST


class SmallVideoTest(unittest.TestCase):
    def test_small_clip_fills_the_view_with_black_margins(self):
        screen = e2e.Screen()
        self.addCleanup(screen.close)
        player = e2e.Player(screen)
        self.addCleanup(player.close)

        player.select(e2e.clip("small_320x240.mkv"))
        e2e.press(player.button("Play"))
        self.assertEqual(player.wait_status("Playing.\n"), "Playing.\n")
        vx, vy, w, h = player.device_rect(player.view())
        # The clip has ten frames of one picture; after the last the picture stays.
        e2e.wait_until(lambda: screen.pixel(vx + w // 2, vy + h // 2) != e2e.DARK_GREY, 2.0)
        image = screen.grab(vx, vy, w, h)

        m_c, m_r = e2e.fit_margins(w, h, CLIP_W, CLIP_H)
        wrong = []
        shown = collections.Counter()
        for y in range(h):
            for x in range(w):
                actual = image.at(vx + x, vy + y)
                shown[actual] += 1
                expected = expected_pixel(x, y, w, h, m_c, m_r)
                if expected is not None and actual != expected:
                    wrong.append((x, y, actual, expected))
        common = ", ".join(f"{colour} x{count}" for colour, count in shown.most_common(4))
        if wrong:
            self.fail(
                f"view {w}x{h}, margins {m_c} columns / {m_r} rows each side: {len(wrong)} pixels differ, "
                f"first (x, y, shown, expected): {wrong[:4]}; the view shows {common}")
        self.assertEqual(player.status(), "Playing.\n")


if __name__ == "__main__":
    e2e.run(__name__)
