// The frame pump: at most one decoded frame per tick into the frame queue.
#include "player/TavrixVideoPlayerDlg.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

void CTavrixVideoPlayerDlg::ReceiveFrame()
{
    if (m_bStopped || m_bLowMemory || !m_pCodecContext)
        return;

    AVFrame* frame = av_frame_alloc();
    if (!frame) {
        SetStatus(u"Failed to allocate frame.\n", false);
        return;
    }

    const int result = avcodec_receive_frame(m_pCodecContext, frame);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
        // Nothing ready yet, or the decoder is drained after the end of input.
        av_frame_free(&frame);
        return;
    }
    if (result < 0) {
        av_frame_free(&frame);
        SetStatus(u"Failed to receive frame.\n", false);
        return;
    }

    platform::SingleLock frameLock(m_frameLock);
    m_frameQueue.PushBack(frame);
}

void CTavrixVideoPlayerDlg::ClearFrameQueue()
{
    m_frameQueue.Clear();
}
