#!/usr/bin/python3
"""The player as a citizen of an X11 desktop, seen from the desktop's side.

While a picture moves it keeps the desktop from going idle, and only then:
the X server's screen saver stays off (it is set here to come on after
SAVER_SECONDS without input, and read through MIT-SCREEN-SAVER), and the
desktop's services on the session bus (stand-ins for the portal and for
org.freedesktop.ScreenSaver, desktop_services.py) hold one inhibition of the
player's; Pause, Stop, the end of the input and the teardown give both back.
Its window names its desktop entry in WM_CLASS. The desktop's media controls
(MPRIS, driven by playerctl as GNOME's and KDE's controls and media keys
drive it) work the player as its buttons do, and only while they are offered.
"""
import os
import time
import unittest

import tavrix_e2e as e2e
from desktop_services import LATE_SECONDS, PORTAL, SCREENSAVER, DesktopServices
from tavrix_e2e import Gio, GLib

APP_ID = "io.github.tavrix.VideoPlayer"
RESOURCES = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "res")
SAVER_SECONDS = 1
# Input-free time after which the saver must be on unless something holds it off.
IDLE_MS = 2500 * SAVER_SECONDS

MPRIS_PATH = "/org/mpris/MediaPlayer2"
MPRIS_ROOT = "org.mpris.MediaPlayer2"
MPRIS_PLAYER = "org.mpris.MediaPlayer2.Player"
PROPERTIES = "org.freedesktop.DBus.Properties"
# How long a request the player ignores is given to show that it did nothing.
SETTLE = 0.3


