#include "app/TavrixVideoPlayer.h"

#include "app/TavrixVideoPlayerDlgAutoProxy.h"
#include "platform/CommandLineInfo.h"
#include "platform/automation/AutomationServer.h"
#include "player/TavrixVideoPlayerDlg.h"
#include "res/AppId.h"
#include "res/Strings.h"

CTavrixVideoPlayerApp::CTavrixVideoPlayerApp() { SetAppID(QString::fromUtf16(res::kAppId)); }

bool CTavrixVideoPlayerApp::InitInstance()
{
    CWinApp::InitInstance();

    // The automation layer needs the session bus before anything else.
    if (!AfxOleInit()) {
        AfxMessageBox(QString::fromUtf16(res::kOleInitFailed));
        return false;
    }

    SetRegistryKey(QStringLiteral("Tavrix Group"));

    CCommandLineInfo cmdInfo;
    ParseCommandLine(cmdInfo);

    // An automation start offers the class object and leaves the
    // registration alone; Unregister removes it and ends; every other start
    // rewrites it, and Register ends there. Failures are ignored: the
    // window runs as usual, and a client learns of them from the bus.
    if (cmdInfo.m_bRunEmbedded || cmdInfo.m_bRunAutomated) {
        AfxOleSetUserCtrl(false);
        COleObjectFactory::RegisterAll(&CTavrixVideoPlayerDlgAutoProxy::CreateObject);
    } else if (cmdInfo.m_nShellCommand == ShellCommand::AppUnregister) {
        COleObjectFactory::UpdateRegistryAll(false);
        AfxOleUnregisterTypeLib();
        return false;
    } else {
        COleObjectFactory::UpdateRegistryAll(true);
        AfxOleRegisterTypeLib();
        if (cmdInfo.m_nShellCommand == ShellCommand::AppRegister)
            return false;
    }

    CTavrixVideoPlayerDlg dlg;
    m_pMainWnd = &dlg;
    dlg.DoModal();  // the result does not matter
    m_pMainWnd = nullptr;
    return false;
}

int CTavrixVideoPlayerApp::ExitInstance()
{
    AfxOleTerm();
    return CWinApp::ExitInstance();
}
