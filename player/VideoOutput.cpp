// The video surface and the audio device of the player window: created once
// while the window initialises, released by the teardown.
#include "player/TavrixVideoPlayerDlg.h"
#include "video/AudioDevice.h"
#include "video/VideoSurface.h"

void CTavrixVideoPlayerDlg::CreateVideoOutput()
{
    if (!video::CreateDeviceAndSwapChain(m_videoView.Widget(), &m_pSwapChain, &m_pDevice, &m_pDeviceContext))
        return;

    if (m_pSwapChain) {
        if (video::BackBuffer* backBuffer = m_pSwapChain->GetBuffer(0)) {
            if (m_pDevice)
                m_pRenderTargetView = m_pDevice->CreateRenderTargetView(backBuffer);
            backBuffer->Release();
        }
    }

    // Dark grey in the view before any file is opened.
    if (m_pDeviceContext && m_pRenderTargetView) {
        m_pDeviceContext->ClearRenderTargetView(m_pRenderTargetView, video::kClearColour);
        m_pSwapChain->Present(1, 0);
    }
}

void CTavrixVideoPlayerDlg::ReleaseVideoOutput()
{
    video::SafeRelease(m_pRenderTargetView);
    video::SafeRelease(m_pSwapChain);
    video::SafeRelease(m_pDeviceContext);
    video::SafeRelease(m_pDevice);
}

void CTavrixVideoPlayerDlg::OpenAudioDevice() { m_pDirectSound = video::AudioDevice::OpenDefault(); }

void CTavrixVideoPlayerDlg::ReleaseAudioDevice() { video::SafeRelease(m_pDirectSound); }
