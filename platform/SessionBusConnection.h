// A connection of a caller's own to the D-Bus session bus, under a name of
// its choosing (QDBusConnection(name) reaches it until
// QDBusConnection::disconnectFromBus(name)). Services that a desktop tracks
// by their caller's connection (inhibitions, media players' names) are given
// back when it closes.
#pragma once

#include <QString>

namespace platform {

// Connects to the bus at $DBUS_SESSION_BUS_ADDRESS, read afresh, or to the
// session bus Qt would find without it. False, with nothing left under the
// name, when no bus can be reached.
bool ConnectToSessionBus(const QString& name);

}  // namespace platform
