// The frame converter against the plain reference, byte for byte, on every
// conversion path this machine offers.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/ReferenceConverter.h"
#include "tests/video/convert/WorkedFits.h"
#include "video/convert/ConverterColor.h"
#include "video/convert/FrameConverter.h"
#include "video/convert/InstructionSets.h"

namespace video::convert {

// Names the path in failure messages.
void PrintTo(const ConverterPath& path, std::ostream* out) { *out << path.name; }

}  // namespace video::convert

namespace {

using namespace video::convert;
using testsupport::ReferenceColour;
using testsupport::ReferenceFittedPicture;
using video::convert::ConverterPath;

// One plane in memory: `rows` of `width` samples, each row followed by
// `padding` spare bytes, stored top-down or bottom-up (negative line size).
// Without padding the storage ends exactly at the last sample.
struct Plane {
    std::vector<uint8_t> storage;
    const uint8_t* first = nullptr;
    int lineSize = 0;

    Plane(const std::vector<uint8_t>& samples, uint32_t width, uint32_t rows, int padding, bool bottomUp)
    {
        const size_t stride = width + static_cast<size_t>(padding);
        storage.assign(stride * rows, 0xA5);
        for (uint32_t r = 0; r < rows; ++r) {
            const size_t at = (bottomUp ? rows - 1 - r : r) * stride;
            std::memcpy(storage.data() + at, samples.data() + static_cast<size_t>(r) * width, width);
        }
        if (padding == 0 && !storage.empty())
            storage.shrink_to_fit();
        first = storage.data() + (bottomUp ? (rows - 1) * stride : 0);
        lineSize = bottomUp ? -static_cast<int>(stride) : static_cast<int>(stride);
    }
};

// A source picture from row-major samples; the same samples give the same
// picture whatever the layout.
struct Frame {
    Plane y;
    Plane u;
    Plane v;
    YuvSource source;

