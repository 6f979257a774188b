// The vector paths' colour loop: gathered y, u and v bytes into RGBA pixels
// by the integer form of ConverterColor.h, a vector of pixels at a time.
// Highway compiles it once per target (ConverterHighway.cpp includes it).
//
// Every target runs the portable loop, which works on words of the even and
// of the odd bytes, except where a target can do better (ConverterTargets.h):
//  - from SSSE3 on, the words come from pmaddubsw and go back to bytes
//    through packuswb, within 128-bit blocks as x86's interleaves work;
//  - with AVX-512 VBMI the whole loop is its own: the chroma parts come from
//    128-entry byte tables, 64 pixels at a time, all in byte lanes;
//  - on SVE without SVE2 the rounded average of bytes comes from the bits.
#if defined(VIDEO_CONVERT_CONVERTER_COLOR_LOOP_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VIDEO_CONVERT_CONVERTER_COLOR_LOOP_INL_H_
#undef VIDEO_CONVERT_CONVERTER_COLOR_LOOP_INL_H_
#else
#define VIDEO_CONVERT_CONVERTER_COLOR_LOOP_INL_H_
#endif

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include <hwy/highway.h>
#include "video/convert/ConverterKernels.h"
#include "video/convert/ConverterTables.h"
#include "video/convert/ConverterTargets.h"

HWY_BEFORE_NAMESPACE();
namespace video::convert::HWY_NAMESPACE {
#if TAVRIX_HAVE_VECTORS
namespace hn = hwy::HWY_NAMESPACE;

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
static HWY_INLINE V16 RedWords(D16 d16, V16 y, V16 cv)
{
    const V16 fifths = hn::MulHigh(hn::Add(hn::Mul(cv, hn::Set(d16, 7)), hn::Set(d16, 4)), hn::Set(d16, 13108));
    return hn::Min(hn::SaturatedSub(hn::Add(y, fifths), hn::Set(d16, 180)), hn::Set(d16, 255));
}

static HWY_INLINE V16 GreenWords(D16 d16, V16 y, V16 cu, V16 cv)
{
    const V16 sixths =
        hn::MulHigh(hn::Sub(hn::Sub(hn::Set(d16, 1022), cu), hn::Mul(cv, hn::Set(d16, 3))), hn::Set(d16, 10923));
    return hn::Min(hn::SaturatedSub(hn::Add(y, sixths), hn::Set(d16, 85)), hn::Set(d16, 255));
}

static HWY_INLINE V16 Thirds(D16 d16, V16 uUp) { return hn::MulHigh(uUp, hn::Set(d16, 21846)); }

// The words of the even bytes and of the odd bytes (the order of the bytes
// stays, whatever the vector), and the bytes again from them.
static HWY_INLINE V16 EvenBytes(D16 d16, V8 v) { return hn::And(hn::BitCast(d16, v), hn::Set(d16, 0x00FF)); }
static HWY_INLINE V16 OddBytes(D16 d16, V8 v) { return hn::ShiftRight<8>(hn::BitCast(d16, v)); }
static HWY_INLINE V8 Bytes(D8 d8, V16 even, V16 odd) { return hn::BitCast(d8, hn::Or(even, hn::ShiftLeft<8>(odd))); }

// What some targets do their own way.

#if TAVRIX_HAVE_PAIR_WORDS

// On x86 the same words come cheaper from instructions that work within each
// 128-bit block, as its byte interleaves do: pmaddubsw weighs and adds the
// two bytes of a word (cu and cv side by side), and packuswb narrows words
// to bytes with the saturation to 0..255 and puts them back in their order.
static HWY_INLINE __m128i MulAddPairs(__m128i bytes, __m128i weights) { return _mm_maddubs_epi16(bytes, weights); }
static HWY_INLINE __m128i PackSaturated(__m128i low, __m128i high) { return _mm_packus_epi16(low, high); }
#if TAVRIX_X86_FROM(HWY_AVX2)
static HWY_INLINE __m256i MulAddPairs(__m256i bytes, __m256i weights) { return _mm256_maddubs_epi16(bytes, weights); }
static HWY_INLINE __m256i PackSaturated(__m256i low, __m256i high) { return _mm256_packus_epi16(low, high); }
#endif
#if TAVRIX_X86_FROM(HWY_AVX3)
static HWY_INLINE __m512i MulAddPairs(__m512i bytes, __m512i weights) { return _mm512_maddubs_epi16(bytes, weights); }
static HWY_INLINE __m512i PackSaturated(__m512i low, __m512i high) { return _mm512_packus_epi16(low, high); }
#endif

static HWY_INLINE void X86Words(D8 d8, V8 y, V8 cu, V8 cv, V8 uUp, V8& red, V8& green, V8& m)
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

// (a + b + 1) / 2 for bytes of any size. Highway's AverageRound adds in bytes
// on SVE without SVE2, where a sum above 255 wraps; there the same average
// comes from the bits.
static HWY_INLINE V8 RoundedHalfSum(V8 a, V8 b)
{
#if TAVRIX_AVERAGE_WRAPS
    return hn::Sub(hn::Or(a, b), hn::ShiftRight<1>(hn::Xor(a, b)));
#else
    return hn::AverageRound(a, b);
#endif
}

#if TAVRIX_HAVE_BYTE_PERMUTE_128

// AVX-512 VBMI: the chroma parts come from 128-entry byte tables (vpermi2b),
// all in byte lanes, 64 pixels at a time; a short block masks its loads and
// stores.
static __mmask64 FirstBytes(size_t count) { return count >= 64 ? ~__mmask64{0} : (__mmask64{1} << count) - 1; }

static __m512i Load64(const void* p) { return _mm512_loadu_si512(p); }

// Looks each byte up in a 128-entry table by its low seven bits; lanes
// outside `use` get 0.
static __m512i Lookup(__mmask64 use, const Table128& table, __m512i index)
{
    return _mm512_maskz_permutex2var_epi8(use, Load64(table.bytes), index, Load64(table.bytes + 64));
}

template <bool kPartial>
static HWY_INLINE void ConvertBlock64(const uint8_t* py, const uint8_t* pu, const uint8_t* pv, uint8_t* out,
                                      size_t count)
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

#endif

// The loop.

// One vector of pixels, by the integer form of ConverterColor.h.
static HWY_INLINE void ConvertBlock(D8 d8, const uint8_t* py, const uint8_t* pu, const uint8_t* pv, uint8_t* out)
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

static void ConvertPixels(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count)
{
    size_t i = 0;
    for (; i + 64 <= count; i += 64)
        ConvertBlock64<false>(y + i, u + i, v + i, rgba + 4 * i, 64);
    if (i < count)
        ConvertBlock64<true>(y + i, u + i, v + i, rgba + 4 * i, count - i);
}

#else

static void ConvertPixels(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count)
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

#endif  // TAVRIX_HAVE_VECTORS
}  // namespace video::convert::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // VIDEO_CONVERT_CONVERTER_COLOR_LOOP_INL_H_
