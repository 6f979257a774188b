// The vector paths' turn of a band: a turned picture's pixels, converted
// band by band in the order its stored rows hold them (ConverterScratch.h),
// put into place in the picture. Highway compiles it once per target
// (ConverterHighway.cpp includes this file).
//
// Every target turns four by four in 128-bit vectors, except where a target
// can do better (ConverterTargets.h): from AVX2 on, eight by eight in
// 256-bit vectors, whose halves are then exchanged.
#if defined(VIDEO_CONVERT_CONVERTER_BANDS_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VIDEO_CONVERT_CONVERTER_BANDS_INL_H_
#undef VIDEO_CONVERT_CONVERTER_BANDS_INL_H_
#else
#define VIDEO_CONVERT_CONVERTER_BANDS_INL_H_
#endif

#include <cstddef>
#include <cstdint>
#include <cstring>

#include <hwy/highway.h>
#include "video/convert/ConverterTargets.h"

HWY_BEFORE_NAMESPACE();
namespace video::convert::HWY_NAMESPACE {
#if TAVRIX_HAVE_VECTORS
namespace hn = hwy::HWY_NAMESPACE;

// The pixels of band column `column` from `in` on (its pixel k at
// in + column * columnBytes + 4k), and the picture's row `row` from `at` on.
template <class D32>
static HWY_INLINE hn::Vec<D32> LoadColumn(D32 d32, const uint8_t* in, size_t columnBytes, size_t column)
{
    return hn::LoadU(d32, reinterpret_cast<const uint32_t*>(in + column * columnBytes));
}

template <class D32>
static HWY_INLINE void StoreRow(D32 d32, hn::Vec<D32> pixels, uint8_t* at, size_t stride, size_t row)
{
    hn::StoreU(pixels, d32, reinterpret_cast<uint32_t*>(at + row * stride));
}

// A band's pixels into place: four by four, four columns of four pixels in,
// four rows of four pixels out; the few left over one by one. A block's
// column j is at band + j * columnBytes.
static void TransposeBand4(const uint8_t* band, size_t columnBytes, uint32_t columns, uint32_t height, uint8_t* out,
                    size_t stride)
{
    const hn::Full128<uint32_t> d32;
    const hn::Full128<uint64_t> d64;
    const uint32_t height4 = height / 4 * 4;
    const uint32_t columns4 = columns / 4 * 4;
    for (uint32_t k = 0; k < height4; k += 4) {
        for (uint32_t j = 0; j < columns4; j += 4) {
            const uint8_t* in = band + j * columnBytes + size_t{k} * 4;
            const auto c0 = LoadColumn(d32, in, columnBytes, 0), c1 = LoadColumn(d32, in, columnBytes, 1);
            const auto c2 = LoadColumn(d32, in, columnBytes, 2), c3 = LoadColumn(d32, in, columnBytes, 3);
            const auto low01 = hn::BitCast(d64, hn::InterleaveLower(d32, c0, c1));  // k0: j0 j1, k1: j0 j1
            const auto high01 = hn::BitCast(d64, hn::InterleaveUpper(d32, c0, c1));  // k2, k3
            const auto low23 = hn::BitCast(d64, hn::InterleaveLower(d32, c2, c3));
            const auto high23 = hn::BitCast(d64, hn::InterleaveUpper(d32, c2, c3));
            uint8_t* at = out + size_t{k} * stride + size_t{j} * 4;
            StoreRow(d32, hn::BitCast(d32, hn::InterleaveLower(d64, low01, low23)), at, stride, 0);
            StoreRow(d32, hn::BitCast(d32, hn::InterleaveUpper(d64, low01, low23)), at, stride, 1);
            StoreRow(d32, hn::BitCast(d32, hn::InterleaveLower(d64, high01, high23)), at, stride, 2);
            StoreRow(d32, hn::BitCast(d32, hn::InterleaveUpper(d64, high01, high23)), at, stride, 3);
        }
    }
    // The columns left over on every row, then the rows left over.
    for (uint32_t k = 0; k < height; ++k) {
        uint8_t* line = out + size_t{k} * stride;
        for (uint32_t j = k < height4 ? columns4 : 0; j < columns; ++j)
            std::memcpy(line + size_t{j} * 4, band + j * columnBytes + size_t{k} * 4, 4);
    }
}

// What some targets do their own way.

#if TAVRIX_HAVE_BLOCK_SHUFFLE_32

// Eight by eight where vectors hold eight pixels: within each 128-bit half as
// four by four, then the halves exchanged; what is left, four by four.
static void TransposeBand(const uint8_t* band, uint32_t columns, uint32_t height, uint8_t* out, size_t stride)
{
    const hn::Full256<uint32_t> d32;
    const hn::Full256<uint64_t> d64;
    const size_t columnBytes = size_t{height} * 4;
    const uint32_t height8 = height / 8 * 8;
    const uint32_t columns8 = columns / 8 * 8;
    for (uint32_t k = 0; k < height8; k += 8) {
        for (uint32_t j = 0; j < columns8; j += 8) {
            const uint8_t* in = band + j * columnBytes + size_t{k} * 4;
            const auto load = [&](size_t column) { return LoadColumn(d32, in, columnBytes, column); };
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
            const auto store = [&](hn::Vec<decltype(d32)> v, size_t row) { StoreRow(d32, v, at, stride, row); };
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

static void TransposeBand(const uint8_t* band, uint32_t columns, uint32_t height, uint8_t* out, size_t stride)
{
    TransposeBand4(band, size_t{height} * 4, columns, height, out, stride);
}

#endif

#endif  // TAVRIX_HAVE_VECTORS
}  // namespace video::convert::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // VIDEO_CONVERT_CONVERTER_BANDS_INL_H_
