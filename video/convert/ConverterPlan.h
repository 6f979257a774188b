// Everything about a conversion that depends only on the sizes and the
// shape: the black margins, which stored row and column each fitted pixel
// shows, and the shuffle programs that pick those samples out of a stored row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "video/convert/ConverterScratch.h"
#include "video/convert/FitGeometry.h"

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
// index bytes (column - source). A step stores all `lanes` bytes, the next
// step overwriting the extra, so the last may pass the output's end by up
// to `lanes` bytes (the scratch's slack, kWidestStore, covers them). The
// columns may run either way, as a mirrored picture reads them.
struct GatherProgram {
    uint32_t window = 0;
    uint32_t lanes = 0;
    double samplesPerStep = 0;  // how many samples a shuffle picks, on average
    std::vector<GatherStep> steps;
    std::vector<uint8_t> indices;
};

// Two 16-byte windows side by side, read as one 32-byte window: the first
// `lowCount` outputs from target on come from the lower window, the rest of
// the step's outputs follow from the upper one. Each half has 16 index
// bytes, counted from the start of its own window; each half stores 16
// bytes, the next store overwriting the extra.
struct PairedStep {
    uint32_t source;
    uint32_t target;
    uint32_t lowCount;
};

struct PairedProgram {
    std::vector<PairedStep> steps;
    std::vector<uint8_t> indices;  // 32 per step
};

// Everything that picks one list of columns out of a row of `rowLength`
// samples, in each of the ways a conversion path may choose: a column list,
// and shuffle programs for 16-byte and 128-byte windows. Columns that only
// rise also get a program of paired windows (none for others, or for rows
// shorter than 32).
struct GatherSet {
    std::vector<uint32_t> columns;
    GatherProgram window16;
    GatherProgram window128;
    PairedProgram window32;
};

// One list of luma columns, and its chroma columns (/ 2).
struct GatherPrograms {
    GatherSet luma;
    GatherSet chroma;
};

struct SamplingPlan {
    FitGeometry fit;
    uint32_t chromaWidth = 0;  // stored chroma row length
    // The stored rows gathered, one per line of the picture (a fitted row;
    // a fitted column when transposed), and the stored columns picked from
    // each, one per pixel along such a line (a fitted column; a fitted row
    // when transposed).
    std::vector<uint32_t> rows;
    GatherPrograms columns;
    // Where the lines' samples are gathered and, when transposed, a band's
    // pixels converted.
    Scratch scratch;
};

GatherProgram BuildGatherProgram(const std::vector<uint32_t>& columns, uint32_t rowLength, uint32_t window,
                                 uint32_t lanes);

PairedProgram BuildPairedProgram(const std::vector<uint32_t>& columns, uint32_t rowLength);

GatherSet BuildGatherSet(std::vector<uint32_t> columns, uint32_t rowLength);

// Throws std::bad_alloc when memory runs out. Sizes as AcceptsConversion takes.
SamplingPlan BuildSamplingPlan(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth,
                               uint32_t targetHeight, const DisplayShape& shape = {});

// The plan for these sizes and this shape, from a small per-thread cache
// (the scratch rows make a plan usable by one thread at a time). Throws
// std::bad_alloc.
SamplingPlan& CachedSamplingPlan(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth,
                                 uint32_t targetHeight, const DisplayShape& shape);

// Does one step byte by byte.
inline void GatherStepBytes(const GatherStep& step, const uint8_t* indices, const uint8_t* row, uint8_t* out)
{
    const uint8_t* window = row + step.source;
    for (uint32_t t = 0; t < step.count; ++t)
        out[step.target + t] = window[indices[t]];
}

}  // namespace video::convert
