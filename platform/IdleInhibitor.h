// Keeps the desktop from going idle (screen saver, blanking, dimming) while
// the program asks it to: the X screen saver suspended where Qt runs on X11,
// and an inhibition asked of the desktop on the session bus. Neither is
// needed: without an X server's extension or a desktop service the program
// runs on as before. What is held is given back on Uninhibit, when the
// inhibitor goes, and by the X server and the bus's services when the
// program's connections close.
#pragma once

#include <QPointer>
#include <QString>
#include <memory>

#include "platform/XScreenSaverSuspension.h"

class QWidget;

namespace platform {

class SessionIdleInhibitor;

class IdleInhibitor {
public:
    // window is the top-level window the inhibition is for; appId and
    // reason are what the desktop is told (SessionIdleInhibitor.h).
    IdleInhibitor(QWidget* window, QString appId, QString reason);
    ~IdleInhibitor();
    IdleInhibitor(const IdleInhibitor&) = delete;
    IdleInhibitor& operator=(const IdleInhibitor&) = delete;

    void Inhibit();
    void Uninhibit();
    // Whether the last call was Inhibit.
    bool IsInhibiting() const { return m_inhibiting; }

private:
    // The portal's handle of the window: "x11:" and its X window id in hex on
    // X11, empty elsewhere.
    QString PortalWindow() const;

    QPointer<QWidget> m_window;
    const QString m_appId;
    const QString m_reason;
    bool m_inhibiting = false;
    XScreenSaverSuspension m_screenSaver;
    std::unique_ptr<SessionIdleInhibitor> m_session;  // made at the first Inhibit
};

}  // namespace platform
