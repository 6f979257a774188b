// The inner loops of a conversion, one set per instruction set: picking the
// sampled bytes of one source row, turning gathered y/u/v bytes into RGBA
// pixels, and turning a band of a turned picture's pixels into place.
#pragma once

#include <cstddef>
#include <cstdint>

#include "video/convert/ConverterPlan.h"

namespace video::convert {

// One plane of one fitted row: the source columns to pick and the matching
// shuffle program (unused by the byte-wise gather).
struct GatherTask {
    const uint32_t* columns;
    uint32_t count;
    const GatherProgram* program;
};

// Writes row[columns[j]] to out[j]; out has kGatherSlack bytes of slack.
using GatherFunction = void (*)(const GatherTask& task, const uint8_t* row, uint8_t* out);

// The same task on `count` rows of a plane: writes the picks of row rows[r]
// (plane + rows[r] * lineSize) to out + r * kBandRows; out has kGatherSlack
// bytes of slack behind the last.
using GatherBandFunction = void (*)(const GatherTask& task, const uint8_t* plane, ptrdiff_t lineSize,
                                    const uint32_t* rows, uint32_t count, uint8_t* out);

// Writes `count` RGBA pixels (alpha 0) from gathered luma and chroma bytes.
using ConvertFunction = void (*)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count);

// Writes pixel (j, k) of a band, held column by column (pixel k of column j
// at band[(j * kBandRows + k) * 4]), to out + k * stride + j * 4, for j below
// `columns` and k below `rows`.
using TransposeFunction = void (*)(const uint8_t* band, uint32_t columns, uint32_t rows, uint8_t* out,
                                   size_t stride);

struct ConverterKernels {
    GatherFunction gather;
    GatherBandFunction gatherBand;
    ConvertFunction convert;
    TransposeFunction transpose;
    uint32_t window;  // the shuffle window of the programs gather uses; 0: none
};

void GatherByColumns(const GatherTask& task, const uint8_t* row, uint8_t* out);
void GatherBandByColumns(const GatherTask& task, const uint8_t* plane, ptrdiff_t lineSize, const uint32_t* rows,
                         uint32_t count, uint8_t* out);
void ConvertPixelsScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count);
void TransposeBandScalar(const uint8_t* band, uint32_t columns, uint32_t rows, uint8_t* out, size_t stride);
#if defined(__x86_64__)
void TransposeBandSse2(const uint8_t* band, uint32_t columns, uint32_t rows, uint8_t* out, size_t stride);
#endif

ConverterKernels ScalarKernels();
#if defined(__x86_64__)
ConverterKernels Sse2Kernels();
ConverterKernels Ssse3Kernels();
ConverterKernels Avx2Kernels();
ConverterKernels Avx512Kernels();
#endif

}  // namespace video::convert
