// How a picture is meant to be seen, read from display matrices written out
// here, from the fixtures' track headers and pixel aspects, and from a
// frame's own matrix.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
}

#include "media/Decoding.h"
#include "media/MediaInput.h"
#include "media/PictureShape.h"
#include "tests/support/TestMedia.h"

namespace {

using media::Orientation;

constexpr int32_t kOne = 1 << 16;

struct MatrixCase {
    const char* name;
    int32_t a, b, c, d;  // shown point = (a x + c y, b x + d y)
    Orientation expected;
};

TEST(PictureShape, DisplayMatrixToTheNearestQuarterTurn)
{
    const MatrixCase cases[] = {
        {"identity", kOne, 0, 0, kOne, {0, false}},
        // The top row becomes the right column: x -> -y, y -> x.
        {"clockwise", 0, kOne, -kOne, 0, {1, false}},
        {"upside down", -kOne, 0, 0, -kOne, {2, false}},
        {"anticlockwise", 0, -kOne, kOne, 0, {3, false}},
        {"left and right exchanged", -kOne, 0, 0, kOne, {0, true}},
        // Top and bottom exchanged: upside down, then left and right.
        {"top and bottom exchanged", kOne, 0, 0, -kOne, {2, true}},
        {"rows become columns", 0, kOne, kOne, 0, {1, true}},
        {"rows become columns the other way", 0, -kOne, -kOne, 0, {3, true}},
        {"scaled", 0, 3 * kOne, -3 * kOne, 0, {1, false}},
        // cos 30 = 0.866 = 56756 / 65536, sin 30 = 0.5
        {"30 degrees clockwise: no turn", 56756, 32768, -32768, 56756, {0, false}},
        {"60 degrees clockwise: a quarter", 32768, 56756, -56756, 32768, {1, false}},
        {"150 degrees anticlockwise: upside down", -56756, -32768, 32768, -56756, {2, false}},
        {"all zero", 0, 0, 0, 0, {0, false}},
        {"cannot be inverted", kOne, kOne, kOne, kOne, {0, false}},
        {"nearly flat", kOne, kOne, kOne, kOne + 1, {0, false}},
        {"extreme values", INT32_MIN, 0, 0, INT32_MIN, {2, false}},
        {"extreme and flat", INT32_MIN, INT32_MIN, INT32_MIN, INT32_MIN, {0, false}},
    };
    for (const MatrixCase& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t matrix[9] = {c.a, c.b, 0, c.c, c.d, 0, 12345 << 16, -999 << 16, 1 << 30};
        const Orientation orientation = media::OrientationOfMatrix(matrix);
        EXPECT_EQ(orientation.quarterTurns, c.expected.quarterTurns);
        EXPECT_EQ(orientation.mirrored, c.expected.mirrored);
    }
}

// An opened fixture and its first decoded frame.
class OpenedFile {
public:
    explicit OpenedFile(const char* name)
    {
        report_ = media::OpenInput(testsupport::MediaPath(name).toStdString(),
                                   {format_, streamIndex_, stream_, decoder_});
        for (int turn = 0; !report_ && !frame_ && turn < 1000; ++turn) {
            media::SendNextPacket(format_, decoder_, streamIndex_);
            media::ReceiveNextFrame(decoder_, frame_);
        }
    }
    ~OpenedFile()
    {
        av_frame_free(&frame_);
        media::CloseInput(format_, decoder_);
    }
    OpenedFile(const OpenedFile&) = delete;
    OpenedFile& operator=(const OpenedFile&) = delete;

