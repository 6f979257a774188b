// Opening the chosen file for playback, and closing it again.
#include "media/MediaInput.h"
#include "media/PictureShape.h"
#include "media/PixelFormat.h"
#include "platform/TextConversion.h"
#include "player/TavrixVideoPlayerDlg.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

void CTavrixVideoPlayerDlg::OpenMedia()
{
    const media::Report failure = media::OpenInput(
        platform::ToUtf8(m_strFilePath), {m_pFormatContext, m_nVideoStreamIndex, m_pVideoStream, m_pCodecContext});
    if (failure) {
        // The false result makes RunCommand leave the buttons alone, and returning here keeps the
        // paused and stopped flags as they were.
        SetStatus(failure, false);
        return;
    }
    m_pCodecContext->get_format = &CTavrixVideoPlayerDlg::SelectPixelFormat;
    m_streamOrientation = media::StreamOrientation(m_pVideoStream);
    m_bPaused = false;
    // Clearing this lets ReadPacket, ReceiveFrame and RenderFrame past their early returns, so it
    // waits until the decoder is set up.
    m_bStopped = false;
    SetStatus(u"Opened.\n", true);
}

void CTavrixVideoPlayerDlg::CloseMedia()
{
    media::CloseInput(m_pFormatContext, m_pCodecContext);
    // Back to the default, so that no turn or mirroring of this file outlives it.
    m_streamOrientation = {};
}

void CTavrixVideoPlayerDlg::ClearFrameQueue() { m_frameQueue.Clear(); }

AVPixelFormat CTavrixVideoPlayerDlg::SelectPixelFormat(AVCodecContext* context, const AVPixelFormat* formats)
{
    return media::SelectPixelFormat(context, formats);
}
