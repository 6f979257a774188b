/*
 * Hands out small heap objects that each share ownership of one SurfaceCore and pass their work on
 * to it. CreateDeviceAndSwapChain makes the core and the first three objects; the swap chain then
 * yields back buffers, the device views and textures. Calls that take such objects compare cores
 * first, so objects from different creation calls never mix.
 */
#include "video/VideoSurface.h"

#include "video/GlSurface.h"

namespace video {

SurfaceObject::SurfaceObject(std::shared_ptr<SurfaceCore> core) : m_core(std::move(core)) {}
SurfaceObject::~SurfaceObject() = default;

Texture2D::Texture2D(std::shared_ptr<SurfaceCore> core, std::shared_ptr<GlTexture> texture)
    : SurfaceObject(std::move(core)), m_texture(std::move(texture))
{
}

// The texture goes first: it deletes its name through the core.
Texture2D::~Texture2D() { m_texture.reset(); }

TextureDesc Texture2D::GetDesc() const { return m_texture->Size(); }

TextureDesc BackBuffer::GetDesc() const { return Core()->BackBufferSize(); }

RenderTargetView* Device::CreateRenderTargetView(BackBuffer* backBuffer)
{
    if (!backBuffer || backBuffer->Core() != Core())
        return nullptr;
    return new RenderTargetView(Core());
}

Texture2D* Device::CreateTexture2D(const TextureDesc& desc, const SubresourceData& initialData)
{
    std::shared_ptr<GlTexture> texture = Core()->CreateTexture(desc, initialData);
    // A Texture2D is made only around a real texture, so GetDesc and ReadBack dereference
    // m_texture unchecked.
    return texture ? new Texture2D(Core(), std::move(texture)) : nullptr;
}

void DeviceContext::ClearRenderTargetView(RenderTargetView* view, const float colour[4])
{
    // The view only proves which core is meant; the clear itself needs just the colour.
    if (view && view->Core() == Core())
        Core()->Clear(colour);
}

void DeviceContext::CopyResource(BackBuffer* destination, Texture2D* source)
{
    if (destination && source && destination->Core() == Core() && source->Core() == Core())
        Core()->Copy(source->m_texture);
}

QImage DeviceContext::ReadBack(Texture2D* texture)
{
    if (!texture || texture->Core() != Core())
        return {};
    return Core()->ReadTexture(*texture->m_texture);
}

// The base is initialised first and takes a copy, so moving core into the watcher afterwards is
// sound.
SwapChain::SwapChain(std::shared_ptr<SurfaceCore> core)
    : SurfaceObject(core), m_exposeWatcher(std::make_unique<ExposeWatcher>(std::move(core)))
{
}

SwapChain::~SwapChain() = default;

BackBuffer* SwapChain::GetBuffer(unsigned index)
{
    if (index != 0 || !Core()->HasWindow())
        return nullptr;
    // Each call allocates another handle to the same framebuffer, and each needs its own
    // Release().
    return new BackBuffer(Core());
}

void SwapChain::Present(unsigned /*syncInterval: the window's format asks for 1*/, unsigned /*flags*/)
{
    // Read before presenting, because a swap leaves the back buffer's pixels undefined. Without a
    // hook the costly read-back is skipped.
    if (m_presentHook)
        m_presentHook(Core()->ReadBackBuffer());
    Core()->Present();
}

bool CreateDeviceAndSwapChain(QWidget* outputWindow, SwapChain** swapChain, Device** device, DeviceContext** context)
{
    *swapChain = nullptr;
    *device = nullptr;
    *context = nullptr;
    std::shared_ptr<SurfaceCore> core = CreateSurfaceCore(outputWindow);
    if (!core)
        return false;
    *swapChain = new SwapChain(core);
    *device = new Device(core);
    *context = new DeviceContext(std::move(core));
    return true;
}

}  // namespace video
