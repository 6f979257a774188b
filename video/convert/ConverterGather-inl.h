// The vector paths' row gathers: the sampled bytes of a stored row picked
// into the scratch, in the order the picture shows them. Highway compiles
// them once per target (ConverterHighway.cpp includes this file).
//
// A gather program (ConverterPlan.h) picks a row's samples with shuffles
// over windows of the row; each shuffle stores a whole vector of picks,
// which may pass the line's last sample (the scratch's slack,
// kWidestStore, takes that). Every target shuffles 16-byte windows, except
// where a target can do better (ConverterTargets.h):
//  - with AVX-512 VBMI, 128-byte windows, up to 64 picks per permute;
//  - from AVX2 on, two 16-byte windows per 32-byte shuffle where the columns
//    rise.
// Where shuffles would pick too few samples each, samples are read one by
// one. (The CPU's own gathers, four bytes round each sample, lost to both at
// every ratio measured.) Rows picked together share each shuffle's picks.
#if defined(VIDEO_CONVERT_CONVERTER_GATHER_INL_H_) == defined(HWY_TARGET_TOGGLE)
#ifdef VIDEO_CONVERT_CONVERTER_GATHER_INL_H_
#undef VIDEO_CONVERT_CONVERTER_GATHER_INL_H_
#else
#define VIDEO_CONVERT_CONVERTER_GATHER_INL_H_
#endif

#include <cstddef>
#include <cstdint>

#include <hwy/highway.h>
#include "video/convert/ConverterKernels.h"
#include "video/convert/ConverterPlan.h"
#include "video/convert/ConverterScratch.h"
#include "video/convert/ConverterTargets.h"

HWY_BEFORE_NAMESPACE();
namespace video::convert::HWY_NAMESPACE {
#if TAVRIX_HAVE_VECTORS
namespace hn = hwy::HWY_NAMESPACE;

// A gather program pays for itself when each of its shuffles picks at least
// this many samples; below that, a path reads the samples one by one.
// Measured with bench_frame_converter.
constexpr double kWorthyWindow16 = 2.0;
constexpr double kWorthyWindow128 = 8.0;

// Stored rows picked with one program, and where their samples go.
template <size_t kRows>
struct Rows {
    const uint8_t* from[kRows];
    uint8_t* to[kRows];
};

// Up to 16 samples from a 16-byte window per shuffle.
template <size_t kRows>
static void GatherWindows16(const GatherProgram& program, const Rows<kRows>& rows)
{
    const hn::Full128<uint8_t> d;
    static_assert(hn::MaxLanes(hn::Full128<uint8_t>()) <= kWidestStore, "a store passes the scratch's slack");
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

// What some targets do their own way.

#if TAVRIX_HAVE_BYTE_PERMUTE_128

// Up to 64 samples from a 128-byte window per permute (vpermi2b).
template <size_t kRows>
static void GatherWindows128(const GatherProgram& program, const Rows<kRows>& rows)
{
    static_assert(sizeof(__m512i) <= kWidestStore, "a store passes the scratch's slack");
    const uint8_t* indices = program.indices.data();
    for (const GatherStep& step : program.steps) {
        if (step.available == 128) {
            const __m512i picks = _mm512_loadu_si512(indices);
            for (size_t r = 0; r < kRows; ++r) {
                const uint8_t* window = rows.from[r] + step.source;
                const __m512i low = _mm512_loadu_si512(window);
                const __m512i high = _mm512_loadu_si512(window + 64);
                _mm512_storeu_si512(rows.to[r] + step.target, _mm512_permutex2var_epi8(low, picks, high));
            }
        } else {
            for (size_t r = 0; r < kRows; ++r)
                GatherStepBytes(step, indices, rows.from[r], rows.to[r]);
        }
        indices += 64;
    }
}

#endif

#if TAVRIX_HAVE_BLOCK_SHUFFLE_32

// Two 16-byte windows per 32-byte shuffle (which stays within each half),
// each half stored where its samples go.
template <size_t kRows>
static void GatherPairedWindows(const PairedProgram& program, const Rows<kRows>& rows)
{
    const hn::Full256<uint8_t> d;
    const hn::Full128<uint8_t> half;
    static_assert(hn::MaxLanes(hn::Full128<uint8_t>()) <= kWidestStore, "a store passes the scratch's slack");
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

// The way this target picks rows' samples.
template <size_t kRows>
static void GatherRows(const GatherSet& set, const Rows<kRows>& rows)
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

static void Gather(const GatherSet& set, const uint8_t* row, uint8_t* out) { GatherRows<1>(set, {{row}, {out}}); }

static void GatherTwo(const GatherSet& set, const uint8_t* first, uint8_t* firstOut, const uint8_t* second,
               uint8_t* secondOut)
{
    GatherRows<2>(set, {{first, second}, {firstOut, secondOut}});
}

#endif  // TAVRIX_HAVE_VECTORS
}  // namespace video::convert::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#endif  // VIDEO_CONVERT_CONVERTER_GATHER_INL_H_
