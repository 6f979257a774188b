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

// Asks the bus for an answer and calls then (while context lives). The bus
// hands a program every call it queued for it before it answers anything the
// program asks afterwards, and Qt delivers them in that order: by then, every
// call queued before the question has been seen.
void AfterTheQueue(const QDBusConnection& connection, QObject* context, std::function<void()> then);

}  // namespace platform::automation
