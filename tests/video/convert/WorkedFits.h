// Worked examples of the fit, each written out by hand: where the picture
// lands in its target and which stored pixels some fitted pixels show. The
// geometry test checks them against the fit; the converter test draws a flat
// picture with each and finds the margins on it.
#pragma once

#include <cstdint>
#include <vector>

#include "video/convert/FitGeometry.h"

namespace testsupport {

using video::convert::DisplayShape;
using video::convert::StoredPixel;

struct Margins {
    uint32_t columns;
    uint32_t rows;
    uint32_t fittedWidth;
    uint32_t fittedHeight;
};

// A fitted pixel and the stored one it shows.
struct Shows {
    uint32_t row;
    uint32_t column;
    StoredPixel stored;
};

struct FitCase {
    const char* name;
    uint32_t sourceWidth;
    uint32_t sourceHeight;
    DisplayShape shape;
    uint32_t targetWidth;
    uint32_t targetHeight;
    Margins expected;
    std::vector<Shows> pixels;
};

inline const std::vector<FitCase>& WorkedFits()
{
    const DisplayShape kSquare{};
    static const std::vector<FitCase> cases = {
        // Square pixels, unturned: as the stored size says.
        {"same size", 640, 480, kSquare, 640, 480, {0, 0, 640, 480}, {{0, 0, {0, 0}}, {479, 639, {479, 639}}}},
        {"same aspect, reduced", 1280, 960, kSquare, 640, 480, {0, 0, 640, 480}, {{1, 1, {2, 2}}}},
        // 600 - 1080 * 800 / 1920 = 150, halved
        {"1080p into 800 x 600", 1920, 1080, kSquare, 800, 600, {0, 75, 800, 450}, {}},
        // 640 - 720 * 480 / 576 = 40, halved
        {"576p into 640 x 480", 720, 576, kSquare, 640, 480, {20, 0, 600, 480}, {}},
        // 487 - 337.5 = 149.5, truncated to 149, halved to 74; the last row
        // shows trunc(338 / 339 * 1080) = 1076.8 -> 1076, the last column 1916.8 -> 1916
        {"1080p into 600 x 487", 1920, 1080, kSquare, 600, 487, {0, 74, 600, 339}, {{338, 599, {1076, 1916}}}},
        // 700 - 650.67 = 49.33, truncated to 49, halved to 24
        {"320 x 240 enlarged", 320, 240, kSquare, 700, 488, {24, 0, 652, 488}, {{487, 651, {239, 319}}}},
        // a tall source: 700 - 480 * 0.7625 = 334, halved
        {"a tall source", 480, 640, kSquare, 700, 488, {167, 0, 366, 488}, {}},
        {"one pixel fills a square", 1, 1, kSquare, 700, 488, {106, 0, 488, 488}, {{487, 487, {0, 0}}}},
        // 700 - 0.488 = 699.51, truncated to 699, halved to 349
        {"a thin source", 1, 1000, kSquare, 700, 488, {349, 0, 2, 488}, {}},
        {"a spare of 1 halves to nothing", 639, 480, kSquare, 640, 480, {0, 0, 640, 480}, {}},
        {"a spare row of 1 halves to nothing", 640, 479, kSquare, 640, 480, {0, 0, 640, 480}, {}},
        // 488 - 360 * 1.09375 = 94.25, truncated to 94, halved
        {"640 x 360 enlarged", 640, 360, kSquare, 700, 488, {0, 47, 700, 394}, {}},
        // 1920 - 720 * 1.875 = 570, halved
        {"576p enlarged into 1080p", 720, 576, kSquare, 1920, 1080, {285, 0, 1350, 1080}, {}},

        // Pixel aspect ratios.
        // PAL 16:9: seen 1024 x 576; 480 - 576 * 0.625 = 120, halved. The
        // last fitted pixel shows trunc(359 / 360 * 576) = 574.4 -> 574 and
        // trunc(639 / 640 * 720) = 718.9 -> 718.
        {"PAL with 64:45 pixels", 720, 576, {64, 45}, 640, 480, {0, 60, 640, 360}, {{359, 639, {574, 718}}}},
        // NTSC 16:9: seen 853.33 x 480; 480 - 480 * 0.75 = 120, halved
        {"NTSC with 32:27 pixels", 720, 480, {32, 27}, 640, 480, {0, 60, 640, 360}, {}},
        // HDV: seen as 1920 x 1080; the last column trunc(599 / 600 * 1440) = 1437.6 -> 1437
        {"HDV with 4:3 pixels", 1440, 1080, {4, 3}, 600, 487, {0, 74, 600, 339}, {{338, 599, {1076, 1437}}}},
        // seen as 960 x 720, exactly the target's 4:3; the axes keep their
        // stored extents: 1 / 480 * 720 = 1.5 -> 1, 1 / 640 * 1280 = 2
        {"720p with 3:4 pixels", 1280, 720, {3, 4}, 640, 480, {0, 0, 640, 480}, {{1, 1, {1, 2}}}},
        // 1:1000 is held at 1:16: seen 6.25 x 100; 700 - 6.25 * 4.88 = 669.5 -> 669, halved
        {"absurdly narrow pixels", 100, 100, {1, 1000}, 700, 488, {334, 0, 32, 488}, {}},
        // 1000:1 is held at 16:1: seen 1600 x 100; 488 - 100 * 0.4375 = 444.25 -> 444, halved
        {"absurdly wide pixels", 100, 100, {1000, 1}, 700, 488, {0, 222, 700, 44}, {}},
        {"a ratio of 0:0 is square", 100, 100, {0, 0}, 700, 488, {106, 0, 488, 488}, {}},
        {"a negative ratio is square", 100, 100, {-4, 3}, 700, 488, {106, 0, 488, 488}, {}},

        // Turns and mirrors. A portrait phone video: seen 1080 x 1920;
        // 700 - 1080 * 488 / 1920 = 425.5 -> 425, halved to 212. The top
        // left shows the stored bottom left, the top right the stored top
        // left (trunc(275 / 276 * 1080) = 1076, from the far end: 3), the
        // bottom left trunc(487 / 488 * 1920) = 1916 columns in.
        {"1080p turned clockwise",
         1920,
         1080,
         {1, 1, 1, false},
         700,
         488,
         {212, 0, 276, 488},
         {{0, 0, {1079, 0}}, {0, 275, {3, 0}}, {487, 0, {1079, 1916}}}},
        {"1080p turned anticlockwise",
         1920,
         1080,
         {1, 1, 3, false},
         700,
         488,
         {212, 0, 276, 488},
         {{0, 0, {0, 1919}}, {0, 275, {1076, 1919}}, {487, 0, {0, 3}}}},
        {"1080p upside down",
         1920,
         1080,
         {1, 1, 2, false},
         600,
         487,
         {0, 74, 600, 339},
         {{0, 0, {1079, 1919}}, {338, 599, {3, 3}}}},
        {"1080p mirrored", 1920, 1080, {1, 1, 0, true}, 600, 487, {0, 74, 600, 339}, {{0, 0, {0, 1919}}, {338, 599, {1076, 3}}}},
        // Turned clockwise and mirrored: rows become columns, as they are.
        {"1080p turned and mirrored",
         1920,
         1080,
         {1, 1, 1, true},
         700,
         488,
         {212, 0, 276, 488},
         {{0, 0, {0, 0}}, {0, 275, {1076, 0}}, {487, 0, {0, 1916}}}},
        // Turned, the 64:45 pixels stand up: seen 576 x 1024; 700 - 576 * 0.4766 = 425.5 -> 425, halved
        {"PAL turned clockwise", 720, 576, {64, 45, 1, false}, 700, 488, {212, 0, 276, 488}, {}},
        {"five quarter turns are one", 1920, 1080, {1, 1, 5, false}, 700, 488, {212, 0, 276, 488}, {{0, 0, {1079, 0}}}},
        // A small turned picture is enlarged: seen 60 x 100; 700 - 60 * 4.88 = 407.2 -> 407, halved
        {"100 x 60 turned clockwise", 100, 60, {1, 1, 1, false}, 700, 488, {203, 0, 294, 488}, {{487, 293, {0, 99}}}},
    };
    return cases;
}

}  // namespace testsupport
