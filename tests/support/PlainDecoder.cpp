/*
 * Drives FFmpeg's demuxer and decoder directly. Functions given a path open and close the file
 * themselves, while NextPacketPosition works on the caller's open context and moves its read
 * position on.
 */
#include "tests/support/PlainDecoder.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace testsupport {

bool DecodeAllFrames(const std::string& path, const std::function<void(const AVFrame&)>& onFrame)
{
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return false;
    const AVCodec* codec = nullptr;
    int stream = -1;
    AVCodecContext* decoder = nullptr;
    if (avformat_find_stream_info(format, nullptr) >= 0 &&
        (stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0)) >= 0)
        decoder = avcodec_alloc_context3(codec);
    // A null decoder stands for no stream info, no video stream or a failed allocation; all of
    // them leave through this one exit.
    if (!decoder || avcodec_parameters_to_context(decoder, format->streams[stream]->codecpar) < 0 ||
        avcodec_open2(decoder, codec, nullptr) < 0) {
        avcodec_free_context(&decoder);
        avformat_close_input(&format);
        return false;
    }
    AVPacket* packet = av_packet_alloc();
    AVFrame* frame = av_frame_alloc();
    // One packet can yield no frame or several, so frames are taken until the decoder wants more
    // input or is finished. The frame is reused, so onFrame must copy or reference what it keeps.
    const auto drain = [&] {
        while (avcodec_receive_frame(decoder, frame) >= 0) {
            onFrame(*frame);
            av_frame_unref(frame);
        }
    };
    while (av_read_frame(format, packet) >= 0) {
        if (packet->stream_index == stream) {
            avcodec_send_packet(decoder, packet);
            drain();
        }
        av_packet_unref(packet);
    }
    // A null packet switches the decoder to draining, which releases the frames it still holds
    // back.
    avcodec_send_packet(decoder, nullptr);
    drain();
    av_frame_free(&frame);
    av_packet_free(&packet);
    avcodec_free_context(&decoder);
    avformat_close_input(&format);
    return true;
}

std::vector<int64_t> FirstPacketPositions(const std::string& path, int count)
{
    std::vector<int64_t> positions;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.c_str(), nullptr, nullptr) < 0)
        return positions;
    AVPacket* packet = av_packet_alloc();
    // Packets of all streams count here, not just video.
    while (static_cast<int>(positions.size()) < count && av_read_frame(format, packet) >= 0) {
        positions.push_back(packet->pos);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return positions;
}

int64_t NextPacketPosition(AVFormatContext* format)
{
    AVPacket* packet = av_packet_alloc();
    const int64_t position = av_read_frame(format, packet) >= 0 ? packet->pos : -1;
    av_packet_free(&packet);
    return position;
}

}  // namespace testsupport
