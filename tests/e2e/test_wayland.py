#!/usr/bin/python3
"""The player as a native Wayland client of a compositor nested in the run's
X display, read from the compositor's output on the screen. Every
compositor runs the same scenarios (WaylandScenarios): a file chosen in
Open's chooser and its picture with its exact colour, Stop, and the close
button of the window's caption; Pause holding the picture and Resume going
on from the next one; pictures in their true shape; and the window's frame,
which the window draws itself on Wayland: the whole dialog inside it, a
caption offering minimise and close but no maximise, moving by the caption,
resizing by its corner as an X window manager's frame does, and minimising. This file runs them
under weston (with the clock's 20 pictures a second besides); test_mutter.py
under mutter.

Wayland tells no client where its windows are: the view is found on the
screen by its picture, and everything else by its place relative to the
view, which the accessibility tree gives relative to the window.

The window names its desktop entry as its app_id, read from the requests the
compositor receives; while a picture moves the desktop's portal (a stand-in,
desktop_services.py) holds one inhibition of the player's, given back at the
end of the input and on Pause, and the desktop's media controls (playerctl)
see the player play, pause and stop.
"""
import time
import unittest

import tavrix_e2e as e2e
import test_picture_shape as picture_shape
from desktop_services import PORTAL, DesktopServices

APP_ID = "io.github.tavrix.VideoPlayer"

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


def centre(rect):
    x, y, width, height = rect
    return x + width // 2, y + height // 2


def inside(rect, outer):
    x, y, width, height = rect
    ox, oy, o_width, o_height = outer
    return ox <= x and oy <= y and x + width <= ox + o_width and y + height <= oy + o_height


def share_alike(image, other, rect, step=1):
    """The share of the rectangle's pixels (every step-th of every step-th
    row) that are alike in both images: no channel more than 8 apart, as a
    compositor's gradient may come out once repainted."""
    x0, y0, width, height = rect
    points = [(x, y) for y in range(y0, y0 + height, step) for x in range(x0, x0 + width, step)]
    alike = sum(max(abs(a - b) for a, b in zip(image.at(x, y), other.at(x, y))) <= 8 for x, y in points)
    return alike / len(points)


