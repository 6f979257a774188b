// How fast the player's own pumps, driven by their real 1 ms timers in the
// real event loop, fill the frame queue from a 1080p H.264 clip, beside a
// plain send/receive decoding loop over the same file with the same decoder
// settings. Run with QT_QPA_PLATFORM=offscreen or under an X server.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <cstdlib>
#include <string>


#include "platform/MemoryStatus.h"
#include "player/TavrixVideoPlayerDlg.h"
#include "tests/support/PlainDecoder.h"
#include "tests/support/StatusSpy.h"

namespace {

const std::string& Clip()
{
    static const std::string path = [] {
        const std::string file = std::string(TAVRIX_BENCH_MEDIA_DIR) + "/h264_1080p.mp4";
        if (!QFileInfo::exists(QString::fromStdString(file))) {
            const std::string command = "mkdir -p '" TAVRIX_BENCH_MEDIA_DIR "' && ffmpeg -hide_banner -loglevel error -y "
                                        "-f lavfi -i testsrc2=size=1920x1080:rate=25 -frames:v 150 "
                                        "-c:v libx264 -preset veryfast -bf 3 -pix_fmt yuv420p '" + file + "'";
            if (std::system(command.c_str()) != 0)
                return std::string();
        }
        return file;
    }();
    return path;
}

void BM_PlainDecodeLoop(benchmark::State& state)
{
    int64_t frames = 0;
    for (auto _ : state) {
        const bool decoded = !Clip().empty() && testsupport::DecodeAllFrames(Clip(), [&frames](const AVFrame&) { ++frames; });
        if (!decoded) {
            state.SkipWithError("no 1080p clip");
            return;
        }
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
}

void BM_PlayerPumps(benchmark::State& state)
{
    platform::SetMemoryStatusQuery([](platform::MemoryStatus& status) {
        status.totalPhys = 64ull << 30;
        status.availPhys = 32ull << 30;
        return true;
    });
    CTavrixVideoPlayerDlg dlg;
    dlg.Create();
    testsupport::StatusSpy spy(dlg.m_staticStatus.Widget());
    int64_t frames = 0;
    double seconds = 0;
    for (auto _ : state) {
        dlg.m_strFilePath = QString::fromStdString(Clip());
        QElapsedTimer clock;
        clock.start();
        dlg.Play();
        dlg.m_bPaused = true;  // keep every frame in the queue
        uint64_t last = 0;
        qint64 lastChange = clock.elapsed();
        while (clock.elapsed() - lastChange < 500) {  // until no frame came for half a second
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
            if (dlg.m_frameQueue.Size() != last) {
                last = dlg.m_frameQueue.Size();
                lastChange = clock.elapsed();
            }
        }
        const double elapsed = static_cast<double>(lastChange) / 1000.0;
        state.SetIterationTime(elapsed);
        seconds += elapsed;
        frames += static_cast<int64_t>(last);
        dlg.Stop();
    }
    state.counters["fps"] = benchmark::Counter(static_cast<double>(frames) / seconds);
    state.counters["refused"] = static_cast<double>(spy.Texts().count(QStringLiteral("Failed to send packet.\n")));
    platform::SetMemoryStatusQuery({});
}

BENCHMARK(BM_PlainDecodeLoop)->Unit(benchmark::kMillisecond)->Iterations(3);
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
