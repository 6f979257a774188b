// The six button handlers: run the command, and only when it succeeded set
// the six buttons to that command's row of the button table.
#include <QAbstractButton>

#include "player/TavrixVideoPlayerDlg.h"

void CTavrixVideoPlayerDlg::SetButtons(ButtonRow row)
{
    const ButtonStates states = ButtonStatesAfter(row);
    platform::Button* const buttons[] = {&m_btnOpen, &m_btnPlay, &m_btnPause, &m_btnResume, &m_btnStop, &m_btnExit};
    for (size_t i = 0; i < states.size(); ++i)
        buttons[i]->EnableWindow(states[i]);
}

void CTavrixVideoPlayerDlg::ConnectButtons()
{
    const std::pair<platform::Button*, void (CTavrixVideoPlayerDlg::*)()> bindings[] = {
        {&m_btnOpen, &CTavrixVideoPlayerDlg::OnBnClickedOpen},
        {&m_btnPlay, &CTavrixVideoPlayerDlg::OnBnClickedPlay},
        {&m_btnPause, &CTavrixVideoPlayerDlg::OnBnClickedPause},
        {&m_btnResume, &CTavrixVideoPlayerDlg::OnBnClickedResume},
        {&m_btnStop, &CTavrixVideoPlayerDlg::OnBnClickedStop},
        {&m_btnExit, &CTavrixVideoPlayerDlg::OnBnClickedExit},
    };
    for (const auto& [button, handler] : bindings) {
        if (auto* widget = qobject_cast<QAbstractButton*>(button->Widget()))
            connect(widget, &QAbstractButton::clicked, this, handler);
    }
}

void CTavrixVideoPlayerDlg::RunCommand(void (CTavrixVideoPlayerDlg::*command)(), ButtonRow row)
{
    (this->*command)();  // a virtual call, like the command's own button
    if (GetLastResult())
        SetButtons(row);
}

void CTavrixVideoPlayerDlg::OnBnClickedOpen() { RunCommand(&CTavrixVideoPlayerDlg::SelectFile, ButtonRow::SelectFile); }
void CTavrixVideoPlayerDlg::OnBnClickedPlay() { RunCommand(&CTavrixVideoPlayerDlg::Play, ButtonRow::Play); }
void CTavrixVideoPlayerDlg::OnBnClickedPause() { RunCommand(&CTavrixVideoPlayerDlg::Pause, ButtonRow::Pause); }
void CTavrixVideoPlayerDlg::OnBnClickedResume() { RunCommand(&CTavrixVideoPlayerDlg::Resume, ButtonRow::Resume); }
void CTavrixVideoPlayerDlg::OnBnClickedStop() { RunCommand(&CTavrixVideoPlayerDlg::Stop, ButtonRow::Stop); }
void CTavrixVideoPlayerDlg::OnBnClickedExit() { RunCommand(&CTavrixVideoPlayerDlg::Exit, ButtonRow::Exit); }
