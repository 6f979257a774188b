// The automation server's own connection to the D-Bus session bus.
#pragma once

#include <QDBusConnection>
#include <functional>

class QObject;

namespace platform::automation {

// Connects to the session bus at $DBUS_SESSION_BUS_ADDRESS, read afresh.
// False when no bus can be reached.
bool ConnectToSessionBus();
void DisconnectFromSessionBus();
// The connection made (not connected before or after).
QDBusConnection Connection();

// Asks the bus once whether name is still on it, and calls gone (while
// context lives) if it is not. A watch for the name's leaving, set up before
// this, then misses nothing: the bus answers after it has taken the watch.
void IfGoneFromTheBus(const QDBusConnection& connection, const QString& name, QObject* context,
                      std::function<void()> gone);

}  // namespace platform::automation