class WaylandScenarios:
    """The scenarios, for a unittest.TestCase that names its compositor
    (a tavrix_e2e.Compositor class) as compositor_class. One compositor
    serves every scenario of the class, a player of its own each."""

    compositor_class = None

    @classmethod
    def setUpClass(cls):
        cls.screen = e2e.Screen()
        try:
            cls.compositor = cls.compositor_class()
        except BaseException:
            cls.screen.close()
            raise
        try:
            cls.services = DesktopServices(portal="answer", screensaver=False)
        except BaseException:
            cls.compositor.close()
            cls.screen.close()
            raise
        # Its first picture of the bare desktop is on the screen.
        cls.compositor.park_pointer()
        middle = (e2e.Compositor.WIDTH // 2, e2e.Compositor.HEIGHT // 2)
        e2e.wait_until(lambda: cls.screen.pixel(*middle) != e2e.BLACK, e2e.PROMPT)
        time.sleep(0.5)
        cls.desktop = cls.output()

    @classmethod
    def tearDownClass(cls):
        cls.services.close()
        cls.compositor.close()
        cls.screen.close()

    def setUp(self):
        # Off every window: the picture is looked for on the screen.
        self.compositor.park_pointer()
        # The window of the scenario before has gone.
        self.assertTrue(e2e.wait_until(self.bare, e2e.PROMPT), "a window stays on the desktop")

    def start(self, environment=None):
        """Starts the scenario's player (self.player)."""
        self.player = e2e.Player(self.screen, compositor=self.compositor, environment=environment)
        self.addCleanup(self.player.close)
        return self.player

    @classmethod
    def output(cls):
        return cls.screen.grab(0, 0, e2e.Compositor.WIDTH, e2e.Compositor.HEIGHT)

    def bare(self):
        """Whether the output shows the bare desktop, nearly all of it (a
        panel's clock and the pointer may change the rest)."""
        return share_alike(self.output(), self.desktop, (0, 0, e2e.Compositor.WIDTH, e2e.Compositor.HEIGHT), 8) > 0.95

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
            found = solid_rectangle(self.output(), COLOUR)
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

    def shows_colour(self, view):
        """Whether the view at the screen rectangle shows the colour clip's
        picture, fitted."""
        columns, rows = e2e.fit_margins(view[2], view[3], 960, 540)
        box, solid = solid_rectangle(self.screen.grab(*view), COLOUR)
        return solid and box == (view[0] + columns, view[1] + rows, view[2] - 2 * columns, view[3] - 2 * rows)

    def on_screen(self, view, accessible):
        """The accessible's rectangle on the screen, from its place relative
        to the view inside the window."""
        vx, vy, _, _ = e2e.extents(self.player.view())
        x, y, w, h = e2e.extents(accessible)
        return view[0] + x - vx, view[1] + y - vy, w, h

    def stop(self):
        e2e.press(self.player.button("Stop"))
        self.assertEqual(self.player.wait_buttons(e2e.ROW_STOPPED), e2e.ROW_STOPPED)

    def play_clock(self, view):
        """Plays the clock clip; returns the view's centre on the screen once
        it shows a clip frame."""
        player = self.player
        player.select(e2e.clip("clock_960x540.mkv"))
        e2e.press(player.button("Play"))
        x, y = centre(view)
        self.assertTrue(e2e.wait_until(lambda: e2e.clock_frame(self.screen.pixel(x, y)) is not None, e2e.PROMPT),
                        "no clip frame reached the view's centre")
        return x, y

    def test_choose_play_stop_and_close(self):
        # Qt takes a window for unexposed while a frame of the compositor's
        # is late; here after 10 ms instead of 100, as on a busy machine:
        # every picture shows all the same.
        since = self.compositor.log_size()
        player = self.start({"QT_WAYLAND_FRAME_CALLBACK_TIMEOUT": "10"})
        self.assertEqual(self.compositor.app_ids(since), [APP_ID], "the window's app_id")
        self.assertEqual(player.enabled_buttons(), e2e.ROW_START)
        view = self.find_view()
        self.assertEqual(player.enabled_buttons(), e2e.ROW_PLAYING)
        # The clip's ten pictures are over: the portal had the inhibition for
        # them (its idle flag, 8, for a window that has no X id) and has it
        # back, while the player goes on playing.
        calls = self.services.wait_calls(player.pid, 2)
        self.assertEqual([(c["member"], c["args"]) for c in calls],
                         [("Inhibit", ["", "8", "Playing a video"]), ("Close", calls[-1]["args"])])
        self.assertEqual(self.services.held(player.pid), [])
        self.assertEqual(player.playerctl("status"), "Playing")

        e2e.press(player.button("Stop"))
        self.assertEqual(player.wait_status("Stoped.\n"), "Stoped.\n")
        self.assertEqual(player.wait_buttons(e2e.ROW_STOPPED), e2e.ROW_STOPPED)
        self.assertEqual(player.playerctl("status"), "Stopped")
        time.sleep(0.3)
        box, solid = solid_rectangle(self.screen.grab(*view), COLOUR)
        self.assertTrue(box and solid, "Stop took the last picture away")

        # The dark cross of the caption's close button, clicked as a person does.
        button = self.screen.grab(*self.on_screen(view, player.control(e2e.Role.PUSH_BUTTON, "Close")))
        cross = [(x, y) for y in range(button.y, button.y + button.height)
                 for x in range(button.x, button.x + button.width) if max(button.at(x, y)) < 80]
        self.assertTrue(cross, "no cross on the caption's close button")
        e2e.click_at(sum(x for x, _ in cross) // len(cross), sum(y for _, y in cross) // len(cross))
        self.assertEqual(player.wait_exit(), 0, f"the close button did not end the player: {player.output()}")

    def test_pause_holds_the_picture_and_resume_goes_on_from_the_next(self):
        player = self.start()
        view = self.find_view()
        self.stop()
        x, y = self.play_clock(view)
        frame = lambda: e2e.clock_frame(self.screen.pixel(x, y))  # noqa: E731
        self.assertTrue(e2e.wait_until(lambda: (frame() or 0) >= 5, e2e.PROMPT), "the clock did not go on")

        inhibitions = self.services.wait_held(player.pid, 1)
        self.assertEqual([h["service"] for h in inhibitions], [PORTAL], "no inhibition while the clock plays")
        self.assertEqual(player.playerctl("status"), "Playing")

        e2e.press(player.button("Pause"))
        self.assertEqual(player.wait_status("Paused.\n"), "Paused.\n")
        self.assertEqual(player.wait_buttons(e2e.ROW_PAUSED), e2e.ROW_PAUSED)
        self.assertEqual(self.services.wait_held(player.pid, 0), [], "an inhibition outlived Pause")
        self.assertEqual(player.playerctl("status"), "Paused")
        time.sleep(0.2)  # a picture on its way when Pause came
        held = frame()
        seen = set()
        end = time.monotonic() + 1.0
        while time.monotonic() < end:
            seen.add(frame())
            time.sleep(0.02)
        self.assertEqual(seen, {held}, "the picture changed while paused")

        e2e.press(player.button("Resume"))

        def changed():
            now = frame()
            return now if now != held else None

        self.assertEqual(e2e.wait_until(changed, e2e.PROMPT, interval=0.005), held + 1,
                         "Resume did not go on from the picture after the one held")
        self.assertTrue(e2e.wait_until(lambda: (frame() or 0) >= held + 5, e2e.PROMPT),
                        "the clock did not go on after Resume")
        self.assertEqual(player.status(), "Playing.\n")
        self.assertEqual(len(self.services.wait_held(player.pid, 1)), 1, "no inhibition after Resume")

    def test_pictures_keep_their_true_shape(self):
        self.start()
        view = self.find_view()
        self.stop()
        for shape, (name, seen_w, seen_h, check) in picture_shape.SHAPES.items():
            with self.subTest(shape):
                check(self, *picture_shape.show(self, self.screen, self.player, view, name, seen_w, seen_h))
                picture_shape.stop(self, self.player)

    def test_frame_holds_the_whole_dialog_and_offers_no_maximise(self):
        player = self.start()
        view = self.find_view()
        window = self.on_screen(view, player.window)
        wx, wy, ww, wh = window
        self.assertTrue(inside(window, (0, 0, e2e.Compositor.WIDTH, e2e.Compositor.HEIGHT)),
                        f"the window {window} is not all inside the compositor's output")
        controls = {name: player.button(name) for name in e2e.BUTTONS}
        controls.update({"path": player.path_field(), "view": player.view(), "status": player.status_label()})
        for name, accessible in controls.items():
            self.assertTrue(inside(self.on_screen(view, accessible), window), f"{name} is outside the window")
        # ... and the screen shows them there, not the desktop behind.
        shown = self.output()
        for name in e2e.BUTTONS:
            rect = self.on_screen(view, controls[name])
            self.assertLess(share_alike(shown, self.desktop, rect), 0.05, f"the {name} button is not on the screen")

        # No title bar but the window's own caption: the desktop is bare above it.
        if wy >= 6:
            self.assertGreater(share_alike(shown, self.desktop, (wx, wy - 6, ww, 6)), 0.99,
                               "something stands above the window")
        caption = [a for a in e2e.descendants(player.window)
                   if a.get_role() == e2e.Role.PUSH_BUTTON and a.get_name() not in e2e.BUTTONS]
        caption.sort(key=lambda a: e2e.extents(a)[0])
        self.assertEqual([a.get_name() for a in caption], ["Minimize", "Close"], "the caption's buttons")
        path_top = self.on_screen(view, controls["path"])[1]
        for button in caption:
            bx, by, bw, bh = self.on_screen(view, button)
            self.assertTrue(inside((bx, by, bw, bh), window) and by + bh <= path_top,
                            f"{button.get_name()} is not in the caption above the dialog")
        # A double click on the caption, which maximises many a window, leaves this one as it is.
        close = self.on_screen(view, caption[-1])
        bar = (wx + ww // 3, close[1] + close[3] // 2)
        e2e.xdotool("mousemove", "--sync", *bar, "click", "--repeat", "2", "--delay", "100", "1")
        time.sleep(0.5)
        self.assertEqual(e2e.extents(player.window)[2:], (ww, wh), "a double click on the caption resized the window")

        # Moved by its caption, to where it has room to grow in the output.
        dx, dy = 40 - wx, 60 - wy
        e2e.drag(*bar, bar[0] + dx, bar[1] + dy)
        moved = (view[0] + dx, view[1] + dy, view[2], view[3])
        self.assertTrue(e2e.wait_until(lambda: self.shows_colour(moved), e2e.PROMPT),
                        f"the picture did not move by {dx}, {dy} with the caption")
        view, wx, wy = moved, wx + dx, wy + dy

        # Resized by its bottom-right corner as an X window manager's frame
        # resizes a window: the controls keep their places and sizes.
        self.assertTrue(inside((wx, wy, ww + 60, wh + 40), (0, 0, e2e.Compositor.WIDTH, e2e.Compositor.HEIGHT)),
                        f"the compositor's output has no room to grow the {ww}x{wh} window at {wx},{wy} by 60x40")
        before = {name: e2e.extents(accessible) for name, accessible in controls.items()}
        corner = (wx + ww - 2, wy + wh - 2)
        e2e.drag(*corner, corner[0] + 60, corner[1] + 40)
        self.assertEqual(e2e.wait_until(lambda: e2e.extents(player.window)[2:] == (ww + 60, wh + 40), e2e.PROMPT)
                         and e2e.extents(player.window)[2:], (ww + 60, wh + 40), "the window after growing")
        self.assertEqual({name: e2e.extents(accessible) for name, accessible in controls.items()}, before)
        self.assertTrue(self.shows_colour(view), "the picture moved or went when the window grew")
        # Not smaller than the dialog, whose video view would stand out of it.
        e2e.drag(corner[0] + 60, corner[1] + 40, corner[0] - 100, corner[1] - 80)
        time.sleep(0.5)
        self.assertEqual(e2e.extents(player.window)[2:], (ww, wh), "the window after shrinking")

        # Minimised by its caption's button: the window leaves the screen.
        minimise = self.on_screen(view, caption[0])
        e2e.click_at(*centre(minimise))
        self.assertTrue(e2e.wait_until(lambda: not solid_rectangle(self.output(), COLOUR)[0], e2e.PROMPT),
                        "the window stayed on the screen after Minimize")
        self.assertTrue(player.running())


class WestonTest(WaylandScenarios, unittest.TestCase):
    compositor_class = e2e.Weston

    def test_twenty_pictures_a_second_with_and_without_the_pointer(self):
        player = self.start()
        view = self.find_view()
        self.stop()
        x, y = self.play_clock(view)
        buttons = [self.on_screen(view, player.button(name)) for name in e2e.BUTTONS]
        still, moving = e2e.clock_with_and_without_pointer(self, self.screen, x, y, buttons)
        print(f"frames per second on Wayland: {still:.1f} with the pointer still, {moving:.1f} while it moves "
              f"over the buttons")
        self.assertTrue(player.running())


if __name__ == "__main__":
    e2e.run(__name__)
