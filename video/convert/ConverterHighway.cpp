// The vector paths: the conversion's loops written once over Google Highway,
// which compiles them once for every instruction set it targets
// (foreach_target.h includes this file again for each); the best of them
// that the CPU runs is picked at run time. Each concern has a file of its
// own, compiled per target: the colour loop (ConverterColorLoop-inl.h), the row gathers
// (ConverterGather-inl.h) and the turn of a band (ConverterBands-inl.h),
// each with the pieces that only some targets have (ConverterTargets.h says
// which); their tables are ConverterTables.h, worked out once.
#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "video/convert/ConverterHighway.cpp"
#include <hwy/foreach_target.h>  // IWYU pragma: keep

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include <hwy/highway.h>
#include "video/convert/ConverterBands-inl.h"
#include "video/convert/ConverterColorLoop-inl.h"
#include "video/convert/ConverterGather-inl.h"
#include "video/convert/ConverterKernels.h"
#include "video/convert/ConverterTargets.h"
#include "video/convert/CpuTargets.h"

HWY_BEFORE_NAMESPACE();
namespace video::convert::HWY_NAMESPACE {

// This target's kernels; without vectors, the plain path's.
ConverterKernels Kernels()
{
#if TAVRIX_HAVE_VECTORS
    return ConverterKernels{&Gather, &GatherTwo, &ConvertPixels, &TransposeBand, HWY_TARGET};
#else
    return ScalarKernels();
#endif
}

// Highway's bit for this target.
[[maybe_unused]] inline constexpr int64_t kTarget = HWY_TARGET;

}  // namespace video::convert::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE
namespace video::convert {

const ConverterKernels& BestKernels()
{
    // The first of the vector paths, best first, that this CPU runs; the
    // plain one where it runs none of them.
    static const ConverterKernels kernels = [] {
        for (const VectorPath& path : VectorPaths()) {
            if ((TargetsThisCpuRuns() & path.target) != 0)
                return path.kernels();
        }
        return ScalarKernels();
    }();
    return kernels;
}

// Every vector path this build has, best first: the targets Highway compiled
// this file for, in the order its dispatch prefers them (its list of them,
// each entry a target's own or null). Each target's bit is read from its
// constant, so that no target's code runs on a CPU that may lack it.
const std::vector<VectorPath>& VectorPaths()
{
    static const std::vector<VectorPath> paths = [] {
        const int64_t* const targets[] = {HWY_CHOOSE_TARGET_LIST(kTarget)};
        ConverterKernels (*const kernels[])() = {HWY_CHOOSE_TARGET_LIST(Kernels)};
        std::vector<VectorPath> built;
        for (size_t k = 0; k < std::size(targets); ++k) {
            if (targets[k] != nullptr)
                built.push_back(VectorPath{*targets[k], kernels[k]});
        }
        return built;
    }();
    return paths;
}

}  // namespace video::convert
#endif
