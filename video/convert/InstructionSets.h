// The conversion paths by instruction set, for the tests and benchmarks that
// check each path the machine offers; the player uses BuildFittedPicture,
// which takes the fastest one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "video/convert/FrameConverter.h"

namespace video::convert {

enum class ConverterPath { Scalar, Sse2, Ssse3, Avx2, Avx512 };

inline constexpr ConverterPath kAllConverterPaths[] = {ConverterPath::Scalar, ConverterPath::Sse2, ConverterPath::Ssse3,
                                                       ConverterPath::Avx2, ConverterPath::Avx512};

const char* ConverterPathName(ConverterPath path);

// Built into this binary and supported by this CPU.
bool ConverterPathAvailable(ConverterPath path);

ConverterPath FastestConverterPath();

// BuildFittedPicture through the given path, which must be available.
std::optional<RgbaPicture> BuildFittedPictureWith(ConverterPath path, const YuvSource& source, uint32_t targetWidth,
                                                  uint32_t targetHeight, const DisplayShape& shape = {});

// The path's colour loop alone: `count` RGBA pixels from y/u/v bytes.
void ConvertPixelsWith(ConverterPath path, const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba,
                       size_t count);

}  // namespace video::convert
