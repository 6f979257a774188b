// The player offered to the desktop's media controls and media keys
// (platform::MprisService, in MPRIS's words): each request goes through the
// handler of the button it stands for, exactly as a click, and only while
// that button is offered, so that the button table stays the one guard; a
// request no offered button stands for is ignored, as a disabled button
// ignores a click. A button is offered while it is enabled and its window
// takes input (not while the file chooser is open on it).
//
//   MPRIS            the player
//   Play             OnBnClickedPlay, or else OnBnClickedResume
//   Pause            OnBnClickedPause
//   PlayPause        OnBnClickedPause, or else OnBnClickedResume, or else OnBnClickedPlay
//   Stop             OnBnClickedStop
//   Quit             OnBnClickedExit
//   Raise            the window restored, shown and activated
//   CanPlay          Play, Resume or Pause offered (a file in hand that plays, is paused or may start)
//   CanPause         Pause or Resume offered (a file that plays or is paused)
//   CanQuit          Exit offered
//   PlaybackStatus   Playing while a file is open and neither paused nor stopped, Paused while one
//                    is open and paused, Stopped otherwise (before Play, after Stop or a failed Play)
//   Metadata         the chosen file, m_strFilePath
#pragma once

#include <QObject>
#include <initializer_list>

#include "platform/MprisService.h"

class CTavrixVideoPlayerDlg;

namespace platform {
class Button;
}

namespace player {

class DesktopMediaControls : public QObject, public platform::MprisPlayer {
    Q_OBJECT

public:
    // Offers the dialog's player on the session bus, where there is one.
    explicit DesktopMediaControls(CTavrixVideoPlayerDlg& dialog);
    ~DesktopMediaControls() override;

    // What the player offers or is may have changed: the desktop hears of it.
    void Changed() { m_service.Changed(); }
    // The player leaves the desktop's media controls for good.
    void Withdraw() { m_service.Withdraw(); }

    void Play() override;
    void Pause() override;
    void PlayPause() override;
    void Stop() override;
    void Quit() override;
    void Raise() override;
    platform::MprisState State() const override;

protected:
    // The file chooser disables and enables the window: what is offered changes.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Route {
        platform::Button CTavrixVideoPlayerDlg::*button;
        void (CTavrixVideoPlayerDlg::*handler)();
    };
    bool Offered(const platform::Button& button) const;
    // Clicks the first offered button of the routes, through its handler.
    void ClickFirstOffered(std::initializer_list<Route> routes);

    CTavrixVideoPlayerDlg& m_dialog;
    platform::MprisService m_service;
};

}  // namespace player
