// The player record: the one window of the player with every handle of the
// media pipeline and the video output, the transport flags, the two locks,
// the frame queue and the window's controls. Everything runs on its thread.
//
// Where to start: a click on a button arrives at OnButtonClicked
// (ButtonHandlers.cpp), which runs the command (TransportCommands.cpp) and,
// when it succeeded, sets the buttons to the command's row of ButtonTable.h;
// each tick of the four timers arrives at OnTimer (TickDispatch.cpp), which
// hands it to a pump (Pumps.cpp), the memory guard (MemoryGuard.cpp) or the
// render tick (RenderTick.cpp). Every outcome is reported through SetStatus.
// The members stand below under the file that defines them; the record's
// fields come last. The message handlers are public so that tests can drive
// a tick or a command exactly as Qt's events would.
#pragma once

#include <QIcon>
#include <QString>
#include <memory>
#include <optional>

extern "C" {
#include <libavutil/pixfmt.h>
}

#include "media/FrameQueue.h"
#include "media/PictureShape.h"
#include "platform/AlsaPlaybackDevice.h"
#include "platform/Control.h"
#include "platform/CriticalSection.h"
#include "platform/Dialog.h"
#include "platform/IdleInhibitor.h"
#include "player/ButtonTable.h"
#include "player/TavrixStatic.h"
#include "player/VideoSurface.h"

struct AVFormatContext;
struct AVStream;
struct AVCodecContext;
struct AVFrame;

class CTavrixVideoPlayerDlgAutoProxy;

namespace player {
class DesktopMediaControls;
}

namespace testsupport {
class PlayerProbe;
}

class CTavrixVideoPlayerDlg : public platform::Dialog {
    Q_OBJECT

public:
    // TavrixVideoPlayerDlg.cpp: the window's making, start and painting, the
    // reporting path, and the automation object's attachment.
    CTavrixVideoPlayerDlg();
    ~CTavrixVideoPlayerDlg() override;
    bool OnInitDialog() override;
    void DoDataExchange() override;
    void OnPaint() override;
    QIcon OnQueryDragIcon() const { return m_hIcon; }
    // The one reporting path: the status line, and the last result (below,
    // with the record's own virtual operations).
    void SetStatus(const char16_t* text, bool result);
    // The automation object attached to this window, or null. An object
    // attaches when it is made and detaches when it goes; detaching one that
    // is not the attached one changes nothing.
    void AttachAutoProxy(CTavrixVideoPlayerDlgAutoProxy* proxy) { m_pAutoProxy = proxy; }
    void DetachAutoProxy(CTavrixVideoPlayerDlgAutoProxy* proxy);
    CTavrixVideoPlayerDlgAutoProxy* AutoProxy() const { return m_pAutoProxy; }

protected:
    QWidget* CreateControlWidget(const platform::ControlTemplate& control, QWidget* parent) override;

public:
    // ButtonHandlers.cpp: the button handlers.
    void OnButtonClicked(int id) override;
    void OnBnClickedOpen();
    void OnBnClickedPlay();
    void OnBnClickedPause();
    void OnBnClickedResume();
    void OnBnClickedStop();
    void OnBnClickedExit();

private:
    void SetButtons(player::ButtonRow row);
    void RunCommand(void (CTavrixVideoPlayerDlg::*command)(), player::ButtonRow row);

public:
    // TransportCommands.cpp: the transport commands. None takes an argument;
    // outcomes travel through SetStatus and GetLastResult.
    virtual void SelectFile();
    virtual void Play();
    virtual void Pause();
    virtual void Resume();
    virtual void Stop();
    virtual void Exit();

    // TickDispatch.cpp: each timer's tick to its work.
    void OnTimer(unsigned id) override;

    // Pumps.cpp: the packet and frame pumps.
    virtual void ReadPacket();
    virtual void ReceiveFrame();

    // MemoryGuard.cpp: the memory guard.
    virtual void CheckMemory();

