// The memory a conversion works in besides the picture it makes: the samples
// gathered for its lines and, for a turned picture, a band's RGBA pixels.
// This type alone says where each region lies and how large it is, and
// keeps behind each gathered region the slack that a gather's last whole
// vector may write past its last sample.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace video::convert {

// The widest whole vector a path stores into the scratch at once, in bytes.
// A gather stores whole vectors of picked samples (AVX-512 VBMI's 64 bytes
// are the widest), the last of which may pass the line's last sample by
// nearly as much; every gathered region has this much slack behind it. A
// kernel that stores wider vectors fails to compile until this grows.
inline constexpr size_t kWidestStore = 64;

// A turned picture is converted in bands of this many fitted columns: the
// stored row each shows is gathered whole (its samples for every fitted
// row), the band is converted in that order, and its pixels are turned into
// place at the end.
inline constexpr uint32_t kBandColumns = 64;

// The regions of one scratch memory.
struct ScratchRegions {
    uint8_t* y;     // gathered luma
    uint8_t* u;     // gathered chroma
    uint8_t* v;
    uint8_t* band;  // a band's RGBA pixels; null for a picture that is not turned
};

class Scratch {
public:
    Scratch() = default;

    // For a picture shown as it is stored: one fitted row at a time, its
    // fittedWidth samples of each plane. Throws std::bad_alloc.
    static Scratch ForRows(uint32_t fittedWidth);
    // For a turned picture: a band at a time, the fittedHeight samples of
    // each of its kBandColumns lines one after the other, and its pixels.
    // Throws std::bad_alloc.
    static Scratch ForBands(uint32_t fittedHeight);

    // The samples each gathered region holds, before its slack.
    size_t GatheredSamples() const { return gathered_; }
    // The whole of it, slack included.
    size_t Bytes() const;
    // The regions in this scratch's own memory.
    ScratchRegions Regions() const { return RegionsIn(memory_.get()); }
    // The same regions in other memory of Bytes() bytes.
    ScratchRegions RegionsIn(uint8_t* memory) const;

private:
    Scratch(size_t gathered, size_t bandBytes);

    size_t gathered_ = 0;
    size_t bandBytes_ = 0;
    std::unique_ptr<uint8_t[]> memory_;
};

}  // namespace video::convert
