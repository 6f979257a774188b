/*
 * Turns a path's target bit into a set of kernels and hands them to the shared build code or runs
 * their colour loop directly. The lookups by name and by best target search one list, made from
 * VectorPaths() plus a plain entry. A path holds no kernels itself, so they are looked up again on
 * each conversion. Conversions don't ask whether the CPU runs the path, so callers check
 * ConverterPathAvailable first.
 */
#include "video/convert/InstructionSets.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include <hwy/targets.h>

#include "video/convert/ConverterKernels.h"
#include "video/convert/ConverterPlan.h"
#include "video/convert/CpuTargets.h"

namespace video::convert {
namespace {

ConverterKernels KernelsFor(const ConverterPath& path)
{
    for (const VectorPath& vector : VectorPaths()) {
        if (vector.target == path.target)
            return vector.kernels();
    }
    // Also reached by a target that no vector entry has: it converts with the plain kernels rather
    // than failing.
    return ScalarKernels();
}

}  // namespace

const std::vector<ConverterPath>& AllConverterPaths()
{
    // Built once, on the first call, even if threads race to it; later calls share the same list.
    static const std::vector<ConverterPath> paths = [] {
        std::vector<ConverterPath> all{{"scalar", 0}};
        for (const VectorPath& vector : VectorPaths()) {
            std::string name = hwy::TargetName(vector.target);
            // Turns "AVX2" into "avx2". The unsigned char parameter matters because std::tolower
            // is undefined for negative values other than EOF.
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
    // The match is exact, so "avx2" can be found but "AVX2" can't.
    for (const ConverterPath& path : AllConverterPaths()) {
        if (path.name == name)
            return path;
    }
    return std::nullopt;
}

bool ConverterPathAvailable(const ConverterPath& path)
{
    // Target 0 needs its own test, since 0 masked with any set of targets is 0.
    return path.target == 0 || (TargetsThisCpuRuns() & path.target) != 0;
}

ConverterPath FastestConverterPath()
{
    // The one the converter took.
    const int64_t taken = BestKernels().target;
    for (const ConverterPath& path : AllConverterPaths()) {
        if (path.target == taken)
            return path;
    }
    // The front entry is the plain path.
    return AllConverterPaths().front();
}

std::optional<RgbaPicture> BuildFittedPictureWith(const ConverterPath& path, const YuvSource& source,
                                                  uint32_t targetWidth, uint32_t targetHeight,
                                                  const DisplayShape& shape)
{
    return BuildThrough(KernelsFor(path), source, targetWidth, targetHeight, shape);
}

size_t ScratchBytesFor(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth, uint32_t targetHeight,
                       const DisplayShape& shape)
{
    return CachedSamplingPlan(sourceWidth, sourceHeight, targetWidth, targetHeight, shape).scratch.Bytes();
}

std::optional<RgbaPicture> BuildFittedPictureIn(uint8_t* scratch, const ConverterPath& path,
                                                const YuvSource& source, uint32_t targetWidth,
                                                uint32_t targetHeight, const DisplayShape& shape)
{
    // The scratch size depends on the sizes and shape, so ScratchBytesFor must be asked with the
    // same ones.
    return BuildThrough(KernelsFor(path), source, targetWidth, targetHeight, shape, scratch);
}

void ConvertPixelsWith(const ConverterPath& path, const uint8_t* y, const uint8_t* u, const uint8_t* v, uint8_t* rgba,
                       size_t count)
{
    KernelsFor(path).convert(y, u, v, rgba, count);
}

}  // namespace video::convert
