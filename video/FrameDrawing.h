// One decoded frame onto the video surface: cleared, fitted into the back
// buffer and presented.
#pragma once

struct AVFrame;

namespace video {

class Device;
class DeviceContext;
class SwapChain;
class RenderTargetView;

// The surface a frame is drawn on. The view of the back buffer is renewed on
// every draw; the old one is released.
struct DrawingSurface {
    Device& device;
    DeviceContext& context;
    SwapChain& swapChain;
    RenderTargetView*& renderTargetView;
};

enum class DrawOutcome {
    // Nothing was presented: the surface gave no back buffer or no view of it.
    NotPresented,
    // Presented with the frame fitted in; also for a frame in the skipped
    // format, and for a picture whose size the back buffer no longer has
    // (both show the clear colour).
    Drawn,
    // Presented with the clear colour only: the frame could not be turned
    // into a texture.
    Undrawable,
};

DrawOutcome DrawFrame(const AVFrame& frame, const DrawingSurface& surface);

}  // namespace video
