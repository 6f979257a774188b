// The teardown that runs on a close request, OK and Cancel: release the
// playback, then end the dialog, or only hide the window while an
// automation client holds the player.
#include "player/DesktopMediaControls.h"
#include "player/TavrixVideoPlayerDlg.h"

void CTavrixVideoPlayerDlg::ReleasePlayback()
{
    platform::SingleLock frameLock(m_frameLock);
    ReleaseAudioDevice();
    ReleaseVideoOutput();
    ClearFrameQueue();
    CloseMedia();
    KeepAwakeWhilePictureMoves();
    if (m_pMediaControls)
        m_pMediaControls->Withdraw();
}

bool CTavrixVideoPlayerDlg::HideWhileAttached()
{
    if (!m_pAutoProxy)
        return false;
    ShowWindow(false);
    return true;
}

void CTavrixVideoPlayerDlg::OnClose()
{
    ReleasePlayback();
    if (!HideWhileAttached())
        platform::Dialog::OnClose();  // raises Cancel
}

void CTavrixVideoPlayerDlg::OnOK()
{
    ReleasePlayback();
    if (!HideWhileAttached())
        platform::Dialog::OnOK();
}

void CTavrixVideoPlayerDlg::OnCancel()
{
    ReleasePlayback();
    if (!HideWhileAttached())
        platform::Dialog::OnCancel();
}
