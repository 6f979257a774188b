#include "video/convert/FrameConverter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "video/convert/ConverterKernels.h"
#include "video/convert/ConverterPlan.h"
#include "video/convert/ConverterScratch.h"

namespace video::convert {
namespace {

const uint8_t* RowOf(const uint8_t* plane, int lineSize, uint32_t row)
{
    return plane + static_cast<ptrdiff_t>(row) * lineSize;
}

// Gathers the samples of the picture's lines (fitted rows, or fitted columns
// when turned), each from its stored row. (Asking for the next line's memory
// ahead made no difference: the CPU streams each stored row by itself.)
class LineGatherer {
public:
    LineGatherer(const ConverterKernels& kernels, const SamplingPlan& plan, const YuvSource& source)
        : kernels_(kernels), plan_(plan), source_(source)
    {
    }

    // Gathers line `index`: its luma into y always, its chroma into u and v
    // only when it differs from the line before's. True when u and v were
    // written; when false they are left as they were.
    bool Gather(uint32_t index, uint8_t* y, uint8_t* u, uint8_t* v)
    {
        const uint32_t row = plan_.rows[index];
        kernels_.gather(plan_.columns.luma, RowOf(source_.y, source_.yLineSize, row), y);
        const bool newChroma = row / 2 != gatheredChromaRow_;
        if (newChroma) {
            gatheredChromaRow_ = row / 2;
            kernels_.gatherTwo(plan_.columns.chroma, RowOf(source_.u, source_.uLineSize, gatheredChromaRow_), u,
                               RowOf(source_.v, source_.vLineSize, gatheredChromaRow_), v);
        }
        return newChroma;
    }

private:
    const ConverterKernels& kernels_;
    const SamplingPlan& plan_;
    const YuvSource& source_;
    uint32_t gatheredChromaRow_ = UINT32_MAX;
};

// The picture's rows as stored: for each fitted row, the sampled bytes of
// its stored rows are gathered into the scratch, then turned into RGBA
// straight into the picture.
void FillRows(const ConverterKernels& kernels, const SamplingPlan& plan, const ScratchRegions& scratch,
              const YuvSource& source, uint8_t* fitted, size_t stride)
{
    const FitGeometry& fit = plan.fit;
    const size_t sideBytes = size_t{fit.marginColumns} * 4;
    const size_t fittedBytes = size_t{fit.fittedWidth} * 4;
    LineGatherer lines(kernels, plan, source);
    for (uint32_t i = 0; i < fit.fittedHeight; ++i) {
        uint8_t* const line = fitted + size_t{i} * stride;
        // A row showing the same stored row as the one above (the rounding
        // does that now and then; an enlarged source does it often) is a copy
        // of it, margins included.
        if (i > 0 && plan.rows[i] == plan.rows[i - 1]) {
            std::memcpy(line, line - stride, stride);
            continue;
        }
        lines.Gather(i, scratch.y, scratch.u, scratch.v);
        std::memset(line, 0, sideBytes);
        kernels.convert(scratch.y, scratch.u, scratch.v, line + sideBytes, fit.fittedWidth);
        std::memset(line + sideBytes + fittedBytes, 0, sideBytes);
    }
}

// A turned picture, whose fitted columns run along stored rows: band by band
// of kBandColumns fitted columns, the stored row of each is gathered whole
// (the samples of every fitted row, one after the other as the scratch
// holds them), the band is converted in that order, and its pixels are
// turned into place.
void FillTransposed(const ConverterKernels& kernels, const SamplingPlan& plan, const ScratchRegions& scratch,
                    const YuvSource& source, uint8_t* fitted, size_t stride)
{
    const FitGeometry& fit = plan.fit;
    const size_t sideBytes = size_t{fit.marginColumns} * 4;
    const size_t fittedBytes = size_t{fit.fittedWidth} * 4;
    const size_t height = fit.fittedHeight;

    for (uint32_t k = 0; k < fit.fittedHeight; ++k) {
        uint8_t* const line = fitted + size_t{k} * stride;
        std::memset(line, 0, sideBytes);
        std::memset(line + sideBytes + fittedBytes, 0, sideBytes);
    }
    LineGatherer lines(kernels, plan, source);
    size_t chromaAt = 0;  // where the last chroma gathered lies
    for (uint32_t first = 0; first < fit.fittedWidth; first += kBandColumns) {
        const uint32_t columns = std::min(kBandColumns, fit.fittedWidth - first);
        for (uint32_t j = 0; j < columns; ++j) {
            const size_t at = j * height;
            // Each line's gather may run past it into the next one's place,
            // which the next gather then fills.
            if (lines.Gather(first + j, scratch.y + at, scratch.u + at, scratch.v + at)) {
                chromaAt = at;
            } else if (chromaAt != at) {
                std::memcpy(scratch.u + at, scratch.u + chromaAt, height);
                std::memcpy(scratch.v + at, scratch.v + chromaAt, height);
                chromaAt = at;
            }
        }
        kernels.convert(scratch.y, scratch.u, scratch.v, scratch.band, columns * height);
        kernels.transpose(scratch.band, columns, fit.fittedHeight, fitted + sideBytes + size_t{first} * 4, stride);
    }
}

}  // namespace

// Only the sampled pixels are converted. Margins are written as zeros;
// nothing else is cleared first.
std::optional<RgbaPicture> BuildThrough(const ConverterKernels& kernels, const YuvSource& source,
                                        uint32_t targetWidth, uint32_t targetHeight, const DisplayShape& shape,
                                        uint8_t* scratch)
{
    if (!AcceptsConversion(source, targetWidth, targetHeight))
        return std::nullopt;
    size_t bytes = 0;
    if (__builtin_mul_overflow(size_t{targetWidth}, size_t{targetHeight}, &bytes) ||
        __builtin_mul_overflow(bytes, size_t{4}, &bytes))
        return std::nullopt;

    SamplingPlan* plan = nullptr;
    try {
        plan = &CachedSamplingPlan(source.width, source.height, targetWidth, targetHeight, shape);
    } catch (const std::bad_alloc&) {
        return std::nullopt;
    }
    RgbaPicture picture;
    picture.width = targetWidth;
    picture.height = targetHeight;
    picture.pixels.reset(new (std::nothrow) uint8_t[bytes]);
    if (!picture.pixels)
        return std::nullopt;

    uint8_t* const pixels = picture.pixels.get();
    const size_t stride = size_t{targetWidth} * 4;
    const size_t marginBytes = size_t{plan->fit.marginRows} * stride;
    std::memset(pixels, 0, marginBytes);
    std::memset(pixels + bytes - marginBytes, 0, marginBytes);
    const ScratchRegions regions = scratch ? plan->scratch.RegionsIn(scratch) : plan->scratch.Regions();
    if (plan->fit.transposed)
        FillTransposed(kernels, *plan, regions, source, pixels + marginBytes, stride);
    else
        FillRows(kernels, *plan, regions, source, pixels + marginBytes, stride);
    return picture;
}

YuvSource DecodedFrameSource(int width, int height, const uint8_t* const planes[], const int lineSizes[])
{
    const auto size = [](int value) { return static_cast<uint32_t>(std::max(value, 0)); };
    return YuvSource{size(width), size(height), planes[0], lineSizes[0],
                     planes[1],   lineSizes[1], planes[2], lineSizes[2]};
}

bool AcceptsConversion(const YuvSource& source, uint32_t targetWidth, uint32_t targetHeight)
{
    return targetWidth != 0 && targetHeight != 0 && source.width != 0 && source.height != 0 && source.y != nullptr &&
           source.u != nullptr && source.v != nullptr;
}

std::optional<RgbaPicture> BuildFittedPicture(const YuvSource& source, uint32_t targetWidth, uint32_t targetHeight,
                                              const DisplayShape& shape)
{
    return BuildThrough(BestKernels(), source, targetWidth, targetHeight, shape);
}

}  // namespace video::convert
