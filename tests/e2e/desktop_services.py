#!/usr/bin/python3
"""Stand-ins for the desktop's services that keep it from going idle, on the
run's session bus: the desktop portal's org.freedesktop.portal.Inhibit and
org.freedesktop.ScreenSaver. They record every call with the caller's pid,
and hold each inhibition until its caller gives it back (the portal's
Request.Close, the screen saver's UnInhibit) or leaves the bus, as the real
services do.

Run as a program (by DesktopServices below) it serves until it is ended:

  desktop_services.py [--portal answer|late|fail] [--screensaver]

  --portal answer   the portal inhibits and answers at once
  --portal late     it inhibits, but answers only LATE_SECONDS later
  --portal fail     it answers every Inhibit with an error, as a portal
                    without the Inhibit interface does
  --screensaver     org.freedesktop.ScreenSaver inhibits too

It prints "ready" once it owns its names. A test reads what it saw through
io.github.tavrix.Test.Recorder on the name RECORDER.
"""
import argparse
import json
import os
import subprocess
import sys

RECORDER = "io.github.tavrix.Test.DesktopServices"
RECORDER_PATH = "/io/github/tavrix/Test/DesktopServices"
RECORDER_INTERFACE = "io.github.tavrix.Test.Recorder"
LATE_SECONDS = 1.5

PORTAL = "org.freedesktop.portal.Desktop"
PORTAL_PATH = "/org/freedesktop/portal/desktop"
PORTAL_INHIBIT = "org.freedesktop.portal.Inhibit"
PORTAL_REQUEST = "org.freedesktop.portal.Request"
SCREENSAVER = "org.freedesktop.ScreenSaver"
SCREENSAVER_PATH = "/org/freedesktop/ScreenSaver"


# ------------------------------------------------------------ the test's side

class DesktopServices:
    """The stand-ins, started as a process of the test's own on the run's
    session bus; close() ends them (and so gives back what they held)."""

    def __init__(self, portal="answer", screensaver=True):
        import tavrix_e2e as e2e
        self.e2e = e2e
        args = [sys.executable, os.path.abspath(__file__)]
        if portal:
            args += ["--portal", portal]
        if screensaver:
            args.append("--screensaver")
        self.process = subprocess.Popen(args, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, text=True)
        if self.process.stdout.readline().strip() != "ready":
            self.close()
            raise AssertionError("the stand-ins for the desktop's services did not start")
        self.client = e2e.BusClient()

    def _report(self, method):
        return json.loads(self.client.call(RECORDER, RECORDER_PATH, RECORDER_INTERFACE, method,
                                           reply="(s)").unpack()[0])

    def calls(self, pid):
        """The calls of process pid, in order: {"service", "member", "args"}."""
        return [call for call in self._report("Calls") if call["pid"] == pid]

    def held(self, pid):
        """The inhibitions process pid holds now: {"service", "args"}."""
        return [held for held in self._report("Held") if held["pid"] == pid]

    def wait_calls(self, pid, count, timeout=None):
        """Waits until process pid has made count calls; returns its calls then."""
        self.e2e.wait_until(lambda: len(self.calls(pid)) >= count, timeout or self.e2e.PROMPT)
        return self.calls(pid)

    def wait_held(self, pid, count, timeout=None):
        """Waits until process pid holds count inhibitions; returns what it holds then."""
        self.e2e.wait_until(lambda: len(self.held(pid)) == count, timeout or self.e2e.PROMPT)
        return self.held(pid)

    def close(self):
        if getattr(self, "client", None):
            self.client.close()
        self.process.terminate()
        self.process.wait()
        self.process.stdout.close()


# ------------------------------------------------------------- the stand-ins

