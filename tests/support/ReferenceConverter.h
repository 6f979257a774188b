// The plain conversion, written literally as the player's rules state it:
// the whole source converted in double precision into a picture of its own,
// turned and mirrored pixel by pixel into the picture as it is seen, then
// sampled into the fitted picture. The yardstick the fast converter is
// checked and measured against; deliberately simple and slow.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "video/convert/FrameConverter.h"

namespace testsupport {

using video::convert::DisplayShape;
using video::convert::RgbaPicture;
using video::convert::YuvSource;

// R, G, B of one sample from its y, u and v bytes by the double formulas,
// truncated toward zero and saturated to 0..255.
std::array<uint8_t, 3> ReferenceColour(uint8_t y, uint8_t u, uint8_t v);

// Expects arguments that AcceptsConversion approves; nothing when memory runs
// out.
std::optional<RgbaPicture> ReferenceFittedPicture(const YuvSource& source, uint32_t targetWidth, uint32_t targetHeight,
                                                  const DisplayShape& shape = {});

}  // namespace testsupport