    Frame(uint32_t width, uint32_t height, const std::vector<uint8_t>& ySamples, const std::vector<uint8_t>& uSamples,
          const std::vector<uint8_t>& vSamples, int padding = 0, bool bottomUp = false)
        : y(ySamples, width, height, padding, bottomUp),
          u(uSamples, (width + 1) / 2, (height + 1) / 2, padding, bottomUp),
          v(vSamples, (width + 1) / 2, (height + 1) / 2, padding, bottomUp),
          source{width, height, y.first, y.lineSize, u.first, u.lineSize, v.first, v.lineSize}
    {
    }
};

size_t ChromaCount(uint32_t width, uint32_t height)
{
    return static_cast<size_t>((width + 1) / 2) * ((height + 1) / 2);
}

std::vector<uint8_t> RandomBytes(size_t count, std::mt19937& random)
{
    std::vector<uint8_t> bytes(count);
    for (uint8_t& byte : bytes)
        byte = static_cast<uint8_t>(random());
    return bytes;
}

Frame RandomFrame(uint32_t width, uint32_t height, int padding, bool bottomUp, uint32_t seed)
{
    std::mt19937 random(seed);
    const std::vector<uint8_t> ySamples = RandomBytes(static_cast<size_t>(width) * height, random);
    const std::vector<uint8_t> uSamples = RandomBytes(ChromaCount(width, height), random);
    const std::vector<uint8_t> vSamples = RandomBytes(ChromaCount(width, height), random);
    return Frame(width, height, ySamples, uSamples, vSamples, padding, bottomUp);
}

// Every sample the same colour.
Frame FlatFrame(uint32_t width, uint32_t height, uint8_t y, uint8_t u, uint8_t v)
{
    return Frame(width, height, std::vector<uint8_t>(static_cast<size_t>(width) * height, y),
                 std::vector<uint8_t>(ChromaCount(width, height), u),
                 std::vector<uint8_t>(ChromaCount(width, height), v));
}

std::array<uint8_t, 4> PixelAt(const RgbaPicture& picture, uint32_t row, uint32_t column)
{
    const uint8_t* p = picture.pixels.get() + (static_cast<size_t>(row) * picture.width + column) * 4;
    return {p[0], p[1], p[2], p[3]};
}

bool SamePicture(const RgbaPicture& a, const RgbaPicture& b)
{
    return a.width == b.width && a.height == b.height &&
           std::memcmp(a.pixels.get(), b.pixels.get(), static_cast<size_t>(a.width) * a.height * 4) == 0;
}

// The first differing pixel, for failure messages.
std::string FirstDifference(const RgbaPicture& actual, const RgbaPicture& expected)
{
    for (uint32_t r = 0; r < expected.height; ++r) {
        for (uint32_t c = 0; c < expected.width; ++c) {
            const auto a = PixelAt(actual, r, c);
            const auto e = PixelAt(expected, r, c);
            if (a != e) {
                return "row " + std::to_string(r) + " column " + std::to_string(c) + ": got " + std::to_string(a[0]) +
                       "," + std::to_string(a[1]) + "," + std::to_string(a[2]) + "," + std::to_string(a[3]) +
                       " expected " + std::to_string(e[0]) + "," + std::to_string(e[1]) + "," + std::to_string(e[2]) +
                       "," + std::to_string(e[3]);
            }
        }
    }
    return "none";
}

// The reference's answers, worked out once for the whole program: every path
// is checked against the same ones (on an emulated CPU the doubles cost more
// than the paths).

// R, G, B of every (y, u, v), at (y << 16) | (u << 8) | v.
const std::vector<std::array<uint8_t, 3>>& ReferenceColours()
{
    static const std::vector<std::array<uint8_t, 3>> colours = [] {
        std::vector<std::array<uint8_t, 3>> all(size_t{1} << 24);
        for (size_t k = 0; k < all.size(); ++k)
            all[k] = ReferenceColour(static_cast<uint8_t>(k >> 16), static_cast<uint8_t>(k >> 8),
                                     static_cast<uint8_t>(k));
        return all;
    }();
    return colours;
}

// The reference picture of the case `key` names (its frame's seed, sizes and
// shape), made the first time it is asked for.
const RgbaPicture& ReferencePicture(const std::string& key, const YuvSource& source, uint32_t targetWidth,
                                    uint32_t targetHeight, const DisplayShape& shape = {})
{
    static std::map<std::string, RgbaPicture> pictures;
    auto found = pictures.find(key);
    if (found == pictures.end()) {
        std::optional<RgbaPicture> picture = ReferenceFittedPicture(source, targetWidth, targetHeight, shape);
        found = pictures.emplace(key, picture ? std::move(*picture) : RgbaPicture{}).first;
    }
    return found->second;
}

TEST(ConverterColour, IntegerFormEqualsDoubleFormulaForEveryTriple)
{
    for (int y = 0; y < 256; ++y) {
        for (int u = 0; u < 256; ++u) {
            for (int v = 0; v < 256; ++v) {
                const video::convert::Rgb exact = video::convert::ConvertExact(y, u - 128, v - 128);
                const std::array<uint8_t, 3>& expected = ReferenceColours()[(size_t(y) << 16) | (u << 8) | v];
                if (exact.r != expected[0] || exact.g != expected[1] || exact.b != expected[2]) {
                    FAIL() << "y=" << y << " u=" << u << " v=" << v << ": " << int(exact.r) << "," << int(exact.g)
                           << "," << int(exact.b) << " expected " << int(expected[0]) << "," << int(expected[1]) << ","
                           << int(expected[2]);
                }
            }
        }
    }
}

class ConverterPathTest : public testing::TestWithParam<ConverterPath> {
protected:
    void SetUp() override
    {
        if (!video::convert::ConverterPathAvailable(GetParam()))
            GTEST_SKIP() << "this CPU lacks " << GetParam().name;
    }
};

// The path's colour loop over all 2^24 (y, u, v) triples, one luma value at a
// time against all chroma pairs.
TEST_P(ConverterPathTest, ColourLoopEqualsDoubleFormulaForEveryTriple)
{
    constexpr size_t kPairs = 256 * 256;
    std::vector<uint8_t> ys(kPairs), us(kPairs), vs(kPairs), rgba(kPairs * 4);
    for (size_t k = 0; k < kPairs; ++k) {
        us[k] = static_cast<uint8_t>(k >> 8);
        vs[k] = static_cast<uint8_t>(k);
    }
    for (int y = 0; y < 256; ++y) {
        std::fill(ys.begin(), ys.end(), static_cast<uint8_t>(y));
        video::convert::ConvertPixelsWith(GetParam(), ys.data(), us.data(), vs.data(), rgba.data(), kPairs);
        for (size_t k = 0; k < kPairs; ++k) {
            const std::array<uint8_t, 3>& expected = ReferenceColours()[(size_t(y) << 16) | k];
            const uint8_t* got = rgba.data() + 4 * k;
            if (got[0] != expected[0] || got[1] != expected[1] || got[2] != expected[2] || got[3] != 0) {
                FAIL() << "y=" << y << " u=" << int(us[k]) << " v=" << int(vs[k]) << ": " << int(got[0]) << ","
                       << int(got[1]) << "," << int(got[2]) << "," << int(got[3]);
            }
        }
    }
}

// Counts around the vector widths: exactly `count` pixels written, right ones.
TEST_P(ConverterPathTest, ColourLoopWritesExactlyTheGivenCount)
{
    std::mt19937 random(7);
    for (const size_t count : {1, 2, 15, 16, 17, 31, 32, 33, 63, 64, 65, 127, 128, 129, 200}) {
        SCOPED_TRACE(count);
        const std::vector<uint8_t> ys = RandomBytes(count, random);
        const std::vector<uint8_t> us = RandomBytes(count, random);
        const std::vector<uint8_t> vs = RandomBytes(count, random);
        std::vector<uint8_t> rgba(count * 4 + 64, 0xEE);
        video::convert::ConvertPixelsWith(GetParam(), ys.data(), us.data(), vs.data(), rgba.data(), count);
        for (size_t k = 0; k < count; ++k) {
            const std::array<uint8_t, 3> expected = ReferenceColour(ys[k], us[k], vs[k]);
            ASSERT_EQ((std::array<uint8_t, 4>{rgba[4 * k], rgba[4 * k + 1], rgba[4 * k + 2], rgba[4 * k + 3]}),
                      (std::array<uint8_t, 4>{expected[0], expected[1], expected[2], 0}))
                << "pixel " << k;
        }
        for (size_t k = count * 4; k < rgba.size(); ++k)
            ASSERT_EQ(rgba[k], 0xEE) << "byte " << k << " overwritten";
    }
}

struct PictureCase {
    uint32_t sourceWidth;
    uint32_t sourceHeight;
    uint32_t targetWidth;
    uint32_t targetHeight;
    int padding;
    bool bottomUp;
};

// A case's sizes and shape, for failure messages and the reference's key.
std::string CaseName(const PictureCase& c, const DisplayShape& shape = {})
{
    std::string name = std::to_string(c.sourceWidth) + "x" + std::to_string(c.sourceHeight) + " into " +
                       std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight);
    if (shape.pixelAspectNum != 1 || shape.pixelAspectDen != 1)
        name += ", pixels " + std::to_string(shape.pixelAspectNum) + ":" + std::to_string(shape.pixelAspectDen);
    if (shape.quarterTurns != 0)
        name += ", " + std::to_string(shape.quarterTurns) + " quarter turns";
    return shape.mirrored ? name + ", mirrored" : name;
}

