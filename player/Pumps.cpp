// The two decoding pumps, one step per tick each: a packet from the input
// into the decoder, and a decoded frame from the decoder into the queue.
#include "media/Decoding.h"
#include "player/TavrixVideoPlayerDlg.h"

void CTavrixVideoPlayerDlg::ReadPacket()
{
    if (m_bStopped || m_bLowMemory || m_bReadingPacket)
        return;
    m_bReadingPacket = true;
    if (m_pCodecContext && m_pFormatContext) {
        if (const media::Report failure = media::SendNextPacket(m_pFormatContext, m_pCodecContext, m_nVideoStreamIndex))
            SetStatus(failure, false);
    }
    m_bReadingPacket = false;
}

void CTavrixVideoPlayerDlg::ReceiveFrame()
{
    if (m_bStopped || m_bLowMemory || !m_pCodecContext)
        return;
    AVFrame* frame = nullptr;
    bool drained = false;
    if (const media::Report failure = media::ReceiveNextFrame(m_pCodecContext, frame, drained)) {
        SetStatus(failure, false);
        return;
    }
    if (frame) {
        platform::SingleLock frameLock(m_frameLock);
        m_frameQueue.PushBack(frame);
    }
    // A queued frame is a picture on its way; a drained decoder with nothing
    // queued is the end of the pictures.
    if (frame || drained)
        KeepAwakeWhilePictureMoves(drained);
}
