// Plain values the video surface takes and gives: sizes, initial pixels and
// the clear colour.
#pragma once

#include <cstdint>

namespace video {

// Dark grey with alpha 0, in the order R, G, B, A.
inline constexpr float kClearColour[4] = {0.25f, 0.25f, 0.25f, 0.0f};

struct TextureDesc {
    uint32_t width = 0;
    uint32_t height = 0;
};

// The pixels a texture starts with: rows of 4-byte pixels R, G, B, A, top row
// first, sysMemPitch bytes from one row start to the next.
struct SubresourceData {
    const void* sysMem = nullptr;
    uint32_t sysMemPitch = 0;
};

}  // namespace video
