#include "platform/automation/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

namespace platform::automation {
namespace {

const QString kConnectionName = QStringLiteral("tavrix-automation");

}  // namespace

bool ConnectToSessionBus()
{
    // The address is read on every start, not once per process as the bus
    // library does, so that a process that starts the server again follows
    // the environment it has then.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    const QDBusConnection connection = address.isEmpty()
                                           ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)
                                           : QDBusConnection::connectToBus(address, kConnectionName);
    if (connection.isConnected())
        return true;
    QDBusConnection::disconnectFromBus(kConnectionName);
    return false;
}

void DisconnectFromSessionBus() { QDBusConnection::disconnectFromBus(kConnectionName); }

QDBusConnection Connection() { return QDBusConnection(kConnectionName); }

void IfGoneFromTheBus(const QDBusConnection& connection, const QString& name, QObject* context,
                      std::function<void()> gone)
{
    auto* check =
        new QDBusPendingCallWatcher(connection.interface()->asyncCall(QStringLiteral("NameHasOwner"), name), context);
    QObject::connect(check, &QDBusPendingCallWatcher::finished, context,
                     [gone = std::move(gone)](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         const QDBusPendingReply<bool> reply = *call;
                         if (reply.isValid() && !reply.value())
                             gone();
                     });
}

void AfterTheQueue(const QDBusConnection& connection, QObject* context, std::function<void()> then)
{
    const QDBusMessage ask =
        QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
                                       QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    auto* answer = new QDBusPendingCallWatcher(connection.asyncCall(ask), context);
    QObject::connect(answer, &QDBusPendingCallWatcher::finished, context,
                     [then = std::move(then)](QDBusPendingCallWatcher* call) {
                         call->deleteLater();
                         then();
                     });
}

}  // namespace platform::automation
