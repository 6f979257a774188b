// The frame converter against its peers doing the same job, one frame per
// iteration: the plain reference, libswscale (nearest sample, YUV420P to RGBA
// into the fitted rectangle) and libyuv (I420Scale without filter, then
// I420ToABGR, which writes bytes R, G, B, A; turned with I420Rotate and
// mirrored with I420Mirror in between where the job is). Random sources,
// made once.
// Then ours through each path the CPU offers, and a copy of the job's source
// frame with memcpy. After the table, the ratios of the run are printed, from
// CPU time (the machine may be shared; wall time then counts other processes'
// turns): ours against each peer, each path against libyuv, and ours against
// the bound that memory traffic sets: the bytes the fit must move (every
// 64-byte line of the source that holds a sampled sample, read once, and the
// whole picture written) at the rate the copy moved bytes (read and written)
// in the same run.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <unordered_set>
#include <vector>

#include "tests/support/ReferenceConverter.h"
#include "video/convert/ConverterPlan.h"
#include "video/convert/FrameConverter.h"
#include "video/convert/InstructionSets.h"

extern "C" {
#include <libswscale/swscale.h>
}
#include <libyuv/convert_argb.h>
#include <libyuv/planar_functions.h>
#include <libyuv/rotate.h>
#include <libyuv/scale.h>

namespace {

using namespace video::convert;

struct Job {
    uint32_t sourceWidth;
    uint32_t sourceHeight;
    uint32_t targetWidth;
    uint32_t targetHeight;
    DisplayShape shape{};

    std::string Name() const
    {
        std::string name = std::to_string(sourceWidth) + "x" + std::to_string(sourceHeight) + "_into_" +
                           std::to_string(targetWidth) + "x" + std::to_string(targetHeight);
        if (shape.pixelAspectNum != shape.pixelAspectDen)
            name += "_pixels_" + std::to_string(shape.pixelAspectNum) + ":" + std::to_string(shape.pixelAspectDen);
        if (shape.quarterTurns != 0)
            name += "_turned_" + std::to_string(90 * shape.quarterTurns);
        if (shape.mirrored)
            name += "_mirrored";
        return name;
    }
};

const Job kJobs[] = {
    {1280, 720, 600, 487},
    {1920, 1080, 600, 487},
    {3840, 2160, 600, 487},
    {720, 576, 640, 480},
    // Small videos enlarged into the player's view.
    {640, 360, 700, 488},
    {320, 240, 700, 488},
    // Phone videos held upright, a front camera's mirror, PAL 16:9.
    {1920, 1080, 600, 487, {1, 1, 1, false}},
    {3840, 2160, 600, 487, {1, 1, 1, false}},
    {1920, 1080, 600, 487, {1, 1, 0, true}},
    {720, 576, 640, 480, {64, 45, 0, false}},
};

// Random planes with tight line sizes, and where the fitted rectangle lies.
struct Fixture {
    std::vector<uint8_t> y, u, v;
    YuvSource source;
    uint32_t chromaWidth = 0;
    uint32_t marginRows = 0;
    uint32_t marginColumns = 0;
    uint32_t fittedWidth = 0;
    uint32_t fittedHeight = 0;

    explicit Fixture(const Job& job)
    {
        std::mt19937 random(job.sourceWidth * 31 + job.sourceHeight);
        chromaWidth = (job.sourceWidth + 1) / 2;
        const size_t chromaSize = size_t{chromaWidth} * ((job.sourceHeight + 1) / 2);
        y.resize(size_t{job.sourceWidth} * job.sourceHeight);
        u.resize(chromaSize);
        v.resize(chromaSize);
        for (auto* plane : {&y, &u, &v})
            for (uint8_t& sample : *plane)
                sample = static_cast<uint8_t>(random());
        source = YuvSource{job.sourceWidth, job.sourceHeight,
                           y.data(),        static_cast<int>(job.sourceWidth),
                           u.data(),        static_cast<int>(chromaWidth),
                           v.data(),        static_cast<int>(chromaWidth)};
        const video::convert::SamplingPlan plan = video::convert::BuildSamplingPlan(
            job.sourceWidth, job.sourceHeight, job.targetWidth, job.targetHeight, job.shape);
        marginRows = plan.fit.marginRows;
        marginColumns = plan.fit.marginColumns;
        fittedWidth = plan.fit.fittedWidth;
        fittedHeight = plan.fit.fittedHeight;
    }

