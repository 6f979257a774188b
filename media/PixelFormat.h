// The decoder's pixel-format callback: planar 8-bit YUV 4:2:0 only.
#pragma once

extern "C" {
#include <libavutil/pixfmt.h>
}

struct AVCodecContext;

namespace media {

// The first planar 8-bit 4:2:0 format offered, limited or full range; none
// for anything else, or when the context is no video decoder.
AVPixelFormat SelectPixelFormat(AVCodecContext* context, const AVPixelFormat* formats);

}  // namespace media