const PictureCase kPictureCases[] = {
    {64, 48, 64, 48, 0, false},        // same size
    {49, 49, 49, 49, 3, false},        // same size, rows and columns repeated by the rounding
    {1, 1, 1, 1, 0, false},            // smallest
    {33, 17, 1, 1, 0, false},          // one pixel from a picture
    {2, 2, 1, 2, 0, true},             // chroma of a single sample
    {101, 77, 37, 29, 5, false},       // odd sizes
    {131, 67, 131, 66, 0, false},      // widths that no vector width divides
    {200, 150, 67, 149, 7, true},      // bottom-up, padded
    {720, 576, 640, 480, 0, false},    // margins left and right
    {1280, 720, 600, 487, 32, false},  // margins above and below, padded rows
    {1920, 1080, 600, 487, 0, true},   // bottom-up planes
    {3000, 7, 250, 7, 0, false},       // very wide
    {9, 2000, 9, 250, 1, false},       // very tall
    {4099, 3, 3, 3, 0, false},         // far apart columns
    {257, 129, 256, 128, 0, false},    // rows barely longer than the shuffle windows
    // Enlarged: fitted columns and rows repeat source ones.
    {2, 2, 7, 5, 0, false},            // margins left and right, chroma of one sample
    {1, 1, 700, 488, 0, false},        // one sample shown everywhere
    {5, 3, 700, 488, 0, true},         // rows shorter than every shuffle window, bottom-up
    {17, 9, 700, 488, 0, false},       // luma just over a 16-byte window, chroma under it
    {17, 9, 700, 488, 0, true},        // the same with the first source row last in memory
    {33, 47, 101, 203, 3, false},      // odd sizes, margins above and below
    {161, 121, 700, 488, 0, false},    // luma over a 128-byte window, chroma under it
    {256, 2, 1001, 9, 0, false},       // chroma rows exactly one 128-byte window
    {320, 240, 700, 488, 16, true},    // padded bottom-up planes
    {640, 360, 700, 488, 0, false},    // a small video in the player's view
    {720, 576, 1920, 1080, 0, false},  // margins left and right
    {300, 600, 400, 300, 0, false},    // narrower but taller than the target
};

