// The class object of the automation server on the session bus. Offered,
// it owns the well-known name (the ProgID) and answers CreateObject() on
// its path with the path of a new object below it. The class object is for
// single use: it makes one object. Then it gives up the well-known name, so
// that the next client's request starts another instance of the program, and
// it refuses every further CreateObject(), which can still reach it through
// the program's unique name. The object lives until the client that created
// it calls Release() on it or leaves the bus; a Release() from anyone else is
// refused.
#pragma once

#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <optional>

#include "platform/automation/AutomationObject.h"

namespace platform::automation {

class ClassObject : public QDBusVirtualObject {
    Q_OBJECT

public:
    // Offers the class object on the server's connection: exports it, then
    // takes the well-known name. The one object comes from create. False
    // when either failed.
    static bool Offer(ObjectCreator create);
    // Withdraws the class object and frees its object if still held, without
    // ending the program once more (it is ending).
    static void Withdraw();

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Binding {
        AutomationObject* object;
        QString creator;  // the unique bus name of the client that made it
    };

    ClassObject(const QDBusConnection& connection, ObjectCreator create);
    ~ClassObject() override;

    void CreateObject(const QDBusMessage& message, const QDBusConnection& connection);
    void Release(const QDBusMessage& message, const QDBusConnection& connection);
    void ReleaseObjectOf(const QString& client);
    void FreeObject();

    ObjectCreator m_create;
    QDBusServiceWatcher m_clients;
    std::optional<Binding> m_object;  // until released
    bool m_bUsed = false;             // its one object has been made
    bool m_bNameHeld = false;
};

}  // namespace platform::automation
