// What a media step hands back instead of reporting by itself: the text of
// the failure (or warning) for the player to show, or none.
#pragma once

namespace media {

using Report = const char16_t*;
inline constexpr Report kNoReport = nullptr;

}  // namespace media
