// The automation object of the player: while a client holds one, the
// application stays alive and closing the player window only hides it.
// Its dispatch interface has no members.
#pragma once

#include <QPointer>

#include "platform/automation/AutomationObject.h"
#include "player/TavrixVideoPlayerDlg.h"

class CTavrixVideoPlayerDlgAutoProxy : public platform::automation::AutomationObject {
    Q_OBJECT

public:
    // The creator the class object runs for a client's request: a new
    // object, counted as live, and attached to the main window when that
    // is a player dialog.
    static CTavrixVideoPlayerDlgAutoProxy* CreateObject();

    // The player dialog this object is attached to, or null; not owned. It
    // turns null by itself when the dialog is destroyed first.
    QPointer<CTavrixVideoPlayerDlg> m_pDialog;

protected:
    CTavrixVideoPlayerDlgAutoProxy();
    // Detaches from the dialog and counts one live object fewer.
    ~CTavrixVideoPlayerDlgAutoProxy() override;
};
