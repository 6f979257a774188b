/*
 * Opens and closes one named connection and puts two one-time questions to the bus. Qt keeps the
 * connection under its name, so Connection() looks it up again and no handle is stored here. Both
 * questions return at once; their callbacks run later, when the answer is delivered.
 */
#include "platform/automation/SessionBus.h"

#include <QDBusConnectionInterface>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include "platform/SessionBusConnection.h"

namespace platform::automation {
namespace {

const QString kConnectionName = QStringLiteral("tavrix-automation");

}  // namespace

// The address is read on every start, not once per process as the bus
// library does, so that a process that starts the server again follows the
// environment it has then.
bool ConnectToSessionBus() { return platform::ConnectToSessionBus(kConnectionName); }

void DisconnectFromSessionBus() { QDBusConnection::disconnectFromBus(kConnectionName); }

QDBusConnection Connection() { return QDBusConnection(kConnectionName); }

void IfGoneFromTheBus(const QDBusConnection& connection, const QString& name, QObject* context,
                      std::function<void()> gone)
{
    // The watcher is a child of context, so destroying context also drops the pending callback.
    auto* check =
        new QDBusPendingCallWatcher(connection.interface()->asyncCall(QStringLiteral("NameHasOwner"), name), context);
    QObject::connect(check, &QDBusPendingCallWatcher::finished, context,
                     [gone = std::move(gone)](QDBusPendingCallWatcher* call) {
                         // The watcher is still emitting its signal here, so its deletion waits
                         // for the event loop.
                         call->deleteLater();
                         const QDBusPendingReply<bool> reply = *call;
                         // An error reply proves nothing about the name, so only a valid "no
                         // owner" calls gone().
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
                         // The answer's content is not looked at: an error reply also calls
                         // then(), so the caller is not left waiting.
                         then();
                     });
}

}  // namespace platform::automation
