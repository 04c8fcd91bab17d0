// Saving and loading a cape of 60 cursors: a save of new pixels (every frame encoded), a save
// whose geometry changed (written), a save of unchanged content (skipped), a load of a file
// the store has not read yet and a load of one it has. CPU time is the whole process's, so
// the store's queue counts too.

#include "app/app_log.h"
#include "capes/cursor_cape_store.h"
#include "platform/qt/qt_png.h"
#include "platform/sim/sim_platform.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

namespace {

using namespace vd;

// Graphics for the store under test: PNG encoding and decoding go through the Qt helpers, no
// canvas is ever made, and reference cursors report default info.
class PngGraphics final : public Graphics {
  public:
    std::unique_ptr<Canvas> createCanvas(int, int, Size) override { return nullptr; }
    std::optional<std::vector<std::uint8_t>> encodePng(const Image& image) override {
        return qt::encodePng(image);
    }
    std::optional<Image> decodePng(std::span<const std::uint8_t> bytes) override {
        return qt::decodePng(bytes);
    }
    ReferenceCursorInfo referenceCursor(ReferenceCursor) const override { return {}; }
};

// A 64x64 cursor-like frame (2x of 32 points): a shape with a coloured disc, varying by seed.
Image cursorFrame(int seed) {
    // Pixels are four bytes each in PremultipliedLast order. The disc is centred at (48,48) with
    // radius 14, and its second channel is seed times 4, so seeds 0 and 1 give frames that differ
    // only in the disc.
    constexpr int side = 64;
    std::vector<std::uint8_t> bytes(side * side * 4, 0);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            std::uint8_t* p = bytes.data() + (y * side + x) * 4;
            const bool arrow = x < 30 && y < 44 && x <= y;
            const int dx = x - 48, dy = y - 48;
            const bool disc = dx * dx + dy * dy <= 14 * 14;
            if (disc)
                p[0] = 220, p[1] = static_cast<std::uint8_t>(seed * 4), p[2] = 40, p[3] = 255;
            else if (arrow)
                p[0] = p[1] = p[2] = (x == y || x == 0) ? 255 : 0, p[3] = 255;
        }
    return *Image::make(side, side, side * 4, AlphaInfo::PremultipliedLast, std::move(bytes));
}

CursorCapeStore::Cursors sixtyCursors(double hotSpotX, int shade = 0) {
    CursorCapeStore::Cursors cursors;
    for (int i = 0; i < 60; ++i) {
        std::vector<Image> images{cursorFrame(i + shade)};
        // Each snapshot is 32 points square with hot spot (hotSpotX, 4), one frame and zero frame
        // duration. Only hotSpotX and shade differ between the sets the benchmarks build.
        CursorSnapshot snapshot{{32, 32}, {hotSpotX, 4}, 1, 0, images};
        cursors.emplace("com.apple.cursor." + std::to_string(i),
                        CursorCapeStore::CursorPayload{snapshot, images});
    }
    return cursors;
}

struct Setup {
    Setup() {
        // mkdtemp replaces the XXXXXX in place. Without the folder no benchmark can run, so
        // failure aborts.
        std::string pattern = (std::filesystem::temp_directory_path() / "vd-bench-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            std::abort();
        folder = pattern;
        platform.process().environment_["BADGEPOINT_ENABLE_LOGS"] = "0";
        // The platform is installed before the log is reset, and the log file lives inside the
        // temporary folder, so removing the folder removes it too.
        Platform::install(&platform);
        AppLog::resetForTesting(folder / "VavedozaveDavi.log");
    }
    ~Setup() {
        // The platform is uninstalled before the folder is removed, so nothing installed here
        // outlives this object.
        Platform::install(nullptr);
        std::error_code ignored;
        std::filesystem::remove_all(folder, ignored);
    }
    std::filesystem::path folder;
    sim::SimPlatform platform;
    PngGraphics graphics;
};

void BM_SaveCapeNewPixels(benchmark::State& state) {
    Setup setup;
    CursorCapeStore store(setup.folder / "capes", setup.graphics);
    // Alternating two sets whose shade differs by one means every timed save meets pixels it did
    // not write last time.
    const auto first = sixtyCursors(4, 0), second = sixtyCursors(4, 1);
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.saveCape("en", "letterBadge", flip ? first : second));
        flip = !flip;
    }
}
BENCHMARK(BM_SaveCapeNewPixels)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_SaveCapeChanged(benchmark::State& state) {
    Setup setup;
    CursorCapeStore store(setup.folder / "capes", setup.graphics);
    // Both sets share the same pixels and differ only in hot spot x, so each save sees changed
    // geometry without new pixel data.
    const auto first = sixtyCursors(4), second = sixtyCursors(5);
    bool flip = false;
    for (auto _ : state) {
        benchmark::DoNotOptimize(store.saveCape("en", "letterBadge", flip ? first : second));
        flip = !flip;
    }
}
BENCHMARK(BM_SaveCapeChanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_SaveCapeUnchanged(benchmark::State& state) {
    Setup setup;
    CursorCapeStore store(setup.folder / "capes", setup.graphics);
    const auto cursors = sixtyCursors(4);
    // The first save happens outside the loop, so every timed save is of content the store has
    // already written.
    store.saveCape("en", "letterBadge", cursors);
    for (auto _ : state)
        benchmark::DoNotOptimize(store.saveCape("en", "letterBadge", cursors));
}
BENCHMARK(BM_SaveCapeUnchanged)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

void BM_LoadCape(benchmark::State& state) {
    Setup setup;
    CursorCapeStore store(setup.folder / "capes", setup.graphics);
    const auto written = store.saveCape("en", "letterBadge", sixtyCursors(4));
    if (!written) {
        state.SkipWithError("save failed");
        return;
    }
    // The written file's size is reported alongside the timings.
    state.counters["file_bytes"] = static_cast<double>(std::filesystem::file_size(*written));
    for (auto _ : state) {
        auto loaded = store.loadCape("en", "letterBadge");
        if (!loaded || loaded->size() != 60) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(loaded);
    }
}
BENCHMARK(BM_LoadCape)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

// Every load by a store that has not read the file before: everything is decoded.
void BM_LoadCapeFirstRead(benchmark::State& state) {
    Setup setup;
    // A temporary store writes the file and is gone before timing starts, so later stores have not
    // read it.
    if (!CursorCapeStore(setup.folder / "capes", setup.graphics)
             .saveCape("en", "letterBadge", sixtyCursors(4))) {
        state.SkipWithError("save failed");
        return;
    }
    for (auto _ : state) {
        // Building and destroying each store happen while timing is paused, so only the first read
        // by a fresh store is measured.
        state.PauseTiming();
        auto store = std::make_unique<CursorCapeStore>(setup.folder / "capes", setup.graphics);
        state.ResumeTiming();
        auto loaded = store->loadCape("en", "letterBadge");
        if (!loaded || loaded->size() != 60) {
            state.SkipWithError("load failed");
            break;
        }
        benchmark::DoNotOptimize(loaded);
        state.PauseTiming();
        store.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_LoadCapeFirstRead)->Unit(benchmark::kMillisecond)->MeasureProcessCPUTime();

} // namespace

BENCHMARK_MAIN();
