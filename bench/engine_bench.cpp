// The cursor controller on the simulated window server (about 60 cursor identifiers):
// construction, a full apply, a light apply (language change only) and a restore. The light
// apply also reports how many window-server calls it makes. CPU time is the whole process's,
// so the cape store's queue and the log writer count too.

#include "app/app_log.h"
#include "capes/cursor_cape_store.h"
#include "engine/cgs_runtime.h"
#include "engine/system_cursor_controller.h"
#include "platform/qt/qt_runtime.h"
#include "platform/sim/sim_platform.h"
#include "platform/sim/sim_window_server.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>

namespace {

// A simulated platform and window server with a cape store in a private temporary folder.
class Bench {
  public:
    Bench() {
        std::string pattern = (std::filesystem::temp_directory_path() / "vd-engine-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("mkdtemp failed");
        folder_ = pattern;
        platform.folders().root = folder_;
        vd::Platform::install(&platform);
        vd::AppLog::resetForTesting(folder_ / "VavedozaveDavi.log");
        runtime.emplace(server.resolver(), std::vector<std::string>{});
        capeStore.emplace(folder_ / "capes");
    }
    ~Bench() {
        controller.reset();
        vd::AppLog::flush();
        vd::Platform::install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder_, ignored);
    }

    vd::SystemCursorController& makeController() {
        controller = std::make_unique<vd::SystemCursorController>(*runtime, *capeStore);
        return *controller;
    }

    // Runs the delayed re-activation passes of the last apply.
    void settle() { platform.scheduler().advance(1.0); }

    static vd::CursorMarker marker(const std::string& text) {
        vd::CursorMarker m;
        m.text = text;
        m.fillColor = vd::Color::systemRed();
        m.textColor = vd::Color::white();
        m.borderColor = vd::Color::white();
        return m;
    }

    vd::sim::SimPlatform platform;
    vd::sim::SimWindowServer server;
    std::optional<vd::CGSRuntime> runtime;
    std::optional<vd::CursorCapeStore> capeStore;
    std::unique_ptr<vd::SystemCursorController> controller;

  private:
    std::filesystem::path folder_;
};

void construction(benchmark::State& state) {
    Bench bench;
    std::size_t identifiers = 0;
    for (auto _ : state) {
        auto& controller = bench.makeController();
        identifiers = controller.allIdentifiers().size();
        benchmark::DoNotOptimize(controller.isVerifiedFunctional());
    }
    state.counters["identifiers"] = static_cast<double>(identifiers);
}
BENCHMARK(construction)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Alternating styles, so that every apply is a full one (hard reset, display refresh, scale,
// delayed passes) and decorates every identifier afresh.
void fullApply(benchmark::State& state) {
    Bench bench;
    auto& controller = bench.makeController();
    const std::string styles[] = {"letterBadge", "dotBadge"};
    std::size_t round = 0;
    double calls = 0;
    for (auto _ : state) {
        bench.server.clearCalls();
        const bool applied = controller.apply(Bench::marker("En"), std::string("en"), styles[round++ % 2]);
        calls += static_cast<double>(bench.server.calls().size());
        state.PauseTiming();
        if (!applied)
            state.SkipWithError("apply failed");
        bench.settle();
        state.ResumeTiming();
    }
    state.counters["identifiers"] = static_cast<double>(controller.allIdentifiers().size());
    state.counters["serverCallsPerApply"] = calls / static_cast<double>(state.iterations());
}
BENCHMARK(fullApply)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Same style, alternating languages: the light refresh of a layout switch.
void lightApply(benchmark::State& state) {
    Bench bench;
    auto& controller = bench.makeController();
    controller.apply(Bench::marker("En"), std::string("en"), std::string("letterBadge"));
    bench.settle();
    const std::string languages[] = {"ru", "en"};
    std::size_t round = 0;
    double calls = 0;
    double registrations = 0;
    for (auto _ : state) {
        const std::string& language = languages[round++ % 2];
        bench.server.clearCalls();
        const bool applied = controller.apply(Bench::marker(language), language, std::string("letterBadge"));
        calls += static_cast<double>(bench.server.calls().size());
        registrations += static_cast<double>(bench.server.callsTo("CGSRegisterCursorWithImages").size() +
                                             bench.server.callsTo("CGSRegisterCursorWithImage").size());
        if (!applied)
            state.SkipWithError("apply failed");
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["identifiers"] = static_cast<double>(controller.allIdentifiers().size());
    state.counters["serverCallsPerApply"] = calls / iterations;
    state.counters["registrationCallsPerApply"] = registrations / iterations;
}
BENCHMARK(lightApply)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Same style, a language never shown before at every apply: nothing cached on disk or in
// memory, so the whole set is encoded and written (the first switch to a layout).
void lightApplyNewLanguage(benchmark::State& state) {
    Bench bench;
    auto& controller = bench.makeController();
    controller.apply(Bench::marker("En"), std::string("en"), std::string("letterBadge"));
    bench.settle();
    std::size_t round = 0;
    for (auto _ : state) {
        const std::string language = "x" + std::to_string(round++);
        if (!controller.apply(Bench::marker(language), language, std::string("letterBadge")))
            state.SkipWithError("apply failed");
    }
}
BENCHMARK(lightApplyNewLanguage)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void restore(benchmark::State& state) {
    Bench bench;
    auto& controller = bench.makeController();
    double calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        controller.apply(Bench::marker("En"), std::string("en"), std::string("letterBadge"));
        bench.settle();
        bench.server.clearCalls();
        state.ResumeTiming();
        if (!controller.restoreOriginal())
            state.SkipWithError("restore failed");
        calls += static_cast<double>(bench.server.calls().size());
    }
    state.counters["serverCallsPerRestore"] = calls / static_cast<double>(state.iterations());
}
BENCHMARK(restore)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

int main(int argc, char** argv) {
    vd::qt::ensureGuiApplication();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
