// Opening, the two pumps and the frame queue, on files made for the tests
// and, where present, real-world samples.
#include <QDirIterator>
#include <QFileInfo>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include "player/TimerIds.h"
#include "tests/support/LibraryFailures.h"
#include "tests/support/PlainDecoder.h"
#include "tests/support/PlayerFixture.h"

using testsupport::FirstPacketPositions;
using testsupport::MediaPath;
using testsupport::NextPacketPosition;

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
    const testsupport::PlayerProbe record(dlg);
    platform::SingleLock lock(record.m_frameLock);
    while (record.m_frameQueue.Size() > 0) {
        pts.push_back(record.m_frameQueue.Front()->pts);
        record.m_frameQueue.PopFront();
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
    EXPECT_NE(rec->m_pCodecContext, nullptr);
}

TEST_F(MediaPipelineTest, PausedPlayerKeepsQueueingAndOtherStreamsAreDroppedSilently)
{
    OpenDirectly(MediaPath("mpeg4_with_audio.avi"));
    ASSERT_EQ(Status(), "Opened.\n");
    ASSERT_EQ(rec->m_pFormatContext->nb_streams, 2u);
    dlg->Pause();
    dlg->ClearStatusTexts();
    PumpUntilDrained();
    EXPECT_EQ(rec->m_frameQueue.Size(), 30u);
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
    const uint64_t queued = rec->m_frameQueue.Size();
    const int64_t position = avio_tell(rec->m_pFormatContext->pb);

    rec->m_bLowMemory = true;
    for (int i = 0; i < 20; ++i) {
        dlg->ReadPacket();
        dlg->ReceiveFrame();
    }
    EXPECT_EQ(rec->m_frameQueue.Size(), queued);
    EXPECT_EQ(avio_tell(rec->m_pFormatContext->pb), position) << "no packet was read";
    EXPECT_FALSE(rec->m_bReadingPacket);

    rec->m_bLowMemory = false;
    PumpUntilDrained();
    EXPECT_EQ(rec->m_frameQueue.Size(), 48u) << "decoding goes on where it rested";
}

TEST_F(MediaPipelineTest, PacketPumpGuardAndIdleStates)
{
    const QString clip = MediaPath("h264_bframes.mp4");
    const std::vector<int64_t> packets = FirstPacketPositions(clip.toStdString(), 4);
    ASSERT_EQ(packets.size(), 4u);

    // Stopped with the media open: the tick reads nothing.
    OpenDirectly(clip);
    rec->m_bStopped = true;
    dlg->ReadPacket();
    EXPECT_FALSE(rec->m_bReadingPacket);
    EXPECT_EQ(NextPacketPosition(rec->m_pFormatContext), packets[0]) << "a stopped tick read a packet";

    // A nested call while a call runs returns at once and leaves the guard
    // for the running call to clear.
    rec->m_bStopped = false;
    rec->m_bReadingPacket = true;
    dlg->ReadPacket();
    EXPECT_TRUE(rec->m_bReadingPacket);
    EXPECT_EQ(NextPacketPosition(rec->m_pFormatContext), packets[1]) << "a nested tick read a packet";

    // Neither: exactly one packet per tick, and the guard is clear after it.
    rec->m_bReadingPacket = false;
    dlg->ReadPacket();
    EXPECT_FALSE(rec->m_bReadingPacket);
    EXPECT_EQ(NextPacketPosition(rec->m_pFormatContext), packets[3]);

    // Nothing open but not stopped (after a failed Play): set and cleared.
    dlg->Stop();
    rec->m_bStopped = false;
    dlg->ReadPacket();
    EXPECT_FALSE(rec->m_bReadingPacket);
}

TEST_F(MediaPipelineTest, DecoderThatCannotOfferYuv420IsRefusedByTheCallback)
{
    // The 4:2:2 H.264 decoder asks the callback, is refused, and so never
    // delivers a frame; the pumps report the decoder's refusals.
    OpenDirectly(MediaPath("h264_422.mkv"));
    ASSERT_EQ(Status(), "Opened.\n");
    EXPECT_EQ(rec->m_pCodecContext->get_format, &CTavrixVideoPlayerDlg::SelectPixelFormat);
    dlg->ClearStatusTexts();
    PumpUntilDrained();
    EXPECT_EQ(rec->m_frameQueue.Size(), 0u);
    EXPECT_EQ(dlg->StatusTexts(), QStringList{"Failed to send packet.\n"});
    EXPECT_FALSE(dlg->GetLastResult());
}

