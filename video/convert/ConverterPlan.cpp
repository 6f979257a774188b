/*
 * Turns a conversion's sizes and display shape into lists of stored rows and columns, and packs
 * the column lists into shuffle steps. CachedSamplingPlan looks a plan up by its sizes and
 * normalised shape, and on a miss has BuildSamplingPlan take the axis mappings from FitIntoTarget,
 * list their indices and hand the columns on for luma and chroma. The step builders are greedy:
 * they take outputs in order until the next column falls outside the window or the lanes are full.
 * They rely on each column being below the row length.
 */
#include "video/convert/ConverterPlan.h"

#include <algorithm>
#include <array>
#include <memory>

namespace video::convert {
namespace {

GatherPrograms BuildGatherPrograms(std::vector<uint32_t> columns, uint32_t rowLength, uint32_t chromaLength)
{
    // Derived before the luma list is moved away below. Luma columns 4 and 5 both give chroma
    // column 2, so this list can hold duplicates where luma has none.
    std::vector<uint32_t> chromaColumns(columns.size());
    std::transform(columns.begin(), columns.end(), chromaColumns.begin(), [](uint32_t column) { return column / 2; });
    return GatherPrograms{BuildGatherSet(std::move(columns), rowLength),
                          BuildGatherSet(std::move(chromaColumns), chromaLength)};
}

std::vector<uint32_t> StoredIndices(const AxisMapping& axis)
{
    std::vector<uint32_t> indices(axis.span);
    for (uint32_t k = 0; k < axis.span; ++k)
        indices[k] = axis.At(k);
    return indices;
}

}  // namespace

GatherProgram BuildGatherProgram(const std::vector<uint32_t>& columns, uint32_t rowLength, uint32_t window,
                                 uint32_t lanes)
{
    GatherProgram program;
    program.window = window;
    program.lanes = lanes;
    const size_t count = columns.size();
    size_t first = 0;
    while (first < count) {
        // As many outputs as lanes allow whose columns lie within one window.
        uint32_t low = columns[first];
        uint32_t high = low;
        size_t next = first + 1;
        while (next < count && next - first < lanes) {
            // Widened in trial values first, so low and high describe only outputs already taken.
            // Tracking both ends lets falling columns share a step: with a window of 16, columns
            // 40, 35, 30, 25 fit (40 - 25 = 15), and a following 20 starts a new one.
            const uint32_t lower = std::min(low, columns[next]);
            const uint32_t higher = std::max(high, columns[next]);
            if (higher - lower >= window)
                break;
            low = lower;
            high = higher;
            ++next;
        }
        // The window starts at the lowest column, or earlier so that it ends
        // on the row's last sample.
        const uint32_t source = rowLength >= window ? std::min(low, rowLength - window) : 0;
        // With a window of 16 and a row of 20, a low of 18 gives source 4 and index 14. In a row
        // of 10, source is 0 and available is 10, which marks the step as too short for a whole
        // read.
        const uint32_t available = std::min(window, rowLength - source);
        const size_t base = program.indices.size();
        // Step s owns the index bytes from s * lanes on; its unused ones stay 0, an index inside
        // the window.
        program.indices.resize(base + lanes, 0);
        for (size_t k = first; k < next; ++k)
            program.indices[base + (k - first)] = static_cast<uint8_t>(columns[k] - source);
        program.steps.push_back(
            GatherStep{source, static_cast<uint32_t>(first), static_cast<uint32_t>(next - first), available});
        first = next;
    }
    // Without columns there are no steps, and the average stays 0 instead of dividing by zero.
    if (!program.steps.empty())
        program.samplesPerStep = static_cast<double>(count) / static_cast<double>(program.steps.size());
    return program;
}

PairedProgram BuildPairedProgram(const std::vector<uint32_t>& columns, uint32_t rowLength)
{
    PairedProgram program;
    // The length test also keeps rowLength - 32 below from wrapping. Equal neighbours count as
    // sorted, so repeated columns are accepted.
    if (rowLength < 32 || !std::is_sorted(columns.begin(), columns.end()))
        return program;
    const size_t count = columns.size();
    size_t first = 0;
    while (first < count) {
        // Starting at the first column, or earlier so that the pair ends on
        // the row's last sample.
        const uint32_t source = std::min(columns[first], rowLength - 32);
        const size_t base = program.indices.size();
        program.indices.resize(base + 32, 0);
        size_t next = first;
        while (next < count && next - first < 16 && columns[next] < source + 16) {
            program.indices[base + (next - first)] = static_cast<uint8_t>(columns[next] - source);
            ++next;
        }
        // This can be 0: in a row of 40, a first column of 30 gives source 8, whose lower window
        // ends at 23, so 30 goes to the upper half with index 6.
        const size_t low = next - first;
        // The lower bound matters when the first loop stopped at 16 outputs: a column still in the
        // lower window must wait for the next step, or its upper index would wrap.
        while (next < count && next - first - low < 16 && columns[next] >= source + 16 && columns[next] < source + 32) {
            program.indices[base + 16 + (next - first - low)] = static_cast<uint8_t>(columns[next] - source - 16);
            ++next;
        }
        program.steps.push_back(
            PairedStep{source, static_cast<uint32_t>(first), static_cast<uint32_t>(low)});
        first = next;
    }
    return program;
}

GatherSet BuildGatherSet(std::vector<uint32_t> columns, uint32_t rowLength)
{
    // The picks a step stores: a 16-byte window's shuffle, a 128-byte
    // window's permute (64 picks), each half of a pair of 16-byte windows.
    constexpr uint32_t kLanes16 = 16;
    constexpr uint32_t kLanes128 = 64;
    static_assert(kLanes16 <= kWidestStore && kLanes128 <= kWidestStore, "the scratch's slack covers every step");
    GatherSet set;
    set.window16 = BuildGatherProgram(columns, rowLength, 16, kLanes16);
    set.window128 = BuildGatherProgram(columns, rowLength, 128, kLanes128);
    set.window32 = BuildPairedProgram(columns, rowLength);
    // Moved last, since the three builders above read the list.
    set.columns = std::move(columns);
    return set;
}

SamplingPlan BuildSamplingPlan(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth, uint32_t targetHeight,
                               const DisplayShape& shape)
{
    SamplingPlan plan;
    plan.fit = FitIntoTarget(sourceWidth, sourceHeight, targetWidth, targetHeight, shape);
    plan.chromaWidth = (sourceWidth + 1) / 2;
    // A quarter turn swaps which axis walks stored rows, but the picks still come from stored
    // rows, so the row lengths passed below stay the source's.
    const bool transposed = plan.fit.transposed;
    plan.rows = StoredIndices(transposed ? plan.fit.across : plan.fit.down);
    plan.columns = BuildGatherPrograms(StoredIndices(transposed ? plan.fit.down : plan.fit.across), sourceWidth,
                                       plan.chromaWidth);
    plan.scratch = transposed ? Scratch::ForBands(plan.fit.fittedHeight) : Scratch::ForRows(plan.fit.fittedWidth);
    return plan;
}

SamplingPlan& CachedSamplingPlan(uint32_t sourceWidth, uint32_t sourceHeight, uint32_t targetWidth,
                                 uint32_t targetHeight, const DisplayShape& requested)
{
    using Key = std::array<uint32_t, 8>;
    struct Entry {
        Key key{};
        uint64_t lastUse = 0;
        std::unique_ptr<SamplingPlan> plan;
    };
    // A player shows one stream in one window at a time; a few entries cover
    // resizes back and forth without rebuilding.
    thread_local std::array<Entry, 4> entries;
    thread_local uint64_t clock = 0;

    const DisplayShape shape = NormalisedShape(requested);
    const Key key{sourceWidth,
                  sourceHeight,
                  targetWidth,
                  targetHeight,
                  static_cast<uint32_t>(shape.pixelAspectNum),
                  static_cast<uint32_t>(shape.pixelAspectDen),
                  shape.quarterTurns,
                  shape.mirrored};
    // Counted up before use, so a used entry has at least 1 and the unused ones, at 0, are filled
    // first.
    ++clock;
    Entry* oldest = &entries[0];
    for (Entry& entry : entries) {
        if (entry.plan && entry.key == key) {
            entry.lastUse = clock;
            return *entry.plan;
        }
        if (entry.lastUse < oldest->lastUse)
            oldest = &entry;
    }
    // Build before evicting, so a failed build leaves the cache as it was.
    auto plan =
        std::make_unique<SamplingPlan>(BuildSamplingPlan(sourceWidth, sourceHeight, targetWidth, targetHeight, shape));
    // None of these assignments can throw, so a key is never left beside another key's plan.
    oldest->key = key;
    oldest->lastUse = clock;
    oldest->plan = std::move(plan);
    // The reference holds until this entry is reused, which takes requests for four other keys on
    // this thread.
    return *oldest->plan;
}

}  // namespace video::convert
