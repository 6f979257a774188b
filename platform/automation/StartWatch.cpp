#include "platform/automation/StartWatch.h"

#include <QDBusPendingCallWatcher>

#include "platform/automation/SessionBus.h"

namespace platform::automation {

StartWatch::StartWatch(const QDBusConnection& connection, std::function<void()> nobodyWants)
    : m_connection(connection), m_nobodyWants(std::move(nobodyWants))
{
    m_watcher.setConnection(m_connection);
    m_watcher.setWatchMode(QDBusServiceWatcher::WatchForUnregistration);
    connect(&m_watcher, &QDBusServiceWatcher::serviceUnregistered, this, &StartWatch::Gone);
    m_grace.setSingleShot(true);
    m_grace.setInterval(kStartGracePeriod);
    connect(&m_grace, &QTimer::timeout, this, &StartWatch::Decide);
}

void StartWatch::Begin()
{
    m_watching = true;
    m_grace.start();
    // The bus hands a program it started the calls it queued for it before
    // it answers anything the program asks afterwards, and Qt delivers them
    // here in that order: once this answer is in, every queued call has been
    // seen.
    const QDBusMessage ask = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId"));
    auto* answer = new QDBusPendingCallWatcher(m_connection.asyncCall(ask), this);
    connect(answer, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* call) {
        call->deleteLater();
        m_queueHandedOver = true;
        LookAgain();
    });
}

void StartWatch::Called(const QString& client)
{
    if (!m_watching || client.isEmpty() || m_callers.contains(client))
        return;
    m_callers.insert(client);
    m_called = true;
    m_watcher.addWatchedService(client);
    // A client that left before the watch stood would be waited for in
    // vain: ask once, now that it stands.
    IfGoneFromTheBus(m_connection, client, this, [this, client] { Gone(client); });
}

void StartWatch::End()
{
    m_watching = false;
    m_grace.stop();
    for (const QString& client : std::as_const(m_callers))
        m_watcher.removeWatchedService(client);
    m_callers.clear();
}

void StartWatch::Gone(const QString& client)
{
    if (!m_callers.remove(client))
        return;
    m_watcher.removeWatchedService(client);
    LookAgain();
}

void StartWatch::LookAgain()
{
    if (m_queueHandedOver && m_called && m_callers.isEmpty())
        Decide();
}

void StartWatch::Decide()
{
    if (!m_watching)
        return;
    End();
    m_nobodyWants();
}

}  // namespace platform::automation
