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

// Only the sampled pixels are converted: for each fitted row, the sampled
// bytes of its source rows are gathered into the plan's scratch rows, then
// turned into RGBA straight into the picture. Margins are written as zeros;
// nothing else is cleared first.
std::optional<RgbaPicture> Build(const ConverterKernels& kernels, const YuvSource& source, uint32_t targetWidth,
                                 uint32_t targetHeight)
{
    if (!AcceptsConversion(source, targetWidth, targetHeight))
        return std::nullopt;
    size_t bytes = 0;
    if (__builtin_mul_overflow(size_t{targetWidth}, size_t{targetHeight}, &bytes) ||
        __builtin_mul_overflow(bytes, size_t{4}, &bytes))
        return std::nullopt;

    SamplingPlan* plan = nullptr;
    try {
        plan = &CachedSamplingPlan(source.width, source.height, targetWidth, targetHeight);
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
    const size_t marginBytes = size_t{plan->marginRows} * stride;
    std::memset(pixels, 0, marginBytes);
    std::memset(pixels + bytes - marginBytes, 0, marginBytes);

    const size_t sideBytes = size_t{plan->marginColumns} * 4;
    const size_t fittedBytes = size_t{plan->fittedWidth} * 4;
    const size_t scratchRow = size_t{plan->fittedWidth} + kGatherSlack;
    uint8_t* const gatheredY = plan->scratch.data();
    uint8_t* const gatheredU = gatheredY + scratchRow;
    uint8_t* const gatheredV = gatheredU + scratchRow;
    const bool wide = kernels.window == 128;
    const bool narrow = kernels.window == 16;
    const GatherTask luma{plan->columns.data(), plan->fittedWidth,
                          wide     ? &plan->luma128
                          : narrow ? &plan->luma16
                                   : nullptr};
    const GatherTask chroma{plan->chromaColumns.data(), plan->fittedWidth,
                            wide     ? &plan->chroma128
                            : narrow ? &plan->chroma16
                                     : nullptr};

    uint32_t gatheredChromaRow = UINT32_MAX;
    for (uint32_t i = 0; i < plan->fittedHeight; ++i) {
        uint8_t* const line = pixels + marginBytes + size_t{i} * stride;
        const uint32_t sourceRow = plan->rows[i];
        // A row showing the same source row as the one above (the rounding
        // does that now and then; an enlarged source does it often) is a copy
        // of it, margins included.
        if (i > 0 && sourceRow == plan->rows[i - 1]) {
            std::memcpy(line, line - stride, stride);
            continue;
        }
        kernels.gather(luma, source.y + static_cast<ptrdiff_t>(sourceRow) * source.yLineSize, gatheredY);
        const uint32_t chromaRow = sourceRow / 2;
        if (chromaRow != gatheredChromaRow) {
            kernels.gather(chroma, source.u + static_cast<ptrdiff_t>(chromaRow) * source.uLineSize, gatheredU);
            kernels.gather(chroma, source.v + static_cast<ptrdiff_t>(chromaRow) * source.vLineSize, gatheredV);
            gatheredChromaRow = chromaRow;
        }
        std::memset(line, 0, sideBytes);
        kernels.convert(gatheredY, gatheredU, gatheredV, line + sideBytes, plan->fittedWidth);
        std::memset(line + sideBytes + fittedBytes, 0, sideBytes);
    }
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
                                                  uint32_t targetHeight)
{
    return Build(KernelsFor(path), source, targetWidth, targetHeight);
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

std::optional<RgbaPicture> BuildFittedPicture(const YuvSource& source, uint32_t targetWidth, uint32_t targetHeight)
{
    return Build(FastestKernels(), source, targetWidth, targetHeight);
}

}  // namespace video::convert
