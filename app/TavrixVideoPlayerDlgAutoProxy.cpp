#include "app/TavrixVideoPlayerDlgAutoProxy.h"

#include <algorithm>
#include <vector>

#include "platform/Application.h"
#include "platform/automation/AutomationServer.h"
#include "player/TavrixVideoPlayerDlg.h"

namespace {

// Live objects, oldest first. The dialog holds one pointer; when a client
// made several objects, the newest attached one is the one it points at,
// and the others stand in when that one goes.
std::vector<CTavrixVideoPlayerDlgAutoProxy*>& LiveObjects()
{
    static std::vector<CTavrixVideoPlayerDlgAutoProxy*> objects;
    return objects;
}

}  // namespace

CTavrixVideoPlayerDlgAutoProxy* CTavrixVideoPlayerDlgAutoProxy::CreateObject()
{
    return new CTavrixVideoPlayerDlgAutoProxy;
}

CTavrixVideoPlayerDlgAutoProxy::CTavrixVideoPlayerDlgAutoProxy()
{
    AfxOleLockApp();
    LiveObjects().push_back(this);

    const CWinApp* app = AfxGetApp();
    auto* dialog = app ? qobject_cast<CTavrixVideoPlayerDlg*>(app->m_pMainWnd) : nullptr;
    if (!dialog)
        return;
    m_pDialog = dialog;
    dialog->m_pAutoProxy = this;
}

CTavrixVideoPlayerDlgAutoProxy::~CTavrixVideoPlayerDlgAutoProxy()
{
    auto& objects = LiveObjects();
    objects.erase(std::remove(objects.begin(), objects.end(), this), objects.end());

    if (m_pDialog && m_pDialog->m_pAutoProxy == this) {
        const auto standIn = std::find_if(objects.rbegin(), objects.rend(),
                                          [this](const auto* other) { return other->m_pDialog == m_pDialog; });
        m_pDialog->m_pAutoProxy = standIn != objects.rend() ? *standIn : nullptr;
    }
    AfxOleUnlockApp();
}