TEST_P(ConverterPathTest, WholePicturesEqualTheReference)
{
    uint32_t seed = 1;
    for (const PictureCase& c : kPictureCases) {
        const std::string name = CaseName(c);
        SCOPED_TRACE(name);
        const Frame frame = RandomFrame(c.sourceWidth, c.sourceHeight, c.padding, c.bottomUp, seed++);
        ASSERT_TRUE(AcceptsConversion(frame.source, c.targetWidth, c.targetHeight));
        const RgbaPicture* expected =
            &ReferencePicture(name + " #" + std::to_string(seed), frame.source, c.targetWidth, c.targetHeight);
        ASSERT_NE(expected->pixels, nullptr);
        // Twice: the second run takes the cached plan.
        for (int run = 0; run < 2; ++run) {
            const auto actual =
                video::convert::BuildFittedPictureWith(GetParam(), frame.source, c.targetWidth, c.targetHeight);
            ASSERT_TRUE(actual.has_value());
            ASSERT_TRUE(SamePicture(*actual, *expected)) << FirstDifference(*actual, *expected);
        }
    }
}

// Turned, mirrored and non-square pictures on every path, against the
// reference that turns the whole converted picture pixel by pixel: every
// quarter turn, both mirror states and a few pixel aspects (a meaningless
// and an absurd one among them), on odd sizes with padded and bottom-up rows,
// reduced and enlarged.
TEST_P(ConverterPathTest, TurnedMirroredAndStretchedPicturesEqualTheReference)
{
    const PictureCase sizes[] = {
        {101, 77, 64, 48, 5, false},    // odd sizes, reduced, padded
        {333, 190, 91, 137, 7, true},   // a band of columns wider than every window, bottom-up
        {161, 121, 700, 488, 0, false}, // enlarged over the shuffle windows
        {17, 9, 700, 488, 3, true},     // luma just over a 16-byte window
        {1, 1, 7, 5, 0, false},         // one sample
        {300, 2, 50, 50, 0, false},     // a strip, a few rows of bands
        {720, 576, 640, 480, 0, false}, // a PAL picture into the player's view
    };
    const std::pair<int32_t, int32_t> aspects[] = {{1, 1}, {64, 45}, {3, 4}, {1, 1000}, {0, 0}};
    uint32_t seed = 100;
    for (const PictureCase& c : sizes) {
        const Frame frame = RandomFrame(c.sourceWidth, c.sourceHeight, c.padding, c.bottomUp, seed++);
        for (const auto& [num, den] : aspects) {
            for (uint32_t turns = 0; turns < 4; ++turns) {
                for (const bool mirrored : {false, true}) {
                    const DisplayShape shape{num, den, turns, mirrored};
                    const std::string name = CaseName(c, shape);
                    SCOPED_TRACE(name);
                    const RgbaPicture* expected = &ReferencePicture(name + " #" + std::to_string(seed), frame.source,
                                                                    c.targetWidth, c.targetHeight, shape);
                    const auto actual = video::convert::BuildFittedPictureWith(GetParam(), frame.source,
                                                                               c.targetWidth, c.targetHeight, shape);
                    ASSERT_NE(expected->pixels, nullptr);
                    ASSERT_TRUE(actual.has_value());
                    ASSERT_TRUE(SamePicture(*actual, *expected)) << FirstDifference(*actual, *expected);
                }
            }
        }
    }
}

// Each path works in exactly the scratch memory the converter asks for, with
// nothing spare behind it: under AddressSanitizer (the test command's
// sanitizer pass) a store past its end stops the program. The shapes reach
// the end of every region: lines of a single sample, as stored and turned,
// where a gather's whole vector passes the line furthest; whole bands of a
// turned picture, mirrored or not; and rows long enough for each path's
// widest windows.
TEST_P(ConverterPathTest, WorksInExactlyTheScratchItAsksFor)
{
    const std::pair<PictureCase, DisplayShape> cases[] = {
        {{1, 1, 1, 1, 0, false}, {}},                          // one sample
        {{1, 300, 1, 300, 0, false}, {}},                      // a column of single samples
        {{1, 300, 300, 1, 0, false}, {1, 1, 1, false}},        // a row of single samples, turned
        {{1, 300, 300, 1, 0, true}, {1, 1, 3, true}},          // the same turned the other way, mirrored
        {{300, 128, 128, 300, 0, false}, {1, 1, 1, false}},    // whole bands, turned
        {{300, 128, 128, 300, 3, true}, {1, 1, 3, true}},      // whole bands, turned the other way, mirrored
        {{333, 65, 65, 333, 0, false}, {1, 1, 1, false}},      // a whole band and a column, turned
        {{1001, 9, 1001, 9, 0, false}, {}},                    // rows over the widest windows
        {{1001, 9, 997, 9, 0, true}, {1, 1, 0, true}},         // the same mirrored
    };
    uint32_t seed = 200;
    for (const auto& [size, shape] : cases) {
        const std::string name = CaseName(size, shape);
        SCOPED_TRACE(name);
        const Frame frame = RandomFrame(size.sourceWidth, size.sourceHeight, size.padding, size.bottomUp, seed++);
        const size_t bytes =
            ScratchBytesFor(size.sourceWidth, size.sourceHeight, size.targetWidth, size.targetHeight, shape);
        const auto scratch = std::make_unique<uint8_t[]>(bytes);
        const auto actual = video::convert::BuildFittedPictureIn(scratch.get(), GetParam(), frame.source,
                                                                 size.targetWidth, size.targetHeight, shape);
        const RgbaPicture* expected = &ReferencePicture(name + " #" + std::to_string(seed), frame.source,
                                                        size.targetWidth, size.targetHeight, shape);
        ASSERT_TRUE(actual.has_value());
        ASSERT_NE(expected->pixels, nullptr);
        ASSERT_TRUE(SamePicture(*actual, *expected)) << FirstDifference(*actual, *expected);
    }
}

