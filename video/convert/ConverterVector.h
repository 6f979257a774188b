// The SSE2, SSSE3 and AVX2 loops, written once over the lane width.
// ConverterSimd.cpp includes this file once per instruction set, each time
// in a target region (TargetRegion.h), with TAVRIX_CONVERTER_ISA naming the
// namespace of that copy and TAVRIX_CONVERTER_LEVEL telling what the target
// offers (2: SSE2, 3: SSSE3, 4: AVX2; the compiler's own __SSSE3__ and such
// do not follow the region). The standard and project headers are included
// before, so only the code here takes the target; it all has internal linkage
// so the copies never mix. (No include guard on purpose.)

namespace video::convert::TAVRIX_CONVERTER_ISA {
namespace {

// The lane operations both widths share, by intrinsic prefix and width.
#define TAVRIX_CONVERTER_LANE_OPS(P, BITS)                                                        \
    static V Load(const uint8_t* p) { return P##_loadu_si##BITS(reinterpret_cast<const V*>(p)); } \
    static void Store(uint8_t* p, V x) { P##_storeu_si##BITS(reinterpret_cast<V*>(p), x); }       \
    static V Zero() { return P##_setzero_si##BITS(); }                                            \
    static V Bytes(int x) { return P##_set1_epi8(static_cast<char>(x)); }                         \
    static V Words(int x) { return P##_set1_epi16(static_cast<short>(x)); }                       \
    static V And(V a, V b) { return P##_and_si##BITS(a, b); }                                     \
    static V AndNot(V a, V b) { return P##_andnot_si##BITS(a, b); }                               \
    static V Or(V a, V b) { return P##_or_si##BITS(a, b); }                                       \
    static V Xor(V a, V b) { return P##_xor_si##BITS(a, b); }                                     \
    static V Add8(V a, V b) { return P##_add_epi8(a, b); }                                        \
    static V Sub8(V a, V b) { return P##_sub_epi8(a, b); }                                        \
    static V AddSat(V a, V b) { return P##_adds_epu8(a, b); }                                     \
    static V SubSat(V a, V b) { return P##_subs_epu8(a, b); }                                     \
    static V Average(V a, V b) { return P##_avg_epu8(a, b); }                                     \
    static V Equal8(V a, V b) { return P##_cmpeq_epi8(a, b); }                                    \
    static V Greater8(V a, V b) { return P##_cmpgt_epi8(a, b); }                                  \
    static V Add16(V a, V b) { return P##_add_epi16(a, b); }                                      \
    static V Sub16(V a, V b) { return P##_sub_epi16(a, b); }                                      \
    static V MulLow16(V a, V b) { return P##_mullo_epi16(a, b); }                                 \
    static V MulHigh16(V a, V b) { return P##_mulhi_epu16(a, b); }                                \
    static V ShiftRight16By2(V a) { return P##_srli_epi16(a, 2); }                                \
    static V Narrow(V low, V high) { return P##_packus_epi16(low, high); }                        \
    static V Low8(V a, V b) { return P##_unpacklo_epi8(a, b); }                                   \
    static V High8(V a, V b) { return P##_unpackhi_epi8(a, b); }                                  \
    static V Low16(V a, V b) { return P##_unpacklo_epi16(a, b); }                                 \
    static V High16(V a, V b) { return P##_unpackhi_epi16(a, b); }                                \
    template <class T = V>                                                                        \
    static T Shuffle(T table, T index)                                                            \
    {                                                                                             \
        return P##_shuffle_epi8(table, index);                                                    \
    }

struct Lanes128 {
    using V = __m128i;
    static constexpr size_t kBytes = 16;
#if TAVRIX_CONVERTER_LEVEL >= 3
    static constexpr bool kShuffle = true;
#else
    static constexpr bool kShuffle = false;
#endif
    TAVRIX_CONVERTER_LANE_OPS(_mm, 128)
    static V Table(const uint8_t* sixteen) { return Load(sixteen); }
    static V Arrange(V a) { return a; }
};

#if TAVRIX_CONVERTER_LEVEL >= 4
struct Lanes256 {
    using V = __m256i;
    static constexpr size_t kBytes = 32;
    static constexpr bool kShuffle = true;
    TAVRIX_CONVERTER_LANE_OPS(_mm256, 256)
    static V Table(const uint8_t* sixteen)
    {
        return _mm256_broadcastsi128_si256(_mm_loadu_si128(reinterpret_cast<const __m128i*>(sixteen)));
    }
    // The byte interleaves work within 128-bit halves; this dword order makes
    // their four results land as consecutive pixels.
    static V Arrange(V a) { return _mm256_permutevar8x32_epi32(a, _mm256_setr_epi32(0, 2, 4, 6, 1, 3, 5, 7)); }
};
#endif

#undef TAVRIX_CONVERTER_LANE_OPS

// Lookups by the low nibble of a byte.
struct NibbleTables {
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

constexpr NibbleTables kNibbles = MakeNibbleTables();

// The luma bound below which red dips, for each chroma v byte (0: none).
template <class L>
inline typename L::V RedDipBounds(typename L::V cv)
{
    using V = typename L::V;
    if constexpr (L::kShuffle) {
        const V nibble = L::And(cv, L::Bytes(0x0F));
        const V dipping = L::Shuffle(L::Table(kNibbles.redDipping), nibble);
        return L::And(L::Equal8(dipping, cv), L::Shuffle(L::Table(kNibbles.redBound), nibble));
    } else {
        V bound = L::Zero();
        for (int k = 0; k < 16; ++k) {
            if (kNibbles.redBound[k] == 0)
                continue;
            const V match = L::Equal8(cv, L::Bytes(kNibbles.redDipping[k]));
            bound = L::Or(bound, L::And(match, L::Bytes(kNibbles.redBound[k])));
        }
        return bound;
    }
}

// The next power of two above each byte m, for 3 <= m <= 63.
template <class L>
inline typename L::V NextPowersAbove(typename L::V m)
{
    using V = typename L::V;
    if constexpr (L::kShuffle) {
        const V quarter = L::And(L::ShiftRight16By2(m), L::Bytes(0x0F));
        return L::Shuffle(L::Table(kNibbles.nextPower), quarter);
    } else {
        V next = L::Bytes(4);
        for (int power = 4; power <= 32; power *= 2)
            next = L::Add8(next, L::And(L::Greater8(m, L::Bytes(power - 1)), L::Bytes(power)));
        return next;
    }
}

template <class L>
inline void StoreRgba(uint8_t* out, typename L::V red, typename L::V green, typename L::V blue)
{
    using V = typename L::V;
    red = L::Arrange(red);
    green = L::Arrange(green);
    blue = L::Arrange(blue);
    const V zero = L::Zero();
    const V pairsLow = L::Low8(red, green);
    const V pairsHigh = L::High8(red, green);
    const V blueLow = L::Low8(blue, zero);
    const V blueHigh = L::High8(blue, zero);
    L::Store(out, L::Low16(pairsLow, blueLow));
    L::Store(out + L::kBytes, L::High16(pairsLow, blueLow));
    L::Store(out + 2 * L::kBytes, L::Low16(pairsHigh, blueHigh));
    L::Store(out + 3 * L::kBytes, L::High16(pairsHigh, blueHigh));
}

// One vector of pixels, by the integer form of ConverterColor.h.
template <class L>
inline void ConvertBlock(const uint8_t* py, const uint8_t* pu, const uint8_t* pv, uint8_t* out)
{
    using V = typename L::V;
    const V zero = L::Zero();
    const V one = L::Bytes(1);
    const V centre = L::Bytes(0x80);
    const V y = L::Load(py);
    const V cu = L::Load(pu);
    const V cv = L::Load(pv);

    // u = cu - 128 as max(u, 0) and max(-u, 0); one of them is zero.
    const V uUp = L::SubSat(cu, centre);
    const V blue = L::SubSat(L::AddSat(y, uUp), L::SubSat(centre, cu));

    // In 16-bit lanes, with the raw chroma bytes:
    //   floor(7v / 5)        = floor((7 cv + 4) / 5) - 180
    //   floor(-(u + 3v) / 6) = floor((1022 - cu - 3 cv) / 6) - 85
    //   m = floor(u / 3)     for u >= 0
    // where (x * 13108) >> 16, (x * 10923) >> 16 and (x * 21846) >> 16 divide
    // exactly for the x that occur (at most 1789, 1022 and 127).
    V redWords[2];
    V greenWords[2];
    V thirdWords[2];
    for (int half = 0; half < 2; ++half) {
        const V y16 = half ? L::High8(y, zero) : L::Low8(y, zero);
        const V u16 = half ? L::High8(cu, zero) : L::Low8(cu, zero);
        const V v16 = half ? L::High8(cv, zero) : L::Low8(cv, zero);
        const V up16 = half ? L::High8(uUp, zero) : L::Low8(uUp, zero);
        const V sevenV = L::Add16(L::MulLow16(v16, L::Words(7)), L::Words(4));
        redWords[half] = L::Add16(y16, L::Sub16(L::MulHigh16(sevenV, L::Words(13108)), L::Words(180)));
        const V sixths = L::Sub16(L::Sub16(L::Words(1022), u16), L::MulLow16(v16, L::Words(3)));
        greenWords[half] = L::Add16(y16, L::Sub16(L::MulHigh16(sixths, L::Words(10923)), L::Words(85)));
        thirdWords[half] = L::MulHigh16(up16, L::Words(21846));
    }
    // Narrowing saturates to 0..255.
    V red = L::Narrow(redWords[0], redWords[1]);
    V green = L::Narrow(greenWords[0], greenWords[1]);
    const V m = L::Narrow(thirdWords[0], thirdWords[1]);

    // Red dips where y < bound, i.e. y + 1 <= bound; red is at least 63 there.
    const V y1 = L::AddSat(y, one);
    red = L::Add8(red, L::Equal8(L::SubSat(y1, RedDipBounds<L>(cv)), zero));

    // Green dips where T > 0, 2y <= T, 2y - v <= T and T + v is even, with
    // T = m + (next power of two above m) for u = 3m, m not a power of two.
    const V isThird = L::Equal8(L::Add8(L::Add8(m, m), m), uUp);
    const V isPower = L::Equal8(L::And(m, L::Sub8(m, one)), zero);  // also m = 0
    const V valid = L::AndNot(isPower, isThird);
    const V anyLimit = L::Add8(m, NextPowersAbove<L>(m));
    const V limit = L::And(valid, anyLimit);
    const V halfPlusOne = L::And(valid, L::Average(anyLimit, one));  // T/2 + 1; 0: no dip
    // Each term is zero exactly when its condition holds: y + 1 <= T/2 + 1;
    // y + 64 <= (T + cv) / 2 (exact when T + v is even); T + v even.
    const V missesHalf = L::SubSat(y1, halfPlusOne);
    const V missesSum = L::SubSat(L::AddSat(y, L::Bytes(64)), L::Average(limit, cv));
    const V missesParity = L::And(L::Xor(limit, cv), one);
    const V dips = L::Equal8(L::Or(L::Or(missesHalf, missesSum), missesParity), zero);
    green = L::SubSat(green, L::And(dips, one));

    StoreRgba<L>(out, red, green, blue);
}

template <class L>
void ConvertPixels(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba, size_t count)
{
    constexpr size_t step = L::kBytes;
    if (count < step) {
        ConvertPixelsScalar(y, u, v, rgba, count);
        return;
    }
    size_t i = 0;
    for (; i + step <= count; i += step)
        ConvertBlock<L>(y + i, u + i, v + i, rgba + 4 * i);
    if (i < count) {
        // The last vector overlaps the one before; both write the same bytes.
        i = count - step;
        ConvertBlock<L>(y + i, u + i, v + i, rgba + 4 * i);
    }
}

#if TAVRIX_CONVERTER_LEVEL >= 3
void GatherWindows16(const GatherTask& task, const uint8_t* row, uint8_t* out)
{
    const uint8_t* indices = task.program->indices.data();
    for (const GatherStep& step : task.program->steps) {
        if (step.available == 16) {
            const __m128i window = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + step.source));
            const __m128i picks = _mm_loadu_si128(reinterpret_cast<const __m128i*>(indices));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + step.target), _mm_shuffle_epi8(window, picks));
        } else {
            GatherStepBytes(step, indices, row, out);
        }
        indices += 16;
    }
}

void GatherBand16(const GatherTask& task, const uint8_t* plane, ptrdiff_t lineSize, const uint32_t* rows,
                  uint32_t count, uint8_t* out)
{
    for (uint32_t r = 0; r < count; ++r)
        GatherWindows16(task, plane + static_cast<ptrdiff_t>(rows[r]) * lineSize, out + size_t{r} * kBandRows);
}
#endif

}  // namespace
}  // namespace video::convert::TAVRIX_CONVERTER_ISA
