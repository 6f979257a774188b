#include "video/convert/FrameConverter.h"

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <new>

#include "video/convert/ConverterKernels.h"
#include "video/convert/ConverterPlan.h"
#include "video/convert/InstructionSets.h"

namespace video::convert {
namespace {

ConverterKernels KernelsFor(ConverterPath path)
{
    switch (path) {
#if defined(__x86_64__)
    case ConverterPath::Sse2: return Sse2Kernels();
    case ConverterPath::Ssse3: return Ssse3Kernels();
    case ConverterPath::Avx2: return Avx2Kernels();
    case ConverterPath::Avx512: return Avx512Kernels();
#endif
    default: return ScalarKernels();
    }
}

const ConverterKernels& FastestKernels()
{
    static const ConverterKernels kernels = KernelsFor(FastestConverterPath());
    return kernels;
}

// The programs of one list of columns for these kernels' shuffle window.
struct GatherTasks {
    GatherTask luma;
    GatherTask chroma;
};

GatherTasks TasksFor(const ConverterKernels& kernels, const GatherPrograms& programs, uint32_t count)
{
    const bool wide = kernels.window == 128;
    const bool narrow = kernels.window == 16;
    return GatherTasks{{programs.columns.data(), count,
                        wide     ? &programs.luma128
                        : narrow ? &programs.luma16
                                 : nullptr},
                       {programs.chromaColumns.data(), count,
                        wide     ? &programs.chroma128
                        : narrow ? &programs.chroma16
                                 : nullptr}};
}

const uint8_t* RowOf(const uint8_t* plane, int lineSize, uint32_t row)
{
    return plane + static_cast<ptrdiff_t>(row) * lineSize;
}

// The picture's rows as stored: for each fitted row, the sampled bytes of
// its stored rows are gathered into the scratch rows, then turned into RGBA
// straight into the picture.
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
    const GatherTasks tasks = TasksFor(kernels, plan.programs.front(), fit.fittedWidth);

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
        kernels.gather(tasks.luma, RowOf(source.y, source.yLineSize, sourceRow), gatheredY);
        const uint32_t chromaRow = sourceRow / 2;
        if (chromaRow != gatheredChromaRow) {
            kernels.gather(tasks.chroma, RowOf(source.u, source.uLineSize, chromaRow), gatheredU);
            kernels.gather(tasks.chroma, RowOf(source.v, source.vLineSize, chromaRow), gatheredV);
            gatheredChromaRow = chromaRow;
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
        const GatherTasks tasks = TasksFor(kernels, plan.programs[band], rows);
        kernels.gatherBand(tasks.luma, source.y, source.yLineSize, plan.across.data(), fit.fittedWidth, gatheredY);
        kernels.gatherBand(tasks.chroma, source.u, source.uLineSize, plan.chromaAcross.data(), fit.fittedWidth,
                           gatheredU);
        kernels.gatherBand(tasks.chroma, source.v, source.vLineSize, plan.chromaAcross.data(), fit.fittedWidth,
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

const char* ConverterPathName(ConverterPath path)
{
    switch (path) {
    case ConverterPath::Scalar: return "scalar";
    case ConverterPath::Sse2: return "sse2";
    case ConverterPath::Ssse3: return "ssse3";
    case ConverterPath::Avx2: return "avx2";
    case ConverterPath::Avx512: return "avx512";
    }
    return "?";
}

bool ConverterPathAvailable(ConverterPath path)
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    switch (path) {
    case ConverterPath::Scalar:
    case ConverterPath::Sse2: return true;
    case ConverterPath::Ssse3: return __builtin_cpu_supports("ssse3");
    case ConverterPath::Avx2: return __builtin_cpu_supports("avx2");
    case ConverterPath::Avx512: return __builtin_cpu_supports("avx512bw") && __builtin_cpu_supports("avx512vbmi");
    }
    return false;
#else
    return path == ConverterPath::Scalar;
#endif
}

ConverterPath FastestConverterPath()
{
    for (const ConverterPath path :
         {ConverterPath::Avx512, ConverterPath::Avx2, ConverterPath::Ssse3, ConverterPath::Sse2}) {
        if (ConverterPathAvailable(path))
            return path;
    }
    return ConverterPath::Scalar;
}

std::optional<RgbaPicture> BuildFittedPictureWith(ConverterPath path, const YuvSource& source, uint32_t targetWidth,
                                                  uint32_t targetHeight, const DisplayShape& shape)
{
    return Build(KernelsFor(path), source, targetWidth, targetHeight, shape);
}

void ConvertPixelsWith(ConverterPath path, const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba,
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