    bool Ready() const { return !report_ && frame_; }
    AVFormatContext* Format() const { return format_; }
    AVStream* Stream() const { return stream_; }
    AVFrame* Frame() const { return frame_; }

private:
    AVFormatContext* format_ = nullptr;
    int streamIndex_ = -1;
    AVStream* stream_ = nullptr;
    AVCodecContext* decoder_ = nullptr;
    AVFrame* frame_ = nullptr;
    media::Report report_ = nullptr;
};

struct FileCase {
    const char* file;
    int32_t pixelAspectNum;
    int32_t pixelAspectDen;
    Orientation orientation;
};

TEST(PictureShape, FilesSayHowTheyAreSeen)
{
    const FileCase cases[] = {
        {"h264_bframes.mp4", 1, 1, {0, false}},
        {"turned_clockwise.mp4", 1, 1, {1, false}},
        {"turned_anticlockwise.mp4", 1, 1, {3, false}},
        {"upside_down.mp4", 1, 1, {2, false}},
        {"mirrored.mp4", 1, 1, {0, true}},
        {"turned_clockwise_mirrored.mp4", 1, 1, {1, true}},
        {"turned_60_clockwise.mp4", 1, 1, {1, false}},
        {"turned_30_clockwise.mp4", 1, 1, {0, false}},
        {"singular_matrix.mp4", 1, 1, {0, false}},
        {"zero_matrix.mp4", 1, 1, {0, false}},
        {"pal_wide.mkv", 64, 45, {0, false}},
        // Matroska keeps the display size, which makes 1000:1 into 100:1.
        {"absurd_pixels.mkv", 100, 1, {0, false}},
        // AVI says nothing of the pixels; the MPEG-4 picture header says square.
        {"mpeg4_with_audio.avi", 1, 1, {0, false}},
    };
    for (const FileCase& c : cases) {
        SCOPED_TRACE(c.file);
        const OpenedFile file(c.file);
        ASSERT_TRUE(file.Ready());
        const Orientation stream = media::StreamOrientation(file.Stream());
        EXPECT_EQ(stream.quarterTurns, c.orientation.quarterTurns);
        EXPECT_EQ(stream.mirrored, c.orientation.mirrored);
        const media::PictureShape shape = media::ShapeOfFrame(file.Format(), file.Stream(), *file.Frame(), stream);
        EXPECT_EQ(shape.pixelAspectNum, c.pixelAspectNum);
        EXPECT_EQ(shape.pixelAspectDen, c.pixelAspectDen);
        EXPECT_EQ(shape.orientation.quarterTurns, c.orientation.quarterTurns);
        EXPECT_EQ(shape.orientation.mirrored, c.orientation.mirrored);
    }
}

// A frame's own display matrix (as a codec's orientation message leaves)
// counts for that frame instead of the stream's; one too short to be a
// matrix does not.
TEST(PictureShape, AFramesOwnMatrixOverridesTheStreams)
{
    const OpenedFile file("turned_clockwise.mp4");
    ASSERT_TRUE(file.Ready());
    const Orientation stream = media::StreamOrientation(file.Stream());
    ASSERT_EQ(stream.quarterTurns, 1u);

    // FFmpeg 7's decoders copy the stream's matrix onto every frame: the
    // frame's own replaces it here.
    av_frame_remove_side_data(file.Frame(), AV_FRAME_DATA_DISPLAYMATRIX);
    AVFrameSideData* data = av_frame_new_side_data(file.Frame(), AV_FRAME_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t));
    ASSERT_NE(data, nullptr);
    const int32_t upsideDownMirrored[9] = {kOne, 0, 0, 0, -kOne, 0, 0, 0, 1 << 30};
    std::memcpy(data->data, upsideDownMirrored, sizeof upsideDownMirrored);
    media::PictureShape shape = media::ShapeOfFrame(file.Format(), file.Stream(), *file.Frame(), stream);
    EXPECT_EQ(shape.orientation.quarterTurns, 2u);
    EXPECT_TRUE(shape.orientation.mirrored);

    data->size = 8 * sizeof(int32_t);
    shape = media::ShapeOfFrame(file.Format(), file.Stream(), *file.Frame(), stream);
    EXPECT_EQ(shape.orientation.quarterTurns, 1u);
    EXPECT_FALSE(shape.orientation.mirrored);
}

// The container's pixel aspect comes first; where it says nothing, the
// frame's own counts, read anew for every frame.
TEST(PictureShape, PixelAspectOfTheStreamElseOfTheFrame)
{
    const OpenedFile file("h264_bframes.mp4");
    ASSERT_TRUE(file.Ready());
    struct AspectCase {
        AVRational stream;
        AVRational frame;
        AVRational expected;
    };
    const AspectCase cases[] = {
        {{0, 1}, {4, 3}, {4, 3}},
        {{0, 1}, {64, 45}, {64, 45}},
        {{2, 1}, {4, 3}, {2, 1}},
        {{-2, 1}, {3, 4}, {3, 4}},  // a meaningless ratio is no ratio
        {{0, 1}, {0, 1}, {0, 1}},
    };
    for (const AspectCase& c : cases) {
        SCOPED_TRACE(std::to_string(c.stream.num) + ":" + std::to_string(c.stream.den) + " and " +
                     std::to_string(c.frame.num) + ":" + std::to_string(c.frame.den));
        file.Stream()->sample_aspect_ratio = c.stream;
        file.Frame()->sample_aspect_ratio = c.frame;
        const media::PictureShape shape = media::ShapeOfFrame(file.Format(), file.Stream(), *file.Frame(), {});
        EXPECT_EQ(shape.pixelAspectNum, c.expected.num);
        EXPECT_EQ(shape.pixelAspectDen, c.expected.den);
    }
}

}  // namespace
