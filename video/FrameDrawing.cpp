#include "video/FrameDrawing.h"

extern "C" {
#include <libavutil/frame.h>
}

#include "video/PictureTexture.h"
#include "video/VideoSurface.h"

namespace video {
namespace {

// Draws the frame into the back buffer. False when a frame that should have
// been drawn could not be turned into a texture; a frame in the skipped
// format, or a texture of another size than the back buffer, is no failure.
bool DrawIntoBackBuffer(Device& device, DeviceContext& context, BackBuffer& backBuffer, const AVFrame& frame)
{
    if (frame.format == AV_PIX_FMT_GRAY9BE)
        return true;
    // Full-range 4:2:0 has the same planes; the converter makes no range
    // adjustment for either.
    const bool yuv420 = frame.format == AV_PIX_FMT_YUV420P || frame.format == AV_PIX_FMT_YUVJ420P;
    if (!yuv420 || !frame.data[0] || !frame.data[1] || !frame.data[2])
        return false;

    const TextureDesc target = backBuffer.GetDesc();
    const YuvSource source = DecodedFrameSource(frame.width, frame.height, frame.data, frame.linesize);
    Texture2D* texture = ConvertFrame(&device, source, target.width, target.height);
    if (!texture)
        return false;
    const TextureDesc size = texture->GetDesc();
    if (size.width == target.width && size.height == target.height)
        context.CopyResource(&backBuffer, texture);
    texture->Release();
    return true;
}

}  // namespace

DrawOutcome DrawFrame(const AVFrame& frame, const DrawingSurface& surface)
{
    if (surface.renderTargetView)
        surface.context.ClearRenderTargetView(surface.renderTargetView, kClearColour);

    DrawOutcome outcome = DrawOutcome::NotPresented;
    if (BackBuffer* backBuffer = surface.swapChain.GetBuffer(0)) {
        if (RenderTargetView* view = surface.device.CreateRenderTargetView(backBuffer)) {
            SafeRelease(surface.renderTargetView);
            surface.renderTargetView = view;
            outcome = DrawIntoBackBuffer(surface.device, surface.context, *backBuffer, frame) ? DrawOutcome::Drawn
                                                                                              : DrawOutcome::Undrawable;
            surface.swapChain.Present(1, 0);
        }
        backBuffer->Release();
    }
    return outcome;
}

}  // namespace video
