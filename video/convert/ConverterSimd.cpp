// The SSE2, SSSE3 and AVX2 paths: one copy of ConverterVector.h each,
// compiled for its instruction set and called only where the CPU has it.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/convert/ConverterColor.h"
#include "video/convert/ConverterKernels.h"
#include "video/convert/TargetRegion.h"

#if defined(__x86_64__)

// SSE2, which every x86-64 has: vector arithmetic, byte-wise gather.
TAVRIX_TARGET_BEGIN("sse2")
#define TAVRIX_CONVERTER_ISA sse2
#define TAVRIX_CONVERTER_LEVEL 2
#include "video/convert/ConverterVector.h"
#undef TAVRIX_CONVERTER_LEVEL
#undef TAVRIX_CONVERTER_ISA
TAVRIX_TARGET_END

// SSSE3: byte shuffles for the gathers and the small lookups.
TAVRIX_TARGET_BEGIN("ssse3")
#define TAVRIX_CONVERTER_ISA ssse3
#define TAVRIX_CONVERTER_LEVEL 3
#include "video/convert/ConverterVector.h"
#undef TAVRIX_CONVERTER_LEVEL
#undef TAVRIX_CONVERTER_ISA
TAVRIX_TARGET_END

// AVX2: 32-byte lanes for the arithmetic; the gathers keep 16-byte shuffles.
TAVRIX_TARGET_BEGIN("avx2")
#define TAVRIX_CONVERTER_ISA avx2
#define TAVRIX_CONVERTER_LEVEL 4
#include "video/convert/ConverterVector.h"
#undef TAVRIX_CONVERTER_LEVEL
#undef TAVRIX_CONVERTER_ISA
TAVRIX_TARGET_END

namespace video::convert {

ConverterKernels Sse2Kernels() { return ConverterKernels{&GatherByColumns, &sse2::ConvertPixels<sse2::Lanes128>, 0}; }

ConverterKernels Ssse3Kernels()
{
    return ConverterKernels{&ssse3::GatherWindows16, &ssse3::ConvertPixels<ssse3::Lanes128>, 16};
}

ConverterKernels Avx2Kernels()
{
    return ConverterKernels{&avx2::GatherWindows16, &avx2::ConvertPixels<avx2::Lanes256>, 16};
}

}  // namespace video::convert

#endif
