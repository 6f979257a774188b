// What each timer tick does, on the player window with a real video surface
// and work waiting for every tick: two frames in the queue (the render
// tick's), a picture in the decoder (the frame tick's) and packets in the
// demuxer (the packet tick's). Each cell runs one tick from a fresh start
// and reads what it did from outside the player: the demuxer's position,
// the queue, the presents and the memory readings.
#include <gtest/gtest.h>

#include <functional>
#include <ostream>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
}

#include "platform/MemoryStatus.h"
#include "player/TimerIds.h"
#include "tests/support/FabricatedFrames.h"
#include "tests/support/PlainDecoder.h"
#include "tests/support/PlayerOnScreen.h"
#include "tests/support/TestMedia.h"

using namespace testsupport;

namespace {

// What one tick did. Every tick has one piece of work of its own.
struct Work {
    bool readsPacket = false;    // the demuxer's next packet went to the decoder
    bool takesFrame = false;     // the decoder's picture went into the queue
    bool presentsFrame = false;  // the oldest queued frame was presented and left the queue
    bool readsMemory = false;    // the memory was read once
    bool operator==(const Work&) const = default;
    friend std::ostream& operator<<(std::ostream& os, const Work& w)
    {
        if (w == Work{})
            return os << "no work";
        if (w.readsPacket)
            os << "reads a packet; ";
        if (w.takesFrame)
            os << "takes a frame; ";
        if (w.presentsFrame)
            os << "presents a frame; ";
        if (w.readsMemory)
            os << "reads the memory; ";
        return os;
    }
};

constexpr Work kNoWork{};
constexpr Work kReadsPacket{true, false, false, false};
constexpr Work kTakesFrame{false, true, false, false};
constexpr Work kPresentsFrame{false, false, true, false};
constexpr Work kReadsMemory{false, false, false, true};

// Motion JPEG, one picture per packet, one stream.
const char kClip[] = "mjpeg_intra.avi";

const QString kPlaying = QStringLiteral("Playing.\n");

// The player window with its timers stopped (only the test ticks) and the
// memory reading in the test's hands.
class TickTest : public PlayerOnScreen {
public:
    using PlayerOnScreen::dialog;
    using PlayerOnScreen::record;

    void SetUp() override
    {
        platform::SetMemoryStatusQuery([this](platform::MemoryStatus& status) {
            ++m_memoryReadings;
            status.totalBytes = 1000;
            status.availableBytes = m_memoryLow ? 100 : 900;
            return true;
        });
        m_packets = FirstPacketPositions(MediaPath(kClip).toStdString(), 3);
        ASSERT_EQ(m_packets.size(), 3u);
    }

    void TearDown() override { platform::SetMemoryStatusQuery({}); }

    void Ticking(const std::function<void()>& body)
    {
        Run([&]() {
            for (const unsigned id : {TIMER_READ_PACKET, TIMER_RECEIVE_FRAME, TIMER_RENDER, TIMER_MEMORY_CHECK})
                dialog.KillTimer(id);
            PresentRecorder recorder(record.m_pSwapChain);
            m_presents = &recorder;
            body();
            m_presents = nullptr;
        });
    }

    // The file played from a fresh start: nothing queued, plenty of memory.
    void PlayAfresh()
    {
        dialog.Stop();
        m_memoryLow = false;
        record.m_bLowMemory = false;
        Play();
    }

    void Play()
    {
        record.m_strFilePath = MediaPath(kClip);
        dialog.Play();
        ASSERT_EQ(record.m_staticStatus.GetWindowText(), QStringLiteral("Opened.\n"));
    }

    // The memory guard's tick with memory low, or plentiful again.
    void MemoryReads(bool low)
    {
        m_memoryLow = low;
        dialog.CheckMemory();
    }

    // Work for every tick: two frames of the view's size queued, the first
    // packet handed to the decoder (by FFmpeg, whatever the flags allow the
    // pumps), the next ones waiting in the demuxer.
    void QueueWork()
    {
        const video::PixelSize size = BackBufferSize(dialog);
        for (int i = 0; i < 2; ++i)
            record.m_frameQueue.PushBack(MakeFrame(AV_PIX_FMT_YUV420P, static_cast<int>(size.width),
                                                   static_cast<int>(size.height), {235}, {100, 178, 98}));
        AVPacket* packet = av_packet_alloc();
        ASSERT_GE(av_read_frame(record.m_pFormatContext, packet), 0);
        ASSERT_EQ(packet->pos, m_packets[0]);
        ASSERT_GE(avcodec_send_packet(record.m_pCodecContext, packet), 0);
        av_packet_free(&packet);
    }

    // From a fresh start of the file: into the state, the work queued, then
    // one tick of the timer id; what it did.
    Work TickFrom(const std::function<void(TickTest&)>& enter, unsigned id)
    {
        PlayAfresh();
        if (!HasFatalFailure())
            enter(*this);
        if (!HasFatalFailure())
            QueueWork();
        if (HasFatalFailure())
            return {};
        return Observe([&]() { dialog.OnTimer(id); });
    }

