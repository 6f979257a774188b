// Decoded frames made by the tests themselves, as a decoder would hand them
// over.
#pragma once

#include <cstdint>

extern "C" {
#include <libavutil/frame.h>
#include <libavutil/pixfmt.h>
}

namespace testsupport {

// One colour in Y, U and V samples.
struct YuvColour {
    uint8_t y = 0;
    uint8_t u = 128;
    uint8_t v = 128;
};

// A decoded frame of the format whose top-left quarter has one colour and
// the rest another. Every row is padded in memory beyond its samples with
// bytes of yet another colour, so that a reader that ignores the line size
// shows it. Owned by the caller (av_frame_free), or by the frame queue.
AVFrame* MakeFrame(AVPixelFormat format, int width, int height, YuvColour topLeft, YuvColour rest);

}  // namespace testsupport
