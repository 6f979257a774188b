#include "video/convert/FitGeometry.h"

#include <cmath>

namespace video::convert {
namespace {

// Pixels wider or narrower than this are taken as this: no real picture
// comes near it, and a damaged header must not squeeze the picture away.
constexpr double kMostExtremeAspect = 16.0;

// The fitted index k of span as an index of a picture of `extent`, quotient
// first, held within it.
uint32_t IndexAlong(uint32_t k, uint32_t span, uint32_t extent)
{
    const double position = (static_cast<double>(k) / static_cast<double>(span)) * static_cast<double>(extent);
    const double truncated = std::trunc(position);
    if (truncated <= 0.0)
        return 0;
    if (truncated >= static_cast<double>(extent - 1))
        return extent - 1;
    return static_cast<uint32_t>(truncated);
}

// The spare length along one side, truncated, then halved.
uint32_t Margin(uint32_t target, double seenSize, double scale)
{
    const auto spare = static_cast<int64_t>(static_cast<double>(target) - seenSize * scale);
    return static_cast<uint32_t>(spare / 2);
}

}  // namespace

uint32_t AxisMapping::At(uint32_t k) const
{
    const uint32_t index = IndexAlong(k, span, extent);
    return reversed ? extent - 1 - index : index;
}

DisplayShape NormalisedShape(const DisplayShape& shape)
{
    DisplayShape normal = shape;
    normal.quarterTurns = shape.quarterTurns % 4;
    if (shape.pixelAspectNum <= 0 || shape.pixelAspectDen <= 0) {
        normal.pixelAspectNum = 1;
        normal.pixelAspectDen = 1;
    } else if (shape.pixelAspectNum > kMostExtremeAspect * shape.pixelAspectDen) {
        normal.pixelAspectNum = static_cast<int32_t>(kMostExtremeAspect);
        normal.pixelAspectDen = 1;
    } else if (shape.pixelAspectDen > kMostExtremeAspect * shape.pixelAspectNum) {
        normal.pixelAspectNum = 1;
        normal.pixelAspectDen = static_cast<int32_t>(kMostExtremeAspect);
    }
    return normal;
}

FitGeometry FitIntoTarget(uint32_t storedWidth, uint32_t storedHeight, uint32_t targetWidth, uint32_t targetHeight,
                          const DisplayShape& requested)
{
    const DisplayShape shape = NormalisedShape(requested);
    FitGeometry fit;
    fit.transposed = shape.quarterTurns % 2 == 1;

    // The size as seen: stored pixels stretched to their true width, then
    // turned. A square pixel keeps the stored width exactly.
    const double trueWidth =
        static_cast<double>(storedWidth) * static_cast<double>(shape.pixelAspectNum) / shape.pixelAspectDen;
    const double seenWidth = fit.transposed ? static_cast<double>(storedHeight) : trueWidth;
    const double seenHeight = fit.transposed ? trueWidth : static_cast<double>(storedHeight);

    const double widthRatio = static_cast<double>(targetWidth) / seenWidth;
    const double heightRatio = static_cast<double>(targetHeight) / seenHeight;
    if (widthRatio > heightRatio)
        fit.marginColumns = Margin(targetWidth, seenWidth, heightRatio);
    else if (heightRatio > widthRatio)
        fit.marginRows = Margin(targetHeight, seenHeight, widthRatio);
    fit.fittedWidth = targetWidth - 2 * fit.marginColumns;
    fit.fittedHeight = targetHeight - 2 * fit.marginRows;

    // Each fitted axis spans the whole stored extent shown along it. The
    // shown picture is sampled as if it were stored that way round; then the
    // mirror and the turn are undone:
    //   turns  shown (x, y) comes from stored
    //   0      column x,          row y
    //   1      row H - 1 - x,     column y
    //   2      column W - 1 - x,  row H - 1 - y
    //   3      row x,             column W - 1 - y
    // where a mirror first makes x into (shown width - 1 - x).
    const bool reversedAcross = shape.quarterTurns == 1 || shape.quarterTurns == 2;
    fit.across = {fit.fittedWidth, fit.transposed ? storedHeight : storedWidth, reversedAcross != shape.mirrored};
    fit.down = {fit.fittedHeight, fit.transposed ? storedWidth : storedHeight, shape.quarterTurns >= 2};
    return fit;
}

StoredPixel SourcePixel(const FitGeometry& fit, uint32_t row, uint32_t column)
{
    const uint32_t down = fit.down.At(row);
    const uint32_t across = fit.across.At(column);
    return fit.transposed ? StoredPixel{across, down} : StoredPixel{down, across};
}

}  // namespace video::convert