def serve(portal_mode, screensaver):
    import dbus
    import dbus.mainloop.glib
    import dbus.service
    from gi.repository import GLib

    dbus.mainloop.glib.DBusGMainLoop(set_as_default=True)
    bus = dbus.SessionBus()
    calls = []
    held = {}  # key -> {"service", "pid", "sender", "args"}
    numbers = iter(range(1, 1 << 31))

    def pid_of(sender):
        return int(bus.call_blocking("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus",
                                     "GetConnectionUnixProcessID", "s", (sender,)))

    def record(service, member, sender, *args):
        calls.append({"service": service, "member": member, "pid": pid_of(sender), "args": [str(a) for a in args]})

    def hold(key, service, sender, *args):
        held[key] = {"service": service, "pid": pid_of(sender), "sender": sender, "args": [str(a) for a in args]}

    def release(key, sender):
        """What a service does when asked to give back an inhibition: only
        its own caller can."""
        if key in held and held[key]["sender"] == sender:
            del held[key]

    def caller_left(name, _old, new):
        if name.startswith(":") and not new:
            for key in [key for key, h in held.items() if h["sender"] == name]:
                del held[key]

    bus.add_signal_receiver(caller_left, "NameOwnerChanged", "org.freedesktop.DBus", "org.freedesktop.DBus",
                            "/org/freedesktop/DBus")

    class Request(dbus.service.Object):
        def __init__(self, path, key):
            super().__init__(bus, path)
            self.key = key

        @dbus.service.method(PORTAL_REQUEST, sender_keyword="sender")
        def Close(self, sender):
            record(PORTAL, "Close", sender, self.__dbus_object_path__)
            release(self.key, sender)
            self.remove_from_connection()

    class Portal(dbus.service.Object):
        @dbus.service.method(PORTAL_INHIBIT, in_signature="sua{sv}", out_signature="o", sender_keyword="sender",
                             async_callbacks=("answer", "fail"))
        def Inhibit(self, window, flags, options, sender, answer, fail):
            record(PORTAL, "Inhibit", sender, window, flags, options.get("reason", ""))
            if portal_mode == "fail":
                fail(dbus.exceptions.DBusException("no Inhibit here",
                                                   name="org.freedesktop.DBus.Error.UnknownMethod"))
                return
            caller = sender[1:].replace(".", "_")
            path = f"{PORTAL_PATH}/request/{caller}/t{next(numbers)}"
            Request(path, path)
            hold(path, PORTAL, sender, window, flags, options.get("reason", ""))

            def grant():
                answer(dbus.ObjectPath(path))
                return False

            if portal_mode == "late":
                GLib.timeout_add(int(LATE_SECONDS * 1000), grant)
            else:
                grant()

    class ScreenSaver(dbus.service.Object):
        @dbus.service.method(SCREENSAVER, in_signature="ss", out_signature="u", sender_keyword="sender")
        def Inhibit(self, application, reason, sender):
            record(SCREENSAVER, "Inhibit", sender, application, reason)
            cookie = next(numbers)
            hold(cookie, SCREENSAVER, sender, application, reason)
            return cookie

        @dbus.service.method(SCREENSAVER, in_signature="u", sender_keyword="sender")
        def UnInhibit(self, cookie, sender):
            record(SCREENSAVER, "UnInhibit", sender, cookie)
            release(int(cookie), sender)

    class Recorder(dbus.service.Object):
        @dbus.service.method(RECORDER_INTERFACE, out_signature="s")
        def Calls(self):
            return json.dumps(calls)

        @dbus.service.method(RECORDER_INTERFACE, out_signature="s")
        def Held(self):
            return json.dumps([{key: value for key, value in h.items() if key != "sender"} for h in held.values()])

    names = [dbus.service.BusName(RECORDER, bus, do_not_queue=True)]
    Recorder(bus, RECORDER_PATH)
    if portal_mode:
        Portal(bus, PORTAL_PATH)
        names.append(dbus.service.BusName(PORTAL, bus, do_not_queue=True))
    if screensaver:
        ScreenSaver(bus, SCREENSAVER_PATH)
        names.append(dbus.service.BusName(SCREENSAVER, bus, do_not_queue=True))
    print("ready", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    parser = argparse.ArgumentParser()
    parser.add_argument("--portal", choices=("answer", "late", "fail"))
    parser.add_argument("--screensaver", action="store_true")
    options = parser.parse_args()
    serve(options.portal, options.screensaver)
