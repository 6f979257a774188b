// The automation object of the player: while a client holds one, the
// application stays alive and closing the player window only hides it.
// Its dispatch interface has no members.
#pragma once

#include <QObject>

class CTavrixVideoPlayerDlg;

class CTavrixVideoPlayerDlgAutoProxy : public QObject {
    Q_OBJECT

public:
    // The creator the class object runs for a client's request: a new
    // object, counted as live, and attached to the main window when that
    // is a player dialog.
    static CTavrixVideoPlayerDlgAutoProxy* CreateObject();

    // The last reference has gone: the object deletes itself.
    virtual void OnFinalRelease();

    // The player dialog this object is attached to, or null; not owned. The
    // dialog clears it when it is destroyed first.
    CTavrixVideoPlayerDlg* m_pDialog = nullptr;

protected:
    CTavrixVideoPlayerDlgAutoProxy();
    // Detaches from the dialog and counts one live object fewer.
    ~CTavrixVideoPlayerDlgAutoProxy() override;
};
