// Everything about a conversion that depends only on the four sizes: the black
// margins, which source row and column each fitted pixel shows, and the
// shuffle programs that pick those columns out of a source row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace video::convert {

// One shuffle: reads `window` bytes of the row from `source` and writes the
// picked bytes for outputs target .. target + count - 1. Where fewer than
// `window` bytes of the row remain (`available` smaller), the step is done
// byte by byte instead, so no read passes the row's last sample.
struct GatherStep {
    uint32_t source;
    uint32_t target;
    uint32_t count;
    uint32_t available;
};

// The steps that pick row[columns[j]] for every output j, each with `lanes`
// index bytes (column - source). A step stores all `lanes` bytes, so the
// output needs `lanes` bytes of slack; the next step overwrites the extra.
struct GatherProgram {
    uint32_t window = 0;
    uint32_t lanes = 0;
    std::vector<GatherStep> steps;
    std::vector<uint8_t> indices;
};

// Slack behind each gathered row for the widest step.
inline constexpr size_t kGatherSlack = 64;

struct SamplingPlan {
    uint32_t marginRows = 0;
    uint32_t marginColumns = 0;
    uint32_t fittedWidth = 0;             // target width - 2 * marginColumns
    uint32_t fittedHeight = 0;            // target height - 2 * marginRows
    uint32_t chromaWidth = 0;             // source chroma row length
    std::vector<uint32_t> rows;           // source row of each fitted row
    std::vector<uint32_t> columns;        // source column of each fitted column
    std::vector<uint32_t> chromaColumns;  // columns / 2
    GatherProgram luma16;
    GatherProgram chroma16;
    GatherProgram luma128;
    GatherProgram chroma128;
    // Gathered y, u and v of one fitted row, each fittedWidth + kGatherSlack.
    std::vector<uint8_t> scratch;
};

// The source index a fitted index k shows: trunc((k / span) * sourceSize),
// quotient first, clamped to the source.
uint32_t SourceIndex(uint32_t k, uint32_t span, uint32_t sourceSize);

GatherProgram BuildGatherProgram(const std::vector<uint32_t>& columns, uint32_t rowLength, uint32_t window,
                                 uint32_t lanes);

// Throws std::bad_alloc when memory runs out. Sizes as AcceptsConversion takes.
SamplingPlan BuildSamplingPlan(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth,
                               uint32_t targetHeight);

// The plan for these sizes, from a small per-thread cache (the scratch rows
// make a plan usable by one thread at a time). Throws std::bad_alloc.
SamplingPlan& CachedSamplingPlan(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth,
                                 uint32_t targetHeight);

// Does one step byte by byte.
inline void GatherStepBytes(const GatherStep& step, const uint8_t* indices, const uint8_t* row, uint8_t* out)
{
    const uint8_t* window = row + step.source;
    for (uint32_t t = 0; t < step.count; ++t)
        out[step.target + t] = window[indices[t]];
}

}  // namespace video::convert
