// Conversion of one planar YUV 4:2:0 picture into an RGBA picture fitted into a
// target size with black margins, shown as the file means it to be seen (its
// pixels' true shape, turned and mirrored). Pure code: no Qt, no OpenGL, no
// FFmpeg.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "video/convert/FitGeometry.h"

namespace video::convert {

// Packed rows of 4-byte pixels, bytes R, G, B, A, top row first, no row gap.
struct RgbaPicture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[]> pixels;  // width * height * 4 bytes
};

// The source picture as a decoder hands it over: three planes with their
// signed line sizes (distance in bytes from one row start to the next).
struct YuvSource {
    uint32_t width = 0;
    uint32_t height = 0;
    const uint8_t* y = nullptr;
    int yLineSize = 0;
    const uint8_t* u = nullptr;
    int uLineSize = 0;
    const uint8_t* v = nullptr;
    int vLineSize = 0;
};

// The source picture of a decoded frame, from the fields a decoder's frame
// has (FFmpeg's AVFrame: width, height, data, linesize): its size and its
// first three planes with their line sizes. A negative size reads as 0, which
// AcceptsConversion refuses.
YuvSource DecodedFrameSource(int width, int height, const uint8_t* const planes[], const int lineSizes[]);

// True when the converter takes these arguments: every size non-zero and all
// planes set. The source may be larger or smaller than the target either
// way: it is reduced or enlarged to fit.
bool AcceptsConversion(const YuvSource& source, uint32_t targetWidth, uint32_t targetHeight);

// Builds the fitted picture of targetWidth x targetHeight (FitGeometry.h
// says where each stored pixel goes). Expects arguments that
// AcceptsConversion approved. Yields nothing when memory runs out.
std::optional<RgbaPicture> BuildFittedPicture(const YuvSource& source, uint32_t targetWidth, uint32_t targetHeight,
                                              const DisplayShape& shape = {});

}  // namespace video::convert
