#include "video/convert/FrameConverter.h"

#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstring>
#include <new>
#include <string>
#include <vector>

#include <hwy/targets.h>

#include "video/convert/ConverterKernels.h"
#include "video/convert/ConverterPlan.h"
#include "video/convert/InstructionSets.h"

namespace video::convert {
namespace {

ConverterKernels KernelsFor(const ConverterPath& path)
{
    for (const VectorPath& vector : VectorPaths()) {
        if (vector.target == path.target)
            return vector.kernels();
    }
    return ScalarKernels();
}

const ConverterKernels& FastestKernels()
{
    static const ConverterKernels kernels = BestKernels();
    return kernels;
}

const uint8_t* RowOf(const uint8_t* plane, int lineSize, uint32_t row)
{
    return plane + static_cast<ptrdiff_t>(row) * lineSize;
}

// The span of a row its samples lie in, first and last column.
struct Span {
    uint32_t first;
    uint32_t last;
};

Span SpanOf(const GatherSet& set)
{
    const uint32_t a = set.columns.front();
    const uint32_t b = set.columns.back();
    return a < b ? Span{a, b} : Span{b, a};
}

// Asks for the lines of a row's span ahead of their use.
void Prefetch(const uint8_t* row, Span span)
{
    for (uint32_t column = span.first; column <= span.last; column += 64)
        __builtin_prefetch(row + column, 0, 1);
    __builtin_prefetch(row + span.last, 0, 1);
}

// The picture's rows as stored: for each fitted row, the sampled bytes of
// its stored rows are gathered into the scratch rows, then turned into RGBA
// straight into the picture. While a row is converted, the memory of the
// next one is on its way.
void FillRows(const ConverterKernels& kernels, const SamplingPlan& plan, uint8_t* scratch, const YuvSource& source,
              uint8_t* fitted, size_t stride)
{
    const FitGeometry& fit = plan.fit;
    const size_t sideBytes = size_t{fit.marginColumns} * 4;
    const size_t fittedBytes = size_t{fit.fittedWidth} * 4;
    const size_t scratchRow = size_t{fit.fittedWidth} + kGatherSlack;
    uint8_t* const gatheredY = scratch;
    uint8_t* const gatheredU = gatheredY + scratchRow;
    uint8_t* const gatheredV = gatheredU + scratchRow;
    const GatherPrograms& programs = plan.programs.front();
    const Span lumaSpan = SpanOf(programs.luma);
    const Span chromaSpan = SpanOf(programs.chroma);

    uint32_t gatheredChromaRow = UINT32_MAX;
    for (uint32_t i = 0; i < fit.fittedHeight; ++i) {
        uint8_t* const line = fitted + size_t{i} * stride;
        const uint32_t sourceRow = plan.down[i];
        // A row showing the same stored row as the one above (the rounding
        // does that now and then; an enlarged source does it often) is a copy
        // of it, margins included.
        if (i > 0 && sourceRow == plan.down[i - 1]) {
            std::memcpy(line, line - stride, stride);
            continue;
        }
        kernels.gather(programs.luma, RowOf(source.y, source.yLineSize, sourceRow), gatheredY);
        const uint32_t chromaRow = sourceRow / 2;
        if (chromaRow != gatheredChromaRow) {
            kernels.gather(programs.chroma, RowOf(source.u, source.uLineSize, chromaRow), gatheredU);
            kernels.gather(programs.chroma, RowOf(source.v, source.vLineSize, chromaRow), gatheredV);
            gatheredChromaRow = chromaRow;
        }
        if (i + 1 < fit.fittedHeight && plan.down[i + 1] != sourceRow) {
            const uint32_t nextRow = plan.down[i + 1];
            Prefetch(RowOf(source.y, source.yLineSize, nextRow), lumaSpan);
            if (nextRow / 2 != chromaRow) {
                Prefetch(RowOf(source.u, source.uLineSize, nextRow / 2), chromaSpan);
                Prefetch(RowOf(source.v, source.vLineSize, nextRow / 2), chromaSpan);
            }
        }
        std::memset(line, 0, sideBytes);
        kernels.convert(gatheredY, gatheredU, gatheredV, line + sideBytes, fit.fittedWidth);
        std::memset(line + sideBytes + fittedBytes, 0, sideBytes);
    }
}

// A turned picture, whose fitted rows run along stored columns: band by
// band of kBandRows fitted rows, the stored row of each fitted column gives
// that column's samples of the whole band (with the same shuffles as a row),
// the band is converted in that order, and its pixels are turned into place.
void FillTransposed(const ConverterKernels& kernels, const SamplingPlan& plan, uint8_t* scratch,
                    const YuvSource& source, uint8_t* fitted, size_t stride)
{
    const FitGeometry& fit = plan.fit;
    const size_t sideBytes = size_t{fit.marginColumns} * 4;
    const size_t fittedBytes = size_t{fit.fittedWidth} * 4;
    const size_t bandSamples = size_t{fit.fittedWidth} * kBandRows;
    uint8_t* const gatheredY = scratch;
    uint8_t* const gatheredU = gatheredY + bandSamples + kGatherSlack;
    uint8_t* const gatheredV = gatheredU + bandSamples + kGatherSlack;
    uint8_t* const bandPixels = gatheredV + bandSamples + kGatherSlack;

    for (size_t band = 0; band < plan.programs.size(); ++band) {
        const uint32_t first = static_cast<uint32_t>(band) * kBandRows;
        const uint32_t rows = std::min(kBandRows, fit.fittedHeight - first);
        const GatherPrograms& programs = plan.programs[band];
        kernels.gatherBand(programs.luma, source.y, source.yLineSize, plan.across.data(), fit.fittedWidth, gatheredY);
        kernels.gatherBand(programs.chroma, source.u, source.uLineSize, plan.chromaAcross.data(), fit.fittedWidth,
                           gatheredU);
        kernels.gatherBand(programs.chroma, source.v, source.vLineSize, plan.chromaAcross.data(), fit.fittedWidth,
                           gatheredV);
        kernels.convert(gatheredY, gatheredU, gatheredV, bandPixels, bandSamples);
        for (uint32_t k = 0; k < rows; ++k) {
            uint8_t* const line = fitted + size_t{first + k} * stride;
            std::memset(line, 0, sideBytes);
            std::memset(line + sideBytes + fittedBytes, 0, sideBytes);
        }
        kernels.transpose(bandPixels, fit.fittedWidth, rows, fitted + size_t{first} * stride + sideBytes, stride);
    }
}

// Only the sampled pixels are converted. Margins are written as zeros;
// nothing else is cleared first.
std::optional<RgbaPicture> Build(const ConverterKernels& kernels, const YuvSource& source, uint32_t targetWidth,
                                 uint32_t targetHeight, const DisplayShape& shape)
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
    if (plan->fit.transposed)
        FillTransposed(kernels, *plan, plan->scratch.data(), source, pixels + marginBytes, stride);
    else
        FillRows(kernels, *plan, plan->scratch.data(), source, pixels + marginBytes, stride);
    return picture;
}

}  // namespace

