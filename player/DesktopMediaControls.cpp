/*
 * Turns requests from the desktop into button clicks and reads the dialog's fields back as the
 * state the desktop shows. A request names its buttons in order of preference, and the first one
 * offered has its handler run, so the command, the new button row and the change notice follow as
 * after a click. State is computed afresh from the dialog on each call; nothing is cached here.
 */
#include "player/DesktopMediaControls.h"

#include <QEvent>

#include "player/TavrixVideoPlayerDlg.h"
#include "res/AppId.h"
#include "res/PlayerDialogTemplate.h"

namespace player {
namespace {

using Dlg = CTavrixVideoPlayerDlg;

}  // namespace

DesktopMediaControls::DesktopMediaControls(CTavrixVideoPlayerDlg& dialog)
    : m_dialog(dialog),
      m_service(*this, QStringLiteral("TavrixVideoPlayer"), QString::fromUtf8(res::PlayerDialogTemplate().caption),
                QString::fromUtf16(res::kAppId))
{
    dialog.installEventFilter(this);
}

DesktopMediaControls::~DesktopMediaControls() { m_dialog.removeEventFilter(this); }

bool DesktopMediaControls::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == &m_dialog && event->type() == QEvent::EnabledChange)
        Changed();
    // False passes the event on, so the dialog still handles its own enabling and disabling.
    return false;
}

bool DesktopMediaControls::Offered(const platform::Button& button) const
{
    return m_dialog.IsWindowEnabled() && button.IsWindowEnabled();
}

void DesktopMediaControls::ClickFirstOffered(std::initializer_list<Route> routes)
{
    for (const Route& route : routes) {
        if (Offered(m_dialog.*route.button)) {
            (m_dialog.*route.handler)();
            // One request makes one click. The handler changes the buttons, so going on would test
            // the new row: PlayPause would pause, find Resume now enabled and resume at once.
            return;
        }
    }
}

void DesktopMediaControls::Play()
{
    ClickFirstOffered({{&Dlg::m_btnPlay, &Dlg::OnBnClickedPlay}, {&Dlg::m_btnResume, &Dlg::OnBnClickedResume}});
}

void DesktopMediaControls::Pause() { ClickFirstOffered({{&Dlg::m_btnPause, &Dlg::OnBnClickedPause}}); }

void DesktopMediaControls::PlayPause()
{
    ClickFirstOffered({{&Dlg::m_btnPause, &Dlg::OnBnClickedPause},
                       {&Dlg::m_btnResume, &Dlg::OnBnClickedResume},
                       {&Dlg::m_btnPlay, &Dlg::OnBnClickedPlay}});
}

void DesktopMediaControls::Stop() { ClickFirstOffered({{&Dlg::m_btnStop, &Dlg::OnBnClickedStop}}); }

void DesktopMediaControls::Quit() { ClickFirstOffered({{&Dlg::m_btnExit, &Dlg::OnBnClickedExit}}); }

// No button stands for this, so it works even while the dialog is disabled.
void DesktopMediaControls::Raise() { m_dialog.SetForegroundWindow(); }

platform::MprisState DesktopMediaControls::State() const
{
    using Status = platform::MprisState::Status;
    platform::MprisState state;
    // The flags alone do not prove that a file is open, so the codec context is tested too.
    if (m_dialog.m_pCodecContext && !m_dialog.m_bStopped)
        state.status = m_dialog.m_bPaused ? Status::Paused : Status::Playing;
    // MPRIS's CanPlay and CanPause belong to the file in hand, not to
    // whether it plays now: Play while playing, like Pause while paused, is
    // answered by doing nothing (and clients ask PlayPause only of a player
    // that can do both).
    const bool pause = Offered(m_dialog.m_btnPause);
    const bool resume = Offered(m_dialog.m_btnResume);
    // After SelectFile only Play is enabled, giving canPlay without canPause; after Play the
    // enabled Pause button gives both.
    state.canPlay = Offered(m_dialog.m_btnPlay) || resume || pause;
    state.canPause = pause || resume;
    state.canQuit = Offered(m_dialog.m_btnExit);
    state.filePath = m_dialog.m_strFilePath;
    return state;
}

}  // namespace player
