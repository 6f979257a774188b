#!/usr/bin/python3
"""The installed Debian package as a machine meets it: its files in their
places, checked by freedesktop's validators, the program started by the bus
for a client and from its desktop entry, and (RemoveTest, as root, last)
removed without a trace.

autopkgtest runs it (debian/tests/control) in a testbed where the package
is installed, from the source tree, under an X server with a 24-bit screen
(DISPLAY); the bus tests start a dbus-daemon of their own. It shares the
end-to-end scenarios' driver (the X screen, the bus client):
  debian/tests/x-session python3 debian/tests/installed.py [TEST CLASS...]
"""
import os
import shutil
import subprocess
import sys
import unittest

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.join(os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__)))),
                                "tests", "e2e"))
import tavrix_e2e as e2e  # noqa: E402
from tavrix_e2e import GLib  # noqa: E402

PACKAGE = "tavrix-video-player"
PROGRAM = "/usr/bin/tavrix-video-player"
DESKTOP_ENTRY = "/usr/share/applications/io.github.tavrix.VideoPlayer.desktop"
METAINFO = "/usr/share/metainfo/io.github.tavrix.VideoPlayer.metainfo.xml"
INSTALLED_FILES = {
    PROGRAM,
    DESKTOP_ENTRY,
    METAINFO,
    "/usr/share/icons/hicolor/48x48/apps/io.github.tavrix.VideoPlayer.png",
    "/usr/share/icons/hicolor/64x64/apps/io.github.tavrix.VideoPlayer.png",
    "/usr/share/icons/hicolor/128x128/apps/io.github.tavrix.VideoPlayer.png",
    "/usr/share/icons/hicolor/256x256/apps/io.github.tavrix.VideoPlayer.png",
    "/usr/share/man/man1/tavrix-video-player.1.gz",
    "/usr/share/dbus-1/services/Tavrix_Video_Player.Application.service",
    "/usr/share/dbus-1/interfaces/Tavrix_Video_Player.ITavrix_Video_Player.xml",
    "/usr/share/doc/tavrix-video-player/copyright",
    "/usr/share/doc/tavrix-video-player/changelog.gz",
}
# A start by the bus, with a program that may need to load its libraries
# from a cold disk on a loaded machine.
START = 60.0
APT_ENV = dict(os.environ, DEBIAN_FRONTEND="noninteractive")


def run(*argv, timeout=300, **kwargs):
    """Runs a command to its end; its output is in the result's stdout."""
    return subprocess.run(argv, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                          text=True, timeout=timeout, **kwargs)


def package_files():
    """The installed package's regular files, or an empty set."""
    listing = run("dpkg-query", "-L", PACKAGE)
    if listing.returncode != 0:
        return set()
    return {path for path in listing.stdout.splitlines() if os.path.isfile(path)}


def command_line(pid):
    with open(f"/proc/{pid}/cmdline", "rb") as cmdline:
        return [argument.decode() for argument in cmdline.read().rstrip(b"\0").split(b"\0")]


def end(process):
    if process.poll() is None:
        process.kill()
        process.wait()


class InstalledTestCase(unittest.TestCase):
    """A test of the installed program on a session bus and a screen of its own."""

    def setUp(self):
        self.bus = e2e.SessionBus()
        self.addCleanup(self.bus.close)
        self.screen = e2e.Screen()
        self.addCleanup(self.screen.close)

    def bus_output(self):
        return f"\nwhat the bus and its programs printed:\n{self.bus.output()}"

    def assert_window_comes_up(self, pid):
        window = e2e.wait_until(
            lambda: next((w for w, title in self.screen.top_level_windows(pid) if title == e2e.TITLE), None), START)
        self.assertTrue(window, f"no window titled {e2e.TITLE!r} of process {pid} came up{self.bus_output()}")
        return window


class FilesTest(unittest.TestCase):
    def test_install_puts_each_file_in_its_place(self):
        self.assertEqual(package_files(), INSTALLED_FILES)


class ValidatorTest(unittest.TestCase):
    def test_validators_find_no_fault(self):
        # lintian, stricter than here (pedantic, informational tags too),
        # checks the packages themselves where they are built.
        checks = [
            ("desktop-file-validate", ["desktop-file-validate", DESKTOP_ENTRY]),
            ("appstreamcli", ["appstreamcli", "validate", "--no-net", METAINFO]),
        ]
        for name, argv in checks:
            with self.subTest(name):
                result = run(*argv)
                print(f"$ {' '.join(argv)}\n{result.stdout}")
                self.assertEqual(result.returncode, 0, result.stdout)


