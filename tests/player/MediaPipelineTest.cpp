// Opening, the two pumps and the frame queue, on files made for the tests
// and, where present, real-world samples.
#include <QDirIterator>
#include <QFileInfo>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "tests/support/PlainDecoder.h"
#include "tests/support/PlayerFixture.h"

using testsupport::MediaPath;

namespace {

class MediaPipelineTest : public testsupport::PlayerFixture {};

// Frames of a file as a plain decoding loop delivers them, drained at the end.
std::vector<int64_t> ReferenceFramePts(const QString& path)
{
    std::vector<int64_t> pts;
    testsupport::DecodeAllFrames(path.toStdString(), [&pts](const AVFrame& frame) { pts.push_back(frame.pts); });
    return pts;
}

// Empties the player's queue, front to back, and gives the frames' times.
std::vector<int64_t> TakeQueuedPts(CTavrixVideoPlayerDlg& dlg)
{
    std::vector<int64_t> pts;
    platform::SingleLock lock(dlg.m_frameLock);
    while (dlg.m_frameQueue.Size() > 0) {
        pts.push_back(dlg.m_frameQueue.Front()->pts);
        dlg.m_frameQueue.PopFront();
    }
    return pts;
}

TEST_F(MediaPipelineTest, EveryFrameOfABFrameClipReachesTheQueueInDecoderOrder)
{
    const QString clip = MediaPath("h264_bframes.mp4");
    const std::vector<int64_t> expected = ReferenceFramePts(clip);
    ASSERT_EQ(expected.size(), 48u) << "the fixture has 48 frames";

    OpenDirectly(clip);
    ASSERT_EQ(Status(), "Opened.\n");
    ASSERT_TRUE(dlg->Saw("Opened.\n")) << "every report is recorded";
    dlg->ClearStatusTexts();
    PumpUntilDrained();

    EXPECT_EQ(TakeQueuedPts(*dlg), expected);
    EXPECT_TRUE(dlg->StatusTexts().isEmpty()) << dlg->StatusTexts().join(QString()).toStdString();
    EXPECT_EQ(Status(), "Opened.\n");
    EXPECT_TRUE(dlg->GetLastResult());

    // At the end of the input every tick is quiet.
    dlg->ReadPacket();
    dlg->ReceiveFrame();
    EXPECT_TRUE(dlg->StatusTexts().isEmpty());
}

TEST_F(MediaPipelineTest, ANameWithSpacesAndNonAsciiCharactersOpens)
{
    OpenDirectly(MediaPath("clip with spaces – ünïcødé 映像.mp4"));
    EXPECT_EQ(Status(), "Opened.\n");
    EXPECT_NE(dlg->m_pCodecContext, nullptr);
}

TEST_F(MediaPipelineTest, PausedPlayerKeepsQueueingAndOtherStreamsAreDroppedSilently)
{
    OpenDirectly(MediaPath("mpeg4_with_audio.avi"));
    ASSERT_EQ(Status(), "Opened.\n");
    ASSERT_EQ(dlg->m_pFormatContext->nb_streams, 2u);
    dlg->Pause();
    dlg->ClearStatusTexts();
    PumpUntilDrained();
    EXPECT_EQ(dlg->m_frameQueue.Size(), 30u);
    EXPECT_TRUE(dlg->StatusTexts().isEmpty()) << "audio packets leave no message";
    EXPECT_EQ(Status(), "Paused.\n");
}

TEST_F(MediaPipelineTest, LowMemoryRestsBothPumpsAndTheGuardFlag)
{
    OpenDirectly(MediaPath("h264_bframes.mp4"));
    for (int i = 0; i < 8; ++i) {
        dlg->ReadPacket();
        dlg->ReceiveFrame();
    }
    const uint64_t queued = dlg->m_frameQueue.Size();
    const int64_t position = avio_tell(dlg->m_pFormatContext->pb);

    dlg->m_bLowMemory = true;
    for (int i = 0; i < 20; ++i) {
        dlg->ReadPacket();
        dlg->ReceiveFrame();
    }
    EXPECT_EQ(dlg->m_frameQueue.Size(), queued);
    EXPECT_EQ(avio_tell(dlg->m_pFormatContext->pb), position) << "no packet was read";
    EXPECT_FALSE(dlg->m_bReadingPacket);

    dlg->m_bLowMemory = false;
    PumpUntilDrained();
    EXPECT_EQ(dlg->m_frameQueue.Size(), 48u) << "decoding goes on where it rested";
}

// Byte positions of the first packets of a file, as a fresh demuxer reads them.
std::vector<int64_t> FirstPacketPositions(const QString& path, int count)
{
    std::vector<int64_t> positions;
    AVFormatContext* format = nullptr;
    if (avformat_open_input(&format, path.toUtf8().constData(), nullptr, nullptr) < 0)
        return positions;
    AVPacket* packet = av_packet_alloc();
    while (static_cast<int>(positions.size()) < count && av_read_frame(format, packet) >= 0) {
        positions.push_back(packet->pos);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    avformat_close_input(&format);
    return positions;
}

// The position of the packet the demuxer hands out next (and consumes).
int64_t NextPacketPosition(AVFormatContext* format)
{
    AVPacket* packet = av_packet_alloc();
    const int64_t position = av_read_frame(format, packet) >= 0 ? packet->pos : -1;
    av_packet_free(&packet);
    return position;
}

TEST_F(MediaPipelineTest, PacketPumpGuardAndIdleStates)
{
    const QString clip = MediaPath("h264_bframes.mp4");
    const std::vector<int64_t> packets = FirstPacketPositions(clip, 4);
    ASSERT_EQ(packets.size(), 4u);

    // Stopped with the media open: the tick reads nothing.
    OpenDirectly(clip);
    dlg->m_bStopped = true;
    dlg->ReadPacket();
    EXPECT_FALSE(dlg->m_bReadingPacket);
    EXPECT_EQ(NextPacketPosition(dlg->m_pFormatContext), packets[0]) << "a stopped tick read a packet";

    // A nested call while a call runs returns at once and leaves the guard
    // for the running call to clear.
    dlg->m_bStopped = false;
    dlg->m_bReadingPacket = true;
    dlg->ReadPacket();
    EXPECT_TRUE(dlg->m_bReadingPacket);
    EXPECT_EQ(NextPacketPosition(dlg->m_pFormatContext), packets[1]) << "a nested tick read a packet";

    // Neither: exactly one packet per tick, and the guard is clear after it.
    dlg->m_bReadingPacket = false;
    dlg->ReadPacket();
    EXPECT_FALSE(dlg->m_bReadingPacket);
    EXPECT_EQ(NextPacketPosition(dlg->m_pFormatContext), packets[3]);

    // Nothing open but not stopped (after a failed Play): set and cleared.
    dlg->Stop();
    dlg->m_bStopped = false;
    dlg->ReadPacket();
    EXPECT_FALSE(dlg->m_bReadingPacket);
}

TEST_F(MediaPipelineTest, DecoderThatCannotOfferYuv420IsRefusedByTheCallback)
{
    // The 4:2:2 H.264 decoder asks the callback, is refused, and so never
    // delivers a frame; the pumps report the decoder's refusals.
    OpenDirectly(MediaPath("h264_422.mkv"));
    ASSERT_EQ(Status(), "Opened.\n");
    EXPECT_EQ(dlg->m_pCodecContext->get_format, &CTavrixVideoPlayerDlg::SelectPixelFormat);
    dlg->ClearStatusTexts();
    PumpUntilDrained();
    EXPECT_EQ(dlg->m_frameQueue.Size(), 0u);
    EXPECT_EQ(dlg->StatusTexts(), QStringList{"Failed to send packet.\n"});
    EXPECT_FALSE(dlg->GetLastResult());
}

TEST_F(MediaPipelineTest, FullRangeYuv420FramesReachTheQueue)
{
    OpenDirectly(MediaPath("h264_fullrange.mp4"));
    ASSERT_EQ(Status(), "Opened.\n");
    dlg->ClearStatusTexts();
    PumpUntilDrained();
    ASSERT_EQ(dlg->m_frameQueue.Size(), 12u);
    EXPECT_EQ(dlg->m_frameQueue.Front()->format, AV_PIX_FMT_YUVJ420P);
    EXPECT_TRUE(dlg->StatusTexts().isEmpty()) << dlg->StatusTexts().join(QString()).toStdString();
}

TEST_F(MediaPipelineTest, StopAndCloseReleaseEverythingAndMayRepeat)
{
    OpenDirectly(MediaPath("vp9.webm"));
    PumpUntilDrained();
    EXPECT_EQ(dlg->m_frameQueue.Size(), 12u);
    dlg->Stop();
    EXPECT_EQ(dlg->m_frameQueue.Size(), 0u);
    EXPECT_EQ(dlg->m_pFormatContext, nullptr);
    dlg->CloseMedia();
    dlg->ClearFrameQueue();
    dlg->Stop();
    EXPECT_EQ(Status(), "Stoped.\n");
    // Pumps after Stop do nothing.
    dlg->ReadPacket();
    dlg->ReceiveFrame();
    EXPECT_EQ(dlg->m_frameQueue.Size(), 0u);
}

TEST_F(MediaPipelineTest, TruncatedInputPlaysWhatItHolds)
{
    OpenDirectly(MediaPath("truncated.ts"));
    ASSERT_EQ(Status(), "Opened.\n");
    PumpUntilDrained();
    EXPECT_GT(dlg->m_frameQueue.Size(), 10u);
    EXPECT_LT(dlg->m_frameQueue.Size(), 48u);
}

// Normal playback driven by the real timers: the packet and frame ticks
// take turns, so the decoder never refuses a packet.
TEST_F(MediaPipelineTest, RealTicksNeverMakeTheDecoderRefuseAPacket)
{
    for (const char* name : {"h264_bframes.mp4", "mpeg4_with_audio.avi", "vp9.webm", "truncated.ts"}) {
        SCOPED_TRACE(name);
        dlg->m_bPaused = true;  // keep every frame in the queue
        OpenDirectly(MediaPath(name));
        dlg->m_bPaused = true;
        dlg->ClearStatusTexts();
        const uint64_t expected = ReferenceFramePts(MediaPath(name)).size();
        EXPECT_TRUE(
            testsupport::WaitUntil([&] { return dlg->m_frameQueue.Size() >= expected; }, std::chrono::seconds(20)));
        EXPECT_FALSE(dlg->Saw("Failed to send packet.\n"));
        EXPECT_FALSE(dlg->Saw("Failed to receive frame.\n"));
        dlg->Stop();
    }
}

struct SelectCase {
    const char* name;
    std::vector<AVPixelFormat> offered;  // without the terminator
    bool videoDecoder;
    AVPixelFormat expected;
    friend void PrintTo(const SelectCase& c, std::ostream* os) { *os << c.name; }
};

class SelectPixelFormatTest : public ::testing::TestWithParam<SelectCase> {};

TEST_P(SelectPixelFormatTest, AcceptsPlanar8BitYuv420Only)
{
    const SelectCase c = GetParam();
    AVCodecContext* context =
        avcodec_alloc_context3(avcodec_find_decoder(c.videoDecoder ? AV_CODEC_ID_H264 : AV_CODEC_ID_MP3));
    ASSERT_NE(context, nullptr);
    std::vector<AVPixelFormat> list = c.offered;
    list.push_back(AV_PIX_FMT_NONE);
    EXPECT_EQ(CTavrixVideoPlayerDlg::SelectPixelFormat(context, list.data()), c.expected);
    avcodec_free_context(&context);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, SelectPixelFormatTest,
    ::testing::Values(SelectCase{"OnlyYuv420", {AV_PIX_FMT_YUV420P}, true, AV_PIX_FMT_YUV420P},
                      SelectCase{
                          "Yuv420AfterAnother", {AV_PIX_FMT_VAAPI, AV_PIX_FMT_YUV420P}, true, AV_PIX_FMT_YUV420P},
                      SelectCase{"Empty", {}, true, AV_PIX_FMT_NONE},
                      SelectCase{"FullRange", {AV_PIX_FMT_YUVJ420P}, true, AV_PIX_FMT_YUVJ420P},
                      SelectCase{"FullRangeAfterOthers",
                                 {AV_PIX_FMT_NV12, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV420P},
                                 true,
                                 AV_PIX_FMT_YUVJ420P},
                      SelectCase{"OtherDepthsAndLayoutsOnly",
                                 {AV_PIX_FMT_YUV420P10LE, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_NV12,
                                  AV_PIX_FMT_RGBA, AV_PIX_FMT_GRAY9BE},
                                 true,
                                 AV_PIX_FMT_NONE},
                      SelectCase{"AudioDecoder", {AV_PIX_FMT_YUV420P}, false, AV_PIX_FMT_NONE}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SelectPixelFormatEdges, NullContextOrNoCodec)
{
    const AVPixelFormat list[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_NONE};
    EXPECT_EQ(CTavrixVideoPlayerDlg::SelectPixelFormat(nullptr, list), AV_PIX_FMT_NONE);
    AVCodecContext* context = avcodec_alloc_context3(nullptr);
    EXPECT_EQ(CTavrixVideoPlayerDlg::SelectPixelFormat(context, list), AV_PIX_FMT_NONE);
    avcodec_free_context(&context);
}

// Real-world files, broken ones included: opening and decoding each one to
// its end reports only what the rules allow, and never crashes or hangs.
TEST_F(MediaPipelineTest, RealWorldSamplesNeverCrashOrHang)
{
    const QString dir = testsupport::SharedMediaDir();
    if (dir.isEmpty())
        GTEST_SKIP() << "no real-world samples beside the project";
    const QStringList allowed = {"Opened.\n",
                                 "Could not open the input file.\n",
                                 "Unable to find stream info.\n",
                                 "Failed to find best stream.\n",
                                 "Failed to open codec.\n",
                                 "Failed to read frame.\n",
                                 "Failed to send packet.\n",
                                 "Failed to receive frame.\n"};
    QDirIterator it(dir, {"[0-9]*"}, QDir::Files);
    int files = 0;
    while (it.hasNext()) {
        const QString path = it.next();
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        dlg->ClearStatusTexts();
        OpenDirectly(path);
        dlg->m_bPaused = true;
        PumpUntilDrained(4000);
        for (const QString& text : dlg->StatusTexts())
            EXPECT_TRUE(allowed.contains(text)) << text.toStdString();
        dlg->Stop();
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
