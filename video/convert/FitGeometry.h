// Where a picture goes when it is fitted into a target: the aspect ratio is
// kept, and the side with room to spare gets equal black margins.
#pragma once

#include <cstdint>

namespace video::convert {

struct FitGeometry {
    uint32_t marginColumns = 0;  // black columns on the left, and again on the right
    uint32_t marginRows = 0;     // black rows at the top, and again at the bottom
    uint32_t fittedWidth = 0;    // target width - 2 * marginColumns
    uint32_t fittedHeight = 0;   // target height - 2 * marginRows
};

// The source is scaled by the smaller of the two target/source ratios. The
// spare length on the other side is truncated to a whole number before it
// is halved (truncating again), so an odd spare leaves one extra fitted
// column or row. Every size must be non-zero.
FitGeometry FitIntoTarget(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth, uint32_t targetHeight);

}  // namespace video::convert
