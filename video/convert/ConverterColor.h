// The player's colour formulas, evaluated in double precision:
//   R = (v * 1.4) + y
//   G = (y - u * 0.16666666666666669) - v * 0.5
//   B = u + y
// each truncated toward zero and saturated to 0..255 (u and v centred on 0).
// This header holds their exact integer form, which every conversion path
// uses; the exhaustive test checks it against the doubles for all 2^24 inputs.
//
// Because of the saturation, truncation toward zero and flooring give the same
// byte, so the rational parts reduce to
//   R = y + floor(7v / 5),  G = y + floor(-(u + 3v) / 6),  B = y + u.
// The doubles differ from that only where the exact value is a whole number
// and a rounding error of one unit in the last place survives the additions,
// which makes the truncation drop to the next lower integer ("dip"):
//  - red: 1.4 is stored slightly low, and v * 1.4 rounds below the integer
//    for v = 45, 85 and 90 only; adding y keeps that unit while the sum does
//    not exceed the next power of two (64, 128, 128).
//  - green: 0.16666666666666669 is one unit above the double nearest 1/6, so
//    for u = 3m the product rounds to m/2 plus one unit (for m a power of two
//    it ties back to m/2). With P the largest power of two not above m, that
//    unit survives y - m/2 while y - m/2 <= P, and survives the subtraction of
//    v/2 while the result is at most P. With T = m + 2P both read 2y <= T and
//    2y - v <= T.
#pragma once

#include <cstdint>

namespace video::convert {

struct Rgb {
    uint8_t r;
    uint8_t g;
    uint8_t b;
};

constexpr uint8_t Saturate(int x) { return x < 0 ? 0 : x > 255 ? 255 : static_cast<uint8_t>(x); }

// Division rounding toward minus infinity, for a positive divisor.
constexpr int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

// Red dips by one for luma below this bound (0: never).
constexpr int RedDipBound(int v) { return v == 45 ? 2 : v == 85 ? 10 : v == 90 ? 3 : 0; }

constexpr int NextPowerOfTwoAbove(int m)
{
    int power = 1;
    while (power <= m)
        power <<= 1;
    return power;
}

// T for green: m plus the next power of two above m when u = 3m with m >= 3 not
// a power of two; 0 when green never dips for this u.
constexpr int GreenDipLimit(int u)
{
    if (u <= 0 || u % 3 != 0)
        return 0;
    const int m = u / 3;
    if ((m & (m - 1)) == 0)
        return 0;
    return m + NextPowerOfTwoAbove(m);
}

// Green dips when 2y <= T, 2y - v <= T and T + v is even (the exact value is
// then a whole number).
constexpr bool GreenDips(int y, int u, int v)
{
    const int t = GreenDipLimit(u);
    return t > 0 && 2 * y <= t && 2 * y - v <= t && ((t + v) & 1) == 0;
}

constexpr int RedOffset(int v) { return FloorDiv(7 * v, 5); }
constexpr int GreenOffset(int u, int v) { return FloorDiv(-(u + 3 * v), 6); }

// y is the luma byte; u and v are the chroma bytes minus 128.
constexpr Rgb ConvertExact(int y, int u, int v)
{
    return Rgb{Saturate(y + RedOffset(v) - (y < RedDipBound(v) ? 1 : 0)),
               Saturate(y + GreenOffset(u, v) - (GreenDips(y, u, v) ? 1 : 0)), Saturate(y + u)};
}

}  // namespace video::convert
