/*
 * Turns pixels into textures, either straight from an RGBA picture or from a YUV frame that is
 * first converted and fitted to a target size.
 */
#include "video/PictureTexture.h"

namespace video {

Texture2D* CreatePictureTexture(Device* device, const RgbaPicture& picture)
{
    if (!device)
        return nullptr;
    const TextureDesc desc{picture.width, picture.height};
    SubresourceData initialData;
    initialData.sysMem = picture.pixels.get();
    // Rows are packed without padding, 4 bytes a pixel: width 640 gives 2560.
    initialData.sysMemPitch = picture.width * 4;
    return device->CreateTexture2D(desc, initialData);
}

Texture2D* ConvertFrame(Device* device, const YuvSource& source, uint32_t targetWidth, uint32_t targetHeight)
{
    if (!device || !AcceptsConversion(source, targetWidth, targetHeight))
        return nullptr;
    const std::optional<RgbaPicture> fitted = BuildFittedPicture(source, targetWidth, targetHeight);
    if (!fitted)
        return nullptr;
    return CreatePictureTexture(device, *fitted);
}

}  // namespace video