    size_t PictureBytes(const Job& job) const { return size_t{job.targetWidth} * job.targetHeight * 4; }
    size_t SourceBytes() const { return y.size() + u.size() + v.size(); }

    // The 64-byte lines of the source planes that hold a sample some fitted
    // pixel shows.
    size_t LinesRead(const Job& job) const
    {
        const video::convert::FitGeometry fit = video::convert::FitIntoTarget(
            job.sourceWidth, job.sourceHeight, job.targetWidth, job.targetHeight, job.shape);
        std::unordered_set<uintptr_t> lines;
        for (uint32_t i = 0; i < fit.fittedHeight; ++i) {
            for (uint32_t j = 0; j < fit.fittedWidth; ++j) {
                const video::convert::StoredPixel at = video::convert::SourcePixel(fit, i, j);
                const size_t chroma = size_t{at.row / 2} * chromaWidth + at.column / 2;
                for (const uint8_t* sample : {&y[size_t{at.row} * job.sourceWidth + at.column], &u[chroma], &v[chroma]})
                    lines.insert(reinterpret_cast<uintptr_t>(sample) / 64);
            }
        }
        return lines.size();
    }
    size_t MarginOffset(const Job& job) const { return (size_t{marginRows} * job.targetWidth + marginColumns) * 4; }
};

const Fixture& FixtureFor(const Job& job)
{
    static std::map<std::string, std::unique_ptr<Fixture>> fixtures;
    auto& fixture = fixtures[job.Name()];
    if (!fixture)
        fixture = std::make_unique<Fixture>(job);
    return *fixture;
}

void Reference(benchmark::State& state, const Job& job)
{
    const Fixture& f = FixtureFor(job);
    for (auto _ : state) {
        auto picture = testsupport::ReferenceFittedPicture(f.source, job.targetWidth, job.targetHeight, job.shape);
        benchmark::DoNotOptimize(picture->pixels.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void Ours(benchmark::State& state, const Job& job)
{
    const Fixture& f = FixtureFor(job);
    const auto expected = testsupport::ReferenceFittedPicture(f.source, job.targetWidth, job.targetHeight, job.shape);
    const auto actual = BuildFittedPicture(f.source, job.targetWidth, job.targetHeight, job.shape);
    if (!expected || !actual || std::memcmp(expected->pixels.get(), actual->pixels.get(), f.PictureBytes(job)) != 0) {
        state.SkipWithError("the converter's picture differs from the reference");
        return;
    }
    state.SetLabel(video::convert::FastestConverterPath().name);
    for (auto _ : state) {
        auto picture = BuildFittedPicture(f.source, job.targetWidth, job.targetHeight, job.shape);
        benchmark::DoNotOptimize(picture->pixels.get());
    }
    state.SetItemsProcessed(state.iterations());
}

// The job's whole source frame copied with memcpy: how fast this machine
// moves bytes of a working set that size.
void Copy(benchmark::State& state, const Job& job)
{
    const Fixture& f = FixtureFor(job);
    std::vector<uint8_t> from(f.SourceBytes(), 1);
    std::vector<uint8_t> to(from.size());
    for (auto _ : state) {
        std::memcpy(to.data(), from.data(), from.size());
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * from.size()));
}

// Each path the CPU has, for comparing the instruction sets.
void OursWith(benchmark::State& state, const Job& job, const video::convert::ConverterPath& path)
{
    const Fixture& f = FixtureFor(job);
    for (auto _ : state) {
        auto picture =
            video::convert::BuildFittedPictureWith(path, f.source, job.targetWidth, job.targetHeight, job.shape);
        benchmark::DoNotOptimize(picture->pixels.get());
    }
    state.SetItemsProcessed(state.iterations());
}

void Swscale(benchmark::State& state, const Job& job)
{
    const Fixture& f = FixtureFor(job);
    SwsContext* context =
        sws_getContext(static_cast<int>(job.sourceWidth), static_cast<int>(job.sourceHeight), AV_PIX_FMT_YUV420P,
                       static_cast<int>(f.fittedWidth), static_cast<int>(f.fittedHeight), AV_PIX_FMT_RGBA, SWS_POINT,
                       nullptr, nullptr, nullptr);
    if (!context) {
        state.SkipWithError("sws_getContext failed");
        return;
    }
    std::vector<uint8_t> picture(f.PictureBytes(job), 0);
    const uint8_t* const planes[3] = {f.source.y, f.source.u, f.source.v};
    const int lineSizes[3] = {f.source.yLineSize, f.source.uLineSize, f.source.vLineSize};
    uint8_t* const target[1] = {picture.data() + f.MarginOffset(job)};
    const int targetLineSize[1] = {static_cast<int>(job.targetWidth * 4)};
    for (auto _ : state) {
        sws_scale(context, planes, lineSizes, 0, static_cast<int>(job.sourceHeight), target, targetLineSize);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
    sws_freeContext(context);
    state.SetItemsProcessed(state.iterations());
}

// Three planes of one 4:2:0 picture.
struct Planes {
    int width;
    int height;
    int chromaWidth;
    std::vector<uint8_t> y, u, v;

    Planes(int w, int h)
        : width(w), height(h), chromaWidth((w + 1) / 2), y(size_t(w) * h), u(size_t(chromaWidth) * ((h + 1) / 2)),
          v(u.size())
    {
    }
};

void Libyuv(benchmark::State& state, const Job& job)
{
    const Fixture& f = FixtureFor(job);
    const int width = static_cast<int>(f.fittedWidth);
    const int height = static_cast<int>(f.fittedHeight);
    const bool turned = job.shape.quarterTurns % 4 != 0;
    const bool sideways = job.shape.quarterTurns % 2 == 1;
    const bool reshaped = turned || job.shape.mirrored;
    // Scaled as stored, then turned or mirrored into the fitted size.
    Planes scaled(sideways ? height : width, sideways ? width : height);
    Planes shown(width, height);
    const libyuv::RotationMode rotation = job.shape.quarterTurns % 4 == 1   ? libyuv::kRotate90
                                          : job.shape.quarterTurns % 4 == 2 ? libyuv::kRotate180
                                                                            : libyuv::kRotate270;
    std::vector<uint8_t> picture(f.PictureBytes(job), 0);
    uint8_t* const target = picture.data() + f.MarginOffset(job);
    const int targetLineSize = static_cast<int>(job.targetWidth * 4);
    for (auto _ : state) {
        libyuv::I420Scale(f.source.y, f.source.yLineSize, f.source.u, f.source.uLineSize, f.source.v,
                          f.source.vLineSize, static_cast<int>(job.sourceWidth), static_cast<int>(job.sourceHeight),
                          scaled.y.data(), scaled.width, scaled.u.data(), scaled.chromaWidth, scaled.v.data(),
                          scaled.chromaWidth, scaled.width, scaled.height, libyuv::kFilterNone);
        if (turned) {
            libyuv::I420Rotate(scaled.y.data(), scaled.width, scaled.u.data(), scaled.chromaWidth, scaled.v.data(),
                               scaled.chromaWidth, shown.y.data(), shown.width, shown.u.data(), shown.chromaWidth,
                               shown.v.data(), shown.chromaWidth, scaled.width, scaled.height, rotation);
        } else if (job.shape.mirrored) {
            libyuv::I420Mirror(scaled.y.data(), scaled.width, scaled.u.data(), scaled.chromaWidth, scaled.v.data(),
                               scaled.chromaWidth, shown.y.data(), shown.width, shown.u.data(), shown.chromaWidth,
                               shown.v.data(), shown.chromaWidth, width, height);
        }
        const Planes& last = reshaped ? shown : scaled;
        libyuv::I420ToABGR(last.y.data(), last.width, last.u.data(), last.chromaWidth, last.v.data(),
                           last.chromaWidth, target, targetLineSize, width, height);
        benchmark::DoNotOptimize(picture.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
}

// Whether a run stopped with an error: Google Benchmark 1.7 (Debian 12) says
// so in error_occurred, later ones in skipped.
template <class Run>
bool Stopped(const Run& run)
{
    if constexpr (requires { run.error_occurred; })
        return run.error_occurred;
    else
        return run.skipped != decltype(run.skipped){};
}

// The console table, then how many times faster ours ran than each peer.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        // With --benchmark_repetitions, the fastest repetition counts; where
        // only the aggregates are reported, their median.
        for (const Run& run : runs) {
            if (Stopped(run))
                continue;
            const double nanoseconds = run.GetAdjustedCPUTime() * Scale(run);
            if (run.run_type == Run::RT_Iteration) {
                const auto [entry, added] = nanoseconds_.emplace(run.run_name.function_name, nanoseconds);
                if (!added && nanoseconds < entry->second)
                    entry->second = nanoseconds;
            } else if (run.aggregate_name == "median") {
                medians_[run.run_name.function_name] = nanoseconds;
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }

    void Finalize() override
    {
        ConsoleReporter::Finalize();
        std::printf("\n%-42s %9s %10s %10s %8s %9s %10s\n", "ours is N times faster than", "ours us", "reference",
                    "libswscale", "libyuv", "bound us", "ours/bound");
        for (const Job& job : kJobs) {
            const double ours = Get(job, "ours");
            const Fixture& f = FixtureFor(job);
            // The copy moved the frame's bytes once in and once out.
            const double bytesPerNanosecond = 2.0 * static_cast<double>(f.SourceBytes()) / Get(job, "copy");
            const double bound =
                static_cast<double>(f.LinesRead(job) * 64 + f.PictureBytes(job)) / bytesPerNanosecond;
            std::printf("%-42s %9.1f %10.1f %10.1f %8.2f %9.1f %10.2f\n", job.Name().c_str(), ours / 1e3,
                        Get(job, "reference") / ours, Get(job, "libswscale") / ours, Get(job, "libyuv") / ours,
                        bound / 1e3, ours / bound);
        }
        std::printf("\n%-42s", "each path is N times faster than libyuv");
        for (const video::convert::ConverterPath& path : AvailablePaths())
            std::printf(" %8s", path.name.c_str());
        std::printf("\n");
        for (const Job& job : kJobs) {
            std::printf("%-42s", job.Name().c_str());
            for (const video::convert::ConverterPath& path : AvailablePaths())
                std::printf(" %8.2f", Get(job, "libyuv") / Get(job, ("path_" + path.name).c_str()));
            std::printf("\n");
        }
    }

private:
    static double Scale(const Run& run)
    {
        switch (run.time_unit) {
        case benchmark::kSecond: return 1e9;
        case benchmark::kMillisecond: return 1e6;
        case benchmark::kMicrosecond: return 1e3;
        default: return 1.0;
        }
    }

    static std::vector<video::convert::ConverterPath> AvailablePaths()
    {
        std::vector<video::convert::ConverterPath> paths;
        for (const video::convert::ConverterPath& path : video::convert::AllConverterPaths()) {
            if (video::convert::ConverterPathAvailable(path))
                paths.push_back(path);
        }
        return paths;
    }

    double Get(const Job& job, const char* peer) const
    {
        const std::string name = job.Name() + "/" + peer;
        if (const auto found = nanoseconds_.find(name); found != nanoseconds_.end())
            return found->second;
        const auto found = medians_.find(name);
        return found == medians_.end() ? 0.0 : found->second;
    }

    std::map<std::string, double> nanoseconds_;
    std::map<std::string, double> medians_;
};

}  // namespace

int main(int argc, char** argv)
{
    for (const Job& job : kJobs) {
        const std::pair<const char*, void (*)(benchmark::State&, const Job&)> peers[] = {
            {"reference", &Reference}, {"ours", &Ours}, {"libswscale", &Swscale}, {"libyuv", &Libyuv}, {"copy", &Copy}};
        for (const auto& [peer, run] : peers) {
            // libswscale neither turns nor mirrors.
            if (run == &Swscale && (job.shape.quarterTurns % 4 != 0 || job.shape.mirrored))
                continue;
            benchmark::RegisterBenchmark((job.Name() + "/" + peer).c_str(), run, job)->Unit(benchmark::kMicrosecond);
        }
        for (const video::convert::ConverterPath& path : video::convert::AllConverterPaths()) {
            if (!video::convert::ConverterPathAvailable(path))
                continue;
            const std::string name = job.Name() + "/path_" + path.name;
            benchmark::RegisterBenchmark(name.c_str(), OursWith, job, path)->Unit(benchmark::kMicrosecond);
        }
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
