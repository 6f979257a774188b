// The one way tests reach the player record: a reference to each of its
// fields, under the field's own name, bound to one player.
#pragma once

#include "player/TavrixVideoPlayerDlg.h"

namespace testsupport {

// Gives tests read and write access to the player's own fields by holding references instead of
// copies: a write here changes the player, and a later read sees what the player has done since. A
// probe must not outlive its player, which is why PlayerFixture resets the probe before the
// dialog.
class PlayerProbe {
public:
    // Binding reads no values, so a probe can be made before the window is created, as
    // PlayerFixture does, or as a temporary for one access, as RunPlayerWindow does.
    explicit PlayerProbe(CTavrixVideoPlayerDlg& record)
        : m_pAutoProxy(record.m_pAutoProxy),
          m_hIcon(record.m_hIcon),
          m_pDevice(record.m_pDevice),
          m_pDeviceContext(record.m_pDeviceContext),
          m_pSwapChain(record.m_pSwapChain),
          m_pRenderTargetView(record.m_pRenderTargetView),
          m_pDirectSound(record.m_pDirectSound),
          m_strFilePath(record.m_strFilePath),
          m_pFormatContext(record.m_pFormatContext),
          m_bLastResult(record.m_bLastResult),
          m_nVideoStreamIndex(record.m_nVideoStreamIndex),
          m_pVideoStream(record.m_pVideoStream),
          m_pCodecContext(record.m_pCodecContext),
          m_streamOrientation(record.m_streamOrientation),
          m_frameQueue(record.m_frameQueue),
          m_bReadingPacket(record.m_bReadingPacket),
          m_bPaused(record.m_bPaused),
          m_bStopped(record.m_bStopped),
          m_bLowMemory(record.m_bLowMemory),
          m_stateLock(record.m_stateLock),
          m_frameLock(record.m_frameLock),
          m_editFilePath(record.m_editFilePath),
          m_videoView(record.m_videoView),
          m_staticStatus(record.m_staticStatus),
          m_btnOpen(record.m_btnOpen),
          m_btnPlay(record.m_btnPlay),
          m_btnPause(record.m_btnPause),
          m_btnResume(record.m_btnResume),
          m_btnStop(record.m_btnStop),
          m_btnExit(record.m_btnExit),
          m_idleInhibitor(record.m_idleInhibitor),
          m_pMediaControls(record.m_pMediaControls)
    {
    }
    // References cannot be bound anew, so a probe stays with the player it was built for.
    PlayerProbe(const PlayerProbe&) = delete;
    PlayerProbe& operator=(const PlayerProbe&) = delete;

    CTavrixVideoPlayerDlgAutoProxy*& m_pAutoProxy;
    QIcon& m_hIcon;
    // A reference to the pointer itself: assigning here replaces the player's pointer, and a read
    // after the player changes it gives the new value.
    player::Device*& m_pDevice;
    player::DeviceContext*& m_pDeviceContext;
    player::SwapChain*& m_pSwapChain;
    player::RenderTargetView*& m_pRenderTargetView;
    // Ownership stays with the player; moving from this reference would leave the player holding
    // null.
    std::unique_ptr<platform::AlsaPlaybackDevice>& m_pDirectSound;
    QString& m_strFilePath;
    AVFormatContext*& m_pFormatContext;
    bool& m_bLastResult;
    int& m_nVideoStreamIndex;
    AVStream*& m_pVideoStream;
    AVCodecContext*& m_pCodecContext;
    media::Orientation& m_streamOrientation;
    // PlayerFixture::PumpUntilDrained compares this queue's size around each turn and stops after
    // 64 turns in a row without a change.
    media::FrameQueue& m_frameQueue;
    bool& m_bReadingPacket;
    bool& m_bPaused;
    bool& m_bStopped;
    bool& m_bLowMemory;
    // The player's own lock objects, so taking one here contends with player code that takes the
    // same one.
    platform::CriticalSection& m_stateLock;
    platform::CriticalSection& m_frameLock;
    platform::Edit& m_editFilePath;
    TavrixStatic& m_videoView;
    platform::Static& m_staticStatus;
    platform::Button& m_btnOpen;
    platform::Button& m_btnPlay;
    platform::Button& m_btnPause;
    platform::Button& m_btnResume;
    platform::Button& m_btnStop;
    platform::Button& m_btnExit;
    platform::IdleInhibitor& m_idleInhibitor;
    std::unique_ptr<player::DesktopMediaControls>& m_pMediaControls;
};

}  // namespace testsupport
