// The render tick: shows the oldest queued frame in the video view and drops
// it. One frame per call, whatever the stream's rate says.
#include "media/PictureShape.h"
#include "player/PictureTexture.h"
#include "player/TavrixVideoPlayerDlg.h"

extern "C" {
#include <libavutil/frame.h>
}

namespace {

// Frames of 9-bit big-endian grey are presented as the clear colour, with no
// failure reported. The format is named, not numbered: its number in
// libavutil 58, 172, means another format in this FFmpeg's libavutil 57.
constexpr AVPixelFormat kSkippedPixelFormat = AV_PIX_FMT_GRAY9BE;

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
        m_pDeviceContext->ClearRenderTargetView(m_pRenderTargetView, player::kClearColour);
    const AVFrame& frame = *m_frameQueue.Front();
    if (player::BackBuffer* backBuffer = m_pSwapChain->GetBuffer(0)) {
        if (player::RenderTargetView* view = m_pDevice->CreateRenderTargetView(backBuffer)) {
            player::SafeRelease(m_pRenderTargetView);
            m_pRenderTargetView = view;
            // "Playing." follows every presented frame, even one that showed
            // only the clear colour because it was in the skipped format or
            // no longer fitted the back buffer. A frame that could not be
            // drawn leaves its failure standing instead.
            if (DrawIntoBackBuffer(*backBuffer, frame))
                SetStatus(u"Playing.\n", true);
            else
                SetStatus(u"Failed to create texture.\n", false);
            m_pSwapChain->Present();
        }
        backBuffer->Release();
    }
    // Without a present nothing is reported, yet the frame still leaves.
    m_frameQueue.PopFront();
    KeepAwakeWhilePictureMoves();
    // The frame lock goes first, then the state lock, as they were taken.
}

bool CTavrixVideoPlayerDlg::DrawIntoBackBuffer(player::BackBuffer& backBuffer, const AVFrame& frame)
{
    if (frame.format == kSkippedPixelFormat)
        return true;
    // Full-range 4:2:0 has the same planes; the converter makes no range
    // adjustment for either.
    const bool yuv420 = frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P;
    if (!yuv420 || !frame.data[0] || !frame.data[1] || !frame.data[2])
        return false;

    const video::PixelSize target = backBuffer.GetDesc();
    const video::convert::YuvSource source =
        video::convert::DecodedFrameSource(frame.width, frame.height, frame.data, frame.linesize);
    // In its true shape and the right way up, as the file says.
    const media::PictureShape shape =
        media::ShapeOfFrame(m_pFormatContext, m_pVideoStream, frame, m_streamOrientation);
    player::Texture2D* texture = player::ConvertFrame(m_pDevice, source, shape, target.width, target.height);
    if (!texture)
        return false;
    if (texture->GetDesc() == target)
        m_pDeviceContext->CopyResource(&backBuffer, texture);
    texture->Release();
    return true;
}
