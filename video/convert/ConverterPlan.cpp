#include "video/convert/ConverterPlan.h"

#include "video/convert/FitGeometry.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

namespace video::convert {

uint32_t SourceIndex(uint32_t k, uint32_t span, uint32_t sourceSize)
{
    const double position = (static_cast<double>(k) / static_cast<double>(span)) * static_cast<double>(sourceSize);
    const double truncated = std::trunc(position);
    if (truncated <= 0.0)
        return 0;
    if (truncated >= static_cast<double>(sourceSize - 1))
        return sourceSize - 1;
    return static_cast<uint32_t>(truncated);
}

GatherProgram BuildGatherProgram(const std::vector<uint32_t>& columns, uint32_t rowLength, uint32_t window,
                                 uint32_t lanes)
{
    GatherProgram program;
    program.window = window;
    program.lanes = lanes;
    const size_t count = columns.size();
    size_t first = 0;
    while (first < count) {
        // Start the window at the first column, or earlier so that it ends on
        // the row's last sample.
        uint32_t source = columns[first];
        if (rowLength >= window)
            source = std::min(source, rowLength - window);
        const uint32_t available = std::min(window, rowLength - source);
        const size_t base = program.indices.size();
        program.indices.resize(base + lanes, 0);
        size_t next = first;
        while (next < count && next - first < lanes && columns[next] - source < available) {
            program.indices[base + (next - first)] = static_cast<uint8_t>(columns[next] - source);
            ++next;
        }
        program.steps.push_back(
            GatherStep{source, static_cast<uint32_t>(first), static_cast<uint32_t>(next - first), available});
        first = next;
    }
    return program;
}

SamplingPlan BuildSamplingPlan(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth, uint32_t targetHeight)
{
    SamplingPlan plan;
    const FitGeometry fit = FitIntoTarget(sourceWidth, sourceHeight, targetWidth, targetHeight);
    plan.marginRows = fit.marginRows;
    plan.marginColumns = fit.marginColumns;
    plan.fittedWidth = fit.fittedWidth;
    plan.fittedHeight = fit.fittedHeight;
    plan.chromaWidth = (sourceWidth + 1) / 2;

    plan.rows.resize(plan.fittedHeight);
    for (uint32_t i = 0; i < plan.fittedHeight; ++i)
        plan.rows[i] = SourceIndex(i, plan.fittedHeight, sourceHeight);
    plan.columns.resize(plan.fittedWidth);
    plan.chromaColumns.resize(plan.fittedWidth);
    for (uint32_t j = 0; j < plan.fittedWidth; ++j) {
        plan.columns[j] = SourceIndex(j, plan.fittedWidth, sourceWidth);
        plan.chromaColumns[j] = plan.columns[j] / 2;
    }

    plan.luma16 = BuildGatherProgram(plan.columns, sourceWidth, 16, 16);
    plan.chroma16 = BuildGatherProgram(plan.chromaColumns, plan.chromaWidth, 16, 16);
    plan.luma128 = BuildGatherProgram(plan.columns, sourceWidth, 128, 64);
    plan.chroma128 = BuildGatherProgram(plan.chromaColumns, plan.chromaWidth, 128, 64);
    plan.scratch.resize(3 * (static_cast<size_t>(plan.fittedWidth) + kGatherSlack));
    return plan;
}

SamplingPlan& CachedSamplingPlan(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth,
                                 uint32_t targetHeight)
{
    struct Entry {
        std::array<uint32_t, 4> sizes{};
        uint64_t lastUse = 0;
        std::unique_ptr<SamplingPlan> plan;
    };
    // A player shows one stream in one window at a time; a few entries cover
    // resizes back and forth without rebuilding.
    thread_local std::array<Entry, 4> entries;
    thread_local uint64_t clock = 0;

    const std::array<uint32_t, 4> sizes{sourceWidth, sourceHeight, targetWidth, targetHeight};
    ++clock;
    Entry* oldest = &entries[0];
    for (Entry& entry : entries) {
        if (entry.plan && entry.sizes == sizes) {
            entry.lastUse = clock;
            return *entry.plan;
        }
        if (entry.lastUse < oldest->lastUse)
            oldest = &entry;
    }
    // Build before evicting, so a failed build leaves the cache as it was.
    auto plan = std::make_unique<SamplingPlan>(BuildSamplingPlan(sourceWidth, sourceHeight, targetWidth, targetHeight));
    oldest->sizes = sizes;
    oldest->lastUse = clock;
    oldest->plan = std::move(plan);
    return *oldest->plan;
}

}  // namespace video::convert
