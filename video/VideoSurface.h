// The video surface as the player draws with it: a device, its context and
// a swap chain over the video view's window, and the few operations the
// player needs: clear, whole-picture copy into the back buffer, present.
// There is no drawing pipeline; pictures reach the screen by copy and present.
// The OpenGL work behind these objects is in GlSurface.
#pragma once

#include <QImage>
#include <functional>
#include <memory>

#include "video/SurfaceTypes.h"

class QWidget;

namespace video {

class SurfaceCore;
class GlTexture;
class ExposeWatcher;
class Device;
class DeviceContext;
class SwapChain;

// Every object below belongs to whoever received it and is given up with
// Release(), which destroys it. Objects from one creation call share the
// context, which lives until the last of them is released.
class SurfaceObject {
public:
    SurfaceObject(const SurfaceObject&) = delete;
    SurfaceObject& operator=(const SurfaceObject&) = delete;
    void Release() { delete this; }

protected:
    explicit SurfaceObject(std::shared_ptr<SurfaceCore> core);
    virtual ~SurfaceObject();
    const std::shared_ptr<SurfaceCore>& Core() const { return m_core; }

private:
    std::shared_ptr<SurfaceCore> m_core;
    friend class Device;
    friend class DeviceContext;
    friend class SwapChain;
};

// An RGBA8 texture holding its own copy of a picture.
class Texture2D : public SurfaceObject {
public:
    TextureDesc GetDesc() const;

private:
    Texture2D(std::shared_ptr<SurfaceCore> core, std::shared_ptr<GlTexture> texture);
    ~Texture2D() override;
    std::shared_ptr<GlTexture> m_texture;
    friend class Device;
    friend class DeviceContext;
};

// Buffer 0 of the swap chain: the window's default framebuffer, whose size is
// fixed when the surface is created.
class BackBuffer : public SurfaceObject {
public:
    TextureDesc GetDesc() const;

private:
    using SurfaceObject::SurfaceObject;
    friend class SwapChain;
};

// Binds the back buffer for clearing.
class RenderTargetView : public SurfaceObject {
private:
    using SurfaceObject::SurfaceObject;
    friend class Device;
};

class Device : public SurfaceObject {
public:
    // A new view of the back buffer, or null when the buffer is not this
    // device's.
    RenderTargetView* CreateRenderTargetView(BackBuffer* backBuffer);
    // A new texture of desc's size holding a copy of the pixels, or null
    // when the arguments are unusable or the driver refuses.
    Texture2D* CreateTexture2D(const TextureDesc& desc, const SubresourceData& initialData);

private:
    using SurfaceObject::SurfaceObject;
    friend bool CreateDeviceAndSwapChain(QWidget*, SwapChain**, Device**, DeviceContext**);
};

class DeviceContext : public SurfaceObject {
public:
    // Every pixel of the view's back buffer takes the colour (R, G, B, A).
    void ClearRenderTargetView(RenderTargetView* view, const float colour[4]);
    // The whole texture into the back buffer, top row at the top. The caller
    // makes sure that the sizes agree.
    void CopyResource(BackBuffer* destination, Texture2D* source);
    // The texture's pixels, top row first (for checks; not used to draw).
    QImage ReadBack(Texture2D* texture);

private:
    using SurfaceObject::SurfaceObject;
    friend bool CreateDeviceAndSwapChain(QWidget*, SwapChain**, Device**, DeviceContext**);
};

class SwapChain : public SurfaceObject {
public:
    // A new reference to buffer 0, or null for any other index or when the
    // output window is gone.
    BackBuffer* GetBuffer(unsigned index);
    // Shows the back buffer in the output window. The window re-shows the
    // last presented picture by itself whenever it is exposed again.
    void Present(unsigned syncInterval, unsigned flags);

    // Test hook: called on every present with the back buffer as it is about
    // to be shown, top row first.
    using PresentHook = std::function<void(const QImage& backBuffer)>;
    void SetPresentHook(PresentHook hook) { m_presentHook = std::move(hook); }

private:
    explicit SwapChain(std::shared_ptr<SurfaceCore> core);
    ~SwapChain() override;
    std::unique_ptr<ExposeWatcher> m_exposeWatcher;
    PresentHook m_presentHook;
    friend bool CreateDeviceAndSwapChain(QWidget*, SwapChain**, Device**, DeviceContext**);
};

// Makes a context current on the output widget's native window (created here
// if need be) and sets all three out pointers, or none: false leaves them
// null. The widget must have asked for an OpenGL surface before its native
// window was created. Reports nothing.
bool CreateDeviceAndSwapChain(QWidget* outputWindow, SwapChain** swapChain, Device** device, DeviceContext** context);

// Releases the object if it is set and nulls the pointer in the same step.
template <class T>
void SafeRelease(T*& object)
{
    if (object) {
        object->Release();
        object = nullptr;
    }
}

}  // namespace video
