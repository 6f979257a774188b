#include "video/convert/FitGeometry.h"

namespace video::convert {

FitGeometry FitIntoTarget(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth, uint32_t targetHeight)
{
    FitGeometry fit;
    const double widthRatio = static_cast<double>(targetWidth) / static_cast<double>(sourceWidth);
    const double heightRatio = static_cast<double>(targetHeight) / static_cast<double>(sourceHeight);
    if (widthRatio > heightRatio) {
        const auto spare =
            static_cast<int64_t>(static_cast<double>(targetWidth) - static_cast<double>(sourceWidth) * heightRatio);
        fit.marginColumns = static_cast<uint32_t>(spare / 2);
    } else if (heightRatio > widthRatio) {
        const auto spare =
            static_cast<int64_t>(static_cast<double>(targetHeight) - static_cast<double>(sourceHeight) * widthRatio);
        fit.marginRows = static_cast<uint32_t>(spare / 2);
    }
    fit.fittedWidth = targetWidth - 2 * fit.marginColumns;
    fit.fittedHeight = targetHeight - 2 * fit.marginRows;
    return fit;
}

}  // namespace video::convert