    // TavrixVideoPlayerDlg.cpp again: the last result. The record's own
    // virtual operations keep their order across these sections, from
    // SelectFile to this one.
    virtual bool GetLastResult();

    // RenderTick.cpp: the render tick.
    void RenderFrame();

private:
    // The render tick's drawing: the frame into the back buffer. False when
    // a frame that should be drawn could not be made into a texture.
    bool DrawIntoBackBuffer(player::BackBuffer& backBuffer, const AVFrame& frame);

public:
    // MediaCommands.cpp: media opening and closing.
    void OpenMedia();
    void CloseMedia();
    void ClearFrameQueue();
    // The decoder's pixel-format callback: planar 8-bit YUV 4:2:0 only.
    static AVPixelFormat SelectPixelFormat(AVCodecContext* context, const AVPixelFormat* formats);

    // VideoOutput.cpp: the video output and the audio device.
    void CreateVideoOutput();
    void OpenAudioDevice();
    void ReleaseVideoOutput();
    void ReleaseAudioDevice();

    // Teardown.cpp: the window's closing and the teardown.
    void OnOK() override;
    void OnCancel() override;
    void OnClose() override;

private:
    // Releases audio device, video surface, queued frames and media, under
    // the frame lock; every step leaves its fields null, so it may repeat.
    // Gives back what kept the desktop awake, and leaves the desktop's media
    // controls.
    void ReleasePlayback();
    // The teardown's last step: true when the window was only hidden.
    bool HideWhileAttached();

    // ScreenAwake.cpp: the desktop kept from going idle while a picture
    // moves, asked after every command, every render tick, each frame the
    // frame pump queues or the decoder's drain it sees, and the teardown.
    // inputDrained: the decoder is known to have handed out its last frame.
    void KeepAwakeWhilePictureMoves(bool inputDrained = false);
    // Whether a picture moves, where the record tells: no answer while it
    // waits for the decoder with nothing queued.
    std::optional<bool> PictureMoves(bool inputDrained) const;

    // Tests read and set the record through one probe.
    friend class testsupport::PlayerProbe;
    // The desktop's media controls read the record and click its buttons.
    friend class player::DesktopMediaControls;

    // The record, in declaration order.
    CTavrixVideoPlayerDlgAutoProxy* m_pAutoProxy = nullptr;
    QIcon m_hIcon;
    player::Device* m_pDevice = nullptr;
    player::DeviceContext* m_pDeviceContext = nullptr;
    player::SwapChain* m_pSwapChain = nullptr;
    player::RenderTargetView* m_pRenderTargetView = nullptr;
    std::unique_ptr<platform::AlsaPlaybackDevice> m_pDirectSound;  // the audio device, opened and never written
    QString m_strFilePath;
    AVFormatContext* m_pFormatContext = nullptr;
    bool m_bLastResult = true;
    int m_nVideoStreamIndex = 0;
    AVStream* m_pVideoStream = nullptr;
    AVCodecContext* m_pCodecContext = nullptr;
    media::Orientation m_streamOrientation;  // how the video stream is turned, read when it opens
    media::FrameQueue m_frameQueue;
    bool m_bReadingPacket = false;
    bool m_bPaused = true;
    bool m_bStopped = true;
    bool m_bLowMemory = false;
    platform::CriticalSection m_stateLock;
    platform::CriticalSection m_frameLock;
    platform::Edit m_editFilePath;
    TavrixStatic m_videoView;
    platform::Static m_staticStatus;
    platform::Button m_btnOpen;
    platform::Button m_btnPlay;
    platform::Button m_btnPause;
    platform::Button m_btnResume;
    platform::Button m_btnStop;
    platform::Button m_btnExit;
    platform::IdleInhibitor m_idleInhibitor;  // held while a picture moves
    // The player in the desktop's media controls, from OnInitDialog on.
    std::unique_ptr<player::DesktopMediaControls> m_pMediaControls;
};
