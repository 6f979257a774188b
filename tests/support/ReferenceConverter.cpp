#include "tests/support/ReferenceConverter.h"

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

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

namespace {

// A picture of whole pixels, four bytes each, row by row.
struct Pixels {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<std::array<uint8_t, 4>> at;  // row * width + column

    const std::array<uint8_t, 4>& Get(uint32_t column, uint32_t row) const { return at[size_t{row} * width + column]; }
};

// A quarter turn clockwise: the bottom row becomes the left column.
Pixels TurnedClockwise(const Pixels& picture)
{
    Pixels turned;
    turned.width = picture.height;
    turned.height = picture.width;
    turned.at.resize(picture.at.size());
    for (uint32_t row = 0; row < turned.height; ++row)
        for (uint32_t column = 0; column < turned.width; ++column)
            turned.at[size_t{row} * turned.width + column] = picture.Get(row, picture.height - 1 - column);
    return turned;
}

// Left and right exchanged.
Pixels Mirrored(const Pixels& picture)
{
    Pixels mirrored = picture;
    for (uint32_t row = 0; row < picture.height; ++row)
        for (uint32_t column = 0; column < picture.width; ++column)
            mirrored.at[size_t{row} * picture.width + column] = picture.Get(picture.width - 1 - column, row);
    return mirrored;
}

}  // namespace

std::optional<RgbaPicture> ReferenceFittedPicture(const YuvSource& source, uint32_t targetWidth, uint32_t targetHeight,
                                                  const DisplayShape& shape)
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
    Pixels seen;
    seen.width = W;
    seen.height = H;
    seen.at.resize(convertedBytes / 4);
    for (uint32_t r = 0; r < H; ++r) {
        for (uint32_t c = 0; c < W; ++c) {
            const uint8_t y = source.y[static_cast<ptrdiff_t>(r) * source.yLineSize + c];
            const uint8_t u = source.u[static_cast<ptrdiff_t>(r / 2) * source.uLineSize + c / 2];
            const uint8_t v = source.v[static_cast<ptrdiff_t>(r / 2) * source.vLineSize + c / 2];
            const std::array<uint8_t, 3> rgb = ReferenceColour(y, u, v);
            seen.at[size_t{r} * W + c] = {rgb[0], rgb[1], rgb[2], 0};
        }
    }

    // The picture as it is meant to be seen: turned clockwise a quarter at a
    // time, then mirrored.
    for (uint32_t turn = 0; turn < shape.quarterTurns % 4; ++turn)
        seen = TurnedClockwise(seen);
    if (shape.mirrored)
        seen = Mirrored(seen);
    // Its size as seen: each stored pixel is pixelAspect times as wide as
    // high (square when the ratio means nothing, at most 16 either way); the
    // turn exchanges width and height.
    double trueWidth = static_cast<double>(W);
    if (shape.pixelAspectNum > 0 && shape.pixelAspectDen > 0) {
        const double ratio = static_cast<double>(shape.pixelAspectNum) / shape.pixelAspectDen;
        if (ratio > 16.0)
            trueWidth = static_cast<double>(W) * 16.0;
        else if (ratio < 1.0 / 16.0)
            trueWidth = static_cast<double>(W) / 16.0;
        else
            trueWidth = static_cast<double>(W) * shape.pixelAspectNum / shape.pixelAspectDen;
    }
    const bool turnedOnItsSide = shape.quarterTurns % 2 == 1;
    const double seenWidth = turnedOnItsSide ? static_cast<double>(H) : trueWidth;
    const double seenHeight = turnedOnItsSide ? trueWidth : static_cast<double>(H);

    // 3: the fitted picture, all zero.
    RgbaPicture fitted;
    fitted.width = w;
    fitted.height = h;
    fitted.pixels.reset(new (std::nothrow) uint8_t[fittedBytes]);
    if (!fitted.pixels)
        return std::nullopt;
    std::memset(fitted.pixels.get(), 0, fittedBytes);

    // 4: margins.
    const double rW = static_cast<double>(w) / seenWidth;
    const double rH = static_cast<double>(h) / seenHeight;
    int mC = 0;
    int mR = 0;
    if (rW > rH) {
        mC = static_cast<int32_t>(static_cast<double>(w) - seenWidth * rH) / 2;
    } else if (rH > rW) {
        mR = static_cast<int32_t>(static_cast<double>(h) - seenHeight * rW) / 2;
    }

    // 5: sampling the picture as seen, quotient first.
    const int hi = static_cast<int>(h);
    const int wi = static_cast<int>(w);
    for (int i = mR; i < hi - mR; ++i) {
        const double rowPosition =
            (static_cast<double>(i - mR) / static_cast<double>(hi - 2 * mR)) * static_cast<double>(seen.height);
        const int sy = Clamp(static_cast<int>(rowPosition), 0, static_cast<int>(seen.height) - 1);
        for (int j = mC; j < wi - mC; ++j) {
            const double columnPosition =
                (static_cast<double>(j - mC) / static_cast<double>(wi - 2 * mC)) * static_cast<double>(seen.width);
            const int sx = Clamp(static_cast<int>(columnPosition), 0, static_cast<int>(seen.width) - 1);
            std::memcpy(fitted.pixels.get() + (static_cast<size_t>(i) * w + j) * 4,
                        seen.Get(static_cast<uint32_t>(sx), static_cast<uint32_t>(sy)).data(), 4);
        }
    }

    // 6: the converted picture is freed with `seen`.
    return fitted;
}

}  // namespace testsupport
