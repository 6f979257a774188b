#include "platform/automation/AutomationServer.h"

#include <QCoreApplication>

#include "platform/Application.h"
#include "platform/Dialog.h"
#include "platform/automation/ClassObject.h"

namespace {

const QString kConnectionName = QStringLiteral("tavrix-automation");

long g_liveObjects = 0;
bool g_userInControl = true;

// The last live object is gone.
void LastObjectReleased()
{
    if (g_userInControl)
        return;
    g_userInControl = true;  // runs once
    const CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd) {
        if (app->m_pMainWnd->IsWindowEnabled())
            app->m_pMainWnd->DestroyWindow();  // ends the modal run, and so the program
    } else {
        QCoreApplication::quit();
    }
}

}  // namespace

bool AfxOleInit()
{
    // The address is read on every start, not once per process as the bus
    // library does, so that a process that starts the server again follows
    // the environment it has then.
    const QString address = qEnvironmentVariable("DBUS_SESSION_BUS_ADDRESS");
    const QDBusConnection connection = address.isEmpty()
                                           ? QDBusConnection::connectToBus(QDBusConnection::SessionBus, kConnectionName)
                                           : QDBusConnection::connectToBus(address, kConnectionName);
    if (connection.isConnected())
        return true;
    QDBusConnection::disconnectFromBus(kConnectionName);
    return false;
}

void AfxOleTerm()
{
    COleObjectFactory::RevokeAll();
    QDBusConnection::disconnectFromBus(kConnectionName);
}

void AfxOleLockApp() { ++g_liveObjects; }

void AfxOleUnlockApp()
{
    if (--g_liveObjects == 0)
        LastObjectReleased();
}

void AfxOleSetUserCtrl(bool userCtrl) { g_userInControl = userCtrl; }

namespace platform::automation {

QDBusConnection Connection() { return QDBusConnection(kConnectionName); }

long LiveObjectCount() { return g_liveObjects; }

bool UserInControl() { return g_userInControl; }

}  // namespace platform::automation
