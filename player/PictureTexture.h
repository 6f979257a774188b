// Decoded pictures into textures of the video surface: the fitted picture
// the converter builds, uploaded once.
#pragma once

#include <cstdint>

#include "media/PictureShape.h"
#include "player/VideoSurface.h"
#include "video/convert/FrameConverter.h"

namespace player {

// A new texture holding a copy of the picture, owned by the caller, or null.
// The picture may be freed as soon as this returns.
Texture2D* CreatePictureTexture(Device* device, const video::convert::RgbaPicture& picture);

// The source, as its shape says it is seen, fitted into targetWidth x
// targetHeight (aspect kept, black margins; reduced or enlarged) as a new
// texture owned by the caller; null, with nothing allocated, when the device
// or a plane is missing or a size is 0; null too when memory or the texture
// cannot be had. Reports nothing.
Texture2D* ConvertFrame(Device* device, const video::convert::YuvSource& source, const media::PictureShape& shape,
                        uint32_t targetWidth, uint32_t targetHeight);

}  // namespace player
