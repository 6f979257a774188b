#!/usr/bin/python3
"""The player as a citizen of an X11 desktop, seen from the desktop's side.

While a picture moves it keeps the desktop from going idle, and only then:
the X server's screen saver stays off (it is set here to come on after
SAVER_SECONDS without input, and read through MIT-SCREEN-SAVER), and the
desktop's services on the session bus (stand-ins for the portal and for
org.freedesktop.ScreenSaver, desktop_services.py) hold one inhibition of the
player's; Pause, Stop, the end of the input and the teardown give both back.
Its window names its desktop entry in WM_CLASS.
"""
import unittest

import tavrix_e2e as e2e
from desktop_services import LATE_SECONDS, PORTAL, SCREENSAVER, DesktopServices

APP_ID = "io.github.tavrix.VideoPlayer"
SAVER_SECONDS = 1
# Input-free time after which the saver must be on unless something holds it off.
IDLE_MS = 2500 * SAVER_SECONDS


class DesktopTest(unittest.TestCase):
    def setUp(self):
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)

    def services(self, **modes):
        services = DesktopServices(**modes)
        self.addCleanup(services.close)
        return services

    def start(self, *args):
        player = e2e.Player(self.screen, args=args)
        self.addCleanup(player.close)
        return player

    def play(self, player, name):
        player.select(e2e.clip(name))
        self.click(player, "Play")
        self.assertEqual(player.wait_status("Playing.\n"), "Playing.\n")

    def click(self, player, button):
        """A click on the button, whose input wakes the screen as a person's does."""
        e2e.click_at(*player.centre(player.button(button)))

    def assertSaverStaysOff(self, what):
        """Waits for IDLE_MS without input: the saver must not have come on."""
        e2e.wait_until(lambda: self.screen.saver()[1] >= IDLE_MS, IDLE_MS / 1000 + e2e.PROMPT)
        on, idle = self.screen.saver()
        self.assertGreaterEqual(idle, IDLE_MS, "something made input meanwhile")
        self.assertFalse(on, f"the screen saver came on {what}")

    def assertSaverComesOn(self, what):
        on = e2e.wait_until(lambda: self.screen.saver()[0], IDLE_MS / 1000 + e2e.PROMPT)
        self.assertTrue(on, f"the screen saver stayed off {what}")
        self.screen.wake_saver()

    def assertOneInhibition(self, services, player, service, args):
        held = services.wait_held(player.pid, 1)
        self.assertEqual([(h["service"], h["args"]) for h in held], [(service, args)])

    def test_playing_holds_the_desktop_awake_until_pause_and_stop(self):
        services = self.services(portal="answer", screensaver=True)
        self.screen.saver_after(self, SAVER_SECONDS)
        player = self.start()
        window = player.x_window()
        self.assertEqual(window.get_wm_class(), ("tavrix-video-player", APP_ID), "WM_CLASS (instance, class)")

        self.play(player, "clock_960x540.mkv")
        # The portal's idle flag (8), for the player's window.
        portal_args = [f"x11:{window.id:x}", "8", "Playing a video"]
        self.assertOneInhibition(services, player, PORTAL, portal_args)
        self.assertSaverStaysOff("while a picture moves")

        e2e.press(player.button("Pause"))
        self.assertEqual(services.wait_held(player.pid, 0), [], "an inhibition outlived Pause")
        self.assertSaverComesOn("while paused")

        self.click(player, "Resume")
        self.assertOneInhibition(services, player, PORTAL, portal_args)

        e2e.press(player.button("Stop"))
        self.assertEqual(services.wait_held(player.pid, 0), [], "an inhibition outlived Stop")
        self.assertSaverComesOn("after Stop")
        # Given back by the player itself, while it was on the bus.
        self.assertEqual([c["member"] for c in services.calls(player.pid)], ["Inhibit", "Close"] * 2)

    def test_the_end_of_the_input_gives_it_back_though_the_answer_comes_late(self):
        # The portal answers LATE_SECONDS after the clip's ten pictures
        # (half a second) are over.
        services = self.services(portal="late", screensaver=True)
        self.screen.saver_after(self, SAVER_SECONDS)
        player = self.start()
        self.play(player, "small_320x240.mkv")
        calls = services.wait_calls(player.pid, 2, LATE_SECONDS + e2e.PROMPT)
        self.assertEqual([c["member"] for c in calls], ["Inhibit", "Close"])
        self.assertEqual(services.held(player.pid), [], "an inhibition outlived the end of the input")
        self.assertSaverComesOn("after the last picture")
        # The end of the input ends nothing else.
        self.assertEqual(player.enabled_buttons(), e2e.ROW_PLAYING)
        self.assertEqual(player.status(), "Playing.\n")

    def test_without_a_portal_the_screen_saver_is_asked_and_the_teardown_gives_it_back(self):
        services = self.services(portal="fail", screensaver=True)
        client = e2e.BusClient()
        self.addCleanup(client.close)
        # An automation client's object keeps the program after its window
        # closes; the program offers its class before its window shows.
        player = self.start("-Embedding")
        server, path = client.create_object(e2e.PROMPT)
        self.assertEqual(client.pid_of(server), player.pid)

        self.play(player, "clock_960x540.mkv")
        self.assertOneInhibition(services, player, SCREENSAVER, [APP_ID, "Playing a video"])

        player.request_close()
        self.assertTrue(e2e.wait_until(lambda: player.top_level(e2e.TITLE) is None, e2e.PROMPT),
                        "the window stayed after the close request")
        self.assertEqual(services.wait_held(player.pid, 0), [], "an inhibition outlived the teardown")
        self.assertTrue(player.running())
        self.assertEqual([(c["service"], c["member"]) for c in services.calls(player.pid)],
                         [(PORTAL, "Inhibit"), (SCREENSAVER, "Inhibit"), (SCREENSAVER, "UnInhibit")])
        client.release(server, path)
        self.assertEqual(player.wait_exit(), 0)


if __name__ == "__main__":
    e2e.run(__name__)