TEST_F(MediaPipelineTest, FullRangeYuv420FramesReachTheQueue)
{
    OpenDirectly(MediaPath("h264_fullrange.mp4"));
    ASSERT_EQ(Status(), "Opened.\n");
    dlg->ClearStatusTexts();
    PumpUntilDrained();
    ASSERT_EQ(rec->m_frameQueue.Size(), 12u);
    EXPECT_EQ(rec->m_frameQueue.Front()->format, AV_PIX_FMT_YUVJ420P);
    EXPECT_TRUE(dlg->StatusTexts().isEmpty()) << dlg->StatusTexts().join(QString()).toStdString();
}

TEST_F(MediaPipelineTest, StopAndCloseReleaseEverythingAndMayRepeat)
{
    OpenDirectly(MediaPath("vp9.webm"));
    PumpUntilDrained();
    EXPECT_EQ(rec->m_frameQueue.Size(), 12u);
    dlg->Stop();
    EXPECT_EQ(rec->m_frameQueue.Size(), 0u);
    EXPECT_EQ(rec->m_pFormatContext, nullptr);
    dlg->CloseMedia();
    dlg->ClearFrameQueue();
    // Stop on closed handles still reports, and succeeds.
    dlg->SetStatus(u"Paused.\n", false);
    dlg->Stop();
    EXPECT_EQ(Status(), "Stoped.\n");
    EXPECT_TRUE(dlg->GetLastResult());
    EXPECT_EQ(rec->m_pFormatContext, nullptr);
    EXPECT_EQ(rec->m_pCodecContext, nullptr);
}

TEST_F(MediaPipelineTest, CloseClosesTheDecoderThenFreesItOrOnlyFreesItWhereClosingIsDeprecated)
{
    // FFmpeg 7 (libavcodec 61) deprecates avcodec_close: freeing the
    // context closes the decoder there.
#if LIBAVCODEC_VERSION_MAJOR < 61
    const std::vector<std::string> expected{"avcodec_close", "avcodec_free_context"};
#else
    const std::vector<std::string> expected{"avcodec_free_context"};
#endif
    OpenDirectly(MediaPath("vp9.webm"));
    ASSERT_EQ(Status(), "Opened.\n");
    testsupport::ForgetClosingCalls();
    dlg->CloseMedia();
    EXPECT_EQ(testsupport::ClosingCalls(), expected);
    EXPECT_EQ(rec->m_pCodecContext, nullptr);
    EXPECT_EQ(rec->m_pFormatContext, nullptr);
}

TEST_F(MediaPipelineTest, TruncatedInputPlaysWhatItHolds)
{
    OpenDirectly(MediaPath("truncated.ts"));
    ASSERT_EQ(Status(), "Opened.\n");
    PumpUntilDrained();
    EXPECT_GT(rec->m_frameQueue.Size(), 10u);
    EXPECT_LT(rec->m_frameQueue.Size(), 48u);
}

// The times of the frames that reach the queue when the pumps run in turns
// after the given steps: 'R' a packet tick, 'F' a frame tick.
void RunSteps(CTavrixVideoPlayerDlg& dlg, const std::string& steps)
{
    for (const char step : steps) {
        if (step == 'R')
            dlg.ReadPacket();
        else
            dlg.ReceiveFrame();
    }
}

// How the decoder can refuse a packet or a frame, and what each refusal
// costs: the report, with the flags as they were, and exactly the frames of
// the refused packets missing once everything else has been decoded. The
// clips are Motion JPEG, one frame per packet, times 0 to 7.
struct Refusal {
    const char* name;
    const char* file;
    std::string steps;         // before the report is read
    const char16_t* report;    // the report the steps leave
    std::vector<int64_t> pts;  // of every frame queued by the end
    friend void PrintTo(const Refusal& r, std::ostream* os) { *os << r.name; }
};

class DecoderRefusalTest : public MediaPipelineTest, public ::testing::WithParamInterface<Refusal> {};

TEST_P(DecoderRefusalTest, ReportsLosesThatPacketAndGoesOn)
{
    const Refusal r = GetParam();
    ASSERT_EQ(ReferenceFramePts(MediaPath("mjpeg_intra.avi")), (std::vector<int64_t>{0, 1, 2, 3, 4, 5, 6, 7}));
    OpenDirectly(MediaPath(r.file));
    ASSERT_EQ(Status(), "Opened.\n");
    dlg->Pause();  // decoding goes on while paused; the queue keeps every frame
    dlg->ClearStatusTexts();

    RunSteps(*dlg, r.steps);

    EXPECT_EQ(dlg->StatusTexts(), QStringList{QString::fromUtf16(r.report)});
    EXPECT_EQ(Status(), QString::fromUtf16(r.report));
    EXPECT_FALSE(dlg->GetLastResult());
    EXPECT_FALSE(rec->m_bStopped);
    EXPECT_TRUE(rec->m_bPaused);
    EXPECT_FALSE(rec->m_bLowMemory);
    EXPECT_FALSE(rec->m_bReadingPacket);

    // The next ticks go on with the next packet.
    PumpUntilDrained();
    EXPECT_EQ(TakeQueuedPts(*dlg), r.pts);
}

