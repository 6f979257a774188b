// The six button handlers: run the command, and only when it succeeded set
// the six buttons to that command's row of the button table. Each is a
// person's use of the window, which a program the bus started is told of.
#include "platform/automation/AutomationServer.h"
#include "player/DesktopMediaControls.h"
#include "player/TavrixVideoPlayerDlg.h"
#include "res/Resource.h"

using player::ButtonRow;
using player::ButtonStates;

void CTavrixVideoPlayerDlg::SetButtons(ButtonRow row)
{
    const ButtonStates states = ButtonStatesAfter(row);
    platform::Button* const buttons[] = {&m_btnOpen, &m_btnPlay, &m_btnPause, &m_btnResume, &m_btnStop, &m_btnExit};
    for (size_t i = 0; i < states.size(); ++i)
        buttons[i]->EnableWindow(states[i]);
}

void CTavrixVideoPlayerDlg::OnButtonClicked(int id)
{
    switch (id) {
    case IDC_BUTTON_OPEN: OnBnClickedOpen(); break;
    case IDC_BUTTON_PLAY: OnBnClickedPlay(); break;
    case IDC_BUTTON_PAUSE: OnBnClickedPause(); break;
    case IDC_BUTTON_RESUME: OnBnClickedResume(); break;
    case IDC_BUTTON_STOP: OnBnClickedStop(); break;
    case IDC_BUTTON_EXIT: OnBnClickedExit(); break;
    default: break;
    }
}

void CTavrixVideoPlayerDlg::RunCommand(void (CTavrixVideoPlayerDlg::*command)(), ButtonRow row)
{
    platform::automation::PersonUsedTheWindow();
    (this->*command)();  // a virtual call, like the command's own button
    if (GetLastResult())
        SetButtons(row);
    KeepAwakeWhilePictureMoves();
    if (m_pMediaControls)
        m_pMediaControls->Changed();
}

void CTavrixVideoPlayerDlg::OnBnClickedOpen() { RunCommand(&CTavrixVideoPlayerDlg::SelectFile, ButtonRow::SelectFile); }
void CTavrixVideoPlayerDlg::OnBnClickedPlay() { RunCommand(&CTavrixVideoPlayerDlg::Play, ButtonRow::Play); }
void CTavrixVideoPlayerDlg::OnBnClickedPause() { RunCommand(&CTavrixVideoPlayerDlg::Pause, ButtonRow::Pause); }
void CTavrixVideoPlayerDlg::OnBnClickedResume() { RunCommand(&CTavrixVideoPlayerDlg::Resume, ButtonRow::Resume); }
void CTavrixVideoPlayerDlg::OnBnClickedStop() { RunCommand(&CTavrixVideoPlayerDlg::Stop, ButtonRow::Stop); }
void CTavrixVideoPlayerDlg::OnBnClickedExit() { RunCommand(&CTavrixVideoPlayerDlg::Exit, ButtonRow::Exit); }
