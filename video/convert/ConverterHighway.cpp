// The vector paths: the conversion's loops written once over Google Highway,
// which compiles this file once for every instruction set it targets
// (foreach_target.h includes it again for each) and picks the best one the
// CPU has at run time. What one instruction set alone does better stays
// here as that target's own code: AVX-512 VBMI's byte permutes over two
// registers (128-byte tables and windows), and on x86 two 16-byte windows
// read by one 32-byte shuffle.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "video/convert/ConverterHighway.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include <hwy/highway.h>
#include "video/convert/ConverterColor.h"
#include "video/convert/ConverterKernels.h"
#include "video/convert/ConverterPlan.h"

#ifndef TAVRIX_CONVERTER_HIGHWAY_ONCE
#define TAVRIX_CONVERTER_HIGHWAY_ONCE
namespace video::convert {

// Lookups by the low nibble of a byte.
struct alignas(16) NibbleTables {
    uint8_t redDipping[16];  // the chroma byte whose red dips, for its nibble
    uint8_t redBound[16];    // its luma bound
    uint8_t nextPower[16];   // next power of two above m, by m / 4 (m >= 3)
};

constexpr NibbleTables MakeNibbleTables()
{
    NibbleTables tables{};
    for (int c = 0; c < 256; ++c) {
        if (const int bound = RedDipBound(c - 128)) {
            tables.redDipping[c & 15] = static_cast<uint8_t>(c);
            tables.redBound[c & 15] = static_cast<uint8_t>(bound);
        }
    }
    for (int k = 0; k < 16; ++k)
        tables.nextPower[k] = static_cast<uint8_t>(NextPowerOfTwoAbove(4 * k + 3));
    return tables;
}

constexpr bool RedDipNibblesDistinct()
{
    int dipping = 0;
    int nibbles = 0;
    const NibbleTables tables = MakeNibbleTables();
    for (int c = 0; c < 256; ++c)
        dipping += RedDipBound(c - 128) != 0;
    for (int k = 0; k < 16; ++k)
        nibbles += tables.redBound[k] != 0;
    return dipping == nibbles;
}
static_assert(RedDipNibblesDistinct(), "the red dip lookup needs one dipping byte per nibble");

inline constexpr NibbleTables kNibbles = MakeNibbleTables();

// 128-entry byte tables for AVX-512 VBMI, indexed by the low seven bits of a
// chroma byte; "Up" ones serve bytes >= 128 (centred value = index), "Down"
// ones bytes < 128 (centred value = index - 128).
struct alignas(64) Table128 {
    uint8_t bytes[128];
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

inline constexpr Table128 kRedUp = Tabulate([](int v) { return RedOffset(v); });
inline constexpr Table128 kRedDown = Tabulate([](int i) { return -RedOffset(i - 128); });
inline constexpr Table128 kRedBound = Tabulate([](int v) { return RedDipBound(v); });
inline constexpr Table128 kGreenUUp = Tabulate([](int u) { return GreenUPart(u); });
inline constexpr Table128 kGreenUDown = Tabulate([](int i) { return GreenUPart(i - 128); });
inline constexpr Table128 kGreenLimit = Tabulate([](int u) { return GreenDipLimit(u); });
inline constexpr Table128 kGreenHalfPlusOne = Tabulate([](int u) {
    const int limit = GreenDipLimit(u);
    return limit ? limit / 2 + 1 : 0;
});

// A gather program pays for itself when each of its shuffles picks at least
// this many samples; below that, a path reads the samples one by one.
// Measured with bench_frame_converter.
inline constexpr double kWorthyWindow16 = 2.0;
inline constexpr double kWorthyWindow128 = 8.0;

}  // namespace video::convert

// What the target being compiled can do, for the pieces that only some
// targets have. Each x86 target has every instruction of the targets below
// it (those of higher bits), so a capability holds from the first target
// that brings it on: SSSE3 weighs and adds byte pairs into words
// (pmaddubsw), AVX2 shuffles 32 bytes within their 16-byte blocks, AVX-512
// VBMI permutes bytes over two registers (AVX3_DL and every target above
// it). Read afresh for each target.
#define TAVRIX_X86_FROM(target) (HWY_ARCH_X86 && HWY_TARGET <= (target))
#define TAVRIX_HAVE_PAIR_WORDS TAVRIX_X86_FROM(HWY_SSSE3)
#define TAVRIX_HAVE_BLOCK_SHUFFLE_32 TAVRIX_X86_FROM(HWY_AVX2)
#define TAVRIX_HAVE_BYTE_PERMUTE_128 TAVRIX_X86_FROM(HWY_AVX3_DL)
#endif

HWY_BEFORE_NAMESPACE();
namespace video::convert::HWY_NAMESPACE {
namespace hn = hwy::HWY_NAMESPACE;

#if HWY_TARGET == HWY_SCALAR || HWY_TARGET == HWY_EMU128

// Without vectors the plain path is the one.
ConverterKernels Kernels() { return ScalarKernels(); }

#else

namespace {

// Stored rows picked with one program, and where their samples go.
template <size_t kRows>
struct Rows {
    const uint8_t* from[kRows];
    uint8_t* to[kRows];
};

using D8 = hn::ScalableTag<uint8_t>;
using V8 = hn::Vec<D8>;
using D16 = hn::RepartitionToWide<D8>;
using V16 = hn::Vec<D16>;

// In 16-bit lanes (each holding a byte of a pixel, the raw chroma bytes):
//   floor(7v / 5)        = floor((7 cv + 4) / 5) - 180
//   floor(-(u + 3v) / 6) = floor((1022 - cu - 3 cv) / 6) - 85
//   m = floor(u / 3)     for u >= 0
// where (x * 13108) >> 16, (x * 10923) >> 16 and (x * 21846) >> 16 divide
// exactly for the x that occur (at most 1789, 1022 and 127). y plus an
// offset is held within 0..255: below by the saturating subtraction of the
// bias, above by the minimum.
HWY_INLINE V16 RedWords(D16 d16, V16 y, V16 cv)
{
    const V16 fifths = hn::MulHigh(hn::Add(hn::Mul(cv, hn::Set(d16, 7)), hn::Set(d16, 4)), hn::Set(d16, 13108));
    return hn::Min(hn::SaturatedSub(hn::Add(y, fifths), hn::Set(d16, 180)), hn::Set(d16, 255));
}

HWY_INLINE V16 GreenWords(D16 d16, V16 y, V16 cu, V16 cv)
{
    const V16 sixths =
        hn::MulHigh(hn::Sub(hn::Sub(hn::Set(d16, 1022), cu), hn::Mul(cv, hn::Set(d16, 3))), hn::Set(d16, 10923));
    return hn::Min(hn::SaturatedSub(hn::Add(y, sixths), hn::Set(d16, 85)), hn::Set(d16, 255));
}

HWY_INLINE V16 Thirds(D16 d16, V16 uUp) { return hn::MulHigh(uUp, hn::Set(d16, 21846)); }

// The words of the even bytes and of the odd bytes (the order of the bytes
// stays, whatever the vector), and the bytes again from them.
HWY_INLINE V16 EvenBytes(D16 d16, V8 v) { return hn::And(hn::BitCast(d16, v), hn::Set(d16, 0x00FF)); }
HWY_INLINE V16 OddBytes(D16 d16, V8 v) { return hn::ShiftRight<8>(hn::BitCast(d16, v)); }
HWY_INLINE V8 Bytes(D8 d8, V16 even, V16 odd) { return hn::BitCast(d8, hn::Or(even, hn::ShiftLeft<8>(odd))); }

#if TAVRIX_HAVE_PAIR_WORDS

// On x86 the same words come cheaper from instructions that work within each
// 128-bit block, as its byte interleaves do: pmaddubsw weighs and adds the
// two bytes of a word (cu and cv side by side), and packuswb narrows words
// to bytes with the saturation to 0..255 and puts them back in their order.
HWY_INLINE __m128i MulAddPairs(__m128i bytes, __m128i weights) { return _mm_maddubs_epi16(bytes, weights); }
HWY_INLINE __m128i PackSaturated(__m128i low, __m128i high) { return _mm_packus_epi16(low, high); }
#if TAVRIX_X86_FROM(HWY_AVX2)
HWY_INLINE __m256i MulAddPairs(__m256i bytes, __m256i weights) { return _mm256_maddubs_epi16(bytes, weights); }
HWY_INLINE __m256i PackSaturated(__m256i low, __m256i high) { return _mm256_packus_epi16(low, high); }
#endif
#if TAVRIX_X86_FROM(HWY_AVX3)
HWY_INLINE __m512i MulAddPairs(__m512i bytes, __m512i weights) { return _mm512_maddubs_epi16(bytes, weights); }
HWY_INLINE __m512i PackSaturated(__m512i low, __m512i high) { return _mm512_packus_epi16(low, high); }
#endif

HWY_INLINE void X86Words(D8 d8, V8 y, V8 cu, V8 cv, V8 uUp, V8& red, V8& green, V8& m)
{
    const D16 d16;
    const hn::RebindToSigned<D16> di16;
    const V8 zero = hn::Zero(d8);
    // Per word: 7 cv (weights 0 and 7), and -cu - 3 cv (weights -1 and -3).
    const V8 sevenV = hn::BitCast(d8, hn::Set(d16, 0x0700));
    const V8 minusUThreeV = hn::BitCast(d8, hn::Set(d16, 0xFDFF));
    const auto half = [&](bool upper, V8 a, V8 b) { return upper ? hn::ZipUpper(d16, a, b) : hn::ZipLower(d16, a, b); };
    const auto words = [&](bool upper, auto& redWords, auto& greenWords, auto& thirds) {
        const V16 y16 = half(upper, y, zero);
        const V16 pairs = half(upper, cu, cv);
        const V16 fifths =
            hn::MulHigh(hn::Add(V16{MulAddPairs(pairs.raw, sevenV.raw)}, hn::Set(d16, 4)), hn::Set(d16, 13108));
        const V16 sixths = hn::MulHigh(hn::Add(V16{MulAddPairs(pairs.raw, minusUThreeV.raw)}, hn::Set(d16, 1022)),
                                       hn::Set(d16, 10923));
        redWords = hn::Add(hn::BitCast(di16, y16), hn::BitCast(di16, hn::Sub(fifths, hn::Set(d16, 180))));
        greenWords = hn::Add(hn::BitCast(di16, y16), hn::BitCast(di16, hn::Sub(sixths, hn::Set(d16, 85))));
        thirds = hn::MulHigh(half(upper, uUp, zero), hn::Set(d16, 21846));
    };
    auto redLow = hn::Zero(di16), redHigh = hn::Zero(di16), greenLow = hn::Zero(di16), greenHigh = hn::Zero(di16);
    V16 thirdLow = hn::Zero(d16), thirdHigh = hn::Zero(d16);
    words(false, redLow, greenLow, thirdLow);
    words(true, redHigh, greenHigh, thirdHigh);
    red = V8{PackSaturated(redLow.raw, redHigh.raw)};
    green = V8{PackSaturated(greenLow.raw, greenHigh.raw)};
    m = V8{PackSaturated(thirdLow.raw, thirdHigh.raw)};
}

#endif

// (a + b + 1) / 2 for bytes of any size. Highway 1.0.3's AverageRound adds
// in bytes on SVE without SVE2, where a sum above 255 wraps; there the same
// average comes from the bits.
HWY_INLINE V8 RoundedHalfSum(V8 a, V8 b)
{
#if HWY_TARGET == HWY_SVE || HWY_TARGET == HWY_SVE_256
    return hn::Sub(hn::Or(a, b), hn::ShiftRight<1>(hn::Xor(a, b)));
#else
    return hn::AverageRound(a, b);
#endif
}

// One vector of pixels, by the integer form of ConverterColor.h.
HWY_INLINE void ConvertBlock(D8 d8, const uint8_t* py, const uint8_t* pu, const uint8_t* pv, uint8_t* out)
{
    const V8 zero = hn::Zero(d8);
    const V8 one = hn::Set(d8, 1);
    const V8 centre = hn::Set(d8, 0x80);
    const V8 nibble = hn::Set(d8, 0x0F);
    const V8 y = hn::LoadU(d8, py);
    const V8 cu = hn::LoadU(d8, pu);
    const V8 cv = hn::LoadU(d8, pv);

    // u = cu - 128 as max(u, 0) and max(-u, 0); one of them is zero.
    const V8 uUp = hn::SaturatedSub(cu, centre);
    const V8 blue = hn::SaturatedSub(hn::SaturatedAdd(y, uUp), hn::SaturatedSub(centre, cu));

#if TAVRIX_HAVE_PAIR_WORDS
    V8 red = zero;
    V8 green = zero;
    V8 m = zero;
    X86Words(d8, y, cu, cv, uUp, red, green, m);
#else
    const D16 d16;
    const V16 yEven = EvenBytes(d16, y);
    const V16 yOdd = OddBytes(d16, y);
    const V16 vEven = EvenBytes(d16, cv);
    const V16 vOdd = OddBytes(d16, cv);
    V8 red = Bytes(d8, RedWords(d16, yEven, vEven), RedWords(d16, yOdd, vOdd));
    V8 green = Bytes(d8, GreenWords(d16, yEven, EvenBytes(d16, cu), vEven),
                     GreenWords(d16, yOdd, OddBytes(d16, cu), vOdd));
    const V8 m = Bytes(d8, Thirds(d16, EvenBytes(d16, uUp)), Thirds(d16, OddBytes(d16, uUp)));
#endif

    // Red dips where y < bound (the bound for the chroma byte whose nibble
    // matches), i.e. y + 1 <= bound; red is at least 63 there.
    const V8 y1 = hn::SaturatedAdd(y, one);
    const V8 cvNibble = hn::And(cv, nibble);
    const V8 bound = hn::IfThenElseZero(hn::Eq(hn::TableLookupBytes(hn::LoadDup128(d8, kNibbles.redDipping), cvNibble), cv),
                                        hn::TableLookupBytes(hn::LoadDup128(d8, kNibbles.redBound), cvNibble));
    red = hn::Add(red, hn::VecFromMask(d8, hn::Eq(hn::SaturatedSub(y1, bound), zero)));

    // Green dips where T > 0, 2y <= T, 2y - v <= T and T + v is even, with
    // T = m + (next power of two above m, looked up by m / 4) for u = 3m, m
    // not a power of two.
    const auto isThird = hn::Eq(hn::Add(hn::Add(m, m), m), uUp);
    const auto isPower = hn::Eq(hn::And(m, hn::Sub(m, one)), zero);  // also m = 0
    const auto valid = hn::AndNot(isPower, isThird);
    const V8 quarter = hn::And(hn::ShiftRight<2>(m), nibble);
    const V8 anyLimit = hn::Add(m, hn::TableLookupBytes(hn::LoadDup128(d8, kNibbles.nextPower), quarter));
    const V8 limit = hn::IfThenElseZero(valid, anyLimit);
    const V8 halfPlusOne = hn::IfThenElseZero(valid, RoundedHalfSum(anyLimit, one));  // T/2 + 1; 0: no dip
    // Each term is zero exactly when its condition holds: y + 1 <= T/2 + 1;
    // y + 64 <= (T + cv) / 2 (exact when T + v is even); T + v even.
    const V8 missesHalf = hn::SaturatedSub(y1, halfPlusOne);
    const V8 missesSum = hn::SaturatedSub(hn::SaturatedAdd(y, hn::Set(d8, 64)), RoundedHalfSum(limit, cv));
    const V8 missesParity = hn::And(hn::Xor(limit, cv), one);
    const auto dips = hn::Eq(hn::Or(hn::Or(missesHalf, missesSum), missesParity), zero);
    green = hn::SaturatedSub(green, hn::IfThenElseZero(dips, one));

    hn::StoreInterleaved4(red, green, blue, zero, d8, out);
}

#if TAVRIX_HAVE_BYTE_PERMUTE_128

// AVX-512 VBMI: the chroma parts come from 128-entry byte tables (vpermi2b),
// all in byte lanes, 64 pixels at a time; a short block masks its loads and
// stores.
struct alignas(64) Table64 {
    uint8_t bytes[64];
};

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

__mmask64 FirstBytes(size_t count) { return count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1; }

__m512i Load64(const void* p) { return _mm512_loadu_si512(p); }

// Looks each byte up in a 128-entry table by its low seven bits; lanes
// outside `use` get 0.
__m512i Lookup(__mmask64 use, const Table128& table, __m512i index)
{
    return _mm512_maskz_permutex2var_epi8(use, Load64(table.bytes), index, Load64(table.bytes + 64));
}

template <bool kPartial>
HWY_INLINE void ConvertBlock64(const uint8_t* py, const uint8_t* pu, const uint8_t* pv, uint8_t* out, size_t count)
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
        ConvertBlock64<false>(y + i, u + i, v + i, rgba + 4 * i, 64);
    if (i < count)
        ConvertBlock64<true>(y + i, u + i, v + i, rgba + 4 * i, count - i);
}

// Up to 64 samples from a 128-byte window per permute.
template <size_t kRows>
void GatherWindows128(const GatherProgram& program, const Rows<kRows>& rows)
{
    const uint8_t* indices = program.indices.data();
    for (const GatherStep& step : program.steps) {
        if (step.available == 128) {
            const __m512i picks = Load64(indices);
            for (size_t r = 0; r < kRows; ++r) {
                const uint8_t* window = rows.from[r] + step.source;
                _mm512_storeu_si512(rows.to[r] + step.target,
                                    _mm512_permutex2var_epi8(Load64(window), picks, Load64(window + 64)));
            }
        } else {
            for (size_t r = 0; r < kRows; ++r)
                GatherStepBytes(step, indices, rows.from[r], rows.to[r]);
        }
        indices += 64;
    }
}

#else

void ConvertPixels(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count)
{
    const D8 d8;
    const size_t step = hn::Lanes(d8);
    if (count < step) {
        ConvertPixelsScalar(y, u, v, rgba, count);
        return;
    }
    // The last vector may overlap the one before; both write the same bytes.
    for (size_t i = 0;; i += step) {
        i = std::min(i, count - step);
        ConvertBlock(d8, y + i, u + i, v + i, rgba + 4 * i);
        if (i + step == count)
            break;
    }
}

#endif

// Up to 16 samples from a 16-byte window per shuffle.
template <size_t kRows>
void GatherWindows16(const GatherProgram& program, const Rows<kRows>& rows)
{
    const hn::Full128<uint8_t> d;
    const uint8_t* indices = program.indices.data();
    for (const GatherStep& step : program.steps) {
        if (step.available == 16) {
            const auto picks = hn::LoadU(d, indices);
            for (size_t r = 0; r < kRows; ++r)
                hn::StoreU(hn::TableLookupBytes(hn::LoadU(d, rows.from[r] + step.source), picks), d,
                           rows.to[r] + step.target);
        } else {
            for (size_t r = 0; r < kRows; ++r)
                GatherStepBytes(step, indices, rows.from[r], rows.to[r]);
        }
        indices += 16;
    }
}

#if TAVRIX_HAVE_BLOCK_SHUFFLE_32

// Two 16-byte windows per 32-byte shuffle (which stays within each half),
// each half stored where its samples go.
template <size_t kRows>
void GatherPairedWindows(const PairedProgram& program, const Rows<kRows>& rows)
{
    const hn::Full256<uint8_t> d;
    const hn::Full128<uint8_t> half;
    const uint8_t* indices = program.indices.data();
    for (const PairedStep& step : program.steps) {
        const auto picks = hn::LoadU(d, indices);
        for (size_t r = 0; r < kRows; ++r) {
            const auto picked = hn::TableLookupBytes(hn::LoadU(d, rows.from[r] + step.source), picks);
            hn::StoreU(hn::LowerHalf(half, picked), half, rows.to[r] + step.target);
            hn::StoreU(hn::UpperHalf(half, picked), half, rows.to[r] + step.target + step.lowCount);
        }
        indices += 32;
    }
}

#endif

// The way each path picks rows' samples: shuffles where they pick enough
// samples each, else samples one by one. (The CPU's own gathers, four bytes
// round each sample, lost to both at every ratio measured.) Rows picked
// together share each shuffle's picks.
template <size_t kRows>
void GatherRows(const GatherSet& set, const Rows<kRows>& rows)
{
#if TAVRIX_HAVE_BYTE_PERMUTE_128
    if (set.window128.samplesPerStep >= kWorthyWindow128) {
        GatherWindows128(set.window128, rows);
        return;
    }
#endif
    if (set.window16.samplesPerStep >= kWorthyWindow16) {
#if TAVRIX_HAVE_BLOCK_SHUFFLE_32
        if (!set.window32.steps.empty()) {
            GatherPairedWindows(set.window32, rows);
            return;
        }
#endif
        GatherWindows16(set.window16, rows);
        return;
    }
    for (size_t r = 0; r < kRows; ++r)
        GatherByColumns(set, rows.from[r], rows.to[r]);
}

void Gather(const GatherSet& set, const uint8_t* row, uint8_t* out) { GatherRows<1>(set, {{row}, {out}}); }

void GatherTwo(const GatherSet& set, const uint8_t* first, uint8_t* firstOut, const uint8_t* second,
               uint8_t* secondOut)
{
    GatherRows<2>(set, {{first, second}, {firstOut, secondOut}});
}

// A band's pixels into place: four by four, four columns of four pixels in,
// four rows of four pixels out; the few left over one by one. A block's
// column j is at band + j * columnBytes.
void TransposeBand4(const uint8_t* band, size_t columnBytes, uint32_t columns, uint32_t height, uint8_t* out,
                    size_t stride)
{
    const hn::Full128<uint32_t> d32;
    const hn::Full128<uint64_t> d64;
    const uint32_t height4 = height / 4 * 4;
    const uint32_t columns4 = columns / 4 * 4;
    for (uint32_t k = 0; k < height4; k += 4) {
        for (uint32_t j = 0; j < columns4; j += 4) {
            const uint8_t* in = band + j * columnBytes + size_t{k} * 4;
            const auto load = [&](size_t column) {
                return hn::LoadU(d32, reinterpret_cast<const uint32_t*>(in + column * columnBytes));
            };
            const auto c0 = load(0), c1 = load(1), c2 = load(2), c3 = load(3);
            const auto low01 = hn::BitCast(d64, hn::InterleaveLower(d32, c0, c1));  // k0: j0 j1, k1: j0 j1
            const auto high01 = hn::BitCast(d64, hn::InterleaveUpper(d32, c0, c1));  // k2, k3
            const auto low23 = hn::BitCast(d64, hn::InterleaveLower(d32, c2, c3));
            const auto high23 = hn::BitCast(d64, hn::InterleaveUpper(d32, c2, c3));
            uint8_t* at = out + size_t{k} * stride + size_t{j} * 4;
            const auto store = [&](hn::Vec<decltype(d64)> v, size_t row) {
                hn::StoreU(hn::BitCast(d32, v), d32, reinterpret_cast<uint32_t*>(at + row * stride));
            };
            store(hn::InterleaveLower(d64, low01, low23), 0);
            store(hn::InterleaveUpper(d64, low01, low23), 1);
            store(hn::InterleaveLower(d64, high01, high23), 2);
            store(hn::InterleaveUpper(d64, high01, high23), 3);
        }
    }
    // The columns left over on every row, then the rows left over.
    for (uint32_t k = 0; k < height; ++k) {
        uint8_t* line = out + size_t{k} * stride;
        for (uint32_t j = k < height4 ? columns4 : 0; j < columns; ++j)
            std::memcpy(line + size_t{j} * 4, band + j * columnBytes + size_t{k} * 4, 4);
    }
}

#if TAVRIX_HAVE_BLOCK_SHUFFLE_32

// Eight by eight where vectors hold eight pixels: within each 128-bit half as
// four by four, then the halves exchanged; what is left, four by four.
void TransposeBand(const uint8_t* band, uint32_t columns, uint32_t height, uint8_t* out, size_t stride)
{
    const hn::Full256<uint32_t> d32;
    const hn::Full256<uint64_t> d64;
    const size_t columnBytes = size_t{height} * 4;
    const uint32_t height8 = height / 8 * 8;
    const uint32_t columns8 = columns / 8 * 8;
    for (uint32_t k = 0; k < height8; k += 8) {
        for (uint32_t j = 0; j < columns8; j += 8) {
            const uint8_t* in = band + j * columnBytes + size_t{k} * 4;
            const auto load = [&](size_t column) {
                return hn::LoadU(d32, reinterpret_cast<const uint32_t*>(in + column * columnBytes));
            };
            const auto pairs = [&](hn::Vec<decltype(d32)> a, hn::Vec<decltype(d32)> b, bool upper) {
                return hn::BitCast(d64, upper ? hn::InterleaveUpper(d32, a, b) : hn::InterleaveLower(d32, a, b));
            };
            const auto c0 = load(0), c1 = load(1), c2 = load(2), c3 = load(3);
            const auto c4 = load(4), c5 = load(5), c6 = load(6), c7 = load(7);
            const auto t0 = pairs(c0, c1, false), t1 = pairs(c0, c1, true);
            const auto t2 = pairs(c2, c3, false), t3 = pairs(c2, c3, true);
            const auto t4 = pairs(c4, c5, false), t5 = pairs(c4, c5, true);
            const auto t6 = pairs(c6, c7, false), t7 = pairs(c6, c7, true);
            // Rows k .. k+3 of columns j .. j+3 in the lower halves, rows
            // k+4 .. k+7 in the upper ones; likewise for columns j+4 .. j+7.
            const auto q0 = hn::BitCast(d32, hn::InterleaveLower(d64, t0, t2));
            const auto q1 = hn::BitCast(d32, hn::InterleaveUpper(d64, t0, t2));
            const auto q2 = hn::BitCast(d32, hn::InterleaveLower(d64, t1, t3));
            const auto q3 = hn::BitCast(d32, hn::InterleaveUpper(d64, t1, t3));
            const auto q4 = hn::BitCast(d32, hn::InterleaveLower(d64, t4, t6));
            const auto q5 = hn::BitCast(d32, hn::InterleaveUpper(d64, t4, t6));
            const auto q6 = hn::BitCast(d32, hn::InterleaveLower(d64, t5, t7));
            const auto q7 = hn::BitCast(d32, hn::InterleaveUpper(d64, t5, t7));
            uint8_t* at = out + size_t{k} * stride + size_t{j} * 4;
            const auto store = [&](hn::Vec<decltype(d32)> v, size_t row) {
                hn::StoreU(v, d32, reinterpret_cast<uint32_t*>(at + row * stride));
            };
            store(hn::ConcatLowerLower(d32, q4, q0), 0);
            store(hn::ConcatLowerLower(d32, q5, q1), 1);
            store(hn::ConcatLowerLower(d32, q6, q2), 2);
            store(hn::ConcatLowerLower(d32, q7, q3), 3);
            store(hn::ConcatUpperUpper(d32, q4, q0), 4);
            store(hn::ConcatUpperUpper(d32, q5, q1), 5);
            store(hn::ConcatUpperUpper(d32, q6, q2), 6);
            store(hn::ConcatUpperUpper(d32, q7, q3), 7);
        }
        if (columns8 < columns)
            TransposeBand4(band + columns8 * columnBytes + size_t{k} * 4, columnBytes, columns - columns8, 8,
                           out + size_t{k} * stride + size_t{columns8} * 4, stride);
    }
    if (height8 < height)
        TransposeBand4(band + size_t{height8} * 4, columnBytes, columns, height - height8,
                       out + size_t{height8} * stride, stride);
}

#else

void TransposeBand(const uint8_t* band, uint32_t columns, uint32_t height, uint8_t* out, size_t stride)
{
    TransposeBand4(band, size_t{height} * 4, columns, height, out, stride);
}

#endif

}  // namespace

ConverterKernels Kernels()
{
    return ConverterKernels{&Gather, &GatherTwo, &ConvertPixels, &TransposeBand, HWY_TARGET};
}

#endif

// Highway's bit for this target.
[[maybe_unused]] inline constexpr int64_t kTarget = HWY_TARGET;

}  // namespace video::convert::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace video::convert {

