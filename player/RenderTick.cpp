// The render tick: shows the oldest queued frame in the video view and drops
// it. One frame per call, whatever the stream's rate says.
#include "player/TavrixVideoPlayerDlg.h"
#include "video/FrameDrawing.h"

void CTavrixVideoPlayerDlg::RenderFrame()
{
    platform::SingleLock stateLock(m_stateLock);
    if (m_bPaused || m_bStopped)
        return;
    platform::SingleLock frameLock(m_frameLock);
    if (!m_pDevice || !m_pDeviceContext || !m_pSwapChain || m_frameQueue.Size() == 0)
        return;

    const video::DrawOutcome outcome =
        video::DrawFrame(*m_frameQueue.Front(), {*m_pDevice, *m_pDeviceContext, *m_pSwapChain, m_pRenderTargetView});
    // "Playing." follows every presented frame, even one that showed only the
    // clear colour because it was in the skipped format or no longer fitted
    // the back buffer. A frame that could not be drawn leaves its failure
    // standing instead. Without a present nothing is reported, yet the frame
    // still leaves the queue.
    switch (outcome) {
    case video::DrawOutcome::Drawn: SetStatus(u"Playing.\n", true); break;
    case video::DrawOutcome::Undrawable: SetStatus(u"Failed to create texture.\n", false); break;
    case video::DrawOutcome::NotPresented: break;
    }
    m_frameQueue.PopFront();
    // The frame lock goes first, then the state lock, as they were taken.
}
