"""Drives the built player from outside, as a person and a desktop would.

What the program shows and offers is read through its accessibility tree
(AT-SPI), keys and pointer go in through the X server's XTEST extension
(xdotool), a window manager's close request is a WM_DELETE_WINDOW client
message, and the picture is read back from the X server's screen.

The scenarios need an X display (DISPLAY), a session bus
(DBUS_SESSION_BUS_ADDRESS) with the accessibility bus behind org.a11y.Bus,
and from CTest: TAVRIX_PROGRAM (the program), TAVRIX_E2E_CLIPS (the clips
that make_clips.py made) and TAVRIX_MEDIA_DIR (the real-world files); for a
program built for another architecture, TAVRIX_EMULATOR (the command that
runs it, as a shell splits it) and TAVRIX_E2E_SLOWDOWN (how many times
longer it takes there).
"""
import collections
import math
import os
import re
import shlex
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import unittest

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, Gio, GLib  # noqa: E402
import Xlib.error  # noqa: E402
from Xlib import X, Xatom, display as xdisplay, protocol  # noqa: E402
from Xlib.ext import screensaver  # noqa: E402

TITLE = "Tavrix Video Player"
BUTTONS = ("Open", "Play", "Pause", "Resume", "Stop", "Exit")
# The buttons offered at each moment, as a user meets them.
ROW_START = {"Open", "Exit"}
ROW_SELECTED = {"Play", "Exit"}
ROW_PLAYING = {"Pause", "Stop"}
ROW_PAUSED = {"Resume", "Stop"}
ROW_STOPPED = {"Open", "Exit"}

LOW_MEMORY = "Available less than 10 % of total memory - processing (decoding) will be stopped.\n"

DARK_GREY = (64, 64, 64)
BLACK = (0, 0, 0)

# How many times longer the program takes for anything than when it runs
# natively: under an emulator, every wait for it is stretched by as much.
SLOWDOWN = float(os.environ.get("TAVRIX_E2E_SLOWDOWN") or 1)

# libatspi gives up on a call that the program has not answered in 0.8 s
# (15 s for a program that has just started): stretched alike.
if SLOWDOWN != 1:
    Atspi.set_timeout(round(800 * SLOWDOWN), round(15000 * SLOWDOWN))

# How long the program may take for things a person would call immediate;
# generous for a loaded two-core machine.
PROMPT = 5.0 * SLOWDOWN
# How long it may take to start and show its window.
START = 20.0 * SLOWDOWN


def env_path(name):
    value = os.environ.get(name)
    if not value:
        raise unittest.SkipTest(f"{name} is not set: run the scenarios through CTest")
    return value


def program():
    path = env_path("TAVRIX_PROGRAM")
    if not os.access(path, os.X_OK):
        raise AssertionError(f"the program {path} is not there or not executable")
    return path


def program_command():
    """The program, under its emulator where it has one. The emulator runs
    it in its own process (qemu-user), whose pid is the program's."""
    return [*shlex.split(os.environ.get("TAVRIX_EMULATOR", "")), program()]


def clip(name):
    path = os.path.join(env_path("TAVRIX_E2E_CLIPS"), name)
    if not os.path.isfile(path):
        raise AssertionError(f"the clip {path} is missing: the clip fixture did not run")
    return path


def fit_margins(w, h, clip_w, clip_h):
    """(margin columns, margin rows) on each side when a clip_w x clip_h
    picture is fitted into a w x h view, aspect ratio kept. For 320x240 in
    700x488: 488/240 = 2.0333 < 700/320, 320 * 2.0333 = 650.67, so
    trunc(700 - 650.67) = 49 spare columns, 24 on each side."""
    r_w, r_h = w / clip_w, h / clip_h
    if r_w > r_h:
        return math.trunc(w - clip_w * r_h) // 2, 0
    if r_h > r_w:
        return 0, math.trunc(h - clip_h * r_w) // 2
    return 0, 0


def wait_until(probe, timeout, interval=0.05):
    """Calls probe until it answers something true; returns the last answer
    (false when the time ran out)."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value or time.monotonic() >= deadline:
            return value
        time.sleep(interval)


def check_environment():
    """The display, the session bus and the accessibility bus must be there:
    without them no scenario can see anything."""
    missing = [name for name in ("DISPLAY", "DBUS_SESSION_BUS_ADDRESS") if not os.environ.get(name)]
    if missing:
        raise AssertionError("the end-to-end scenarios need " + " and ".join(missing) +
                             " (scripts/test.sh starts Xvfb and the buses)")
    bus = Gio.DBusConnection.new_for_address_sync(
        os.environ["DBUS_SESSION_BUS_ADDRESS"],
        Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)
    try:
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                      GLib.VariantType("(s)"), Gio.DBusCallFlags.NONE, 5000, None)
    except GLib.Error as error:
        raise AssertionError("no accessibility bus answers on the session bus "
                             f"(start /usr/libexec/at-spi-bus-launcher): {error.message}")
    finally:
        bus.close_sync(None)


# ---------------------------------------------------------------- accessibility

def states(accessible):
    """The accessible's state names (AT-SPI nicks: 'enabled', 'focused', ...)."""
    accessible.clear_cache()
    return {state.value_nick for state in accessible.get_state_set().get_states()}


