// The video surface as the player's video output is written: a device, its
// context, a swap chain over the video view's window and views of its back
// buffer, made over the OpenGL output below. Every object here is a handle
// on the one output; Release() gives the handle up, and the output (its GL
// context) lives until the last handle is gone.
//
//   name here                    what it is
//   CreateDeviceAndSwapChain     an OpenGL context on the view's native window (video::GlOutput::Create)
//   Device                       makes textures (GlOutput::Upload)
//   DeviceContext                clears and copies whole textures into the back buffer (Clear, Blit)
//   SwapChain                    buffer 0, and Present: a buffer swap on vertical blank (Swap)
//   RenderTargetView             the back buffer as the target of a clear
//   BackBuffer                   the window's default framebuffer, sized when the output was made
//   Texture2D                    an RGBA8 texture (video::GlTexture): rows of bytes R, G, B, A
//   GetDesc                      the size in device pixels
#pragma once

#include <QImage>
#include <memory>

#include "video/GlOutput.h"

class QWidget;

namespace player {

// Dark grey with alpha 0, in the order R, G, B, A.
inline constexpr video::Rgba kClearColour = {0.25f, 0.25f, 0.25f, 0.0f};

class SurfaceHandle {
public:
    SurfaceHandle(const SurfaceHandle&) = delete;
    SurfaceHandle& operator=(const SurfaceHandle&) = delete;
    // Gives the handle up (and destroys it).
    void Release() { delete this; }
    // True when both handles are on the same output.
    bool SharesOutputWith(const SurfaceHandle& other) const { return m_output == other.m_output; }

protected:
    explicit SurfaceHandle(std::shared_ptr<video::GlOutput> output) : m_output(std::move(output)) {}
    virtual ~SurfaceHandle() = default;
    video::GlOutput& Output() const { return *m_output; }
    const std::shared_ptr<video::GlOutput>& SharedOutput() const { return m_output; }

private:
    std::shared_ptr<video::GlOutput> m_output;
};

class Texture2D : public SurfaceHandle {
public:
    video::PixelSize GetDesc() const { return m_texture->Size(); }

private:
    friend class Device;
    friend class DeviceContext;
    Texture2D(std::shared_ptr<video::GlOutput> output, std::shared_ptr<video::GlTexture> texture)
        : SurfaceHandle(std::move(output)), m_texture(std::move(texture))
    {
    }
    // The texture goes before the output it belongs to.
    ~Texture2D() override { m_texture.reset(); }
    std::shared_ptr<video::GlTexture> m_texture;
};

class BackBuffer : public SurfaceHandle {
public:
    video::PixelSize GetDesc() const { return Output().BackBufferSize(); }

private:
    friend class SwapChain;
    using SurfaceHandle::SurfaceHandle;
};

class RenderTargetView : public SurfaceHandle {
private:
    friend class Device;
    friend class DeviceContext;
    using SurfaceHandle::SurfaceHandle;
};

class Device : public SurfaceHandle {
public:
    // A new view of the back buffer, or null when it is not this output's.
    RenderTargetView* CreateRenderTargetView(BackBuffer* backBuffer);
    // A new texture of size holding a copy of the rows, or null.
    Texture2D* CreateTexture2D(video::PixelSize size, video::PixelRows rows);
    // For checks: how many textures of the device exist, whoever holds them.
    int LiveTextures() const { return Output().LiveTextures(); }

private:
    friend bool CreateDeviceAndSwapChain(QWidget*, class SwapChain**, Device**, class DeviceContext**);
    using SurfaceHandle::SurfaceHandle;
};

class DeviceContext : public SurfaceHandle {
public:
    // Every pixel of the view's back buffer takes the colour.
    void ClearRenderTargetView(RenderTargetView* view, const video::Rgba& colour);
    // The whole texture into the back buffer; the caller makes sure that the
    // sizes agree.
    void CopyResource(BackBuffer* destination, Texture2D* source);
    // For checks: the texture's pixels, top row first.
    QImage ReadBack(Texture2D* texture);

private:
    friend bool CreateDeviceAndSwapChain(QWidget*, class SwapChain**, Device**, DeviceContext**);
    using SurfaceHandle::SurfaceHandle;
};

class SwapChain : public SurfaceHandle {
public:
    // A new handle on buffer 0, or null for another index or when the view's
    // window is gone.
    BackBuffer* GetBuffer(unsigned index);
    // Shows the back buffer in the view on the next vertical blank (the
    // output swaps with interval 1; presenting takes no flags).
    void Present() { Output().Swap(); }
    // For checks: called on every present with the back buffer about to be
    // shown, top row first.
    void SetPresentHook(video::GlOutput::SwapHook hook) { Output().SetSwapHook(std::move(hook)); }

private:
    friend bool CreateDeviceAndSwapChain(QWidget*, SwapChain**, Device**, DeviceContext**);
    using SurfaceHandle::SurfaceHandle;
};

// Makes the output on the view's window and sets all three out pointers, or
// none: false leaves them null. Reports nothing.
bool CreateDeviceAndSwapChain(QWidget* view, SwapChain** swapChain, Device** device, DeviceContext** context);

// Releases the handle if it is set and nulls the pointer in the same step.
template <class T>
void SafeRelease(T*& handle)
{
    if (handle) {
        handle->Release();
        handle = nullptr;
    }
}

}  // namespace player
