/*
 * Forwards the start-up's calls to the class object, the registration files and one ServerLifetime
 * shared by the whole process. AfxOleInit has to come before RegisterAll, which hands that
 * lifetime to the class object and offers it on the connection opened there. AfxOleTerm takes both
 * down again.
 */
#include "platform/automation/AutomationServer.h"

#include <QCoreApplication>
#include <QFile>

#include "platform/Application.h"
#include "platform/Dialog.h"
#include "platform/automation/ClassObject.h"
#include "platform/automation/Registration.h"
#include "platform/automation/SessionBus.h"

namespace automation = platform::automation;

namespace {

// The end as the framework makes it: the main window is destroyed, which
// ends its modal run and so the program, unless a dialog of the person's
// disables it; without a main window the application quits.
bool EndProgram()
{
    const CWinApp* app = AfxGetApp();
    if (!app || !app->m_pMainWnd) {
        QCoreApplication::quit();
        return true;
    }
    if (!app->m_pMainWnd->IsWindowEnabled())
        return false;
    app->m_pMainWnd->DestroyWindow();
    return true;
}

automation::ServerLifetime& Lifetime()
{
    static automation::ServerLifetime lifetime(&EndProgram);
    return lifetime;
}

}  // namespace

bool AfxOleInit()
{
    // Assigned in place, so references from Lifetime() and TheLifetime() remain valid and see the
    // fresh state.
    Lifetime() = automation::ServerLifetime(&EndProgram);
    return automation::ConnectToSessionBus();
}

void AfxOleTerm()
{
    // The lifetime was given the class object by reference when it was offered, so it is told
    // before that object is deleted. The connection closes last, because the class object's
    // destructor still unregisters its path and name on it.
    Lifetime().Withdrawn();
    automation::ClassObject::Withdraw();
    automation::DisconnectFromSessionBus();
}

void AfxOleLockApp() { Lifetime().ObjectMade(); }

void AfxOleUnlockApp() { Lifetime().ObjectFreed(); }

void AfxOleSetUserCtrl(bool userCtrl) { Lifetime().SetUserInControl(userCtrl); }

bool COleObjectFactory::RegisterAll(platform::automation::ObjectCreator create)
{
    return automation::ClassObject::Offer(std::move(create), Lifetime());
}

bool COleObjectFactory::UpdateRegistryAll(bool bRegister)
{
    if (!bRegister)
        return automation::RemoveActivationFile();
    // encodeName gives the path as the bytes the file system uses.
    return automation::WriteActivationFile(QFile::encodeName(QCoreApplication::applicationFilePath()));
}

bool AfxOleRegisterTypeLib() { return automation::WriteInterfaceFile(); }

bool AfxOleUnregisterTypeLib() { return automation::RemoveInterfaceFile(); }

void automation::PersonUsedTheWindow() { Lifetime().PersonUsedWindow(); }

const automation::ServerLifetime& automation::TheLifetime() { return Lifetime(); }
