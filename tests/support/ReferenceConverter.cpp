#include "tests/support/ReferenceConverter.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>

namespace testsupport {
namespace {

uint8_t Saturate(int value) { return value < 0 ? 0 : value > 255 ? 255 : static_cast<uint8_t>(value); }

// width * height * 4 as a byte count, or false when it cannot be represented.
bool PictureBytes(uint32_t width, uint32_t height, size_t& bytes)
{
    return !__builtin_mul_overflow(size_t{width}, size_t{height}, &bytes) &&
           !__builtin_mul_overflow(bytes, size_t{4}, &bytes);
}

int Clamp(int value, int low, int high) { return value < low ? low : value > high ? high : value; }

}  // namespace

std::array<uint8_t, 3> ReferenceColour(uint8_t yByte, uint8_t uByte, uint8_t vByte)
{
    const int y = yByte;
    const int u = uByte - 128;
    const int v = vByte - 128;
    const double r = (v * 1.4) + y;
    const double g = (y - u * 0.16666666666666669) - v * 0.5;
    const double b = u + y;
    return {Saturate(static_cast<int>(r)), Saturate(static_cast<int>(g)), Saturate(static_cast<int>(b))};
}

std::optional<RgbaPicture> ReferenceFittedPicture(const YuvSource& source, uint32_t targetWidth, uint32_t targetHeight)
{
    const uint32_t W = source.width;
    const uint32_t H = source.height;
    const uint32_t w = targetWidth;
    const uint32_t h = targetHeight;
    size_t convertedBytes = 0;
    size_t fittedBytes = 0;
    if (!PictureBytes(W, H, convertedBytes) || !PictureBytes(w, h, fittedBytes))
        return std::nullopt;

    // 1-2: the whole source in RGBA.
    std::unique_ptr<uint8_t[]> converted(new (std::nothrow) uint8_t[convertedBytes]);
    if (!converted)
        return std::nullopt;
    for (uint32_t r = 0; r < H; ++r) {
        for (uint32_t c = 0; c < W; ++c) {
            const uint8_t y = source.y[static_cast<ptrdiff_t>(r) * source.yLineSize + c];
            const uint8_t u = source.u[static_cast<ptrdiff_t>(r / 2) * source.uLineSize + c / 2];
            const uint8_t v = source.v[static_cast<ptrdiff_t>(r / 2) * source.vLineSize + c / 2];
            const std::array<uint8_t, 3> rgb = ReferenceColour(y, u, v);
            uint8_t* pixel = converted.get() + (static_cast<size_t>(r) * W + c) * 4;
            pixel[0] = rgb[0];
            pixel[1] = rgb[1];
            pixel[2] = rgb[2];
            pixel[3] = 0;
        }
    }

    // 3: the fitted picture, all zero.
    RgbaPicture fitted;
    fitted.width = w;
    fitted.height = h;
    fitted.pixels.reset(new (std::nothrow) uint8_t[fittedBytes]);
    if (!fitted.pixels)
        return std::nullopt;
    std::memset(fitted.pixels.get(), 0, fittedBytes);

    // 4: margins.
    const double rW = static_cast<double>(w) / static_cast<double>(W);
    const double rH = static_cast<double>(h) / static_cast<double>(H);
    int mC = 0;
    int mR = 0;
    if (rW > rH) {
        mC = static_cast<int32_t>(static_cast<double>(w) - static_cast<double>(W) * rH) / 2;
    } else if (rH > rW) {
        mR = static_cast<int32_t>(static_cast<double>(h) - static_cast<double>(H) * rW) / 2;
    }

    // 5: sampling, quotient first.
    const int hi = static_cast<int>(h);
    const int wi = static_cast<int>(w);
    for (int i = mR; i < hi - mR; ++i) {
        const double rowPosition =
            (static_cast<double>(i - mR) / static_cast<double>(hi - 2 * mR)) * static_cast<double>(H);
        const int sy = Clamp(static_cast<int>(rowPosition), 0, static_cast<int>(H) - 1);
        for (int j = mC; j < wi - mC; ++j) {
            const double columnPosition =
                (static_cast<double>(j - mC) / static_cast<double>(wi - 2 * mC)) * static_cast<double>(W);
            const int sx = Clamp(static_cast<int>(columnPosition), 0, static_cast<int>(W) - 1);
            std::memcpy(fitted.pixels.get() + (static_cast<size_t>(i) * w + j) * 4,
                        converted.get() + (static_cast<size_t>(sy) * W + sx) * 4, 4);
        }
    }

    // 6: the converted picture is freed with `converted`.
    return fitted;
}

}  // namespace testsupport
