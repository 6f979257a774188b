// The conversion paths by instruction set, for the tests and benchmarks that
// check each path the machine offers; the player uses BuildFittedPicture,
// which takes the best one the CPU runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "video/convert/FrameConverter.h"

namespace video::convert {

// The plain path ("scalar"), or one instruction set Highway builds the
// vector loops for, named as Highway names it, in lower case ("ssse3",
// "sse4", "avx2", "avx3" for AVX-512, "avx3_dl" for AVX-512 with VBMI,
// "neon", "sve", "sve2", ...).
struct ConverterPath {
    std::string name;
    int64_t target = 0;  // Highway's target bit; 0 for the plain path
};

// Every path built into this binary, the plain one first, then the vector
// ones best first.
const std::vector<ConverterPath>& AllConverterPaths();

// The path called name, if this binary has it.
std::optional<ConverterPath> ConverterPathNamed(const std::string& name);

// Built into this binary and supported by this CPU.
bool ConverterPathAvailable(const ConverterPath& path);

// The path BuildFittedPicture takes on this CPU.
ConverterPath FastestConverterPath();

// BuildFittedPicture through the given path, which must be available.
std::optional<RgbaPicture> BuildFittedPictureWith(const ConverterPath& path, const YuvSource& source,
                                                  uint32_t targetWidth, uint32_t targetHeight,
                                                  const DisplayShape& shape = {});

// The scratch memory a conversion of these sizes and this shape works in,
// in bytes. Throws std::bad_alloc.
size_t ScratchBytesFor(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth, uint32_t targetHeight,
                       const DisplayShape& shape = {});

// BuildFittedPictureWith, working in the given scratch memory of
// ScratchBytesFor's bytes instead of the converter's own.
std::optional<RgbaPicture> BuildFittedPictureIn(uint8_t* scratch, const ConverterPath& path,
                                                const YuvSource& source, uint32_t targetWidth,
                                                uint32_t targetHeight, const DisplayShape& shape = {});

// The path's colour loop alone: `count` RGBA pixels from y/u/v bytes.
void ConvertPixelsWith(const ConverterPath& path, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                       uint8_t* rgba, size_t count);

}  // namespace video::convert
