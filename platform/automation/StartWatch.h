// A program the bus started for a client, until the client is served: who
// has called it, and whether anybody still wants it. Clients call in many
// ways before they ask for an object (an introspection first, a ping, a
// property), so every caller counts. Nobody wants the program once
//  - it has been called, and every caller has left the bus, looked at only
//    after the bus has handed over what it queued for the start (so that a
//    queued call still counts);
//  - or the grace period has passed since the start, though a caller that
//    only looked may still be connected.
// A program that nobody has called yet waits for the grace period: a client
// may have it started by name (StartServiceByName, as dbus-python does) and
// call it only once it runs, or it may have left before the program was up,
// taking its queued call with it; the two look alike from here.
#pragma once

#include <QDBusConnection>
#include <QDBusServiceWatcher>
#include <QObject>
#include <QSet>
#include <QTimer>
#include <chrono>
#include <functional>

namespace platform::automation {

// D-Bus's default reply timeout: a client that has not asked by then is not
// waiting for an answer.
inline constexpr std::chrono::milliseconds kStartGracePeriod{25000};

class StartWatch : public QObject {
public:
    // nobodyWants is called once, when nobody wants the program any more.
    StartWatch(const QDBusConnection& connection, std::function<void()> nobodyWants);

    // Starts watching: the grace period runs from now, and the bus is asked
    // for an answer that comes after everything it queued for the start.
    void Begin();
    // Someone on the bus (its unique name) called the program.
    void Called(const QString& client);
    // The program has been served: nothing is watched any more.
    void End();

private:
    void Gone(const QString& client);
    void LookAgain();
    void Decide();

    QDBusConnection m_connection;
    std::function<void()> m_nobodyWants;
    QDBusServiceWatcher m_watcher;
    QTimer m_grace;
    QSet<QString> m_callers;  // still on the bus, as far as is known
    bool m_called = false;    // somebody has called
    bool m_watching = false;
    bool m_queueHandedOver = false;
};

}  // namespace platform::automation
