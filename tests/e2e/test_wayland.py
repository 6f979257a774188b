#!/usr/bin/python3
"""The player as a native Wayland client, under weston (shown in a window on
the run's X display, with a seat that X input drives): the window on the
accessibility bus, a file chosen in Open's chooser, the picture with its
exact colour in the compositor's output, the clock's 20 pictures a second
with and without the pointer moving over the buttons, Stop, and the close
request from the window's title bar.

Wayland tells no client where its windows are: the view is found on the
screen by its picture, and everything else by its place relative to the
view, which the accessibility tree gives relative to the window.
"""
import time
import unittest

import tavrix_e2e as e2e

COLOUR = (58, 106, 150)  # Y 100, U 178, V 98 converted


def solid_rectangle(image, colour):
    """The bounding box (x, y, width, height) of the colour's pixels on the
    screen, or None, and whether every pixel inside it has the colour."""
    runs = image.runs(colour)
    if not runs:
        return None, False
    left = min(x for x, _, _ in runs)
    right = max(x + length for x, _, length in runs)
    top = min(y for _, y, _ in runs)
    bottom = max(y for _, y, _ in runs) + 1
    box = (left, top, right - left, bottom - top)
    return box, sum(length for _, _, length in runs) == box[2] * box[3]


class WaylandTest(unittest.TestCase):
    def setUp(self):
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)
        # Off the compositor's window: the picture is looked for on the screen.
        e2e.park_pointer(self.screen)
        self.compositor = e2e.Compositor()
        self.addCleanup(self.compositor.close)
        self.player = e2e.Player(self.screen, compositor=self.compositor)
        self.addCleanup(self.player.close)

    def whole_screen(self):
        root = self.screen.display.screen()
        return self.screen.grab(0, 0, root.width_in_pixels, root.height_in_pixels)

    def find_view(self):
        """Plays the colour clip and finds the view on the screen by its
        picture: (x, y, width, height) of the view, checked pixel by pixel."""
        player = self.player
        player.select(e2e.clip("colour_960x540.mkv"))
        e2e.press(player.button("Play"))
        self.assertEqual(player.wait_status("Playing.\n"), "Playing.\n")
        _, _, view_w, view_h = e2e.extents(player.view())
        columns, rows = e2e.fit_margins(view_w, view_h, 960, 540)
        def shown():
            found = solid_rectangle(self.whole_screen(), COLOUR)
            return found if found[0] else None

        box, solid = e2e.wait_until(shown, e2e.PROMPT) or (None, False)
        self.assertIsNotNone(box, f"no pixel of the clip's colour {COLOUR} is on the screen")
        self.assertTrue(solid, f"the clip's colour does not fill its rectangle {box}")
        self.assertEqual(box[2:], (view_w - 2 * columns, view_h - 2 * rows),
                         "the picture's size is not the fitted size in the view")
        view = (box[0] - columns, box[1] - rows, view_w, view_h)
        # The margins of the fitted picture are black.
        image = self.screen.grab(*view)
        band = image.colours(view[0], view[1], view[0] + view_w, view[1] + rows)
        self.assertEqual(set(band), {e2e.BLACK}, "the margin above the picture")
        band = image.colours(view[0], view[1] + view_h - rows, view[0] + view_w, view[1] + view_h)
        self.assertEqual(set(band), {e2e.BLACK}, "the margin below the picture")
        return view

    def on_screen(self, view, accessible):
        """The accessible's rectangle on the screen, from its place relative
        to the view inside the window."""
        vx, vy, _, _ = e2e.extents(self.player.view())
        x, y, w, h = e2e.extents(accessible)
        return view[0] + x - vx, view[1] + y - vy, w, h

    def test_choose_play_stop_and_close(self):
        player = self.player
        self.assertEqual(player.enabled_buttons(), e2e.ROW_START)
        view = self.find_view()
        self.assertEqual(player.enabled_buttons(), e2e.ROW_PLAYING)

        e2e.press(player.button("Stop"))
        self.assertEqual(player.wait_status("Stoped.\n"), "Stoped.\n")
        self.assertEqual(player.wait_buttons(e2e.ROW_STOPPED), e2e.ROW_STOPPED)
        time.sleep(0.3)
        box, solid = solid_rectangle(self.screen.grab(*view), COLOUR)
        self.assertTrue(box and solid, "Stop took the last picture away")

        # The close button of the window's title bar, which Qt draws on
        # Wayland: the dark cross at the right end of the bar above the window.
        wx, wy, ww, _ = self.on_screen(view, player.window)
        bar = self.screen.grab(wx + ww - 40, wy - 30, 43, 30)
        cross = [(x, y) for y in range(bar.y, bar.y + bar.height) for x in range(bar.x, bar.x + bar.width)
                 if max(bar.at(x, y)) < 80]
        self.assertTrue(cross, "no close button in the window's title bar")
        cx = sum(x for x, _ in cross) // len(cross)
        cy = sum(y for _, y in cross) // len(cross)
        e2e.click_at(cx, cy)
        self.assertEqual(player.wait_exit(), 0, f"the close request did not end the player: {player.output()}")

    def test_twenty_pictures_a_second_with_and_without_the_pointer(self):
        player = self.player
        view = self.find_view()
        e2e.press(player.button("Stop"))
        player.wait_buttons(e2e.ROW_STOPPED)
        x, y = view[0] + view[2] // 2, view[1] + view[3] // 2
        player.select(e2e.clip("clock_960x540.mkv"))
        e2e.press(player.button("Play"))
        self.assertTrue(e2e.wait_until(lambda: e2e.clock_frame(self.screen.pixel(x, y)) is not None, e2e.PROMPT),
                        "no clip frame reached the view's centre")
        buttons = [self.on_screen(view, player.button(name)) for name in e2e.BUTTONS]
        still, moving = e2e.clock_with_and_without_pointer(self, self.screen, x, y, buttons)
        print(f"frames per second on Wayland: {still:.1f} with the pointer still, {moving:.1f} while it moves "
              f"over the buttons")
        self.assertTrue(player.running())


if __name__ == "__main__":
    e2e.run(__name__)
