// Where a fitted picture lands in its target, and which stored pixel each
// fitted pixel shows, worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "tests/video/convert/WorkedFits.h"
#include "video/convert/FitGeometry.h"

namespace {

using testsupport::FitCase;
using testsupport::Shows;
using video::convert::DisplayShape;
using video::convert::FitGeometry;
using video::convert::FitIntoTarget;
using video::convert::SourcePixel;
using video::convert::StoredPixel;

// Checks each worked case in two steps: first the margins and fitted size, then single pixels
// looked up through that same geometry. The checks don't stop the test, so one run reports every
// mismatch.
TEST(FitGeometry, KeepsTheAspectAsSeenWithEqualMarginsOnTheSideWithRoomToSpare)
{
    for (const FitCase& c : testsupport::WorkedFits()) {
        SCOPED_TRACE(c.name);
        const FitGeometry fit =
            FitIntoTarget(c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight, c.shape);
        EXPECT_EQ(fit.marginColumns, c.expected.columns);
        EXPECT_EQ(fit.marginRows, c.expected.rows);
        EXPECT_EQ(fit.fittedWidth, c.expected.fittedWidth);
        EXPECT_EQ(fit.fittedHeight, c.expected.fittedHeight);
        for (const Shows& pixel : c.pixels) {
            // Row and column count from the fitted area's corner, not the target's: with one
            // margin column, fitted column 0 is target column 1.
            const StoredPixel stored = SourcePixel(fit, pixel.row, pixel.column);
            EXPECT_EQ(stored.row, pixel.stored.row) << "fitted row " << pixel.row << " column " << pixel.column;
            EXPECT_EQ(stored.column, pixel.stored.column)
                << "fitted row " << pixel.row << " column " << pixel.column;
        }
    }
}

// Whatever the shape, the fitted area lies inside the target and covers at
// least one pixel each way, and every fitted pixel shows a stored one.
TEST(FitGeometry, AbsurdShapesStayInsideTheTarget)
{
    // Covers extreme ratios both ways, a zero on either side, and INT32_MIN over -1, whose
    // quotient doesn't fit in 32 bits. The last shape also has a huge turn count, which leaves 3
    // when divided by 4, and is mirrored.
    const DisplayShape shapes[] = {{1, 1000}, {1000, 1}, {INT32_MAX, 1}, {1, INT32_MAX}, {INT32_MIN, -1},
                                   {0, 1},    {1, 0},    {7, 3, UINT32_MAX, true}};
    // Sizes and targets are width first, so {1, 4096} is a single tall column.
    const uint32_t sizes[][2] = {{1, 1}, {1, 4096}, {4096, 1}, {3840, 2160}, {2, 3}};
    const uint32_t targets[][2] = {{1, 1}, {700, 488}, {2, 700}};
    for (const DisplayShape& shape : shapes) {
        for (const auto& size : sizes) {
            for (const auto& target : targets) {
                SCOPED_TRACE(std::to_string(shape.pixelAspectNum) + ":" + std::to_string(shape.pixelAspectDen) +
                             " turns " + std::to_string(shape.quarterTurns) + ", " + std::to_string(size[0]) + "x" +
                             std::to_string(size[1]) + " into " + std::to_string(target[0]) + "x" +
                             std::to_string(target[1]));
                const FitGeometry fit = FitIntoTarget(size[0], size[1], target[0], target[1], shape);
                // These must hold before the corner loops below: a fitted size of 0 would make the
                // unsigned "- 1" wrap to the largest value.
                ASSERT_GE(fit.fittedWidth, 1u);
                ASSERT_GE(fit.fittedHeight, 1u);
                // Both margins are equal, so an odd pixel left over goes to the picture: 3 spare
                // columns of 8 give margins of 1 and a fitted width of 6.
                ASSERT_EQ(fit.fittedWidth + 2 * fit.marginColumns, target[0]);
                ASSERT_EQ(fit.fittedHeight + 2 * fit.marginRows, target[1]);
                // Only the four corners are looked up, which keeps the 120 combinations cheap;
                // with a fitted size of 1 the first and last coincide.
                for (const uint32_t row : {0u, fit.fittedHeight - 1}) {
                    for (const uint32_t column : {0u, fit.fittedWidth - 1}) {
                        const StoredPixel stored = SourcePixel(fit, row, column);
                        // The bounds are those of the picture as stored, even for a turned shape:
                        // rows stay below the source height and columns below its width.
                        EXPECT_LT(stored.row, size[1]);
                        EXPECT_LT(stored.column, size[0]);
                    }
                }
            }
        }
    }
}

}  // namespace
