// The automation server's own connection to the D-Bus session bus.
#pragma once

#include <QDBusConnection>

namespace platform::automation {

// Connects to the session bus at $DBUS_SESSION_BUS_ADDRESS, read afresh.
// False when no bus can be reached.
bool ConnectToSessionBus();
void DisconnectFromSessionBus();
// The connection made (not connected before or after).
QDBusConnection Connection();

}  // namespace platform::automation
