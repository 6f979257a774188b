// One whole render tick (convert, upload, copy, present) of a 1080p YUV 4:2:0
// frame into the back buffer of a real player window's video view, and the
// surface's part of it alone (copy and present). Needs an X display.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "player/PictureTexture.h"
#include "player/TimerIds.h"
#include "tests/support/FabricatedFrames.h"
#include "tests/support/ModalRun.h"
#include "tests/support/PlayerProbe.h"
#include "tests/support/ScreenGrabs.h"

namespace {

// Set by main inside the window's run, before the benchmarks start; not owned, as the dialog lives
// on main's stack.
CTavrixVideoPlayerDlg* g_dialog = nullptr;

// A 1080p frame with varied luma and chroma, as a decoder would hand it over.
AVFrame* MakeBenchFrame()
{
    AVFrame* frame = testsupport::MakeFrame(AV_PIX_FMT_YUV420P, 1920, 1080, {180, 90, 200}, {60, 160, 80});
    // Replaces the luma with a diagonal ramp that wraps at 256: row 1, column 254 gives 255, and
    // column 255 gives 0. Rows are stepped by linesize because a decoder's lines may be padded
    // beyond the 1920 samples.
    for (int row = 0; row < frame->height; ++row)
        for (int column = 0; column < frame->width; ++column)
            frame->data[0][row * frame->linesize[0] + column] = static_cast<uint8_t>((row + column) & 0xFF);
    return frame;
}

void BM_RenderTick(benchmark::State& state)
{
    CTavrixVideoPlayerDlg& dialog = *g_dialog;
    const testsupport::PlayerProbe record(dialog);
    AVFrame* source = MakeBenchFrame();
    // A paused player keeps its frames in the queue, so the ticks would have nothing to take.
    record.m_bPaused = false;
    record.m_bStopped = false;
    for (auto _ : state) {
        // The push is timed along with the tick, but costs little more than a new AVFrame and its
        // buffer references; source keeps its own reference for the next iteration.
        record.m_frameQueue.PushBack(av_frame_clone(source));  // shares the planes: no copy
        dialog.RenderFrame();
    }
    // One frame goes in per tick, so a leftover means that some tick rendered nothing and the
    // measured time is not that of a whole render.
    if (record.m_frameQueue.Size() != 0)
        state.SkipWithError("the tick did not take its frame");
    av_frame_free(&source);
    const video::PixelSize target = testsupport::BackBufferSize(dialog);
    state.SetLabel(std::to_string(target.width) + "x" + std::to_string(target.height) + " view");
}
BENCHMARK(BM_RenderTick)->Unit(benchmark::kMillisecond);

// Converts the frame once, before the timed loop, so that the loop measures the surface work
// alone; the difference from BM_RenderTick is roughly the cost of conversion, upload and queue.
void BM_CopyAndPresent(benchmark::State& state)
{
    const testsupport::PlayerProbe record(*g_dialog);
    AVFrame* source = MakeBenchFrame();
    player::BackBuffer* backBuffer = record.m_pSwapChain->GetBuffer(0);
    // The picture is converted at the back buffer's own size, so the copy below needs no scaling.
    const video::PixelSize target = backBuffer->GetDesc();
    // Borrows the planes of source, which therefore is freed after the conversion.
    const video::convert::YuvSource yuv{1920,
                                        1080,
                                        source->data[0],
                                        source->linesize[0],
                                        source->data[1],
                                        source->linesize[1],
                                        source->data[2],
                                        source->linesize[2]};
    player::Texture2D* texture = player::ConvertFrame(record.m_pDevice, yuv, {}, target.width, target.height);
    for (auto _ : state) {
        record.m_pDeviceContext->ClearRenderTargetView(record.m_pRenderTargetView, player::kClearColour);
        record.m_pDeviceContext->CopyResource(backBuffer, texture);
        record.m_pSwapChain->Present();
    }
    texture->Release();
    backBuffer->Release();
    av_frame_free(&source);
}
BENCHMARK(BM_CopyAndPresent)->Unit(benchmark::kMillisecond);

}  // namespace

// Runs the benchmarks from within the player window's run, because they need its live surface.
// Without a swap chain nothing is measured and the exit code is 1.
int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    CTavrixVideoPlayerDlg dialog;
    int result = 0;
    testsupport::RunPlayerWindow(dialog, [&]() {
        if (!testsupport::PlayerProbe(dialog).m_pSwapChain) {
            fprintf(stderr, "No OpenGL surface for the video view: an X display with OpenGL is needed.\n");
            result = 1;
            return;
        }
        dialog.KillTimer(TIMER_RENDER);  // only the benchmark renders
        g_dialog = &dialog;
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    });
    return result;
}
