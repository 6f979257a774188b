// The vector paths' lookup tables, worked out at compile time from the
// integer form of ConverterColor.h, with what must hold for them to serve.
// A plain header: every target reads the same tables.
#pragma once

#include <cstdint>

#include "video/convert/ConverterColor.h"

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

// The byte picks of AVX-512 VBMI's interleave of 64 pixels into RGBA.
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

inline constexpr Table64 kPairs[2] = {PairIndices(0), PairIndices(1)};
inline constexpr Table64 kQuads[4] = {QuadIndices(0), QuadIndices(1), QuadIndices(2), QuadIndices(3)};
inline constexpr uint64_t kColourBytes = 0x7777777777777777ull;

}  // namespace video::convert