// Small pictures turned, mirrored and stretched, worked by hand. Grey chroma
// makes each pixel show its luma as R = G = B; 0 is a margin pixel. The
// stored luma is 10, 20, 30 in row 0 and 40, 50, 60 in row 1.
TEST_P(ConverterPathTest, ShownAsMeantToBeSeen)
{
    struct ShapeCase {
        const char* name;
        DisplayShape shape;
        uint32_t targetWidth;
        uint32_t targetHeight;
        std::vector<std::vector<uint8_t>> luma;  // by fitted picture row
    };
    const ShapeCase cases[] = {
        {"as stored", {}, 3, 2, {{10, 20, 30}, {40, 50, 60}}},
        // The top row becomes the right column.
        {"a quarter turn clockwise", {1, 1, 1, false}, 2, 3, {{40, 10}, {50, 20}, {60, 30}}},
        {"upside down", {1, 1, 2, false}, 3, 2, {{60, 50, 40}, {30, 20, 10}}},
        {"a quarter turn anticlockwise", {1, 1, 3, false}, 2, 3, {{30, 60}, {20, 50}, {10, 40}}},
        {"mirrored", {1, 1, 0, true}, 3, 2, {{30, 20, 10}, {60, 50, 40}}},
        // Turned, then left and right exchanged: rows become columns.
        {"turned clockwise and mirrored", {1, 1, 1, true}, 2, 3, {{10, 40}, {20, 50}, {30, 60}}},
        {"upside down and mirrored", {1, 1, 2, true}, 3, 2, {{40, 50, 60}, {10, 20, 30}}},
        {"turned anticlockwise and mirrored", {1, 1, 3, true}, 2, 3, {{60, 30}, {50, 20}, {40, 10}}},
        {"five turns are one", {1, 1, 5, false}, 2, 3, {{40, 10}, {50, 20}, {60, 30}}},
        // Pixels twice as wide as high: seen as 6 x 2 in a 6 x 4 target, one
        // margin row above and below (4 - 2 * 6 / 6 = 2, halved); columns
        // k / 6 * 3: 0, 0, 1, 1, 2, 2.
        {"wide pixels", {2, 1, 0, false}, 6, 4,
         {{0, 0, 0, 0, 0, 0}, {10, 10, 20, 20, 30, 30}, {40, 40, 50, 50, 60, 60}, {0, 0, 0, 0, 0, 0}}},
        // Turned, the wide pixels make the picture tall: seen as 2 x 6 in a
        // 4 x 6 target, one margin column each side.
        {"wide pixels turned clockwise", {2, 1, 1, false}, 4, 6,
         {{0, 40, 10, 0}, {0, 40, 10, 0}, {0, 50, 20, 0}, {0, 50, 20, 0}, {0, 60, 30, 0}, {0, 60, 30, 0}}},
        // Pixels half as wide as high: seen as 1.5 x 2 in a 3 x 2 target:
        // 3 - 3 * 1.5 / 3 = 1.5, truncated to 1, halved to nothing.
        {"narrow pixels", {1, 2, 0, false}, 3, 2, {{10, 20, 30}, {40, 50, 60}}},
        {"meaningless ratio", {0, 0, 0, false}, 3, 2, {{10, 20, 30}, {40, 50, 60}}},
        {"negative ratio", {-2, 1, 0, false}, 3, 2, {{10, 20, 30}, {40, 50, 60}}},
    };
    const std::vector<uint8_t> luma = {10, 20, 30, 40, 50, 60};
    const std::vector<uint8_t> grey(ChromaCount(3, 2), 128);
    const Frame frame(3, 2, luma, grey, grey);
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        const auto picture = video::convert::BuildFittedPictureWith(GetParam(), frame.source, c.targetWidth,
                                                                    c.targetHeight, c.shape);
        ASSERT_TRUE(picture.has_value());
        for (uint32_t r = 0; r < c.targetHeight; ++r) {
            for (uint32_t col = 0; col < c.targetWidth; ++col) {
                const uint8_t y = c.luma[r][col];
                EXPECT_EQ(PixelAt(*picture, r, col), (std::array<uint8_t, 4>{y, y, y, 0}))
                    << "row " << r << " column " << col;
            }
        }
    }
}

