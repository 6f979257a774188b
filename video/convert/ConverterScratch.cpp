#include "video/convert/ConverterScratch.h"

namespace video::convert {

// The band's pixels come first, so that the last gathered region's slack
// ends the memory: a store past it leaves the memory, where a checker of
// memory accesses sees it, instead of landing in pixels written later.
Scratch::Scratch(size_t gathered, size_t bandBytes)
    : gathered_(gathered), bandBytes_(bandBytes), memory_(new uint8_t[Bytes()]())
{
}

Scratch Scratch::ForRows(uint32_t fittedWidth) { return Scratch(fittedWidth, 0); }

Scratch Scratch::ForBands(uint32_t fittedHeight)
{
    const size_t samples = size_t{kBandColumns} * fittedHeight;
    return Scratch(samples, samples * 4);
}

size_t Scratch::Bytes() const { return bandBytes_ + 3 * (gathered_ + kWidestStore); }

ScratchRegions Scratch::RegionsIn(uint8_t* memory) const
{
    uint8_t* const y = memory + bandBytes_;
    uint8_t* const u = y + gathered_ + kWidestStore;
    uint8_t* const v = u + gathered_ + kWidestStore;
    return ScratchRegions{y, u, v, bandBytes_ != 0 ? memory : nullptr};
}

}  // namespace video::convert
