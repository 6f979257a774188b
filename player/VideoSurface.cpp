/*
 * Makes the handles of the video surface and passes their work to the one GL output they share.
 * CreateDeviceAndSwapChain comes first; the device then makes views and textures, the context
 * clears and copies into the back buffer, and the swap chain hands that buffer out. A handle
 * passed in is checked for null and for sitting on the same output, and a mismatch yields null, an
 * empty image or no drawing.
 */
#include "player/VideoSurface.h"

namespace player {

RenderTargetView* Device::CreateRenderTargetView(BackBuffer* backBuffer)
{
    if (!backBuffer || !backBuffer->SharesOutputWith(*this))
        return nullptr;
    return new RenderTargetView(SharedOutput());
}

Texture2D* Device::CreateTexture2D(video::PixelSize size, video::PixelRows rows)
{
    std::shared_ptr<video::GlTexture> texture = Output().Upload(size, rows);
    return texture ? new Texture2D(SharedOutput(), std::move(texture)) : nullptr;
}

void DeviceContext::ClearRenderTargetView(RenderTargetView* view, const video::Rgba& colour)
{
    if (view && view->SharesOutputWith(*this))
        Output().Clear(colour);
}

void DeviceContext::CopyResource(BackBuffer* destination, Texture2D* source)
{
    if (destination && source && destination->SharesOutputWith(*this) && source->SharesOutputWith(*this))
        Output().Blit(source->m_texture);
}

QImage DeviceContext::ReadBack(Texture2D* texture)
{
    if (!texture || !texture->SharesOutputWith(*this))
        return {};
    return Output().ReadTexture(*texture->m_texture);
}

BackBuffer* SwapChain::GetBuffer(unsigned index)
{
    // Asked on every call, since the output can outlive the view's window.
    if (index != 0 || !Output().HasWindow())
        return nullptr;
    return new BackBuffer(SharedOutput());
}

bool CreateDeviceAndSwapChain(QWidget* view, SwapChain** swapChain, Device** device, DeviceContext** context)
{
    *swapChain = nullptr;
    *device = nullptr;
    *context = nullptr;
    std::shared_ptr<video::GlOutput> output = video::GlOutput::Create(view);
    if (!output)
        return false;
    *swapChain = new SwapChain(output);
    *device = new Device(output);
    *context = new DeviceContext(std::move(output));
    return true;
}

}  // namespace player
