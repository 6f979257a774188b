// AVX-512 (BW + VBMI): 64 pixels per vector, all in byte lanes. The chroma
// parts of the integer form come from 128-entry byte tables (vpermi2b), the
// gathers pick up to 64 samples from a 128-byte window per shuffle.
#include <immintrin.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/convert/ConverterColor.h"
#include "video/convert/ConverterKernels.h"
#include "video/convert/TargetRegion.h"

#if defined(__x86_64__)

namespace video::convert {
namespace {

struct alignas(64) Table128 {
    uint8_t bytes[128];
};

struct alignas(64) Table64 {
    uint8_t bytes[64];
};

template <class Entry>
constexpr Table128 Tabulate(Entry entry)
{
    Table128 table{};
    for (int i = 0; i < 128; ++i)
        table.bytes[i] = static_cast<uint8_t>(entry(i));
    return table;
}

// Green's offset floor(-(u + 3v) / 6) splits into floor(-u / 6) + floor(-v / 2),
// plus one when v is odd and -u - 6 floor(-u / 6) >= 3. This is the u part plus
// 64, with that remainder flag in bit 7.
constexpr int GreenUPart(int u)
{
    const int quotient = FloorDiv(-u, 6);
    return (quotient + 64) | (-u - 6 * quotient >= 3 ? 0x80 : 0);
}

// The tables are indexed by the low seven bits of a chroma byte; "Up" ones
// serve bytes >= 128 (centred value = index), "Down" ones bytes < 128
// (centred value = index - 128).
constexpr Table128 kRedUp = Tabulate([](int v) { return RedOffset(v); });
constexpr Table128 kRedDown = Tabulate([](int i) { return -RedOffset(i - 128); });
constexpr Table128 kRedBound = Tabulate([](int v) { return RedDipBound(v); });
constexpr Table128 kGreenUUp = Tabulate([](int u) { return GreenUPart(u); });
constexpr Table128 kGreenUDown = Tabulate([](int i) { return GreenUPart(i - 128); });
constexpr Table128 kGreenLimit = Tabulate([](int u) { return GreenDipLimit(u); });
constexpr Table128 kGreenHalfPlusOne = Tabulate([](int u) {
    const int limit = GreenDipLimit(u);
    return limit ? limit / 2 + 1 : 0;
});

// Red and green of 32 pixels interleaved: half 0 takes pixels 0..31, half 1
// pixels 32..63 (green is the second operand, indices from 64).
constexpr Table64 PairIndices(int half)
{
    Table64 table{};
    for (int q = 0; q < 32; ++q) {
        table.bytes[2 * q] = static_cast<uint8_t>(32 * half + q);
        table.bytes[2 * q + 1] = static_cast<uint8_t>(64 + 32 * half + q);
    }
    return table;
}

// Pixels 16k .. 16k + 15 as R, G, B, A from the pairs of their half and from
// blue (second operand); the alpha bytes are zeroed by kColourBytes.
constexpr Table64 QuadIndices(int k)
{
    Table64 table{};
    for (int p = 0; p < 16; ++p) {
        table.bytes[4 * p] = static_cast<uint8_t>(32 * (k % 2) + 2 * p);
        table.bytes[4 * p + 1] = static_cast<uint8_t>(32 * (k % 2) + 2 * p + 1);
        table.bytes[4 * p + 2] = static_cast<uint8_t>(64 + 16 * k + p);
    }
    return table;
}

constexpr Table64 kPairs[2] = {PairIndices(0), PairIndices(1)};
constexpr Table64 kQuads[4] = {QuadIndices(0), QuadIndices(1), QuadIndices(2), QuadIndices(3)};
constexpr uint64_t kColourBytes = 0x7777777777777777ull;

}  // namespace
}  // namespace video::convert

TAVRIX_TARGET_BEGIN("avx512f,avx512bw,avx512vbmi")

