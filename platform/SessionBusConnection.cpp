/*
 * Opens a bus connection under the caller's name and reports whether it works.
 */
#include "platform/SessionBusConnection.h"

#include <QDBusConnection>

namespace platform {

bool ConnectToSessionBus(const QString& name)
{
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    const QDBusConnection connection = address.isEmpty()
                                           ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, name)
                                           : QDBusConnection::connectToBus(address, name);
    if (connection.isConnected())
        return true;
    // Qt keeps a failed connection under its name as well, and a later connectToBus with that name
    // would return it instead of trying again.
    QDBusConnection::disconnectFromBus(name);
    return false;
}

}  // namespace platform
