// The two steps of decoding: one packet from the input into the decoder,
// and one decoded frame out of it.
#pragma once

#include "media/Report.h"

struct AVFormatContext;
struct AVCodecContext;
struct AVFrame;

namespace media {

// Reads one packet and sends it to the decoder when it belongs to the video
// stream; at the end of the input, sends the end-of-stream signal instead,
// so that the decoder hands out the frames it still holds back. A packet
// that cannot be had is no failure: the next call tries again.
Report SendNextPacket(AVFormatContext* format, AVCodecContext* decoder, int videoStreamIndex);

// Takes one decoded frame out of the decoder into frame (owned by the caller
// then). frame stays null, without a report, while the decoder has nothing
// ready or is drained; drained tells the two apart: true once the decoder
// has handed out every frame after the end of the input.
Report ReceiveNextFrame(AVCodecContext* decoder, AVFrame*& frame, bool& drained);

inline Report ReceiveNextFrame(AVCodecContext* decoder, AVFrame*& frame)
{
    bool drained = false;
    return ReceiveNextFrame(decoder, frame, drained);
}

}  // namespace media
