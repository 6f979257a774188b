#!/usr/bin/python3
"""Names an accessibility bus on a session bus, as a desktop session's
at-spi-bus-launcher does: owns org.a11y.Bus there and answers GetAddress
with the address given, until it is ended. A program on that session bus
then shows in the accessibility tree of the bus named.

Usage: accessibility_bus_name.py SESSION_BUS_ADDRESS ACCESSIBILITY_BUS_ADDRESS
It prints one line once it owns the name.
"""
import sys

from gi.repository import Gio, GLib

INTERFACE = Gio.DBusNodeInfo.new_for_xml(
    '<node><interface name="org.a11y.Bus">'
    '<method name="GetAddress"><arg type="s" direction="out"/></method>'
    '</interface></node>').interfaces[0]


def main():
    session, accessibility = sys.argv[1:3]
    bus = Gio.DBusConnection.new_for_address_sync(
        session, Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION,
        None, None)

    def answer(connection, sender, path, interface, method, parameters, invocation):
        invocation.return_value(GLib.Variant("(s)", (accessibility,)))

    bus.register_object("/org/a11y/bus", INTERFACE, answer, None, None)
    owned = bus.call_sync("org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
                          GLib.Variant("(su)", ("org.a11y.Bus", 4)), GLib.VariantType("(u)"),
                          Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    if owned != 1:
        sys.exit(f"org.a11y.Bus is taken on {session}")
    print("named", flush=True)
    GLib.MainLoop().run()


if __name__ == "__main__":
    main()
