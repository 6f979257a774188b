#include "media/Decoding.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace media {
namespace {

Report SendToDecoder(AVCodecContext* decoder, const AVPacket* packet)
{
    // AVERROR_EOF means the decoder already has the end of the stream: accepted.
    const int result = avcodec_send_packet(decoder, packet);
    if (result < 0 && result != AVERROR_EOF)
        return u"Failed to send packet.\n";
    return kNoReport;
}

}  // namespace

Report SendNextPacket(AVFormatContext* format, AVCodecContext* decoder, int videoStreamIndex)
{
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return kNoReport;
    Report report = kNoReport;
    const int readResult = av_read_frame(format, packet);
    if (readResult == AVERROR_EOF) {
        // Once the decoder has the signal, further ones answer AVERROR_EOF.
        report = SendToDecoder(decoder, nullptr);
    } else if (readResult < 0) {
        report = u"Failed to read frame.\n";
    } else if (packet->stream_index == videoStreamIndex) {
        report = SendToDecoder(decoder, packet);
    }
    av_packet_unref(packet);
    av_packet_free(&packet);
    return report;
}

Report ReceiveNextFrame(AVCodecContext* decoder, AVFrame*& frame, bool& drained)
{
    drained = false;
    frame = av_frame_alloc();
    if (!frame)
        return u"Failed to allocate frame.\n";

    const int result = avcodec_receive_frame(decoder, frame);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) {
        // Nothing ready yet, or the decoder is drained after the end of input.
        drained = result == AVERROR_EOF;
        av_frame_free(&frame);
        return kNoReport;
    }
    if (result < 0) {
        av_frame_free(&frame);
        return u"Failed to receive frame.\n";
    }
    return kNoReport;
}

}  // namespace media
