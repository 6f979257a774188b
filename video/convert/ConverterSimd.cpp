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

// A band's pixels into place four by four: four columns of four pixels in,
// four rows of four pixels out.
void TransposeBandSse2(const uint8_t* band, uint32_t columns, uint32_t rows, uint8_t* out, size_t stride)
{
    uint32_t k = 0;
    for (; k + 4 <= rows; k += 4) {
        uint32_t j = 0;
        for (; j + 4 <= columns; j += 4) {
            const uint8_t* in = band + (size_t{j} * kBandRows + k) * 4;
            const __m128i c0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
            const __m128i c1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + kBandRows * 4));
            const __m128i c2 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * kBandRows * 4));
            const __m128i c3 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 3 * kBandRows * 4));
            const __m128i low01 = _mm_unpacklo_epi32(c0, c1);   // k0: j0 j1, k1: j0 j1
            const __m128i high01 = _mm_unpackhi_epi32(c0, c1);  // k2, k3
            const __m128i low23 = _mm_unpacklo_epi32(c2, c3);
            const __m128i high23 = _mm_unpackhi_epi32(c2, c3);
            uint8_t* at = out + size_t{k} * stride + size_t{j} * 4;
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_unpacklo_epi64(low01, low23));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + stride), _mm_unpackhi_epi64(low01, low23));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 2 * stride), _mm_unpacklo_epi64(high01, high23));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at + 3 * stride), _mm_unpackhi_epi64(high01, high23));
        }
        if (j < columns)
            TransposeBandScalar(band + size_t{j} * kBandRows * 4 + size_t{k} * 4, columns - j, 4,
                                out + size_t{k} * stride + size_t{j} * 4, stride);
    }
    if (k < rows)
        TransposeBandScalar(band + size_t{k} * 4, columns, rows - k, out + size_t{k} * stride, stride);
}

ConverterKernels Sse2Kernels()
{
    return ConverterKernels{&GatherByColumns, &GatherBandByColumns, &sse2::ConvertPixels<sse2::Lanes128>,
                            &TransposeBandSse2, 0};
}

ConverterKernels Ssse3Kernels()
{
    return ConverterKernels{&ssse3::GatherWindows16, &ssse3::GatherBand16, &ssse3::ConvertPixels<ssse3::Lanes128>,
                            &TransposeBandSse2, 16};
}

ConverterKernels Avx2Kernels()
{
    return ConverterKernels{&avx2::GatherWindows16, &avx2::GatherBand16, &avx2::ConvertPixels<avx2::Lanes256>,
                            &TransposeBandSse2, 16};
}

}  // namespace video::convert

#endif
