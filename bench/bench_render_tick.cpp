// One whole render tick (convert, upload, copy, present) of a 1080p YUV 4:2:0
// frame into the back buffer of a real player window's video view, and the
// surface's part of it alone (copy and present). Needs an X display.
#include <benchmark/benchmark.h>

#include <QApplication>

#include "player/TimerIds.h"
#include "tests/support/VideoTestSupport.h"
#include "video/PictureTexture.h"

namespace {

CTavrixVideoPlayerDlg* g_dialog = nullptr;

// A 1080p frame with varied luma and chroma, as a decoder would hand it over.
AVFrame* MakeBenchFrame()
{
    AVFrame* frame = videotest::MakeFrame(AV_PIX_FMT_YUV420P, 1920, 1080, {180, 90, 200}, {60, 160, 80});
    for (int row = 0; row < frame->height; ++row)
        for (int column = 0; column < frame->width; ++column)
            frame->data[0][row * frame->linesize[0] + column] = static_cast<uint8_t>((row + column) & 0xFF);
    return frame;
}

void BM_RenderTick(benchmark::State& state)
{
    CTavrixVideoPlayerDlg& dialog = *g_dialog;
    AVFrame* source = MakeBenchFrame();
    dialog.m_bPaused = false;
    dialog.m_bStopped = false;
    for (auto _ : state) {
        dialog.m_frameQueue.PushBack(av_frame_clone(source));  // shares the planes: no copy
        dialog.RenderFrame();
    }
    if (dialog.m_frameQueue.Size() != 0)
        state.SkipWithError("the tick did not take its frame");
    av_frame_free(&source);
    const video::TextureDesc target = videotest::BackBufferSize(dialog);
    state.SetLabel(std::to_string(target.width) + "x" + std::to_string(target.height) + " view");
}
BENCHMARK(BM_RenderTick)->Unit(benchmark::kMillisecond);

void BM_CopyAndPresent(benchmark::State& state)
{
    CTavrixVideoPlayerDlg& dialog = *g_dialog;
    AVFrame* source = MakeBenchFrame();
    video::BackBuffer* backBuffer = dialog.m_pSwapChain->GetBuffer(0);
    const video::TextureDesc target = backBuffer->GetDesc();
    const YuvSource yuv{1920,
                        1080,
                        source->data[0],
                        source->linesize[0],
                        source->data[1],
                        source->linesize[1],
                        source->data[2],
                        source->linesize[2]};
    video::Texture2D* texture = video::ConvertFrame(dialog.m_pDevice, yuv, target.width, target.height);
    for (auto _ : state) {
        dialog.m_pDeviceContext->ClearRenderTargetView(dialog.m_pRenderTargetView, video::kClearColour);
        dialog.m_pDeviceContext->CopyResource(backBuffer, texture);
        dialog.m_pSwapChain->Present(1, 0);
    }
    texture->Release();
    backBuffer->Release();
    av_frame_free(&source);
}
BENCHMARK(BM_CopyAndPresent)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    CTavrixVideoPlayerDlg dialog;
    int result = 0;
    videotest::RunPlayerWindow(dialog, [&]() {
        if (!dialog.m_pSwapChain) {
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
