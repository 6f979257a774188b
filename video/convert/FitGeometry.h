// Where a picture goes when it is fitted into a target, and which stored
// pixel each fitted pixel shows. The picture is fitted as it is meant to be
// seen: its pixels in their true shape, turned and mirrored as the file says.
// The aspect ratio is kept, and the side with room to spare gets equal black
// margins.
#pragma once

#include <cstdint>

namespace video::convert {

// How a stored picture is meant to be seen.
struct DisplayShape {
    // The width of one stored pixel over its height. A ratio that is not
    // positive (0:0, 0:1, a negative part) means square pixels; others are
    // held within 1:16 to 16:1.
    int32_t pixelAspectNum = 1;
    int32_t pixelAspectDen = 1;
    // Clockwise quarter turns from the stored picture to the shown one; taken
    // modulo 4.
    uint32_t quarterTurns = 0;
    // Left and right exchanged after the turn.
    bool mirrored = false;
};

// One axis of the fitted picture mapped onto the stored index it shows: the
// fitted index k of `span` shows trunc((k / span) * extent) (quotient first),
// held within the extent, counted from the far end when reversed.
struct AxisMapping {
    uint32_t span = 0;
    uint32_t extent = 0;
    bool reversed = false;

    uint32_t At(uint32_t k) const;
};

struct FitGeometry {
    uint32_t marginColumns = 0;  // black columns on the left, and again on the right
    uint32_t marginRows = 0;     // black rows at the top, and again at the bottom
    uint32_t fittedWidth = 0;    // target width - 2 * marginColumns
    uint32_t fittedHeight = 0;   // target height - 2 * marginRows
    // False: a fitted row shows a stored row, a fitted column a stored
    // column. True (a quarter turn): a fitted row shows a stored column, a
    // fitted column a stored row.
    bool transposed = false;
    AxisMapping across;  // fitted column -> stored column, or stored row when transposed
    AxisMapping down;    // fitted row -> stored row, or stored column when transposed
};

struct StoredPixel {
    uint32_t row;
    uint32_t column;
};

// The source as seen (stored width times the pixel aspect, by the stored
// height, then turned) is scaled by the smaller of the two target/source
// ratios. The spare length on the other side is truncated to a whole number
// before it is halved (truncating again), so an odd spare leaves one extra
// fitted column or row. Every size must be non-zero. A square, unturned
// source gives the margins of its stored size.
FitGeometry FitIntoTarget(uint32_t storedWidth, uint32_t storedHeight, uint32_t targetWidth, uint32_t targetHeight,
                          const DisplayShape& shape = {});

// The stored pixel that fitted pixel (row, column) of the fitted area shows;
// row < fittedHeight, column < fittedWidth.
StoredPixel SourcePixel(const FitGeometry& fit, uint32_t row, uint32_t column);

// The shape as the geometry uses it: turns modulo 4, the aspect held within
// its bounds, a meaningless one made square.
DisplayShape NormalisedShape(const DisplayShape& shape);

}  // namespace video::convert
