// MPRIS 2's two interfaces on the service's object, as Qt's D-Bus adaptors:
// Qt answers Get, GetAll and Introspect from these declarations. The player
// cannot seek, go to another track, open a URI or change its rate or volume:
// those requests do nothing, as MPRIS asks of a player that cannot.
#pragma once

#include <QDBusAbstractAdaptor>
#include <QDBusObjectPath>
#include <QStringList>

#include "platform/MprisService.h"

namespace platform {

// Describes the application as a whole to the bus. Qt builds the interface from the meta-object
// data, so property names, types and slot signatures here are the bus contract, and renaming one
// breaks clients. No property has a WRITE accessor, so all are read-only.
class MprisRootAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2")
    Q_PROPERTY(bool CanQuit READ CanQuit)
    Q_PROPERTY(bool CanRaise READ CanRaise)
    Q_PROPERTY(bool HasTrackList READ HasTrackList)
    Q_PROPERTY(QString Identity READ Identity)
    Q_PROPERTY(QString DesktopEntry READ DesktopEntry)
    Q_PROPERTY(QStringList SupportedUriSchemes READ SupportedUriSchemes)
    Q_PROPERTY(QStringList SupportedMimeTypes READ SupportedMimeTypes)

public:
    // The service is the adaptor's QObject parent: Qt finds adaptors among an object's children,
    // and the parent deletes them with itself. The plain m_service pointer relies on that
    // lifetime.
    explicit MprisRootAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), m_service(service) {}

    // Read from the service's state on every query, so the adaptor has no copy to keep in step.
    bool CanQuit() const { return m_service->State().canQuit; }
    bool CanRaise() const { return true; }
    bool HasTrackList() const { return false; }
    QString Identity() const { return m_service->Identity(); }
    QString DesktopEntry() const { return m_service->DesktopEntry(); }
    QStringList SupportedUriSchemes() const { return {}; }
    QStringList SupportedMimeTypes() const { return {}; }

public slots:
    // A request names the player's method by member pointer and leaves the call to the service;
    // the adaptor never touches the player itself.
    void Raise() { m_service->Request(&MprisPlayer::Raise); }
    void Quit() { m_service->Request(&MprisPlayer::Quit); }

private:
    MprisService* m_service;
};

// The playback half, built the same way on the same service object. What varies is asked of the
// service at each read, while the abilities the player lacks are answered with constants.
class MprisPlayerAdaptor : public QDBusAbstractAdaptor {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.mpris.MediaPlayer2.Player")
    Q_PROPERTY(QString PlaybackStatus READ PlaybackStatus)
    Q_PROPERTY(double Rate READ Rate)
    Q_PROPERTY(QVariantMap Metadata READ Metadata)
    Q_PROPERTY(double Volume READ Volume)
    Q_PROPERTY(qlonglong Position READ Position)
    Q_PROPERTY(double MinimumRate READ Rate)
    Q_PROPERTY(double MaximumRate READ Rate)
    Q_PROPERTY(bool CanGoNext READ No)
    Q_PROPERTY(bool CanGoPrevious READ No)
    Q_PROPERTY(bool CanPlay READ CanPlay)
    Q_PROPERTY(bool CanPause READ CanPause)
    Q_PROPERTY(bool CanSeek READ No)
    Q_PROPERTY(bool CanControl READ CanControl)

public:
    explicit MprisPlayerAdaptor(MprisService* service) : QDBusAbstractAdaptor(service), m_service(service) {}

    QString PlaybackStatus() const { return m_service->PlaybackStatus(); }
    // Also answers MinimumRate and MaximumRate, so the permitted range is the single value 1.0.
    double Rate() const { return 1.0; }
    QVariantMap Metadata() const { return m_service->Metadata(); }
    double Volume() const { return 1.0; }
    qlonglong Position() const { return 0; }
    // One getter shared by CanGoNext, CanGoPrevious and CanSeek. To support one of them, give that
    // property its own getter and fill in the matching slot.
    bool No() const { return false; }
    bool CanPlay() const { return m_service->State().canPlay; }
    bool CanPause() const { return m_service->State().canPause; }
    // MPRIS has clients treat a player whose CanControl is false as refusing every control, so
    // CanPlay and CanPause count only while this is true.
    bool CanControl() const { return true; }

public slots:
    void Play() { m_service->Request(&MprisPlayer::Play); }
    void Pause() { m_service->Request(&MprisPlayer::Pause); }
    void PlayPause() { m_service->Request(&MprisPlayer::PlayPause); }
    void Stop() { m_service->Request(&MprisPlayer::Stop); }
    // The empty slots have to exist: without them Qt would answer the call with an unknown-method
    // error instead of an ordinary reply.
    void Next() {}
    void Previous() {}
    // The arguments keep their names for the introspection data.
    void Seek(qlonglong Offset) { Q_UNUSED(Offset) }
    void SetPosition(const QDBusObjectPath& TrackId, qlonglong Position)
    {
        Q_UNUSED(TrackId)
        Q_UNUSED(Position)
    }
    void OpenUri(const QString& Uri) { Q_UNUSED(Uri) }

signals:
    void Seeked(qlonglong Position);

private:
    MprisService* m_service;
};

}  // namespace platform
