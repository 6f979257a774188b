// The render tick: shows the oldest queued frame in the video view and drops
// it. One frame per call, whatever the stream's rate says.
#include <algorithm>

extern "C" {
#include <libavutil/frame.h>
}

#include "player/TavrixVideoPlayerDlg.h"
#include "video/PictureTexture.h"
#include "video/VideoSurface.h"

namespace {

uint32_t FrameSize(int size)
{
    return static_cast<uint32_t>(std::max(size, 0));
}

// Draws the frame into the back buffer. False when a frame that should have
// been drawn could not be turned into a texture; a frame in the skipped
// format, or a texture of another size than the back buffer, is no failure.
bool DrawFrame(video::Device& device, video::DeviceContext& context, video::BackBuffer& backBuffer,
               const AVFrame& frame)
{
    if (frame.format == AV_PIX_FMT_GRAY9BE)
        return true;
    // Full-range 4:2:0 has the same planes; the converter makes no range
    // adjustment for either.
    const bool yuv420 = frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P;
    if (!yuv420 || !frame.data[0] || !frame.data[1] || !frame.data[2])
        return false;

    const video::TextureDesc target = backBuffer.GetDesc();
    const YuvSource source{FrameSize(frame.width), FrameSize(frame.height),
                           frame.data[0],          frame.linesize[0],
                           frame.data[1],          frame.linesize[1],
                           frame.data[2],          frame.linesize[2]};
    video::Texture2D* texture = video::ConvertFrame(&device, source, target.width, target.height);
    if (!texture)
        return false;
    const video::TextureDesc size = texture->GetDesc();
    if (size.width == target.width && size.height == target.height)
        context.CopyResource(&backBuffer, texture);
    texture->Release();
    return true;
}

}  // namespace

void CTavrixVideoPlayerDlg::RenderFrame()
{
    platform::SingleLock stateLock(m_stateLock);
    if (m_bPaused || m_bStopped)
        return;
    platform::SingleLock frameLock(m_frameLock);
    if (!m_pDevice || !m_pDeviceContext || !m_pSwapChain || m_frameQueue.Size() == 0)
        return;

    if (m_pRenderTargetView)
        m_pDeviceContext->ClearRenderTargetView(m_pRenderTargetView, video::kClearColour);
    const AVFrame* frame = m_frameQueue.Front();

    if (video::BackBuffer* backBuffer = m_pSwapChain->GetBuffer(0)) {
        if (video::RenderTargetView* view = m_pDevice->CreateRenderTargetView(backBuffer)) {
            video::SafeRelease(m_pRenderTargetView);
            m_pRenderTargetView = view;
            // A frame that could not be drawn leaves its failure standing:
            // the view shows the clear colour, not a picture.
            if (DrawFrame(*m_pDevice, *m_pDeviceContext, *backBuffer, *frame))
                SetStatus(u"Playing.\n", true);
            else
                SetStatus(u"Failed to create texture.\n", false);
            m_pSwapChain->Present(1, 0);
        }
        backBuffer->Release();
    }

    m_frameQueue.PopFront();
    // The frame lock goes first, then the state lock, as they were taken.
}