class HeardProperties:
    """The player's MPRIS properties as a client knows them: read once, and
    from then on kept up by PropertiesChanged alone."""

    def __init__(self, test, client, name):
        self.client = client
        self.name = f"org.mpris.MediaPlayer2.{name}"
        subscription = client.bus.signal_subscribe(self.name, PROPERTIES, "PropertiesChanged", MPRIS_PATH, None,
                                                   Gio.DBusSignalFlags.NONE, self._changed)
        test.addCleanup(client.bus.signal_unsubscribe, subscription)
        self.heard = {interface: self.read(interface) for interface in (MPRIS_ROOT, MPRIS_PLAYER)}

    def read(self, interface):
        return self.client.call(self.name, MPRIS_PATH, PROPERTIES, "GetAll", GLib.Variant("(s)", (interface,)),
                                reply="(a{sv})").unpack()[0]

    def _changed(self, _bus, _sender, _path, _interface, _signal, parameters):
        interface, changed, _invalidated = parameters.unpack()
        self.heard[interface].update(changed)

    def stale(self):
        """The properties whose value the client has not heard of: {name: (heard, true value)}."""
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        wrong = {}
        for interface, heard in self.heard.items():
            for key, value in self.read(interface).items():
                if heard.get(key) != value:
                    wrong[key] = (heard.get(key), value)
        return wrong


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
        # The entry a desktop finds for that class, by its file name and its
        # StartupWMClass, and the icon it names.
        entry = GLib.KeyFile()
        entry.load_from_file(os.path.join(RESOURCES, f"{APP_ID}.desktop"), GLib.KeyFileFlags.NONE)
        self.assertEqual((entry.get_string("Desktop Entry", "StartupWMClass"),
                          entry.get_string("Desktop Entry", "Icon")), (APP_ID, APP_ID))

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

    def test_media_controls_work_the_buttons_and_only_those_offered(self):
        player = self.start()
        self.assertIn(player.mpris_name(), e2e.wait_until(lambda: self.playerctl_list(), e2e.PROMPT))
        client = e2e.BusClient()
        self.addCleanup(client.close)
        heard = HeardProperties(self, client, player.mpris_name())
        self.assertEqual({key: heard.heard[MPRIS_ROOT][key] for key in ("Identity", "DesktopEntry", "CanRaise")},
                         {"Identity": "Tavrix Video Player", "DesktopEntry": APP_ID, "CanRaise": True})
        self.assertEqual({key: heard.heard[MPRIS_PLAYER][key] for key in
                          ("CanControl", "CanSeek", "CanGoNext", "CanGoPrevious", "Metadata")},
                         {"CanControl": True, "CanSeek": False, "CanGoNext": False, "CanGoPrevious": False,
                          "Metadata": {}})
        clip = e2e.clip("clock_960x540.mkv")

        def quit_():
            client.call(f"org.mpris.MediaPlayer2.{player.mpris_name()}", MPRIS_PATH, MPRIS_ROOT, "Quit")

        # What is done; then the buttons offered, the status line (None: either
        # of Resume's texts), PlaybackStatus, CanPlay, CanPause and CanQuit.
        # A request whose buttons are not offered changes nothing.
        steps = [
            ("play with no file", "play", e2e.ROW_START, "", "Stopped", False, False, True),
            ("a file chosen", lambda: player.select(clip),
             e2e.ROW_SELECTED, "Selected.\n", "Stopped", True, False, True),
            ("pause before Play", "pause", e2e.ROW_SELECTED, "Selected.\n", "Stopped", True, False, True),
            ("play", "play", e2e.ROW_PLAYING, "Playing.\n", "Playing", True, True, False),
            ("quit while playing", quit_, e2e.ROW_PLAYING, "Playing.\n", "Playing", True, True, False),
            ("play-pause while playing", "play-pause", e2e.ROW_PAUSED, "Paused.\n", "Paused", True, True, False),
            ("play while paused", "play", e2e.ROW_PLAYING, None, "Playing", True, True, False),
            ("play-pause while playing again", "play-pause", e2e.ROW_PAUSED, "Paused.\n", "Paused", True, True,
             False),
            ("play-pause while paused", "play-pause", e2e.ROW_PLAYING, None, "Playing", True, True, False),
            ("stop", "stop", e2e.ROW_STOPPED, "Stoped.\n", "Stopped", False, False, True),
            ("play-pause after Stop", "play-pause", e2e.ROW_STOPPED, "Stoped.\n", "Stopped", False, False, True),
        ]
        for what, action, row, text, status, can_play, can_pause, can_quit in steps:
            with self.subTest(what):
                before = (player.enabled_buttons(), player.status())
                if callable(action):
                    action()
                else:
                    player.playerctl(action)
                if (row, text) == before:
                    time.sleep(SETTLE)
                self.assertEqual(player.wait_buttons(row), row)
                if text is not None:
                    self.assertEqual(player.wait_status(text), text)
                e2e.wait_until(lambda: player.playerctl("status") == status, e2e.PROMPT)
                self.assertEqual(player.playerctl("status"), status)
                e2e.wait_until(lambda: not heard.stale(), e2e.PROMPT)
                self.assertEqual(heard.stale(), {}, "properties changed without PropertiesChanged")
                self.assertEqual((heard.heard[MPRIS_PLAYER]["CanPlay"], heard.heard[MPRIS_PLAYER]["CanPause"],
                                  heard.heard[MPRIS_ROOT]["CanQuit"]), (can_play, can_pause, can_quit),
                                 "CanPlay, CanPause, CanQuit")
                self.assertTrue(player.running())

        # While the file chooser is open on the window, nothing is offered.
        e2e.press(player.button("Open"))
        chooser = player.wait_chooser()
        offered = ((MPRIS_PLAYER, "CanPlay"), (MPRIS_PLAYER, "CanPause"), (MPRIS_ROOT, "CanQuit"))
        e2e.wait_until(lambda: not heard.stale() and not any(heard.heard[i][p] for i, p in offered), e2e.PROMPT)
        self.assertEqual([heard.heard[i][p] for i, p in offered], [False] * 3, "offered with the chooser open")
        quit_()
        time.sleep(SETTLE)
        self.assertTrue(player.running() and player.chooser(), "Quit while the chooser was open")
        e2e.press(player.chooser_button(chooser, "Cancel"))
        e2e.wait_until(lambda: not heard.stale() and heard.heard[MPRIS_ROOT]["CanQuit"], e2e.PROMPT)
        self.assertTrue(heard.heard[MPRIS_ROOT]["CanQuit"], "Quit not offered once the chooser closed")

        # The chosen file, as the client heard of it (playerctl shows no
        # metadata of a stopped player).
        metadata = heard.heard[MPRIS_PLAYER]["Metadata"]
        track = metadata.pop("mpris:trackid", "")
        self.assertEqual(metadata, {"xesam:title": os.path.basename(clip), "xesam:url": "file://" + clip})
        self.assertTrue(track.startswith("/") and not track.startswith("/org/mpris/"), track)

        quit_()
        self.assertEqual(player.wait_exit(), 0, "Quit while Exit is offered did not end the program")

    def playerctl_list(self):
        return e2e.subprocess.run(["playerctl", "--list-all"], capture_output=True, text=True).stdout.split()


if __name__ == "__main__":
    e2e.run(__name__)
