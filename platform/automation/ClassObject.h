// The class object of the automation server on the session bus. Offered,
// it owns the well-known name (the ProgID) and answers CreateObject() on
// its path with the path of a new object below it. An object lives until
// the client that created it calls Release() on it or leaves the bus; a
// Release() from anyone else is refused. The class object is for single
// use: after the first object it gives up the well-known name, so that the
// next client's request starts another instance of the program, and it
// refuses every further CreateObject(), which can still reach it through the
// program's unique name.
#pragma once

#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <map>

#include "platform/automation/AutomationObject.h"

class COleObjectFactory : public QDBusVirtualObject {
    Q_OBJECT

public:
    // Offers the class object on the connection of AfxOleInit: exports it,
    // then takes the well-known name. Each client's request gets a new
    // object from create. False when either failed.
    static bool RegisterAll(automation::ObjectCreator create);
    // Withdraws the class object and frees every object still held, without
    // the release-all step (the program is ending).
    static void RevokeAll();
    // Writes (true) or removes (false) the class registration, the bus's
    // activation file for the well-known name.
    static bool UpdateRegistryAll(bool bRegister);

    QString introspect(const QString& path) const override;
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;

private:
    struct Binding {
        automation::AutomationObject* object;
        QString creator;  // the unique bus name of the client that made it
    };

    COleObjectFactory(const QDBusConnection& connection, automation::ObjectCreator create);
    ~COleObjectFactory() override;

    void CreateObject(const QDBusMessage& message, const QDBusConnection& connection);
    void Release(const QDBusMessage& message, const QDBusConnection& connection);
    void ReleaseObjectsOf(const QString& client);
    void FreeObject(const QString& path);

    automation::ObjectCreator m_create;
    QDBusServiceWatcher m_clients;
    std::map<QString, Binding> m_objects;  // by object path
    unsigned m_nNextObject = 1;
    bool m_bUsed = false;  // its one object has been made
    bool m_bNameHeld = false;
};