INSTANTIATE_TEST_SUITE_P(
    Refusals, DecoderRefusalTest,
    ::testing::Values(
        // The decoder holds one decoded frame and one packet: it is busy
        // (EAGAIN) for a third packet until its frames are taken.
        Refusal{"BusyDecoder", "mjpeg_intra.avi", "RRRFF", u"Failed to send packet.\n", {0, 1, 3, 4, 5, 6, 7}},
        // A packet whose data is no picture, refused as it is sent...
        Refusal{"BrokenPacketSent",
                "mjpeg_corrupt_frame.avi",
                "RFRFRFR",
                u"Failed to send packet.\n",
                {0, 1, 2, 4, 5, 6, 7}},
        // ...or, when it was taken while the decoder was busy, when its
        // frame is asked for.
        Refusal{"BrokenPacketReceived",
                "mjpeg_corrupt_frame.avi",
                "RFRFRRFF",
                u"Failed to receive frame.\n",
                {0, 1, 2, 4, 5, 6, 7}}),
    [](const auto& info) { return std::string(info.param.name); });

// Packets of the file's other streams, a second video stream among them,
// never reach the video decoder: only frames of the chosen stream arrive.
TEST_F(MediaPipelineTest, OnlyTheChosenStreamReachesTheDecoder)
{
    OpenDirectly(MediaPath("two_videos.mkv"));
    ASSERT_EQ(Status(), "Opened.\n");
    ASSERT_EQ(rec->m_pFormatContext->nb_streams, 3u);
    EXPECT_EQ(rec->m_nVideoStreamIndex, 1) << "the stream marked as default is the best";
    dlg->Pause();
    dlg->ClearStatusTexts();
    PumpUntilDrained();
    EXPECT_TRUE(dlg->StatusTexts().isEmpty()) << dlg->StatusTexts().join(QString()).toStdString();
    ASSERT_EQ(rec->m_frameQueue.Size(), 12u);
    platform::SingleLock lock(rec->m_frameLock);
    while (rec->m_frameQueue.Size() > 0) {
        EXPECT_EQ(rec->m_frameQueue.Front()->width, 320);
        EXPECT_EQ(rec->m_frameQueue.Front()->height, 240);
        rec->m_frameQueue.PopFront();
    }
}

// The file descriptor this process has open on path, or -1.
int OpenDescriptorOf(const QString& path)
{
    const std::string target = QFileInfo(path).canonicalFilePath().toStdString();
    int found = -1;
    DIR* fds = opendir("/proc/self/fd");
    while (dirent* entry = fds ? readdir(fds) : nullptr) {
        const std::string link = std::string("/proc/self/fd/") + entry->d_name;
        char buffer[PATH_MAX];
        const ssize_t length = readlink(link.c_str(), buffer, sizeof buffer);
        if (length > 0 && std::string(buffer, static_cast<size_t>(length)) == target)
            found = std::atoi(entry->d_name);
    }
    if (fds)
        closedir(fds);
    return found;
}

// The disk fails under the player: once the demuxer's buffer is used up,
// every read of the open file answers an error (EISDIR here, as the file's
// descriptor is made to stand for a folder). Every tick reports it again,
// and no flag changes.
TEST_F(MediaPipelineTest, AReadErrorIsReportedOnEveryTick)
{
    const QString clip = MediaPath("h264_bframes.mp4");
    OpenDirectly(clip);
    ASSERT_EQ(Status(), "Opened.\n");
    dlg->ReadPacket();
    const int fd = OpenDescriptorOf(clip);
    ASSERT_GE(fd, 0) << "the player has the file open";
    const int folder = open("/", O_RDONLY | O_DIRECTORY);
    ASSERT_EQ(dup2(folder, fd), fd);
    close(folder);

    for (int tick = 0; tick < 400 && Status() != "Failed to read frame.\n"; ++tick) {
        dlg->ReadPacket();
        dlg->ReceiveFrame();
    }
    ASSERT_EQ(Status(), "Failed to read frame.\n");
    const uint64_t queued = rec->m_frameQueue.Size();
    for (int tick = 0; tick < 3; ++tick) {
        dlg->SetStatus(u"Playing.\n", true);
        dlg->ReadPacket();
        EXPECT_EQ(Status(), "Failed to read frame.\n") << "tick " << tick;
        EXPECT_FALSE(dlg->GetLastResult());
    }
    EXPECT_FALSE(rec->m_bStopped);
    EXPECT_FALSE(rec->m_bPaused);
    EXPECT_FALSE(rec->m_bLowMemory);
    EXPECT_FALSE(rec->m_bReadingPacket);
    EXPECT_EQ(rec->m_frameQueue.Size(), queued);
}

