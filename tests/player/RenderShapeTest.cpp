// The render tick shows each file as it is meant to be seen: turned and
// mirrored as its display matrix says, its pixels in their true shape. Real
// files through the player's own media path and a real OpenGL surface; what
// is presented must be the reference converter's picture of the same decoded
// frame with the shape written out here.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

extern "C" {
#include <libavutil/frame.h>
}

#include "player/TimerIds.h"
#include "tests/support/PlainDecoder.h"
#include "tests/support/PlayerOnScreen.h"
#include "tests/support/ReferenceConverter.h"
#include "tests/support/TestMedia.h"

using namespace testsupport;
using video::convert::DisplayShape;

namespace {

struct ShapeCase {
    const char* file;
    DisplayShape shape;  // pixel aspect, clockwise quarter turns, mirrored
};

const ShapeCase kCases[] = {
    {"turned_clockwise.mp4", {1, 1, 1, false}},
    {"turned_anticlockwise.mp4", {1, 1, 3, false}},
    {"upside_down.mp4", {1, 1, 2, false}},
    {"mirrored.mp4", {1, 1, 0, true}},
    {"turned_clockwise_mirrored.mp4", {1, 1, 1, true}},
    {"turned_60_clockwise.mp4", {1, 1, 1, false}},  // to the nearest quarter
    {"turned_30_clockwise.mp4", {1, 1, 0, false}},
    {"singular_matrix.mp4", {1, 1, 0, false}},  // means nothing: as stored
    {"zero_matrix.mp4", {1, 1, 0, false}},
    {"pal_wide.mkv", {64, 45, 0, false}},
    {"absurd_pixels.mkv", {16, 1, 0, false}},  // the stream's 100:1, held at 16:1
};

// The first decoded frame's picture as the reference draws it.
QImage Expected(const char* file, DisplayShape shape, video::PixelSize target)
{
    QImage image;
    bool first = true;
    DecodeAllFrames(MediaPath(file).toStdString(), [&](const AVFrame& frame) {
        if (!first)
            return;
        first = false;
        const video::convert::YuvSource source{static_cast<uint32_t>(frame.width),
                                               static_cast<uint32_t>(frame.height),
                                               frame.data[0],
                                               frame.linesize[0],
                                               frame.data[1],
                                               frame.linesize[1],
                                               frame.data[2],
                                               frame.linesize[2]};
        const auto picture = ReferenceFittedPicture(source, target.width, target.height, shape);
        if (picture)
            image = QImage(picture->pixels.get(), static_cast<int>(target.width), static_cast<int>(target.height),
                           QImage::Format_RGBA8888)
                        .copy();
    });
    return image;
}

std::string FirstDifference(const QImage& actual, const QImage& expected)
{
    if (actual.size() != expected.size())
        return "sizes differ";
    for (int y = 0; y < expected.height(); ++y) {
        for (int x = 0; x < expected.width(); ++x) {
            const Rgb a = PixelAt(actual, x, y);
            const Rgb e = PixelAt(expected, x, y);
            if (a != e) {
                return "pixel " + std::to_string(x) + "," + std::to_string(y) + " is " + std::to_string(a.r) + "," +
                       std::to_string(a.g) + "," + std::to_string(a.b) + ", expected " + std::to_string(e.r) + "," +
                       std::to_string(e.g) + "," + std::to_string(e.b);
            }
        }
    }
    return {};
}

}  // namespace

using RenderShape = PlayerOnScreen;

TEST_F(RenderShape, EachFileIsShownAsItIsMeantToBeSeen)
{
    Run([&]() {
        // The ticks are the test's: one frame decoded, then one render.
        for (const unsigned id : {TIMER_READ_PACKET, TIMER_RECEIVE_FRAME, TIMER_RENDER})
            dialog.KillTimer(id);
        const video::PixelSize target = BackBufferSize(dialog);
        for (const ShapeCase& c : kCases) {
            SCOPED_TRACE(c.file);
            const QImage expected = Expected(c.file, c.shape, target);
            ASSERT_FALSE(expected.isNull());

            record.m_strFilePath = MediaPath(c.file);
            dialog.Play();
            ASSERT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Opened.\n"));
            for (int turn = 0; turn < 1000 && record.m_frameQueue.Size() == 0; ++turn) {
                dialog.ReadPacket();
                dialog.ReceiveFrame();
            }
            ASSERT_GT(record.m_frameQueue.Size(), 0u);
            PresentRecorder presents(record.m_pSwapChain);
            dialog.RenderFrame();
            ASSERT_EQ(presents.Images().size(), 1u);
            EXPECT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Playing.\n"));
            const std::string difference = FirstDifference(presents.Images().front(), expected);
            EXPECT_TRUE(difference.empty()) << difference;
            dialog.Stop();
        }
    });
}
