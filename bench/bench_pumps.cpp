// How fast the player's own pumps, driven by their real 1 ms timers in the
// real event loop, fill the frame queue from a 1080p H.264 clip, beside a
// plain send/receive decoding loop over the same file with the same decoder
// settings. Run with QT_QPA_PLATFORM=offscreen or under an X server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>
#include <cstdlib>
#include <string>
#include <vector>

extern "C" {
#include <libavutil/frame.h>
}

#include "platform/MemoryStatus.h"
#include "player/TavrixVideoPlayerDlg.h"
#include "tests/support/PlainDecoder.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/StatusRecordingPlayer.h"

namespace {

const std::string& Clip()
{
    static const std::string path = [] {
        const std::string file = std::string(TAVRIX_BENCH_MEDIA_DIR) + "/h264_1080p.mp4";
        if (!QFileInfo::exists(QString::fromStdString(file))) {
            const std::string command = "mkdir -p '" TAVRIX_BENCH_MEDIA_DIR
                                        "' && ffmpeg -hide_banner -loglevel error -y "
                                        "-f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 150 "
                                        "-c:v libx264 -preset veryfast -bf 3 -pix_fmt yuv420p '" +
                                        file + "'";
            if (std::system(command.c_str()) != 0)
                return std::string();
        }
        return file;
    }();
    return path;
}

// The plain loop does the pumps' job: it keeps every decoded frame, as the
// frame queue does, so that both pay the same for the memory the frames take.
// With keepFrames false it recycles each frame's buffer at once instead.
void PlainDecodeLoop(benchmark::State& state, bool keepFrames)
{
    int64_t frames = 0;
    for (auto _ : state) {
        std::vector<AVFrame*> kept;
        const bool decoded = !Clip().empty() && testsupport::DecodeAllFrames(Clip(), [&](const AVFrame& frame) {
            ++frames;
            if (keepFrames)
                kept.push_back(av_frame_clone(&frame));
        });
        state.PauseTiming();
        for (AVFrame*& frame : kept)
            av_frame_free(&frame);
        state.ResumeTiming();
        if (!decoded) {
            state.SkipWithError("no 1080p clip");
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_PlainDecodeLoop(benchmark::State& state) { PlainDecodeLoop(state, true); }

void BM_PlainDecodeLoopRecyclingFrames(benchmark::State& state) { PlainDecodeLoop(state, false); }

void BM_PlayerPumps(benchmark::State& state)
{
    platform::SetMemoryStatusQuery([](platform::MemoryStatus& status) {
        status.totalBytes = 64ull << 30;
        status.availableBytes = 32ull << 30;
        return true;
    });
    testsupport::StatusRecordingPlayer dlg;
    const testsupport::PlayerProbe record(dlg);
    dlg.Create();
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        record.m_strFilePath = QString::fromStdString(Clip());
        QElapsedTimer clock;
        clock.start();
        dlg.Play();
        record.m_bPaused = true;  // keep every frame in the queue
        // Let the timers run until no frame has come for half a second.
        uint64_t last = 0;
        qint64 lastChange = clock.elapsed();
        QEventLoop loop;
        QTimer watch;
        QObject::connect(&watch, &QTimer::timeout, [&] {
            if (record.m_frameQueue.Size() != last) {
                last = record.m_frameQueue.Size();
                lastChange = clock.elapsed();
            } else if (clock.elapsed() - lastChange > 500) {
                loop.quit();
            }
        });
        watch.start(2);
        loop.exec();
        const double elapsed = static_cast<double>(lastChange) / 1000.0;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        frames += static_cast<int64_t>(last);
        dlg.Stop();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames) / seconds);
    state.counters["refused"] =
        static_cast<double>(dlg.StatusTexts().count(QStringLiteral("Failed to send packet.\n")));
    platform::SetMemoryStatusQuery({});
}

BENCHMARK(BM_PlainDecodeLoopRecyclingFrames)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlainDecodeLoop)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
BENCHMARK(BM_PlayerPumps)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

// Reports the pumps' rate as a share of the plain loop's, from the one run.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const Run& run : runs) {
            const auto fps = run.counters.find("fps");
            if (fps == run.counters.end())
                continue;
            const double value = run.counters.at("fps").value;
            if (run.benchmark_name().find("Recycling") != std::string::npos)
                continue;
            if (run.benchmark_name().find("Plain") != std::string::npos)
                m_plain = value;
            else if (m_plain > 0)
                m_pumps = value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override
    {
        ConsoleReporter::Finalize();
        if (m_plain > 0 && m_pumps > 0)
            std::printf("pumps / plain loop: %.1f %%\n", 100.0 * m_pumps / m_plain);
    }

private:
    double m_plain = 0;
    double m_pumps = 0;
};

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