// Enlarged sources worked by hand. Grey chroma makes each pixel show its luma
// as R = G = B; a 0 below is a margin pixel (all four bytes zero). Source
// luma is 10, 20, 30 in row 0 and 40, 50, 60 in row 1.
TEST_P(ConverterPathTest, EnlargedPixelsOfTheWorkedExamples)
{
    struct EnlargedCase {
        uint32_t targetWidth;
        uint32_t targetHeight;
        std::vector<std::vector<uint8_t>> luma;  // by fitted picture row
    };
    const EnlargedCase cases[] = {
        // 3x2 into 8x3: 3 / 2 < 8 / 3, so 8 - 3 * 1.5 = 3.5, truncated to 3,
        // halved to one margin column each side. Rows k / 3 * 2 of 2: 0, 0, 1
        // (the second row repeats the first); columns k / 6 * 3 of 3: 0, 0,
        // 1, 1, 2, 2 (2 / 6 * 3 and 4 / 6 * 3 come out whole in doubles).
        {8, 3, {{0, 10, 10, 20, 20, 30, 30, 0}, {0, 10, 10, 20, 20, 30, 30, 0}, {0, 40, 40, 50, 50, 60, 60, 0}}},
        // 3x2 into 7x8: 7 / 3 < 8 / 2, so 8 - 2 * 7 / 3 = 3.33, truncated to
        // 3, halved to one margin row above and below. Rows k / 6 * 2 of 2:
        // 0, 0, 0, 1, 1, 1; columns k / 7 * 3 of 3: 0, 0, 0, 1, 1, 2, 2.
        {7,
         8,
         {{0, 0, 0, 0, 0, 0, 0},
          {10, 10, 10, 20, 20, 30, 30},
          {10, 10, 10, 20, 20, 30, 30},
          {10, 10, 10, 20, 20, 30, 30},
          {40, 40, 40, 50, 50, 60, 60},
          {40, 40, 40, 50, 50, 60, 60},
          {40, 40, 40, 50, 50, 60, 60},
          {0, 0, 0, 0, 0, 0, 0}}},
    };
    const std::vector<uint8_t> luma = {10, 20, 30, 40, 50, 60};
    const std::vector<uint8_t> grey(ChromaCount(3, 2), 128);
    const Frame frame(3, 2, luma, grey, grey);
    for (const EnlargedCase& c : cases) {
        SCOPED_TRACE("3x2 into " + std::to_string(c.targetWidth) + "x" + std::to_string(c.targetHeight));
        const auto picture =
            video::convert::BuildFittedPictureWith(GetParam(), frame.source, c.targetWidth, c.targetHeight);
        ASSERT_TRUE(picture.has_value());
        ASSERT_EQ(picture->width, c.targetWidth);
        ASSERT_EQ(picture->height, c.targetHeight);
        for (uint32_t r = 0; r < c.targetHeight; ++r) {
            for (uint32_t col = 0; col < c.targetWidth; ++col) {
                const uint8_t y = c.luma[r][col];
                EXPECT_EQ(PixelAt(*picture, r, col), (std::array<uint8_t, 4>{y, y, y, 0}))
                    << "row " << r << " column " << col;
            }
        }
    }
}

