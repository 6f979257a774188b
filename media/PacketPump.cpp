// The packet pump: one packet per tick from the input into the decoder.
#include "player/TavrixVideoPlayerDlg.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

void CTavrixVideoPlayerDlg::SendToDecoder(const AVPacket* packet)
{
    // AVERROR_EOF means the decoder already has the end of the stream: accepted.
    const int result = avcodec_send_packet(m_pCodecContext, packet);
    if (result < 0 && result != AVERROR_EOF)
        SetStatus(u"Failed to send packet.\n", false);
}

void CTavrixVideoPlayerDlg::ReadPacket()
{
    if (m_bStopped || m_bLowMemory || m_bReadingPacket)
        return;
    m_bReadingPacket = true;

    if (m_pCodecContext && m_pFormatContext) {
        if (AVPacket* packet = av_packet_alloc()) {
            const int readResult = av_read_frame(m_pFormatContext, packet);
            if (readResult == AVERROR_EOF) {
                // The input is exhausted: signal the end of the stream, so
                // that the decoder hands out the frames it still holds back.
                // Once it has the signal, further ones answer AVERROR_EOF.
                SendToDecoder(nullptr);
            } else if (readResult < 0) {
                SetStatus(u"Failed to read frame.\n", false);
            } else if (packet->stream_index == m_nVideoStreamIndex) {
                SendToDecoder(packet);
            }
            av_packet_unref(packet);
            av_packet_free(&packet);
        }
    }

    m_bReadingPacket = false;
}
