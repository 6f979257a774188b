// The desktop asked on the session bus not to go idle: through the desktop
// portal (org.freedesktop.portal.Inhibit, flag "idle"), and where no portal
// answers, through org.freedesktop.ScreenSaver. Every call is asynchronous,
// so that a missing or slow service never holds the caller up, and a
// service's absence is no error. At most one inhibition is held at a time;
// one asked to go before its answer came goes as soon as the answer comes.
// The inhibitor has a bus connection of its own, and a service gives back
// what the connection held when it closes, however the program ends.
#pragma once

#include <QObject>
#include <QString>
#include <optional>

class QDBusMessage;

namespace platform {

class SessionIdleInhibitor : public QObject {
    Q_OBJECT

public:
    // appId names the application to org.freedesktop.ScreenSaver; reason is
    // what either service may show the user.
    SessionIdleInhibitor(QString appId, QString reason);
    // Gives back what is held and leaves the bus.
    ~SessionIdleInhibitor() override;

    // Asks for an inhibition on behalf of the window (the portal's handle of
    // it: "x11:" and its X window id in hex, or empty), unless one is held or
    // asked for.
    void Inhibit(const QString& window);
    // Gives the inhibition back, or has it given back once it is granted.
    void Uninhibit();

private:
    enum class Service { Portal, ScreenSaver };
    // What is held: the portal's request, or the screen saver's cookie.
    struct Held {
        Service service;
        QString request;
        uint cookie = 0;
    };

    bool Connected();
    void Ask(Service service);
    void Answered(Service service, const QDBusMessage& reply);
    void Release();

    const QString m_appId;
    const QString m_reason;
    const QString m_connectionName;
    bool m_triedToConnect = false;
    bool m_connected = false;
    QString m_window;
    bool m_wanted = false;  // the caller wants an inhibition now
    bool m_asking = false;  // an answer is awaited
    std::optional<Held> m_held;
};

}  // namespace platform
