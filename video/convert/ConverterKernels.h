// The inner loops of a conversion, one set per conversion path: picking the
// sampled bytes of one stored row, turning gathered y/u/v bytes into RGBA
// pixels, and turning a band of a turned picture's pixels into place; and
// the conversion that runs a set of them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "video/convert/ConverterPlan.h"
#include "video/convert/FrameConverter.h"

namespace video::convert {

// Writes row[set.columns[j]] to out[j] for every column of the set; may
// write up to kWidestStore bytes past them (the scratch's slack).
using GatherFunction = void (*)(const GatherSet& set, const uint8_t* row, uint8_t* out);

// The same for two rows (a chroma row's u and v), sharing the work of the
// picking.
using GatherTwoFunction = void (*)(const GatherSet& set, const uint8_t* first, uint8_t* firstOut,
                                   const uint8_t* second, uint8_t* secondOut);

// Writes `count` RGBA pixels (alpha 0) from gathered luma and chroma bytes.
using ConvertFunction = void (*)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count);

// Writes pixel (j, k) of a band held column by column (pixel k of column j
// at band[(j * height + k) * 4]) to out + k * stride + j * 4, for j below
// `columns` and k below `height`.
using TransposeFunction = void (*)(const uint8_t* band, uint32_t columns, uint32_t height, uint8_t* out,
                                   size_t stride);

struct ConverterKernels {
    GatherFunction gather;
    GatherTwoFunction gatherTwo;
    ConvertFunction convert;
    TransposeFunction transpose;
    int64_t target;  // Highway's target bit of the instruction set; 0 for the plain path
};

// The plain path, exact on its own (ConverterScalar.cpp); the vector paths
// use its pieces for what is too short for a vector.
void GatherByColumns(const GatherSet& set, const uint8_t* row, uint8_t* out);
void GatherTwoByColumns(const GatherSet& set, const uint8_t* first, uint8_t* firstOut, const uint8_t* second,
                        uint8_t* secondOut);
void ConvertPixelsScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count);
void TransposeBandScalar(const uint8_t* band, uint32_t columns, uint32_t height, uint8_t* out, size_t stride);
ConverterKernels ScalarKernels();

// The vector paths (ConverterHighway.cpp): one per instruction set Highway
// builds them for, best first, by Highway's target bit; and the best one
// this CPU runs (the plain one where it runs none of them), chosen once.
struct VectorPath {
    int64_t target;
    ConverterKernels (*kernels)();
};
const std::vector<VectorPath>& VectorPaths();
const ConverterKernels& BestKernels();

// BuildFittedPicture through the given kernels (FrameConverter.cpp), in the
// given scratch memory, of the plan's Scratch::Bytes(), or in the plan's
// own where it is null.
std::optional<RgbaPicture> BuildThrough(const ConverterKernels& kernels, const YuvSource& source,
                                        uint32_t targetWidth, uint32_t targetHeight, const DisplayShape& shape,
                                        uint8_t* scratch = nullptr);

}  // namespace video::convert
