// The transport commands: Open (SelectFile), Play, Pause, Resume, Stop, Exit.
#include "platform/FileChooser.h"
#include "player/TavrixVideoPlayerDlg.h"

void CTavrixVideoPlayerDlg::SelectFile()
{
    platform::SingleLock stateLock(m_stateLock);
    platform::FileChooser chooser(this);
    if (chooser.DoModal() == platform::IDOK) {
        m_strFilePath = chooser.GetPathName();
        m_editFilePath.SetWindowText(m_strFilePath);
        m_bPaused = true;
        m_bStopped = true;
        SetStatus(u"Selected.\n", true);
    } else {
        // No choice: everything stays, only the handler must leave the buttons.
        m_bLastResult = false;
    }
}

void CTavrixVideoPlayerDlg::Play()
{
    platform::SingleLock stateLock(m_stateLock);
    // Cleared before opening: a file that fails to open leaves the player
    // "not stopped" with no decoder, and the pumps rest on the missing handles.
    m_bStopped = false;
    OpenMedia();
}

void CTavrixVideoPlayerDlg::Pause()
{
    platform::SingleLock stateLock(m_stateLock);
    m_bPaused = true;
    SetStatus(u"Paused.\n", true);
}

void CTavrixVideoPlayerDlg::Resume()
{
    platform::SingleLock stateLock(m_stateLock);
    m_bPaused = false;
    SetStatus(u"Resumed.\n", true);
}

void CTavrixVideoPlayerDlg::Stop()
{
    platform::SingleLock stateLock(m_stateLock);
    m_bStopped = true;
    platform::SingleLock frameLock(m_frameLock);
    ClearFrameQueue();
    CloseMedia();
    // The pause flag is left as it was, and the report is spelt as the player
    // has always spelt it.
    SetStatus(u"Stoped.\n", true);
}

void CTavrixVideoPlayerDlg::Exit()
{
    Stop();
    OnOK();
}