    // Runs the tick and reads what it did; the tick must change no flag and
    // report only a presented frame.
    Work Observe(const std::function<void()>& tick)
    {
        const size_t presentsBefore = m_presents->Images().size();
        const bool paused = record.m_bPaused;
        const bool stopped = record.m_bStopped;
        const bool lowMemory = record.m_bLowMemory;
        m_memoryReadings = 0;
        dialog.ClearStatusTexts();

        tick();

        Work work;
        size_t madeFrames = 0;
        size_t decodedFrames = 0;
        while (record.m_frameQueue.Size() > 0) {
            // The frames made here carry no time; decoded ones do.
            ++(record.m_frameQueue.Front()->pts == AV_NOPTS_VALUE ? madeFrames : decodedFrames);
            record.m_frameQueue.PopFront();
        }
        const size_t presented = m_presents->Images().size() - presentsBefore;
        const int64_t next = NextPacketPosition(record.m_pFormatContext);
        EXPECT_TRUE(next == m_packets[1] || next == m_packets[2]) << "the demuxer stands at " << next;
        work.readsPacket = next == m_packets[2];
        EXPECT_LE(decodedFrames, 1u);
        work.takesFrame = decodedFrames == 1;
        EXPECT_LE(presented, 1u);
        EXPECT_EQ(madeFrames, 2 - presented) << "frames left the queue without a present, or stayed after it";
        work.presentsFrame = presented == 1;
        EXPECT_LE(m_memoryReadings, 1);
        work.readsMemory = m_memoryReadings == 1;

        EXPECT_EQ(dialog.StatusTexts(), work.presentsFrame ? QStringList{kPlaying} : QStringList{});
        EXPECT_EQ(record.m_bPaused, paused);
        EXPECT_EQ(record.m_bStopped, stopped);
        EXPECT_EQ(record.m_bLowMemory, lowMemory);
        EXPECT_FALSE(record.m_bReadingPacket);
        return work;
    }

private:
    std::vector<int64_t> m_packets;  // positions of the file's first packets
    bool m_memoryLow = false;
    int m_memoryReadings = 0;
    PresentRecorder* m_presents = nullptr;
};

// --- What each tick does in each state of the player --------------------------

// The state the player is brought into from playing, and whether each tick
// does its work there. Memory low rests both pumps but not rendering, so
// that the queue drains and memory frees; the flag outlives Stop and Play.
struct Condition {
    const char* name;
    std::function<void(TickTest&)> enter;
    bool packetTick;
    bool frameTick;
    bool renderTick;
    friend void PrintTo(const Condition& c, std::ostream* os) { *os << c.name; }
};

class TickConditionsTest : public TickTest, public ::testing::WithParamInterface<Condition> {};

TEST_P(TickConditionsTest, EachTickDoesItsWorkOrNone)
{
    const Condition condition = GetParam();
    struct Column {
        const char* name;
        unsigned id;
        bool works;
        Work own;
    };
    const Column columns[] = {{"packet tick", TIMER_READ_PACKET, condition.packetTick, kReadsPacket},
                              {"frame tick", TIMER_RECEIVE_FRAME, condition.frameTick, kTakesFrame},
                              {"render tick", TIMER_RENDER, condition.renderTick, kPresentsFrame}};
    Ticking([&]() {
        for (const Column& column : columns) {
            SCOPED_TRACE(column.name);
            EXPECT_EQ(TickFrom(condition.enter, column.id), column.works ? column.own : kNoWork);
        }
    });
}

INSTANTIATE_TEST_SUITE_P(
    States, TickConditionsTest,
    ::testing::Values(Condition{"Playing", [](TickTest&) {}, true, true, true},
                      Condition{"Paused", [](TickTest& t) { t.dialog.Pause(); }, true, true, false},
                      // Stop's flag with the input still open, so that the pumps' own rest
                      // shows and not the closed input's.
                      Condition{"Stopped", [](TickTest& t) { t.record.m_bStopped = true; }, false, false, false},
                      Condition{"StoppedWhilePaused",
                                [](TickTest& t) {
                                    t.dialog.Pause();
                                    t.record.m_bStopped = true;
                                },
                                false, false, false},
                      Condition{"LowMemory", [](TickTest& t) { t.MemoryReads(true); }, false, false, true},
                      Condition{"LowMemoryWhilePaused",
                                [](TickTest& t) {
                                    t.MemoryReads(true);
                                    t.dialog.Pause();
                                },
                                false, false, false},
                      // Memory is still low; no memory tick comes between Stop and Play.
                      Condition{"StopThenPlayWithLowMemory",
                                [](TickTest& t) {
                                    t.MemoryReads(true);
                                    t.dialog.Stop();
                                    t.Play();
                                },
                                false, false, true}),
    [](const auto& info) { return std::string(info.param.name); });

// --- Which work each timer id reaches -----------------------------------------

struct Dispatch {
    const char* name;
    unsigned id;
    Work work;
    friend void PrintTo(const Dispatch& d, std::ostream* os) { *os << d.name; }
};

class TickDispatchTest : public TickTest, public ::testing::WithParamInterface<Dispatch> {};

TEST_P(TickDispatchTest, ReachesOnlyItsOwnWork)
{
    const Dispatch d = GetParam();
    Ticking([&]() { EXPECT_EQ(TickFrom([](TickTest&) {}, d.id), d.work); });
}

INSTANTIATE_TEST_SUITE_P(Ids, TickDispatchTest,
                         ::testing::Values(Dispatch{"ReadPacket1981", 1981, kReadsPacket},
                                           Dispatch{"ReceiveFrame1987", 1987, kTakesFrame},
                                           Dispatch{"Render2004", 2004, kPresentsFrame},
                                           Dispatch{"MemoryCheck2025", 2025, kReadsMemory},
                                           Dispatch{"Zero", 0, kNoWork}, Dispatch{"Between1982", 1982, kNoWork},
                                           Dispatch{"Above2026", 2026, kNoWork}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
