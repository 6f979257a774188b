// The class object of the automation server on the session bus. Offered,
// it owns the well-known name (the ProgID) and answers CreateObject() on
// its path with the path of a new object below it. The class object is for
// single use: it makes one object. Then it gives up the well-known name, so
// that the next client's request starts another instance of the program, and
// it refuses every further CreateObject(), which can still reach it through
// the program's unique name. The object lives until the client that created
// it calls Release() on it or leaves the bus; a Release() from anyone else is
// refused. It tells the program's lifetime of every caller and carries out
// on the bus what the lifetime asks; when the program ends is decided there
// (ServerLifetime.h).
#pragma once

#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <QTimer>
#include <optional>

#include "platform/automation/AutomationObject.h"
#include "platform/automation/ServerLifetime.h"

namespace platform::automation {

class ClassObject : public QDBusVirtualObject, private ServerLifetime::Bus {
    Q_OBJECT

public:
    // Offers the class object on the server's connection: exports it, then
    // takes the well-known name, and tells lifetime so. The one object comes
    // from create. False when the export or the name failed.
    static bool Offer(ObjectCreator create, ServerLifetime& lifetime);
    // Withdraws the class object and frees its object if still held.
    static void Withdraw();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Binding {
        AutomationObject* object;
        QString creator;  // the unique bus name of the client that made it
    };

    ClassObject(const QDBusConnection& connection, ObjectCreator create, ServerLifetime& lifetime);
    ~ClassObject() override;

    // What the lifetime asks of the bus.
    void WatchCaller(const std::string& caller) override;
    void AskBehindTheQueue() override;
    void StartGracePeriod(std::chrono::milliseconds period) override;
    void StopWatching() override;
    void GiveUpName() override;

    void DropName();
    void CreateObject(const QDBusMessage& message, const QDBusConnection& connection);
    void Release(const QDBusMessage& message, const QDBusConnection& connection);
    void ReleaseObjectOf(const QString& client);
    void FreeObject();

    ObjectCreator m_create;
    ServerLifetime& m_lifetime;
    QDBusServiceWatcher m_clients;  // the creator of the object
    QDBusServiceWatcher m_callers;  // the callers the lifetime watches
    QTimer m_grace;
    std::optional<Binding> m_object;  // until released
    bool m_bUsed = false;             // its one object has been made
    bool m_bNameHeld = false;
};

}  // namespace platform::automation
