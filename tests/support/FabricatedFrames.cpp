/*
 * Builds planar test pictures in three passes: line sizes are chosen first, then the buffers are
 * allocated to them, then each plane is filled with samples and padding. Plane 0 takes y, plane 1
 * u and any later one v.
 */
#include "tests/support/FabricatedFrames.h"

#include <cstddef>

extern "C" {
#include <libavutil/common.h>
#include <libavutil/pixdesc.h>
}

namespace testsupport {

AVFrame* MakeFrame(AVPixelFormat format, int width, int height, YuvColour topLeft, YuvColour rest)
{
    const AVPixFmtDescriptor* desc = av_pix_fmt_desc_get(format);
    const int planes = av_pix_fmt_count_planes(format);
    // Rounds up to whole bytes: 8 bits give 1, 10 bits give (10 + 7) / 8 = 2.
    const int bytesPerSample = (desc->comp[0].depth + 7) / 8;
    constexpr int kPadding = 40;
    constexpr uint8_t kPaddingByte = 16;  // far from both colours' samples

    AVFrame* frame = av_frame_alloc();
    frame->format = format;
    frame->width = width;
    frame->height = height;
    for (int plane = 0; plane < planes; ++plane) {
        const int planeWidth = plane == 0 ? width : AV_CEIL_RSHIFT(width, desc->log2_chroma_w);
        // Set before av_frame_get_buffer, which keeps line sizes already given; a 64-wide 8-bit
        // 4:2:0 frame gets 104, 72 and 72.
        frame->linesize[plane] = planeWidth * bytesPerSample + kPadding;
    }
    if (av_frame_get_buffer(frame, 0) < 0) {
        av_frame_free(&frame);
        return nullptr;
    }

    for (int plane = 0; plane < planes; ++plane) {
        const int shiftX = plane == 0 ? 0 : desc->log2_chroma_w;
        const int shiftY = plane == 0 ? 0 : desc->log2_chroma_h;
        const int planeWidth = AV_CEIL_RSHIFT(width, shiftX);
        const int planeHeight = AV_CEIL_RSHIFT(height, shiftY);
        for (int row = 0; row < planeHeight; ++row) {
            uint8_t* line = frame->data[plane] + static_cast<ptrdiff_t>(row) * frame->linesize[plane];
            for (int column = 0; column < planeWidth; ++column) {
                // Chroma positions are scaled back to luma ones so the quarter's edge agrees
                // across planes: at width 64, chroma column 15 maps to 30 (inside), 16 to 32
                // (outside).
                const bool inQuarter = (column << shiftX) < width / 2 && (row << shiftY) < height / 2;
                const YuvColour& colour = inQuarter ? topLeft : rest;
                const uint8_t sample = plane == 0 ? colour.y : plane == 1 ? colour.u : colour.v;
                for (int byte = 0; byte < bytesPerSample; ++byte)
                    line[column * bytesPerSample + byte] = sample;
            }
            for (int byte = planeWidth * bytesPerSample; byte < frame->linesize[plane]; ++byte)
                line[byte] = kPaddingByte;
        }
    }
    return frame;
}

}  // namespace testsupport
