// The plain path: exact on its own, and the fallback for tails too short for
// a vector. The chroma-only parts of the integer form come from tables and
// the conditions are combined without branches, which random pictures would
// mispredict.
#include <cstring>

#include "video/convert/ConverterColor.h"
#include "video/convert/ConverterKernels.h"

namespace video::convert {
namespace {

struct ChromaTables {
    int16_t redOffset[256];   // by v byte
    uint8_t redBound[256];    // by v byte
    uint8_t greenLimit[256];  // by u byte
};

constexpr ChromaTables MakeChromaTables()
{
    ChromaTables tables{};
    for (int c = 0; c < 256; ++c) {
        tables.redOffset[c] = static_cast<int16_t>(RedOffset(c - 128));
        tables.redBound[c] = static_cast<uint8_t>(RedDipBound(c - 128));
        tables.greenLimit[c] = static_cast<uint8_t>(GreenDipLimit(c - 128));
    }
    return tables;
}

constexpr ChromaTables kChroma = MakeChromaTables();

}  // namespace

void GatherByColumns(const GatherSet& set, const uint8_t* row, uint8_t* out)
{
    const uint32_t* columns = set.columns.data();
    const size_t count = set.columns.size();
    for (size_t j = 0; j < count; ++j)
        out[j] = row[columns[j]];
}

void GatherTwoByColumns(const GatherSet& set, const uint8_t* first, uint8_t* firstOut, const uint8_t* second,
                        uint8_t* secondOut)
{
    GatherByColumns(set, first, firstOut);
    GatherByColumns(set, second, secondOut);
}

void ConvertPixelsScalar(const uint8_t* ys, const uint8_t* us, const uint8_t* vs, uint8_t* rgba, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        const int y = ys[i];
        const int u = us[i] - 128;
        const int v = vs[i] - 128;
        const int redDips = y < kChroma.redBound[vs[i]];
        const int limit = kChroma.greenLimit[us[i]];
        const int greenDips = (limit != 0) & (2 * y <= limit) & (2 * y - v <= limit) & (((limit + v) & 1) == 0);
        // floor(-(u + 3v) / 6) with a non-negative dividend: -(u + 3v) >= -508.
        const int greenOffset = (516 - u - 3 * v) / 6 - 86;
        rgba[4 * i + 0] = Saturate(y + kChroma.redOffset[vs[i]] - redDips);
        rgba[4 * i + 1] = Saturate(y + greenOffset - greenDips);
        rgba[4 * i + 2] = Saturate(y + u);
        rgba[4 * i + 3] = 0;
    }
}

void TransposeBandScalar(const uint8_t* band, uint32_t columns, uint32_t height, uint8_t* out, size_t stride)
{
    for (uint32_t k = 0; k < height; ++k) {
        uint8_t* const line = out + k * stride;
        for (uint32_t j = 0; j < columns; ++j)
            std::memcpy(line + size_t{j} * 4, band + (size_t{j} * height + k) * 4, 4);
    }
}

ConverterKernels ScalarKernels()
{
    return ConverterKernels{&GatherByColumns, &GatherTwoByColumns, &ConvertPixelsScalar, &TransposeBandScalar, 0};
}

}  // namespace video::convert
