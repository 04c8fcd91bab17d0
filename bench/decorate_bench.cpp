// Decorating a set of 60 captured cursors with a letter badge, as one apply does: each
// cursor with one image (1x) or two (1x and 2x), drawn with the Qt drawing service; the
// simulated service is measured alongside for comparison.

#include "appearance/cursor_renderer.h"
#include "appearance/cursor_style.h"
#include "language/input_language.h"
#include "platform/platform.h"
#include "platform/qt/qt_graphics.h"
#include "platform/sim/sim_platform.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

constexpr int kCursorCount = 60;

struct Job {
    vd::CursorSnapshot snapshot;
    std::optional<vd::CursorTemplate> cursorTemplate;
    bool isHorizontalResize = false;
    bool isVerticalResize = false;
    bool isDiagonalResize = false;
};

// Sixty cursors: the three reference shapes in turn, every fifth one treated as a resize
// cursor of one of the three kinds, the others with or without a template.
std::vector<Job> makeJobs(int imagesPerCursor) {
    const vd::ReferenceCursor shapes[] = {vd::ReferenceCursor::Arrow, vd::ReferenceCursor::IBeam,
                                          vd::ReferenceCursor::PointingHand};
    const vd::CursorTemplate templates[] = {vd::CursorTemplate::arrow, vd::CursorTemplate::iBeam,
                                            vd::CursorTemplate::pointingHand};
    std::vector<Job> jobs;
    for (int i = 0; i < kCursorCount; ++i) {
        const vd::ReferenceCursor shape = shapes[i % 3];
        const auto info = vd::Platform::current().graphics().referenceCursor(shape);
        Job job;
        job.snapshot.size = info.size;
        job.snapshot.hotSpot = info.hotSpot;
        job.snapshot.frameCount = 1;
        for (int scale = 1; scale <= imagesPerCursor; ++scale)
            job.snapshot.images.push_back(*vd::CursorRenderer::render(shape, std::nullopt, scale));
        if (i % 5 == 4) {
            job.isHorizontalResize = i % 15 == 4;
            job.isVerticalResize = i % 15 == 9;
            job.isDiagonalResize = i % 15 == 14;
        } else if (i % 2 == 0) {
            job.cursorTemplate = templates[i % 3];
        }
        jobs.push_back(std::move(job));
    }
    return jobs;
}

void decorateSixtyCursors(benchmark::State& state) {
    const int imagesPerCursor = static_cast<int>(state.range(0));
    const bool isSimulated = state.range(1) != 0;
    // Drawing through the chosen service; the other services are never used here.
    vd::sim::SimPlatform platform(isSimulated ? vd::sim::makeSimGraphics() : vd::qt::makeQtGraphics());
    vd::Platform::install(&platform);
    const std::vector<Job> jobs = makeJobs(imagesPerCursor);
    const auto marker = vd::marker(vd::CursorStyle::letterBadge, vd::InputLanguage("ru", "Russian", "ru"));

    std::size_t decoratedImages = 0;
    for (auto _ : state) {
        for (const Job& job : jobs) {
            auto payload = vd::CursorRenderer::decoratePayload(job.snapshot, marker, job.cursorTemplate,
                                                               job.isHorizontalResize, job.isVerticalResize,
                                                               job.isDiagonalResize);
            decoratedImages += payload.images.size();
            benchmark::DoNotOptimize(payload);
        }
    }
    state.counters["images"] =
        benchmark::Counter(static_cast<double>(decoratedImages), benchmark::Counter::kIsRate);
    vd::Platform::install(nullptr);
}

BENCHMARK(decorateSixtyCursors)
    ->ArgNames({"imagesPerCursor", "simulated"})
    ->Args({1, 0})
    ->Args({2, 0})
    ->Args({1, 1})
    ->Args({2, 1})
    ->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
