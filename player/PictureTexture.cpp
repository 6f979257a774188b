/*
 * Takes a decoded frame's planes to a texture in two steps: the converter builds an RGBA picture
 * fitted to the target, then the device makes a texture from it. Null from either step ends the
 * call.
 */
#include "player/PictureTexture.h"

namespace player {

Texture2D* CreatePictureTexture(Device* device, const video::convert::RgbaPicture& picture)
{
    if (!device)
        return nullptr;
    // The second group is the pixels and the bytes per row, four to a pixel: a width of 640 gives
    // 2560.
    return device->CreateTexture2D({picture.width, picture.height}, {picture.pixels.get(), picture.width * 4});
}

namespace {

// What the file says of the picture, as the converter takes it.
video::convert::DisplayShape ShownAs(const media::PictureShape& shape)
{
    return {shape.pixelAspectNum, shape.pixelAspectDen, shape.orientation.quarterTurns, shape.orientation.mirrored};
}

}  // namespace

Texture2D* ConvertFrame(Device* device, const video::convert::YuvSource& source, const media::PictureShape& shape,
                        uint32_t targetWidth, uint32_t targetHeight)
{
    if (!device || !video::convert::AcceptsConversion(source, targetWidth, targetHeight))
        return nullptr;
    const std::optional<video::convert::RgbaPicture> fitted =
        video::convert::BuildFittedPicture(source, targetWidth, targetHeight, ShownAs(shape));
    if (!fitted)
        return nullptr;
    return CreatePictureTexture(device, *fitted);
}

}  // namespace player