namespace video::convert {
namespace {

__mmask64 FirstBytes(size_t count) { return count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1; }

__m512i Load64(const void* p) { return _mm512_loadu_si512(p); }

// Looks each byte up in a 128-entry table by its low seven bits; lanes
// outside `use` get 0.
__m512i Lookup(__mmask64 use, const Table128& table, __m512i index)
{
    return _mm512_maskz_permutex2var_epi8(use, Load64(table.bytes), index, Load64(table.bytes + 64));
}

// Up to 64 pixels; kPartial masks the loads and stores to `count`.
template <bool kPartial>
inline void ConvertBlock(const uint8_t* py, const uint8_t* pu, const uint8_t* pv, uint8_t* out, size_t count)
{
    const __m512i zero = _mm512_setzero_si512();
    const __m512i one = _mm512_set1_epi8(1);
    const __m512i centre = _mm512_set1_epi8(static_cast<char>(0x80));
    __m512i y, cu, cv;
    if constexpr (kPartial) {
        const __mmask64 inside = FirstBytes(count);
        y = _mm512_maskz_loadu_epi8(inside, py);
        cu = _mm512_maskz_loadu_epi8(inside, pu);
        cv = _mm512_maskz_loadu_epi8(inside, pv);
    } else {
        y = Load64(py);
        cu = Load64(pu);
        cv = Load64(pv);
    }
    const __mmask64 uUpper = _mm512_movepi8_mask(cu);
    const __mmask64 vUpper = _mm512_movepi8_mask(cv);

    // Each value as y + offset with saturation: adding the positive part and
    // subtracting the negative part, one of which is zero.
    const __m512i blue =
        _mm512_subs_epu8(_mm512_adds_epu8(y, _mm512_subs_epu8(cu, centre)), _mm512_subs_epu8(centre, cu));

    __m512i red = _mm512_subs_epu8(_mm512_adds_epu8(y, Lookup(vUpper, kRedUp, cv)), Lookup(~vUpper, kRedDown, cv));
    const __mmask64 redDips = _mm512_cmplt_epu8_mask(y, Lookup(vUpper, kRedBound, cv));
    red = _mm512_mask_sub_epi8(red, redDips, red, one);  // red >= 63 where it dips

    // offset + 128 = (u part) + (128 - ceil(cv / 2)) + (v odd and flag).
    const __m512i uPart =
        _mm512_mask_blend_epi8(uUpper, Lookup(~uUpper, kGreenUDown, cu), Lookup(uUpper, kGreenUUp, cu));
    __m512i offset = _mm512_add_epi8(_mm512_and_si512(uPart, _mm512_set1_epi8(0x7F)),
                                     _mm512_sub_epi8(centre, _mm512_avg_epu8(cv, zero)));
    const __mmask64 carry = _mm512_mask_test_epi8_mask(_mm512_movepi8_mask(uPart), cv, one);
    offset = _mm512_mask_add_epi8(offset, carry, offset, one);
    __m512i green =
        _mm512_subs_epu8(_mm512_adds_epu8(y, _mm512_subs_epu8(offset, centre)), _mm512_subs_epu8(centre, offset));

    // Green dips where y <= T/2, y + 64 <= (T + cv) / 2 and T + v is even.
    const __m512i limit = Lookup(uUpper, kGreenLimit, cu);
    __mmask64 greenDips = _mm512_cmplt_epu8_mask(y, Lookup(uUpper, kGreenHalfPlusOne, cu));
    greenDips =
        _mm512_mask_cmple_epu8_mask(greenDips, _mm512_adds_epu8(y, _mm512_set1_epi8(64)), _mm512_avg_epu8(limit, cv));
    greenDips = _mm512_mask_testn_epi8_mask(greenDips, _mm512_xor_si512(limit, cv), one);
    green = _mm512_mask_subs_epu8(green, greenDips, green, one);

    const __m512i pairs[2] = {_mm512_permutex2var_epi8(red, Load64(kPairs[0].bytes), green),
                              _mm512_permutex2var_epi8(red, Load64(kPairs[1].bytes), green)};
    for (int k = 0; k < 4; ++k) {
        const __m512i quad = _mm512_maskz_permutex2var_epi8(kColourBytes, pairs[k / 2], Load64(kQuads[k].bytes), blue);
        if constexpr (kPartial) {
            const size_t first = 16 * static_cast<size_t>(k);
            const size_t pixels = count > first ? count - first : 0;
            _mm512_mask_storeu_epi8(out + 64 * k, FirstBytes(4 * (pixels < 16 ? pixels : 16)), quad);
        } else {
            _mm512_storeu_si512(out + 64 * k, quad);
        }
    }
}

void ConvertPixels(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count)
{
    size_t i = 0;
    for (; i + 64 <= count; i += 64)
        ConvertBlock<false>(y + i, u + i, v + i, rgba + 4 * i, 64);
    if (i < count)
        ConvertBlock<true>(y + i, u + i, v + i, rgba + 4 * i, count - i);
}

void GatherWindows128(const GatherTask& task, const uint8_t* row, uint8_t* out)
{
    const uint8_t* indices = task.program->indices.data();
    for (const GatherStep& step : task.program->steps) {
        if (step.available == 128) {
            const uint8_t* window = row + step.source;
            const __m512i picks = _mm512_permutex2var_epi8(Load64(window), Load64(indices), Load64(window + 64));
            _mm512_storeu_si512(out + step.target, picks);
        } else {
            GatherStepBytes(step, indices, row, out);
        }
        indices += 64;
    }
}

// One stored row per output row of the band. A band whose samples lie in one
// window of each row (the usual case) keeps its picks in a register.
void GatherBand128(const GatherTask& task, const uint8_t* plane, ptrdiff_t lineSize, const uint32_t* rows,
                   uint32_t count, uint8_t* out)
{
    const std::vector<GatherStep>& steps = task.program->steps;
    if (steps.size() == 1 && steps.front().available == 128) {
        const __m512i indices = Load64(task.program->indices.data());
        const uint32_t source = steps.front().source;
        for (uint32_t r = 0; r < count; ++r) {
            const uint8_t* window = plane + static_cast<ptrdiff_t>(rows[r]) * lineSize + source;
            _mm512_storeu_si512(out + size_t{r} * kBandRows,
                                _mm512_permutex2var_epi8(Load64(window), indices, Load64(window + 64)));
        }
        return;
    }
    for (uint32_t r = 0; r < count; ++r)
        GatherWindows128(task, plane + static_cast<ptrdiff_t>(rows[r]) * lineSize, out + size_t{r} * kBandRows);
}

}  // namespace
}  // namespace video::convert

TAVRIX_TARGET_END

namespace video::convert {

ConverterKernels Avx512Kernels() { return ConverterKernels{&GatherWindows128, &GatherBand128, &ConvertPixels, &TransposeBandSse2, 128}; }

}  // namespace video::convert

#endif