def name_of(accessible):
    accessible.clear_cache()
    return accessible.get_name()


def children(accessible):
    return [accessible.get_child_at_index(i) for i in range(accessible.get_child_count())]


# Roles are compared as AT-SPI's values, not by their names, which differ
# between releases (a push button is "push button" on Debian 12 and
# "button" on Debian 13).
Role = Atspi.Role

# Containers whose items are no controls of interest: a file chooser's
# folder view alone has hundreds, and each costs a bus round trip.
ITEM_VIEWS = {Role.LIST, Role.TREE, Role.TABLE, Role.TREE_TABLE, Role.SPLIT_PANE, Role.COMBO_BOX}


def descendants(accessible, item_views=ITEM_VIEWS):
    """Every accessible below, but not the items of the item views."""
    for child in children(accessible):
        if child is None:
            continue
        yield child
        if child.get_role() not in item_views:
            yield from descendants(child, item_views)


def extents(accessible):
    """Screen rectangle (x, y, width, height) in logical pixels."""
    rect = accessible.get_extents(Atspi.CoordType.SCREEN)
    return rect.x, rect.y, rect.width, rect.height


def press(accessible):
    """Runs the accessible's first action ('Press' on a button), as a screen
    reader would."""
    if Atspi.Action.get_n_actions(accessible) == 0:
        raise AssertionError(f"{accessible.get_role_name()} {accessible.get_name()!r} has no action")
    Atspi.Action.do_action(accessible, 0)


# ---------------------------------------------------------------- X server

class Screen:
    """One connection to the X server: pixels, top-level windows, close requests."""

    def __init__(self):
        # An X server whose last client has left resets and refuses
        # connections until it is done: the scenario before may just have
        # closed the last one.
        deadline = time.monotonic() + PROMPT
        while True:
            try:
                self.display = xdisplay.Display()
                break
            except (Xlib.error.ConnectionClosedError, Xlib.error.DisplayConnectionError):
                if time.monotonic() >= deadline:
                    raise
                time.sleep(0.1)
        self.root = self.display.screen().root
        formats = {f.depth: f.bits_per_pixel for f in self.display.display.info.pixmap_formats}
        depth = self.display.screen().root_depth
        visual = next(v for d in self.display.screen().allowed_depths if d.depth == depth
                      for v in d.visuals if v.visual_id == self.display.screen().root_visual)
        if formats.get(depth) != 32 or (visual.red_mask, visual.green_mask, visual.blue_mask) != (
                0xFF0000, 0x00FF00, 0x0000FF):
            raise AssertionError("the scenarios read a 24-bit TrueColor screen (Xvfb -screen 0 WxHx24)")
        self.lsb_first = self.display.display.info.image_byte_order == X.LSBFirst

    def close(self):
        self.display.close()

    def grab(self, x, y, width, height):
        """The screen's pixels in the rectangle, as an Image."""
        reply = self.root.get_image(x, y, width, height, X.ZPixmap, 0xFFFFFFFF)
        return Image(x, y, width, height, reply.data, self.lsb_first)

    def pixel(self, x, y):
        return self.grab(x, y, 1, 1).at(x, y)

    def atom(self, name):
        return self.display.intern_atom(name)

    def top_level_windows(self, pid):
        """The shown top-level windows of a process: [(window, title)]."""
        pid_atom = self.atom("_NET_WM_PID")
        found = []
        for window in self.root.query_tree().children:
            try:
                prop = window.get_full_property(pid_atom, Xatom.CARDINAL)
                if not prop or prop.value[0] != pid:
                    continue
                if window.get_attributes().map_state != X.IsViewable:
                    continue
                title = window.get_full_property(self.atom("_NET_WM_NAME"), self.atom("UTF8_STRING"))
                found.append((window, title.value.decode() if title else window.get_wm_name()))
            except Exception:  # a window that went away meanwhile
                continue
        return found

    def geometry(self, window):
        """(x, y, width, height) of a window on the screen, in device pixels."""
        geometry = window.get_geometry()
        origin = window.translate_coords(self.root, 0, 0)
        return -origin.x, -origin.y, geometry.width, geometry.height

    def cover(self, x, y, width, height):
        """A plain window of another client, kept unmapped: map() puts it over
        that rectangle of the screen, unmap() uncovers what lies below."""
        screen = self.display.screen()
        return self.root.create_window(x, y, width, height, 0, screen.root_depth, X.InputOutput,
                                       X.CopyFromParent, background_pixel=0x00FF00, override_redirect=True)

    def saver(self):
        """(whether the X screen saver is on, milliseconds since the last input)."""
        info = self.root.screensaver_query_info()
        return info.state == screensaver.StateOn, info.idle

    def saver_after(self, test, seconds):
        """Has the screen saver come on after seconds without input, from now
        on to the end of test, whose cleanup puts back what was set and
        wakes the screen."""
        before = self.display.get_screen_saver()
        test.addCleanup(self.wake_saver)
        test.addCleanup(self.display.set_screen_saver, before.timeout, before.interval, before.prefer_blanking,
                        before.allow_exposures)
        self.display.set_screen_saver(seconds, 0, X.DefaultBlanking, X.DefaultExposures)
        self.wake_saver()

    def wake_saver(self):
        """Turns the saver off and counts the time without input afresh, as input does."""
        self.display.force_screen_saver(X.ScreenSaverReset)
        self.display.sync()

    def request_close(self, window):
        """What a window manager sends when the user closes a window."""
        protocols = self.atom("WM_PROTOCOLS")
        event = protocol.event.ClientMessage(
            window=window, client_type=protocols,
            data=(32, [self.atom("WM_DELETE_WINDOW"), X.CurrentTime, 0, 0, 0]))
        window.send_event(event, event_mask=X.NoEventMask)
        self.display.flush()


