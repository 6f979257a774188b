// The video surface and the audio device of the player window: created once
// while the window initialises, released by the teardown.
#include "player/TavrixVideoPlayerDlg.h"

using player::SafeRelease;

void CTavrixVideoPlayerDlg::CreateVideoOutput()
{
    if (!player::CreateDeviceAndSwapChain(m_videoView.Widget(), &m_pSwapChain, &m_pDevice, &m_pDeviceContext))
        return;

    if (m_pSwapChain) {
        if (player::BackBuffer* backBuffer = m_pSwapChain->GetBuffer(0)) {
            if (m_pDevice)
                m_pRenderTargetView = m_pDevice->CreateRenderTargetView(backBuffer);
            backBuffer->Release();
        }
    }

    // Dark grey in the view before any file is opened.
    if (m_pDeviceContext && m_pRenderTargetView) {
        m_pDeviceContext->ClearRenderTargetView(m_pRenderTargetView, player::kClearColour);
        m_pSwapChain->Present();
    }
}

void CTavrixVideoPlayerDlg::ReleaseVideoOutput()
{
    SafeRelease(m_pRenderTargetView);
    SafeRelease(m_pSwapChain);
    SafeRelease(m_pDeviceContext);
    SafeRelease(m_pDevice);
}

void CTavrixVideoPlayerDlg::OpenAudioDevice() { m_pDirectSound = platform::AlsaPlaybackDevice::OpenDefault(); }

void CTavrixVideoPlayerDlg::ReleaseAudioDevice() { m_pDirectSound.reset(); }
