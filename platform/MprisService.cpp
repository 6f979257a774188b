/*
 * Publishes the player as an object on a private bus connection and reports changes as the
 * difference between its present state and the last one sent. Calls into the player and signals to
 * the bus both wait on zero-length timers, so they run after the handler that caused them has
 * returned. m_published gates both: a timer that fires after withdrawal finds it false and does
 * nothing. The connection is not stored but looked up by m_connectionName wherever it is needed.
 */
#include "platform/MprisService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QFileInfo>
#include <QTimer>
#include <QUrl>

#include "platform/MprisAdaptors.h"
#include "platform/SessionBusConnection.h"

namespace platform {
namespace {

const QString kObjectPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRootInterface = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayerInterface = QStringLiteral("org.mpris.MediaPlayer2.Player");
// The player's own tracks; MPRIS keeps /org/mpris/ for itself.
const QString kTrackPath = QStringLiteral("/io/github/tavrix/VideoPlayer/Track/%1");
constexpr uint kDoNotQueue = 4;  // RequestName's DBUS_NAME_FLAG_DO_NOT_QUEUE

}  // namespace

// The connection name carries this object's address in hex, so two services alive at once never
// share a connection. Either early return leaves m_published false, after which Changed, Withdraw
// and queued requests have no effect.
MprisService::MprisService(MprisPlayer& player, const QString& name, QString identity, QString desktopEntry)
    : m_player(player),
      m_identity(std::move(identity)),
      m_desktopEntry(std::move(desktopEntry)),
      m_connectionName(QStringLiteral("tavrix-mpris-%1").arg(reinterpret_cast<quintptr>(this), 0, 16))
{
    if (!ConnectToSessionBus(m_connectionName))
        return;
    // Adaptors are children of the object they serve: ExportAdaptors finds them there, and they
    // are deleted along with it.
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
    QDBusConnection connection(m_connectionName);
    if (!connection.registerObject(kObjectPath, this, QDBusConnection::ExportAdaptors)) {
        QDBusConnection::disconnectFromBus(m_connectionName);
        return;
    }
    // The object is there before clients can see the name.
    const QString busName =
        QStringLiteral("org.mpris.MediaPlayer2.%1.instance%2").arg(name).arg(QCoreApplication::applicationPid());
    // The reply is not awaited, so m_published says that the object is exported, not that the name
    // was granted.
    connection.interface()->asyncCall(QStringLiteral("RequestName"), busName, kDoNotQueue);
    m_published = true;
    // The baseline for the first Publish: only what differs from this is signalled.
    m_sent = m_player.State();
}

MprisService::~MprisService() { Withdraw(); }

void MprisService::Withdraw()
{
    if (!m_published)
        return;
    // Cleared first, so that the destructor's call after an explicit Withdraw returns early.
    m_published = false;
    QDBusConnection(m_connectionName).unregisterObject(kObjectPath);
    QDBusConnection::disconnectFromBus(m_connectionName);
}

void MprisService::Changed()
{
    // Three calls within one handler start one timer; Publish clears the flag again.
    if (!m_published || m_publishPending)
        return;
    m_publishPending = true;
    QTimer::singleShot(0, this, &MprisService::Publish);
}

void MprisService::Request(void (MprisPlayer::*request)())
{
    // With this as its context the timer is dropped if the service is destroyed; m_published is
    // tested when it fires, not when the request arrives.
    QTimer::singleShot(0, this, [this, request] {
        if (m_published)
            (m_player.*request)();
    });
}

QString MprisService::PlaybackStatus() const
{
    switch (State().status) {
    case MprisState::Status::Playing: return QStringLiteral("Playing");
    case MprisState::Status::Paused: return QStringLiteral("Paused");
    case MprisState::Status::Stopped: break;
    }
    return QStringLiteral("Stopped");
}

QVariantMap MprisService::Metadata() const
{
    const QString file = State().filePath;
    if (file.isEmpty())
        return {};
    // The number grows only when the path differs from the last one seen here. Reading A, B, A
    // gives tracks 1, 2, 3, while A, no file, A stays at 1, because an empty path returns before
    // the remembered one is touched.
    if (file != m_trackFile) {
        m_trackFile = file;
        ++m_trackNumber;
    }
    return {
        {QStringLiteral("mpris:trackid"), QVariant::fromValue(QDBusObjectPath(kTrackPath.arg(m_trackNumber)))},
        {QStringLiteral("xesam:title"), QFileInfo(file).fileName()},
        {QStringLiteral("xesam:url"), QUrl::fromLocalFile(file).toString(QUrl::FullyEncoded)},
    };
}

void MprisService::Publish()
{
    // Cleared before the state is read, so that a change from here on starts a new timer.
    m_publishPending = false;
    if (!m_published)
        return;
    // Only the end state counts: Playing, Paused and Playing again within one turn sends nothing.
    const MprisState now = State();
    QVariantMap root;
    QVariantMap player;
    if (now.canQuit != m_sent.canQuit)
        root.insert(QStringLiteral("CanQuit"), now.canQuit);
    if (now.status != m_sent.status)
        player.insert(QStringLiteral("PlaybackStatus"), PlaybackStatus());
    if (now.canPlay != m_sent.canPlay)
        player.insert(QStringLiteral("CanPlay"), now.canPlay);
    if (now.canPause != m_sent.canPause)
        player.insert(QStringLiteral("CanPause"), now.canPause);
    if (now.filePath != m_sent.filePath)
        player.insert(QStringLiteral("Metadata"), Metadata());
    m_sent = now;
    SendPropertiesChanged(kRootInterface, root);
    SendPropertiesChanged(kPlayerInterface, player);
}

void MprisService::SendPropertiesChanged(const QString& interface, const QVariantMap& changed)
{
    if (changed.isEmpty())
        return;
    QDBusMessage signal = QDBusMessage::createSignal(kObjectPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                                     QStringLiteral("PropertiesChanged"));
    // The last argument lists properties invalidated without a value; it is empty because the
    // changed ones carry their new values.
    signal << interface << changed << QStringList();
    QDBusConnection(m_connectionName).send(signal);
}

}  // namespace platform