class Image:
    """A rectangle of screen pixels; at() takes screen coordinates."""

    def __init__(self, x, y, width, height, data, lsb_first):
        self.x, self.y, self.width, self.height = x, y, width, height
        self.data = data
        self.lsb_first = lsb_first

    def at(self, x, y):
        offset = ((y - self.y) * self.width + (x - self.x)) * 4
        b0, b1, b2, b3 = self.data[offset:offset + 4]
        return (b2, b1, b0) if self.lsb_first else (b1, b2, b3)

    def runs(self, colour):
        """Every horizontal run of the colour: [(x, y, length)] in screen
        coordinates, found in the raw pixels."""
        r, g, b = colour
        pixel = bytes([b, g, r]) if self.lsb_first else bytes([r, g, b])
        pattern = re.compile(b"(?:" + (re.escape(pixel) + b"." if self.lsb_first else b"." + re.escape(pixel)) + b")+",
                             re.S)
        row_bytes = self.width * 4
        found = []
        for match in pattern.finditer(self.data):
            start, end = match.span()
            start += -start % 4  # a run starts on a pixel's first byte
            while start < end:
                y, offset = divmod(start, row_bytes)
                length = min(end - start, row_bytes - offset) // 4
                if length == 0:
                    break
                found.append((self.x + offset // 4, self.y + y, length))
                start += length * 4
        return found

    def colours(self, x0, y0, x1, y1):
        """How often each colour occurs in the screen rectangle [x0, x1) x [y0, y1)."""
        counts = collections.Counter()
        order = "<I" if self.lsb_first else ">I"
        for y in range(y0, y1):
            start = ((y - self.y) * self.width + (x0 - self.x)) * 4
            counts.update(value & 0xFFFFFF for (value,) in
                          struct.iter_unpack(order, self.data[start:start + (x1 - x0) * 4]))
        return collections.Counter({(v >> 16, (v >> 8) & 0xFF, v & 0xFF): n for v, n in counts.items()})


def xdotool(*args):
    subprocess.run(["xdotool", *map(str, args)], check=True, timeout=30)


def click_at(x, y):
    xdotool("mousemove", "--sync", x, y, "click", "1")


def drag(x0, y0, x1, y1, steps=10):
    """Presses the first button at (x0, y0), moves to (x1, y1) in steps and
    lets go there, as a person drags."""
    xdotool("mousemove", "--sync", x0, y0, "mousedown", "1")
    time.sleep(0.2)
    for step in range(1, steps + 1):
        xdotool("mousemove", "--sync", x0 + (x1 - x0) * step // steps, y0 + (y1 - y0) * step // steps)
        time.sleep(0.03)
    time.sleep(0.2)
    xdotool("mouseup", "1")


def park_pointer(screen):
    """Moves the pointer into the screen's bottom-right corner, off every
    window a scenario looks at: the scenarios share one pointer, and one
    resting over a picture shows in it where the compositor draws it."""
    root = screen.display.screen()
    xdotool("mousemove", "--sync", root.width_in_pixels - 1, root.height_in_pixels - 1)


def key(name):
    xdotool("key", name)


# ---------------------------------------------------------------- the bus

# The automation server's names: its well-known name, the class object's
# path and interface, and the interface every object answers Release on.
PROG_ID = "Tavrix_Video_Player.Application"
FACTORY_PATH = "/Tavrix_Video_Player/Application"
FACTORY_INTERFACE = "Tavrix_Video_Player.Factory"
OBJECT_INTERFACE = "Tavrix_Video_Player.Object"


class BusClient:
    """An automation client on a session-bus connection of its own, to the
    run's session bus or the one at address."""

    def __init__(self, address=None):
        self.bus = Gio.DBusConnection.new_for_address_sync(
            address or os.environ["DBUS_SESSION_BUS_ADDRESS"],
            Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
            None, None)

    def call(self, name, path, interface, method, args=None, reply=None, timeout=PROMPT):
        return self.bus.call_sync(name, path, interface, method, args,
                                  GLib.VariantType(reply) if reply else None,
                                  Gio.DBusCallFlags.NONE, int(timeout * 1000), None)

    def call_bus(self, method, *args, reply=None):
        """A method of the bus itself, with string arguments."""
        return self.call("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", method,
                         GLib.Variant("(" + "s" * len(args) + ")", args) if args else None, reply)

    def owner(self, name):
        try:
            return self.call_bus("GetNameOwner", name, reply="(s)").unpack()[0]
        except GLib.Error:
            return None

    def pid_of(self, name):
        return self.call_bus("GetConnectionUnixProcessID", name, reply="(u)").unpack()[0]

    def create_object(self, timeout):
        """CreateObject on the well-known name, which the bus may first have
        to start the program for: (the server's unique name, the object's
        path)."""
        message = Gio.DBusMessage.new_method_call(PROG_ID, FACTORY_PATH, FACTORY_INTERFACE, "CreateObject")
        reply, _ = self.bus.send_message_with_reply_sync(message, Gio.DBusSendMessageFlags.NONE,
                                                         int(timeout * 1000), None)
        reply.to_gerror()
        return reply.get_sender(), reply.get_body().unpack()[0]

    def release(self, server, path):
        self.call(server, path, OBJECT_INTERFACE, "Release")

    def close(self):
        """Leaves the bus; once is enough."""
        if not self.bus.is_closed():
            self.bus.close_sync(None)


def process_gone(pid):
    """True once the process has ended (or is only left for its parent to reap)."""
    try:
        with open(f"/proc/{pid}/stat") as stat:
            text = stat.read()
    except FileNotFoundError:
        return True
    return text[text.rindex(")") + 2] in "ZX"


class SessionBus:
    """A fresh session bus (dbus-daemon --session, the system's own session
    configuration) with the run's DISPLAY and a temporary folder of its own
    for XDG_DATA_HOME (empty at first), XDG_RUNTIME_DIR and HOME. Its data
    folders are /usr/share alone, so the bus finds the installed activation
    file and whatever a test registers for the user. environment adds to the
    daemon's, which every program it starts inherits. The daemon leads a
    process group, which the programs it starts stay in; close() ends the
    group."""

    def __init__(self, environment=None):
        self.root = tempfile.mkdtemp(prefix="tavrix-bus-")
        self.data_home = os.path.join(self.root, "data")
        self.home = os.path.join(self.root, "home")
        runtime = os.path.join(self.root, "runtime")
        os.makedirs(os.path.join(self.data_home, "dbus-1", "services"))
        os.mkdir(self.home)
        os.mkdir(runtime, 0o700)
        socket = os.path.join(self.root, "bus")
        self.address = f"unix:path={socket}"
        env = {name: value for name, value in os.environ.items() if not name.startswith("DBUS_")}
        env.update(XDG_DATA_HOME=self.data_home, XDG_DATA_DIRS="/usr/share", XDG_RUNTIME_DIR=runtime,
                   HOME=self.home, QT_QPA_PLATFORM="xcb")
        env.update(environment or {})
        self.helpers = []  # processes of the scenario's own that serve on the bus
        # Appended to by every program, whoever reads it meanwhile.
        self.log = open(os.path.join(self.root, "bus.log"), "a+")
        self.daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--address=" + self.address],
                                       env=env, cwd=self.home, stdin=subprocess.DEVNULL, stdout=self.log,
                                       stderr=subprocess.STDOUT, start_new_session=True)
        self.env = dict(env, DBUS_SESSION_BUS_ADDRESS=self.address)
        if not wait_until(lambda: os.path.exists(socket) or self.daemon.poll() is not None, PROMPT) \
                or self.daemon.poll() is not None:
            self.close()
            raise AssertionError("dbus-daemon --session did not start")

    def name_accessibility_bus(self):
        """Names the run's accessibility bus on this bus (org.a11y.Bus), as a
        desktop session's bus names its own, so that a program this bus
        starts shows in the run's accessibility tree; Qt's bridge is then
        on where QT_LINUX_ACCESSIBILITY_ALWAYS_ON is set."""
        run_bus = BusClient()
        try:
            address = run_bus.call("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress",
                                   reply="(s)").unpack()[0]
        finally:
            run_bus.close()
        helper = subprocess.Popen([sys.executable, os.path.join(os.path.dirname(__file__), "accessibility_bus_name.py"),
                                   self.address, address], stdin=subprocess.DEVNULL, stdout=subprocess.PIPE,
                                  stderr=self.log, text=True)
        self.helpers.append(helper)
        if helper.stdout.readline().strip() != "named":
            raise AssertionError(f"the accessibility bus could not be named on the bus: {self.output()}")

    def output(self):
        """What the daemon and the programs it started printed."""
        self.log.seek(0)
        return self.log.read()[-3000:]

    def close(self):
        # The group's id is the daemon's pid, which no other process can take
        # while the daemon is not reaped or any member of its group is left.
        try:
            os.killpg(self.daemon.pid, signal.SIGKILL)
        except ProcessLookupError:
            pass
        for helper in self.helpers:
            helper.kill()
            helper.wait()
            helper.stdout.close()
        self.daemon.wait()
        self.log.close()
        shutil.rmtree(self.root)


# ---------------------------------------------------------------- the player

def log_tail(log):
    """The last part of what a process of ours wrote to its log file."""
    with open(log.name, errors="replace") as text:
        return text.read()[-2000:]


def end_logged(process, log):
    """Ends a process of ours (politely first) and removes its log file."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(5)
        except subprocess.TimeoutExpired:
            process.kill()
            process.wait()
    log.close()
    os.unlink(log.name)


class Compositor:
    """A Wayland compositor of the scenario's own, nested in the run's X
    display: its output is a WIDTH x HEIGHT window in the screen's top-left
    corner (no window manager moves it), with a seat that X input drives,
    and its socket is one of its own in XDG_RUNTIME_DIR. Its log has every
    request its clients make (libwayland's WAYLAND_DEBUG=server). A subclass
    names the program and how it is started. The output holds the dialog
    moved and grown as the frame's scenario does, whatever font the dialog is
    laid out in (Noto Sans makes it taller than DejaVu Sans); the screen has
    room beside it to park the pointer outside it."""

    WIDTH, HEIGHT = 1200, 960
    PARKING = 40  # the screen's room right of and below the output
    program = None

    def __init__(self):
        if not shutil.which(self.program):
            raise AssertionError(f"{self.program} is not installed (scripts/packages.sh --tests installs it)")
        screen = xdisplay.Display()
        size = (screen.screen().width_in_pixels, screen.screen().height_in_pixels)
        screen.close()
        if size[0] < self.WIDTH + self.PARKING or size[1] < self.HEIGHT + self.PARKING:
            raise AssertionError(f"the X screen ({size[0]}x{size[1]}) has no room for a {self.WIDTH}x{self.HEIGHT} "
                                 f"output and the pointer beside it (scripts/session.sh makes one of 1280x1024)")
        runtime = env_path("XDG_RUNTIME_DIR")
        self.socket = f"wayland-tavrix-{self.program}-{os.getpid()}"
        self.log = tempfile.NamedTemporaryFile(prefix=f"tavrix-{self.program}-", suffix=".log", delete=False)
        self.process = subprocess.Popen(self.command(), env=dict(self.environment(), WAYLAND_DEBUG="server"),
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        path = os.path.join(runtime, self.socket)
        if not wait_until(lambda: os.path.exists(path) or self.process.poll() is not None, 20) or \
                self.process.poll() is not None:
            self.close()
            raise AssertionError(f"{self.program} did not start: {self.output()}")

    def command(self):
        raise NotImplementedError

    def environment(self):
        return os.environ  # the run's own

    def log_size(self):
        return os.path.getsize(self.log.name)

    def app_ids(self, since):
        """The app_ids that clients gave their windows (xdg_toplevel.set_app_id),
        in the log from the offset since on."""
        with open(self.log.name, "rb") as log:
            log.seek(since)
            return [name.decode() for name in re.findall(rb'set_app_id\("([^"]*)"\)', log.read())]

    def park_pointer(self):
        """Moves the pointer into the bottom-right corner of the output, away
        from every window there: a nested compositor draws the pointer
        itself, where it last saw it, and one resting over a picture shows
        in it. The pointer comes from outside the output: a compositor
        started under a resting pointer saw none enter and would take a
        click for one at its own last place (weston's, its panel's corner)."""
        xdotool("mousemove", "--sync", self.WIDTH + self.PARKING // 2, self.HEIGHT + self.PARKING // 2)
        xdotool("mousemove", "--sync", self.WIDTH - 2, self.HEIGHT - 2)

    def output(self):
        return log_tail(self.log)

    def close(self):
        end_logged(self.process, self.log)


class Weston(Compositor):
    """weston, with its X11 backend and its software renderer."""

    program = "weston"

    def command(self):
        return ["weston", "--backend=x11-backend.so", "--use-pixman", f"--socket={self.socket}",
                f"--width={self.WIDTH}", f"--height={self.HEIGHT}", "--idle-time=0"]


class Mutter(Compositor):
    """mutter, the compositor of GNOME's shell, nested as a Wayland
    compositor without Xwayland, on a session bus of its own, where it looks
    for the session's services. Its output's size is the one its nested
    backend takes from MUTTER_DEBUG_DUMMY_MODE_SPECS."""

    program = "mutter"

    def __init__(self):
        # The bus is a child of the scenario's, as mutter is: whatever ends
        # the scenario's process group ends them too.
        self.bus = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                    stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        self.bus_address = self.bus.stdout.readline().strip()
        try:
            if not self.bus_address:
                raise AssertionError("the session bus for mutter did not start")
            super().__init__()
        except BaseException:
            self._end_bus()
            raise

    def command(self):
        return ["mutter", "--nested", "--wayland", "--no-x11", f"--wayland-display={self.socket}"]

    def environment(self):
        return dict(os.environ, DBUS_SESSION_BUS_ADDRESS=self.bus_address,
                    MUTTER_DEBUG_DUMMY_MODE_SPECS=f"{self.WIDTH}x{self.HEIGHT}")

    def _end_bus(self):
        self.bus.terminate()
        self.bus.wait()
        self.bus.stdout.close()

    def close(self):
        super().close()
        self._end_bus()


# ------------------------------------------------------------- the frame clock

# clock_960x540.mkv: frame i is a flat grey of luma 16 + i (make_clips.py).
CLOCK_FRAMES = 220
MAX_FPS = 22.0  # 20 from the clock, with room for timer jitter
MIN_FPS = 15.0  # 20 from the clock, less what a loaded machine may cost it
SECONDS = 2.0   # how long each measurement watches the clock


def clock_frame(pixel):
    """The clock clip's frame shown by a pixel, or None for anything else."""
    r, g, b = pixel
    if r == g == b and 16 <= r < 16 + CLOCK_FRAMES:
        return r - 16
    return None


def frames_per_second(test, screen, x, y, seconds):
    """Frames per second seen at (x, y) while the clock clip plays: how far
    the frame moved between its first and last change inside the period."""
    changes = []  # (time, frame) whenever the frame changes
    last = None
    others = set()
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        pixel = screen.pixel(x, y)
        frame = clock_frame(pixel)
        if frame is None:
            others.add(pixel)
        elif frame != last:
            changes.append((time.monotonic(), frame))
            last = frame
        time.sleep(0.002)
    test.assertFalse(others, f"the view showed colours that are no clip frame: {sorted(others)[:5]}")
    test.assertGreaterEqual(len(changes), 2, f"the picture hardly moved in {seconds} s: {changes}")
    (t0, f0), (t1, f1) = changes[0], changes[-1]
    test.assertGreater(f1, f0, f"frames went backwards: {changes}")
    test.assertLess(f1, CLOCK_FRAMES - 1, "the clip ran out during the measurement")
    return (f1 - f0) / (t1 - t0)


def sweep_pointer(column, top, bottom, sweeps=40):
    """Moves the pointer up and down the column between top and bottom in
    small steps, in the background; the caller kills the process."""
    moves = []
    for sweep in range(sweeps):
        ys = range(top, bottom, 4) if sweep % 2 == 0 else range(bottom, top, -4)
        for y in ys:
            moves += ["mousemove", str(column), str(y), "sleep", "0.005"]
    return subprocess.Popen(["xdotool", *moves])


def clock_with_and_without_pointer(test, screen, x, y, buttons):
    """The clock clip's pictures a second at (x, y), first with the pointer
    still, then while it sweeps up and down the column of the buttons (their
    screen rectangles, top to bottom) in small steps for the whole period:
    each crossing of a button's edge repaints the button, which must draw no
    picture of its own. Both rates must be the clock's 20 a second, within
    MIN_FPS and MAX_FPS; returns them."""
    still = frames_per_second(test, screen, x, y, SECONDS)
    column = buttons[0][0] + buttons[0][2] // 2
    mover = sweep_pointer(column, buttons[0][1] - 4, buttons[-1][1] + buttons[-1][3] + 4)
    try:
        time.sleep(0.1)
        moving = frames_per_second(test, screen, x, y, SECONDS)
        test.assertIsNone(mover.poll(), "the pointer stopped moving before the measurement ended")
    finally:
        mover.kill()
        mover.wait()
    for rate, what in ((still, "with the pointer still"), (moving, "while the pointer moves over the buttons")):
        test.assertLessEqual(rate, MAX_FPS, f"frames per second {what}")
        test.assertGreater(rate, MIN_FPS, f"frames per second {what}")
    return still, moving


class Player:
    """One run of the program, found in the accessibility tree by its pid.
    On X11 by default; given a Compositor, as a native Wayland client of it,
    where windows have no place on the screen that a client could learn
    (accessible extents are then relative to the window). environment adds
    to the program's environment."""

    def __init__(self, screen, args=(), wrapper=(), compositor=None, environment=None):
        self.screen = screen
        self.wayland = compositor is not None
        self.log = tempfile.NamedTemporaryFile(prefix="tavrix-e2e-", suffix=".log", delete=False)
        # The chooser opens in the working folder: an empty one lists fast.
        self.folder = tempfile.TemporaryDirectory(prefix="tavrix-e2e-")
        env = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1", QT_QPA_PLATFORM="xcb")
        if self.wayland:
            env.update(QT_QPA_PLATFORM="wayland", WAYLAND_DISPLAY=compositor.socket)
        env.update(environment or {})
        self.process = subprocess.Popen([*wrapper, *program_command(), *args], env=env, cwd=self.folder.name,
                                        stdin=subprocess.DEVNULL, stdout=self.log, stderr=subprocess.STDOUT)
        self.pid = self.process.pid
        self._find_window()

    def _find_window(self):
        self.app = wait_until(self._find_application, START)
        if not self.app:
            self.close()
            raise AssertionError(f"the program (pid {self.pid}) did not appear in the accessibility tree"
                                 f"{self._exit_note()}")
        # Read everything afresh on every question: nothing listens for the
        # program's change events here.
        self.app.set_cache_mask(Atspi.Cache.NONE)
        self.window = wait_until(lambda: self.top_level(TITLE), START)
        if not self.window:
            self.close()
            raise AssertionError(f"no shown top-level window named {TITLE!r}{self._exit_note()}")
        self._controls = {}
        self.scale = 1.0 if self.wayland else self._scale()

    # -- process

    def _exit_note(self):
        code = self.process.poll()
        return "" if code is None else f" (it ended with {code}: {self.output()})"

    def output(self):
        return log_tail(self.log)

    def running(self):
        return self.process.poll() is None

    def wait_exit(self, timeout=PROMPT):
        """The exit code, or None while the program still runs after timeout."""
        try:
            return self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            return None

    def close(self):
        end_logged(self.process, self.log)
        self.folder.cleanup()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()

    # -- accessibility tree

    def _find_application(self):
        desktop = Atspi.get_desktop(0)
        for app in children(desktop):
            try:
                if app is not None and app.get_process_id() == self.pid:
                    return app
            except GLib.Error:
                continue
        return None

    def top_levels(self):
        return [w for w in children(self.app) if w is not None and "showing" in states(w)]

    def top_level(self, name):
        return next((w for w in self.top_levels() if name_of(w) == name), None)

    def chooser(self):
        """The shown file chooser (any shown top level but the player's window)."""
        return next((w for w in self.top_levels() if name_of(w) != TITLE), None)

    def control(self, role, name):
        key_ = (role, name)
        if key_ not in self._controls:
            found = [a for a in descendants(self.window) if a.get_role() == role and a.get_name() == name]
            if len(found) != 1:
                raise AssertionError(f"expected one {Atspi.role_get_name(role)} named {name!r} in the window, "
                                     f"found {len(found)}")
            self._controls[key_] = found[0]
        return self._controls[key_]

    def button(self, name):
        return self.control(Role.PUSH_BUTTON, name)

    def path_field(self):
        fields = [a for a in descendants(self.window) if a.get_role() == Role.TEXT]
        if len(fields) != 1:
            raise AssertionError(f"expected one text field in the window, found {len(fields)}")
        return fields[0]

    def view(self):
        """The video view, by its name whatever role it reports."""
        if "view" not in self._controls:
            found = [a for a in descendants(self.window) if a.get_name() == "Video"]
            if len(found) != 1:
                raise AssertionError(f"expected one control named 'Video' in the window, found {len(found)}")
            self._controls["view"] = found[0]
        return self._controls["view"]

    def status_label(self):
        """The label right of "Application status:" on the same line: its name
        is the status text."""
        if "status" not in self._controls:
            caption = self.control(Role.LABEL, "Application status:")
            cx, cy, cw, ch = extents(caption)
            candidates = [a for a in descendants(self.window) if a.get_role() == Role.LABEL
                          and extents(a)[0] >= cx + cw and abs(extents(a)[1] - cy) <= ch]
            if len(candidates) != 1:
                raise AssertionError(f"expected one status label beside 'Application status:', "
                                     f"found {len(candidates)}")
            self._controls["status"] = candidates[0]
        return self._controls["status"]

    def status(self):
        return name_of(self.status_label())

    def wait_status(self, *texts, timeout=PROMPT):
        """Waits for the status to read one of texts; returns what it reads then."""
        wait_until(lambda: self.status() in texts, timeout)
        return self.status()

    def enabled_buttons(self):
        return {name for name in BUTTONS if "enabled" in states(self.button(name))}

    def wait_buttons(self, row, timeout=PROMPT):
        wait_until(lambda: self.enabled_buttons() == row, timeout)
        return self.enabled_buttons()

    def focused(self):
        """(role, name) of each of the window's controls that hold the keyboard focus."""
        return [(a.get_role(), a.get_name()) for a in descendants(self.window) if "focused" in states(a)]

    # -- geometry

    def x_window(self):
        """The X window of the player's top level."""
        windows = [w for w, title in self.screen.top_level_windows(self.pid) if title == TITLE]
        if len(windows) != 1:
            raise AssertionError(f"expected one shown X window titled {TITLE!r}, found {len(windows)}")
        return windows[0]

    def _scale(self):
        """Device pixels per logical pixel, from the window's X geometry and
        its accessible extents."""
        _, _, width, height = self.screen.geometry(self.x_window())
        _, _, logical_width, logical_height = extents(self.window)
        scale = width / logical_width
        if abs(height / logical_height - scale) > 0.02:
            raise AssertionError(f"the window's scale differs between width and height: "
                                 f"{width}x{height} device, {logical_width}x{logical_height} logical")
        return scale

    def device_rect(self, accessible):
        """The accessible's screen rectangle in device pixels."""
        return tuple(round(v * self.scale) for v in extents(accessible))

    def centre(self, accessible):
        x, y, width, height = self.device_rect(accessible)
        return x + width // 2, y + height // 2

    # -- what a person and a window manager do

    def activate(self):
        """Gives the player's window the keyboard focus, as a window manager
        does when the window appears or a transient window on it closes."""
        xdotool("windowfocus", "--sync", self.x_window().id)
        if not wait_until(lambda: "active" in states(self.window), PROMPT):
            raise AssertionError("the player's window did not become active")

    def request_close(self):
        self.screen.request_close(self.x_window())

    # -- the desktop's media controls

    def mpris_name(self):
        """The player's MPRIS name (its bus name without org.mpris.MediaPlayer2.)."""
        return f"TavrixVideoPlayer.instance{self.pid}"

    def playerctl(self, *args):
        """playerctl's output for this player, as the desktop's media controls drive it."""
        result = subprocess.run(["playerctl", "--player", self.mpris_name(), *args], stdin=subprocess.DEVNULL,
                                capture_output=True, text=True, timeout=30)
        return result.stdout.strip()

    def wait_chooser(self):
        chooser = wait_until(self.chooser, PROMPT)
        if not chooser:
            raise AssertionError(f"no file chooser appeared; status {self.status()!r}")
        return chooser

    def chooser_name_field(self, chooser):
        fields = [a for a in descendants(chooser) if a.get_role() == Role.TEXT and a.get_name().startswith("File name")]
        if len(fields) != 1:
            raise AssertionError(f"expected one file-name field in the chooser, found {len(fields)}")
        return fields[0]

    def chooser_files(self, chooser):
        """The files the chooser lists in its shown view of the folder (inside
        its split pane, beside the sidebar): {name: the cell of the name}."""
        views = [a for a in descendants(chooser, ITEM_VIEWS - {Role.SPLIT_PANE})
                 if a.get_name() == "Files" and "showing" in states(a)]
        if len(views) != 1:
            raise AssertionError(f"expected one shown view of the files in the chooser, found {len(views)}")
        cells = (Atspi.Table.get_accessible_at(views[0], row, 0) for row in range(Atspi.Table.get_n_rows(views[0])))
        return {cell.get_name(): cell for cell in cells}

    def chooser_button(self, chooser, name):
        buttons = [a for a in descendants(chooser) if a.get_role() == Role.PUSH_BUTTON and a.get_name() == name]
        if len(buttons) != 1:
            raise AssertionError(f"expected one {name} button in the chooser, found {len(buttons)}")
        return buttons[0]

    def answer_chooser(self, path):
        """Types the absolute path into the chooser's file-name field and
        accepts it with the chooser's own accept button."""
        chooser = self.wait_chooser()
        Atspi.EditableText.set_text_contents(self.chooser_name_field(chooser), path)
        accept = self.chooser_button(chooser, "Open")
        if not wait_until(lambda: "enabled" in states(accept), PROMPT):
            raise AssertionError("the chooser's accept button is not enabled after typing the path")
        press(accept)
        if not wait_until(lambda: self.chooser() is None, PROMPT):
            raise AssertionError("the chooser stayed open after accepting a file")

    def select(self, path):
        """Open, then the file: the status must read "Selected.\\n"."""
        press(self.button("Open"))
        self.answer_chooser(path)
        status = self.wait_status("Selected.\n")
        if status != "Selected.\n":
            raise AssertionError(f"choosing {path} left the status at {status!r}")


class BusStartedPlayer(Player):
    """The program as a SessionBus started it for a client: found by its pid,
    with what it prints in the bus's log. It is the bus's child, not the
    scenario's: its exit status is the bus's to know, and the bus's group
    ends it if it is still running when the bus closes."""

    def __init__(self, screen, bus, pid):
        self.screen = screen
        self.wayland = False
        self.bus = bus
        self.pid = pid
        self._find_window()

    def _exit_note(self):
        return "" if self.running() else f" (it has ended: {self.output()})"

    def output(self):
        return self.bus.output()

    def running(self):
        return not process_gone(self.pid)

    def wait_exit(self, timeout=PROMPT):
        """True once the program has ended, or None while it still runs after timeout."""
        return wait_until(lambda: not self.running(), timeout) or None

    def close(self):
        pass


# ----------------------------------------------------- files of its own

def private_files(test, files):
    """A command prefix that starts the program in a mount namespace of its
    own where each target path of files ({target: text}) reads the text
    given for it. A target under /proc/self/ is the program's own file: the
    shell that mounts it execs the program and so hands on its pid. Skips
    test where mount namespaces cannot be made."""
    folder = tempfile.TemporaryDirectory(prefix="tavrix-e2e-files-")
    test.addCleanup(folder.cleanup)
    sources, mounts = [], []
    for number, (target, text) in enumerate(files.items(), 1):
        source = os.path.join(folder.name, f"file{number}")
        with open(source, "w") as fake:
            fake.write(text)
        sources.append(source)
        mounts.append(f'mount --bind "${{{number}}}" {target.replace("/proc/self/", "/proc/$$/")} && ')
    # The new namespace keeps its mounts' propagation as it finds it, and
    # makes only /proc, where the files are, private to itself: unshare's
    # default (all of / private) fails where / is no mount of its own, as in
    # a package build's chroot.
    script = "mount --make-rprivate /proc && " + "".join(mounts) + f'shift {len(files)} && exec "$@"'
    wrapper = ["unshare", "--mount", "--propagation", "unchanged", "--", "sh", "-c", script, "sh", *sources]
    probe = subprocess.run([*wrapper, "cat", *files], capture_output=True, text=True)
    if probe.returncode != 0 or probe.stdout != "".join(files.values()):
        test.skipTest(f"cannot give the player files of its own here (unshare --mount and mount --bind "
                      f"need the right to make mount namespaces): {probe.stderr.strip()}")
    return wrapper


def run(module_name):
    """Runs a scenario module's tests; exits 77 (CTest's skip) when every
    test skipped, so that a scenario without what it needs shows as skipped."""
    sys.stdout.reconfigure(line_buffering=True)
    try:
        check_environment()
    except AssertionError as error:
        sys.exit(f"cannot run the end-to-end scenarios: {error}")
    suite = unittest.defaultTestLoader.loadTestsFromModule(sys.modules[module_name])
    result = unittest.TextTestRunner(verbosity=2, stream=sys.stdout).run(suite)
    if not result.wasSuccessful():
        sys.exit(1)
    if result.testsRun and len(result.skipped) == result.testsRun:
        sys.exit(77)
    sys.exit(0)
