/*
 * Lets the program's own objects receive and answer peer calls. Once the connection routes such
 * calls to objects, AnswerPeerCall() is what replies to them: it sends one reply on the connection
 * it is given and reports whether the message was a peer call.
 */
#include "platform/automation/PeerCalls.h"

#include <dbus/dbus.h>

namespace platform::automation {
namespace {

const QString kPeerInterface = QStringLiteral(DBUS_INTERFACE_PEER);

// The machine's id as the bus library reads it, or empty.
QString MachineId()
{
    DBusError error;
    dbus_error_init(&error);
    char* id = dbus_try_get_local_machine_id(&error);
    dbus_error_free(&error);
    if (!id)
        return {};
    // The text is copied before dbus_free() gives the library's buffer back.
    const QString text = QString::fromLatin1(id);
    dbus_free(id);
    return text;
}

}  // namespace

void RoutePeerCallsToObjects(const QDBusConnection& connection)
{
    // Qt's connection is the bus library's underneath.
    if (auto* raw = static_cast<DBusConnection*>(connection.internalPointer()))
        dbus_connection_set_route_peer_messages(raw, TRUE);
}

bool AnswerPeerCall(const QDBusMessage& message, const QDBusConnection& connection)
{
    // D-Bus lets a call omit its interface; a bare Ping therefore compares unequal here and is
    // left alone.
    if (message.interface() != kPeerInterface)
        return false;
    // The signature must be empty: a Ping carrying a string ends in the UnknownMethod reply below.
    if (message.member() == QLatin1String("Ping") && message.signature().isEmpty()) {
        connection.send(message.createReply());
    } else if (message.member() == QLatin1String("GetMachineId") && message.signature().isEmpty()) {
        const QString id = MachineId();
        connection.send(id.isEmpty() ? message.createErrorReply(QDBusError::Failed,
                                                                QStringLiteral("The machine's id cannot be read"))
                                     : message.createReply(id));
    } else {
        connection.send(message.createErrorReply(
            QDBusError::UnknownMethod,
            QStringLiteral("No such method '%1' in interface '%2'").arg(message.member(), kPeerInterface)));
    }
    return true;
}

}  // namespace platform::automation
