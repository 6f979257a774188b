/*
 * Turns template rectangles into pixels by scaling each field separately with the font's base
 * units, rounding in 64-bit integers.
 */
#include "platform/DialogUnits.h"

#include <cstdint>

namespace platform {
namespace {

// value * numerator / denominator, rounded half away from zero, in 64 bits.
int MulDiv(int value, int numerator, int denominator)
{
    const int64_t product = static_cast<int64_t>(value) * numerator;
    const int64_t half = denominator / 2;
    // Integer division truncates toward zero, so the half takes the product's sign: -3 * 7 / 4
    // becomes (-21 - 2) / 4 = -5.
    return static_cast<int>(product >= 0 ? (product + half) / denominator : (product - half) / denominator);
}

}  // namespace

int AverageLetterWidth(int widthOf52Letters) { return (widthOf52Letters / 26 + 1) / 2; }

PixelRect DialogUnitsToPixels(const DialogRect& rect, const DialogBaseUnits& units)
{
    return PixelRect{MulDiv(rect.x, units.x, 4), MulDiv(rect.y, units.y, 8), MulDiv(rect.cx, units.x, 4),
                     MulDiv(rect.cy, units.y, 8)};
}

}  // namespace platform