class ActivationTest(InstalledTestCase):
    """A client's CreateObject on the well-known name makes the bus start the
    program with -Embedding; its window comes up, and releasing the client's
    one object ends it."""

    def register_elsewhere(self):
        """A copy of the program in another folder, registered for the user
        with /Register: the activation file in XDG_DATA_HOME names the copy."""
        copy = os.path.join(self.bus.root, "elsewhere", "tavrix-video-player")
        os.makedirs(os.path.dirname(copy))
        shutil.copy2(PROGRAM, copy)
        result = run(copy, "/Register", env=self.bus.env, cwd=self.bus.home, timeout=START)
        self.assertEqual(result.returncode, 0, result.stdout)
        return copy

    def test_bus_starts_the_program_for_a_client(self):
        cases = [
            # registration first, the program the bus is expected to start
            ("only the installed activation file", None, PROGRAM),
            ("a user's registration takes precedence", self.register_elsewhere, None),
        ]
        for name, register, expected in cases:
            with self.subTest(name):
                if register:
                    expected = register()
                self.check_activation(expected)

    def check_activation(self, expected):
        client = e2e.BusClient(self.bus.address)
        self.addCleanup(client.close)
        # The daemon reads its service folders afresh, with any registration.
        client.call_bus("ReloadConfig")
        try:
            server, path = client.create_object(START)
        except GLib.Error as error:
            self.fail(f"CreateObject on {e2e.PROG_ID} failed: {error.message}{self.bus_output()}")
        pid = client.pid_of(server)
        self.assertEqual(os.readlink(f"/proc/{pid}/exe"), expected)
        self.assertEqual(command_line(pid), [expected, "-Embedding"])
        self.assert_window_comes_up(pid)

        client.release(server, path)
        self.assertTrue(e2e.wait_until(lambda: e2e.process_gone(pid), START),
                        f"the program (pid {pid}) still runs after its last object was released")


class DesktopEntryTest(InstalledTestCase):
    def test_exec_line_starts_the_program_and_a_close_request_ends_it(self):
        entry = GLib.KeyFile()
        entry.load_from_file(DESKTOP_ENTRY, GLib.KeyFileFlags.NONE)
        exec_line = entry.get_string("Desktop Entry", "Exec")
        # What a launcher runs: the line split as a shell would, without the
        # field codes for files and URLs that a launch with none drops.
        argv = [arg for arg in GLib.shell_parse_argv(exec_line)[1] if arg not in ("%f", "%F", "%u", "%U")]
        program = subprocess.Popen(argv, env=dict(self.bus.env, PATH="/usr/bin:/bin"), cwd=self.bus.home,
                                   stdin=subprocess.DEVNULL, stdout=self.bus.log, stderr=subprocess.STDOUT)
        self.addCleanup(end, program)
        self.assertEqual(os.readlink(f"/proc/{program.pid}/exe"), PROGRAM, f"Exec={exec_line}")
        window = self.assert_window_comes_up(program.pid)

        self.screen.request_close(window)
        try:
            code = program.wait(START)
        except subprocess.TimeoutExpired:
            code = None
        self.assertEqual(code, 0, f"a close request did not end the program{self.bus_output()}")


class RemoveTest(unittest.TestCase):
    def test_remove_leaves_none_of_its_files(self):
        installed = package_files() or INSTALLED_FILES
        result = run("apt-get", "remove", "-y", PACKAGE, env=APT_ENV)
        self.assertEqual(result.returncode, 0, result.stdout)
        status = run("dpkg-query", "-W", "-f=${db:Status-Status}", PACKAGE)
        self.assertTrue(status.returncode != 0 or status.stdout == "not-installed",
                        f"dpkg still knows the package: {status.stdout}")
        self.assertEqual({path for path in installed if os.path.lexists(path)}, set())


if __name__ == "__main__":
    # Every test class but the removal unless classes are named.
    unittest.main(verbosity=2, defaultTest=None if sys.argv[1:] else
                  ["FilesTest", "ValidatorTest", "ActivationTest", "DesktopEntryTest"])