// Allocations that fail in the pumps: a packet that cannot be had is no
// news (nothing is read, nothing reported); a frame that cannot be had is
// reported, and the decoder keeps its picture for the next tick.
TEST_F(MediaPipelineTest, AllocationFailuresInThePumps)
{
    const QString clip = MediaPath("mjpeg_intra.avi");
    const std::vector<int64_t> packets = FirstPacketPositions(clip.toStdString(), 2);
    ASSERT_EQ(packets.size(), 2u);
    OpenDirectly(clip);
    dlg->SetStatus(u"Resumed.\n", true);
    {
        const testsupport::LibraryFailure noPackets(testsupport::LibraryCall::PacketAlloc);
        dlg->ReadPacket();
        EXPECT_EQ(noPackets.Failed(), 1);
    }
    EXPECT_EQ(Status(), "Resumed.\n");
    EXPECT_TRUE(dlg->GetLastResult());
    EXPECT_FALSE(rec->m_bReadingPacket);

    dlg->ReadPacket();  // the first packet: nothing was read before
    {
        const testsupport::LibraryFailure noFrames(testsupport::LibraryCall::FrameAlloc);
        dlg->ReceiveFrame();
        EXPECT_EQ(noFrames.Failed(), 1);
    }
    EXPECT_EQ(Status(), "Failed to allocate frame.\n");
    EXPECT_FALSE(dlg->GetLastResult());
    EXPECT_EQ(rec->m_frameQueue.Size(), 0u);

    dlg->ReceiveFrame();
    ASSERT_EQ(rec->m_frameQueue.Size(), 1u);
    EXPECT_EQ(rec->m_frameQueue.Front()->pts, 0);
    EXPECT_EQ(NextPacketPosition(rec->m_pFormatContext), packets[1]) << "one packet was read in all";
}

// A packet tick that arrives while the pump is inside the decoder (here
// from the decoder's own format callback, which it calls while it takes the
// first packet) reads nothing and leaves the guard to the running tick.
TEST_F(MediaPipelineTest, ATickWhileAPacketIsBeingSentDoesNothing)
{
    static testsupport::PlayerProbe* player = nullptr;
    static CTavrixVideoPlayerDlg* playerWindow = nullptr;
    static int calls = 0;
    static int64_t positionBefore = -1;
    static int64_t positionAfter = -1;
    static bool guardInside = false;
    static QString statusInside;
    player = rec.get();
    playerWindow = dlg.get();
    calls = 0;

    OpenDirectly(MediaPath("h264_bframes.mp4"));
    ASSERT_EQ(Status(), "Opened.\n");
    rec->m_pCodecContext->get_format = [](AVCodecContext* context, const AVPixelFormat* formats) {
        if (calls++ == 0) {
            positionBefore = avio_tell(player->m_pFormatContext->pb);
            guardInside = player->m_bReadingPacket;
            playerWindow->SetStatus(u"Paused.\n", true);
            playerWindow->OnTimer(TIMER_READ_PACKET);
            statusInside = player->m_staticStatus.GetWindowText();
            positionAfter = avio_tell(player->m_pFormatContext->pb);
        }
        return CTavrixVideoPlayerDlg::SelectPixelFormat(context, formats);
    };
    for (int tick = 0; tick < 8 && calls == 0; ++tick)
        dlg->ReadPacket();

    ASSERT_GE(calls, 1) << "the decoder never asked for a format";
    EXPECT_TRUE(guardInside);
    EXPECT_EQ(positionAfter, positionBefore) << "the nested tick read a packet";
    EXPECT_EQ(statusInside, "Paused.\n") << "the nested tick reported";
    EXPECT_FALSE(rec->m_bReadingPacket) << "the running tick left its guard set";
}

// Normal playback driven by the real timers: the packet and frame ticks
// take turns, so the decoder never refuses a packet.
TEST_F(MediaPipelineTest, RealTicksNeverMakeTheDecoderRefuseAPacket)
{
    for (const char* name : {"h264_bframes.mp4", "mpeg4_with_audio.avi", "vp9.webm", "truncated.ts"}) {
        SCOPED_TRACE(name);
        rec->m_bPaused = true;  // keep every frame in the queue
        OpenDirectly(MediaPath(name));
        rec->m_bPaused = true;
        dlg->ClearStatusTexts();
        const uint64_t expected = ReferenceFramePts(MediaPath(name)).size();
        EXPECT_TRUE(
            testsupport::WaitUntil([&] { return rec->m_frameQueue.Size() >= expected; }, std::chrono::seconds(20)));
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
        rec->m_bPaused = true;
        PumpUntilDrained(4000);
        for (const QString& text : dlg->StatusTexts())
            EXPECT_TRUE(allowed.contains(text)) << text.toStdString();
        dlg->Stop();
        ++files;
    }
    EXPECT_GT(files, 0);
}

}  // namespace
