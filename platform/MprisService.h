// A media player offered to the desktop through MPRIS 2, the freedesktop
// convention through which desktops' media controls, media keys and tools
// such as playerctl drive a player: the interfaces org.mpris.MediaPlayer2 and
// org.mpris.MediaPlayer2.Player on /org/mpris/MediaPlayer2, with
// org.freedesktop.DBus.Properties and its PropertiesChanged. The service has
// a session-bus connection of its own, under the name
// org.mpris.MediaPlayer2.<name>.instance<pid>, and speaks only MPRIS: what a
// request does, and what the player is and offers, its MprisPlayer says.
// Without a session bus there is no service, and nothing is reported.
#pragma once

#include <QObject>
#include <QString>
#include <QVariantMap>

namespace platform {

// What the player is and offers, in MPRIS's terms.
struct MprisState {
    enum class Status { Playing, Paused, Stopped };
    Status status = Status::Stopped;
    bool canPlay = false;
    bool canPause = false;
    bool canQuit = false;
    QString filePath;  // the chosen file, or empty before one is chosen

    bool operator==(const MprisState&) const = default;
};

// The player behind the service. A request runs once the event loop turns,
// after its caller has had its answer; the player ignores one it does not
// offer.
class MprisPlayer {
public:
    virtual void Play() = 0;
    virtual void Pause() = 0;
    virtual void PlayPause() = 0;
    virtual void Stop() = 0;
    virtual void Quit() = 0;
    virtual void Raise() = 0;
    virtual MprisState State() const = 0;

protected:
    ~MprisPlayer() = default;
};

class MprisService : public QObject {
    Q_OBJECT

public:
    // Offers player under org.mpris.MediaPlayer2.<name>.instance<pid>, as
    // identity (its name for people) with the desktop entry desktopEntry
    // (the entry's file name without ".desktop").
    MprisService(MprisPlayer& player, const QString& name, QString identity, QString desktopEntry);
    ~MprisService() override;

    // The player's state may have changed: once the event loop turns,
    // clients hear of every property that did.
    void Changed();
    // Gives the name up and leaves the bus; nothing more is heard or done.
    void Withdraw();

    // For the interfaces' adaptors.
    MprisState State() const { return m_player.State(); }
    QString Identity() const { return m_identity; }
    QString DesktopEntry() const { return m_desktopEntry; }
    QString PlaybackStatus() const;
    QVariantMap Metadata() const;
    // Runs the player's request once the event loop turns.
    void Request(void (MprisPlayer::*request)());

private:
    void Publish();
    void SendPropertiesChanged(const QString& interface, const QVariantMap& changed);

    MprisPlayer& m_player;
    const QString m_identity;
    const QString m_desktopEntry;
    const QString m_connectionName;
    bool m_published = false;
    bool m_publishPending = false;
    MprisState m_sent;  // what clients have heard
    // The track of the chosen file: a new one for each file.
    mutable QString m_trackFile;
    mutable unsigned m_trackNumber = 0;
};

}  // namespace platform
