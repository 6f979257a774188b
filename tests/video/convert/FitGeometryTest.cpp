// Where a fitted picture lands in its target, worked out by hand.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "video/convert/FitGeometry.h"

namespace {

using video::convert::FitGeometry;
using video::convert::FitIntoTarget;

struct FitCase {
    uint32_t sourceWidth;
    uint32_t sourceHeight;
    uint32_t targetWidth;
    uint32_t targetHeight;
    FitGeometry expected;  // margin columns, margin rows, fitted width, fitted height
};

TEST(FitGeometry, KeepsTheAspectWithEqualMarginsOnTheSideWithRoomToSpare)
{
    const FitCase cases[] = {
        {640, 480, 640, 480, {0, 0, 640, 480}},     // same size
        {1280, 960, 640, 480, {0, 0, 640, 480}},    // same aspect, reduced
        {1920, 1080, 800, 600, {0, 75, 800, 450}},  // 600 - 1080 * 800 / 1920 = 150, halved
        {720, 576, 640, 480, {20, 0, 600, 480}},    // 640 - 720 * 480 / 576 = 40, halved
        {1920, 1080, 600, 487, {0, 74, 600, 339}},  // 487 - 337.5 = 149.5, truncated to 149, halved to 74
        {320, 240, 700, 488, {24, 0, 652, 488}},    // 700 - 650.67 = 49.33, truncated to 49, halved to 24
        {480, 640, 700, 488, {167, 0, 366, 488}},   // a tall source: 700 - 480 * 0.7625 = 334, halved
        {1, 1, 700, 488, {106, 0, 488, 488}},       // one pixel fills a square
        {1, 1000, 700, 488, {349, 0, 2, 488}},      // 700 - 0.488 = 699.51, truncated to 699, halved to 349
        {639, 480, 640, 480, {0, 0, 640, 480}},     // a spare of 1 halves to nothing
    };
    for (const FitCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " into " +
                     std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight));
        const FitGeometry fit = FitIntoTarget(c.sourceWidth, c.sourceHeight, c.targetWidth, c.targetHeight);
        EXPECT_EQ(fit.marginColumns, c.expected.marginColumns);
        EXPECT_EQ(fit.marginRows, c.expected.marginRows);
        EXPECT_EQ(fit.fittedWidth, c.expected.fittedWidth);
        EXPECT_EQ(fit.fittedHeight, c.expected.fittedHeight);
    }
}

}  // namespace
