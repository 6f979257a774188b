#include "player/PictureTexture.h"

namespace player {

Texture2D* CreatePictureTexture(Device* device, const video::convert::RgbaPicture& picture)
{
    if (!device)
        return nullptr;
    return device->CreateTexture2D({picture.width, picture.height}, {picture.pixels.get(), picture.width * 4});
}

Texture2D* ConvertFrame(Device* device, const video::convert::YuvSource& source, uint32_t targetWidth,
                        uint32_t targetHeight)
{
    if (!device || !video::convert::AcceptsConversion(source, targetWidth, targetHeight))
        return nullptr;
    const std::optional<video::convert::RgbaPicture> fitted =
        video::convert::BuildFittedPicture(source, targetWidth, targetHeight);
    if (!fitted)
        return nullptr;
    return CreatePictureTexture(device, *fitted);
}

}  // namespace player
