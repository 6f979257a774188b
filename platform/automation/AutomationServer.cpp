#include "platform/automation/AutomationServer.h"

#include <QCoreApplication>

#include "platform/Application.h"
#include "platform/Dialog.h"
#include "platform/automation/ClassObject.h"

namespace {

const QString kConnectionName = QStringLiteral("tavrix-automation");

long g_nLockCount = 0;
bool g_bUserCtrl = true;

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

QDBusConnection AfxOleGetConnection() { return QDBusConnection(kConnectionName); }

void AfxOleLockApp() { ++g_nLockCount; }

void AfxOleUnlockApp()
{
    if (--g_nLockCount == 0)
        AfxOleOnReleaseAllObjects();
}

long AfxOleGetLockCount() { return g_nLockCount; }

void AfxOleSetUserCtrl(bool userCtrl) { g_bUserCtrl = userCtrl; }

bool AfxOleGetUserCtrl() { return g_bUserCtrl; }

void AfxOleOnReleaseAllObjects()
{
    if (AfxOleGetUserCtrl())
        return;
    AfxOleSetUserCtrl(true);  // runs once
    const CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd) {
        if (app->m_pMainWnd->IsWindowEnabled())
            app->m_pMainWnd->DestroyWindow();  // ends the modal run, and so the program
    } else {
        QCoreApplication::quit();
    }
}
