#include "media/PixelFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace media {

AVPixelFormat SelectPixelFormat(AVCodecContext* context, const AVPixelFormat* formats)
{
    if (!context || !context->codec || context->codec->type != AVMEDIA_TYPE_VIDEO)
        return AV_PIX_FMT_NONE;
    // Planar 8-bit 4:2:0 only, in limited or full (JPEG) range: both have
    // the same planes. The first one offered wins.
    for (const AVPixelFormat* format = formats; format && *format != AV_PIX_FMT_NONE; ++format) {
        if (*format == AV_PIX_FMT_YUV420P || *format == AV_PIX_FMT_YUVJ420P)
            return *format;
    }
    return AV_PIX_FMT_NONE;
}

}  // namespace media
