/*
 * Keeps the caller's wish and the service's grant apart and brings them together when an answer
 * arrives. m_wanted is the latest wish, m_asking covers the time a call is out, and m_held is what
 * was granted. Inhibit starts with the portal, Answered stores the grant or moves on to the screen
 * saver, and Release returns the grant to the service it came from.
 */
#include "platform/SessionIdleInhibitor.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QVariantMap>

#include "platform/SessionBusConnection.h"

namespace platform {
namespace {

const QString kPortal = QStringLiteral("org.freedesktop.portal.Desktop");
const QString kPortalPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString kPortalInhibit = QStringLiteral("org.freedesktop.portal.Inhibit");
const QString kPortalRequest = QStringLiteral("org.freedesktop.portal.Request");
constexpr uint kInhibitIdle = 8;

const QString kScreenSaver = QStringLiteral("org.freedesktop.ScreenSaver");
const QString kScreenSaverPath = QStringLiteral("/org/freedesktop/ScreenSaver");

}  // namespace

SessionIdleInhibitor::SessionIdleInhibitor(QString appId, QString reason)
    : m_appId(std::move(appId)),
      m_reason(std::move(reason)),
      m_connectionName(QStringLiteral("tavrix-idle-%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
}

SessionIdleInhibitor::~SessionIdleInhibitor()
{
    Uninhibit();
    if (m_connected)
        QDBusConnection::disconnectFromBus(m_connectionName);
}

// The first Inhibit that needs the bus makes the one attempt to connect; its outcome, failure
// included, stands for the object's lifetime.
bool SessionIdleInhibitor::Connected()
{
    if (!m_triedToConnect) {
        m_triedToConnect = true;
        m_connected = ConnectToSessionBus(m_connectionName);
    }
    return m_connected;
}

void SessionIdleInhibitor::Inhibit(const QString& window)
{
    // The wish is recorded even when no call goes out, since Answered reads it later. A grant held
    // or awaited keeps the window it was asked for.
    m_wanted = true;
    m_window = window;
    if (!m_held && !m_asking && Connected())
        Ask(Service::Portal);
}

void SessionIdleInhibitor::Uninhibit()
{
    m_wanted = false;
    // While an answer is still awaited there is nothing to release yet; Answered finds m_wanted
    // false and does it then.
    if (m_held)
        Release();
}

void SessionIdleInhibitor::Ask(Service service)
{
    QDBusMessage call;
    if (service == Service::Portal) {
        call = QDBusMessage::createMethodCall(kPortal, kPortalPath, kPortalInhibit, QStringLiteral("Inhibit"));
        call << m_window << kInhibitIdle << QVariantMap{{QStringLiteral("reason"), m_reason}};
    } else {
        call = QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("Inhibit"));
        call << m_appId << m_reason;
    }
    m_asking = true;
    // The watcher is a child of this object, which is also the connection's context, so no answer
    // reaches a destroyed inhibitor.
    auto* watcher = new QDBusPendingCallWatcher(QDBusConnection(m_connectionName).asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this, service](QDBusPendingCallWatcher* answer) {
        // Deleted later because its own signal is still being delivered.
        answer->deleteLater();
        Answered(service, answer->reply());
    });
}

void SessionIdleInhibitor::Answered(Service service, const QDBusMessage& reply)
{
    m_asking = false;
    const QVariantList values = reply.arguments();
    if (reply.type() != QDBusMessage::ReplyMessage || values.isEmpty()) {
        // No portal, or one that cannot inhibit: the screen saver's service
        // is asked instead. Without either nothing is held.
        if (service == Service::Portal && m_wanted)
            Ask(Service::ScreenSaver);
        return;
    }
    // The portal answers with the path of a request object to be closed, the screen saver with a
    // number to be passed back to UnInhibit.
    if (service == Service::Portal)
        m_held = Held{service, values.first().value<QDBusObjectPath>().path()};
    else
        m_held = Held{service, {}, values.first().toUInt()};
    // Inhibit, Uninhibit and Inhibit again before the answer make one call, and its grant is kept
    // because m_wanted is true once more.
    if (!m_wanted)
        Release();
}

void SessionIdleInhibitor::Release()
{
    // Copied out first, because the reset destroys the stored value that the call below is built
    // from.
    const Held held = *m_held;
    m_held.reset();
    QDBusMessage call;
    if (held.service == Service::Portal) {
        call = QDBusMessage::createMethodCall(kPortal, held.request, kPortalRequest, QStringLiteral("Close"));
    } else {
        call =
            QDBusMessage::createMethodCall(kScreenSaver, kScreenSaverPath, kScreenSaver, QStringLiteral("UnInhibit"));
        call << held.cookie;
    }
    QDBusConnection(m_connectionName).send(call);
}

}  // namespace platform
