#!/usr/bin/python3
"""A player limited by its control group goes by the limit, not by the
machine's memory.

The player runs in a mount namespace of its own: its /proc/self/cgroup puts
it in a cgroup v2 group whose memory.max is 1 GiB, and its
/proc/self/mountinfo names a temporary folder as the cgroup2 hierarchy that
holds the group. The machine's /proc/meminfo stays as it is and shows
plenty. With 1000 MiB of the 1 GiB in use, the memory check reports low
memory, decoding rests and the player goes on running; once the group's use
falls, decoding and the picture go on.
"""
import os
import tempfile
import unittest

import tavrix_e2e as e2e

MIB = 1 << 20
LIMIT = 1024 * MIB
GROUP = "/tavrix.scope"


class MemoryLimitTest(unittest.TestCase):
    def setUp(self):
        hierarchy = tempfile.TemporaryDirectory(prefix="tavrix-e2e-cgroup-")
        self.addCleanup(hierarchy.cleanup)
        self.group = hierarchy.name + GROUP
        os.mkdir(self.group)
        self.write("memory.max", f"{LIMIT}\n")
        self.write("memory.stat", "anon 0\nfile 0\ninactive_file 0\n")
        self.use(1000 * MIB)
        with open("/proc/self/mountinfo") as real:
            mounts = real.read()
        # Listed first, so that it is the cgroup2 mount the player goes by.
        hierarchy_mount = f"900 1 0:900 / {hierarchy.name} rw,relatime - cgroup2 cgroup2 rw\n"
        self.wrapper = e2e.private_files(self, {
            "/proc/self/cgroup": f"0::{GROUP}\n",
            "/proc/self/mountinfo": hierarchy_mount + mounts,
        })

    def write(self, name, text):
        with open(os.path.join(self.group, name), "w") as file:
            file.write(text)

    def use(self, bytes_in_use):
        self.write("memory.current", f"{bytes_in_use}\n")

    def test_decoding_rests_near_the_limit_and_goes_on_when_memory_frees(self):
        screen = e2e.Screen()
        self.addCleanup(screen.close)
        player = e2e.Player(screen, wrapper=self.wrapper)
        self.addCleanup(player.close)
        self.assertEqual(player.wait_status(e2e.LOW_MEMORY, timeout=3.0), e2e.LOW_MEMORY)

        player.select(e2e.clip("clock_960x540.mkv"))
        e2e.press(player.button("Play"))
        vx, vy, w, h = player.device_rect(player.view())
        centre = (vx + w // 2, vy + h // 2)
        self.assertEqual(player.wait_status(e2e.LOW_MEMORY, timeout=3.0), e2e.LOW_MEMORY)
        shown = e2e.wait_until(lambda: screen.pixel(*centre) != e2e.DARK_GREY, 1.5)
        self.assertFalse(shown, f"a picture was shown while memory was low: {screen.pixel(*centre)}")
        self.assertTrue(player.running())

        self.use(100 * MIB)
        self.assertEqual(player.wait_status("Playing.\n"), "Playing.\n")
        self.assertTrue(e2e.wait_until(lambda: screen.pixel(*centre) != e2e.DARK_GREY, e2e.PROMPT),
                        "no picture once memory was free again")
        self.assertTrue(player.running())


if __name__ == "__main__":
    e2e.run(__name__)