const std::vector<ConverterPath>& AllConverterPaths()
{
    static const std::vector<ConverterPath> paths = [] {
        std::vector<ConverterPath> all{{"scalar", 0}};
        for (const VectorPath& vector : VectorPaths()) {
            std::string name = hwy::TargetName(vector.target);
            std::transform(name.begin(), name.end(), name.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
            all.push_back({name, vector.target});
        }
        return all;
    }();
    return paths;
}

std::optional<ConverterPath> ConverterPathNamed(const std::string& name)
{
    for (const ConverterPath& path : AllConverterPaths()) {
        if (path.name == name)
            return path;
    }
    return std::nullopt;
}

bool ConverterPathAvailable(const ConverterPath& path)
{
    return path.target == 0 || (hwy::SupportedTargets() & path.target) != 0;
}

ConverterPath FastestConverterPath()
{
    // The one Highway's dispatch took, whatever it weighed.
    const int64_t taken = FastestKernels().target;
    for (const ConverterPath& path : AllConverterPaths()) {
        if (path.target == taken)
            return path;
    }
    return AllConverterPaths().front();
}

std::optional<RgbaPicture> BuildFittedPictureWith(const ConverterPath& path, const YuvSource& source,
                                                  uint32_t targetWidth, uint32_t targetHeight,
                                                  const DisplayShape& shape)
{
    return Build(KernelsFor(path), source, targetWidth, targetHeight, shape);
}

void ConvertPixelsWith(const ConverterPath& path, const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba,
                       size_t count)
{
    KernelsFor(path).convert(y, u, v, rgba, count);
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
    return Build(FastestKernels(), source, targetWidth, targetHeight, shape);
}

}  // namespace video::convert
