/*
 * Ties an automation object's life to the application's: construction takes the application lock
 * and then links the object with the player dialog, and destruction undoes both in reverse order.
 */
#include "app/TavrixVideoPlayerDlgAutoProxy.h"

#include "platform/Application.h"
#include "platform/automation/AutomationServer.h"
#include "player/TavrixVideoPlayerDlg.h"

CTavrixVideoPlayerDlgAutoProxy* CTavrixVideoPlayerDlgAutoProxy::CreateObject()
{
    return new CTavrixVideoPlayerDlgAutoProxy;
}

CTavrixVideoPlayerDlgAutoProxy::CTavrixVideoPlayerDlgAutoProxy()
{
    AfxOleLockApp();
    const CWinApp* app = AfxGetApp();
    // Null without a main window or when it is of another class; the object then stays unattached
    // but still holds its lock.
    auto* dialog = app ? qobject_cast<CTavrixVideoPlayerDlg*>(app->m_pMainWnd) : nullptr;
    if (!dialog)
        return;
    m_pDialog = dialog;
    dialog->AttachAutoProxy(this);
}

CTavrixVideoPlayerDlgAutoProxy::~CTavrixVideoPlayerDlgAutoProxy()
{
    if (m_pDialog)
        m_pDialog->DetachAutoProxy(this);
    AfxOleUnlockApp();
}