// The player's path is the best one this CPU has (the list runs best first):
// a target Highway compiled and picked but missing from the list would show
// as the plain path. Where the run names the path this CPU must take, as
// each emulated CPU of the cross build does, it is that one.
TEST(ConverterPaths, PlayerTakesTheBestPathThisCpuHas)
{
    const std::vector<ConverterPath>& paths = AllConverterPaths();
    const auto best = std::find_if(paths.begin() + 1, paths.end(), [](const ConverterPath& path) {
        return video::convert::ConverterPathAvailable(path);
    });
    const std::string bestName = best == paths.end() ? "scalar" : best->name;
    EXPECT_EQ(FastestConverterPath().name, bestName);
    if (const char* expected = std::getenv("TAVRIX_FASTEST_PATH")) {
        EXPECT_EQ(FastestConverterPath().name, expected);
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, ConverterPathTest, testing::ValuesIn(video::convert::AllConverterPaths()),
                         [](const testing::TestParamInfo<ConverterPath>& info) {
                             return info.param.name;
                         });

TEST(FrameConverter, LineSizesDoNotChangeThePicture)
{
    constexpr uint32_t kWidth = 77;
    constexpr uint32_t kHeight = 41;
    const Frame packed = RandomFrame(kWidth, kHeight, 0, false, 11);
    const auto expected = BuildFittedPicture(packed.source, 50, 30);
    ASSERT_TRUE(expected.has_value());
    for (const auto& [padding, bottomUp] : {std::pair{9, false}, std::pair{0, true}, std::pair{64, true}}) {
        SCOPED_TRACE(std::to_string(padding) + (bottomUp ? " bottom-up" : ""));
        const Frame laidOut = RandomFrame(kWidth, kHeight, padding, bottomUp, 11);
        const auto actual = BuildFittedPicture(laidOut.source, 50, 30);
        ASSERT_TRUE(actual.has_value());
        EXPECT_TRUE(SamePicture(*actual, *expected)) << FirstDifference(*actual, *expected);
    }
}

// A flat white source shows where the picture lands: white inside the
// margins, all-zero bytes in them, for every worked example of the fit.
TEST(FrameConverter, MarginsOfTheWorkedExamples)
{
    for (const testsupport::FitCase& c : testsupport::WorkedFits()) {
        SCOPED_TRACE(c.name);
        const Frame white = FlatFrame(c.sourceWidth, c.sourceHeight, 235, 128, 128);
        const auto picture = BuildFittedPicture(white.source, c.targetWidth, c.targetHeight, c.shape);
        ASSERT_TRUE(picture.has_value());
        ASSERT_EQ(picture->width, c.targetWidth);
        ASSERT_EQ(picture->height, c.targetHeight);
        const testsupport::Margins& m = c.expected;
        for (uint32_t r = 0; r < c.targetHeight; ++r) {
            for (uint32_t col = 0; col < c.targetWidth; ++col) {
                const bool inside =
                    r >= m.rows && r < c.targetHeight - m.rows && col >= m.columns && col < c.targetWidth - m.columns;
                const std::array<uint8_t, 4> expected =
                    inside ? std::array<uint8_t, 4>{235, 235, 235, 0} : std::array<uint8_t, 4>{0, 0, 0, 0};
                ASSERT_EQ(PixelAt(*picture, r, col), expected) << "row " << r << " column " << col;
            }
        }
    }
}

// A source of any size is enlarged or reduced; only what cannot make a
// picture is refused.
TEST(FrameConverter, RefusesOnlyZeroSizesAndMissingPlanes)
{
    const Frame frame = FlatFrame(640, 480, 16, 128, 128);
    const Frame narrow = FlatFrame(639, 480, 16, 128, 128);
    const Frame low = FlatFrame(640, 479, 16, 128, 128);
    EXPECT_TRUE(AcceptsConversion(frame.source, 640, 480));
    EXPECT_TRUE(AcceptsConversion(narrow.source, 640, 480));
    EXPECT_TRUE(AcceptsConversion(low.source, 640, 480));
    EXPECT_FALSE(AcceptsConversion(frame.source, 0, 480));
    EXPECT_FALSE(AcceptsConversion(frame.source, 640, 0));
    EXPECT_FALSE(BuildFittedPicture(frame.source, 0, 480).has_value());
    for (const auto size : {&YuvSource::width, &YuvSource::height}) {
        YuvSource empty = frame.source;
        empty.*size = 0;
        EXPECT_FALSE(AcceptsConversion(empty, 640, 480));
        EXPECT_FALSE(BuildFittedPicture(empty, 640, 480).has_value());
    }
    for (const auto plane : {&YuvSource::y, &YuvSource::u, &YuvSource::v}) {
        YuvSource missing = frame.source;
        missing.*plane = nullptr;
        EXPECT_FALSE(AcceptsConversion(missing, 640, 480));
        EXPECT_FALSE(BuildFittedPicture(missing, 640, 480).has_value());
    }
}

// A decoded frame's fields, as the player hands them over: the planes in
// their order, and a negative size (as a damaged stream may leave) refused
// instead of read as a huge one.
TEST(FrameConverter, DecodedFrameFieldsMakeTheSourcePicture)
{
    const Frame frame = RandomFrame(77, 41, 9, true, 5);
    const uint8_t* const planes[] = {frame.source.y, frame.source.u, frame.source.v};
    const int lineSizes[] = {frame.source.yLineSize, frame.source.uLineSize, frame.source.vLineSize};
    const auto expected = BuildFittedPicture(frame.source, 50, 30);
    const auto actual = BuildFittedPicture(DecodedFrameSource(77, 41, planes, lineSizes), 50, 30);
    ASSERT_TRUE(expected.has_value());
    ASSERT_TRUE(actual.has_value());
    EXPECT_TRUE(SamePicture(*actual, *expected)) << FirstDifference(*actual, *expected);

    for (const auto& [width, height] :
         {std::pair{0, 41}, std::pair{77, 0}, std::pair{-1, 41}, std::pair{77, -41}, std::pair{INT_MIN, INT_MIN}}) {
        SCOPED_TRACE(std::to_string(width) + "x" + std::to_string(height));
        EXPECT_FALSE(AcceptsConversion(DecodedFrameSource(width, height, planes, lineSizes), 50, 30));
    }
}

TEST(FrameConverter, YieldsNothingForAByteCountBeyondMemory)
{
    const uint8_t sample = 0;
    const YuvSource huge{0xFFFFFFFFu, 0xFFFFFFFFu, &sample, 1, &sample, 1, &sample, 1};
    ASSERT_TRUE(AcceptsConversion(huge, 0xFFFFFFFFu, 0xFFFFFFFFu));
    EXPECT_FALSE(BuildFittedPicture(huge, 0xFFFFFFFFu, 0xFFFFFFFFu).has_value());
}

// With the same size, the quotient-first rounding shows row (and column)
// k - 1 at these positions of 49; every other one shows its own.
TEST(FrameConverter, SameSizeRepeatsWhereTheQuotientRoundsDown)
{
    constexpr uint32_t kSize = 49;
    const std::vector<uint32_t> shifted = {1, 2, 4, 8, 16, 27, 32};
    std::vector<uint8_t> byRow(kSize * kSize), byColumn(kSize * kSize);
    for (uint32_t r = 0; r < kSize; ++r) {
        for (uint32_t c = 0; c < kSize; ++c) {
            byRow[r * kSize + c] = static_cast<uint8_t>(r);
            byColumn[r * kSize + c] = static_cast<uint8_t>(c);
        }
    }
    const std::vector<uint8_t> grey(ChromaCount(kSize, kSize), 128);
    const auto rows = BuildFittedPicture(Frame(kSize, kSize, byRow, grey, grey).source, kSize, kSize);
    const auto columns = BuildFittedPicture(Frame(kSize, kSize, byColumn, grey, grey).source, kSize, kSize);
    ASSERT_TRUE(rows.has_value());
    ASSERT_TRUE(columns.has_value());
    for (uint32_t k = 0; k < kSize; ++k) {
        const bool isShifted = std::find(shifted.begin(), shifted.end(), k) != shifted.end();
        const auto shown = static_cast<uint8_t>(isShifted ? k - 1 : k);
        EXPECT_EQ(PixelAt(*rows, k, 20)[0], shown) << "row " << k;
        EXPECT_EQ(PixelAt(*columns, 20, k)[0], shown) << "column " << k;
    }
}

TEST(FrameConverter, ColoursOfTheWorkedExamples)
{
    struct ColourCase {
        uint8_t y, u, v;
        std::array<uint8_t, 4> rgba;
    };
    const ColourCase cases[] = {
        {0, 128, 128, {0, 0, 0, 0}},
        {235, 128, 128, {235, 235, 235, 0}},
        {100, 178, 98, {58, 106, 150, 0}},
    };
    for (const ColourCase& c : cases) {
        // 1x1 into 1x1 reads each plane at index 0 only.
        const Frame frame = FlatFrame(1, 1, c.y, c.u, c.v);
        const auto picture = BuildFittedPicture(frame.source, 1, 1);
        ASSERT_TRUE(picture.has_value());
        EXPECT_EQ(PixelAt(*picture, 0, 0), c.rgba) << int(c.y) << "," << int(c.u) << "," << int(c.v);
    }
}

// Odd sizes: luma row/column 4 of 5 takes chroma row/column 2 of 3.
TEST(FrameConverter, OddSizesTakeTheLastChromaSample)
{
    constexpr uint32_t kSize = 5;
    std::vector<uint8_t> chroma(ChromaCount(kSize, kSize));
    for (uint32_t r = 0; r < 3; ++r)
        for (uint32_t c = 0; c < 3; ++c)
            chroma[r * 3 + c] = static_cast<uint8_t>(128 + 1 + 10 * r + c);
    const std::vector<uint8_t> black(kSize * kSize, 0);
    const std::vector<uint8_t> grey(chroma.size(), 128);
    // y = 0 and v = 0: blue is u.
    const auto picture = BuildFittedPicture(Frame(kSize, kSize, black, chroma, grey).source, kSize, kSize);
    ASSERT_TRUE(picture.has_value());
    for (uint32_t r = 0; r < kSize; ++r)
        for (uint32_t c = 0; c < kSize; ++c)
            EXPECT_EQ(PixelAt(*picture, r, c)[2], 1 + 10 * (r / 2) + c / 2) << "row " << r << " column " << c;
}

}  // namespace
