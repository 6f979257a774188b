// The two inner loops of a conversion, one set per instruction set: picking
// the sampled bytes of one source row, and turning gathered y/u/v bytes into
// RGBA pixels.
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

// Writes `count` RGBA pixels (alpha 0) from gathered luma and chroma bytes.
using ConvertFunction = void (*)(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count);

struct ConverterKernels {
    GatherFunction gather;
    ConvertFunction convert;
    uint32_t window;  // the shuffle window of the programs gather uses; 0: none
};

void GatherByColumns(const GatherTask& task, const uint8_t* row, uint8_t* out);
void ConvertPixelsScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count);

ConverterKernels ScalarKernels();
#if defined(__x86_64__)
ConverterKernels Sse2Kernels();
ConverterKernels Ssse3Kernels();
ConverterKernels Avx2Kernels();
ConverterKernels Avx512Kernels();
#endif

}  // namespace video::convert
