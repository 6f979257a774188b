#!/usr/bin/python3
"""A program that the bus started for a client is the person's once the
person has used its window: it outlives the grace period in which the
program waits for a client to ask for an object, and the leaving of the
client that called it.

The scenario has a session bus of its own, on which the built program is
registered (/Register), so that the bus starts it as it does for any
client, and which names the run's accessibility bus, so that the program
shows in the run's accessibility tree. A client has the bus start the program by name and
pings it, as clients look before they ask; a person chooses a long clip
and plays it; the client leaves; the grace period passes; and the clip
still plays until the person closes the window.
"""
import subprocess
import time
import unittest

from gi.repository import GLib

import tavrix_e2e as e2e

# D-Bus's default reply timeout: how long the program waits for a client
# to ask for an object, from its start.
GRACE_PERIOD = 25.0
# How long after the grace period a program that ends then has ended, on a
# loaded machine; and the time a person needs at the most, from the
# program's start to Open, for the scenario to mean anything.
LATE = 5.0 * e2e.SLOWDOWN
TOO_LATE = GRACE_PERIOD - 10.0

LONG_CLIP = "long_160x90.mkv"  # 40 s, a grey that changes five times a second


class BusStartTest(unittest.TestCase):
    def setUp(self):
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)
        self.bus = e2e.SessionBus({"QT_LINUX_ACCESSIBILITY_ALWAYS_ON": "1"})
        self.addCleanup(self.bus.close)
        self.bus.name_accessibility_bus()
        registered = subprocess.run([*e2e.program_command(), "/Register"], env=self.bus.env, cwd=self.bus.home,
                                    stdin=subprocess.DEVNULL, capture_output=True, text=True, timeout=e2e.START)
        self.assertEqual(registered.returncode, 0, registered.stdout + registered.stderr)
        self.client = e2e.BusClient(self.bus.address)
        self.addCleanup(self.client.close)
        self.client.call_bus("ReloadConfig")

    def grey_changes(self, player):
        """The greys the middle of the video view shows within two seconds,
        until it has shown three; fails on any other colour."""
        x, y, width, height = player.device_rect(player.view())
        greys = set()
        end = time.monotonic() + 2.0 * e2e.SLOWDOWN
        while len(greys) < 3 and time.monotonic() < end:
            r, g, b = self.screen.pixel(x + width // 2, y + height // 2)
            self.assertTrue(r == g == b and 16 <= r <= 215, f"the view shows {(r, g, b)}, no grey of the clip")
            greys.add(r)
            time.sleep(0.05)
        return greys

    def test_window_a_person_uses_outlives_the_grace_period_and_its_caller(self):
        self.client.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                         "StartServiceByName", GLib.Variant("(su)", (e2e.PROG_ID, 0)), reply="(u)",
                         timeout=e2e.START)
        # The bus answers once the program has taken the name; its grace
        # period runs from then.
        started = time.monotonic()
        server = self.client.owner(e2e.PROG_ID)
        self.assertTrue(server, f"the program did not take {e2e.PROG_ID}: {self.bus.output()}")
        self.client.call(server, "/", "org.freedesktop.DBus.Peer", "Ping")
        player = e2e.BusStartedPlayer(self.screen, self.bus, self.client.pid_of(server))

        self.assertLess(time.monotonic() - started, TOO_LATE, "the window came up too late to be used in time")
        player.select(e2e.clip(LONG_CLIP))
        e2e.press(player.button("Play"))
        self.assertEqual(player.wait_status("Playing.\n"), "Playing.\n")
        # Every caller has left.
        self.client.close()

        ended = e2e.wait_until(lambda: not player.running(), started + GRACE_PERIOD + LATE - time.monotonic())
        self.assertFalse(ended, f"the program ended {time.monotonic() - started:.1f} s after its start, while a "
                                f"person played a clip in its window: {player.output()}")
        self.assertTrue(player.top_level(e2e.TITLE), "the player's window went away")
        self.assertEqual(player.status(), "Playing.\n")
        greys = self.grey_changes(player)
        self.assertGreater(len(greys), 1, f"the picture stood still at grey {greys}")

        player.request_close()
        self.assertTrue(player.wait_exit(), "a close request did not end the program")


if __name__ == "__main__":
    e2e.run(__name__)