HWY_EXPORT(Kernels);

ConverterKernels BestKernels()
{
    // The choice made from every target this CPU has. Highway 1.0.3 makes it
    // the first time anything asks which targets the CPU has, from those it
    // found before it read the SVE vector length (which adds SVE_256 or
    // SVE2_128), and keeps that: had the tests or the benchmark asked first,
    // the player's path would not be the best.
    hwy::GetChosenTarget().Update(hwy::SupportedTargets());
    return HWY_DYNAMIC_DISPATCH(Kernels)();
}

// Every vector path this build has, best first: the targets Highway compiled
// this file for, in the order its dispatch prefers them (its list of them,
// each entry a target's own or null). Each target's bit is read from its
// constant, so that no target's code runs on a CPU that may lack it.
const std::vector<VectorPath>& VectorPaths()
{
    static const std::vector<VectorPath> paths = [] {
        const int64_t* const targets[] = {HWY_CHOOSE_TARGET_LIST(kTarget)};
        ConverterKernels (*const kernels[])() = {HWY_CHOOSE_TARGET_LIST(Kernels)};
        std::vector<VectorPath> built;
        for (size_t k = 0; k < std::size(targets); ++k) {
            if (targets[k] != nullptr)
                built.push_back(VectorPath{*targets[k], kernels[k]});
        }
        return built;
    }();
    return paths;
}

}  // namespace video::convert
#endif
