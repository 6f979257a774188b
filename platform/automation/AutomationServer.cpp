#include "platform/automation/AutomationServer.h"

#include <QCoreApplication>
#include <QFile>

#include "platform/Application.h"
#include "platform/Dialog.h"
#include "platform/automation/ClassObject.h"
#include "platform/automation/LiveObjects.h"
#include "platform/automation/Registration.h"
#include "platform/automation/SessionBus.h"

namespace automation = platform::automation;

namespace {

// No client holds an object any more, or none came for one: the program
// ends unless the user is in control.
void NoObjectHeld()
{
    if (automation::UserInControl())
        return;
    automation::SetUserInControl(true);  // runs once
    const CWinApp* app = AfxGetApp();
    if (app && app->m_pMainWnd) {
        if (app->m_pMainWnd->IsWindowEnabled())
            app->m_pMainWnd->DestroyWindow();  // ends the modal run, and so the program
    } else {
        QCoreApplication::quit();
    }
}

}  // namespace

bool AfxOleInit() { return automation::ConnectToSessionBus(); }

void AfxOleTerm()
{
    automation::ClassObject::Withdraw();
    automation::DisconnectFromSessionBus();
}

void AfxOleLockApp() { automation::AddLiveObject(); }

void AfxOleUnlockApp()
{
    if (automation::RemoveLiveObject() == 0)
        NoObjectHeld();
}

void AfxOleSetUserCtrl(bool userCtrl) { automation::SetUserInControl(userCtrl); }

bool COleObjectFactory::RegisterAll(platform::automation::ObjectCreator create)
{
    return automation::ClassObject::Offer(std::move(create), &NoObjectHeld);
}

bool COleObjectFactory::UpdateRegistryAll(bool bRegister)
{
    if (!bRegister)
        return automation::RemoveActivationFile();
    return automation::WriteActivationFile(QFile::encodeName(QCoreApplication::applicationFilePath()));
}

bool AfxOleRegisterTypeLib() { return automation::WriteInterfaceFile(); }

bool AfxOleUnregisterTypeLib() { return automation::RemoveInterfaceFile(); }
