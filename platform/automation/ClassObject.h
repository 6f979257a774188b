// The class object of the automation server on the session bus. Offered,
// it owns the well-known name (the ProgID) and answers CreateObject() on
// its path with the path of a new object below it. The class object is for
// single use: it makes one object. Then it gives up the well-known name, so
// that the next client's request starts another instance of the program, and
// it refuses every further CreateObject(), which can still reach it through
// the program's unique name. The object lives until the client that created
// it calls Release() on it or leaves the bus; a Release() from anyone else is
// refused. In a program the bus started, the class object watches who calls
// until its object is made (StartWatch); when nobody wants the program any
// more, it gives the name up and says that nobody wants an object.
#pragma once

#include <QDBusServiceWatcher>
#include <QDBusVirtualObject>
#include <functional>
#include <optional>

#include "platform/automation/AutomationObject.h"
#include "platform/automation/StartWatch.h"

namespace platform::automation {

class ClassObject : public QDBusVirtualObject {
    Q_OBJECT

public:
    // Offers the class object on the server's connection: exports it, then
    // takes the well-known name. The one object comes from create. In a
    // program the bus started, unwanted is called once it is clear that no
    // client wants an object. False when the export or the name failed.
    static bool Offer(ObjectCreator create, std::function<void()> unwanted);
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

    ClassObject(const QDBusConnection& connection, ObjectCreator create, std::function<void()> unwanted);
    ~ClassObject() override;

    // In a program the bus started, before its object is made: nobody wants it.
    void NobodyWants();
    void GiveUpName(const QDBusConnection& connection);
    void CreateObject(const QDBusMessage& message, const QDBusConnection& connection);
    void Release(const QDBusMessage& message, const QDBusConnection& connection);
    void ReleaseObjectOf(const QString& client);
    void FreeObject();

    ObjectCreator m_create;
    std::function<void()> m_unwanted;
    QDBusServiceWatcher m_clients;
    std::optional<Binding> m_object;  // until released
    bool m_bUsed = false;             // its one object has been made
    bool m_bNameHeld = false;
    StartWatch m_startWatch;
};

}  // namespace platform::automation
